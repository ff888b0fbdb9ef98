// The answer lists: one entry per screen, made when the screen ends.
#include "bw4build/bw_main_app.h"
#include "core/calc/bw_marking.h"

namespace {
// Puts the quotes on and nothing else. The links passed in here come from read_feedback, where
// published_id lets through a checked id or an empty string, so an absent link comes out as two
// quotes with nothing between them.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The order is condition, target, mark 1, mark 2. Both feedback_criterion and feedback_rule begin
// with these four, so a change of order here shifts both of them.
QStringList feedback_numbers(const s_feedback &feedback)
{
    return {QString::number(feedback.fb_condition), QString::number(feedback.fb_target),
            QString::number(feedback.fb_mark_1), QString::number(feedback.fb_mark_2)};
}
}

QString bw_main_app::score_limits_entry(const bw_string &record)
{
    // The two limits go out in hundredths, so a limit of 0.5 is written as 50. A missing limit
    // takes its default before the scaling, so the default is held in the same unit as the
    // record's value.
    return bracketed({QString::number(record.get_int(QStringLiteral("maximum_score"), 0)),
                      QString::number(record.get_int(QStringLiteral("minimum_score"), 0)),
                      QString::number(record.get_int(QStringLiteral("score_max_type"), 0)),
                      QString::number(hundredths(record.get_double(QStringLiteral("max_score_limit"), bw_marking::default_max_score_limit))),
                      QString::number(hundredths(record.get_double(QStringLiteral("min_score_limit"), bw_marking::default_min_score_limit)))});
}

QString bw_main_app::feedback_criterion(const s_feedback &feedback)
{
    // The display links form a list of their own inside the entry, so the entry keeps six members
    // however many links there are.
    QStringList display;
    for (const QString &link : feedback.display_links)
        display << quoted(link);
    return bracketed(feedback_numbers(feedback) << quoted(feedback.control_link) << bracketed(display));
}

QString bw_main_app::feedback_rule(const s_feedback &feedback, const QString &plain_text)
{
    return (feedback_numbers(feedback) << feedback.control_link << plain_text).join(QStringLiteral("bw8t"));
}

QString bw_main_app::results_text(const s_build_screen &screen, bool question) const
{
    const bw_html_context::s_value screen_id{screen.record.get_string(QStringLiteral("screen_id")), bw_html_context::hv_words};
    QStringList lines;
    for (const QString &slot : screen.results_slots)
        if (!slot.isEmpty())
            lines << slot;
    // The footer follows the filled slots, which stand in the order of the record's
    // results_text_list. A slot still empty at this point belongs to a text that was not met on
    // this screen, and it leaves no blank line.
    lines << results_line(results_template.get_string(question ? QStringLiteral("screen_footer")
                                                               : QStringLiteral("prep_screen_footer")),
                          QString(), {});
    // text_object sets header_filled when it meets the first results text, whose slot then already
    // is the header. Without this test such a screen would have two headers.
    if (!screen.header_filled)
        lines.prepend(results_line(results_template.get_string(question ? QStringLiteral("screen_header")
                                                                         : QStringLiteral("prep_screen_header")),
                                   QString(), {{QStringLiteral("__text__"), screen_id}}));
    // The screen's name goes in as its place takes it, in every line.
    if (question)
        for (QString &line : lines)
            line = bw_html_context::filled(line, {{QStringLiteral("__screen_id__"), screen_id}});
    return lines.join(QLatin1Char('\n'));
}

// Call this once for each question screen, after object_walks has filled its texts, feedback and
// elements. From element_types_list down, each list gains exactly one entry per call, even an
// empty one, so the same index means the same screen in all of them.
void bw_main_app::end_question_screen(s_build_screen &screen, const QString &number)
{
    screen_numbers.insert(screen.list_id, number);
    switch (screen.record.get_int(QStringLiteral("screen_type"), 0)) {
    case 0: lists.normal_screens << number; break;
    case 2: lists.first_screens << number; break;
    case 3: lists.last_screens << number; break;
    // A screen of another type joins none of the three lists but still gets its entries below.
    default: break;
    }

    QStringList criteria;
    QStringList rules;
    if (options.show_feedback_rules) {
        for (const s_feedback &feedback : screen.feedback_list) {
            criteria << feedback_criterion(feedback);
            // The hash is keyed by published id, the form text_link has too. A feedback without a
            // text, or with one that is empty or not on this screen, gives a criterion but no
            // rule, so the two lists can differ in length.
            const QString plain = screen.text_hash.value(feedback.text_link);
            if (!feedback.text_link.isEmpty() && !plain.isEmpty())
                rules << feedback_rule(feedback, bw_bwml::isolated(bw_bwml::published_text(plain)));
        }
    }

    lists.element_types_list << bracketed(screen.element_types);
    lists.screen_elements_list << bracketed(screen.element_quoted_ids);
    lists.screen_marks_list << bracketed(screen.element_marks);
    lists.screen_max_min_list << score_limits_entry(screen.record);
    lists.screen_feedback_criteria << bracketed(criteria);
    // Two separators are nested here: this one stands between rules, the one in feedback_rule
    // between the six parts of a rule. A reader has to split in that order.
    lists.screen_feedback_rules << rules.join(QStringLiteral("bwfb77"));
    lists.screen_max_selections
        << QString::number(screen.record.get_int(QStringLiteral("max_selections"), 0));
    lists.screen_initial_values << bracketed(screen.element_initial_values);
    lists.screen_user_answers << bracketed(screen.element_user_answers);
    // Confidence, scores and times do not depend on the screen. They are starting values that hold
    // its place in lists that must stay in step with the others.
    lists.screen_confidence << QStringLiteral("-1");
    lists.screen_correct_answers << bracketed(screen.element_correct_answers);
    lists.screen_scores << QStringLiteral("[]");
    lists.screen_times << QStringLiteral("0");
    lists.object_names_list << screen.element_ids.join(QLatin1Char(','));
    lists.results_screens << results_text(screen, true);
}

void bw_main_app::end_preparation_screen(s_build_screen &screen)
{
    lists.pre_screen_types_list << bracketed(screen.element_types);
    lists.pre_screen_elements_list << bracketed(screen.element_quoted_ids);
    lists.pre_screen_user_answers << bracketed(screen.element_user_answers);
    // A preparation screen without elements adds no results text, so pre_results_screens can be
    // shorter than the three lists above and its index need not match theirs.
    if (!screen.element_types.isEmpty())
        lists.pre_results_screens << results_text(screen, false);
}
