/*
 * Supplies ready-made inputs for testing a results page: a template with its context, a raw form
 * post and one answered screen. context() puts page_template into end_exam_file and fills the
 * records and settings around it, typed_field_screen() describes a screen from which an attempt
 * can be built, and post() wraps bwdata the way a browser form sends it. Everything is inline, so
 * several test sources can include the header.
 */
#ifndef RESULTS_PAGE_FIXTURE_H
#define RESULTS_PAGE_FIXTURE_H

#include "bw4editor/calc/bw_results_page.h"
#include "calc_fixture.h"

#include <QString>
#include <QUrl>

// A results page template with every placeholder, its context, and a posted form.
namespace results_page_fixture {

inline const QString page_template = QStringLiteral(
    "<bw_main_page><h1>__title__</h1>__user_display_name__ __overall_score__/__overall_max__ __percent_str__ "
    "__result_description__ [__custom_result_note__] __started__ {__category_scores__}__warning__"
    "__results_text__[__try_again__]<bw_all_scores>x</bw_all_scores></bw_main_page>"
    "<bw_category_template><tr>__cat_name__ __cat_percent__</tr></bw_category_template>");

inline s_results_page_context context()
{
    s_results_page_context c;
    c.end_exam_file = page_template;
    c.content_record = bw_string(QStringLiteral("<name>Capitals</name><bwid>content-1</bwid>"));
    c.user_record = bw_string(QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    c.database_settings = bw_string(QStringLiteral("<date_format_long_no_day>yyyy-MM-dd</date_format_long_no_day>"));
    c.specification = bw_string(QStringLiteral(
        "<ob_results_text><screen_score_mismatch>Mismatch on screen</screen_score_mismatch>"
        "<no_answer>(none)</no_answer><passed_screens>Passed</passed_screens><failed_screens>Failed</failed_screens>"
        "<try_again_title>Again?</try_again_title></ob_results_text>"));
    return c;
}

inline QString post(const QString &bwdata, const QString &cmd)
{
    // Only bwdata is percent-encoded, so an & or = inside it cannot end the field early. cmd goes
    // in as given and must already be plain form text.
    return QStringLiteral("POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n"
                          "bwdata=")
           + QString::fromLatin1(QUrl::toPercentEncoding(bwdata)) + QStringLiteral("&cmd=") + cmd
           + QStringLiteral("&end=bwend");
}

// A typed-field screen answered with the text, marked against "Paris".
inline calc_fixture::screen typed_field_screen(const QString &typed)
{
    calc_fixture::screen s;
    s.kinds = QStringLiteral("4");
    s.marks = QStringList{QStringLiteral("0,0,100")};
    s.figures = QStringLiteral("100,0,0,100000,-999900");
    s.text = QStringLiteral("<a onclick=\"return false;\">Q1</a>: ")
             + calc_fixture::el(QStringLiteral("bwmu7ops0"), QStringLiteral("abwmu4chicebbwmu4chiceParis"))
             + QStringLiteral(";");
    s.names = QStringLiteral("f0");
    s.answers = calc_fixture::escape_answer(typed);
    // The reported score is 100 whatever was typed: it agrees with the marks for "Paris", while a
    // wrong answer earns 0 and leaves the two in disagreement.
    s.reported = QStringLiteral("100,0,100");
    s.correct = QLatin1Char('[') + calc_fixture::script_strings({"a", "b", "Paris"}) + QLatin1Char(']');
    return s;
}

}  // namespace results_page_fixture

#endif
