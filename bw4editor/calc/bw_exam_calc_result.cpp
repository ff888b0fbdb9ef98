// The overall result: totals, percentages, categories, pass rules, the
// try-again rule and the times, written into the attempt's result record.
#include "bw4editor/calc/bw_exam_calc.h"
#include "bw4editor/calc/bw_exam_calc_tags.h"
#include "core/calc/bw_marking.h"

namespace {
// A summary's score, maximum, minimum, percentage and percentage digits under
// the given keys; the percentage is read back from its digits.
void set_figures(bw_string &record, const char *const (&keys)[5], s_result_summary &summary)
{
    record.set(QLatin1String(keys[0]), record.insert_decimal_place(summary.score));
    record.set(QLatin1String(keys[1]), record.insert_decimal_place(summary.max));
    record.set(QLatin1String(keys[2]), record.insert_decimal_place(summary.min));
    const QString percent =
        record.insert_decimal_place(bw_marking::percentage(summary.score, summary.min, summary.max));
    record.set(QLatin1String(keys[3]), percent);
    // The point is removed from a copy, as percent itself was just stored with it: 66.67 becomes
    // 6667. The percentage is thus kept in hundredths, the scale that the pass rules compare in.
    record.set(QLatin1String(keys[4]), QString(percent).remove(QLatin1Char('.')));
    summary.percent = record.get_int(QLatin1String(keys[4]));
}

// comp is the operator code of a pass rule. An unknown code never matches, which includes the -1
// that finish() uses when a rule has none.
bool compare(int comp, qint64 value, qint64 threshold)
{
    switch (comp) {
    case 0:
        return value < threshold;
    case 1:
        return value <= threshold;
    case 2:
        return value > threshold;
    case 3:
        return value >= threshold;
    case 4:
        return value == threshold;
    case 5:
        return value != threshold;
    default:
        return false;
    }
}
}

