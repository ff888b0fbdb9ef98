/*
 * Tests the build program in two ways: as a bw_main_app object inside the test process, and as the
 * bw4build executable run by QProcess where exit codes and the program's ending matter. Both talk
 * to the fixture's test editor, which gathers the commands, bodies and files it receives. A
 * typical test writes a build.bwc store, starts the app, waits for its build_ready and only then
 * sends a start, because a start is taken only as the answer to that build_ready. Results are read
 * from what the editor gathered, from the editor log or from the app's own fields.
 */
#include <QProcess>
#include "bw_test_main.h"

#include "bw4build/bw_main_app.h"
#include "bw_test.h"
#include "bw_test_editor.h"
#include "core/link/bw_link.h"
#include "core/link/bw_server.h"
#include "core/link/connection_handler.h"

namespace {
// Two resources, each a name followed by its content. The second holds markers that the build
// fills from the specification below: __text_screen_size_title__ takes the entry
// screen_size_title, and likewise for the text and the link text, so the page ends in |X|L.
const char *const marker_store =
    "<bwname>blank_page</bwname><bwresource>BLANK</bwresource>"
    "<bwname>screen_size</bwname><bwresource>SIZE __text_screen_size_title__|__text_screen_size_text__|"
    "__text_screen_size_link_text__</bwresource>";
// A title of markup's own characters stays text of the page.
const char *const specification =
    "<publish><screen_size_title>T & \"x\"</screen_size_title><screen_size_text>X</screen_size_text>"
    "<screen_size_link_text>L</screen_size_link_text></publish>";
}

// Qt Test runs the private slots as tests, with init before and cleanup after each test and each
// data row; a slot ending in _data supplies the rows for the slot of the same name. The helpers
// are kept out of the slots so that they are not run as tests.
class test_bw_main_app : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void build_ready_arrives();
    void empty_store_fails();
    void marker_store_finishes();
    void a_publication_sends_pages_and_record();
    void a_file_too_large_is_refused_by_name_data();
    void a_file_too_large_is_refused_by_name();
    void a_screen_no_list_can_name_is_refused_data();
    void a_screen_no_list_can_name_is_refused();
    void content_record_is_stripped();
    void bad_port_exits_data();
    void bad_port_exits();
    void missing_token_exits();
    void close_down_exits();
    void the_editor_gone_ends_the_program_data();
    void the_editor_gone_ends_the_program();
    void unrecognised_message_logs_name_only();
    void watchdog_waits_for_the_build();
    void start_during_build_is_ignored();
    void later_start_is_ignored();
    void start_that_answers_no_build_ready_is_ignored();
    void a_frame_that_never_ends_is_not_held();

private:
    bw_build_fixture *fixture = nullptr;
    // Stays null in tests that run only the executable or call only a static method; start_app
    // makes it.
    bw_main_app *app = nullptr;
    void start_app();
    void run_build(const QString &publish_type);
    void run_program(const QStringList &arguments, const QString &token, int &exit_code);
};

void test_bw_main_app::init()
{
    fixture = new bw_build_fixture;
}

// The app goes first, while the editor it is linked to still exists. Its pointer is cleared
// because the next test may not call start_app, and cleanup would then delete the old object
// again; fixture needs no such reset, since init assigns it anew.
void test_bw_main_app::cleanup()
{
    delete app;
    app = nullptr;
    delete fixture;
}

// Links a new app to the fixture's editor and waits until build_ready, and nothing else, has been
// recorded. The wait turns the event loop, which the link needs to come up; a start sent earlier
// would have no build_ready to answer.
void test_bw_main_app::start_app()
{
    app = new bw_main_app(fixture->editor.port());
    QTRY_COMPARE(fixture->editor.commands(), QStringList{QStringLiteral("build_ready")});
}

// Runs one whole build of the marker store, with no screens, and waits for its build_finished.
// publish_type goes into the start unchanged as its last part.
void test_bw_main_app::run_build(const QString &publish_type)
{
    // Written before the app exists, so the store is in place whenever the app comes to read it.
    QVERIFY(fixture->program.write_enciphered(QStringLiteral("build.bwc"), QLatin1String(marker_store)));
    start_app();
    fixture->editor.send(bw_test_editor::start({}, QStringLiteral("<cuid>c1</cuid><version0>v</version0>"),
                                       QString(), QString(), QString(), QLatin1String(specification),
                                       publish_type));
    QTRY_VERIFY(!fixture->editor.first(QStringLiteral("build_finished")).isEmpty());
}

