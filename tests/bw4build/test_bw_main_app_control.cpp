/*
 * Checks how bw_main_app turns an exam's options, styles and texts into the frame page, the
 * control page with its button bar, and the control page's preview. The tests follow the order of
 * the steps: make_control_pages lays out the bar, fill_script_globals and fill_page_texts replace
 * placeholders in both pages, and compact_control_pages shortens the scripts and adds the files.
 * Marker templates make positions and values readable in the result. Clock and random draws are
 * replaced by fixed ones, so dates and scrambled names can be compared exactly.
 */
#include "bw_test_main.h"

#include "bw4build/bw_main_app.h"
#include "bw_test.h"
#include "bw_test_editor.h"

namespace {
// Every piece shows its position and what was put into it.
const QList<QPair<QString, QString>> marker_templates{
    {"frame_page", "__title__|__user_display_name__|__exam_status__|__try_again_screen_number_list__|"
                   "__screen_scores__|__t_record__|__qalist__|__pre_screen_answers__|__screen_confidence__|"
                   "__screen_number_list__|__screen_times__|__screen_position__|__extratime__|__view_result__|"
                   "__width__x__height__+__control_height__"},
    {"control_page", "<title>__title__</title>\nR=__send_data_routine__|__stay_alive_start__|__stay_alive_routines__\n"
                     "H=__control_button_html__\nO=__g_options__\nV=__step_through_advice__\n"
                     "E=__g_element_types_list__\nM=__g_screen_marks_list__\nN=__g_screen_number_list__\n"
                     "T=__time_left__|__comms_prob__|__score_width__|__overall_score_width__\n"},
    {"control_comms_data_form", "C[__width__|__left__|__height__|__suffix__]"},
    {"control_send_data_server", "SERVER"},
    {"control_send_data_non_server_substitute", "LOCAL"},
    {"control_stay_alive_start", "SA"},
    {"control_stay_alive_routines", "SR"},
    {"control_back_button", "B(__left__,__width__,__height__,__suffix__)"},
    {"control_finish_button", "F(__left__,__width__)"},
    {"control_timer_display", "T(__left__,__width__,__count_down_style__)"},
    {"control_mark_button", "M(__left__,__width__)"},
    {"control_show_answer_button", "A(__left__,__width__)"},
    {"control_pause_button", "P(__left__,__width__)"},
    {"control_unfinished_menu", "U(__left__,__width__,__uf_menu_style__)"},
    {"control_confidence_menu", "K(__left__,__width__,__cfd_menu_style__)"},
    {"control_forward_button", "W(__left__,__width__)"},
    {"control_slider", "S(__left__,__width__)"},
    {"control_slider_line", "L(__left__,__width__)"},
};

// Widths of the bar's parts, picked up again in the expected positions: a button of width 30 takes
// 31 with the gap of 1. Rows with an empty style show what happens without these sizes.
const char *const bar_style =
    "<control_button><back_button_width>20</back_button_width><finish_button_width>30</finish_button_width>"
    "<count_down_width>40</count_down_width><mark_button_width>30</mark_button_width>"
    "<showanswer_button_width>30</showanswer_button_width><pause_button_width>30</pause_button_width>"
    "<uf_menu_width>40</uf_menu_width><conf_menu_width>40</conf_menu_width>"
    "<forward_button_width>25</forward_button_width><slider_width>10</slider_width><height>24</height>"
    "<suffix>.png</suffix><count_down_style>color:#123</count_down_style><uf_menu_style>font-size:9px</uf_menu_style>"
    "</control_button>";

// Switches on the options that add something to the bar, and gives the name both kinds of quotes,
// so that it needs escaping in the title as well as in the script.
const char *const every_option =
    "<name>O'Neil's \"Test\"</name><c_type>2</c_type><options_and_buttons><finish_button>1</finish_button>"
    "<time_limit>1</time_limit><time_limit_show_countdown>1</time_limit_show_countdown>"
    "<time_limit_number>30</time_limit_number><mark_button>1</mark_button><cheat_button>1</cheat_button>"
    "<pause_button>1</pause_button><show_unfinished_menu>1</show_unfinished_menu>"
    "<show_confidence_menu>1</show_confidence_menu><random_order>1</random_order>"
    "<try_again_wipe>1</try_again_wipe><try_again_extra>3</try_again_extra><show_ticks>0</show_ticks>"
    "<show_percent_or_score>1</show_percent_or_score></options_and_buttons>";

// Finish, a countdown without a time limit, a pause of 2, the unfinished menu
// of a forward-only exam and a confidence menu of 2.
const char *const some_options =
    "<name>Plain</name><options_and_buttons><finish_button>1</finish_button>"
    "<time_limit_show_countdown>1</time_limit_show_countdown><pause_button>2</pause_button>"
    "<show_unfinished_menu>1</show_unfinished_menu><forward_only>1</forward_only>"
    "<show_confidence_menu>2</show_confidence_menu></options_and_buttons>"
    "<candidate_access><view_result>yes</view_result><allow_results_step_through>no</allow_results_step_through>"
    "</candidate_access>";

// Returns what follows the prefix on the first line that begins with it. A line that is there but
// empty gives an empty string, a line that is not there gives "(missing)", so the two can't be
// confused in a comparison.
QString line(const QString &page, const QString &prefix)
{
    for (const QString &each : page.split(QLatin1Char('\n')))
        if (each.startsWith(prefix))
            return each.mid(prefix.size());
    return QStringLiteral("(missing)");
}

// Builds the script's array of 31 options, 0 where nothing is named. A change is written
// index=value: "1=30" puts 30 at index 1. The value is everything after the first equals sign and
// may itself contain commas, as in "9=[1,2]". The index has to lie from 0 to 30.
QString options(const QStringList &changed)
{
    QStringList all;
    for (int i = 0; i < 31; ++i)
        all << QStringLiteral("0");
    for (const QString &change : changed)
        all[change.section(QLatin1Char('='), 0, 0).toInt()] = change.section(QLatin1Char('='), 1);
    return QLatin1Char('[') + all.join(QLatin1Char(',')) + QLatin1Char(']');
}
}

