// The screen walk: reported scores and totals, each screen's results text
// with its feedback, time, limits and filing, and the mismatch warning.
#include "bw4editor/calc/bw_exam_calc.h"
#include "bw4editor/calc/bw_exam_calc_tags.h"
#include "core/calc/bw_marking.h"
#include "core/text/bw_bwml.h"

#include <QRegularExpression>

namespace {
// Goes through the attempt's positions in order and, for each screen, checks that the lists reach
// its number, adds the reported figures to the totals and builds its results text. score_elements
// works on the text and the marks first, feedback_text then judges its rules against those marks,
// and the walk applies the screen's limits before filing the text as passed or failed. Reported
// figures feed the summaries while calculated marks feed the text, and a difference between the
// two becomes a line of the warning.
const QString max_text = QStringLiteral("maximum");
const QString min_text = QStringLiteral("minimum");
const QString score_text = QStringLiteral("user");

// On failure the value is set to 0, so a caller must go by the return value: a reported score of 0
// is valid.
bool read_reported(const QString &part, qint64 &value)
{
    bool ok = false;
    value = part.toLongLong(&ok, 10);
    return ok;
}

// Takes a time in milliseconds and drops the part below a second: 125999 gives 125 seconds, so 2
// minutes and 5 seconds. The unit words stay as markers for the page's wording. A screen past the
// end of the list shows a dash, and a value that is no number is shown as sent_value makes it.
QString time_text(const QStringList &times, int n)
{
    if (n >= times.size())
        return QStringLiteral("-");
    bool ok = false;
    const qint64 t = times.at(n).toLongLong(&ok, 10);
    if (!ok)
        return bw_calc_tags::sent_value(times.at(n));
    const qint64 s = t / 1000;
    const qint64 m = s / 60;
    return QString::number(m) + QStringLiteral(" __minutes__, ") + QString::number(s - 60 * m)
           + QStringLiteral(" __seconds__");
}

// Five of the six arguments are plain int scores, so a swapped pair would still compile: maximum
// goes before minimum here.
bool condition_holds(int condition, int score, int max, int min, int mark_1, int mark_2)
{
    return bw_marking::feedback_condition(condition, score, max, min, mark_1, mark_2);
}

// The screen's title: the text of the link that the first "return false;"
// closes the opening tag of, its tags dropped and its text escaped once, as
// run data keeps text (no angle bracket in it); the page that shows the
// warning reads it back and writes it as its text. A text without one has no title.
QString mismatch_title(const QString &text)
{
    const int at = text.indexOf(QStringLiteral("return false;"));
    if (at < 0)
        return QString();
    // The phrase found is 13 characters long; the other two skipped are the quote and the bracket
    // that end the opening tag.
    const QString rest = text.mid(at + 15);
    const int end = rest.indexOf(QStringLiteral("</a>"));
    if (end < 0)
        return QString();
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // Tags are removed while the text is still escaped, so an escaped angle bracket in the title
    // is not taken for one. Undoing the escapes before escaping again keeps an ampersand from
    // being escaped twice.
    return bw_bwml::html_text(bw_bwml::from_html_text(rest.left(end).remove(tag)));
}
}

