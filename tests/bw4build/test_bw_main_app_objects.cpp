/*
 * Feeds made-up screen records to a bw_main_app and compares what comes out: the page HTML, the
 * files, the feedback list, the result texts and the log. Before a test, init starts a fixture
 * with its own test editor, connects the app to it and loads short templates; cleanup takes both
 * down again. One test goes the long way, from the start message to the finished files. Most of
 * the others set styles, templates or options straight on the app and call walk, or call the tick
 * and score helpers directly.
 */
#include "bw_test_main.h"

#include "bw4build/bw_main_app.h"
#include "bw_test.h"
#include "bw_test_editor.h"
#include "bw_test_objects.h"
#include "tests/core/text/bw_bwml_cases.h"

using namespace bw_test_objects;

namespace {
// The templates are cut down to one letter and a bracketed list of placeholders, so an expected
// string shows directly which value landed in which place. The braces of question_screen mark
// where the inner HTML starts and ends.
const char *const store =
    "<bwname>question_screen</bwname><bwresource>{__screen_inner_html__}</bwresource>"
    "<bwname>text</bwname><bwresource>T(__id__,__visibility__,__z_index__,__left__,__top__,__width__,"
    "__height__)[__text__]</bwresource>"
    "<bwname>shape</bwname><bwresource>S(__id__,__visibility__,__left__,__top__,__width__,__height__,"
    "__left2__,__top2__,__width2__,__height2__,__line_colour__,__bg_colour__,__z_index__)</bwresource>"
    "<bwname>picture</bwname><bwresource>P(__id____suffix__,__visibility__,__left__,__top__,__width__,"
    "__height__,__z_index__)</bwresource>"
    "<bwname>start_button</bwname><bwresource>B(__id__,__file_name____suffix__,__left__,__top__,__width__,"
    "__height__)</bwresource>";

// The length is given by hand: 8 signature bytes, 21 characters and the literal's closing zero
// make 30. A larger number would read past the literal. The zero byte also shows that picture data
// is not cut off as a C string would be.
const QByteArray png_bytes("\x89PNG\r\n\x1a\n-twenty-bytes-or-more", 30);

// Base64 lets raw bytes, zeros and angle brackets included, travel inside a tagged text record.
QString image(const QByteArray &bytes)
{
    return QStringLiteral("<image>") + QString::fromLatin1(bytes.toBase64()) + QStringLiteral("</image>");
}
}

class test_bw_main_app_objects : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void screen_of_media_objects();
    void preparation_screen_start_button();
    void text_markup_data();
    void text_markup();
    void text_without_its_style_data();
    void text_without_its_style();
    void published_selections();
    void feedback_order_and_links();
    void text_background_data();
    void text_background();
    void notes_by_publish_type_data();
    void notes_by_publish_type();
    void picture_data_data();
    void picture_data();
    void walk_ends_data();
    void walk_ends();
    void hostile_object_id();
    void ticks_and_crosses();
    void add_percent_or_score_data();
    void add_percent_or_score();
    void shipped_score_panel_and_drag();

private:
    // Made first and deleted last, because the app is connected to the port of the fixture's
    // editor.
    bw_build_fixture *fixture = nullptr;
    bw_main_app *app = nullptr;
    // Takes the name of the helper in bw_test_objects and hides it inside the class, which is why
    // the body has to call the helper by its qualified name.
    s_build_screen walk(const QString &record);
};

void test_bw_main_app_objects::init()
{
    fixture = new bw_build_fixture;
    // The store has to be on disk before the app is made. A failing QVERIFY returns from init at
    // once, so app can still be null when cleanup runs.
    QVERIFY(fixture->program.write_enciphered(QStringLiteral("build.bwc"), QLatin1String(store)));
    app = new bw_main_app(fixture->editor.port());
    // Runs the event loop until the editor has heard from the app. The whole list is compared, so
    // a second command sent at startup would fail here too.
    QTRY_COMPARE(fixture->editor.commands(), QStringList{QStringLiteral("build_ready")});
    // Set by hand for the tests that walk a record without sending a start message.
    app->templates = bw_main_app::read_named_templates(bw_string(QLatin1String(store)));
}

void test_bw_main_app_objects::cleanup()
{
    delete app;
    // The next init may return before it makes a new app, and cleanup must then delete a null
    // pointer and not the old address. fixture needs no such reset, as init assigns it in its
    // first statement.
    app = nullptr;
    delete fixture;
}

