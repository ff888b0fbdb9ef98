/*
 * Runs bw_main_app through whole builds started by a test editor and checks the pages, lists,
 * progress and files that come out; its layout and score arithmetic is also called directly,
 * without a build. Before each test a store of very small templates is written and an app is
 * started on it. build() then sends one start command and waits for build_finished, after which
 * the tests read the files out of that message and the lists out of the app. The templates print
 * little more than their placeholders, so a page's text shows the values filled in.
 */
#include "bw_test_main.h"

#include "bw4build/bw_main_app.h"
#include "bw_test.h"
#include "bw_test_editor.h"

namespace {
// Each bwname is followed by its bwresource. Panels land between the braces of PAGE, and the words
// REF, SCORE and BG tell which panels a page got and in what order.
const char *const store =
    "<bwname>question_screen</bwname><bwresource>PAGE[__screen_width__,__screen_width_msg__,"
    "__screen_height__,__screen_height_msg__,__bg_colour__]{__screen_inner_html__}</bwresource>"
    "<bwname>percent_score</bwname><bwresource>SCORE(__left__,__top__,__id__)</bwresource>"
    "<bwname>screen_reference</bwname><bwresource>REF(__text__@__left__,__top__,__font_size__,"
    "__font_weight__)</bwresource>"
    "<bwname>screen_background</bwname><bwresource>BG(__suffix__,__left__,__top__,__width__,__height__)"
    "</bwresource>";

QString screen(const QString &id, int type)
{
    return bw_test_editor::screen(id, type);
}
}

class test_bw_main_app_screens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void screen_types_give_pages_and_lists();
    void screen_found_by_its_own_id_data();
    void screen_found_by_its_own_id();
    void background_on_every_page_data();
    void background_on_every_page();
    void progress_per_screen_data();
    void progress_per_screen();
    void geometry_data();
    void geometry();
    void overall_score_defaults();
    void feedback_entries();
    void score_limits_data();
    void score_limits();

private:
    bw_build_fixture *fixture = nullptr;
    bw_main_app *app = nullptr;
    // Runs one whole build. The ids in list set the order of the pages, whatever the order of the
    // records in screens.
    void build(const QStringList &screens, const QString &list, const QString &style,
               const QString &style_folder = QString());
};

void test_bw_main_app_screens::init()
{
    fixture = new bw_build_fixture;
    // The store is written before the app is made, so the templates are in place whenever it reads
    // them.
    QVERIFY(fixture->program.write_enciphered(QStringLiteral("build.bwc"), QLatin1String(store)));
    app = new bw_main_app(fixture->editor.port());
    QTRY_COMPARE(fixture->editor.commands(), QStringList{QStringLiteral("build_ready")});
}

void test_bw_main_app_screens::cleanup()
{
    // The app goes before the fixture whose editor it is connected to.
    delete app;
    app = nullptr;
    delete fixture;
}

void test_bw_main_app_screens::build(const QStringList &screens, const QString &list, const QString &style,
                                     const QString &style_folder)
{
    // The custom header and footer are there to be seen in results_screens; the question pages do
    // not show them.
    const QString content = QStringLiteral("<cuid>C1</cuid><screen_list>") + list
                            + QStringLiteral("</screen_list><options_and_buttons><custom_results_template>"
                                             "<screen_header>H:__text__ __screen_id__</screen_header>"
                                             "<screen_footer>F</screen_footer></custom_results_template>"
                                             "</options_and_buttons>");
    fixture->editor.send(bw_test_editor::start(screens, content, style_folder, style, QString(), QString(), QString()));
    // The build runs through the event loop, so the results may be read only once this message has
    // arrived.
    QTRY_VERIFY(!fixture->editor.first(QStringLiteral("build_finished")).isEmpty());
}