class test_bw_main_app_control : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bar_and_frame_data();
    void bar_and_frame();
    void style_sheet_data();
    void style_sheet();
    void options_and_arrays_data();
    void options_and_arrays();
    void page_texts();
    void compaction_data();
    void compaction();
    void control_data_is_the_untreated_page();
    void scramble_names_are_distinct();
    void export_rules_script();

private:
    // The app uses the port of the fixture's editor, so cleanup deletes the app before the
    // fixture.
    bw_build_fixture *fixture = nullptr;
    bw_main_app *app = nullptr;
    // Random numbers still to be handed to the app, first one next. The app's draw function refers
    // to this list, so a test can fill it after init.
    QList<qint32> draws;
    QHash<QString, QByteArray> files() const;
};

void test_bw_main_app_control::init()
{
    fixture = new bw_build_fixture;
    app = new bw_main_app(fixture->editor.port());
    // Waits in the event loop for the editor to receive build_ready, so that the tests start on a
    // finished connection.
    QTRY_COMPARE(fixture->editor.commands(), QStringList{QStringLiteral("build_ready")});
    for (const auto &entry : marker_templates)
        app->templates.insert(entry.first, entry.second);
    app->style_settings = bw_string(QLatin1String(bar_style));
    app->database_settings = bw_string(QStringLiteral("<date_format_long_no_day>yyyy-MM-dd hh:mm</date_format_long_no_day>"));
    // The clock's seconds are left out by the date format above, so the date in the pages is
    // 2026-03-04 05:06.
    app->clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
    draws.clear();
    // Once the list is empty each draw gives 0. A test that needs more than one scrambled name
    // must therefore supply draws: a second name that keeps drawing 0 would get a number already
    // taken again and again.
    app->draw = [this] { return draws.isEmpty() ? 0 : draws.takeFirst(); };
}

void test_bw_main_app_control::cleanup()
{
    delete app;
    app = nullptr;
    delete fixture;
}

// Looks files up by name, for tests where their order doesn't matter. Of two files with the same
// name the later one would remain.
QHash<QString, QByteArray> test_bw_main_app_control::files() const
{
    QHash<QString, QByteArray> all;
    for (int i = 0; i < app->file_names.size(); ++i)
        all.insert(app->file_names.at(i), app->file_contents.at(i));
    return all;
}