s_build_screen test_bw_main_app_objects::walk(const QString &record)
{
    return bw_test_objects::walk(*app, record);
}

// The whole road: start message, object walks, page and files.
void test_bw_main_app_objects::screen_of_media_objects()
{
    // One object for each outcome: 1 is text with a layer, 2 a shape, 3 feedback that links to
    // picture 4 and so makes it start hidden, 5 a start button that this kind of screen leaves
    // out, 6 a type the walk does not know, and 7 a hidden text that stays off the page but still
    // reaches the results. In the text markup, bwb parts the paragraphs, and the two numbers
    // before the words choose the paragraph and character style.
    const QString objects =
        object(1, 1, box(10, 20, 200, 50) + "<layer>3</layer><bwml>0<bws>1<bws>Hi <there<bwb>0<bws>0<bws>you</bwml>")
        + object(2, 2, box(5, 6, 100, 40) + "<style>1</style>")
        + object(3, 10, "<display_link_0>" + object_id(4) + "</display_link_0>")
        + object(4, 3, box(1, 2, 30, 40) + image(png_bytes))
        + object(5, 11, box(7, 8, 9, 9))
        + object(6, 12, QString())
        + object(7, 1, "<hidden>2</hidden><bwml>0<bws>0<bws>quiet</bwml>");
    const QString content =
        "<screen_list>a1</screen_list><options_and_buttons><show_overall_score>0</show_overall_score>"
        "<custom_results_template><screen_header>H:__text__</screen_header><plain_text>P:__text__</plain_text>"
        "<screen_footer>F</screen_footer></custom_results_template></options_and_buttons>";
    const QString style = "<ps0><start_tag><p></start_tag><end_tag></p></end_tag></ps0><cs0><start_tag></start_tag></cs0>"
                          "<cs1><start_tag><b></start_tag><end_tag></b></end_tag></cs1>"
                          "<shape_styles><ss1><line_width>3</line_width><line_colour>c00</line_colour>"
                          "<fill_colour>00c</fill_colour></ss1></shape_styles>";
    // Object 7 is named before object 1, so "quiet" fills the screen header and the text of object
    // 1 the plain line. The order of this list decides, not the order of the objects.
    const QString results = "<results_text_list>" + object_id(7) + ";" + object_id(1) + "</results_text_list>";
    fixture->editor.send(bw_test_editor::start({screen("a1", 0, objects, results)}, content, QString(), style,
                                               QString(), QString(), QStringLiteral("1")));
    // The build answers through the event loop, so the test has to wait for the message before it
    // reads anything from it.
    QTRY_VERIFY(!fixture->editor.first(QStringLiteral("build_finished")).isEmpty());
    const QString finished = fixture->editor.first(QStringLiteral("build_finished"));

    // The order counts: the picture's file comes before the page that shows it, and the closing
    // files come last.
    QCOMPARE(bw_test_editor::plain_file_names(finished),
             (QStringList{"blank.html", "screen_size.html", published(4) + ".png", "q0.html"}
              + bw_test_editor::closing_files()));
    const QHash<QString, QByteArray> files = bw_test_editor::plain_files(finished);
    QCOMPARE(files.value(published(4) + ".png"), png_bytes);
    // The inner box of the shape is its outer box less the line on both sides: with line width 3,
    // 100 - 2*3 = 94 and 40 - 2*3 = 34, starting at 3,3. Text 1 takes its z-index from the layer;
    // the shape and the picture, which have none, get 1.
    QCOMPARE(QString::fromUtf8(files.value(QStringLiteral("q0.html"))),
             "{T(" + published(1) + ",visible,3,10,20,200,50)[<p><b>Hi &lt;there</b></p>\n<p>you</p>]"
             "S(" + published(2) + ",visible,5,6,100,40,3,3,94,34,c00,00c,1)"
             "P(" + published(4) + ".png,hidden,1,2,30,40,1)}");
    // The results text is a page: the typed "<" stays text.
    QCOMPARE(app->lists.results_screens, QStringList{"H:\u2068quiet\u2069\nP:\u2068Hi &lt;there you\u2069\nF"});
    // Comes from object 6, whose type 12 is logged and passed over without stopping the build.
    QVERIFY(fixture->home.read_editor_log().contains(QStringLiteral("Warning: Unidentified object type")));
}