// The order of the steps matters: set_figures fills the percentages that the pass rules read, the
// rules decide on a second try, and that decides whether the end time is set. user_id is an
// output, set to the proxy's id or the user's own.
void bw_exam_calc::finish(bool timed_out, s_individual_result &attempt, s_inputs &in,
                          const s_user_details &user, QString &user_id)
{
    bw_string &out = attempt.final_result;
    // Entry 0 is the whole exam and has to exist; the categories start at 1.
    s_result_summary &whole = in.summaries[0];
    set_figures(out, {"total", "max", "min", "percent_str", "percent_int"}, whole);
    attempt.failed_screen_list = in.failed.join(QLatin1Char(','));

    QString categories;
    for (int c = 1; c < in.summaries.size(); ++c) {
        s_result_summary &summary = in.summaries[c];
        bw_string block;
        block.set(QStringLiteral("cat_name"), summary.cat_name);
        block.set(QStringLiteral("cat_text"), summary.cat_text);
        block.set(QStringLiteral("cat_id"), summary.cat_id);
        set_figures(block, {"cat_score", "cat_max", "cat_min", "cat_percent", "cat_percent_int"}, summary);
        categories += QStringLiteral("<category>") + block.text + QStringLiteral("</category>");
    }
    out.set(QStringLiteral("categories"), categories);

    out.set(QStringLiteral("verifier_id"), attempt.verifier_id);
    out.set(QStringLiteral("user_display_name"), attempt.user_display_name);
    out.set(QStringLiteral("verifier_username"), attempt.verifier_username);
    out.set(QStringLiteral("verifier_first_name"), attempt.verifier_first_name);
    out.set(QStringLiteral("verifier_last_name"), attempt.verifier_last_name);
    out.set(QStringLiteral("verification_explanation"), attempt.verification_explanation);
    out.set(QStringLiteral("verification_form_of_id"), attempt.verification_form_of_id);
    out.set(QStringLiteral("verification_needed"), QString::number(attempt.verification_needed));
    out.set(QStringLiteral("external_approval"), QString::number(attempt.external_approval));
    out.set(QStringLiteral("external_response"), bw_string::from_utf8_to_zero(attempt.external_response));
    out.set(QStringLiteral("screen_number_list"), attempt.screen_number_list);
    out.set(QStringLiteral("try_again_screen_number_list"), attempt.try_again_screen_number_list);
    out.set(QStringLiteral("failed_screen_list"), attempt.failed_screen_list);
    if (attempt.proxy_selected) {
        user_id = attempt.proxy_bwid;
        out.set(QStringLiteral("completer"), attempt.completer);
    } else {
        user_id = user.bwid;
    }
    out.set(QStringLiteral("uid"), user_id);
    // An id that is already there is kept, so scoring the same attempt again does not give it a
    // new one.
    if (attempt.ruid.isEmpty())
        attempt.ruid = out.generate_unique_id(QStringLiteral("r"));
    out.set(QStringLiteral("ruid"), attempt.ruid);
    out.set(QStringLiteral("cid"), attempt.screens_info.get_string(QStringLiteral("bwid")));
    out.set(QStringLiteral("content_version"), attempt.screens_info.get_string(QStringLiteral("content_version")));
    // Copied so that final_result can be read alone; the database record takes its duration from
    // screen_times here.
    for (const char *key : {"screen_scores", "screen_times", "t_record", "palist", "qalist"})
        out.set(QLatin1String(key), attempt.result.get_string(QLatin1String(key)));

    const bw_string rules(attempt.screens_info.get_string(QStringLiteral("pass_rules")));
    // Level 1 stands when no rule matches or when the matching rules set no level.
    long long level = 1;
    QStringList notes;
    bool try_again = false;
    const QStringList ids =
        rules.get_string(QStringLiteral("rule_list")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Rules run in list order and all that match take effect: a later level or try_again setting
    // replaces an earlier one, while notes collect. An id without a rule record ends the loop, and
    // the ids after it are not looked at.
    for (const QString &id : ids) {
        const bw_string rule(rules.get_string(id));
        if (rule.is_empty())
            break;
        const QString cat = rule.get_string(QStringLiteral("cat"));
        for (const s_result_summary &summary : in.summaries) {
            if (summary.cat_id != cat)
                continue;
            const qint64 value = rule.get_int(QStringLiteral("rule_type")) == 0 ? summary.percent : summary.score;
            // Percentages and scores are both in hundredths, so the rule's whole number is scaled
            // to match. With num 70 and comp 3, 69.99 percent is 6999 against 7000 and fails,
            // while 70.00 passes.
            const qint64 threshold = rule.get_int(QStringLiteral("num")) * 100;
            if (!compare(static_cast<int>(rule.get_int(QStringLiteral("comp"), -1)), value, threshold))
                continue;
            if (rule.get_int(QStringLiteral("level")) > 0)
                level = rule.get_int(QStringLiteral("level"));
            const QString note = rule.get_string(QStringLiteral("text"));
            if (!note.isEmpty())
                notes.append(note);
            const long long again = rule.get_int(QStringLiteral("try_again"));
            // 0 leaves the earlier decision alone, 1 allows a second try, and other values
            // withdraw it.
            if (again != 0)
                try_again = again == 1;
            // A rule applies at most once, to the first summary with its category id that meets
            // the comparison.
            break;
        }
    }
    out.set(QStringLiteral("pass_level"), QString::number(level));
    const bw_string pass_level(
        attempt.screens_info.get_string(QStringLiteral("pass_category.level_") + QString::number(level)));
    out.set(QStringLiteral("pass"), QString::number(pass_level.get_int(QStringLiteral("pass"))));
    out.set(QStringLiteral("result_description"), pass_level.get_string(QStringLiteral("result_description")));
    out.set(QStringLiteral("custom_result_note"), notes.join(bw_calc_tags::note_marker));
    if (timed_out)
        out.set(QStringLiteral("timed_out"), QStringLiteral("1"));

    // A second try is granted only from status 1. The first results are copied aside and the
    // status becomes 2, so the next scoring ends in 3 even if a rule asks for another try.
    if (attempt.internal_exam_status == 1 && try_again) {
        attempt.internal_exam_status = 2;
        attempt.try_again_original_final_result = out;
        attempt.try_again_original_result = attempt.result;
        attempt.try_again_original_results_text_preparation = attempt.results_text_preparation;
        attempt.try_again_original_results_text_failed = attempt.results_text_failed;
        attempt.try_again_original_results_text_passed = attempt.results_text_passed;
        attempt.try_again_original_failed_screen_list = attempt.failed_screen_list;
    } else {
        attempt.internal_exam_status = 3;
    }
    // Only a finished attempt gets its end time here, and a time already set is kept; a timed-out
    // attempt is left with the one it has. This has to precede the lines below, which copy the
    // time into the record.
    if (attempt.end_time == 0 && attempt.internal_exam_status == 3 && !timed_out)
        attempt.end_time = now_as_number();
    out.set(QStringLiteral("start_time"), QString::number(attempt.start_time));
    out.set(QStringLiteral("end_time"), QString::number(attempt.end_time));
    if (!attempt.pause_info.is_empty())
        out.set(QStringLiteral("pause_info"), attempt.pause_info.text);
}