// Columns exam and preview hold the first three lines of the control page: title, routines and
// bar. The publish types used are 1 and 2 for previews, 7 for an export and 8 for a publication.
void test_bw_main_app_control::bar_and_frame_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("exam");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("style");
    // The data form and the back button open the bar of previews and publications. An export sends
    // nothing to a server, so its bar starts at the back button and its routine is LOCAL.
    const QString comms = QStringLiteral("C[20|2|24|.png]B(2,20,24,.png)");
    // The bar is laid from the right, starting at 400, with a gap of 1: finish at 400 - 30 - 1 =
    // 369, countdown at 369 - 40 - 1 = 328, and so on to forward at 127. The slider starts behind
    // the back button at 2 + 20 + 1 = 23, and its line takes the rest, 127 - 23 = 104. The preview
    // has no pause button, so what lies left of it moves 31 to the right and the line grows to
    // 135.
    QTest::newRow("preview, every option")
        << 2 << every_option << "O&#39;Neil&#39;s &quot;Test&quot;||0|__try_again_screen_number_list__|||__qalist__|||__screen_number_list__|||0||406x306+28"
        << "<title>O&#39;Neil&#39;s &quot;Test&quot;</title>\nR=SERVER||\nH=" + comms
               + "F(369,30)T(328,40,color:#123;)M(297,30)A(266,30)P(235,30)U(194,40,font-size:9px;)K(153,40,font-size:9px;)W(127,25)S(23,10)L(23,104)"
        << "<title>O&#39;Neil&#39;s &quot;Test&quot;</title>\nR=SERVER||\nH=" + comms
               + "F(369,30)T(328,40,color:#123;)M(297,30)A(266,30)U(225,40,font-size:9px;)K(184,40,font-size:9px;)W(158,25)S(23,10)L(23,135)"
        << QStringList{"'finish'", "'mark'", "'cheat'", "'pause'"} << bar_style;
    // The exam's bar has just back, forward and slider, but the preview still gets finish, mark
    // and answer buttons, which are not options there. The button list describes the exam and is
    // empty.
    QTest::newRow("export, no option")
        << 7 << "<name>Ex</name>" << "Ex||0|[]|||||||||0||406x306+28"
        << "<title>Ex</title>\nR=LOCAL||\nH=B(2,20,24,.png)W(374,25)S(23,10)L(23,351)"
        << "<title>Ex</title>\nR=LOCAL||\nH=B(2,20,24,.png)F(369,30)M(338,30)A(307,30)W(281,25)S(23,10)L(23,258)"
        << QStringList() << bar_style;
    // The name is the author's text: it shows as text and ends no element.
    QTest::newRow("export, name with markup")
        << 7 << "<name></title><script>x()</script> & co</name>"
        << "&lt;&#47;title&gt;&lt;script&gt;x()&lt;&#47;script&gt; &amp; co||0|[]|||||||||0||406x306+28"
        << "<title>&lt;&#47;title&gt;&lt;script&gt;x()&lt;&#47;script&gt; &amp; co</title>\nR=LOCAL||\n"
           "H=B(2,20,24,.png)W(374,25)S(23,10)L(23,351)"
        << "<title>&lt;&#47;title&gt;&lt;script&gt;x()&lt;&#47;script&gt; &amp; co</title>\nR=LOCAL||\nH=B(2,20,24,.png)F(369,30)M(338,30)A(307,30)W(281,25)S(23,10)L(23,258)"
        << QStringList() << bar_style;
    // Nor does any part of it read as a placeholder that the frame or the
    // preview server fills in later, a script name or a comment.
    const QString own_words = QStringLiteral("&#95;&#95;width&#95;&#95; &#95;&#95;screen&#95;number&#95;list&#95;&#95; b&#119;&#95;position a&#47;&#47;b");
    // If the name went in unescaped, its __width__ would be replaced by 406 when the frame's size
    // is filled in. Underscores, slashes and the w of bw_ are written as entities, so the text
    // looks the same in the browser but matches no later search.
    QTest::newRow("preview, name of the page's own words")
        << 1 << "<name>__width__ __screen_number_list__ bw_position a//b</name>"
        << own_words + "||0|__try_again_screen_number_list__|||__qalist__|||__screen_number_list__|||0||406x306+28"
        << "<title>" + own_words + "</title>\nR=SERVER||\nH=C[|2||]B(2,,,)W(399,)S(3,)L(3,396)"
        << "<title>" + own_words + "</title>\nR=SERVER||\nH=C[|2||]B(2,,,)F(399,)M(398,)A(397,)W(396,)S(3,)L(3,393)"
        << QStringList() << "";
    // A publication keeps the frame's placeholders, even the title, and fills in just the sizes.
    // Three options leave no trace in the bar: the countdown has no time limit, the pause is 2 and
    // not 1, and the unfinished menu is dropped for a forward-only exam. The confidence menu
    // appears with 2 as it does with 1.
    QTest::newRow("publication, some options")
        << 8 << some_options
        << "__title__|__user_display_name__|__exam_status__|__try_again_screen_number_list__|__screen_scores__|"
           "__t_record__|__qalist__|__pre_screen_answers__|__screen_confidence__|__screen_number_list__|"
           "__screen_times__|__screen_position__|__extratime__|__view_result__|406x306+28"
        << "<title>__title__</title>\nR=SERVER|SA|SR\nH=" + comms + "F(369,30)K(328,40,font-size:9px;)W(302,25)S(23,10)L(23,279)"
        << "<title>__title__</title>\nR=SERVER|SA|SR\nH=" + comms
               + "F(369,30)M(338,30)A(307,30)K(266,40,font-size:9px;)W(240,25)S(23,10)L(23,217)"
        << QStringList{"'finish'"} << bar_style;
    // Missing widths count as 0 and leave their placeholders empty; so does the height.
    QTest::newRow("preview, style without sizes")
        << 1 << "<name>N</name>" << "N||0|__try_again_screen_number_list__|||__qalist__|||__screen_number_list__|||0||406x306+28"
        << "<title>N</title>\nR=SERVER||\nH=C[|2||]B(2,,,)W(399,)S(3,)L(3,396)"
        << "<title>N</title>\nR=SERVER||\nH=C[|2||]B(2,,,)F(399,)M(398,)A(397,)W(396,)S(3,)L(3,393)"
        << QStringList() << "";
}

