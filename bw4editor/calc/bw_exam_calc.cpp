// The calculator's frame and its input phase: the run data and the published
// marking lists turned into per-screen lists.
#include "bw4editor/calc/bw_exam_calc.h"
#include "bw4editor/calc/bw_exam_calc_tags.h"
#include "core/calc/bw_marking.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QVariant>

namespace {
// The screens of the bracketed lists; every bracket left over goes too.
QStringList split_bracketed(const QString &list)
{
    // "[a],[b]" is cut into "[a" and "b]", then cleaned to "a" and "b". An empty list gives one
    // empty entry, not none.
    QStringList entries = list.split(QStringLiteral("],["));
    for (QString &entry : entries) {
        entry.remove(QLatin1Char('['));
        entry.remove(QLatin1Char(']'));
    }
    return entries;
}

// Outer index the screen, inner index the element; the other lists are matched to these by
// position, so no entry may be skipped.
QList<QList<int>> read_kinds(const QString &list)
{
    QList<QList<int>> screens;
    for (const QString &screen : list.split(bw_calc_tags::screen_marker)) {
        QList<int> kinds;
        for (const QString &item : screen.split(QLatin1Char(',')))
            kinds.append(item.toInt());  // an unreadable kind is 0, no element
        screens.append(kinds);
    }
    return screens;
}

// A drag element's entry carries its default mark and its targets' marks
// inside longer parts; keep only the marks.
QString rewrite_drag_entry(QString entry)
{
    // The default mark is the third field of the first part, and each later part gives its first
    // field: parts "a,b,5", "2,x" and "0,y" become "5,2,0". With fewer than three fields in the
    // first part no default is put in, and the targets' marks move up one place.
    entry.remove(bw_calc_tags::drag_default);
    const QStringList parts = entry.split(bw_calc_tags::drag_part);
    QStringList taken;
    const QStringList first = parts.at(0).split(QLatin1Char(','));
    if (first.size() > 2)
        taken.append(first.at(2));
    for (int i = 1; i < parts.size(); ++i)
        taken.append(parts.at(i).split(QLatin1Char(',')).at(0));
    return taken.join(QLatin1Char(','));
}

// A value of the exam's script data as the build wrote it: a number or a
// quoted string, as its text, or a list of them in brackets.
QVariant script_value(QStringView text, qsizetype &at)
{
    // Reads one value and leaves at behind it, which lets the list branch call the function again
    // for each item. Text that breaks off early gives what was read so far.
    const auto skip = [&] {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
    };
    skip();
    if (at >= text.size())
        return QString();
    const QChar first = text.at(at);
    if (first == QLatin1Char('[')) {
        ++at;
        QVariantList items;
        skip();
        // Handled before the loop, which would otherwise read "[]" as a list of one empty text.
        if (at < text.size() && text.at(at) == QLatin1Char(']')) {
            ++at;
            return items;
        }
        while (at < text.size()) {
            items << script_value(text, at);
            skip();
            if (at < text.size() && text.at(at) == QLatin1Char(',')) {
                ++at;
                continue;
            }
            // Anything but a comma ends the list, with its bracket or without, so each further
            // round has moved at on by at least the comma.
            if (at < text.size() && text.at(at) == QLatin1Char(']'))
                ++at;
            break;
        }
        return items;
    }
    if (first == QLatin1Char('\'') || first == QLatin1Char('"')) {
        QString value;
        // Only the quote that opened the string closes it; the other kind is plain text inside.
        for (++at; at < text.size() && text.at(at) != first; ++at) {
            if (text.at(at) != QLatin1Char('\\') || at + 1 >= text.size()) {
                value += text.at(at);
                continue;
            }
            const QChar escaped = text.at(++at);
            const int digits = escaped == QLatin1Char('x') ? 2 : escaped == QLatin1Char('u') ? 4 : 0;
            bool ok = false;
            const uint code = digits ? text.mid(at + 1, digits).toUInt(&ok, 16) : 0;
            // The size test makes sure that all the digits are there, since a shorter run at the
            // end of the text could still be read as a number.
            if (ok && at + digits < text.size()) {
                value += QChar(char16_t(code));
                // Stops on the last digit; the loop's own step goes past it.
                at += digits;
            } else {
                // Any other escaped character stands for itself, as in "\'", and so does an "x" or
                // "u" without readable digits.
                value += escaped == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : escaped == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                         : escaped == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : escaped;
            }
        }
        // Passes the closing quote. In a string that was never closed this puts at beyond the end,
        // so each test on at must compare with the size and not look for equality.
        ++at;
        return value;
    }
    const qsizetype from = at;
    // A bare value runs to the next comma or closing bracket, which is left for the list that
    // holds it.
    while (at < text.size() && text.at(at) != QLatin1Char(',') && text.at(at) != QLatin1Char(']'))
        ++at;
    return text.mid(from, at - from).trimmed().toString();
}

// Each screen's accepted answers, element by element, as the exam's script
// reads them: an element's own list of texts, or its one answer.
QList<QList<QStringList>> read_correct_answers(const QString &list)
{
    // Three levels deep: "[[['a','b'],'c']]" is one screen whose first element accepts a or b and
    // whose second accepts only c.
    qsizetype at = 0;
    QList<QList<QStringList>> screens;
    for (const QVariant &screen : script_value(list, at).toList()) {
        QList<QStringList> elements;
        for (const QVariant &element : screen.toList()) {
            QStringList texts;
            if (element.typeId() == QMetaType::QVariantList)
                for (const QVariant &one : element.toList())
                    texts << one.toString();
            else
                texts << element.toString();
            elements << texts;
        }
        screens << elements;
    }
    return screens;
}

// Indexed by screen, element and mark. Drag entries are rewritten first, so that each entry is a
// plain comma list by the time it is split; an unreadable mark counts as 0.
QList<QList<QList<int>>> read_marks(const QString &list)
{
    QList<QList<QList<int>>> screens;
    for (const QString &screen : list.split(bw_calc_tags::screen_marker)) {
        QList<QList<int>> elements;
        for (QString entry : screen.split(bw_calc_tags::element_marker)) {
            if (entry.contains(bw_calc_tags::drag_default))
                entry = rewrite_drag_entry(entry);
            QList<int> marks;
            for (const QString &item : entry.split(QLatin1Char(',')))
                marks.append(item.toInt());
            elements.append(marks);
        }
        screens.append(elements);
    }
    return screens;
}
}

