/*
 * Checks the exam results page end to end: what a posted end of exam does to an attempt, and what
 * text the page then shows. Run data goes in through answer_end_exam or take_form, which change
 * the attempt in place; show and fill then turn the stored attempt and a context of templates,
 * person, content and wording into HTML. Tests of rendering alone skip scoring: they write
 * final_result by hand and call fill. The status drives the expectations: 0 and 1 are unfinished,
 * 2 offers another try and 3 is final. Expected pages are mostly compared whole, so a change in
 * escaping, spacing or the marks around names shows up as a failure.
 */
#include "bw4editor/calc/bw_results_page.h"
#include "bw_test.h"
#include "calc_fixture.h"
#include "results_page_fixture.h"

#include <QUrl>
#include "bw_test_main.h"

using namespace calc_fixture;
using namespace results_page_fixture;

namespace {
// One field screen that the candidate answered with markup, and a category.
s_individual_result field_attempt()
{
    const screen s = typed_field_screen(QStringLiteral("<script>x</script>"));
    // The names given here come back in the scored page: the category as Geo with 100.00%, and the
    // text of level_1 as the result description Done.
    s_individual_result a = attempt(
        {s}, el(QStringLiteral("screen_cats"),
                el(QStringLiteral("cat"), QStringLiteral("<cat_name>Geo</cat_name><cat_id>c1</cat_id><s_list>0</s_list>")))
                 + el(QStringLiteral("pass_category"),
                      QStringLiteral("<level_1><result_description>Done</result_description></level_1>")));
    // The attempt has to be unfinished for a posted end to be scored; at status 3 the post would
    // be ignored and the stored result shown.
    a.internal_exam_status = 0;
    return a;
}

}

// Qt Test runs the private slots one by one, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without that ending. The tests build their own context and
// attempt, so none relies on changes another made to them.
class test_bw_results_page : public QObject
{
    Q_OBJECT

private:
    // As a member it is constructed before the first slot runs and destroyed after the last.
    bw_test::program_folder program;

private slots:
    void end_of_exam_is_scored_and_reloads_the_same()
    {
        s_individual_result a = field_attempt();
        // The run data is taken off the attempt and sent back as the form body. With the result
        // emptied first, finding the same text in it later proves that it came from the post.
        const QString posted = a.result.text;
        a.result = bw_string();
        QObject editor;
        const s_results_page_context c = context();
        // The returned page is only half of the outcome: the call also writes the status, run
        // data, finish type, display name and end time into the attempt, which the checks below
        // read.
        const QString page = bw_results_page::answer_end_exam(post(posted, QStringLiteral("end_exam.html")), a, c, &editor);
        // The typed answer scored 0 against "Paris" and the page reported full
        // marks; no screen passed, so no heading says so over nothing.
        const QString expected = QStringLiteral("<h1>") + iso(QStringLiteral("Capitals")) + QStringLiteral("</h1>")
                                 + iso(QStringLiteral("Ann Lee")) + QStringLiteral(" 1.00/1.00 100.00% ") + iso(QStringLiteral("Done"))
                                 + QStringLiteral(" [] 2026-01-01 {<tr>") + iso(QStringLiteral("Geo")) + QStringLiteral(
            " 100.00%</tr>}"
            "<p><b style=\"color: #ff0000;\">Mismatch on screen 1 - Q1</b></p>\n"
            "\n<h2>Failed</h2>\n<a onclick=\"return false;\">Q1</a>: "
            "<b>") + typed(QStringLiteral("&lt;script&gt;x&lt;&#47;script&gt;")) + QStringLiteral("</b>;[]x");
        QCOMPARE(page, expected);
        QCOMPARE(a.internal_exam_status, 3);
        QCOMPARE(a.result.text, posted);
        QCOMPARE(a.finish_type, 1);
        QCOMPARE(a.user_display_name, QStringLiteral("Ann Lee"));
        // Only a lower bound is checked, since the test does not set the end time itself.
        QVERIFY(a.end_time > 20260101000000);

        // A reload shows the stored result without scoring again.
        const qint64 ended = a.end_time;
        // The reload has just the changed attempt and the same context to work from, so an equal
        // page shows that all it needs was stored at scoring.
        QCOMPARE(bw_results_page::fill(a, c), expected);
        QCOMPARE(a.end_time, ended);

        // Once final, a posted end changes nothing and shows the stored result.
        const QString again = bw_results_page::answer_end_exam(post(QStringLiteral("<qalist>[[x]]</qalist>"),
                                                                    QStringLiteral("end_exam.html")),
                                                               a, c, &editor);
        QCOMPARE(again, expected);
        QCOMPARE(a.end_time, ended);
        QCOMPARE(a.result.text, posted);
    }