void test_bw_main_app_control::bar_and_frame()
{
    QFETCH(int, type);
    QFETCH(QString, content);
    QFETCH(QString, frame);
    QFETCH(QString, exam);
    QFETCH(QString, preview);
    QFETCH(QStringList, buttons);
    QFETCH(QString, style);
    app->style_settings = bw_string(style);
    app->publish_type = type;
    app->content_record = bw_string(content);
    app->add_frame_pages();
    // The order is checked because the next line takes the first file to be the frame page.
    QCOMPARE(app->file_names, (QStringList{"index.html", "style.css", "end_exam.html"}));
    QCOMPARE(QString::fromUtf8(app->file_contents.first()), frame);

    const bw_main_app::s_control_pages pages = app->make_control_pages();
    // Takes the lines for title, routines and bar. The lines after them still hold placeholders,
    // which the later steps fill in.
    QCOMPARE(pages.exam.section(QLatin1Char('\n'), 0, 2), exam);
    QCOMPARE(pages.preview.section(QLatin1Char('\n'), 0, 2), preview);
    QCOMPARE(pages.button_list, buttons);
}

// The first QComboBox rule is cut out, from its name to its closing brace; a second one stays.
// Without a closing brace the text is left whole, since there is no end to cut to.
void test_bw_main_app_control::style_sheet_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first rule goes") << "a{}QComboBox{x:1}b{}QComboBox{y:2}" << "a{}b{}QComboBox{y:2}";
    QTest::newRow("no closing brace") << "a{}QComboBox x" << "a{}QComboBox x";
    QTest::newRow("no rule") << "a{}" << "a{}";
    QTest::newRow("no css") << "" << "";
}

void test_bw_main_app_control::style_sheet()
{
    QFETCH(QString, css);
    QFETCH(QString, expected);
    QCOMPARE(bw_main_app::style_sheet(css), expected);
}