void test_bw_main_app::build_ready_arrives()
{
    start_app();
    QCOMPARE(fixture->editor.bodies.first(), QStringLiteral("<cmd>build_ready</cmd>"));
}

// This test writes no store and sends an empty start, so the build tells its progress once and
// then fails. With build_ready at index 0, the progress is body 1 and the failure body 2, three in
// all.
void test_bw_main_app::empty_store_fails()
{
    start_app();
    fixture->editor.send(bw_test_editor::start({}, QString(), QString(), QString(), QString(), QString(), QString()));
    QTRY_COMPARE(fixture->editor.commands().size(), 3);
    QCOMPARE(fixture->editor.bodies.at(1),
             QStringLiteral("<cmd>build_progress</cmd><percent>7</percent><feedback>publish.build_msg_0</feedback>"));
    QCOMPARE(fixture->editor.bodies.at(2),
             QStringLiteral("<cmd>build_failed</cmd><info>Empty build specification.</info>"));
}

void test_bw_main_app::marker_store_finishes()
{
    run_build(QString());
    // Comparing the whole list also checks the order of the steps and that none is told twice.
    QCOMPARE(fixture->editor.progress(), (QStringList{"7", "8", "9", "10", "95"}));
    QCOMPARE(fixture->editor.commands().last(), QStringLiteral("build_finished"));
    const QString finished = fixture->editor.first(QStringLiteral("build_finished"));
    // The pages come first, in the order of the store, and the closing files follow. The resource
    // blank_page is written as blank.html, while screen_size keeps its name.
    QCOMPARE(bw_test_editor::plain_file_names(finished),
             QStringList({"blank.html", "screen_size.html"}) + bw_test_editor::closing_files());
    const QHash<QString, QByteArray> files = bw_test_editor::plain_files(finished);
    QCOMPARE(files.value(QStringLiteral("blank.html")), QByteArray("BLANK"));
    // SIZE and the bars come from the store as they are. The title goes in with its ampersand and
    // both quotes escaped, then X and L fill the other two markers.
    QCOMPARE(files.value(QStringLiteral("screen_size.html")), QByteArray("SIZE T &amp; &quot;x&quot;|X|L"));
}

// A publication's pages go as a preview's do, a file at a time, and the end
// brings the record the version keeps, without what stays the station's.
void test_bw_main_app::a_publication_sends_pages_and_record()
{
    QVERIFY(fixture->program.write_enciphered(QStringLiteral("build.bwc"), QLatin1String(marker_store)));
    start_app();
    fixture->editor.send(bw_test_editor::start({}, QStringLiteral("<cuid>c1</cuid><version0>v</version0><pass_rules>r</pass_rules>"),
                                               QString(), QString(), QString(), QLatin1String(specification),
                                               QStringLiteral("8")));
    QTRY_VERIFY(!fixture->editor.first(QStringLiteral("build_finished")).isEmpty());
    const bw_string finished(fixture->editor.first(QStringLiteral("build_finished")));
    // Of the three entries sent, cuid and version0 are taken out and only pass_rules is left, in
    // line with content_record_is_stripped below.
    QCOMPARE(finished.get_string(QStringLiteral("bw_content_record")), QStringLiteral("<pass_rules>r</pass_rules>"));
    QStringList pages;
    // Five bytes are enough to tell the pages apart. The second page is cut just after the space,
    // which is why "SIZE " is expected with a space at its end.
    for (const bw_test_editor::s_streamed &file : std::as_const(fixture->editor.last_build))
        pages << file.part + file.name + QLatin1Char('=') + QString::fromLatin1(file.data.left(5));
    QCOMPARE(pages.mid(0, 2), (QStringList{"blank.html=BLANK", "screen_size.html=SIZE "}));
    QCOMPARE(pages.size(), 2 + bw_test_editor::closing_files().size());
}