    // Opened before the exam is finished, the page says so in the shipped
    // wording instead of showing empty figures; once scored it is filled.
    void unfinished_attempt_says_so()
    {
        // The wording comes from the built program's own specification instead of the fixture, so
        // the test also fails if that entry goes missing there.
        QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        s_results_page_context c = context();
        c.specification = bw_string(bw_test::decipher(file.readAll()));
        const QString wording = c.specification.get_string(QStringLiteral("ob_results_text.not_finished"));
        // QString::contains is true for an empty string, so without this guard a missing wording
        // would let the check on the unfinished page pass.
        QVERIFY(!wording.isEmpty());
        s_individual_result a = field_attempt();
        // Status 1 is what an attempt has after take_form stored a form for it; it counts as
        // unfinished just as 0 does.
        for (int status : {0, 1}) {
            a.internal_exam_status = status;
            const QString page = bw_results_page::show(a, c);
            // The title stands bare here, whereas the scored page puts it between isolating marks,
            // which is why iso is not used in this comparison.
            QVERIFY2(page.contains(QStringLiteral("<h1>Capitals</h1>")), qPrintable(page));
            QVERIFY2(page.contains(wording), qPrintable(page));
            // The person's name belongs to the filled results page, so its absence shows that the
            // template was not filled with blanks.
            QVERIFY2(!page.contains(QStringLiteral("Ann Lee")), qPrintable(page));
        }
        QObject editor;
        const QString posted = a.result.text;
        a.result = bw_string();
        // The loop left the status at 1; scoring starts from 0 here, as in the other tests.
        a.internal_exam_status = 0;
        const QString scored = bw_results_page::answer_end_exam(post(posted, QStringLiteral("end_exam.html")), a, c,
                                                                 &editor);
        // For a finished attempt show gives the very page that answer_end_exam returned, so
        // opening it later matches what the candidate first saw.
        QCOMPARE(bw_results_page::show(a, c), scored);
        QVERIFY(scored.contains(iso(QStringLiteral("Ann Lee")) + QStringLiteral(" 1.00/1.00 100.00%")));
        QVERIFY(!scored.contains(wording));
    }

    // A typed answer holding the run data's own tags, posted as the page
    // encodes it, ends no record early and shows as text.
    void typed_tags_stay_in_their_answer()
    {
        // The text closes qalist and opens other records by itself. This local name hides the
        // fixture's helper typed, hence the qualified calc_fixture::typed further down.
        const QString typed = QStringLiteral("</qalist><palist>[[9]]</palist><t_record>x</t_record>");
        s_individual_result a = attempt({typed_field_screen(typed)});
        a.internal_exam_status = 0;
        const QString posted = a.result.text;
        a.result = bw_string();
        QObject editor;
        s_results_page_context c = context();
        // With a template of one placeholder the page holds little besides the results text, where
        // the typed answer is shown.
        c.end_exam_file = QStringLiteral("__results_text__");
        const QString page = bw_results_page::answer_end_exam(post(posted, QStringLiteral("end_exam.html")), a, c, &editor);
        // The whole escaped answer must still lie between its double brackets; had the typed
        // closing tag counted, the list would have ended right after the opening ones.
        QCOMPARE(a.result.get_string(QStringLiteral("qalist")), QStringLiteral("[[") + escape_answer(typed) + QStringLiteral("]]"));
        // The typed text has a t_record of its own holding x. The value read must be the one from
        // the posted run data, not that x.
        QCOMPARE(a.result.get_string(QStringLiteral("t_record")), bw_string(posted).get_string(QStringLiteral("t_record")));
        // Slashes and underscores are turned into character references as well as angle brackets,
        // while the square brackets stay as typed.
        QVERIFY2(page.contains(QStringLiteral("<b>") + calc_fixture::typed(QStringLiteral("&lt;&#47;qalist&gt;&lt;palist&gt;[[9]]&lt;&#47;palist&gt;&lt;t&#95;record&gt;x&lt;&#47;t&#95;record&gt;")) + QStringLiteral("</b>")),
                 qPrintable(page));
    }

