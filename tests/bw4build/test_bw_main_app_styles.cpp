/*
 * Checks what becomes of a style's files and values when the builder uses them. The file and
 * folder tests go through build(), which starts a bw_main_app on the port of the fixture's editor,
 * sends it a start command and hands back the build_finished answer; the tests then look at the
 * files in that answer, the pieces the editor received or the log. They share the fixture, the app
 * and the style folder, which init() and cleanup() renew around each data row. The tests of the
 * style table and of single values call static functions of bw_main_app and need no running build.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include "bw_test_main.h"

#include "bw4build/bw_main_app.h"
#include "bw_test.h"
#include "bw_test_editor.h"

// Qt Test runs init() and cleanup() around each row of data, not once per slot, so a row may add
// files to the style folder without another row seeing them. A slot whose name ends in _data fills
// the table for the slot named without that ending.
class test_bw_main_app_styles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void style_files_reach_buttons_data();
    void style_files_reach_buttons();
    void style_data_of_a_publication();
    void folder_outside_databases_is_not_read_data();
    void folder_outside_databases_is_not_read();
    void style_table_data();
    void style_table();
    void style_values_of_their_kind_data();
    void style_values_of_their_kind();

private:
    // Owned by the test: made in init() and deleted in cleanup(), so it is valid only while a row
    // runs.
    bw_build_fixture *fixture = nullptr;
    // Owned; stays null until build() makes it. Rows that never build delete a null pointer in
    // cleanup(), which does nothing.
    bw_main_app *app = nullptr;
    // Ends in a slash, so the tests append a file's name to it directly.
    QString style_folder;
    QString build(const QString &folder, const QString &publish_type);
};

// Lays out a style folder with one file for each rule: settings, a name that differs only in case,
// a picture, a hidden file, a file one level down and a link. A failed QVERIFY leaves init() at
// once, so the later files would then not exist.
void test_bw_main_app_styles::init()
{
    fixture = new bw_build_fixture;
    QVERIFY(fixture->program.write_enciphered(QStringLiteral("build.bwc"),
                                      QStringLiteral("<bwname>blank_page</bwname><bwresource>B</bwresource>")));
    // A folder below the styles folder of a database is the shape the builder accepts; the rows of
    // folder_outside_databases_is_not_read_data() show its near misses.
    style_folder = fixture->home.data_folder() + QStringLiteral("db-1/styles/plain/");
    QVERIFY(bw_test::write_file(style_folder + QStringLiteral("style.txt"), "<css>x</css>"));
    // Needs a file system that tells capitals from small letters; otherwise this write would
    // replace style.txt.
    QVERIFY(bw_test::write_file(style_folder + QStringLiteral("Style.txt"), "case"));
    // The length is given because the bytes hold a zero in fifth place: without it QByteArray
    // would stop there and keep four bytes of the six.
    QVERIFY(bw_test::write_file(style_folder + QStringLiteral("tick.png"), QByteArray("\x89PNG\0\x01", 6)));
    QVERIFY(bw_test::write_file(style_folder + QStringLiteral(".hidden"), "hidden"));
    // A picture by its ending, so its absence from the results can come only from its lying in a
    // folder within.
    QVERIFY(bw_test::write_file(style_folder + QStringLiteral("sub/inner.png"), "inner"));
    // A link among the style's files leads to no file of the style: what it
    // names is never read, published or sent to the station.
    const QString secret = fixture->home.path() + QStringLiteral("/secret.txt");
    QVERIFY(bw_test::write_file(secret, "secret"));
    // QFile::link takes the target first and the link's name second. The link ends in png, a kind
    // that is published, so only its being a link can keep it out.
    QVERIFY(QFile::link(secret, style_folder + QStringLiteral("linked.png")));
}

// The app goes before the fixture, because it was made on the port of the fixture's editor.
void test_bw_main_app_styles::cleanup()
{
    delete app;
    // Without this a following row that makes no app would delete the old one a second time.
    app = nullptr;
    delete fixture;
}

// Runs one build to its end and returns the editor's first build_finished answer, or an empty text
// if none came in time. Call it once in a row: app holds a single build, and cleanup() deletes
// just that one.
QString test_bw_main_app_styles::build(const QString &folder, const QString &publish_type)
{
    app = new bw_main_app(fixture->editor.port());
    // On failure the QTRY macros run a bare return, which does not compile in a function that
    // returns a QString; the lambda gives them a void one. A failure therefore leaves the lambda
    // alone: the test counts as failed, but build() carries on. The start command is sent after
    // the wait for build_ready.
    [&] { QTRY_COMPARE(fixture->editor.commands(), QStringList{QStringLiteral("build_ready")}); }();
    // Of the start command only the style folder and the publish type vary between tests; the
    // other arguments stay empty.
    fixture->editor.send(bw_test_editor::start({}, QString(), folder, QString(), QString(), QString(), publish_type));
    [&] { QTRY_VERIFY(!fixture->editor.first(QStringLiteral("build_finished")).isEmpty()); }();
    return fixture->editor.first(QStringLiteral("build_finished"));
}

// Each row adds one file to the style folder. The flags are separate because there are three
// outcomes: published, left out with a line in the log, and, for hidden files, left out without
// one.
void test_bw_main_app_styles::style_files_reach_buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("published");
    QTest::addColumn<bool>("logged");  // left out and named in the log
    QTest::newRow("picture") << "start_1.png" << true << false;
    QTest::newRow("picture in capitals") << "Start_2.PNG" << true << false;
    QTest::newRow("photograph") << "back.jpg" << true << false;
    QTest::newRow("photograph, long kind") << "back.JPEG" << true << false;
    QTest::newRow("moving picture") << "wait.gif" << true << false;
    QTest::newRow("bitmap") << "old.bmp" << true << false;
    QTest::newRow("icon") << "mark.ico" << true << false;
    QTest::newRow("style sheet") << "more.css" << true << false;
    QTest::newRow("fonts") << "face.woff" << true << false;
    QTest::newRow("fonts, second form") << "face.woff2" << true << false;
    QTest::newRow("true type font") << "face.TTF" << true << false;
    QTest::newRow("open type font") << "face.otf" << true << false;
    // From this row on nothing is published. The name alone decides, since the test writes the
    // same bytes under each name.
    QTest::newRow("page") << "evil.html" << false << true;
    QTest::newRow("page in capitals") << "evil.HTML" << false << true;
    QTest::newRow("page of another spelling") << "evil.htm" << false << true;
    QTest::newRow("page named as the build's") << "index.html" << false << true;
    QTest::newRow("page of markup") << "evil.xhtml" << false << true;
    QTest::newRow("drawing") << "evil.svg" << false << true;
    QTest::newRow("script") << "evil.js" << false << true;
    QTest::newRow("document") << "evil.xml" << false << true;
    QTest::newRow("text") << "notes.txt" << false << true;
    QTest::newRow("no kind") << "README" << false << true;
    // The dot is there but nothing follows it, so the file has no kind, although its stem is that
    // of the fixture's picture.
    QTest::newRow("ends in its dot") << "tick." << false << true;
    // Where a back slash is an ordinary character this is one file name, and it ends in png. It is
    // refused for the back slash, which elsewhere would separate folders and lead upwards.
    QTest::newRow("a back slash in its name") << "a\\..\\..\\index.png" << false << true;
    QTest::newRow("a line break in its name") << "a\nb.png" << false << true;
    // Of a published kind, yet passed over for its leading dot, and not mentioned in the log.
    QTest::newRow("hidden picture") << ".tick.png" << false << false;
    QTest::newRow("web server's settings") << ".htaccess" << false << false;
}

// A style lends the pages its pictures, style sheets and fonts: those go
// below "buttons/", byte for byte, whatever the case of their kind. A page,
// drawing, script or document of the folder, or a file of no kind, would
// run on the exam's own site, where it could read and drive the candidate's
// pages: it is left out of the publication, and named in the log.
void test_bw_main_app_styles::style_files_reach_buttons()
{
    QFETCH(QString, name);
    QFETCH(bool, published);
    QFETCH(bool, logged);
    // Markup under every name, pictures included: the row named start_1.png is published with
    // these very bytes, which shows that content is not looked at.
    const QByteArray bytes = "<html><script>parent.document.body.id='owned'</script></html>";
    QVERIFY(bw_test::write_file(style_folder + name, bytes));
    fixture->home.create_editor_log();
    const QHash<QString, QByteArray> files = bw_test_editor::plain_files(build(style_folder, QStringLiteral("9")));
    // Anchored at the start, so the build's own pages stay out of the comparison.
    QStringList buttons = files.keys().filter(QRegularExpression(QStringLiteral("^buttons/")));
    // The keys of a QHash come in no fixed order, so both lists are sorted before they are
    // compared.
    buttons.sort();
    // The fixture's picture always; its settings, a name that differs from
    // them only in case, its hidden file, a file of a folder within and a link never.
    QStringList expected{QStringLiteral("buttons/tick.png")};
    if (published)
        expected.prepend(QStringLiteral("buttons/") + name);
    // Prepending alone does not give the sorted order: wait.gif, for example, belongs after
    // tick.png.
    expected.sort();
    // The whole list is compared, so a file too many fails the test as much as a missing one.
    QCOMPARE(buttons, expected);
    QCOMPARE(files.value(QStringLiteral("buttons/tick.png")), QByteArray("\x89PNG\0\x01", 6));
    if (published)
        QCOMPARE(files.value(QStringLiteral("buttons/") + name), bytes);
    // Nothing of the style's takes a page's place at the top.
    QVERIFY(!files.values().contains(bytes) || published);
    const QString log = fixture->home.read_editor_log();
    // The equality checks both ways: a published or hidden file must not be named in the log. The
    // line break row is looked up as "a b.png", because simplified() turns the break into a space.
    QVERIFY2(log.contains(QStringLiteral("not published: ") + name.simplified()) == logged, qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("not published: Style.txt")), qPrintable(log));
}

// A publication keeps its style's files with the version: each goes to the
// editor as a file of its own, marked as the style's, its settings among them.
// A name the editor would refuse, and the publication with it, stays behind.
void test_bw_main_app_styles::style_data_of_a_publication()
{
    // A fourth visible name in the folder itself, which must be missing from the list below.
    QVERIFY(bw_test::write_file(style_folder + QStringLiteral("a\\..\\tick.png"), "slanted"));
    QVERIFY(!build(style_folder, QStringLiteral("9")).isEmpty());
    QHash<QString, QByteArray> style;
    for (const bw_test_editor::s_streamed &file : std::as_const(fixture->editor.last_build))
        if (file.part == QLatin1String("style"))
            style.insert(file.name, file.data);
    QStringList names = style.keys();
    names.sort();
    // Unlike the buttons folder, the stored version takes both settings names along. The hidden
    // file, the file within sub, the link and the name with back slashes are missing here as well.
    // Capitals sort before small letters, hence Style.txt first.
    QCOMPARE(names, (QStringList{"Style.txt", "style.txt", "tick.png"}));
    QCOMPARE(style.value(QStringLiteral("tick.png")), QByteArray("\x89PNG\0\x01", 6));
    QVERIFY(fixture->editor.broken_pieces.isEmpty());
}

// Paths are relative to the fixture's home. Each is a near miss of a folder below a database's
// styles folder.
void test_bw_main_app_styles::folder_outside_databases_is_not_read_data()
{
    QTest::addColumn<QString>("relative");
    // Its leading dots only tell the test to use a temporary folder outside home; the path itself
    // is not used.
    QTest::newRow("elsewhere in home") << QStringLiteral("../plain/");
    QTest::newRow("database folder itself") << QStringLiteral(".Brenwick/db-1/");
    // Begins like an accepted folder, but the four steps up undo all four folders and end at plain
    // in home. Comparing the beginning of the unresolved path would let it through.
    QTest::newRow("climbing out") << QStringLiteral(".Brenwick/db-1/styles/plain/../../../../plain/");
    QTest::newRow("other folder of a database") << QStringLiteral(".Brenwick/db-1/logs/plain/");
    // The folder that holds the styles is not itself a style: a folder below it must be named.
    QTest::newRow("styles folder itself") << QStringLiteral(".Brenwick/db-1/styles/");
    QTest::newRow("styles beside the data folder") << QStringLiteral("styles/plain/");
}

void test_bw_main_app_styles::folder_outside_databases_is_not_read()
{
    QFETCH(QString, relative);
    // Removed with its contents when the test function returns, which is after build() has
    // finished.
    QTemporaryDir outside;
    // A picture is put in each of these places, so that a folder read by mistake has something to
    // find.
    QVERIFY(bw_test::write_file(outside.path() + QStringLiteral("/plain/tick.png"), "x"));
    QVERIFY(bw_test::write_file(fixture->home.data_folder() + QStringLiteral("db-1/logs/plain/tick.png"), "x"));
    QVERIFY(bw_test::write_file(fixture->home.path() + QStringLiteral("/plain/tick.png"), "x"));
    QVERIFY(bw_test::write_file(fixture->home.path() + QStringLiteral("/styles/plain/tick.png"), "x"));
    QString folder = fixture->home.path() + QLatin1Char('/') + relative;
    if (relative.startsWith(QLatin1String("../")))
        folder = outside.path() + QStringLiteral("/plain/");
    const QStringList names = bw_test_editor::plain_file_names(build(folder, QString()));
    // A refused folder does not stop the build: it finishes with exactly its own pages, and the
    // log gives the reason.
    QCOMPARE(names, QStringList({"blank.html", "screen_size.html"}) + bw_test_editor::closing_files());
    QVERIFY(fixture->home.read_editor_log().contains(QStringLiteral("The style folder lies outside the database folders")));
}

void test_bw_main_app_styles::style_table_data()
{
    QTest::addColumn<QString>("style");
    // Names and list types are given per paragraph style. The character tags are one flat list,
    // all start tags first and then all end tags, as the test joins them.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("list_types");
    QTest::addColumn<QStringList>("character_tags");
    // The first arg() fills both places of the number, the second the inner text. As that comes
    // last, a percent sign in it is not taken for a place.
    const auto ps = [](int n, const QString &inner) {
        return QStringLiteral("<ps%1>%2</ps%1>").arg(n).arg(inner);
    };
    const auto cs = [](int n, const QString &start, const QString &end) {
        return QStringLiteral("<cs%1><start_tag>%2</start_tag><end_tag>%3</end_tag></cs%1>").arg(n).arg(start, end);
    };
    // The list type "x" is no number and reads as 0. Character style 0 has empty tags but is
    // present, so it keeps its place: starts are empty and b, ends are empty and the closing b.
    QTest::newRow("three paragraph, two character styles")
        << ps(0, "<name>body</name><start_tag><p></start_tag><end_tag></p></end_tag><list_type>0</list_type>")
               + ps(1, "<name>bullets</name><list_type>2</list_type>") + ps(2, "<name>numbers</name><list_type>x</list_type>")
               + cs(0, "", "") + cs(1, "<b>", "</b>")
        << QStringList{"body", "bullets", "numbers"} << QList<int>{0, 2, 0} << QStringList{"", "<b>", "", "</b>"};
    // Numbers are read from 0 up to the first one absent. Style 1 is missing, so 2 is not reached;
    // character style 0 is missing, so 1 is not reached either.
    QTest::newRow("gap ends the scan") << ps(0, "<name>a</name>") + ps(2, "<name>c</name>") + cs(1, "<i>", "</i>")
                                       << QStringList{"a"} << QList<int>{0} << QStringList();
    // An empty style ends the scan like an absent one. With no paragraph style the table is empty,
    // and the character style has no entry to stand in.
    QTest::newRow("empty first style") << ps(0, "") + ps(1, "<name>b</name>") + cs(0, "<u>", "</u>")
                                       << QStringList() << QList<int>() << QStringList();
    QString many;
    QStringList many_names;
    QList<int> many_types;
    // Writes 51 styles, s0 to s50, but expects only s0 to s49, so the last one shows the limit.
    for (int n = 0; n <= 50; ++n) {
        many += ps(n, QStringLiteral("<name>s%1</name>").arg(n));
        if (n < 50) {
            many_names << QStringLiteral("s%1").arg(n);
            many_types << 0;
        }
    }
    QTest::newRow("fifty at most") << many << many_names << many_types << QStringList();
}

void test_bw_main_app_styles::style_table()
{
    QFETCH(QString, style);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, list_types);
    QFETCH(QStringList, character_tags);
    const QList<s_build_style_setting> table = bw_main_app::read_styles(bw_string(style));
    QStringList read_names;
    QList<int> read_types;
    for (const s_build_style_setting &entry : table) {
        read_names << entry.name;
        read_types << entry.list_type;
        // Every entry carries the full set of character styles, not only the first. For an empty
        // table this is not reached.
        QCOMPARE(entry.character_start_tags + entry.character_end_tags, character_tags);
    }
    QCOMPARE(read_names, names);
    QCOMPARE(read_types, list_types);
    // Only the first row has a style named body with tags. Calling first() is allowed here because
    // the names already compared equal to those of a table that is not empty.
    if (!table.isEmpty() && names.first() == QLatin1String("body")) {
        QCOMPARE(table.first().start_tag, QStringLiteral("<p>"));
        QCOMPARE(table.first().end_tag, QStringLiteral("</p>"));
    }
}

void test_bw_main_app_styles::style_values_of_their_kind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");  // what the page gets
    // Held as int to match the column: the type streamed into a row must be the column's own, and
    // an enumerator would bring its enum type.
    const int colour = bw_main_app::sv_colour;
    const int number = bw_main_app::sv_number;
    const int font = bw_main_app::sv_font;
    const int name = bw_main_app::sv_file_name;
    const int suffix = bw_main_app::sv_suffix;
    const int look = bw_main_app::sv_declarations;
    QTest::newRow("colour") << colour << "1F2933" << "1F2933";
    // The mark is dropped, so a colour reads the same whether or not the style wrote it.
    QTest::newRow("colour with its mark") << colour << "#fff" << "fff";
    QTest::newRow("colour that covers the screen")
        << colour << "000;position:fixed;inset:0;z-index:99;background:url(http://127.0.0.1:9/x)" << "";
    QTest::newRow("colour of a name") << colour << "red" << "";
    QTest::newRow("colour of five digits") << colour << "12345" << "";
    QTest::newRow("colour that ends the attribute") << colour << "fff\" onmouseover=\"x" << "";
    QTest::newRow("size") << number << "12" << "12";
    QTest::newRow("size of a unit") << number << "12px" << "";
    QTest::newRow("size with more") << number << "12;position:fixed" << "";
    QTest::newRow("size too large") << number << "123456" << "";
    QTest::newRow("font") << font << "DejaVu Sans" << "DejaVu Sans";
    QTest::newRow("font that leaves its quotes") << font << "x';background:url(//e/x)" << "";
    // A name between double underscores is how templates mark a place to fill. The single
    // underscore of "start_" further down is accepted.
    QTest::newRow("font that names a placeholder") << font << "a__title__" << "";
    QTest::newRow("file name") << name << "start_" << "start_";
    QTest::newRow("file name of another folder") << name << "../../x" << "";
    QTest::newRow("file name of another host") << name << "//e/x" << "";
    QTest::newRow("file name that names a placeholder") << name << "a__top__" << "";
    QTest::newRow("suffix") << suffix << ".png" << ".png";
    QTest::newRow("suffix without its dot") << suffix << "png" << "png";
    QTest::newRow("suffix that ends the attribute") << suffix << ".png\" onerror=\"x" << "";
    QTest::newRow("suffix of a folder") << suffix << "/../x" << "";
    QTest::newRow("look") << look << "color:#123;font-size:12px" << "color:#123;font-size:12px;";
    QTest::newRow("look of a font") << look << "font-family:'DejaVu Sans',sans-serif"
                                    << "font-family:'DejaVu Sans',sans-serif;";
    // Declarations are judged one by one: position and inset are dropped, while color stays and
    // gets its closing semicolon.
    QTest::newRow("look that places the control") << look << "position:fixed;inset:0;color:red" << "color:red;";
    QTest::newRow("look that loads a file") << look << "background:url(http://e/x.png);background-image:url(x)" << "";
    // There is no semicolon, so this is one declaration, and the braces in it cost the whole of
    // it, color included.
    QTest::newRow("look that leaves its declarations") << look << "color:red}body{display:none" << "";
    QTest::newRow("look that ends the attribute") << look << "color:red\" onclick=\"x" << "";
    // The open quote does not swallow what follows: the text is still cut at the semicolon, the
    // first part is dropped and color remains.
    QTest::newRow("look of an unended quote") << look << "font-family:'x;color:red" << "color:red;";
}

// A style's value reaches a page as a value of its kind, or not at all.
void test_bw_main_app_styles::style_values_of_their_kind()
{
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QString, written);
    const bw_string style(QStringLiteral("<s>") + value + QStringLiteral("</s>"));
    // The tag s is an arbitrary one, made just above to hold the value; the int from the table is
    // turned back into the enum here.
    QCOMPARE(bw_main_app::style_value(style, QStringLiteral("s"), bw_main_app::e_style_value(kind)), written);
}

// The moc output is included after this because the Q_OBJECT class is declared in a source file
// and not in a header.
BW_TEST_GUILESS_MAIN(test_bw_main_app_styles)
#include "test_bw_main_app_styles.moc"