void test_bw_main_app_control::options_and_arrays_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("exam");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("advice");
    // Values that come out the same in the rows below: the score's measures when no style sets
    // them, and the date from the fixed clock.
    const QString score = QStringLiteral("28=[80,18,44,-12,20,14]");
    const QString date = QStringLiteral("16='2026-03-04 05:06'");
    // Some values are converted: try_again_extra 3 becomes 180 at index 7, minutes to seconds.
    // Index 12 is 12 more than the slider line's width, 104 + 12 = 116 for the exam and 135 + 12 =
    // 147 for the preview. The preview gets no time limit, so its indexes 0 to 2 stay 0. The name
    // is escaped for a script string here, not with the entities used in the title.
    QTest::newRow("preview, every option")
        << 2 << every_option
        << options({"0=2", "1=30", "2=5", "6=1", "7=180", "8=1", "9=[1,2]", "10=23", "11=10", "12=116", "13=1",
                    "14=['finish','mark','cheat','pause']", "15='O\\'Neil\\'s \\\"Test\\\"'", date, "17=''", "22=0",
                    "23=1", "24=1", "25=1", score, "30=1"})
        << options({"6=1", "7=180", "8=1", "9=[]", "10=23", "11=10", "12=147", "13=1",
                    "14=['finish','mark','cheat']", "15='O\\'Neil\\'s \\\"Test\\\"'", date, "17=''", "22=0", "23=1",
                    "24=1", "25=1", score, "30=1"})
        << "Step through";
    // What an exam gets without options. Index 22 is 1 and index 25 is 2 here, against 0 and 1 in
    // the row above, where show_ticks is 0 and show_percent_or_score is 1: a missing option is not
    // the same as 0. The preview's button list names its three fixed buttons.
    QTest::newRow("export, no option")
        << 7 << "<name>Ex</name>"
        << options({"9=[]", "10=23", "11=10", "12=363", "13=1", "14=[]", "15='Ex'", date, "17=''", "22=1",
                    "23=1", "24=1", "25=2", score})
        << options({"9=[]", "10=23", "11=10", "12=270", "13=1", "14=['finish','mark','cheat']", "15='Ex'",
                    date, "17=''", "22=1", "23=1", "24=1", "25=2", score})
        << "";
    // Options stand bare in the script: a crafted exam's text there is no number and stands as none.
    QTest::newRow("export, options that are no numbers")
        << 7
        << "<name>Ex</name><options_and_buttons><time_limit>1</time_limit><time_limit_number>1];x();[</time_limit_number>"
           "<time_limit_warning>2,x()</time_limit_warning><try_again_wipe>'+x()+'</try_again_wipe></options_and_buttons>"
        << options({"9=[]", "10=23", "11=10", "12=363", "13=1", "14=[]", "15='Ex'", date, "17=''", "22=1",
                    "23=1", "24=1", "25=2", score})
        << options({"9=[]", "10=23", "11=10", "12=270", "13=1", "14=['finish','mark','cheat']", "15='Ex'",
                    date, "17=''", "22=1", "23=1", "24=1", "25=2", score})
        << "";
    // A name that would end the script is written with the script's own escapes.
    QTest::newRow("export, name ending the script")
        << 7 << "<name></script><script>x('\\')</script></name>"
        << options({"9=[]", "10=23", "11=10", "12=363", "13=1", "14=[]",
                    "15='\\x3c\\/script\\x3e\\x3cscript\\x3ex(\\'\\\\\\')\\x3c\\/script\\x3e'", date, "17=''",
                    "22=1", "23=1", "24=1", "25=2", score})
        << options({"9=[]", "10=23", "11=10", "12=270", "13=1", "14=['finish','mark','cheat']",
                    "15='\\x3c\\/script\\x3e\\x3cscript\\x3ex(\\'\\\\\\')\\x3c\\/script\\x3e'", date, "17=''",
                    "22=1", "23=1", "24=1", "25=2", score})
        << "";
    // The exam alone has index 29 set, and its advice is filled with nothing, because stepping
    // through the results is not allowed. The confidence menu's 2 is passed on to both pages at
    // index 30.
    QTest::newRow("publication, results without step-through")
        << 8 << some_options
        << options({"0=1", "9=[]", "10=23", "11=10", "12=291", "13=1", "14=['finish']", "15='Plain'", date,
                    "17=''", "22=1", "23=1", "24=1", "25=2", score, "29=1", "30=2"})
        << options({"9=[]", "10=23", "11=10", "12=229", "13=1", "14=['finish','mark','cheat']",
                    "15='Plain'", date, "17=''", "22=1", "23=1", "24=1", "25=2", score, "30=2"})
        << "";
}