    void other_forms_only_store_their_run_data()
    {
        s_individual_result a = field_attempt();
        // The return value is the posted target as a path with a leading slash, so screen2.html
        // becomes /screen2.html. The temporary context lives until the full expression ends, which
        // covers the call.
        const QString path = bw_results_page::take_form(post(QStringLiteral("<t_record>a b</t_record>"),
                                                             QStringLiteral("screen2.html")),
                                                        a, context().specification);
        QCOMPARE(path, QStringLiteral("/screen2.html"));
        // Storing moves the status from 0 to 1, still unfinished: a form other than the end of the
        // exam does not score.
        QCOMPARE(a.internal_exam_status, 1);
        // The posted text replaces the earlier run data completely; nothing from field_attempt is
        // merged in.
        QCOMPARE(a.result.text, QStringLiteral("<t_record>a b</t_record>"));
    }

    // The table of categories stands only over categories: without one, not even its head.
    void category_table_only_over_categories_data()
    {
        QTest::addColumn<QString>("categories");
        QTest::addColumn<QString>("expected");
        // Everything from the opening to the closing table tag goes, heading row included, and the
        // paragraphs on both sides meet.
        QTest::newRow("none") << QString() << "<p>x</p><p>y</p>";
        QTest::newRow("one") << "<categories><category><cat_name>Geo</cat_name></category></categories>"
                             << "<p>x</p><table><tr><th>C</th></tr><tr><td>" + iso("Geo") + "</td></tr></table><p>y</p>";
    }
    void category_table_only_over_categories()
    {
        QFETCH(QString, categories);
        QFETCH(QString, expected);
        s_results_page_context c = context();
        // The template has two parts: the main page, and a row that is filled once per category
        // and put where __category_scores__ stands.
        c.end_exam_file = QStringLiteral("<bw_main_page><p>x</p><table><tr><th>C</th></tr>__category_scores__</table><p>y</p></bw_main_page>"
                                         "<bw_category_template><tr><td>__cat_name__</td></tr></bw_category_template>");
        s_individual_result a;
        // A hand-made final attempt: fill reads the categories straight from final_result, so no
        // screens or answers are needed.
        a.internal_exam_status = 3;
        a.final_result = bw_string(categories);
        QCOMPARE(bw_results_page::fill(a, c), expected);
    }