void test_bw_main_app_objects::preparation_screen_start_button()
{
    // The height is left out on purpose, to show that a missing size becomes 100.
    app->style_settings = bw_string(QStringLiteral("<start_button><file_name>go</file_name><suffix>.gif</suffix>"
                                                   "<width>60</width></start_button>"));
    const QString button = object(5, 11, box(7, 8, 9, 9));
    // The place comes from the object's box, but the size from the style: 60 and the default 100,
    // not the 9 by 9 of the box.
    QCOMPARE(walk(screen("a", 1, button)).inner_html, "B(" + published(5) + ",go.gif,7,8,60,100)");
    QCOMPARE(walk(screen("a", 0, button)).inner_html, QString());
    // A name that is no file's name of the style's folder is not put in the
    // page at all: nothing of it is filled in as a placeholder, nor ends the attribute.
    app->style_settings = bw_string(QStringLiteral("<start_button><file_name>a__top__\"</file_name><suffix>__id__.gif</suffix>"
                                                   "</start_button>"));
    // Name and suffix are dropped together, so the suffix's own __id__ is not filled in either.
    // The button itself stays, with both sizes at their default of 100.
    QCOMPARE(walk(screen("a", 1, button)).inner_html, "B(" + published(5) + ",,7,8,100,100)");
}

void test_bw_main_app_objects::text_markup_data()
{
    QTest::addColumn<QString>("bwml");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    // Where the markup alone drops a paragraph whose style is missing, the
    // build keeps it as a plain one; and the author's words are written so
    // that no later stage of the page takes any of them for its own.
    const QHash<QByteArray, QString> kept{
        {"unknown style inside a list",
         "<ol type=\"1\">\n<li>a</li>\n</ol>\n<p>x</p>\n<ol type=\"1\">\n<li>b</li>\n</ol>"},
        {"worked example", "<h2>Hello there <b>big world</b></h2>\n<p>Say &#39;yes&#39;</p>\n<p></p>"},
        {"typed markup as stored", "<p>x&lt;y &amp; z<b>&lt;&#47;b&#119;ml&gt;&lt;b&#119;b&gt;</b></p>"}};
    // The shared reading cases are reused, and kept replaces the expected HTML where the build
    // differs. The lookup goes by row name, so renaming a shared case without changing it in kept
    // brings back the shared HTML. The plain text is the same for both.
    for (const auto &row : bw_bwml_cases::readings())
        QTest::newRow(row.name) << QString::fromUtf8(row.bwml)
                                << kept.value(QByteArray(row.name), QString::fromUtf8(row.html))
                                << QString::fromUtf8(row.plain);
}

// The markup cases, through the style settings the build reads.
void test_bw_main_app_objects::text_markup()
{
    QFETCH(QString, bwml);
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QString style;
    const QList<s_bwml_style> table = bw_bwml_cases::styles();
    // Writes the table back as the tagged settings that read_styles parses. Both tags go in
    // through one two-argument arg call, so a place marker inside the start tag would not be
    // filled by the end tag.
    for (int p = 0; p < table.size(); ++p)
        style += QStringLiteral("<ps%1><start_tag>%2</start_tag><end_tag>%3</end_tag><list_type>%4</list_type></ps%1>")
                     .arg(p)
                     .arg(table.at(p).start_tag, table.at(p).end_tag)
                     .arg(table.at(p).list_type);
    // Character styles are taken from the first paragraph style alone, so the table must not be
    // empty, and a difference in its later rows would not show here. The index runs over the start
    // tags, so there must be at least as many end tags.
    for (int c = 0; c < table.first().character_start_tags.size(); ++c)
        style += QStringLiteral("<cs%1><start_tag>%2</start_tag><end_tag>%3</end_tag></cs%1>")
                     .arg(c)
                     .arg(table.first().character_start_tags.at(c), table.first().character_end_tags.at(c));
    app->styles = bw_main_app::read_styles(bw_string(style));
    // With the bare placeholder as template, the page is exactly the converted text and can be
    // compared with the case's HTML.
    app->templates.insert(QStringLiteral("text"), QStringLiteral("__text__"));
    const s_build_screen screen = walk(bw_test_objects::screen("a", 0, object(1, 1, "<bwml>" + bwml + "</bwml>")));
    QCOMPARE(screen.inner_html, html);
    // The plain reading is kept beside the HTML, under the published id of its object.
    QCOMPARE(screen.text_hash.value(published(1)), plain);
}

