/*
 * Checks how bw_main_app turns its collected screen lists and the content record into the
 * published text record, and which closing files it adds for a publish type. Each test gets a new
 * fixture and an app connected to the fixture's editor port, and no test here starts a build. Two
 * tests call static helpers with small inputs; the others fill the app's public fields and then
 * read published_record(), so the result rests on what the test has set.
 */
#include "bw_test_main.h"

#include "bw4build/bw_main_app.h"
#include "bw_test.h"
#include "bw_test_editor.h"

namespace {
// Gives the category text expected from the app, where the id is a field beside the others. The
// multi-argument arg() fills all places in one pass, so a percent sign inside a value is not
// expanded again.
QString cat_run(const QString &id, const QString &name, const QString &screens)
{
    return QStringLiteral("<cat><cat_name>%2</cat_name><cat_text>T%2</cat_text><cat_type>0</cat_type>"
                          "<cat_force>1</cat_force><cat_id>%1</cat_id><s_list>%3</s_list></cat>")
        .arg(id, name, screens);
}

// Gives the input form of the same category: the id is itself the tag around the record, and two
// fields are named text and force instead of cat_text and cat_force.
QString cat_record(const QString &id, const QString &name, const QString &screens)
{
    return QStringLiteral("<%1><cat_name>%2</cat_name><text>T%2</text><cat_type>0</cat_type><force>1</force>"
                          "<s_list>%3</s_list></%1>")
        .arg(id, name, screens);
}
}

class test_bw_main_app_record : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void categories_data();
    void categories();
    void versions_data();
    void versions();
    void marks_example();
    void three_screens_golden();
    void files_by_publish_type_data();
    void files_by_publish_type();

private:
    // Both are owned here, made in init() and freed in cleanup() for each test function and each
    // data row.
    bw_build_fixture *fixture = nullptr;
    bw_main_app *app = nullptr;
};

void test_bw_main_app_record::init()
{
    fixture = new bw_build_fixture;
    // The port comes from the fixture's editor, so the fixture has to exist first.
    app = new bw_main_app(fixture->editor.port());
    // Runs the event loop until the editor holds exactly this one command.
    QTRY_COMPARE(fixture->editor.commands(), QStringList{QStringLiteral("build_ready")});
}

void test_bw_main_app_record::cleanup()
{
    // The app goes before the fixture whose editor it is connected to.
    delete app;
    app = nullptr;
    delete fixture;
}

void test_bw_main_app_record::categories_data()
{
    // The column runs is the text expected from category_list; outside is the normal screen
    // numbers that no category took.
    QTest::addColumn<QString>("bwcats");
    QTest::addColumn<QString>("runs");
    QTest::addColumn<QString>("outside");
    // Screens: f is shown first, p is a preparation screen, a, b and c are normal.
    QTest::newRow("no categories") << "" << "" << "1,2,3";
    QTest::newRow("every normal screen") << "<cat_list>k1</cat_list>" + cat_record("k1", "A", "a,b,c")
                                         << cat_run("k1", "A", "1,2,3") << "";
    // Screen f has number 0, which is not among the normal screens, so the category keeps it while
    // 1, 2 and 3 stay outside.
    QTest::newRow("only a first screen") << "<cat_list>k1</cat_list>" + cat_record("k1", "A", "f")
                                         << cat_run("k1", "A", "0") << "1,2,3";
    // k9 has no record and the doubled comma gives an empty id; both are passed over without an
    // empty category.
    QTest::newRow("listed without record") << "<cat_list>k9,,k1</cat_list>" + cat_record("k1", "A", "b")
                                           << cat_run("k1", "A", "2") << "1,3";
    // An id with no number keeps its place as an empty entry: a,p,c gives 1,,3 and c,c,nowhere
    // gives 3,3 with a trailing comma. Repeats stay as they are.
    QTest::newRow("preparation screen and repeats")
        << "<cat_list>k1,k2</cat_list>" + cat_record("k1", "A", "a,p,c") + cat_record("k2", "B", "c,c,nowhere")
        << cat_run("k1", "A", "1,,3") + cat_run("k2", "B", "3,3,") << "2";
}

void test_bw_main_app_record::categories()
{
    QFETCH(QString, bwcats);
    QFETCH(QString, runs);
    QFETCH(QString, outside);
    const QHash<QString, QString> numbers{{"f", "0"}, {"a", "1"}, {"b", "2"}, {"c", "3"}};
    QStringList normal{"1", "2", "3"};
    const bw_string content(QStringLiteral("<bwcats>") + bwcats + QStringLiteral("</bwcats>"));
    // The call removes the numbers it places from normal, so that list is compared after the call
    // and built anew for each row.
    QCOMPARE(bw_main_app::category_list(content, numbers, normal), runs);
    QCOMPARE(normal.join(QLatin1Char(',')), outside);
}