    void try_again_block_by_status_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        // The screens to try again named as the candidate met them, by their places in the attempt.
        QTest::newRow("second try granted") << 2 << "[] [<div>Again? Screen 3, Screen 1</div>]";
        // The separator inside the note becomes a line break, so its three pieces show as A, B and
        // C on lines of their own. The block for trying again is empty at this status.
        QTest::newRow("final") << 3 << "[" + iso("A") + "<br/>" + iso("B") + "<br/>" + iso("C") + "] []";
    }
    void try_again_block_by_status()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        s_results_page_context c = context();
        // The brackets make an empty placeholder visible in the comparison. Both rows use an
        // attempt that has a note as well as a block template, so the status alone decides which
        // one appears.
        c.end_exam_file = QStringLiteral("[__custom_result_note__] [__try_again__]");
        s_individual_result a;
        a.internal_exam_status = status;
        // The failed screens are looked up in the order the attempt presented them, counting from
        // 1: screen 2 is third in 5,0,2 and screen 5 is first, which gives Screen 3, Screen 1. The
        // order of the failed list is kept.
        a.failed_screen_list = QStringLiteral("2,5");
        a.screen_number_list = QStringLiteral("5,0,2");
        // The label in front of each number comes from the specification, so it is added to the
        // fixture's text and not written into the template.
        c.specification.text += QStringLiteral("<publish><screen_label>Screen</screen_label></publish>");
        a.final_result = bw_string(QStringLiteral("<custom_result_note>Abwsep62markerBbwsep62markerC</custom_result_note>"));
        a.screens_info = bw_string(QStringLiteral("<try_again_button_template><div>__try_again_title__ "
                                                  "__try_again_list__</div></try_again_button_template>"));
        QCOMPARE(bw_results_page::fill(a, c), expected);
    }

    // What a person, the station or the author wrote lands in the page as
    // text: the author's description and category text too.
    void person_and_station_values_are_text_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        // It holds a total and nothing else, so in the rows using it the version, categories,
        // warning and description all come out empty and the page ends in [1.00]{}.
        const QString plain_result = QStringLiteral("<total>1.00</total>");
        // First and last name are joined by a space, escaped, and set between one pair of marks as
        // a single name.
        QTest::newRow("last name with a picture that runs script")
            << "<first_name>Ann</first_name><last_name><img src=x onerror=alert(1)></last_name>" << "Capitals"
            << plain_result << "[" + iso("Capitals") + "][" + iso("Ann &lt;img src=x onerror=alert(1)&gt;") + "][1.00]{}";
        QTest::newRow("quotes and ampersand in names")
            << "<first_name>O'Neil \"Jo\" & co</first_name><last_name>x</last_name>" << "A & B"
            << plain_result << "[" + iso("A &amp; B") + "][" + iso("O&#39;Neil &quot;Jo&quot; &amp; co x") + "][1.00]{}";
        QTest::newRow("content name closing the heading")
            << "<first_name>Ann</first_name><last_name>Lee</last_name>" << "</h1><script>alert(1)</script>"
            << plain_result << "[" + iso("&lt;&#47;h1&gt;&lt;script&gt;alert(1)&lt;&#47;script&gt;") + "][" + iso("Ann Lee") + "][1.00]{}";
        // Figures such as the total and the version are escaped but get no isolating marks; names,
        // category text and the description get both.
        QTest::newRow("station's figures, category name and warning")
            << "<first_name>Ann</first_name><last_name>Lee</last_name>" << "C"
            << "<total><b>9</b></total><content_version>\"><i></content_version>"
               "<categories><category><cat_name><u>Geo</u></cat_name><cat_text><em>well</em></cat_text></category>"
               "</categories><warning><s>w</s></warning><result_description><b>Done</b></result_description>"
            << "[" + iso("C") + "][" + iso("Ann Lee") + "][&lt;b&gt;9&lt;&#47;b&gt;]&quot;&gt;&lt;i&gt;{" + iso("&lt;u&gt;Geo&lt;&#47;u&gt;") + ":"
                   + iso("&lt;em&gt;well&lt;&#47;em&gt;") + "}<p><b style=\"color: #ff0000;\">&lt;s&gt;w&lt;&#47;s&gt;</b></p>\n"
                   + iso("&lt;b&gt;Done&lt;&#47;b&gt;");
        // Names and figures that read like the page's later placeholders are
        // filled by none of them.
        QTest::newRow("names and figures holding the page's placeholders")
            << "<first_name>__version_number__</first_name><last_name>x</last_name>" << "__user_display_name__"
            << "<total>__warning__</total><content_version>__category_scores__</content_version>"
               "<categories><category><cat_name>__cat_text__</cat_name><cat_text>y</cat_text></category></categories>"
            << "[" + iso("&#95;&#95;user&#95;display&#95;name&#95;&#95;") + "][" + iso("&#95;&#95;version&#95;number&#95;&#95; x")
                   + "][&#95;&#95;warning&#95;&#95;]&#95;&#95;category&#95;scores&#95;&#95;{" + iso("&#95;&#95;cat&#95;text&#95;&#95;") + ":"
                   + iso("y") + "}";
    }
    void person_and_station_values_are_text()
    {
        QFETCH(QString, user);
        QFETCH(QString, name);
        QFETCH(QString, result);
        QFETCH(QString, expected);
        s_results_page_context c = context();
        // Both records are emptied first, so that no field of the fixture's own person or content
        // can slip into the expected text.
        c.user_record = bw_string();
        c.user_record.set(QStringLiteral("first_name"), bw_string(user).get_string(QStringLiteral("first_name")));
        c.user_record.set(QStringLiteral("last_name"), bw_string(user).get_string(QStringLiteral("last_name")));
        c.content_record = bw_string();
        c.content_record.set(QStringLiteral("name"), name);
        // Brackets and braces show where each value begins and ends. Placeholders are also set
        // directly against each other, so the run of four underscores must be read as the end of
        // one and the start of the next. Underscores in values are written as &#95;, so a first
        // name of __version_number__ stays text when the version is filled in.
        c.end_exam_file = QStringLiteral("<bw_main_page>[__title__][__user_display_name__][__overall_score__]"
                                         "__version_number__{__category_scores__}__warning____result_description__"
                                         "</bw_main_page><bw_category_template>__cat_name__:__cat_text__"
                                         "</bw_category_template>");
        s_individual_result a;
        a.internal_exam_status = 3;
        a.final_result = bw_string(result);
        QCOMPARE(bw_results_page::fill(a, c), expected);
    }

    // The page's lines as the shipped templates hold them: a person without
    // a first or last name, or a result without a note, leaves no empty line
    // between the heading and the dates; a line with words of its own stays.
    void no_empty_line_for_what_is_not_there_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("expected");
        // The username does not stand in for a missing name: the paragraph holding just the name
        // disappears, while the one starting with By keeps its own word and stays.
        QTest::newRow("a person of no name, no note")
            << "<username>local</username>" << "" << "<h1>C</h1><p class=\"bw_dates\">D</p><p>By </p>";
        // Spaces around the name are trimmed, and the missing last name leaves no trailing space
        // behind.
        QTest::newRow("a person of a first name")
            << "<first_name> Ann </first_name>" << "" << "<h1>C</h1><p>Ann</p><p class=\"bw_dates\">D</p><p>By Ann</p>";
        QTest::newRow("a note")
            << "<username>local</username>" << "Well done"
            << "<h1>C</h1><p class=\"bw_dates\">D</p><p>Well done</p><p>By </p>";
    }
    void no_empty_line_for_what_is_not_there()
    {
        QFETCH(QString, user);
        QFETCH(QString, note);
        QFETCH(QString, expected);
        s_results_page_context c = context();
        c.user_record = bw_string(user);
        c.content_record = bw_string(QStringLiteral("<name>C</name>"));
        // The name is used twice, once alone in its paragraph and once after other words, so one
        // page shows both the removed line and the kept one.
        c.end_exam_file = QStringLiteral("<bw_main_page><h1>__title__</h1><p>__user_display_name__</p>"
                                         "<p class=\"bw_dates\">D</p><p>__custom_result_note__</p>"
                                         "<p>By __user_display_name__</p></bw_main_page>");
        s_individual_result a;
        a.internal_exam_status = 3;
        // An empty note means no note element at all, not an element with nothing in it.
        a.final_result = bw_string(note.isEmpty() ? QString() : QStringLiteral("<custom_result_note>") + note
                                                                      + QStringLiteral("</custom_result_note>"));
        // Read without the marks that keep each name apart.
        QString page = bw_results_page::fill(a, c);
        // These are the Unicode characters FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE, which
        // keep the writing direction of a name from affecting the text around it. Removing them
        // lets the rows be written as plain text.
        page.remove(QChar(0x2068)).remove(QChar(0x2069));
        QCOMPARE(page, expected);
    }

    void rows_and_warnings_are_bounded()
    {
        s_results_page_context c = context();
        s_individual_result a;
        QString categories;
        for (int i = 0; i < 150; ++i)
            categories += QStringLiteral("<category><cat_name>n</cat_name></category>");
        // More categories than the page will list, and a warning whose line breaks leave empty
        // pieces in the middle and at the end.
        a.final_result = bw_string(el(QStringLiteral("categories"), categories)
                                   + el(QStringLiteral("warning"), QStringLiteral("one\n\ntwo\n")));
        const QString page = bw_results_page::fill(a, c);
        // Of the 150 categories 100 get a row; the rest are left out.
        QCOMPARE(page.count(QStringLiteral("<tr>")), 100);
        // Each warning line with text becomes its own paragraph: one and two count, the empty
        // pieces do not.
        QCOMPARE(page.count(QStringLiteral("<p><b style=")), 2);
    }

    // A mismatch names its screen by the title the calculator took out of
    // the screen's markup, escaped as run data keeps text: the page shows it
    // escaped once, its marker in the page's wording and nothing after the
    // marker filled in.
    void mismatch_warning_is_escaped_once()
    {
        s_individual_result a;
        a.internal_exam_status = 3;
        // The title mixes escaped characters with plain quotes. Escaping it again as it stands
        // would turn &lt; into &amp;lt;, so the stored escapes have to be undone before the text
        // is escaped for the page. The second marker belongs to the title and must stay as text,
        // although it looks just like the first.
        a.final_result = bw_string(el(QStringLiteral("warning"),
                                      QStringLiteral("__screen_score_mismatch__ 2 - &lt;b&gt; &amp; \"A\" __no_answer__\n")));
        const QString page = bw_results_page::fill(a, context());
        QVERIFY2(page.contains(QStringLiteral("<p><b style=\"color: #ff0000;\">Mismatch on screen 2 - &lt;b&gt; &amp; "
                                              "&quot;A&quot; &#95;&#95;no&#95;answer&#95;&#95;</b></p>\n")),
                 qPrintable(page));
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file has
// no header for moc to work from; without it the meta-object code would be missing when linking.
BW_TEST_GUILESS_MAIN(test_bw_results_page)
#include "test_bw_results_page.moc"