void test_bw_main_app_control::options_and_arrays()
{
    QFETCH(int, type);
    QFETCH(QString, content);
    QFETCH(QString, exam);
    QFETCH(QString, preview);
    QFETCH(QString, advice);
    app->publish_type = type;
    app->content_record = bw_string(content);
    app->specification = bw_string(QStringLiteral("<ob_results_text><step_through_advice>Step through"
                                                  "</step_through_advice></ob_results_text>"));
    // The numbers are out of sequence on purpose of the check below: first, normal and last
    // screens are joined in this order, which gives [0,1,3,2,4] and not a sorted list.
    app->lists.first_screens = QStringList{"0"};
    app->lists.normal_screens = QStringList{"1", "3"};
    app->lists.last_screens = QStringList{"2", "4"};
    app->lists.pre_screen_types_list = QStringList{"[]"};
    app->lists.element_types_list = QStringList{"[g_element_type.button,g_element_type.button]",
                                                "[g_element_type.menu]"};
    app->lists.screen_marks_list = QStringList{"[[100,0],[bwdragdefault40,60,0,(100,10,20,50,50),()]]", "[]"};
    bw_main_app::s_control_pages pages = app->make_control_pages();
    // Works on the pages that make_control_pages returned and changes them in place, so the two
    // calls have to come in this order.
    app->fill_script_globals(pages);
    QCOMPARE(line(pages.exam, "O="), exam);
    QCOMPARE(line(pages.preview, "O="), preview);
    QCOMPARE(line(pages.exam, "V="), advice);
    // The preview page keeps this placeholder; just the exam page has the advice filled in.
    QCOMPARE(line(pages.preview, "V="), QStringLiteral("__step_through_advice__"));
    for (const QString &page : {pages.exam, pages.preview}) {
        QCOMPARE(line(page, "E="), QStringLiteral("[[g_element_type.button,g_element_type.button],[g_element_type.menu]]"));
        // The marks become plain script arrays: the word bwdragdefault is dropped and round
        // brackets turn into square ones, so () ends up as []. The change is made on the way into
        // the page and not in the list itself, as the last check of this test makes sure.
        QCOMPARE(line(page, "M="), QStringLiteral("[[[100,0],[40,60,0,[100,10,20,50,50],[]]],[]]"));
        QCOMPARE(line(page, "N="), QStringLiteral("[0,1,3,2,4]"));
    }
    // The published record still reads the marks as the screens gave them.
    QCOMPARE(app->lists.screen_marks_list.first(), QStringLiteral("[[100,0],[bwdragdefault40,60,0,(100,10,20,50,50),()]]"));
}

// Covers three rules of the page texts. A warning time that is no number counts as 5. A text
// missing from the specification becomes empty, here the one for communication problems. Score
// widths are written 2 smaller, so a width of 0 gives -2, and the width that the style doesn't set
// gives 98.
void test_bw_main_app_control::page_texts()
{
    app->content_record = bw_string(QStringLiteral("<options_and_buttons><time_limit_warning>x</time_limit_warning>"
                                                   "</options_and_buttons>"));
    // The time-left text brings in a later row's placeholder; it is filled too.
    app->specification = bw_string(QStringLiteral("<publish><time_left>__mins__ min __no_answer__</time_left>"
                                                  "<no_answer>none</no_answer></publish>"));
    app->style_settings = bw_string(QStringLiteral("<score><width>0</width></score>"));
    bw_main_app::s_control_pages pages;
    // Index 1 is control_page in marker_templates, so the order of that list matters here.
    pages.exam = pages.preview = marker_templates.at(1).second;
    app->fill_page_texts(pages);
    QCOMPARE(line(pages.exam, "T="), QStringLiteral("5 min none||-2|98"));
    QCOMPARE(line(pages.preview, "T="), line(pages.exam, "T="));
}

void test_bw_main_app_control::compaction_data()
{
    QTest::addColumn<QString>("replacements");
    QTest::addColumn<QString>("removals");
    QTest::addColumn<QString>("scrambles");
    QTest::addColumn<QList<qint32>>("draw_values");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected");
    // A line works only if it has text on both sides of its first colon. aa turns into bb, and cc
    // into dd, the part after the second colon being ignored. The lines without a colon, without a
    // search text or without a replacement change nothing, so y stays.
    QTest::newRow("replacement lines")
        << "aa:bb\nnocolon\n:x\ny:\ncc:dd:ee" << "" << "" << QList<qint32>() << "aa cc y x"
        << "bb dd y x";
    // The cut runs from "var " and the name to the next closing brace, wherever that is. The name
    // matches as a beginning, so ab takes the block of abc, which stands first, and ends at the
    // inner brace, leaving ", b};". The later ab stays, as one block goes per name. A name that is
    // not found, or has no brace after it, changes nothing.
    QTest::newRow("removed blocks")
        << "" << "ab\nzz\nopen" << "" << QList<qint32>()
        << "var abc = {a:{1}, b};\nvar ab = {2};\nvar open = 1;" << ", b};\nvar ab = {2};\nvar open = 1;";
    // total_count has to be replaced before total, or its first half would be taken for the
    // shorter name. It draws 0 and becomes c3; total draws 0 as well, finds c3 taken and draws
    // again, which gives 7 + 3, c10.
    QTest::newRow("scramble names, longer first")
        << "" << "" << "total_count\ntotal" << QList<qint32>{0, 0, 2147483647 / 502 * 7}
        << "total_count = total + 1;" << "c3 = c10 + 1;";
    // A comment is cut from // to the end of its line without regard to quotes, so the address in
    // the string loses its rest. Script templates therefore can't have // inside a string. Blanks
    // at the start of a line go, the one before a comment stays, and the empty lines between the
    // two statements shrink to one line break.
    QTest::newRow("comments and blank lines")
        << "" << "" << "" << QList<qint32>()
        << "  \n  a = 1; // one\n\n   // only\n\tb = 'http://x';\n  \n" << "\na = 1; \nb = 'http:\n";
    // The comment goes but its line break stays in front, while the last line break of the page is
    // dropped.
    QTest::newRow("leading comment leaves one line break")
        << "" << "" << "" << QList<qint32>() << "// head\nx\n" << "\nx";
}