void test_bw_main_app_screens::screen_types_give_pages_and_lists()
{
    // Type 0 gives a normal screen, type 1 a preparation screen and type 2 a first screen. The
    // empty record gives no page.
    build({screen("a1", 0), screen("b2", 1), QString(), screen("c3", 0), screen("d4", 2)},
          QStringLiteral("a1,b2,c3,d4"),
          QStringLiteral("<background><colour>#fff</colour></background>"
                         "<screen_reference><display>1</display></screen_reference>"));
    const QString finished = fixture->editor.first(QStringLiteral("build_finished"));
    // Normal and first screens share one run of q numbers in list order, while b2 takes p0 from a
    // separate count. So c3 is q1 and d4 is q2.
    QCOMPARE(bw_test_editor::plain_file_names(finished),
             QStringList({"blank.html", "screen_size.html", "q0.html", "p0.html", "q1.html", "q2.html"})
                 + bw_test_editor::closing_files());
    const QHash<QString, QByteArray> files = bw_test_editor::plain_files(finished);
    // The colour loses its # sign. With no position in the style the reference goes to the bottom
    // left, at 10 and 300 - 23 = 277, and it comes before the score panel.
    QCOMPARE(files.value(QStringLiteral("q0.html")),
             QByteArray("PAGE[400,390,300,100,fff]{REF(S-a1@10,277,10,normal)SCORE(150,263,overall_score)}"));
    // A preparation page has the same frame and reference but no overall score.
    QCOMPARE(files.value(QStringLiteral("p0.html")), QByteArray("PAGE[400,390,300,100,fff]{REF(S-b2@10,277,10,normal)}"));

    // Ids keep the position of their record as sent, so the empty record holds an empty string at
    // index 2.
    QCOMPARE(app->screen_ids, (QStringList{"a1", "b2", "", "c3", "d4"}));
    QCOMPARE(app->lists.normal_screens, (QStringList{"0", "1"}));
    QCOMPARE(app->lists.first_screens, QStringList{"2"});
    QCOMPARE(app->lists.last_screens, QStringList());
    // One entry for each q page and none for b2, so a screen number is also the index into these
    // lists.
    QCOMPARE(app->lists.element_types_list, (QStringList{"[]", "[]", "[]"}));
    QCOMPARE(app->lists.screen_max_min_list.size(), 3);
    QCOMPARE(app->lists.object_names_list, (QStringList{"", "", ""}));
    QCOMPARE(app->lists.screen_feedback_criteria, (QStringList{"[]", "[]", "[]"}));
    // Both places in the header receive S-a1, each wrapped in the Unicode isolates U+2068 and
    // U+2069, which keep the direction of the inner text from affecting the text around it. A
    // newline parts header and footer.
    QCOMPARE(app->lists.results_screens.first(), QStringLiteral("H:\u2068S-a1\u2069 \u2068S-a1\u2069\nF"));
    // The preparation screen is recorded in a list of its own, yet it adds no results screen in
    // this build.
    QCOMPARE(app->lists.pre_screen_types_list, QStringList{"[]"});
    QCOMPARE(app->lists.pre_results_screens, QStringList());
    QCOMPARE(app->screen_numbers.value(QStringLiteral("d4")), QStringLiteral("2"));
    // Without a number here, a preparation screen comes out of category_list as an empty entry.
    QVERIFY(!app->screen_numbers.contains(QStringLiteral("b2")));
}

// A screen's page comes from the record whose own id is the listed id, never
// from another record that holds the id as a piece of its text.
void test_bw_main_app_screens::screen_found_by_its_own_id_data()
{
    QTest::addColumn<QStringList>("screens");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("shown");  // each page's screen id, in page order
    // The record of s10 is sent first, so a plain text search for s1 would stop inside it.
    QTest::newRow("id the start of a longer id")
        << QStringList{screen("s10", 0), screen("s1", 0)} << "s1,s10" << QStringList{"S-s1", "S-s10"};
    QTest::newRow("numbered as the station numbers them")
        << QStringList{screen("screen-new-10", 0), screen("screen-new-1", 0)} << "screen-new-1,screen-new-10"
        << QStringList{"S-screen-new-1", "S-screen-new-10"};
    // The record of a1 mentions b2 and is sent before the record that b2 owns.
    QTest::newRow("id in another screen's words")
        << QStringList{screen("a1", 0) + "<note>see b2</note>", screen("b2", 0)} << "b2,a1" << QStringList{"S-b2", "S-a1"};
    // The second record has another type, but it neither replaces the first nor adds a page.
    QTest::newRow("same id twice keeps the first record")
        << QStringList{screen("a1", 0), screen("a1", 3)} << "a1" << QStringList{"S-a1"};
}