// The random source is kept as a replaceable function. The mask clears the top bit, so the value
// is never negative: 0 to 2147483647.
bw_exam_calc::bw_exam_calc(QObject *parent)
    : QObject(parent),
      random_value([] { return static_cast<qint32>(QRandomGenerator::global()->generate() & 0x7fffffff); })
{
}

// Only logs; the caller must still return its own failure.
void bw_exam_calc::fail(const QString &message)
{
    logger.log_event(ls_critical, message, le_shared_classes);
}

// Local time as 14 digits, year first, which needs 64 bits. Such numbers can be compared for
// order, but their difference is no length of time.
qint64 bw_exam_calc::now_as_number()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")).toLongLong();
}

QString bw_exam_calc::calc_result(bool timed_out, s_individual_result &attempt,
                                  s_user_details user)
{
    // Carries what read_inputs gathers to the two later steps, which must run in this order. If
    // either of the first two fails, finish is not run and the empty id tells the caller so;
    // attempt may have been changed by then, as read_inputs clears its result texts early.
    s_inputs in;
    if (!read_inputs(attempt, in))
        return QString();
    if (!walk_screens(attempt, in))
        return QString();
    QString user_id;
    finish(timed_out, attempt, in, user, user_id);
    return user_id;
}

bool bw_exam_calc::read_inputs(s_individual_result &attempt, s_inputs &in)
{
    const bw_string &info = attempt.screens_info;
    // Cut at the closing brackets only; an opening bracket stays in its piece.
    in.screen_scores = attempt.result.get_string(QStringLiteral("screen_scores")).split(QLatin1Char(']'));
    in.positions = attempt.screen_number_list.split(QLatin1Char(','));
    in.screen_times = attempt.result.get_string(QStringLiteral("screen_times")).split(QLatin1Char(','));
    in.classify = info.get_int(QStringLiteral("classify_results_text"), 1);

    // The first summary is the whole exam under id "0"; the categories follow it from index 1.
    s_result_summary whole;
    whole.cat_id = QStringLiteral("0");
    in.summaries.append(whole);
    // Cleared before anything is added, as the preparation text is appended to and would otherwise
    // repeat when the same attempt is calculated again.
    attempt.final_result = bw_string();
    attempt.results_text_preparation.clear();
    attempt.results_text_failed.clear();
    attempt.results_text_passed.clear();
    const bw_string cats(info.get_string(bw_calc_tags::screen_cats));
    long long position = 0;
    for (int i = 0; i < bw_calc_tags::max_categories; ++i) {
        const QString item = cats.get_from_list(position, bw_calc_tags::cat);
        // An empty item is passed over and does not end the list; max_categories is what ends the
        // loop.
        if (item.isEmpty())
            continue;
        const bw_string cat(item);
        // Categories of type 2 get no summary, so a summary's index is not the category's place in
        // the published list.
        if (cat.get_int(bw_calc_tags::cat_type) == 2)
            continue;
        s_result_summary summary;
        summary.cat_name = cat.get_string(bw_calc_tags::cat_name);
        summary.cat_text = cat.get_string(QStringLiteral("cat_text"));
        summary.cat_id = cat.get_string(QStringLiteral("cat_id"));
        const QStringList screens =
            cat.get_string(bw_calc_tags::s_list).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &screen : screens) {
            bool ok = false;
            const qint64 number = screen.toLongLong(&ok, 10);
            // A screen number that cannot be read is left out and does not fail the calculation.
            if (ok)
                summary.s_list.append(number);
        }
        in.summaries.append(summary);
    }

    in.element_types = read_kinds(info.get_string(QStringLiteral("g_element_types_list")));
    in.element_marks = read_marks(info.get_string(QStringLiteral("g_screen_marks_list")));
    in.correct_answers = read_correct_answers(info.get_string(QStringLiteral("g_screen_correct_answers")));

    // Five numbers a screen, in the order of figure_names: "10,0,1,100,0" is a maximum of 10, a
    // minimum of 0, type 1 and limits of 100 and 0. The names serve the log message and must keep
    // the order of the assignments below.
    const QStringList figures = split_bracketed(info.get_string(QStringLiteral("g_screen_max_min_list")));
    static const char *const figure_names[] = {"max_score", "min_score", "score_max_type",
                                               "max_limit", "min_limit"};
    for (int index = 0; index < figures.size(); ++index) {
        const QStringList items = figures.at(index).split(QLatin1Char(','));
        // Unlike the marks, these are not read leniently: a wrong count or an unreadable number
        // stops the calculation. An empty list stops it too, as it still gives one empty entry,
        // reported at 0.
        if (items.size() != 5) {
            fail(QStringLiteral("screen_max_min_list conversion failed at ") + QString::number(index));
            return false;
        }
        int values[5];
        for (int k = 0; k < 5; ++k) {
            bool ok = false;
            values[k] = items.at(k).toInt(&ok, 10);
            if (!ok) {
                fail(QStringLiteral("screen_max_min_list conversion failed for ")
                     + QLatin1String(figure_names[k]) + QStringLiteral(" at ")
                     + QString::number(index));
                return false;
            }
        }
        s_max_min figure;
        figure.max_score = values[0];
        figure.min_score = values[1];
        figure.score_max_type = values[2];
        figure.max_limit = values[3];
        figure.min_limit = values[4];
        in.screen_figures.append(figure);
    }

    in.results_text = info.get_string(QStringLiteral("results_text")).split(bw_calc_tags::text_marker);
    in.feedback_criteria = info.get_string(QStringLiteral("screen_info_feedback_criteria"))
                               .split(bw_calc_tags::screen_marker);
    in.object_names = info.get_string(QStringLiteral("object_names_list")).split(bw_calc_tags::screen_marker);
    in.answers = split_bracketed(attempt.result.get_string(QStringLiteral("qalist")));

    // Relies on the preparation text having been cleared above.
    fill_preparation_texts(attempt);

    in.confidence = attempt.result.get_string(QStringLiteral("screen_confidence")).split(QLatin1Char(','));
    // Read once: each look-up walks the whole published record.
    in.feedback_template = info.get_string(QStringLiteral("feedback_template"));
    in.confidence_template = info.get_string(QStringLiteral("confidence_template"));
    in.show_confidence = info.get_int(QStringLiteral("options_and_buttons.show_confidence_menu"));
    return true;
}