void test_bw_main_app_objects::text_without_its_style_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("logged");
    // Style 2 is missing, so the first and third paragraphs fall back to a plain p, while the
    // second keeps its h1 and b.
    QTest::newRow("one style of three") << "<ps0><start_tag><h1></start_tag><end_tag></h1></end_tag></ps0>"
                                           "<cs0><start_tag></start_tag></cs0><cs1><start_tag><b></start_tag><end_tag></b></end_tag></cs1>"
                                        << "<p>Lost</p>\n<h1><b>kept</b></h1>\n<p>again</p>" << "2";
    // With no styles at all, paragraph style 0 is missing as well, so two numbers are logged, and
    // character style 1 adds no b.
    QTest::newRow("no styles at all") << "" << "<p>Lost</p>\n<p>kept</p>\n<p>again</p>" << "0,2";
}

// A paragraph whose style the style set lacks is published plainly, and each
// missing style is logged once however often it is met.
void test_bw_main_app_objects::text_without_its_style()
{
    QFETCH(QString, style);
    QFETCH(QString, html);
    QFETCH(QString, logged);
    app->styles = bw_main_app::read_styles(bw_string(style));
    app->templates.insert(QStringLiteral("text"), QStringLiteral("[__text__]"));
    // Style 2 is used twice in this text and the text stands in two objects, so the missing style
    // is met four times but may be logged once.
    const QString bwml = "2<bws>0<bws>Lost<bwb>0<bws>1<bws>kept<bwb>2<bws>0<bws>again";
    const QString text = object(1, 1, "<bwml>" + bwml + "</bwml>");
    QCOMPARE(walk(bw_test_objects::screen("a", 0, text + object(2, 1, "<bwml>" + bwml + "</bwml>"))).inner_html,
             "[" + html + "][" + html + "]");
    const QString log = fixture->home.read_editor_log();
    // The line break is part of the search, so that style 2 is not also found in a line about
    // style 20.
    for (const QString &number : logged.split(QLatin1Char(',')))
        QCOMPARE(log.count(QStringLiteral("Paragraph style missing from the style, text published as plain "
                                          "paragraphs: ") + number + QLatin1Char('\n')),
                 1);
}

void test_bw_main_app_objects::published_selections()
{
    // The doubled comma and the stray semicolons make empty entries, which must not turn into ids.
    // What follows an id after a colon, such as :-5, is carried over unchanged to the published
    // id.
    const s_build_screen screen = walk(bw_test_objects::screen(
        "a", 0, QString(),
        "<published_selections>" + object_id(1) + ",," + object_id(2) + ":-5," + object_id(3) + ":7</published_selections>"
        "<results_text_list>;" + object_id(4) + ";;" + object_id(5) + "</results_text_list>"));
    QCOMPARE(screen.published_selections, (QStringList{published(1), published(2) + ":-5", published(3) + ":7"}));
    QCOMPARE(screen.results_text_ids, (QStringList{published(4), published(5)}));
    QCOMPARE(screen.results_slots, (QStringList{QString(), QString()}));
}

void test_bw_main_app_objects::feedback_order_and_links()
{
    // Tops are 50, 20, 50 and none, in that order. fb_target numbers the objects, so the sorted
    // list can be read back from it.
    const s_build_screen screen = walk(bw_test_objects::screen(
        "a", 0,
        object(1, 10, box(0, 50, 1, 1) + "<fb_target>1</fb_target>")
            + object(2, 10, box(0, 20, 1, 1) + "<fb_target>2</fb_target><display_link_2>" + object_id(9)
                     + "</display_link_2><text_link>" + object_id(8) + "</text_link><fb_condition>3</fb_condition>")
            + object(3, 10, box(0, 50, 1, 1) + "<fb_target>3</fb_target><hidden>2</hidden>")
            + object(4, 10, "<fb_target>4</fb_target>")));
    QList<int> targets;
    for (const s_feedback &feedback : screen.feedback_list)
        targets << feedback.fb_target;
    // Sorted by top: object 4, which has no box, comes first, then 2 at 20. Objects 1 and 3 share
    // 50 and keep their record order, so the sort has to be stable. Being hidden does not take
    // object 3 off the list.
    QCOMPARE(targets, (QList<int>{4, 2, 1, 3}));
    // Second after sorting, which is object 2. Its single link is stored as display_link_2, so the
    // gap at 0 and 1 must neither end the search nor leave empty entries.
    const s_feedback &linked = screen.feedback_list.at(1);
    QCOMPARE(linked.display_links, QStringList{published(9)});
    QCOMPARE(linked.text_link, published(8));
    QCOMPARE(linked.control_link, QString());
    QCOMPARE(linked.fb_condition, 3);
    // A feedback object without a condition gets 1, not 0.
    QCOMPARE(screen.feedback_list.at(0).fb_condition, 1);
}