void test_bw_main_app_record::versions_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("version");
    QTest::newRow("new, status absent") << "<current_version>0</current_version>" << "0";
    // At current version 0 a status of 1 gives 1, while status 0 or no status stays at 0.
    QTest::newRow("new, status 1") << "<current_version>0</current_version><status>1</status>" << "1";
    QTest::newRow("new, status 0") << "<current_version>0</current_version><status>0</status>" << "0";
    // Content already at version 3 moves on to 4; status 0 does not hold it back as it does at
    // version 0.
    QTest::newRow("version 3") << "<current_version>3</current_version><status>0</status>" << "4";
    QTest::newRow("nothing") << "" << "0";
}

void test_bw_main_app_record::versions()
{
    QFETCH(QString, content);
    QFETCH(QString, version);
    QCOMPARE(bw_main_app::published_version(bw_string(content)), version);
}

void test_bw_main_app_record::marks_example()
{
    app->lists.screen_marks_list = QStringList{"[[100,0],[bwdragdefault40,60,0,(100,10,20,50,50),()]]"};
    const bw_string record(app->published_record());
    // The outer brackets go, the break between two elements becomes bwelmk, and a comma with an
    // opening parenthesis becomes bwdrg while the closing one stays. So 0,(100,10,20,50,50),()
    // turns into 0bwdrg100,10,20,50,50)bwdrg).
    QCOMPARE(record.get_string(QStringLiteral("g_screen_marks_list")),
             QStringLiteral("100,0bwelmkbwdragdefault40,60,0bwdrg100,10,20,50,50)bwdrg)"));
}

void test_bw_main_app_record::three_screens_golden()
{
    app->publish_type = ep_publish_preview;
    // pX from the category below has no number here, so sB,pX,sC comes out as 1,,2.
    app->screen_numbers = {{"sA", "0"}, {"sB", "1"}, {"sC", "2"}};
    // name and version0 must not reach the record: c_record carries options_and_buttons and bwcats
    // alone. k2 is listed without a record and gives no category.
    app->content_record = bw_string(QStringLiteral(
        "<name>N</name><bwid>X1</bwid><current_version>3</current_version><options_and_buttons>"
        "<try_again_keep_result>1</try_again_keep_result></options_and_buttons><bwcats><cat_list>k1,k2</cat_list>"
        "<k1><cat_name>Alg</cat_name><text>Algebra</text><cat_type>0</cat_type><force>1</force>"
        "<s_list>sB,pX,sC</s_list></k1></bwcats><version0>v</version0>"));
    app->specification = bw_string(QStringLiteral("<ob_results_text><out_of>of</out_of></ob_results_text>"));
    // The option mark is filled with the keep result button because try_again_keep_result is 1,
    // which gives TA[KR].
    app->results_template = bw_string(QStringLiteral(
        "<feedback_template>FB</feedback_template><confidence_template>CF</confidence_template>"
        "<try_again_button>TA[__kr_option__]</try_again_button><keep_result_button>KR</keep_result_button>"
        "<home_button>HB</home_button>"));
    s_answer_lists &lists = app->lists;
    // Lists with three entries are indexed by screen number: 0 is the first screen, 1 and 2 are
    // normal. Screen 1 is left without elements to show how an empty entry is joined.
    lists.first_screens = QStringList{"0"};
    lists.normal_screens = QStringList{"1", "2"};
    // The record holds numbers in place of these names: button is 1, drag 10, menu 11, and
    // true_false below is 3.
    lists.element_types_list = QStringList{"[g_element_type.button,g_element_type.button]", "[]",
                                           "[g_element_type.drag,g_element_type.menu]"};
    lists.pre_screen_types_list = QStringList{"[g_element_type.true_false]"};
    lists.pre_screen_user_answers = QStringList{"[0]"};
    lists.object_names_list = QStringList{"b1,b2", "", "d1,m1"};
    lists.screen_marks_list = QStringList{"[[100,0],[0,100]]", "[]",
                                          "[[bwdragdefault40,60,0,(100,10,20,50,50)],[0,50]]"};
    lists.screen_max_min_list = QStringList{"[100,0,0,100000,-999900]", "[0,0,0,100000,-999900]",
                                            "[150,0,1,150,-50]"};
    lists.screen_feedback_rules = QStringList{"1bw8t0bw8t0bw8t0bw8tfb1bw8tWell done", "", ""};
    lists.screen_max_selections = QStringList{"1", "0", "0"};
    lists.screen_initial_values = QStringList{"[0,0]", "[]", "[0,0]"};
    lists.screen_correct_answers = QStringList{"[1,0]", "[]", "[1,2]"};
    lists.results_screens = QStringList{"R0", "R1", "R2"};
    lists.pre_results_screens = QStringList{"P0"};

    // Text lists are joined by bwsrn86marker, so the empty screen 1 leaves two markers side by
    // side; bracketed number lists are joined by commas inside an outer pair, and results screens
    // by bw812screen. The version is 4 because the current one is 3. Both normal screens are in
    // k1, so non_category_screens is empty. The last empty entry makes the record end with a
    // newline.
    const QStringList golden{
        "<display_first_screens>0</display_first_screens>",
        "<display_last_screens></display_last_screens>",
        "<normal_screens>1,2</normal_screens>",
        "<screen_cats><cat><cat_name>Alg</cat_name><cat_text>Algebra</cat_text><cat_type>0</cat_type>"
        "<cat_force>1</cat_force><cat_id>k1</cat_id><s_list>1,,2</s_list></cat></screen_cats>",
        "<non_category_screens></non_category_screens>",
        "<bwid>X1</bwid>",
        "<content_version>4</content_version>",
        "<c_record><options_and_buttons><try_again_keep_result>1</try_again_keep_result></options_and_buttons>"
        "<bwcats><cat_list>k1,k2</cat_list><k1><cat_name>Alg</cat_name><text>Algebra</text><cat_type>0</cat_type>"
        "<force>1</force><s_list>sB,pX,sC</s_list></k1></bwcats></c_record>",
        "<g_pre_screen_user_answers>[[0]]</g_pre_screen_user_answers>",
        "<g_element_types_list>1,1bwsrn86markerbwsrn86marker10,11</g_element_types_list>",
        "<g_pre_screen_types_list>3</g_pre_screen_types_list>",
        "<object_names_list>b1,b2bwsrn86markerbwsrn86markerd1,m1</object_names_list>",
        "<g_screen_marks_list>100,0bwelmk0,100bwsrn86markerbwsrn86markerbwdragdefault40,60,0bwdrg100,10,20,50,50)"
        "bwelmk0,50</g_screen_marks_list>",
        "<g_screen_max_min_list>[[100,0,0,100000,-999900],[0,0,0,100000,-999900],[150,0,1,150,-50]]"
        "</g_screen_max_min_list>",
        "<screen_info_feedback_criteria>1bw8t0bw8t0bw8t0bw8tfb1bw8tWell donebwsrn86markerbwsrn86marker"
        "</screen_info_feedback_criteria>",
        "<g_screen_max_selections>[1,0,0]</g_screen_max_selections>",
        "<g_screen_initial_values>[[0,0],[],[0,0]]</g_screen_initial_values>",
        "<g_screen_correct_answers>[[1,0],[],[1,2]]</g_screen_correct_answers>",
        "<ob_results_text><out_of>of</out_of></ob_results_text>",
        "<results_pre_test_text>P0</results_pre_test_text>",
        "<results_text>R0bw812screenR1bw812screenR2</results_text>",
        "<feedback_template>FB</feedback_template>",
        "<confidence_template>CF</confidence_template>",
        "<try_again_button_template>TA[KR]</try_again_button_template>",
        "<home_button_template>HB</home_button_template>",
        "",
    };
    QCOMPARE(app->published_record(), golden.join(QLatin1Char('\n')));
}