void bw_exam_calc::fill_preparation_texts(s_individual_result &attempt)
{
    const QList<QList<int>> kinds =
        read_kinds(attempt.screens_info.get_string(QStringLiteral("g_pre_screen_types_list")));
    const QStringList texts =
        attempt.screens_info.get_string(QStringLiteral("results_pre_test_text")).split(bw_calc_tags::text_marker);
    const QStringList answers = split_bracketed(attempt.result.get_string(QStringLiteral("palist")));
    // Texts and kinds are paired by position; if their counts differ no pairing holds, and the
    // preparation text stays empty.
    if (texts.size() != kinds.size())
        return;
    for (int i = 0; i < texts.size(); ++i) {
        // A short list of answers reads as no answers, which match no screen.
        const QStringList screen_answers =
            bw_calc_tags::decode_answers(i < answers.size() ? answers.at(i) : QString());
        // A screen whose answers do not match its elements one to one is left out whole, and the
        // screens after it still count.
        if (screen_answers.size() != kinds.at(i).size())
            continue;
        bw_string text(texts.at(i));
        for (int j = 0; j < kinds.at(i).size(); ++j) {
            const int kind = kinds.at(i).at(j);
            if (bw_marking::family_of_element(kind) != mf_none) {
                // Used only to tell whether anything was answered; the text put in is made from
                // the raw answer.
                const QString candidate = bw_marking::candidate_text(screen_answers.at(j));
                bw_calc_tags::put_chosen(text.text, j, [&](const QStringList &) {
                    return candidate.isEmpty() ? QStringLiteral("__no_answer__") : bw_calc_tags::typed_answer(screen_answers.at(j));
                });
            } else if (kind == static_cast<int>(e_screen_object::menu)) {
                // Choices count from 1, and entry 0 of options is never taken: with four entries,
                // 1 to 3 are valid. An unreadable answer becomes 0 and so reads as not selected.
                const int choice = screen_answers.at(j).toInt();
                bw_calc_tags::put_chosen(text.text, j, [&](const QStringList &options) {
                    return choice >= 1 && choice < options.size() ? bw_bwml::isolated(options.at(choice))
                                                                  : QStringLiteral("__not_selected__");
                });
            }
        }
        // Added in screen order. Elements that are neither marked nor a menu leave the text as it
        // was.
        attempt.results_text_preparation += text.text;
    }
}