void test_bw_main_app::a_file_too_large_is_refused_by_name_data()
{
    QTest::addColumn<QString>("large");  // which file passes the limit
    // Sizes are told in whole kB: a file of 1500 bytes reads as 2 kB and the limit of 1000 as 1
    // kB. A screen has no file name to give, so it is told by the specification's screen_label and
    // its place counted from 1.
    QTest::addColumn<QString>("told");
    QTest::newRow("a screen left to read") << "screen" << "Screen 2 is too large: 2 kB of at most 1 kB";
    QTest::newRow("a page built") << "page" << "q0.html is too large: 2 kB of at most 1 kB";
    QTest::newRow("a style's file") << "style" << "buttons/back0.png is too large: 2 kB of at most 1 kB";
}

// Past the largest file either program takes the build stops, and says which
// file and why, in the author's words; the log keeps it too.
void test_bw_main_app::a_file_too_large_is_refused_by_name()
{
    QFETCH(QString, large);
    QFETCH(QString, told);
    const QString style_folder = fixture->home.data_folder() + QStringLiteral("db-1/styles/plain/");
    // Only the file named by the row is made large, 1500 bytes against 10, so a message about
    // another file would fail the test.
    QVERIFY(bw_test::write_file(style_folder + QStringLiteral("back0.png"), QByteArray(large == QLatin1String("style") ? 1500 : 10, 'x')));
    // The padding sits in the resource and not in a screen, so in the page row the screens sent
    // stay within the limit and only the page built from them passes it.
    QVERIFY(fixture->program.write_enciphered(QStringLiteral("build.bwc"),
                                              QLatin1String(marker_store) + QStringLiteral("<bwname>question_screen</bwname><bwresource>")
                                                  + QString(large == QLatin1String("page") ? 1500 : 10, QLatin1Char('p'))
                                                  + QStringLiteral("__screen_inner_html__</bwresource>")));
    start_app();
    // Lowered before the start is sent, so that small files can pass the limit and the test need
    // not write huge ones.
    app->most_file_size = 1000;
    // Only the second screen grows. The 1000 added characters equal the limit, so the screen's own
    // text takes it past.
    const QStringList screens{bw_test_editor::screen(QStringLiteral("a1"), 0),
                              bw_test_editor::screen(QStringLiteral("b2"), 0) + QString(large == QLatin1String("screen") ? 1000 : 0, QLatin1Char('s'))};
    fixture->editor.send(bw_test_editor::start(screens, QStringLiteral("<screen_list>a1,b2</screen_list>"), style_folder,
                                               QString(), QString(),
                                               QStringLiteral("<publish><screen_label>Screen</screen_label><build_too_large>__file__ is too "
                                                              "large: __size__ of at most __most__</build_too_large></publish>"),
                                               QString()));
    QTRY_VERIFY(!fixture->editor.first(QStringLiteral("build_failed")).isEmpty());
    QCOMPARE(bw_string(fixture->editor.first(QStringLiteral("build_failed"))).get_string(QStringLiteral("info")), told);
    QVERIFY(fixture->editor.first(QStringLiteral("build_finished")).isEmpty());
    // The log line is matched up to the name. The first word of told is enough for a file such as
    // q0.html, but "Screen 2" has a space in it and needs two.
    QVERIFY(fixture->home.read_editor_log().contains(QStringLiteral("Too large to build: ") + told.section(QLatin1Char(' '), 0, large == QLatin1String("screen") ? 1 : 0)));
}

void test_bw_main_app::a_screen_no_list_can_name_is_refused_data()
{
    QTest::addColumn<QString>("id");
    // Each id holds a character that breaks a list apart. With the comma the list below becomes
    // a1,b,2, which reads as three ids, a1, b and 2, none of them the screen's.
    QTest::newRow("a comma") << "b,2";
    QTest::newRow("a semicolon") << "b;2";
    QTest::newRow("a line's end") << "b\n2";
}