void test_bw_main_app_objects::text_background_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("background");
    // The background reaches beyond the text box: 5 left, 4 up, 4 wider and 10 taller, each with
    // the line width added. For width 2 this gives 10-5-2 = 3, 20-4-2 = 14, 200+4+2 = 206 and
    // 50+10+2 = 62. The inner box is then 206-4 = 202 by 62-4 = 58.
    QTest::newRow("line width 2") << box(10, 20, 200, 50) + "<background_style>3</background_style>"
                                  << "S(" + published(1) + "_shape,visible,3,14,206,62,2,2,202,58,c00,,1)";
    // A style without a line width counts as 0, so the inner and outer boxes are the same size.
    // The left side becomes 3-5 = -2 and is not held at the edge.
    QTest::newRow("line width 0 near the edge") << box(3, 20, 200, 50) + "<background_style>1</background_style>"
                                                << "S(" + published(1) + "_shape,visible,-2,16,204,60,0,0,204,60,,,1)";
    // A style that exists but holds nothing gives no shape at all, as if no background had been
    // asked for.
    QTest::newRow("empty style") << box(3, 20, 200, 50) + "<background_style>2</background_style>" << "";
    QTest::newRow("none") << box(3, 20, 200, 50) << "";
}

void test_bw_main_app_objects::text_background()
{
    QFETCH(QString, fields);
    QFETCH(QString, background);
    app->templates.insert(QStringLiteral("text"), QStringLiteral("T"));
    // background_style counts from one while the ss tags count from zero: 3 picks ss2, 1 picks ss0
    // and 2 the empty ss1.
    app->style_settings = bw_string(QStringLiteral("<shape_styles><ss0><line_colour></line_colour></ss0><ss1></ss1>"
                                                   "<ss2><line_width>2</line_width><line_colour>c00</line_colour></ss2>"
                                                   "</shape_styles>"));
    // The shape has to come before its text in the page.
    QCOMPARE(walk(screen("a", 0, object(1, 1, fields))).inner_html, background + "T");
}

void test_bw_main_app_objects::notes_by_publish_type_data()
{
    QTest::addColumn<int>("publish_type");
    QTest::addColumn<bool>("published");
    // Types 1 to 4 and 8 publish notes; 5, 6, 7 and 9 leave them out.
    for (int type = 1; type <= 9; ++type)
        QTest::addRow("type %d", type) << type << (type <= 4 || type == 8);
}

void test_bw_main_app_objects::notes_by_publish_type()
{
    QFETCH(int, publish_type);
    QFETCH(bool, published);
    app->templates.insert(QStringLiteral("text"), QStringLiteral("T(__id__)"));
    app->publish_type = publish_type;
    // The local names screen and published hide the helper functions of the same names, so both
    // helpers are called with their namespace.
    const s_build_screen screen = walk(bw_test_objects::screen("a", 0, object(1, 1, "<note>2</note>")));
    QCOMPARE(screen.inner_html, published ? "T(" + bw_test_objects::published(1) + ")" : QString());
}