void test_bw_main_app_screens::screen_found_by_its_own_id()
{
    QFETCH(QStringList, screens);
    QFETCH(QString, list);
    QFETCH(QStringList, shown);
    // Display must be on, since the reference panel is what names the screen on each page.
    build(screens, list, QStringLiteral("<screen_reference><display>1</display></screen_reference>"));
    const QHash<QString, QByteArray> files = bw_test_editor::plain_files(fixture->editor.first(QStringLiteral("build_finished")));
    QStringList pages;
    // Captures the text between the opening parenthesis of REF and the @ sign.
    const QRegularExpression reference(QStringLiteral("REF\\(([^@]*)@"));
    // The q pages are numbered without gaps, so the first missing number ends the loop. A page
    // that was not built makes the list too short and fails the comparison.
    for (int n = 0; files.contains(QStringLiteral("q%1.html").arg(n)); ++n)
        pages << reference.match(QString::fromUtf8(files.value(QStringLiteral("q%1.html").arg(n)))).captured(1);
    QCOMPARE(pages, shown);
    QCOMPARE(app->lists.normal_screens.size(), shown.size());
}

void test_bw_main_app_screens::background_on_every_page_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("background");
    // Position 5 centres the 100 by 50 image on a 400 by 300 screen: (400 - 100) / 2 = 150 and
    // (300 - 50) / 2 = 125.
    QTest::newRow("image present") << ".png" << "BG(.png,150,125,100,50)";
    // The folder holds background.png alone, so the suffix .gif finds no image and neither page
    // gets a panel.
    QTest::newRow("no such image") << ".gif" << "";
}

void test_bw_main_app_screens::background_on_every_page()
{
    QFETCH(QString, suffix);
    QFETCH(QString, background);
    const QString folder = fixture->home.data_folder() + QStringLiteral("db-1/styles/s/");
    QVERIFY(bw_test::write_file(folder + QStringLiteral("background.png"), "image"));
    build({screen("a1", 0), screen("b2", 1)}, QStringLiteral("a1,b2"),
          QStringLiteral("<background><suffix>%1</suffix><position>5</position><width>100</width>"
                         "<height>50</height></background>")
              .arg(suffix),
          folder);
    const QHash<QString, QByteArray> files =
        bw_test_editor::plain_files(fixture->editor.first(QStringLiteral("build_finished")));
    // The image in the style folder is sent in both rows, even when the style names .gif and no
    // page shows it.
    QCOMPARE(files.value(QStringLiteral("buttons/background.png")), QByteArray("image"));
    // The style gives no colour, which leaves the last place in PAGE empty.
    QCOMPARE(QString::fromUtf8(files.value(QStringLiteral("q0.html"))),
             QStringLiteral("PAGE[400,390,300,100,]{%1SCORE(150,263,overall_score)}").arg(background));
    QCOMPARE(QString::fromUtf8(files.value(QStringLiteral("p0.html"))), QStringLiteral("PAGE[400,390,300,100,]{%1}").arg(background));
}

void test_bw_main_app_screens::progress_per_screen_data()
{
    QTest::addColumn<QStringList>("screens");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("progress");
    QTest::addColumn<QStringList>("pages");
    // After the fixed steps 7 to 11, finishing id n of count reports 10 + 85 * n / count, rounded
    // down: 31, 52, 73 and 95 for four. A screen of type 3 takes a q number like the others.
    QTest::newRow("four screens") << QStringList{screen("a1", 0), screen("b2", 0), screen("c3", 3), screen("d4", 0)}
                                  << "a1,b2,c3,d4" << QStringList{"7", "8", "9", "10", "11", "31", "52", "73", "95"}
                                  << QStringList{"q0.html", "q1.html", "q2.html", "q3.html"};
    // zz has no page but still counts as a step, so three ids report 38, 66 and 95, and c3 moves
    // up to q1.
    QTest::newRow("id without record") << QStringList{screen("a1", 0), screen("c3", 0)} << "a1,zz,c3"
                                       << QStringList{"7", "8", "9", "10", "11", "38", "66", "95"}
                                       << QStringList{"q0.html", "q1.html"};
    // With no ids step 11 is left out and progress goes from 10 straight to 95; the closing files
    // are still sent.
    QTest::newRow("no screens") << QStringList{screen("a1", 0)} << ""
                                << QStringList{"7", "8", "9", "10", "95"} << QStringList();
}

