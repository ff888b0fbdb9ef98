/*
 * Has an editor write its content report for small made-up exams and checks the window it opens.
 * Two helpers write tagged records for objects and screens, which reach the editor through a
 * fixture table. One test compares the report with golden HTML; the other, run once per name,
 * follows markup characters into title, heading and clipboard. Both give the editor its settings
 * before displaying the content, and set the name on the content record after that.
 */
#include <QClipboard>
#include <QTextBlock>
#include "bw_test_main.h"

#include "bw_test.h"
#include "edit_fixture.h"

using edit_fixture::content;

namespace {

// The golden text is built from these labels. category_types is read by position: cat_type 0 gives
// Core, while 7 lies past the three entries and gives no type line.
const QString report_spec = edit_fixture::spec
                            + "<category_types>Core,,Extra</category_types>"
                              "<display_content_report><for>Report for</for><gen>Made</gen>"
                              "<ver>Version</ver><next>next</next>"
                              "<number_of_questions>Screens:</number_of_questions>"
                              "<categories_title>Categories</categories_title>"
                              "<screen_details_title>Details</screen_details_title>"
                              "<number_of_text_areas>Texts:</number_of_text_areas>"
                              "<number_of_select_buttons>Buttons:</number_of_select_buttons>"
                              "<number_of_fields>Fields:</number_of_fields>"
                              "<field_type_integer>Integer:</field_type_integer>"
                              "<field_type_ft_flex>Flexible:</field_type_ft_flex>"
                              "<number_of_feedbacks>Feedbacks:</number_of_feedbacks>"
                              "<unlinked_objects>Unlinked:</unlinked_objects>"
                              "</display_content_report>";

QString object(const QString &id, int kind, const QString &more = QString())
{
    return QStringLiteral("<%1><otype>%2</otype>%3</%1>").arg(id).arg(kind).arg(more);
}

// linked names the objects the results use, separated by semicolons; the report's Unlinked count
// is drawn from objects absent from it.
QString screen(const QString &bwid, const QString &name, const QString &objects,
               const QString &linked)
{
    return QStringLiteral("<bwid>%1</bwid><content_id>c1</content_id><screen_id>%2</screen_id>"
                          "<object_list>%3</object_list><results_text_list>%4</results_text_list>")
        .arg(bwid, name, objects, linked);
}

}  // namespace

class test_bw_edit_report : public QObject
{
    Q_OBJECT

private slots:
    void report_against_golden_text();
    void the_report_names_its_content_as_it_is_data();
    void the_report_names_its_content_as_it_is();
};