void test_bw_main_app_objects::picture_data_data()
{
    QTest::addColumn<QByteArray>("rendered");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("file");  // suffix of the file, empty for none
    QTest::addColumn<QByteArray>("content");
    const QByteArray twenty(20, 'x');
    // The two limits differ by one: a rendered image needs more than 20 bytes, a stored one at
    // least 20. Here 21 bytes are enough, so the rendered image wins over the stored picture and
    // is named .png whatever its bytes are.
    QTest::newRow("rendered image first") << QByteArray(21, 'r') << png_bytes << ".png" << QByteArray(21, 'r');
    // One byte short of the rendered limit, so the stored picture is used, and its first bytes
    // decide the suffix.
    QTest::newRow("rendered image of 20 bytes") << QByteArray(20, 'r') << QByteArray("GIF89a" + twenty) << ".gif"
                                                << QByteArray("GIF89a" + twenty);
    QTest::newRow("stored jpeg") << QByteArray() << QByteArray("\xff\xd8\xff" + twenty) << ".jpg"
                                 << QByteArray("\xff\xd8\xff" + twenty);
    // The letters PNG count only when they start at byte 1, after the signature's first byte. Here
    // they start at byte 2, and data that is not recognised is named .jpg.
    QTest::newRow("PNG not at byte 1") << QByteArray() << QByteArray("xxPNG" + twenty) << ".jpg"
                                       << QByteArray("xxPNG" + twenty);
    QTest::newRow("stored 20 bytes") << QByteArray() << twenty << ".jpg" << twenty;
    // Too short to be a picture: neither a file nor an element in the page may come of it.
    QTest::newRow("stored 19 bytes") << QByteArray() << QByteArray(19, 'x') << "" << QByteArray();
}

void test_bw_main_app_objects::picture_data()
{
    QFETCH(QByteArray, rendered);
    QFETCH(QByteArray, stored);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    // The rendered image is not part of the object. It is a field of the screen record, and its
    // tag is built from the object's published id.
    const QString more = rendered.isEmpty() ? QString()
                                            : "<" + published(1) + "_pic_image>" + QString::fromLatin1(rendered.toBase64())
                                                  + "</" + published(1) + "_pic_image>";
    const s_build_screen screen = walk(bw_test_objects::screen("a", 0, object(1, 3, image(stored)), more));
    // Without a file there is no content to compare, so the row ends here.
    if (file.isEmpty()) {
        QCOMPARE(app->file_names, QStringList());
        QCOMPARE(screen.inner_html, QString());
        return;
    }
    QCOMPARE(app->file_names, QStringList{published(1) + file});
    // Names and contents are parallel lists, so entry 0 belongs to the single name checked above.
    // value() gives an empty array if the list is empty, which makes the test fail instead of
    // crash.
    QCOMPARE(app->file_contents.value(0), content);
    // The object has no box, so place and size all fall back to 100.
    QCOMPARE(screen.inner_html, "P(" + published(1) + file + ",visible,100,100,100,100,1)");
}

void test_bw_main_app_objects::walk_ends_data()
{
    QTest::addColumn<QString>("objects");
    QTest::addColumn<int>("published");
    QString many;
    // One object more than the walk takes. The numbers start again after 255, so ids occur twice,
    // and the expected 500 shows that a repeated id is still published.
    for (int i = 0; i < 501; ++i)
        many += object(i % 256, 1, QString());
    QTest::newRow("501 objects") << many << 500;
    // Object 3 is a good object but stands after the empty element, so it is never reached.
    QTest::newRow("empty element ends the walk")
        << object(1, 1, QString()) + element(object_id(2), QString()) + object(3, 1, QString()) << 1;
    QTest::newRow("other tags are passed by") << object(1, 1, QString()) + "<x>1</x>" + object(3, 1, QString()) << 2;
}

void test_bw_main_app_objects::walk_ends()
{
    QFETCH(QString, objects);
    QFETCH(int, published);
    app->templates.insert(QStringLiteral("text"), QStringLiteral("T"));
    // The template is a single T, so the length of the page is the number of objects published.
    QCOMPARE(walk(screen("a", 0, objects)).inner_html, QString(published, QLatin1Char('T')));
}

// An id that is not an object id never becomes a file name or an element id.
void test_bw_main_app_objects::hostile_object_id()
{
    // Begins like an object id but goes on with a path, so a test of the prefix alone would let it
    // through.
    const QString hostile = QStringLiteral("bw_object-../../../x");
    // The bad id is tried as the name of a picture object, as a display link and as a control
    // link. Object 3 follows to show that the walk goes on after a rejected element.
    const s_build_screen screen = walk(bw_test_objects::screen(
        "a", 0,
        element(hostile, "<otype>3</otype>" + image(png_bytes))
            + object(2, 10, "<display_link_0>bw_object-1'+x</display_link_0><control_link>" + hostile + "</control_link>")
            + object(3, 3, image(png_bytes))));
    QCOMPARE(app->file_names, QStringList{published(3) + ".png"});
    QCOMPARE(screen.inner_html, "P(" + published(3) + ".png,visible,100,100,100,100,1)");
    // The feedback object itself is kept and loses just the links that are not ids.
    QCOMPARE(screen.feedback_list.size(), 1);
    QCOMPARE(screen.feedback_list.at(0).display_links, QStringList());
    QCOMPARE(screen.feedback_list.at(0).control_link, QString());
    QVERIFY(fixture->home.read_editor_log().contains(hostile));
}

