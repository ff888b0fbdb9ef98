// Choosing the screens of one attempt: the first and last screens as stored,
// the middle ones taken whole or drawn by category, in order or shuffled.
#include "bw4editor/calc/bw_exam_calc.h"
#include "bw4editor/calc/bw_exam_calc_tags.h"

#include <algorithm>

namespace {
// Turns the stored screen lists of an attempt into the comma-separated order that it is sat in.
// select_screens joins first, middle and last; the middle comes either straight from the record or
// from drawn_screens, and is then sorted by number or passed through shuffled. Both random paths
// take their index from draw and check its range themselves, and both remove a screen once it is
// picked, so later picks see only what is left.
const int max_shuffle_failures = 10;
}

// Divides the range of random values into count equal parts and returns the part hit. The count
// must not be 0, so callers test for an empty list first. The division leaves a remainder: with a
// count of 3 each part is 715827882 wide, and a value of 2147483647 gives 3, one past the last
// index. Callers therefore check the result.
int bw_exam_calc::draw(int count)
{
    const qint32 r = random_value();
    return r / (2147483647 / count);
}

// Draws in two stages: first each category's forced number, then one screen from each group in
// turn until enough are chosen. With 5 wanted and category A forcing 2, A gives 2, and a round
// over the uncategorised screens, A and B gives the other 3. Fewer come back when the groups run
// out.
QStringList bw_exam_calc::drawn_screens(const bw_string &info)
{
    const long long wanted = info.get_int(QStringLiteral("random_select_number"));
    QStringList chosen;
    QList<s_category> groups;
    s_category outside;
    outside.screens = info.get_string(QStringLiteral("non_category_screens")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The uncategorised screens must stay at index 0: the forced stage starts at 1 to pass over
    // them, while the second stage includes them.
    groups.append(outside);
    const bw_string cats(info.get_string(QStringLiteral("screen_cats")));
    long long position = 0;
    for (int i = 0; i < bw_calc_tags::max_categories; ++i) {
        const bw_string cat(cats.get_from_list(position, QStringLiteral("cat")));
        if (cat.is_empty())
            break;
        // A category of type 1 forms no group, so its screens can be drawn only if another group
        // or the uncategorised list holds them too.
        if (cat.get_int(QStringLiteral("cat_type")) == 1)
            continue;
        s_category group;
        group.name = cat.get_string(QStringLiteral("cat_name"));
        group.force = static_cast<int>(cat.get_int(QStringLiteral("cat_force")));
        group.screens = cat.get_string(QStringLiteral("s_list")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        groups.append(group);
    }
    // The screen is taken by value because callers pass an element of a list that this then
    // removes it from. Removing it from every group keeps a screen shared by two categories from
    // being drawn twice.
    auto take = [&chosen, &groups](const QString screen) {
        chosen.append(screen);
        for (s_category &group : groups)
            group.screens.removeAll(screen);
    };

    if (groups.size() >= 2) {
        for (int g = 1; g < groups.size(); ++g) {
            for (int k = 0; k < groups.at(g).force; ++k) {
                if (chosen.size() >= wanted)
                    return chosen;
                const QStringList &screens = groups.at(g).screens;
                if (screens.isEmpty())
                    break;
                int idx = draw(screens.size());
                if (idx < 0 || idx >= screens.size()) {
                    logger.log_event(ls_critical,
                                     QStringLiteral("Screen force allocation selected a screen outside the range of "
                                                    "available screens: ")
                                         + screens.join(QLatin1Char(' ')) + QStringLiteral(" Position: ")
                                         + QString::number(idx) + QStringLiteral(". Problem corrected."),
                                     le_shared_classes);
                    // An index out of range is moved to the nearest end, so the forced pick still
                    // takes place.
                    idx = idx < 0 ? 0 : screens.size() - 1;
                }
                take(screens.at(idx));
            }
        }
    }

    // A round takes at least one screen while any are left and the draws are in range, so as many
    // rounds as screens wanted are enough. The bound also ends the loop once all groups are empty.
    for (long long pass = 0; pass < wanted && chosen.size() < wanted; ++pass) {
        for (const s_category &group : groups) {
            if (chosen.size() >= wanted)
                return chosen;
            if (group.screens.isEmpty())
                continue;
            const int idx = draw(group.screens.size());
            if (idx < 0 || idx >= group.screens.size()) {
                logger.log_event(ls_critical,
                                 QStringLiteral("Screen force allocation selected a screen outside the range of "
                                                "available screens in selecting rest. Position: ")
                                     + QString::number(idx),
                                 le_shared_classes);
                // Here a bad index gives up the rest of the round, and the next round starts again
                // from the first group.
                break;
            }
            take(group.screens.at(idx));
        }
    }
    return chosen;
}

// Works on its own copy of the pool and moves one random entry at a time into the order.
QStringList bw_exam_calc::shuffled(QStringList pool)
{
    QStringList order;
    int failures = 0;
    while (!pool.isEmpty()) {
        const int idx = draw(pool.size());
        if (idx < 0 || idx >= pool.size()) {
            logger.log_event(ls_critical,
                             QStringLiteral("Screen force allocation selected a screen outside the range of available "
                                            "screens. Position: ")
                                 + QString::number(idx),
                             le_shared_classes);
            // Failures are counted over the whole shuffle. The eleventh ends it, so a generator
            // that stays out of range cannot loop for ever; entries still in the pool are then not
            // in the result.
            if (++failures > max_shuffle_failures)
                break;
            continue;
        }
        order.append(pool.takeAt(idx));
    }
    return order;
}

void bw_exam_calc::select_screens(s_individual_result &attempt)
{
    const bw_string &info = attempt.screens_info;
    const QStringList first = info.get_string(QStringLiteral("display_first_screens")).split(QLatin1Char(','));
    const QStringList last = info.get_string(QStringLiteral("display_last_screens")).split(QLatin1Char(','));
    QStringList middle = info.get_string(QStringLiteral("normal_screens")).split(QLatin1Char(','));
    if (info.get_int(QStringLiteral("screen_selection_type")) == 1)
        middle = drawn_screens(info);

    if (info.get_int(QStringLiteral("random_order")) == 0) {
        // Empty entries go before the padding, which would turn them into "000" and so into screen
        // 0.
        middle.removeAll(QString());
        for (QString &entry : middle)
            entry = entry.rightJustified(3, QLatin1Char('0'));
        // The sort compares text, so padding makes it numeric for up to three digits: 10, 2 and
        // 100 become 010, 002 and 100 and sort as 2, 10, 100. At most two zeros are then removed,
        // which leaves "000" as "0".
        std::sort(middle.begin(), middle.end());
        for (QString &entry : middle) {
            for (int i = 0; i < 2 && entry.startsWith(QLatin1Char('0')); ++i)
                entry.remove(0, 1);
        }
    } else {
        middle = shuffled(middle);
    }

    QStringList all = first + middle + last;
    // Splitting an empty list gives one empty entry, which would otherwise leave a stray comma in
    // the joined order.
    all.removeAll(QString());
    attempt.screen_number_list = all.join(QLatin1Char(','));
}
