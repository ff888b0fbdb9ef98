// What a global edit took and left: the range it takes by the rows and
// ticks, and the words of what it left.
#include "bw4editor/pages/bw_global_edit_left.h"

#include <QSet>

#include "bw4editor/pages/bw_page_rules.h"

namespace {
const QString left_texts = QStringLiteral("global_edit_left");
}

QStringList bw_global_edit_left::take_range(bool selected, const QStringList &listed, const QStringList &found,
                                            const bw_record_ticks &ticks,
                                            const std::function<QString(const QString &)> &name_of)
{
    // Over the found, ticks play no part and the listed rows are returned untouched. The surplus
    // has no names here, so it is only counted: 120 found with 100 listed leaves 20 under
    // "not_listed".
    if (!selected) {
        if (found.size() > listed.size())
            leave_count(found.size() - listed.size(), QStringLiteral("not_listed"));
        return listed;
    }
    QStringList taken;
    // The found ids include the listed ones, so without this set a ticked listed record would be
    // taken twice. Walking the listed ids first also gives the page's order.
    QSet<QString> seen;
    for (const QStringList *ids : {&listed, &found})
        for (const QString &id : *ids)
            if (ticks.ticked(id) && !seen.contains(id)) {
                seen.insert(id);
                taken << id;
            }
    // Sorted by id, so the records told as "not_found" come in the same order whatever order the
    // ticks are handed over in.
    QStringList outside = ticks.all();
    outside.sort();
    for (const QString &id : std::as_const(outside))
        if (!seen.contains(id)) {
            // An empty std::function throws when called, so it is tested first; a record without a
            // name is told by its id.
            const QString name = name_of ? name_of(id) : QString();
            leave(name.isEmpty() ? id : name, QStringLiteral("not_found"));
        }
    return taken;
}

bw_global_edit_left::s_reason &bw_global_edit_left::reason(const QString &why)
{
    // Reasons stand in the order they first came up, which is the order of the lines in words().
    // The reference points into the list, and a later append may move it, so use it at once.
    for (s_reason &known : reasons)
        if (known.why == why)
            return known;
    reasons.append({why, {}, 0});
    return reasons.last();
}

void bw_global_edit_left::leave(const QString &name, const QString &why)
{
    reason(why).names << name;
}

void bw_global_edit_left::leave_count(qsizetype count, const QString &why)
{
    // A count of zero or less must not create a reason, or isEmpty() would turn false with nothing
    // left.
    if (count > 0)
        reason(why).unnamed += count;
}

qsizetype bw_global_edit_left::size() const
{
    qsizetype count = 0;
    for (const s_reason &known : reasons)
        count += known.names.size() + known.unnamed;
    return count;
}

QString bw_global_edit_left::words(const bw_string &texts) const
{
    if (reasons.isEmpty())
        return QString();
    const bw_string own(texts.get_string(left_texts));
    QString words = own.get_string(QStringLiteral("lead"));
    for (const s_reason &known : reasons) {
        // The page's own reasons first, the rights gate's words else.
        QString why = own.get_string(known.why);
        if (why.isEmpty() && !bw_string::holds_angle_bracket(known.why))
            why = texts.get_string(bw_page_rules::refusals_element + QLatin1Char('.') + known.why);
        if (why.isEmpty())
            why = known.why;
        // Only the unnamed records are counted here; the named ones are told by their names below.
        why.replace(QStringLiteral("__count__"), QString::number(known.unnamed));
        QString line;
        if (!known.names.isEmpty()) {
            // With eight names the first five are joined and "more" is filled with 3.
            QString names = known.names.mid(0, names_told).join(QStringLiteral(", "));
            if (known.names.size() > names_told)
                names += own.get_string(QStringLiteral("more")).replace(
                    QStringLiteral("__count__"), QString::number(known.names.size() - names_told));
            line = bw_string::filled(own.get_string(QStringLiteral("line")),
                                     {{QStringLiteral("__names__"), names}, {QStringLiteral("__why__"), why}});
        } else {
            line = why;
        }
        words += QLatin1Char('\n') + line;
    }
    return words;
}