void test_bw_main_app_objects::ticks_and_crosses()
{
    app->templates.insert(QStringLiteral("ticksandcrosses"),
                          QStringLiteral("__id__|__suffix__|__tick_width__|__tick_height__|__cross_width__|"
                                         "__cross_height__|__tick_top__|__tick_left__"));
    // The marks sit near the lower right corner of the answer: left 100+100-10 = 190 and top
    // 100+100-20 = 180. Without a style the marks are 40 by 40 and the suffix is empty.
    QCOMPARE(app->ticks_and_crosses(QStringLiteral("bw1"), 100, 100, 100, 100),
             QStringLiteral("bw1||40|40|40|40|180|190"));
    app->style_settings = bw_string(QStringLiteral("<tick_cross><suffix>.png</suffix><tick><width>20</width>"
                                                   "<height>21</height></tick><cross><width>22</width>"
                                                   "<height>23</height></cross></tick_cross>"));
    // The same sums with other numbers: -5+10-10 = -5 and 0+10-20 = -10. Negative places are kept,
    // and the size of the marks does not move them.
    QCOMPARE(app->ticks_and_crosses(QStringLiteral("bw1"), -5, 0, 10, 10),
             QStringLiteral("bw1|.png|20|21|22|23|-10|-5"));
}

void test_bw_main_app_objects::add_percent_or_score_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing") << 0 << "" << 100 << "";
    QTest::newRow("below nothing") << -1 << "" << 100 << "";
    // Bare text starts at the right edge of the answer, 100+100 = 200, and 12 above its top.
    QTest::newRow("percent") << 1 << "" << 100 << "pct 88,200 5a5a5a id";
    // A panel on the right starts 44 beyond the answer: 100+100+44 = 244. The rest follows from
    // the panel's 80 by 18: the shade begins 40 left and 5 up and is 80 wider and 20 taller, the
    // bar lies 1 inside all round, so 78 by 16, and the score goes at 88+18+1 = 107.
    QTest::newRow("right") << 2 << "" << 100 << "244,88|204,83,160,38|80,18,78,16|209,329|89,245,107|f1f1f1,b2b2b2,f00f,1e1e1e 5a5a5a id";
    // On the left the panel's own width counts too: 100-80-44 = -24.
    QTest::newRow("left") << 3 << "" << 100 << "-24,88|-64,83,160,38|80,18,78,16|-59,61|89,-23,107|f1f1f1,b2b2b2,f00f,1e1e1e 5a5a5a id";
    QTest::newRow("below") << 4 << "" << 100 << "100,214|60,209,160,38|80,18,78,16|65,185|215,101,233|f1f1f1,b2b2b2,f00f,1e1e1e 5a5a5a id";
    QTest::newRow("above") << 5 << "" << 100 << "100,62|60,57,160,38|80,18,78,16|65,185|63,101,81|f1f1f1,b2b2b2,f00f,1e1e1e 5a5a5a id";
    // A mode past the last known one is laid out like the panel on the right, whereas 0 and below
    // give nothing.
    QTest::newRow("beyond above") << 7 << "" << 100 << "244,88|204,83,160,38|80,18,78,16|209,329|89,245,107|f1f1f1,b2b2b2,f00f,1e1e1e 5a5a5a id";
    // A wider panel moves further left, 300-120-44 = 136, and its greatest left follows the width:
    // 136+120+5 = 261. A greater height leaves the top at 88 and moves the score down to 88+24+1 =
    // 113.
    QTest::newRow("sized panel left") << 3 << "<width>120</width><height>24</height>" << 300
                                      << "136,88|96,83,200,44|120,24,118,22|101,261|89,137,113|f1f1f1,b2b2b2,f00f,1e1e1e 5a5a5a id";
}