void test_bw_main_app_screens::progress_per_screen()
{
    QFETCH(QStringList, screens);
    QFETCH(QString, list);
    QFETCH(QStringList, progress);
    QFETCH(QStringList, pages);
    build(screens, list, QString());
    QCOMPARE(fixture->editor.progress(), progress);
    QStringList names = bw_test_editor::plain_file_names(fixture->editor.first(QStringLiteral("build_finished")));
    // These two files belong to the build itself; without them the screen pages and closing files
    // remain, in order.
    names.removeOne(QStringLiteral("blank.html"));
    names.removeOne(QStringLiteral("screen_size.html"));
    QCOMPARE(names, pages + bw_test_editor::closing_files());
}

void test_bw_main_app_screens::geometry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("a");  // offset x, or the image's or panel's width
    QTest::addColumn<int>("b");  // offset y, or the height
    QTest::addColumn<QRect>("expected");
    // References start from x 10 or 320 and y 10 or 277, and the offset is added: 320 + 5 = 325
    // and 10 - 3 = 7.
    QTest::newRow("reference top right") << "reference" << 2 << 5 << -3 << QRect(325, 7, 0, 0);
    QTest::newRow("reference top left") << "reference" << 1 << 5 << -3 << QRect(15, 7, 0, 0);
    QTest::newRow("reference bottom right") << "reference" << 4 << 0 << 0 << QRect(320, 277, 0, 0);
    QTest::newRow("reference other") << "reference" << 3 << 0 << 0 << QRect(10, 277, 0, 0);
    QTest::newRow("background centred") << "background" << 5 << 100 << 50 << QRect(150, 125, 100, 50);
    // The size is cut to the 400 by 300 screen before placing, so the bottom right corner position
    // still starts at 0,0.
    QTest::newRow("background limited") << "background" << 4 << 500 << 400 << QRect(0, 0, 400, 300);
    // Position 0 ignores the given size and fills the screen.
    QTest::newRow("background stretched") << "background" << 0 << 100 << 50 << QRect(0, 0, 400, 300);
    QTest::newRow("background top right") << "background" << 2 << 100 << 50 << QRect(300, 0, 100, 50);
    QTest::newRow("background bottom left") << "background" << 3 << 100 << 50 << QRect(0, 250, 100, 50);
    // An unlisted position falls to the top left here, whereas references and scores fall to the
    // bottom left.
    QTest::newRow("background other") << "background" << 7 << 100 << 50 << QRect(0, 0, 100, 50);
    // The score keeps 37 from the sides and 17 from top and bottom: 400 - 81 - 37 = 282 and 300 -
    // 20 - 17 = 263. The centre, (400 - 81) / 2 = 159.5, is rounded up to 160.
    QTest::newRow("score bottom centre") << "score" << 0 << 81 << 20 << QRect(160, 263, 0, 0);
    QTest::newRow("score top left") << "score" << 1 << 81 << 20 << QRect(37, 17, 0, 0);
    QTest::newRow("score top right") << "score" << 2 << 81 << 20 << QRect(282, 17, 0, 0);
    QTest::newRow("score bottom right") << "score" << 4 << 81 << 20 << QRect(282, 263, 0, 0);
    // Positions above 4 and below 0 both end at the bottom left.
    QTest::newRow("score above 4") << "score" << 5 << 81 << 20 << QRect(37, 263, 0, 0);
    QTest::newRow("score negative") << "score" << -1 << 81 << 20 << QRect(37, 263, 0, 0);
}

void test_bw_main_app_screens::geometry()
{
    QFETCH(QString, kind);
    QFETCH(int, position);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QRect, expected);
    // Two of the three functions give a point, which is wrapped in a rectangle of size 0 so that
    // one expected column serves all.
    QRect result;
    if (kind == QLatin1String("reference"))
        result = QRect(bw_main_app::screen_reference_position(position, a, b, 400, 300), QSize(0, 0));
    else if (kind == QLatin1String("background"))
        result = bw_main_app::background_geometry(position, a, b, 400, 300);
    else
        result = QRect(bw_main_app::overall_score_position(position, a, b, 400, 300), QSize(0, 0));
    QCOMPARE(result, expected);
}

void test_bw_main_app_screens::overall_score_defaults()
{
    // This template has more placeholders than the one in the store, so the sizes derived for the
    // panel can be checked as well.
    app->templates.insert(QStringLiteral("percent_score"),
                          QStringLiteral("__left__|__top__|__width__|__height__|__max_left__|__shade_width__|"
                                         "__bar_colour__|__id__"));
    app->style_settings = bw_string(QStringLiteral("<score><bar_colour>c00</bar_colour></score>"));
    // The style sets just the bar colour, so the rest are defaults. Left and top are what a 100 by
    // 20 panel gets at the bottom centre: (400 - 100) / 2 = 150 and 300 - 20 - 17 = 263.
    QCOMPARE(app->overall_score_panel(), QStringLiteral("150|263|80|18|235|160|c00|overall_score"));
}