// The exam's lists name each screen by its id: a screen whose id no list can
// name would be on no page. The build stops before any page and says which
// screen, by its place, where the author sees it; the log keeps it too.
void test_bw_main_app::a_screen_no_list_can_name_is_refused()
{
    QFETCH(QString, id);
    QVERIFY(fixture->program.write_enciphered(QStringLiteral("build.bwc"), QLatin1String(marker_store)));
    start_app();
    const QStringList screens{bw_test_editor::screen(QStringLiteral("a1"), 0), bw_test_editor::screen(id, 0)};
    fixture->editor.send(bw_test_editor::start(screens, QStringLiteral("<screen_list>a1,") + id + QStringLiteral("</screen_list>"),
                                               QString(), QString(), QString(),
                                               QStringLiteral("<publish><build_screen_id_unsafe>Unsafe id of screen __screen__"
                                                              "</build_screen_id_unsafe></publish>"),
                                               QString()));
    QTRY_VERIFY(!fixture->editor.first(QStringLiteral("build_failed")).isEmpty());
    // The message gives the place, counted from 1, in the specification's own wording; the id
    // itself is not shown.
    QCOMPARE(bw_string(fixture->editor.first(QStringLiteral("build_failed"))).get_string(QStringLiteral("info")),
             QStringLiteral("Unsafe id of screen 2"));
    QVERIFY(fixture->editor.first(QStringLiteral("build_finished")).isEmpty());
    // The missing build_finished alone would not show that no file had gone out before the stop;
    // the empty list of streamed files does.
    QVERIFY(fixture->editor.streamed.isEmpty());
    QVERIFY(fixture->home.read_editor_log().contains(QStringLiteral("A build was refused: the id of screen 2 cannot be listed")));
}

void test_bw_main_app::content_record_is_stripped()
{
    // version0, name, version1 and cuid are taken out, while screen_list and version3 stay. It is
    // the presence of version0 that lets version1 go, as the second check shows.
    const bw_string content(QStringLiteral("<version0>a</version0><name>n</name><screen_list>s1</screen_list>"
                                           "<version1>b</version1><cuid>c</cuid><version3>d</version3>"));
    QCOMPARE(bw_main_app::strip_content_record(content),
             QStringLiteral("<screen_list>s1</screen_list><version3>d</version3>"));
    // Without version 0 the versions stay.
    QCOMPARE(bw_main_app::strip_content_record(bw_string(QStringLiteral("<version1>b</version1>"))),
             QStringLiteral("<version1>b</version1>"));
}

// Runs the built program to its end. The exit code comes back through a parameter because QVERIFY
// and the QTRY macros leave the function with a plain return, so it must be void.
void test_bw_main_app::run_program(const QStringList &arguments, const QString &token, int &exit_code)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed first, so that a token already set where the tests run cannot reach the program when
    // none is meant to be given.
    environment.remove(QLatin1String(bw_link::token_variable));
    if (!token.isEmpty())
        environment.insert(QLatin1String(bw_link::token_variable), token);
    process.setProcessEnvironment(environment);
    process.start(bw_test::built_program_folder() + QStringLiteral("/bw4build"), arguments);
    QVERIFY(process.waitForStarted());
    // QTRY keeps the test's event loop turning, so the editor could still take a link meanwhile.
    // Without that, an empty list of commands afterwards would prove little.
    QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 20000);
    exit_code = process.exitCode();
}

void test_bw_main_app::bad_port_exits_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    QTest::newRow("letters") << QStringList{QStringLiteral("abc"), QStringLiteral("/tmp")};
    // One more than the largest port, 65535; cut to 16 bits it would become 0.
    QTest::newRow("too large") << QStringList{QStringLiteral("65536")};
    QTest::newRow("zero") << QStringList{QStringLiteral("0")};
}

void test_bw_main_app::bad_port_exits()
{
    QFETCH(QStringList, arguments);
    int exit_code = 0;
    // The token is the editor's own, so the port is the only reason left for the program to end.
    run_program(arguments, QLatin1String(bw_test_editor::token), exit_code);
    const QString logged = fixture->home.read_editor_log();
    QCOMPARE(exit_code, 255);
    QVERIFY2(logged.contains(QStringLiteral("Fatal: Port not found. Build start failure.")), qPrintable(logged));
    QVERIFY(fixture->editor.commands().isEmpty());
}

void test_bw_main_app::missing_token_exits()
{
    int exit_code = 0;
    // The reverse of bad_port_exits: the port is good and only the token is left out.
    run_program({QString::number(fixture->editor.port())}, QString(), exit_code);
    const QString logged = fixture->home.read_editor_log();
    QCOMPARE(exit_code, 255);
    QVERIFY(logged.contains(QStringLiteral("Link token not found.")));
    QVERIFY(fixture->editor.commands().isEmpty());
}