// Needs in.summaries to hold at least one entry, the overall one. A false return stops at the
// screen in hand: totals, failed entries and texts of the screens before it stay as they were
// added.
bool bw_exam_calc::walk_screens(s_individual_result &attempt, s_inputs &in)
{
    // Two numbers are in play: p is the place in the attempt, n the screen's own index into the
    // lists. With positions 4,0,2 the first round has p = 0 and n = 4.
    for (int p = 0; p < in.positions.size(); ++p) {
        const QString entry = in.positions.at(p);
        bool ok = false;
        const int n = entry.toInt(&ok, 10);
        if (!ok) {
            fail(QStringLiteral("Screen number conversion failed: ") + entry);
            return false;
        }
        const QString number = QString::number(n);
        if (n >= in.element_types.size()) {
            fail(QStringLiteral("Screen number beyond element_types_list. screen number: ") + number
                 + QStringLiteral(" element_types_list: ") + QString::number(in.element_types.size()));
            return false;
        }
        if (n >= in.object_names.size()) {
            fail(QStringLiteral("Screen number beyond object_names_list. screen number: ") + number
                 + QStringLiteral(" object_names_list: ") + QString::number(in.object_names.size()));
            return false;
        }
        // The negative case is caught here, before n indexes a list; the two checks above only
        // compare it with a size.
        if (n < 0 || n >= in.screen_scores.size()) {
            fail(QStringLiteral("Calculate result converted this screen number: ") + number
                 + QStringLiteral(" in position ") + QString::number(p)
                 + QStringLiteral(", but found it was outside the range of the scores list."));
            return false;
        }
        QString cleaned = in.screen_scores.at(n);
        // The comma goes together with its bracket, and before single brackets are removed. An
        // entry such as ",[10,0,5" becomes "10,0,5"; removing the bracket alone would leave an
        // empty first part and shift the three figures.
        cleaned.remove(QStringLiteral(",["));
        cleaned.remove(QLatin1Char('['));
        if (cleaned.isEmpty()) {
            fail(QStringLiteral("Calculate result encountered an empty screen_scores list for screen number ")
                 + number);
            return false;
        }
        const QStringList parts = cleaned.split(QLatin1Char(','));
        if (parts.size() < 3) {
            fail(QStringLiteral("Calculate result found fewer than three values in the screen_scores "
                                "entry for screen number ")
                 + number + QStringLiteral(": ") + cleaned);
            return false;
        }
        // The order is maximum, minimum, score, in the entry, in names and in the uses of reported
        // below. Values after the third are ignored.
        qint64 reported[3];
        const QString *names[3] = {&max_text, &min_text, &score_text};
        for (int k = 0; k < 3; ++k) {
            const QString what = QStringLiteral("Calculate result could not convert this screen ")
                                 + *names[k] + QStringLiteral(" score ");
            if (read_reported(parts.at(k), reported[k]))
                continue;
            logger.log_event(k == 1 ? ls_critical : ls_warning,
                             what + parts.at(k) + QStringLiteral(". It will be chopped, and we will try again"),
                             le_shared_classes);
            // A decimal figure is cut at its point, not rounded: "7.9" is read as 7. Text without
            // a point gives an empty cut, which cannot convert, so the walk ends there.
            const int point = parts.at(k).indexOf(QLatin1Char('.'));
            const QString cut = point < 0 ? QString() : parts.at(k).left(point);
            if (!read_reported(cut, reported[k])) {
                fail(what + cut);
                return false;
            }
        }
        // This list and the answers are not read in this method; the checks stand ahead of
        // score_elements, which gets the same n. They also apply to a screen that is skipped just
        // below.
        if (n >= in.element_marks.size()) {
            fail(QStringLiteral("Screen number beyond element_marks_list. screen number: ") + number
                 + QStringLiteral(" element_marks_list size: ") + QString::number(in.element_marks.size()));
            return false;
        }
        if (n >= in.answers.size()) {
            fail(QStringLiteral("Screen number beyond user_answer_list. screen number: ") + number
                 + QStringLiteral(" user_answer_list size: ") + QString::number(in.answers.size()));
            return false;
        }

        const QList<int> &kinds = in.element_types.at(n);
        // A screen whose one element is undefined adds nothing to totals, texts or warning, but
        // still uses up its position p. It leaves before the next check, so it needs no entry in
        // screen_figures.
        if (kinds.size() == 1 && kinds.at(0) == static_cast<int>(e_screen_object::undefined))
            continue;
        if (n >= in.screen_figures.size()) {
            fail(QStringLiteral("Screen number beyond screen_max_min_list. screen number: ") + number
                 + QStringLiteral(" screen_max_min_list size: ") + QString::number(in.screen_figures.size()));
            return false;
        }

        // Entry 0 is the whole exam and takes each screen that gets this far; the entries from 1
        // on take a screen only if their s_list holds it. A screen in two categories therefore
        // counts in both, but once in the overall total.
        in.summaries[0].max += reported[0];
        in.summaries[0].min += reported[1];
        in.summaries[0].score += reported[2];
        // Judged on the reported figures before any limit, so a screen can be listed as failed and
        // still have its text filed as passed once a cap is applied.
        if (reported[0] > reported[2])
            in.failed.append(entry);

        if (n >= in.results_text.size()) {
            fail(QStringLiteral("Results_text (size: ") + QString::number(in.results_text.size())
                 + QStringLiteral(") is too small for screen number ") + number);
            return false;
        }
        bw_string text(in.results_text.at(n));

        for (int c = 1; c < in.summaries.size(); ++c) {
            if (in.summaries.at(c).s_list.contains(n)) {
                in.summaries[c].max += reported[0];
                in.summaries[c].min += reported[1];
                in.summaries[c].score += reported[2];
            }
        }

        s_screen_marks marks;
        // Has to run before feedback_text, which reads the screen's score and the named elements
        // from marks.
        if (!score_elements(n, in, text, marks))
            return false;
        QString feedback;
        if (!feedback_text(n, in, marks, feedback))
            return false;

        const s_max_min &limits = in.screen_figures.at(n);
        // Feedback goes in first, so that a screen figure's placeholder written inside an author's
        // feedback is filled by the replacements that follow.
        text.replace(QStringLiteral("__all_feedback_text__"), feedback);
        text.replace(QStringLiteral("__screen_max__"), text.insert_decimal_place(limits.max_score));
        text.replace(QStringLiteral("__screen_min__"), text.insert_decimal_place(limits.min_score));
        text.replace(QStringLiteral("__screen_score__"), text.insert_decimal_place(marks.score));
        text.replace(QStringLiteral("__screen_time_number__"), time_text(in.screen_times, n));

        // The limits work on these copies; the figures already set into the text are those from
        // before limiting.
        int screen_max = limits.max_score;
        int screen_min = limits.min_score;
        int score = marks.score;
        if (limits.min_score < limits.min_limit) {
            screen_min = limits.min_limit;
            text.replace(QStringLiteral("__min_advice__"), QStringLiteral("__limited_to__"));
            text.replace(QStringLiteral("__min_key_figure__"), text.insert_decimal_place(limits.min_limit));
            // With a lowest possible score of -10, a limit of 0 and a score of -4, the score is
            // raised to 0 and the text says so. A score already at or above the limit keeps its
            // value, though the advice on the limit is still shown.
            if (screen_min > score) {
                text.replace(QStringLiteral("__adjusted_screen_score__"),
                             QStringLiteral("__limited_to__ <b>") + text.insert_decimal_place(screen_min)
                                 + QStringLiteral("</b>"));
                score = screen_min;
            }
        }
        // Type 1 cuts the score off at the limit: maximum 20, limit 15 and score 18 give 15 out of
        // 15, which counts as full marks below. A score of 12 stays 12.
        if (limits.score_max_type == 1) {
            if (screen_max > limits.max_limit) {
                screen_max = limits.max_limit;
                text.replace(QStringLiteral("__score_advice__"), QStringLiteral("__limited_to__"));
                text.replace(QStringLiteral("__score_key_figure__"), text.insert_decimal_place(limits.max_limit));
            }
            if (score > screen_max) {
                text.replace(QStringLiteral("__adjusted_screen_score__"),
                             QStringLiteral("__limited_to__ <b>") + text.insert_decimal_place(screen_max)
                                 + QStringLiteral("</b>"));
                score = screen_max;
            }
        } else if (limits.score_max_type == 2) {
            // Only a positive score is scaled, and a maximum of 0 is kept away from scale_score.
            // The call needs the old screen_max, so that is replaced by the limit only after it.
            if (score > 0 && screen_max != 0) {
                score = bw_marking::scale_score(score, screen_max, limits.max_limit);
                text.replace(QStringLiteral("__adjusted_screen_score__"),
                             QStringLiteral("__scaled_to__ <b>") + text.insert_decimal_place(score)
                                 + QStringLiteral("</b>"));
            }
            text.replace(QStringLiteral("__score_advice__"), QStringLiteral("__scaled_to__"));
            text.replace(QStringLiteral("__score_key_figure__"), text.insert_decimal_place(limits.max_limit));
            screen_max = limits.max_limit;
        }
        // Whatever no branch above filled is emptied, so that no placeholder shows in the results.
        // This must come after the limits, which look for the same placeholders.
        for (const char *placeholder : {"__adjusted_screen_score__", "__max_advice__", "__score_advice__",
                                        "__score_key_figure__", "__max_key_figure__", "__min_advice__",
                                        "__min_key_figure__"})
            text.replace(QLatin1String(placeholder), QString());
        text.replace(QStringLiteral("__num__"), QString::number(p));

        // Full marks are measured against the limited or scaled maximum. With classify at 0 there
        // is no division, and each text goes to the passed side.
        if (score == screen_max || in.classify == 0)
            attempt.results_text_passed += text.text;
        else
            attempt.results_text_failed += text.text;

        // The score compared is the one after limits. The line counts screens from 1, so n = 4
        // reads as 5, and ends in a newline because the results page splits the warning there. The
        // title is read from the finished text.
        if (score != reported[2]) {
            attempt.final_result.set(bw_calc_tags::warning,
                                     attempt.final_result.get_string(bw_calc_tags::warning)
                                         + bw_calc_tags::mismatch_marker + QLatin1Char(' ')
                                         + QString::number(n + 1) + QStringLiteral(" - ")
                                         + mismatch_title(text.text) + QLatin1Char('\n'));
        }
    }
    return true;
}