void test_bw_main_app_record::files_by_publish_type_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("home_button");
    const QStringList all = bw_test_editor::closing_files();
    QTest::newRow("preview") << int(ep_screen_old) << all << false;
    // An export has its own list of four files.
    QTest::newRow("export") << int(ep_export)
                            << QStringList{"index.html", "style.css", "end_exam.html", "control.html"} << false;
    // Of these three types publication alone gets the home button; three_screens_golden shows that
    // ep_publish_preview has it too.
    QTest::newRow("publication") << int(ep_publish_version) << all << true;
}

void test_bw_main_app_record::files_by_publish_type()
{
    QFETCH(int, type);
    QFETCH(QStringList, names);
    QFETCH(bool, home_button);
    app->publish_type = type;
    // With try_again_keep_result 0 the option mark is replaced by nothing, which gives TA[] for
    // each type.
    app->content_record = bw_string(QStringLiteral("<options_and_buttons><try_again_keep_result>0"
                                                   "</try_again_keep_result></options_and_buttons>"));
    app->results_template = bw_string(QStringLiteral("<try_again_button>TA[__kr_option__]</try_again_button>"
                                                     "<home_button>HB</home_button>"));
    // Called directly in place of a build, so file_names holds the closing files alone, without
    // screen pages.
    app->finish_control_and_record();
    QCOMPARE(app->file_names, names);
    const bw_string record(app->published_record());
    QCOMPARE(record.get_string(QStringLiteral("try_again_button_template")), QStringLiteral("TA[]"));
    // Tag and text are searched together, so an empty home_button_template does not count as a
    // button.
    QCOMPARE(record.text.contains(QStringLiteral("<home_button_template>HB")), home_button);
}

// The Q_OBJECT class is declared in this source file, so its moc output must be included after it.
BW_TEST_GUILESS_MAIN(test_bw_main_app_record)
#include "test_bw_main_app_record.moc"