void test_bw_main_app_objects::add_percent_or_score()
{
    QFETCH(int, mode);
    QFETCH(QString, style);
    QFETCH(int, left);
    QFETCH(QString, expected);
    app->templates.insert(QStringLiteral("percent_text"), QStringLiteral("pct __top__,__left__ __shade_colour__ __id__"));
    // Bars part the groups of values, so a failing comparison shows which group is off: panel,
    // shade, sizes, range, bar and score places, colours.
    app->templates.insert(QStringLiteral("percent_score"),
                          QStringLiteral("__left__,__top__|__shade_left__,__shade_top__,__shade_width__,"
                                         "__shade_height__|__width__,__height__,__bar_width__,__bar_height__|"
                                         "__min_left__,__max_left__|__bar_top__,__bar_left__,__score_top__|"
                                         "__bg_colour__,__bar_colour__,__font_colour__,__line_colour__ "
                                         "__shade_colour__ __id__"));
    // One colour is written with a leading hash and the expected strings have it without, so both
    // spellings must come out alike.
    app->style_settings = bw_string("<score>" + style + "<fill_colour>f1f1f1</fill_colour><bar_colour>b2b2b2</bar_colour>"
                                    "<font_colour>#f00f</font_colour><line_colour>1e1e1e</line_colour>"
                                    "<shade_colour>5a5a5a</shade_colour></score>");
    QCOMPARE(app->add_percent_or_score(e_show_ps(mode), left, 100, 100, 100, QStringLiteral("id")), expected);
}

// On the shipped templates: a score panel's parts have ids of their own, none
// the answer's, and the bar is empty until the answer is marked; a drag
// without its picture leaves no placeholder and no image of no file.
void test_bw_main_app_objects::shipped_score_panel_and_drag()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/build.bwc"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Replaces the short templates from init, because the ids and attributes checked below exist
    // only in the shipped ones.
    app->templates = bw_main_app::read_named_templates(bw_string(bw_test::decipher(file.readAll())));
    const QString id = published(3);
    static const QRegularExpression id_attribute(QStringLiteral("id=\"([^\"]*)\""));
    // Counts through the enum, so the score modes must stay consecutive between these two names.
    for (int mode = sp_score_right; mode <= sp_score_above; ++mode) {
        const QString panel = app->add_percent_or_score(e_show_ps(mode), 100, 100, 100, 100, id);
        QStringList ids;
        for (const QRegularExpressionMatch &match : id_attribute.globalMatch(panel))
            ids << match.captured(1);
        QCOMPARE(ids.size(), 6);
        // removeDuplicates returns how many entries it removed, so 0 means that all six ids
        // differ.
        QCOMPARE(ids.removeDuplicates(), 0);
        QVERIFY2(!ids.contains(id), qPrintable(panel));
        for (const QString &part : ids)
            QVERIFY2(part.startsWith(id + QLatin1Char('_')), qPrintable(part));
        // The closing quote in the search keeps out ids that merely begin with _bar. The check
        // then stops at the first closing bracket, so a zero width in a later element cannot pass
        // for the bar's own.
        const QString bar = panel.mid(panel.indexOf(QStringLiteral("id=\"") + id + QStringLiteral("_bar\"")));
        QVERIFY2(bar.left(bar.indexOf(QLatin1Char('>'))).contains(QStringLiteral("width:0px;")), qPrintable(bar));
    }

    app->options.show_ticks = false;
    app->options.mark_display = 0;
    // A drag object with text but no picture data, so the template's picture part has nothing to
    // show.
    const QString drag = walk(bw_test_objects::screen("a", 0, object(3, 9, box(10, 20, 30, 40)
                                                                         + "<bwml>0<bws>0<bws>Paris</bwml>")))
                             .inner_html;
    QVERIFY2(drag.contains(QStringLiteral("<p>Paris</p>")), qPrintable(drag));
    QVERIFY2(drag.contains(QStringLiteral("id=\"") + id + QStringLiteral("\" class=\"bw_drag\"")), qPrintable(drag));
    // Two underscores in a row would be a placeholder left unfilled, and src= an image element
    // without a file.
    QVERIFY2(!drag.contains(QStringLiteral("__")) && !drag.contains(QStringLiteral("src=")), qPrintable(drag));
}

// The class with Q_OBJECT is defined in a source file and not in a header, so its moc code has to
// be included here, after the definition.
BW_TEST_GUILESS_MAIN(test_bw_main_app_objects)
#include "test_bw_main_app_objects.moc"