void test_bw_main_app_control::compaction()
{
    QFETCH(QString, replacements);
    QFETCH(QString, removals);
    QFETCH(QString, scrambles);
    QFETCH(QList<qint32>, draw_values);
    QFETCH(QString, page);
    QFETCH(QString, expected);
    app->templates.insert(QStringLiteral("control_replacement_list"), replacements);
    app->templates.insert(QStringLiteral("control_vars_to_remove"), removals);
    app->templates.insert(QStringLiteral("variable_scramble_list"), scrambles);
    draws = draw_values;
    app->publish_type = ep_screen;
    bw_main_app::s_control_pages pages;
    // Both pages are given the same text and have to come out the same. The scrambled names are
    // drawn once for the two: the row's draws are used up by then, and a second round would get
    // zeros.
    pages.exam = pages.preview = page;
    app->compact_control_pages(pages);
    QCOMPARE(app->file_names, (QStringList{"control_data.bwc", "control.html", "control_preview.html"}));
    QCOMPARE(QString::fromUtf8(app->file_contents.at(1)), expected);
    QCOMPARE(QString::fromUtf8(app->file_contents.at(2)), expected);
}

// Three things are checked: control_data.bwc holds the exam page, encrypted, as it was before
// compaction; control.html has the shortened text; and an export writes neither the copy nor a
// preview.
void test_bw_main_app_control::control_data_is_the_untreated_page()
{
    app->templates.insert(QStringLiteral("variable_scramble_list"), QStringLiteral("secret"));
    app->publish_type = ep_publish_preview;
    bw_main_app::s_control_pages pages;
    pages.exam = QStringLiteral("  var secret = 1; // kept\n");
    pages.preview = QStringLiteral("other");
    // The copy has to be taken before this call shortens the page, so the decrypted text still has
    // its indent, its comment and the name secret.
    app->compact_control_pages(pages);
    const QHash<QString, QByteArray> written = files();
    QCOMPARE(app->cipher.decrypt_to_string(written.value(QStringLiteral("control_data.bwc"))),
             QStringLiteral("  var secret = 1; // kept\n"));
    // No draws are set, so the one name gets c3 from a draw of 0. Indent, comment and last line
    // break are gone; the blank before the comment is left.
    QCOMPARE(written.value(QStringLiteral("control.html")), QByteArray("var c3 = 1; "));

    // An export keeps no copy and has no preview page.
    cleanup();
    // The files of the first half are still in the app's lists, so the second half starts with a
    // new app. Qt Test calls cleanup once more after the test, which then removes this second
    // pair.
    init();
    app->publish_type = ep_export;
    pages.exam = QStringLiteral("x");
    app->compact_control_pages(pages);
    QCOMPARE(app->file_names, QStringList{QStringLiteral("control.html")});
}

void test_bw_main_app_control::scramble_names_are_distinct()
{
    app->templates.insert(QStringLiteral("variable_scramble_list"), QStringLiteral("alpha\nbeta\ngamma"));
    // The second name draws the first's number twice before a new one; the
    // last draws the top value.
    const qint32 step = 2147483647 / 503;
    // alpha takes the first value and becomes c8, 5 + 3. beta gets the same value twice, is
    // refused both times and takes the fourth, c12. gamma gets the largest possible draw and
    // becomes c506, the top of a range that starts at c3.
    draws = {step * 5, step * 5, step * 5, step * 9, 2147483647};
    app->publish_type = ep_export;
    bw_main_app::s_control_pages pages;
    pages.exam = QStringLiteral("alpha beta gamma");
    app->compact_control_pages(pages);
    QCOMPARE(app->file_contents.last(), QByteArray("c8 c12 c506"));
}