// Starts the process itself, since run_program returns only after the end and here the editor must
// first see build_ready and then send close_down.
void test_bw_main_app::close_down_exits()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(bw_link::token_variable), QLatin1String(bw_test_editor::token));
    process.setProcessEnvironment(environment);
    process.start(bw_test::built_program_folder() + QStringLiteral("/bw4build"),
                  {QString::number(fixture->editor.port()), QStringLiteral("/tmp")});
    QTRY_COMPARE_WITH_TIMEOUT(fixture->editor.commands(), QStringList{QStringLiteral("build_ready")}, 20000);
    fixture->editor.send(QStringLiteral("<cmd>close_down</cmd>"));
    QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 20000);
    // A crash would leave the process not running as well, so the way it ended is checked apart
    // from the code.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void test_bw_main_app::the_editor_gone_ends_the_program_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("the editor's end closes") << true;
    QTest::newRow("no editor to link to") << false;
}

// An editor that crashed or quit leaves nobody to build for: the program ends
// at once, well before its watchdog would end it.
void test_bw_main_app::the_editor_gone_ends_the_program()
{
    QFETCH(bool, linked);
    // Read before the server may be closed, so the program is given a real port number even when
    // nobody listens there any more.
    quint16 port = fixture->editor.port();
    if (!linked)
        fixture->editor.server->close();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(bw_link::token_variable), QLatin1String(bw_test_editor::token));
    process.setProcessEnvironment(environment);
    process.start(bw_test::built_program_folder() + QStringLiteral("/bw4build"),
                  {QString::number(port), QStringLiteral("/tmp")});
    QVERIFY(process.waitForStarted());
    if (linked) {
        QTRY_COMPARE_WITH_TIMEOUT(fixture->editor.commands(), QStringList{QStringLiteral("build_ready")}, 20000);
        // Closing a QTcpServer only stops it from listening, and a socket it has accepted stays
        // open. The link must therefore be aborted as well for the program to lose its editor.
        fixture->editor.server->close();
        fixture->editor.handler->socket->abort();
    }
    // A loaded machine takes its time, but nowhere near the watchdog's.
    QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, bw_main_app::watchdog_ms / 6);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Losing the editor counts as an ordinary end, with code 0, unlike the 255 for a bad port or a
    // missing token.
    QCOMPARE(process.exitCode(), 0);
}

void test_bw_main_app::unrecognised_message_logs_name_only()
{
    start_app();
    // The name holds a line break, which must come out as a space so that one message stays on one
    // line of the log. The number logged counts the characters of the whole body, not of the name.
    const QString body = QStringLiteral("<cmd>bogus\nname</cmd><secret>do-not-log</secret>");
    fixture->editor.send(body);
    QTRY_VERIFY(fixture->home.read_editor_log().contains(QStringLiteral("Unrecognized message: bogus name (%1 characters)")
                                                     .arg(body.size())));
    QVERIFY(!fixture->home.read_editor_log().contains(QStringLiteral("do-not-log")));
}

void test_bw_main_app::watchdog_waits_for_the_build()
{
    QVERIFY(fixture->program.write_enciphered(QStringLiteral("build.bwc"), QLatin1String(marker_store)));
    start_app();
    bool active_during_build = true;
    // A zero timer fires when events are next handled. build handles events as it works, so this
    // runs inside the call below. The flag starts as true, so the test also fails if the timer did
    // not fire before build returned.
    QTimer::singleShot(0, app, [this, &active_during_build] { active_during_build = app->watchdog->isActive(); });
    app->build();
    QVERIFY(!active_during_build);
    QVERIFY(app->watchdog->isActive());
    // More than half of the time being left shows that the watchdog was started afresh around the
    // build and had not been counting down from long before.
    QCOMPARE(app->watchdog->remainingTime() > bw_main_app::watchdog_ms / 2, true);
}

void test_bw_main_app::start_during_build_is_ignored()
{
    QVERIFY(fixture->program.write_enciphered(QStringLiteral("build.bwc"), QLatin1String(marker_store)));
    start_app();
    // Marks the record of the build that is running, so that a second start replacing it would be
    // seen.
    app->content_record = bw_string(QStringLiteral("<cuid>first</cuid>"));
    // Runs while build is handling events, as in the watchdog test. The reply carries the app's
    // own ready_nonce, so it is a proper answer to build_ready and only the running build can be
    // the reason to ignore it.
    QTimer::singleShot(0, app, [this] {
        s_link_frame ready;
        ready.nonce = app->ready_nonce;
        QByteArray frame = bw_link::make_reply(
            fixture->editor.cipher, bw_test_editor::start({}, QStringLiteral("<cuid>second</cuid>"), QString(),
                                                  QString(), QString(), QString(), QString()), ready);
        // Handed over directly, so that it arrives during the build and does not depend on when
        // the socket would deliver it.
        app->msg_received(frame);
    });
    app->build();
    QCOMPARE(app->content_record.get_string(QStringLiteral("cuid")), QStringLiteral("first"));
    QVERIFY(fixture->home.read_editor_log().contains(
        QStringLiteral("Build called within the build process for a second time.")));
    // Exactly one build_finished: the second start was dropped, not kept to be built afterwards.
    QTRY_COMPARE(fixture->editor.commands().count(QStringLiteral("build_finished")), 1);
}