void test_bw_main_app_screens::feedback_entries()
{
    s_feedback feedback;
    feedback.fb_condition = 1;
    feedback.fb_target = 2;
    feedback.fb_mark_1 = 100;
    feedback.display_links = QStringList{"bw2", "bw3"};
    feedback.control_link = QStringLiteral("bw1");
    feedback.text_link = QStringLiteral("bw9");
    // The order is condition, target, two marks, control link, then the list of display links. The
    // second mark was not set and comes out as 0.
    QCOMPARE(bw_main_app::feedback_criterion(feedback), QStringLiteral("[1,2,100,0,'bw1',['bw2','bw3']]"));

    s_build_screen shown;
    shown.feedback_list << feedback;
    shown.text_hash.insert(QStringLiteral("bw9"), QStringLiteral("well done"));
    s_feedback unlinked = feedback;
    unlinked.text_link = QStringLiteral("bw8");  // no text object of that id
    shown.feedback_list << unlinked;
    app->options.show_feedback_rules = true;
    // Each call appends one entry to each feedback list, so the checks look at last().
    app->end_question_screen(shown, QStringLiteral("0"));
    // A missing text does not matter for the criteria: both feedbacks are listed.
    QCOMPARE(app->lists.screen_feedback_criteria.last(),
             QStringLiteral("[[1,2,100,0,'bw1',['bw2','bw3']],[1,2,100,0,'bw1',['bw2','bw3']]]"));
    // A rule needs its text, so only the feedback whose text_link is found in text_hash gives one.
    // Its fields are joined by bw8t and the text is wrapped in isolates.
    QCOMPARE(app->lists.screen_feedback_rules.last(), QStringLiteral("1bw8t2bw8t100bw8t0bw8tbw1bw8t\u2068well done\u2069"));

    // With the option off the same screen still adds an entry to both lists, though an empty one,
    // which keeps them in step with the screen numbers.
    app->options.show_feedback_rules = false;
    app->end_question_screen(shown, QStringLiteral("1"));
    QCOMPARE(app->lists.screen_feedback_criteria.last(), QStringLiteral("[]"));
    QCOMPARE(app->lists.screen_feedback_rules.last(), QString());
}

void test_bw_main_app_screens::score_limits_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("expected");
    // The entry holds maximum score, minimum score, score type and the two limits times 100.
    // Missing limits count as 1000 and -9999.
    QTest::newRow("absent") << "" << "[0,0,0,100000,-999900]";
    // The scores are taken as they are. The limit 2.507 becomes 250.7 and is cut to 250, and -0.5
    // becomes -50.
    QTest::newRow("given") << "<maximum_score>500</maximum_score><minimum_score>-50</minimum_score>"
                              "<score_max_type>1</score_max_type><max_score_limit>2.507</max_score_limit>"
                              "<min_score_limit>-0.5</min_score_limit>"
                           << "[500,-50,1,250,-50]";
    // Text that is not a number gives the same values as a missing field.
    QTest::newRow("not numbers") << "<maximum_score>x</maximum_score><max_score_limit>y</max_score_limit>"
                                 << "[0,0,0,100000,-999900]";
    // Huge and infinite limits are held at 10 to the power 15 on either side, which keeps the
    // result a whole number that can be written out.
    QTest::newRow("past any number")
        << "<max_score_limit>1e300</max_score_limit><min_score_limit>-inf</min_score_limit>"
        << "[0,0,0,1000000000000000,-1000000000000000]";
    // nan does parse as a floating point value, so it does not fall back to the default limit; it
    // comes out as 0.
    QTest::newRow("no number at all") << "<max_score_limit>nan</max_score_limit>" << "[0,0,0,0,-999900]";
}

void test_bw_main_app_screens::score_limits()
{
    QFETCH(QString, record);
    QFETCH(QString, expected);
    QCOMPARE(bw_main_app::score_limits_entry(bw_string(record)), expected);
}

BW_TEST_GUILESS_MAIN(test_bw_main_app_screens)
#include "test_bw_main_app_screens.moc"