// The export reads the pass rules as the calculator reads them: the first
// rule that holds decides, by the percentage or by the score; one of no
// level keeps the first level, one that compares nothing never holds, and
// one of a category, which an export does not count, is passed over.
void test_bw_main_app_control::export_rules_script()
{
    app->publish_type = ep_export;
    // Out_of contains a placeholder of its own, which has to be filled as well. The months have an
    // empty item after Jan; it is skipped, so Feb is month 1 and Dec month 11.
    app->specification = bw_string(QStringLiteral(
        "<ob_results_text><out_of>of __score_text__</out_of><score_text>Score</score_text>"
        "<finished>Done</finished><months>Jan,,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec</months>"
        "<days>Mon,Tue</days></ob_results_text>"));
    // What becomes of the rules: r1 has no comparison and r6 an unknown one, 9, so neither is
    // written. r3 belongs to a category and is passed over. r4 has no rule_type and is read as a
    // percentage. r5 has level 0, and r7 goes by the score. The empty item in rule_list is
    // ignored.
    app->content_record = bw_string(QStringLiteral(
        "<pass_rules><rule_list>r1,,r2,r3,r4,r5,r6,r7</rule_list>"
        "<r1><cat>0</cat><rule_type>0</rule_type><level>1</level><num>50</num></r1>"
        "<r2><cat>0</cat><rule_type>0</rule_type><level>2</level><comp>3</comp><num>75</num></r2>"
        "<r3><cat>c1</cat><rule_type>0</rule_type><level>2</level><comp>3</comp><num>1</num></r3>"
        "<r4><cat>0</cat><level>2</level><comp>3</comp><num>2</num></r4>"
        "<r5><cat>0</cat><rule_type>0</rule_type><level>0</level><comp>3</comp><num>3</num></r5>"
        "<r6><cat>0</cat><rule_type>0</rule_type><level>1</level><comp>9</comp><num>-5</num></r6>"
        "<r7><cat>0</cat><rule_type>1</rule_type><level>1</level><comp>0</comp><num>4</num></r7></pass_rules>"
        "<pass_category><level_1><result_description>Failed</result_description></level_1>"
        "<level_2><result_description><b>Passed</b> \"well\"</result_description></level_2></pass_category>"));
    bw_main_app::s_control_pages pages;
    // Asks for one month and one day more than the lists have. __month12__ and __day2__ stay as
    // they are, whereas __with__, a text the specification lacks, becomes empty and leaves two
    // blanks in a row.
    pages.exam = QStringLiteral("// comment\nvar a = '__out_of__ __with__ __finished__ __created__';\n"
                                "m = ['__month0__','__month1__','__month10__','__month11__','__month12__'];\n"
                                "d = ['__day0__','__day1__','__day2__'];\nif (1) {\n__js_rules__}\n");
    app->compact_control_pages(pages);
    // The first level's text is set before the rules, as the result when none holds. The first
    // rule written starts with if, the following ones with else if. r5 has empty braces: it
    // changes nothing but still ends the chain. The score is compared in hundredths, so 4 becomes
    // 400. The rules keep their tabs, although compaction cuts blanks at line starts, so they are
    // put in after that step.
    QCOMPARE(QString::fromUtf8(app->file_contents.last()),
             QStringLiteral("\nvar a = 'of Score  Done 2026-03-04 05:06';\n"
                            "m = ['Jan','Feb','Nov','Dec','__month12__'];\n"
                            "d = ['Mon','Tue','__day2__'];\nif (1) {\n"
                            "rd = \"\u2068Failed\u2069\";\r\n\t\t"
                            "if (p >= 75) rd = \"\u2068&lt;b&gt;Passed&lt;&#47;b&gt; &quot;well&quot;\u2069\";\r\n\t\t"
                            "else if (p >= 2) rd = \"\u2068&lt;b&gt;Passed&lt;&#47;b&gt; &quot;well&quot;\u2069\";\r\n\t\t"
                            "else if (p >= 3) {}\r\n\t\t"
                            "else if (s < 400) rd = \"\u2068Failed\u2069\";\r\n\t\t}"));
}

// The main function is built around the class above; the moc file has to come after the class
// because Q_OBJECT is used in a .cpp.
BW_TEST_GUILESS_MAIN(test_bw_main_app_control)
#include "test_bw_main_app_control.moc"