// Relies on walk_screens having checked n against screen_figures. Rules that cannot be read are
// reported and passed over, so false means only that the screen has no criteria entry; text is
// then left untouched.
bool bw_exam_calc::feedback_text(int n, const s_inputs &in, const s_screen_marks &marks, QString &text)
{
    const QString number = QString::number(n);
    if (n >= in.feedback_criteria.size()) {
        fail(QStringLiteral("screen_info_feedback_criteria (") + QString::number(in.feedback_criteria.size())
             + QStringLiteral(") is too small for screen number ") + number);
        return false;
    }
    const s_max_min &limits = in.screen_figures.at(n);
    QString main_text;
    QString last_resort;
    for (const QString &rule : in.feedback_criteria.at(n).split(bw_calc_tags::rule_marker)) {
        const QStringList fields = rule.split(bw_calc_tags::rule_field_marker);
        // The six fields are condition, target, two marks, element name and wording. An empty
        // entry still splits into one empty rule, which is turned away here with a size of 1.
        if (fields.size() != 6) {
            fail(QStringLiteral("Feedback text rule for screen ") + number
                 + QStringLiteral(" is the wrong size: ") + QString::number(fields.size()));
            continue;
        }
        bool ok = false;
        const int condition = fields.at(0).toInt(&ok, 10);
        if (!ok) {
            fail(QStringLiteral("Feedback text rule failed to convert condition: ") + fields.at(0));
            continue;
        }
        const int target = fields.at(1).toInt(&ok, 10);
        if (!ok) {
            fail(QStringLiteral("Feedback text rule failed to convert target: ") + fields.at(1));
            continue;
        }
        // These are read without a check: a mark that is not a number counts as 0, whereas a bad
        // condition or target drops the rule.
        const int mark_1 = fields.at(2).toInt();
        const int mark_2 = fields.at(3).toInt();
        QString piece = in.feedback_template;
        piece.replace(QStringLiteral("__feedback_text__"), fields.at(5));
        piece.prepend(QLatin1Char('\r'));
        // Target 2 is shown whatever the score. Target 3 is held back for a screen where nothing
        // else is shown. Neither looks at its condition, though it must still convert.
        if (target == 2) {
            main_text += piece;
            continue;
        }
        if (target == 3) {
            last_resort += piece;
            continue;
        }
        // A target other than 1, 2 or 3 judges the whole screen, by the calculated score before
        // limits are applied.
        int score = marks.score;
        int max = limits.max_score;
        int min = limits.min_score;
        if (target == 1) {
            const s_max_min *watched = nullptr;
            for (const s_max_min &element : marks.elements) {
                if (!fields.at(4).isEmpty() && element.name == fields.at(4)) {
                    watched = &element;
                    break;
                }
            }
            // A rule for an element without a name, or one not among the marks, is left out rather
            // than judged against the whole screen. Of two elements with the same name the first
            // counts.
            if (!watched)
                continue;
            score = watched->score;
            max = watched->max_score;
            min = watched->min_score;
        }
        if (condition_holds(condition, score, max, min, mark_1, mark_2))
            main_text += piece;
    }
    // Decided before the confidence rating is added; otherwise the rating would make the text
    // non-empty and hide the last resort.
    if (main_text.isEmpty())
        main_text = last_resort;
    if (in.show_confidence > 0) {
        if (n < in.confidence.size()) {
            QString piece = in.confidence_template;
            const QString rating = in.confidence.at(n);
            // A rating of -1 is shown as not rated. A confidence list that is too short is
            // reported, but the feedback is still returned.
            piece.replace(QStringLiteral("__confidence_rating__"),
                          rating == QLatin1String("-1") ? QStringLiteral("__not_rated__") : bw_calc_tags::sent_value(rating));
            main_text += piece;
        } else {
            fail(QStringLiteral("Screen confidence is too small for screen number. length: ")
                 + QString::number(in.confidence.size()) + QStringLiteral(" Screen number: ") + number);
        }
    }
    text = main_text;
    return true;
}