void test_bw_main_app::later_start_is_ignored()
{
    run_build(QString());
    // Counted after the first build has finished, so that a message sent in answer to the second
    // start would show as a difference.
    const int sent = fixture->editor.bodies.size();
    fixture->editor.send(bw_test_editor::start({}, QStringLiteral("<cuid>second</cuid>"), QString(), QString(),
                                       QString(), QString(), QString()));
    QTRY_VERIFY(fixture->home.read_editor_log().contains(
        QStringLiteral("Build called within the build process for a second time.")));
    QCOMPARE(app->content_record.get_string(QStringLiteral("cuid")), QStringLiteral("c1"));
    QCOMPARE(fixture->editor.bodies.size(), sent);
}


// Another local process that knows the token still cannot hand this build
// its inputs: a start must answer the build's own "build_ready".
void test_bw_main_app::start_that_answers_no_build_ready_is_ignored()
{
    QVERIFY(fixture->program.write_enciphered(QStringLiteral("build.bwc"), QLatin1String(marker_store)));
    start_app();
    const QString body = bw_test_editor::start({}, QStringLiteral("<cuid>other</cuid>"), QString(), QString(),
                                               QString(), QString(), QString());
    s_link_frame other;
    // Called only for the nonce it stores in other; the frame itself is thrown away. A reply made
    // with that nonce answers a build_ready that this app did not send.
    bw_link::make_frame(fixture->editor.cipher, QStringLiteral("<cmd>build_ready</cmd>"), &other.nonce);
    // Both frames use the editor's cipher and arrive in one delivery. The first answers nothing
    // and the second answers the wrong nonce, so the log line is expected twice.
    app->msg_received(bw_link::make_frame(fixture->editor.cipher, body)
                      + bw_link::make_reply(fixture->editor.cipher, body, other));
    QVERIFY(app->content_record.get_string(QStringLiteral("cuid")).isEmpty());
    QCOMPARE(fixture->home.read_editor_log().count(QStringLiteral("A start that answers no build_ready was ignored.")), 2);
    QVERIFY(!fixture->editor.commands().contains(QStringLiteral("build_finished")));
}

BW_TEST_GUILESS_MAIN(test_bw_main_app)
// What the peer sends without ever ending a frame is held no further than the
// largest frame, and the link still takes the editor's start after it.
void test_bw_main_app::a_frame_that_never_ends_is_not_held()
{
    QVERIFY(fixture->program.write_enciphered(QStringLiteral("build.bwc"), QLatin1String(marker_store)));
    start_app();
    const QByteArray piece(bw_link::piece_size, 'x');
    // Sends max_frame_size + 1 bytes in all: whole pieces while they fit, then one cut to end a
    // single byte past the limit. With a limit of 10 and pieces of 4, these would be 4, 4 and 3
    // bytes.
    for (qsizetype sent = 0; sent <= bw_link::max_frame_size; sent += piece.size()) {
        app->msg_received(sent + piece.size() > bw_link::max_frame_size ? piece.left(bw_link::max_frame_size - sent + 1) : piece);
        QVERIFY(app->receive_buffer.size() <= bw_link::max_frame_size);
    }
    // The byte past the limit makes the app drop everything it held, not just the excess.
    QVERIFY(app->receive_buffer.isEmpty());
    // This goes over the real link to the same app. Bytes left from the endless frame would stand
    // in front of this one and spoil it, so a finished build shows that the buffer starts clean
    // again.
    fixture->editor.send(bw_test_editor::start({}, QString(), QString(), QString(), QString(), QLatin1String(specification), QString()));
    QTRY_VERIFY(!fixture->editor.first(QStringLiteral("build_finished")).isEmpty());
}

#include "test_bw_main_app.moc"