void test_bw_edit_report::report_against_golden_text()
{
    // Declared first so that it is destroyed last, after the editor and the table.
    bw_test::fresh_home home;
    home.create_editor_log();
    // Field types 4 and 0 each get a line of their own, while 9 adds only to the total of three,
    // and kind 11 gets no line. Four of the six objects are absent from the results list, yet
    // Unlinked is 2, so being absent is not enough to count. The heading drops the x before the
    // second bws and what follows bwb.
    edit_fixture::table table(
        {screen("s1", "A<b>",
                object("bw_object-t", 1,
                       "<bwml><bws>x<bws>What is <bwf>2+2<bwf>?<bwb>more</bwml>")
                    + object("bw_object-f1", 8, "<field_type>4</field_type>")
                    + object("bw_object-f2", 8, "<field_type>0</field_type>")
                    + object("bw_object-f3", 8, "<field_type>9</field_type>")
                    + object("bw_object-fb", 10) + object("bw_object-sb", 11),
                "bw_object-t;bw_object-f1"),
         screen("s2", "Two", object("bw_object-b", 4), ""), screen("s3", "Empty", "", "")});
    bw_edit editor(nullptr, report_spec, QString());
    editor.data_path = table.dir.path() + "/";
    // Quotes in a Qt date format mark literal text, so the report's date reads today on whatever
    // day the test runs.
    editor.update_settings(ut_super_user, "<bwid>u1</bwid>",
                           "<date_format_long_day>'today'</date_format_long_day>", table.store,
                           {bw_edit_keys::special_template, "c1"});
    // The empty entry in cat_list and the screen gone, which has no record, must leave no trace.
    // k1 lists s2 before s1 and the report keeps that order, while the details follow the
    // content's own order.
    editor.display_versions_and_questions(content(
        "c1", "s1,s2,s3",
        "<bwcats><cat_list>k1,,k2</cat_list>"
        "<k1><cat_name>Sums & <i>more</i></cat_name><cat_type>0</cat_type><s_list>s2,gone,s1</s_list></k1>"
        "<k2><cat_name>Empty</cat_name><cat_type>7</cat_type><s_list></s_list></k2></bwcats>"));
    editor.content_record.set("name", QStringLiteral("Quiz <1>"));

    editor.display_content_report();
    QVERIFY(editor.content_report_window);
    // A window title is plain text, so the name stands unescaped here; the golden heading has it
    // as HTML entities.
    QCOMPARE(editor.content_report_window->windowTitle(), QStringLiteral("Report for Quiz <1>"));
    QVERIFY(editor.content_report_window->isReadOnly());
    QVERIFY(editor.content_report_window->isVisible());

    // What the window was given, read back through a document of the same HTML.
    const QString golden =
        "<h1>Quiz &lt;1&gt;</h1>\n<p><i>Made today</i></p>\n<p>Version next</p>\n<p>Screens: 3</p>\n"
        "<h2>Categories</h2>\n"
        "<h4>Sums &amp; &lt;i&gt;more&lt;/i&gt;</h4>\n<p><i>Core</i></p>\n<ol>\n<li>Two</li>\n<li>A&lt;b&gt;</li>\n</ol>\n"
        "<h4>Empty</h4>\n<ol>\n</ol>\n"
        "<br/>\n<h2>Details</h2>\n"
        "<br/>\n<h4>A&lt;b&gt;: What is 2+2?</h4>\n<p>Texts: 1</p>\n<p>Fields: 3</p>\n"
        "<p> &nbsp; Flexible: 1</p>\n<p> &nbsp; Integer: 1</p>\n<p>Feedbacks: 1</p>\n"
        "<p style=\"color:red;\">Unlinked: 2</p>\n"
        "<br/>\n<h4>Two</h4>\n<p>Buttons: 1</p>\n<p style=\"color:red;\">Unlinked: 1</p>\n"
        "<br/>\n<h4>Empty</h4>\n";
    QTextDocument expected;
    expected.setHtml(golden);
    QCOMPARE(editor.content_report_window->toPlainText(), expected.toPlainText());
    // toHtml gives Qt's own rewriting of the markup, not the string that was set, so the golden
    // text goes through a QTextEdit too. This catches styling, such as the red lines, that the
    // plain text cannot show.
    QCOMPARE(editor.content_report_window->toHtml(), [&] {
        QTextEdit same;
        same.setHtml(golden);
        return same.toHtml();
    }());

    // A second report reuses the window and replaces its text.
    QPointer<QTextEdit> window = editor.content_report_window;
    editor.content_record.set("name", QStringLiteral("Renamed"));
    editor.display_content_report();
    QCOMPARE(editor.content_report_window.data(), window.data());
    QVERIFY(window->toPlainText().startsWith("Renamed"));
    delete window;
}

void test_bw_edit_report::the_report_names_its_content_as_it_is_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ampersand") << "Maths & Physics";
    // The entity is part of the name and must stay as typed: decoding it would show Maths &
    // Physics.
    QTest::newRow("written entity") << "Maths &amp; Physics";
    QTest::newRow("angle brackets") << "Quiz <b>1</b> > 0";
    QTest::newRow("quotes") << "The \"best\" 'quiz'";
}

// The content's name in the report window's title, its heading, and what
// Copy all takes and a print prints (the window's text): as it is, each
// character once.
void test_bw_edit_report::the_report_names_its_content_as_it_is()
{
    QFETCH(QString, name);
    bw_test::fresh_home home;
    home.create_editor_log();
    edit_fixture::table table({screen("s1", "One", object("bw_object-t", 1), "")});
    bw_edit editor(nullptr, report_spec, QString());
    editor.data_path = table.dir.path() + "/";
    editor.update_settings(ut_super_user, "<bwid>u1</bwid>",
                           "<date_format_long_day>'today'</date_format_long_day>", table.store,
                           {bw_edit_keys::special_template, "c1"});
    editor.display_versions_and_questions(content("c1", "s1", QString()));
    editor.content_record.set("name", name);
    editor.display_content_report();
    QTextEdit *report = editor.content_report_window;
    QVERIFY(report);
    QCOMPARE(report->windowTitle(), QStringLiteral("Report for ") + name);
    // The heading is the first block, read after the HTML was parsed: an unescaped <b> would
    // vanish from it, and an & escaped twice would read &amp;.
    QCOMPARE(report->document()->firstBlock().text(), name);
    editor.apply_report_menu_choice(QStringLiteral("copy_all"));
    QCOMPARE(QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0), name);
    delete report;
}

BW_TEST_MAIN(test_bw_edit_report)
#include "test_bw_edit_report.moc"
