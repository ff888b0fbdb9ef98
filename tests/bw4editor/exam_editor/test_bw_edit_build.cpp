// The exam editor's previews and publications: starting the build program,
// the conversation with it, the publish menu and the style sizes.
#include <QDateTime>
#include <QDir>
#include <QCheckBox>
#include <QDirIterator>
#include <QPushButton>
#include <QProgressBar>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QFile>
#include <QHostAddress>
#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include "bw_test_main.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include "bw4editor/widgets/bw_browser.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "core/link/bw_upload_source.h"
#include "core/link/connection_handler.h"
#include "core/log/bw_private_folder.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_browser.h"
#include "edit_fixture.h"

using edit_fixture::content;
using edit_fixture::screen;

namespace {

const int program_wait_ms = 20000;

// Added to the fixture's "publish" group.
const QString publish_texts = QStringLiteral(
    "<preview_screen>Screen</preview_screen><preview_all_screens>All</preview_all_screens>"
    "<preview_exam>Exam</preview_exam><preview_lesson>Lesson</preview_lesson><web_browser>in browser</web_browser>"
    "<in>in</in><publish_export>Export</publish_export><publish_preview>Publish preview</publish_preview>"
    "<publish_new_version>New version</publish_new_version><select_browser>Browsers</select_browser><nothing_chosen>Choose first</nothing_chosen>"
    "<already_in_progress_1>Busy</already_in_progress_1><browser_not_opened>No browser:</browser_not_opened>"
    "<build_error>Build error</build_error><build_msg_0>Starting</build_msg_0><build_msg_1>Pages</build_msg_1>"
    "<cancel>Cancel</cancel><publish_export_save_as>Export to</publish_export_save_as>"
    "<export_done>Done in __folder__</export_done><export_failed>Failed in __folder__ at __file__: __reason__</export_failed>"
    "<export_link_in_way>a link</export_link_in_way><export_folder_not_made>no folder</export_folder_not_made>"
    "<export_folder_not_own>not yours</export_folder_not_own>"
    "<export_name_outside>outside</export_name_outside><build_old_result>Old form</build_old_result>"
    "<build_no_pages>No pages</build_no_pages><build_broken_file>Broken __file__</build_broken_file>"
    "<build_too_large>__file__ too large: __size__ of __most__</build_too_large><build_settings_name>Settings</build_settings_name>"
    "<build_not_kept>Not kept: __reason__</build_not_kept><build_settings_unsafe>Unsafe __field__</build_settings_unsafe>"
    "<build_screen_id_unsafe>Unsafe id of __screen__</build_screen_id_unsafe>");

// Opens URLs for the editor while it lives, keeping each one.
// The browser: the addresses it is sent, and, when told to, no browser there.
class url_catcher
{
public:
    QList<QUrl> urls;
    bool no_browser = false;
    const bw_browser::hook previous = bw_browser::open;
    url_catcher()
    {
        bw_browser::open = [this](const QUrl &url, std::function<void()> failed) {
            urls << url;
            if (no_browser)
                failed();
        };
    }
    ~url_catcher() { bw_browser::open = previous; }
    // The preview's address the browser was led to: the opening page is a
    // file of the user's alone, and what it leads to stands in no argument.
    QUrl preview() const
    {
        if (urls.isEmpty() || !urls.first().isLocalFile())
            return QUrl();
        QFile page(urls.first().toLocalFile());
        if (!page.open(QIODevice::ReadOnly) || (page.permissions() & (QFile::ReadGroup | QFile::ReadOther)))
            return QUrl();
        const QRegularExpressionMatch to =
            QRegularExpression(QStringLiteral("http-equiv=\"refresh\" content=\"0;url=([^\"]+)\"")).match(QString::fromUtf8(page.readAll()));
        return to.hasMatch() ? QUrl(to.captured(1)) : QUrl();
    }
};

// The build's side of the link, played by the test over its own socket.
struct fake_build
{
    QTcpSocket socket;
    QByteArray received;
    bw_encrypt cipher;

    explicit fake_build(quint16 port)
    {
        cipher.initialize();
        QObject::connect(&socket, &QTcpSocket::readyRead, [this]() { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    void send(const QString &token, const QStringList &bodies)
    {
        const QString saved = bw_link::token();
        bw_link::set_token(token);
        QByteArray bytes;
        for (const QString &body : bodies)
            bytes += bw_link::make_frame(cipher, body);
        bw_link::set_token(saved);
        socket.write(bytes);
    }
    // Every frame read so far that proves the token; a nonce is taken only once.
    QStringList bodies(const QString &token)
    {
        const QString saved = bw_link::token();
        bw_link::set_token(token);
        const s_link_frames read = bw_link::read_frames(received, cipher);
        bw_link::set_token(saved);
        for (const s_link_frame &frame : read.frames)
            found << frame.body;
        return found;
    }
    QStringList found;
};

// The pieces of a file as the build program sends them, each at most a piece long.
QStringList file_pieces(const QString &name, const QByteArray &data, const QString &part = QString())
{
    QStringList bodies;
    s_link_piece piece;
    piece.name = name;
    piece.part = part;
    piece.size = data.size();
    piece.offset = 0;
    do {
        piece.data = data.mid(piece.offset, bw_link::piece_size);
        bodies << QString::fromUtf8(bw_link::piece_body(QStringLiteral("build_file"), piece));
        piece.offset += piece.data.size();
    } while (piece.offset < piece.size);
    return bodies;
}

// A build's result as the build program sends it: each file in its pieces, then the end.
QStringList files_message(const QList<std::pair<QString, QByteArray>> &files)
{
    QStringList bodies;
    for (const auto &file : files)
        bodies << file_pieces(file.first, file.second);
    return bodies << QStringLiteral("<cmd>build_finished</cmd>");
}

// What the build's folders hold, every file below them.
QStringList build_folder_files()
{
    QStringList found;
    QDirIterator it(bw_edit::builds_folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// Every file creation mask the process sets while watched: the test takes
// umask's place and passes each call on to the system.
bool watching_masks = false;
QList<mode_t> masks_set;

// The permission bits of a file.
mode_t mode_of(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    return info.st_mode & 07777;
}

// A mask no user has by default: the export must take the one in force.
const mode_t test_mask = 027;
mode_t previous_mask = 022;

const QByteArray one_pixel_gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");

}  // namespace

extern "C" mode_t umask(mode_t mask) noexcept
{
    if (watching_masks)
        masks_set << mask;
    return mode_t(::syscall(SYS_umask, mask));
}

class test_bw_edit_build : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void preview_with_the_build_program();
    void a_style_folder_serves_no_page();
    void the_preview_tab_and_the_page_agree_on_a_screens_range_data();
    void the_preview_tab_and_the_page_agree_on_a_screens_range();
    void a_build_keeps_no_drawing_of_a_screen_not_previewed();
    void long_warnings_are_cut_between_screens();
    void a_held_port_is_passed_by();
    void the_start_message_data();
    void the_start_message();
    void progress_and_finished_in_one_write();
    void a_screen_left_for_the_build_carries_its_pictures_whole();
    void a_publication_goes_to_the_station();
    void only_the_build_is_heard();
    void an_export_stays_in_its_folder();
    void an_export_writes_through_no_link();
    void an_export_leaves_the_mask_alone();
    void an_export_says_where_it_went_data();
    void an_export_says_where_it_went();
    void an_export_starts_where_the_last_went();
    void an_export_swapped_for_a_link_midway_writes_nothing_there_data();
    void an_export_swapped_for_a_link_midway_writes_nothing_there();
    void an_export_takes_the_folder_as_the_user_keeps_it_data();
    void an_export_takes_the_folder_as_the_user_keeps_it();
    void an_export_refuses_what_another_user_put_there_data();
    void an_export_refuses_what_another_user_put_there();
    void a_build_that_quits_without_result();
    void build_folders_are_the_users_own_data();
    void build_folders_are_the_users_own();
    void the_sweep_spares_a_folder_in_use();
    void a_screen_id_that_cannot_travel_is_named_data();
    void a_screen_id_that_cannot_travel_is_named();
    void every_end_of_a_build_frees_the_editor_data();
    void every_end_of_a_build_frees_the_editor();
    void a_publication_waits_for_its_upload();
    void a_result_is_taken_only_whole_data();
    void a_result_is_taken_only_whole();
    void a_large_file_arrives_whole();
    void settings_too_large_are_refused_in_words_data();
    void settings_too_large_are_refused_in_words();
    void cancel_ends_the_build();
    void the_screens_go_to_the_build_a_turn_each_data();
    void the_screens_go_to_the_build_a_turn_each();
    void cancel_is_final_data();
    void cancel_is_final();
    void clearing_ends_a_running_build_data();
    void clearing_ends_a_running_build();
    void the_menu_data();
    void the_menu();
    void menu_choices();
    void style_sizes();
    void style_sizes_without_a_style_write_nothing();

private:
    bw_test::fresh_home *home = nullptr;
    bw_test::question_answerer *answers = nullptr;
    edit_fixture::table *table = nullptr;
    bw_edit *editor = nullptr;
    QTemporaryDir stand_in;
    quint16 port = 0;
    int saves_asked = 0;
    void show(const QString &more = QString(), const QString &second_id = QStringLiteral("s2"),
              const QString &first_objects = QString());
    void stand_in_program(const QByteArray &script);
    void start_with_stand_in(e_pub type);
    void export_files(const QString &folder, const QList<std::pair<QString, QByteArray>> &files);
    QStringList offered;  // the folder each export's dialog started in
};

void test_bw_edit_build::initTestCase()
{
    previous_mask = ::umask(test_mask);
}

void test_bw_edit_build::cleanupTestCase()
{
    ::umask(previous_mask);
}

void test_bw_edit_build::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
    answers = new bw_test::question_answerer(QMessageBox::Yes);
    port = bw_test::free_port();
    saves_asked = 0;
    offered.clear();
}

void test_bw_edit_build::cleanup()
{
    delete editor;
    editor = nullptr;
    delete table;
    table = nullptr;
    delete answers;
    delete home;
}

void test_bw_edit_build::show(const QString &more, const QString &second_id, const QString &first_objects)
{
    table = new edit_fixture::table({screen("s1", "c1", "One", QString(), first_objects), screen(second_id, "c1", "Two")});
    editor = new bw_edit(nullptr,
                         QString(edit_fixture::spec).replace(QStringLiteral("</publish>"), publish_texts + QStringLiteral("</publish>"))
                             + QStringLiteral("<publish_stopped_warning>Stopped</publish_stopped_warning>")
                             + QStringLiteral("<local_preview_port>")
                             + QString::number(port) + QStringLiteral("</local_preview_port>"),
                         QString());
    editor->data_path = table->dir.path() + QStringLiteral("/db/");
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")});
    editor->display_versions_and_questions(content("c1", QStringLiteral("s1,") + second_id, more));
    editor->build_state.program_folder = bw_test::built_program_folder();
    // The content page saves nothing here and lets the build go ahead at once.
    connect(editor, &bw_edit::check_for_content_save, editor, [this](bool) {
        ++saves_asked;
        editor->publish();
    });
}

void test_bw_edit_build::stand_in_program(const QByteArray &script)
{
    const QString path = stand_in.path() + QStringLiteral("/bw4build");
    QVERIFY(bw_test::write_file(path, QByteArrayLiteral("#!/bin/sh\n") + script + '\n'));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    editor->build_state.program_folder = stand_in.path();
}

void test_bw_edit_build::start_with_stand_in(e_pub type)
{
    stand_in_program(QByteArrayLiteral("exec sleep 30"));
    editor->publish(type, QStringLiteral("s2"), QString());
    QVERIFY(editor->build_state.build_process);
    QTRY_COMPARE(editor->build_state.build_process->state(), QProcess::Running);
}

void test_bw_edit_build::the_preview_tab_and_the_page_agree_on_a_screens_range_data()
{
    QTest::addColumn<int>("selected");      // the hotspot's marks
    QTest::addColumn<int>("not_selected");
    QTest::addColumn<int>("most");          // the screen's most selections
    QTest::addColumn<QString>("range");     // maximum, minimum
    QTest::newRow("one selection, the hotspot better chosen") << 100 << 50 << 1 << "5.50 0.50";
    QTest::newRow("one selection, the hotspot better left") << 50 << 100 << 1 << "6.00 0.50";
    QTest::newRow("no limit") << 100 << 50 << 0 << "6.00 0.50";
}

// A screen of one select answer of 5.00 and one hotspot, built for a preview
// with the build program: the range the Preview tab shows is the one the
// built page marks out of.
void test_bw_edit_build::the_preview_tab_and_the_page_agree_on_a_screens_range()
{
    QFETCH(int, selected);
    QFETCH(int, not_selected);
    QFETCH(int, most);
    QFETCH(QString, range);
    const QString objects = QStringLiteral(
        "<bw_object-aaaaaaaa-2222-3333-4444-555555555555><otype>4</otype><position><left>10</left><top>10</top>"
        "<width>80</width><height>40</height></position><mark_if_selected>500</mark_if_selected>"
        "<mark_if_not_selected>0</mark_if_not_selected></bw_object-aaaaaaaa-2222-3333-4444-555555555555>"
        "<bw_object-bbbbbbbb-2222-3333-4444-555555555555><otype>5</otype><position><left>200</left><top>10</top>"
        "<width>60</width><height>60</height></position><mark_if_selected>%1</mark_if_selected>"
        "<mark_if_not_selected>%2</mark_if_not_selected></bw_object-bbbbbbbb-2222-3333-4444-555555555555>");
    table = new edit_fixture::table({screen("s1", "c1", "One", QStringLiteral("<max_selections>%1</max_selections>").arg(most),
                                            objects.arg(selected).arg(not_selected))});
    editor = new bw_edit(nullptr,
                         QString(edit_fixture::spec).replace(QStringLiteral("</publish>"), publish_texts + QStringLiteral("</publish>"))
                             + QStringLiteral("<ob_results_text><maximum>Maximum</maximum><minimum>Minimum</minimum></ob_results_text>"
                                              "<local_preview_port>")
                             + QString::number(port) + QStringLiteral("</local_preview_port>"),
                         QString());
    editor->data_path = table->dir.path() + QStringLiteral("/db/");
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")});
    editor->display_versions_and_questions(content("c1", "s1"));
    editor->build_state.program_folder = bw_test::built_program_folder();
    connect(editor, &bw_edit::check_for_content_save, editor, [this](bool) { editor->publish(); });

    // The Preview tab's figures, as the author reads them.
    QVERIFY(!editor->versions.isEmpty() && editor->versions[0].screens.size() == 1);
    editor->versions[0].screens.first()->select(true);
    QVERIFY(QMetaObject::invokeMethod(editor, "mark_call"));
    QVERIFY(editor->results_view);
    const QRegularExpressionMatch shown = QRegularExpression(QStringLiteral("Maximum (\\S+).*Minimum: (\\S+)"),
                                                             QRegularExpression::DotMatchesEverythingOption)
                                              .match(editor->results_view->toPlainText());
    QVERIFY2(shown.hasMatch(), qPrintable(editor->results_view->toPlainText()));
    QCOMPARE(shown.captured(1) + QLatin1Char(' ') + shown.captured(2), range);

    url_catcher urls;
    editor->publish(ep_all_screens, QStringLiteral("s1"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(urls.urls.size(), 1, program_wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(!editor->build_state.build_process, program_wait_ms);
    QTcpSocket browser;
    browser.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(browser.waitForConnected(bw_test::wait_ms));
    browser.write("GET " + urls.preview().path().toLatin1() + "control.html HTTP/1.1\r\nHost: localhost:"
                  + QByteArray::number(port) + "\r\n\r\n");
    QByteArray page;
    QTRY_VERIFY((page += browser.readAll()).contains("</html>"));
    // The page marks a screen out of its list's maximum, above its minimum.
    const QRegularExpressionMatch built =
        QRegularExpression(QStringLiteral("g_screen_max_min_list = \\[\\[(-?\\d+),(-?\\d+),")).match(QString::fromUtf8(page));
    QVERIFY2(built.hasMatch(), page.right(2000).constData());
    const auto marks = [](const QString &hundredths) { return QString::number(hundredths.toInt() / 100.0, 'f', 2); };
    QCOMPARE(marks(built.captured(1)) + QLatin1Char(' ') + marks(built.captured(2)), range);

    // And in a browser, the page's own marking of the screen: what its
    // results say the candidate's score is "out of", and the least.
    bw_test_browser::driven_browser chromium;
    QVERIFY(chromium.open(820, 700));
    chromium.go(urls.urls.first().toString());
    const auto in_control = [&chromium](const QString &expression) {
        return chromium.eval_in_frame(QStringLiteral("control"), QStringLiteral("(function () { try { return (") + expression
                                                                      + QStringLiteral("); } catch (e) { return null; } })()"));
    };
    QDeadlineTimer limit(bw_test_browser::run_limit_ms);
    while (!in_control(QStringLiteral("document.readyState == 'complete' && typeof g_screen_user_answers != 'undefined'")).toBool()
           && !limit.hasExpired())
        chromium.pause(100);
    const QString page_range =
        in_control(QStringLiteral("bw_decimal(bw_screen_mark(0).max) + ' ' + bw_decimal(bw_screen_mark(0).min)")).toString();
    chromium.close();
    QCOMPARE(page_range, range);
}

// The build draws every screen to take its pictures; what it drew of a
// screen the author has not previewed goes once the screen is written, and a
// screen previewed keeps its drawing.
void test_bw_edit_build::a_build_keeps_no_drawing_of_a_screen_not_previewed()
{
    show();
    QVERIFY(editor->find_version(editor->shown_version));
    const QList<QPointer<bw_screen>> screens = editor->find_version(editor->shown_version)->screens;
    QCOMPARE(screens.size(), 2);
    screens.first()->select(true);
    QVERIFY(screens.first()->preview_background);
    QVERIFY(!screens.last()->preview_background);
    url_catcher urls;
    // The build starts at the screen shown, as the publish menu's does.
    editor->publish(ep_all_screens, screens.first()->live_record.get_string(QStringLiteral("bwid")), QString());
    QTRY_COMPARE_WITH_TIMEOUT(urls.urls.size(), 1, program_wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(!editor->build_state.build_process, program_wait_ms);
    QVERIFY(screens.first() && screens.last());
    QVERIFY(screens.first()->preview_background);
    QVERIFY(!screens.last()->preview_background);
    QTRY_VERIFY(screens.last()->items_to_remove.isEmpty());
}

void test_bw_edit_build::preview_with_the_build_program()
{
    show();
    url_catcher urls;
    QSignalSpy messages(editor, &bw_edit::msg_display);
    const QString record = editor->content_record.text;
    editor->publish(ep_all_screens, QStringLiteral("s1"), QString());
    QCOMPARE(saves_asked, 1);
    QVERIFY(editor->build_state.build_process);
    QCOMPARE(editor->build_state.build_process->arguments(),
             QStringList({QString::number(port), table->dir.path() + QStringLiteral("/logs/")}));
    QVERIFY(!editor->build_state.build_token.isEmpty());

    // A second request while the build runs is refused and keeps the running build's browser.
    editor->publish(ep_content, QStringLiteral("s1"), QStringLiteral("/usr/bin/other"));
    QCOMPARE(messages.last().first().toString(), QStringLiteral("Busy"));
    QCOMPARE(editor->build_state.browser_path, QString());

    QTRY_COMPARE_WITH_TIMEOUT(urls.urls.size(), 1, program_wait_ms);
    // The server's own address, not a name another program could answer
    // for, and a key of the preview's own below it.
    const QUrl address = urls.preview();
    QCOMPARE(address.scheme() + address.host() + QString::number(address.port()),
             QStringLiteral("http127.0.0.1") + QString::number(port));
    QVERIFY2(QRegularExpression(QStringLiteral("^/[0-9a-f]{64}/$")).match(address.path()).hasMatch(),
             qPrintable(address.toString()));
    const QByteArray key = address.path().toLatin1();
    QVERIFY(editor->build_state.file_names.contains(QStringLiteral("/index.html")));
    QVERIFY(editor->build_state.file_names.contains(QStringLiteral("/screens_info")));
    // close_down ends the program, and with it the dialog, without a message.
    QTRY_VERIFY_WITH_TIMEOUT(!editor->build_state.build_process, program_wait_ms);
    QVERIFY(!editor->build_state.progress_dialog);
    QVERIFY(!messages.last().first().toString().contains(QStringLiteral("Build error")));
    QCOMPARE(editor->content_record.text, record);
    QVERIFY(editor->build_state.build_server->isListening());

    // The browser is then served the built pages from the same port, in a
    // request that arrives in two pieces.
    QTcpSocket browser;
    browser.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(browser.waitForConnected(bw_test::wait_ms));
    browser.write("GE");
    browser.flush();
    // The first piece is read on its own.
    const auto first_piece_read = [&] {
        const QList<connection_handler *> handlers = editor->findChildren<connection_handler *>();
        return std::any_of(handlers.begin(), handlers.end(), [](connection_handler *h) { return h->buffer == "GE"; });
    };
    QTRY_VERIFY(first_piece_read());
    browser.write("T " + key + "index.html HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port) + "\r\n\r\n");
    QByteArray answer;
    QTRY_VERIFY((answer += browser.readAll()).contains("</html>"));
    QVERIFY2(answer.startsWith("HTTP/1.1 200 OK"), answer.left(200).constData());
    QVERIFY(!answer.contains("__screen_number_list__"));
    // Whoever else on this machine asks, without the key or with another, is given nothing.
    for (const QByteArray &target : {QByteArray("/index.html"), QByteArray("/"), "/" + QByteArray(64, 'a') + "/index.html",
                                     key.chopped(1) + "index.html", key.toUpper() + "index.html"}) {
        QTcpSocket other;
        other.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(other.waitForConnected(bw_test::wait_ms));
        other.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n");
        QByteArray refused;
        QTRY_VERIFY((refused += other.readAll()).contains("\r\n\r\n"));
        QVERIFY2(refused.startsWith("HTTP/1.1 404 Not Found") && refused.contains("Content-Length: 0\r\n"),
                 (target + ": " + refused.left(100)).constData());
    }
}

// A style folder comes from the station and holds what it will. Built and
// served, its style sheets, pictures and fonts reach the browser as their
// kinds; a page, drawing or script of it is never built, nor served at the
// preview's address, where it could read the attempt and drive the preview.
// A file of a name the editor would refuse is left out, not the build.
void test_bw_edit_build::a_style_folder_serves_no_page()
{
    show();
    editor->style.folder = home->data_folder() + QStringLiteral("db-1/styles/hostile/");
    const QByteArray script = "<html><script>parent.document.body.id='owned'</script></html>";
    const struct
    {
        const char *name;
        QByteArray content;
        QByteArray type;  // empty: not served
    } files[] = {{"tick.png", QByteArray("\x89PNG\r\n\x1a\n", 8), "image/png"},
                 {"sheet.css", "p{}", "text/css"},
                 {"face.woff2", "wOF2", "font/woff2"},
                 {"evil.html", script, ""},
                 {"index.html", script, ""},
                 {"evil.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>x()</script></svg>", ""},
                 {"evil.js", "x()", ""},
                 // A name the editor takes for no plain name.
                 {"a\\..\\evil.png", QByteArray("\x89PNG\r\n\x1a\n", 8), ""}};
    for (const auto &file : files)
        QVERIFY(bw_test::write_file(editor->style.folder + QLatin1String(file.name), file.content));
    url_catcher urls;
    editor->publish(ep_all_screens, QStringLiteral("s1"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(urls.urls.size(), 1, program_wait_ms);
    const QByteArray key = urls.preview().path().toLatin1();
    QVERIFY(!key.isEmpty());
    const auto answer_to = [&](const QByteArray &target) {
        QTcpSocket browser;
        browser.connectToHost(QHostAddress::LocalHost, port);
        QByteArray answer;
        if (!browser.waitForConnected(bw_test::wait_ms))
            return answer;
        browser.write("GET " + key + target + " HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port) + "\r\n\r\n");
        const auto whole = [&] {
            const qsizetype end = answer.indexOf("\r\n\r\n");
            const qsizetype at = answer.indexOf("\r\nContent-Length: ");
            return end >= 0 && at >= 0 && answer.size() >= end + 4 + answer.mid(at + 18, answer.indexOf('\r', at + 2) - at - 18).toLongLong();
        };
        bw_test::wait_until([&] { return (answer += browser.readAll(), whole()); }, bw_test::wait_ms);
        return answer;
    };
    // The build's own first page is a page; the style's of the same name is none.
    QVERIFY(answer_to("index.html").contains("\r\nContent-type: text/html; charset=utf-8\r\n"));
    for (const auto &file : files) {
        const QByteArray answer = answer_to("buttons/" + QByteArray(file.name));
        const QByteArray head = answer.left(answer.indexOf("\r\n\r\n") + 2);
        QVERIFY2(head.contains("\r\nX-Content-Type-Options: nosniff\r\n"), (file.name + (": " + head)).constData());
        if (file.type.isEmpty()) {
            QVERIFY2(head.startsWith("HTTP/1.1 404 ") && !answer.contains(file.content), (file.name + (": " + answer)).constData());
            QVERIFY(!editor->build_state.file_names.contains(QStringLiteral("/buttons/") + QLatin1String(file.name)));
        } else {
            QVERIFY2(head.startsWith("HTTP/1.1 200 ") && head.contains("\r\nContent-type: " + file.type + "\r\n"),
                     (file.name + (": " + head)).constData());
            QVERIFY(answer.endsWith("\r\n\r\n" + file.content));
        }
    }
}

// Screens with names of 300 characters, each with warnings: the question
// names each screen shortened, and a list too long for it is cut after a
// screen's warnings, never inside a name or a word.
void test_bw_edit_build::long_warnings_are_cut_between_screens()
{
    QString name;
    while (name.size() < 300)
        name += QStringLiteral("Fitzwilliam-Montgomery ");
    name = name.left(300);
    QStringList rows;
    QStringList ids;
    const QString field = QStringLiteral("<bw_object-f%1><otype>8</otype><marks_array>yes<q3m>100</marks_array></bw_object-f%1>");
    for (int n = 1; n <= 8; ++n) {
        rows << screen(QStringLiteral("s%1").arg(n), QStringLiteral("c1"), name, QString(), field.arg(n));
        ids << QStringLiteral("s%1").arg(n);
    }
    table = new edit_fixture::table(rows);
    editor = new bw_edit(nullptr,
                         QString(edit_fixture::spec)
                             .replace(QStringLiteral("</publish>"),
                                      publish_texts
                                          + QStringLiteral("<screen_label>Screen</screen_label><warning>Publish anyway?</warning>"
                                                           "<too_many_warnings> ... and more.</too_many_warnings>"
                                                           "<screen_title_missing>No title.</screen_title_missing>"
                                                           "<missing_linked_text><one>Answer __objects__ has no question.</one>"
                                                           "<many>Answers __objects__ have no question.</many></missing_linked_text>"
                                                           "</publish>")),
                         QString());
    editor->data_path = table->dir.path() + QStringLiteral("/db/");
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")});
    editor->display_versions_and_questions(content("c1", ids.join(QLatin1Char(','))));
    connect(editor, &bw_edit::check_for_content_save, editor, [this](bool) { editor->publish(); });
    delete answers;
    answers = new bw_test::question_answerer(QMessageBox::No);
    editor->publish(ep_all_screens, QStringLiteral("s1"), QString());
    QCOMPARE(answers->asked.size(), 1);
    const QString text = answers->asked.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Publish anyway?\n\nScreen 1 (Fitzwilliam-Montgomery")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\n\n... and more.")), qPrintable(text));
    QVERIFY(!text.contains(name));
    // Every line is whole: a screen's line, a warning, or the end.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        QVERIFY2(line.startsWith(QStringLiteral("Screen ")) || line.endsWith(QLatin1Char('.')) || line.endsWith(QLatin1Char('?')),
                 qPrintable(line));
    QVERIFY(!editor->build_state.build_process);
}

// The port of the settings held by another program: the preview takes
// another, and the build and the browser are told it. A browser that does not
// open leaves the author the address.
void test_bw_edit_build::a_held_port_is_passed_by()
{
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, port));
    show();
    url_catcher urls;
    urls.no_browser = true;
    QSignalSpy messages(editor, &bw_edit::msg_display);
    editor->publish(ep_all_screens, QStringLiteral("s1"), QString());
    QVERIFY(editor->build_state.build_process && editor->build_state.build_server);
    const quint16 taken = editor->build_state.build_server->serverPort();
    QVERIFY(taken != port && taken != 0);
    QCOMPARE(editor->build_state.build_process->arguments().value(0), QString::number(taken));
    QTRY_COMPARE_WITH_TIMEOUT(urls.urls.size(), 1, program_wait_ms);
    QCOMPARE(urls.preview().port(), int(taken));
    QTRY_VERIFY(!messages.isEmpty() && messages.last().first().toString()
                                           == QStringLiteral("No browser: ") + urls.preview().toString());
}

void test_bw_edit_build::the_start_message_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("screens");
    QTest::newRow("screen preview")
        << int(ep_screen)
        << QStringList{"random_order=0", "screen_selection_type=0", "random_select_number=0",
                       "options_and_buttons.mark_button=1", "options_and_buttons.cheat_button=1",
                       "options_and_buttons.pause_button=0", "options_and_buttons.finish_button=1",
                       "options_and_buttons.forward_only=0"}
        << 1;
    QTest::newRow("export") << int(ep_export)
                            << QStringList{"random_order=1", "options_and_buttons.pause_button=0",
                                           "options_and_buttons.forward_only=1", "options_and_buttons.mark_button="}
                            << 2;
    QTest::newRow("whole content") << int(ep_content)
                                   << QStringList{"random_order=1", "options_and_buttons.pause_button=1",
                                                  "options_and_buttons.forward_only=1"}
                                   << 2;
}

void test_bw_edit_build::the_start_message()
{
    QFETCH(int, type);
    QFETCH(QStringList, options);
    QFETCH(int, screens);
    show(QStringLiteral("<random_order>1</random_order><options_and_buttons><pause_button>1</pause_button>"
                        "<forward_only>1</forward_only></options_and_buttons>"));
    const QString record = editor->content_record.text;
    const QString folder = table->dir.path() + QStringLiteral("/export");
    editor->style.folder = table->dir.path() + QStringLiteral("/style/");
    QVERIFY(bw_test::write_file(editor->style.folder + QStringLiteral("background.gif"), one_pixel_gif));
    // Marks of an earlier try on the Preview tab, with the answers shown.
    QVERIFY(editor->results_view && editor->cheat_box && editor->mark_button);
    editor->results_view->setPlainText(QStringLiteral("Old marks"));
    editor->cheat_box->setChecked(true);
    editor->mark_button->setEnabled(false);
    bw_dialog_hooks::choose_folder = [&](QWidget *, const QString &, const QString &) { return folder; };
    start_with_stand_in(e_pub(type));
    bw_dialog_hooks::choose_folder = bw_dialog_hooks::standard_folder;

    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    build.send(editor->build_state.build_token, {QStringLiteral("<cmd>build_ready</cmd>")});
    QTRY_COMPARE(build.bodies(editor->build_state.build_token).size(), 1);
    // The screens go to the build reset: the Preview tab says so too.
    QVERIFY2(editor->results_view->toPlainText().isEmpty(), qPrintable(editor->results_view->toPlainText()));
    QVERIFY(!editor->cheat_box->isChecked());
    QVERIFY(editor->mark_button->isEnabled());
    const QString start = build.bodies(editor->build_state.build_token).first();
    const bw_string message(start);
    QStringList tags;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("</(bw_input_folder|bw_screen_ids|bw_content_record|style_folder|style_settings|"
                                          "database_settings|specification|publish_type)>"))
            .globalMatch(start);
    while (it.hasNext())
        tags << it.next().captured(1);
    QCOMPARE(tags, QStringList({"bw_input_folder", "bw_screen_ids", "bw_content_record", "style_folder", "style_settings",
                                "database_settings", "specification", "publish_type"}));
    QVERIFY(start.startsWith(QStringLiteral("<cmd>start</cmd><bw_input_folder>")));
    QCOMPARE(message.get_string(QStringLiteral("publish_type")), QString::number(type));
    // The screens are not in the message: each lies in a file of the build's
    // own folder, readable by its owner only, its id in the message.
    const QString ids = message.get_string(QStringLiteral("bw_screen_ids"));
    QCOMPARE(ids.count(QStringLiteral("<bw_screen>")), screens);
    QVERIFY2(ids.contains(QStringLiteral("<bw_screen>s2</bw_screen>")), qPrintable(ids));
    QVERIFY(!start.contains(QStringLiteral("<screen_type>")));
    const QString left_in = bw_edit::builds_folder() + message.get_string(QStringLiteral("bw_input_folder")) + QStringLiteral("/in/");
    QCOMPARE(QDir(left_in).entryList(QDir::Files), screens == 1 ? QStringList{"screen_0"} : QStringList({"screen_0", "screen_1"}));
    QCOMPARE(QFile::permissions(left_in + QStringLiteral("screen_0")) & QFile::Permissions(0x0077), QFile::Permissions());
    bw_string left;
    QVERIFY(left.load_file(left_in + QStringLiteral("screen_0")));
    // Each file holds the screen of the id in its place.
    QVERIFY(ids.startsWith(QStringLiteral("<bw_screen>") + bw_ids::of_record(left.text) + QStringLiteral("</bw_screen>")));
    const bw_string sent(message.get_string(QStringLiteral("bw_content_record")));
    for (const QString &option : options)
        QCOMPARE(option.section(QLatin1Char('='), 0, 0) + QLatin1Char('=') + sent.get_string(option.section(QLatin1Char('='), 0, 0)),
                 option);
    QCOMPARE(message.get_string(QStringLiteral("specification")), editor->settings.text);
    // The style is measured before its settings are sent.
    QCOMPARE(bw_string(message.get_string(QStringLiteral("style_settings"))).get_string(QStringLiteral("background.suffix")),
             QStringLiteral(".gif"));
    QCOMPARE(editor->content_record.text, record);
    QCOMPARE(editor->build_state.progress_dialog->value(), 6);
}

// The editor holds a picture once, named by a key in its records; the
// screen left for the build carries the picture itself, as it was given.
void test_bw_edit_build::a_screen_left_for_the_build_carries_its_pictures_whole()
{
    QImage noise(60, 60, QImage::Format_RGB888);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 7 + y * 53) % 256, (x * y) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG", 0);
    const QString base64 = QString::fromLatin1(png.toBase64());
    const QString picture = QStringLiteral("<otype>3</otype><style>0</style><position><left>5</left><top>5</top>"
                                           "<width>60</width><height>60</height></position><image>")
                            + base64 + QStringLiteral("</image>");
    show(QString(), QStringLiteral("s2"), "<bw_object-p1>" + picture + "</bw_object-p1><bw_object-p2>" + picture + "</bw_object-p2>");
    QCOMPARE(editor->pictures.count(), 1);
    start_with_stand_in(ep_all_screens);
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    build.send(editor->build_state.build_token, {QStringLiteral("<cmd>build_ready</cmd>")});
    QTRY_COMPARE(build.bodies(editor->build_state.build_token).size(), 1);
    const bw_string message(build.bodies(editor->build_state.build_token).first());
    const QString left_in = bw_edit::builds_folder() + message.get_string(QStringLiteral("bw_input_folder")) + QStringLiteral("/in/");
    QString left;
    for (const QString &name : QDir(left_in).entryList(QDir::Files)) {
        bw_string file;
        QVERIFY(file.load_file(left_in + name));
        if (bw_ids::of_record(file.text) == QLatin1String("s1"))
            left = file.text;
    }
    QVERIFY(!left.isEmpty());
    QCOMPARE(left.count(QStringLiteral("<image>") + base64 + QStringLiteral("</image>")), 2);
    QCOMPARE(left.count(QStringLiteral("<image>")), 2);
}

void test_bw_edit_build::progress_and_finished_in_one_write()
{
    show();
    url_catcher urls;
    start_with_stand_in(ep_all_screens);
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    const QString token = editor->build_state.build_token;
    build.send(token, {QStringLiteral("<cmd>build_ready</cmd>")});
    QTRY_COMPARE(build.bodies(token).size(), 1);
    build.send(token, QStringList{QStringLiteral("<cmd>build_progress</cmd><percent>42</percent>"
                                                 "<feedback>publish.build_msg_1</feedback>")}
                          + files_message({{QStringLiteral("index.html"), QByteArray("<html>")},
                                           {QStringLiteral("buttons/b.png"), QByteArray("\x89PNG")}}));
    QTRY_COMPARE(urls.urls.size(), 1);
    QCOMPARE(editor->build_state.progress_label_key, QStringLiteral("publish.build_msg_1"));
    QCOMPARE(editor->build_state.progress_dialog->labelText(), QStringLiteral("Pages"));
    QCOMPARE(editor->build_state.progress_dialog->value(), 100);
    QStringList names = editor->build_state.file_names;
    names.removeAll(QStringLiteral("/favicon.ico"));
    QCOMPARE(names, QStringList({"/index.html", "/buttons/b.png"}));
    QCOMPARE(editor->page_bytes(QStringLiteral("/buttons/b.png")), QByteArray("\x89PNG"));
    QTRY_COMPARE(build.bodies(token).size(), 2);
    QCOMPARE(build.bodies(token).last(), QStringLiteral("<cmd>close_down</cmd>"));
}

// A publication's pages are uploaded, not shown: no browser opens.
void test_bw_edit_build::a_publication_goes_to_the_station()
{
    show();
    url_catcher urls;
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    start_with_stand_in(ep_publish_preview);
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    const QString token = editor->build_state.build_token;
    build.send(token, {QStringLiteral("<cmd>build_ready</cmd>")});
    QTRY_COMPARE(build.bodies(token).size(), 1);
    const int before = sent.size();
    build.send(token, files_message({{QStringLiteral("index.html"), QByteArray("<html>")}}));
    QTRY_VERIFY(sent.size() > before);
    // The upload goes by its source, read a part at a time.
    const std::shared_ptr<bw_upload_source> upload =
        bw_upload_source::take(bw_string(sent.last().first().toString()).get_string(QLatin1String(bw_upload_source::key_tag)));
    QVERIFY(upload);
    QString uploaded;
    for (int i = 0; i < upload->parts(); ++i)
        uploaded += upload->part(i);
    QVERIFY2(uploaded.startsWith(QStringLiteral("<upload_command>new_version</upload_command><file_name>")), qPrintable(uploaded.left(200)));
    QVERIFY2(uploaded.contains(QStringLiteral("_preview</file_name><all_pack_files><pack_bw287files>")), qPrintable(uploaded.left(200)));
    QVERIFY(!editor->build_state.pending_settings_message.isEmpty());
    QTRY_VERIFY(build.bodies(token).join(QString()).contains(QStringLiteral("close_down")));
    QVERIFY(urls.urls.isEmpty());
}

void test_bw_edit_build::only_the_build_is_heard()
{
    show();
    start_with_stand_in(ep_all_screens);
    const QString token = editor->build_state.build_token;
    // Signed with the user's token rather than the build's: ignored.
    fake_build stranger(port);
    QVERIFY(stranger.socket.waitForConnected());
    stranger.send(QStringLiteral("another-token"), {QStringLiteral("<cmd>build_ready</cmd>")});
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    build.send(token, {QStringLiteral("<cmd>build_ready</cmd>")});
    QTRY_COMPARE(build.bodies(token).size(), 1);
    QVERIFY(stranger.bodies(token).isEmpty());
    QVERIFY(stranger.bodies(QStringLiteral("another-token")).isEmpty());

    // Another connection that knows the token gets nothing either, nor is its result taken.
    fake_build second(port);
    QVERIFY(second.socket.waitForConnected());
    second.send(token, QStringList{QStringLiteral("<cmd>build_ready</cmd>")}
                           + files_message({{QStringLiteral("index.html"), QByteArray("x")}}));
    QTRY_COMPARE(second.socket.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(second.bodies(token).isEmpty());
    // A second build_ready of the build itself gets no second start.
    build.send(token, {QStringLiteral("<cmd>build_ready</cmd>"), QStringLiteral("<cmd>build_failed</cmd>")});
    QTRY_COMPARE(build.bodies(token).size(), 2);
    QCOMPARE(build.bodies(token).last(), QStringLiteral("<cmd>close_down</cmd>"));
    QVERIFY(editor->build_state.file_names.isEmpty());
}

// An export into the folder, with a stand-in build that hands these files.
void test_bw_edit_build::export_files(const QString &folder, const QList<std::pair<QString, QByteArray>> &files)
{
    bw_dialog_hooks::choose_folder = [&](QWidget *, const QString &, const QString &start) {
        offered << start;
        return folder;
    };
    start_with_stand_in(ep_export);
    bw_dialog_hooks::choose_folder = bw_dialog_hooks::standard_folder;
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    const QString token = editor->build_state.build_token;
    build.send(token, {QStringLiteral("<cmd>build_ready</cmd>")});
    QTRY_COMPARE(build.bodies(token).size(), 1);
    build.send(token, files_message(files));
    QTRY_COMPARE(build.bodies(token).size(), 2);
}

void test_bw_edit_build::an_export_stays_in_its_folder()
{
    show();
    const QString folder = table->dir.path() + QStringLiteral("/out/export");
    export_files(folder, {{QStringLiteral("index.html"), QByteArray("page")},
                          {QStringLiteral("buttons/b.png"), QByteArray("png")},
                          {QStringLiteral("../escape.html"), QByteArray("bad")},
                          {QStringLiteral("buttons/../../up.html"), QByteArray("bad")}});
    QVERIFY(!QTest::currentTestFailed());
    // A build that names a file outside its pages is broken: nothing of it is written, anywhere.
    QVERIFY(!QFile::exists(folder));
    QVERIFY(!QFile::exists(table->dir.path() + QStringLiteral("/out/escape.html")));
    QVERIFY(!QFile::exists(table->dir.path() + QStringLiteral("/out/up.html")));
    QVERIFY(home->read_editor_log().contains(QStringLiteral("A build was refused: Broken ../escape.html")));
    QCOMPARE(build_folder_files(), QStringList());
}

// Links planted in an export folder that others may write to: the export
// neither writes through a linked file nor into a linked folder.
void test_bw_edit_build::an_export_writes_through_no_link()
{
    show();
    const QString base = table->dir.path();
    const QString folder = base + QStringLiteral("/shared/export");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(base + QStringLiteral("/victim")));
    QVERIFY(bw_test::write_file(base + QStringLiteral("/victim/file.txt"), "precious"));
    QVERIFY(QFile::link(base + QStringLiteral("/victim/file.txt"), folder + QStringLiteral("/index.html")));
    QVERIFY(QFile::link(base + QStringLiteral("/victim"), folder + QStringLiteral("/buttons")));
    export_files(folder, {{QStringLiteral("index.html"), QByteArray("page")},
                          {QStringLiteral("buttons/b.png"), QByteArray("png")},
                          {QStringLiteral("q1.html"), QByteArray("screen")}});
    QVERIFY(!QTest::currentTestFailed());
    QFile victim(base + QStringLiteral("/victim/file.txt"));
    QVERIFY(victim.open(QIODevice::ReadOnly));
    QCOMPARE(victim.readAll(), QByteArray("precious"));
    QVERIFY(!QFile::exists(base + QStringLiteral("/victim/b.png")));
    // The link at a file's name is refused as a linked folder is, and left
    // as it stands; the rest is written as usual.
    QVERIFY(QFileInfo(folder + QStringLiteral("/index.html")).isSymLink());
    QVERIFY(QFile::exists(folder + QStringLiteral("/q1.html")));
    // Readable as the user's other files are, not only by the owner as a temporary file.
    QCOMPARE(mode_of(folder + QStringLiteral("/q1.html")), mode_t(0666 & ~test_mask));
    QVERIFY(home->read_editor_log().contains(QStringLiteral("a link stands in its way")));
    QVERIFY(QDir(folder).entryList(QStringList{QStringLiteral(".bw_export_*")}, QDir::Hidden | QDir::Files).isEmpty());
}

// The mask belongs to the whole process: a file another thread made while an
// export had set it to nothing would be open to everyone. The export takes
// the mask read at start and sets none.
void test_bw_edit_build::an_export_leaves_the_mask_alone()
{
    show();
    bw_string::file_creation_mask();
    const QString folder = table->dir.path() + QStringLiteral("/export");
    masks_set.clear();
    watching_masks = true;
    export_files(folder, {{QStringLiteral("index.html"), QByteArray("page")},
                          {QStringLiteral("buttons/b.png"), QByteArray("png")}});
    watching_masks = false;
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(masks_set, QList<mode_t>());
    QCOMPARE(mode_of(folder + QStringLiteral("/index.html")), mode_t(0666 & ~test_mask));
    QCOMPARE(mode_of(folder + QStringLiteral("/buttons/b.png")), mode_t(0666 & ~test_mask));
}

// Done, the author is told where the pages are; a file that cannot be
// written there is named, with the folder and why, never passed over.
void test_bw_edit_build::an_export_says_where_it_went_data()
{
    QTest::addColumn<QString>("folder");    // under the test's folder
    QTest::addColumn<QString>("blocked");   // a plain file made there first
    QTest::addColumn<QString>("message");   // "@" for the folder's whole path
    QTest::newRow("written") << "out" << "" << "Done in @";
    QTest::newRow("a file where a folder goes") << "out" << "out/buttons" << "Failed in @ at buttons/b.png: no folder";
    QTest::newRow("folder under a file") << "file/out" << "file" << "Failed in @ at @: no folder";
    // The folder's name is the user's: words of the message in it are not filled.
    QTest::newRow("a folder named like the message's words")
        << "__file__ __reason__" << "__file__ __reason__/buttons" << "Failed in @ at buttons/b.png: no folder";
}

void test_bw_edit_build::an_export_says_where_it_went()
{
    QFETCH(QString, folder);
    QFETCH(QString, blocked);
    QFETCH(QString, message);
    show();
    const QString base = table->dir.path() + QLatin1Char('/');
    if (!blocked.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(base + blocked).path()));
        QVERIFY(bw_test::write_file(base + blocked, "in the way"));
    }
    QSignalSpy messages(editor, &bw_edit::msg_display);
    export_files(base + folder, {{QStringLiteral("index.html"), QByteArray("page")},
                                 {QStringLiteral("buttons/b.png"), QByteArray("png")}});
    QVERIFY(!QTest::currentTestFailed());
    QTRY_VERIFY(!messages.isEmpty());
    QCOMPARE(messages.last().first().toString(), QString(message).replace(QLatin1Char('@'), base + folder));
    // What could be written is written.
    QCOMPARE(QFile::exists(base + folder + QStringLiteral("/index.html")), blocked != QLatin1String("file"));
}

void test_bw_edit_build::an_export_swapped_for_a_link_midway_writes_nothing_there_data()
{
    QTest::addColumn<QString>("swapped");  // below the export's folder; "" for the folder itself
    QTest::newRow("a folder of the export") << "buttons";
    QTest::newRow("the export's folder itself") << "";
}

// Another user who may write where the export goes moves a folder of it
// away while the pages are written, and puts a link to the victim's folder
// in its place: nothing lands in the victim's folder. The export's folder is
// held open from its making, and below it no link is followed.
void test_bw_edit_build::an_export_swapped_for_a_link_midway_writes_nothing_there()
{
    QFETCH(QString, swapped);
    show();
    const QString base = table->dir.path();
    const QString folder = base + QStringLiteral("/shared/export");
    const QString victim = base + QStringLiteral("/victim");
    const QString moved = base + QStringLiteral("/shared/moved");
    QVERIFY(QDir().mkpath(victim));
    QList<std::pair<QString, QByteArray>> files{{QStringLiteral("index.html"), QByteArray("page")}};
    for (int i = 0; i < 20; ++i)
        files.append({QStringLiteral("buttons/b%1.png").arg(i), QByteArray("png")});
    const QString at = QDir::cleanPath(folder + QLatin1Char('/') + swapped);
    bool done = false;
    bw_private_folder::before_write = [&](const QString &name) {
        if (done || !name.contains(QStringLiteral("b5.png")))
            return;
        done = true;
        QVERIFY(QDir().rename(at, moved));
        QVERIFY(QFile::link(victim, at));
    };
    const auto unset = qScopeGuard([] { bw_private_folder::before_write = nullptr; });
    export_files(folder, files);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(done);
    QTRY_VERIFY(!editor->build_state.build_process || editor->build_state.build_answered);
    QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // The folder held moved whole takes every file; a folder below it
    // swapped takes those before the swap, and the rest are refused.
    const QString buttons = swapped.isEmpty() ? moved + QStringLiteral("/buttons") : moved;
    QTRY_COMPARE(QDir(buttons).entryList(QDir::Files).size(), swapped.isEmpty() ? 20 : 5);
}

void test_bw_edit_build::an_export_takes_the_folder_as_the_user_keeps_it_data()
{
    QTest::addColumn<QString>("kept");  // what the user's folder is
    QTest::newRow("a page there that the group may write") << "group-writable";
    QTest::newRow("a folder others may read") << "0755";
    QTest::newRow("the folder chosen a link to another of the user's") << "link";
}

// The export's folder is the user's, outside the data folder, for pages to
// be read by others: it is written as the user keeps it, its modes and the
// modes of a page written over kept, and a folder the user chose that is a
// link leads to the folder it names.
void test_bw_edit_build::an_export_takes_the_folder_as_the_user_keeps_it()
{
    QFETCH(QString, kept);
    show();
    const QString base = table->dir.path();
    const QString folder = base + QStringLiteral("/export");
    const QString real = base + QStringLiteral("/elsewhere/export");
    QVERIFY(QDir().mkpath(kept == QLatin1String("link") ? real : folder));
    if (kept == QLatin1String("link"))
        QVERIFY(QFile::link(real, folder));
    if (kept == QLatin1String("group-writable")) {
        QVERIFY(bw_test::write_file(folder + QStringLiteral("/index.html"), "old page"));
        QVERIFY(bw_test::set_mode(folder + QStringLiteral("/index.html"), 0664));
    }
    if (kept == QLatin1String("0755"))
        QVERIFY(bw_test::set_mode(folder, 0755));
    QSignalSpy messages(editor, &bw_edit::msg_display);
    export_files(folder, {{QStringLiteral("index.html"), QByteArray("page")}, {QStringLiteral("buttons/b.png"), QByteArray("png")}});
    QVERIFY(!QTest::currentTestFailed());
    QTRY_VERIFY(!messages.isEmpty());
    QVERIFY2(messages.last().first().toString().startsWith(QStringLiteral("Done in")), qPrintable(messages.last().first().toString()));
    const QString written = kept == QLatin1String("link") ? real : folder;
    QFile page(written + QStringLiteral("/index.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(page.readAll(), QByteArray("page"));
    if (kept == QLatin1String("group-writable"))
        QCOMPARE(bw_test::mode_of(written + QStringLiteral("/index.html")), 0664u);
    if (kept == QLatin1String("0755"))
        QCOMPARE(bw_test::mode_of(folder), 0755u);
    QVERIFY(QFile::exists(written + QStringLiteral("/buttons/b.png")));
}

void test_bw_edit_build::an_export_refuses_what_another_user_put_there_data()
{
    QTest::addColumn<QString>("planted");  // by another user, in a folder they made first that others may write in
    QTest::addColumn<QString>("message");  // "@" for the export's folder
    QTest::newRow("the folder, made by them") << "folder" << "Failed in @ at @: not yours";
    QTest::newRow("a link of theirs to a folder of the user's") << "link" << "Failed in @ at @: a link";
    QTest::newRow("a link of theirs, put in place of the folder once chosen") << "swap" << "Failed in @ at @: a link";
    QTest::newRow("a folder below, made by them") << "below" << "Failed in @ at buttons/b0.png: not yours";
}

// Another user of the computer makes a shared folder first, and puts there
// the folder the author exports to, a link of theirs in its place (before
// or after the author chose it), or a folder below it: whatever they do,
// not a page lands where they could change it or where their link leads,
// and the author reads which folder was refused and why.
void test_bw_edit_build::an_export_refuses_what_another_user_put_there()
{
    QFETCH(QString, planted);
    QFETCH(QString, message);
    if (::geteuid() != 0)
        QSKIP("Only the system's administrator can give a folder to another user");
    const uid_t other = 4242;
    const auto give = [other](const QString &path) {
        return ::lchown(QFile::encodeName(path).constData(), other, other) == 0;
    };
    show();
    const QString base = table->dir.path();
    const QString shared = base + QStringLiteral("/shared");
    const QString folder = shared + QStringLiteral("/export");
    const QString victim = base + QStringLiteral("/victim");
    QVERIFY(QDir().mkpath(victim));
    QVERIFY(QDir().mkpath(planted == QLatin1String("link") ? shared : folder));
    QVERIFY(give(shared) && bw_test::set_mode(shared, 0777));
    if (planted == QLatin1String("folder"))
        QVERIFY(give(folder) && bw_test::set_mode(folder, 0777));
    if (planted == QLatin1String("link"))
        QVERIFY(QFile::link(victim, folder) && give(folder));
    if (planted == QLatin1String("below"))
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/buttons")) && give(folder + QStringLiteral("/buttons"))
                && bw_test::set_mode(folder + QStringLiteral("/buttons"), 0777));
    // Chosen as the author's own, then swapped while the pages are built.
    if (planted == QLatin1String("swap"))
        bw_private_folder::before_write = [&](const QString &) {
            if (QFileInfo(folder).isSymLink())
                return;
            QVERIFY(QDir().rename(folder, shared + QStringLiteral("/moved")));
            QVERIFY(QFile::link(victim, folder) && give(folder));
        };
    const auto unset = qScopeGuard([] { bw_private_folder::before_write = nullptr; });
    QSignalSpy messages(editor, &bw_edit::msg_display);
    QList<std::pair<QString, QByteArray>> files{{QStringLiteral("index.html"), QByteArray("page")}};
    for (int i = 0; i < 5; ++i)
        files.append({QStringLiteral("buttons/b%1.png").arg(i), QByteArray("png")});
    export_files(folder, files);
    QVERIFY(!QTest::currentTestFailed());
    QTRY_VERIFY(!messages.isEmpty());
    QCOMPARE(messages.last().first().toString(), QString(message).replace(QLatin1Char('@'), folder));
    QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    if (planted == QLatin1String("folder"))
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    if (planted == QLatin1String("below"))
        QCOMPARE(QDir(folder + QStringLiteral("/buttons")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
}

// The folder dialog starts where the last export went; without one, on the
// desktop, and where there is none in the documents folder.
void test_bw_edit_build::an_export_starts_where_the_last_went()
{
    QVERIFY(QDir(home->path()).mkdir(QStringLiteral("Documents")));
    show();
    const QString folder = table->dir.path() + QStringLiteral("/out");
    export_files(folder, {{QStringLiteral("index.html"), QByteArray("page")}});
    QVERIFY(!QTest::currentTestFailed());
    editor->build_state.build_process->kill();
    QTRY_VERIFY(!editor->build_state.build_process);
    export_files(folder + QStringLiteral("2"), {{QStringLiteral("index.html"), QByteArray("page")}});
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(offered, QStringList({home->path() + QStringLiteral("/Documents/"), folder}));
    // Kept with the editor's other preferences.
    const QString kept = bw_string(editor->grab_settings()).get_string(QStringLiteral("last_export_dir"));
    QCOMPARE(kept, folder + QStringLiteral("2"));
}

void test_bw_edit_build::a_build_that_quits_without_result()
{
    show();
    QSignalSpy messages(editor, &bw_edit::msg_display);
    stand_in_program(QByteArrayLiteral("exit 0"));
    editor->publish(ep_all_screens, QStringLiteral("s1"), QString());
    QTRY_VERIFY(!editor->build_state.progress_dialog);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("Build error"));
}

void test_bw_edit_build::build_folders_are_the_users_own_data()
{
    QTest::addColumn<QString>("below");  // below the data folder
    QTest::addColumn<bool>("linked");    // a link put in its place, else left open to others
    QTest::addColumn<int>("mode");       // left open: its modes
    QTest::newRow("the data folder open to others") << "" << false << 0777;
    QTest::newRow("the builds' folder open to others") << "build" << false << 0777;
    QTest::newRow("the builds' folder others may read") << "build" << false << 0755;
    QTest::newRow("a link in place of the builds' folder") << "build" << true << 0;
    // Moved to another disk and linked back: the user's own, followed.
    QTest::newRow("the data folder a link to the user's own") << "" << true << 0;
}

// The editor keeps the data folder and the builds' folder its owner's only:
// one of its own left open to others, to their reading too, is closed to
// them before a build's folder is made in it, and a link put in place of one
// is refused, said, and nothing is made behind it. The data folder itself,
// a link to a folder of the user's own, is followed.
void test_bw_edit_build::build_folders_are_the_users_own()
{
    QFETCH(QString, below);
    QFETCH(bool, linked);
    QFETCH(int, mode);
    show();
    QVERIFY(bw_string::make_folder(bw_edit::builds_folder()));
    const QString path = home->data_folder() + below;
    QTemporaryDir elsewhere;
    const QString theirs = elsewhere.filePath(QStringLiteral("theirs"));
    if (linked) {
        QVERIFY(QDir().rename(QDir::cleanPath(path), theirs));
        QVERIFY(QFile::link(theirs, QDir::cleanPath(path)));
    } else {
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    }
    QSignalSpy messages(editor, &bw_edit::msg_display);
    stand_in_program(QByteArrayLiteral("exec sleep 30"));
    editor->publish(ep_all_screens, QStringLiteral("s2"), QString());
    if (linked && below.isEmpty()) {
        QVERIFY(editor->build_state.build_process);
        QVERIFY(messages.isEmpty());
        QCOMPARE(QDir(theirs + QStringLiteral("/build")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        return;
    }
    if (linked) {
        QVERIFY(!editor->build_state.build_process);
        QCOMPARE(messages.size(), 1);
        const QString said = messages.first().first().toString();
        QVERIFY2(said.startsWith(QStringLiteral("Build error - Not kept: ") + path) && said.contains(QStringLiteral("link")), qPrintable(said));
        QCOMPARE(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        return;
    }
    QVERIFY(editor->build_state.build_process);
    QVERIFY(messages.isEmpty());
    QCOMPARE(mode_of(path), mode_t(0700));
    QCOMPARE(mode_of(editor->build_state.work_folder), mode_t(0700));
    for (const QString &folder : {home->data_folder(), bw_edit::builds_folder()})
        QCOMPARE(mode_of(folder) & 022, mode_t(0));
}

// Folders of builds long gone are let go when a build starts, but not the
// pages a preview still serves, however long ago they were made.
void test_bw_edit_build::the_sweep_spares_a_folder_in_use()
{
    show();
    url_catcher urls;
    start_with_stand_in(ep_all_screens);
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    const QString token = editor->build_state.build_token;
    build.send(token, QStringList{QStringLiteral("<cmd>build_ready</cmd>")} + files_message({{QStringLiteral("index.html"), QByteArray("<html>")}}));
    QTRY_COMPARE(urls.urls.size(), 1);
    editor->build_state.build_process->kill();
    QTRY_VERIFY(!editor->build_state.build_process);
    const QString served = editor->build_state.pages_folder;
    QVERIFY(served.startsWith(bw_edit::builds_folder()));
    const QString left = bw_edit::builds_folder() + QStringLiteral("left/");
    QVERIFY(bw_string::make_folder(left + QStringLiteral("out")) && bw_string::write_private_file(left + QStringLiteral("out/index.html"), "left"));
    const struct timeval long_ago[2] = {{time_t(QDateTime::currentSecsSinceEpoch() - 3 * 24 * 60 * 60), 0},
                                        {time_t(QDateTime::currentSecsSinceEpoch() - 3 * 24 * 60 * 60), 0}};
    for (const QString &folder : {served, left})
        QVERIFY(::utimes(QFile::encodeName(folder).constData(), long_ago) == 0);
    QVERIFY(editor->start_build_folder());
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(QFileInfo::exists(served));
    QCOMPARE(editor->page_bytes(QStringLiteral("/index.html")), QByteArray("<html>"));
    editor->drop_build_folder(true);
    QVERIFY(!QFileInfo::exists(served));
}

void test_bw_edit_build::a_screen_id_that_cannot_travel_is_named_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("id");
    for (const e_pub type : {ep_screen, ep_all_screens, ep_content, ep_export, ep_publish_version})
        for (const char *id : {"s<2>", "s2>", "s,2", "s;2"})
            QTest::addRow("kind %d, %s", int(type), id) << int(type) << QString::fromLatin1(id);
}

// A screen whose id the build's start cannot carry is named, before any
// build starts, and nothing is built: the build would leave it out unsaid.
void test_bw_edit_build::a_screen_id_that_cannot_travel_is_named()
{
    QFETCH(int, type);
    QFETCH(QString, id);
    show(QString(), id);
    editor->content_id = QStringLiteral("c1");
    s_screen_list *shown = editor->find_version(editor->shown_version);
    QVERIFY(shown && shown->screens.size() == 2);
    bw_screen *unsafe = nullptr;
    for (bw_screen *screen : std::as_const(shown->screens))
        if (screen && screen->live_record.get_string(QStringLiteral("bwid")) == id)
            unsafe = screen;
    QVERIFY(unsafe);
    QSignalSpy messages(editor, &bw_edit::msg_display);
    const QString folder = table->dir.path() + QStringLiteral("/export");
    bw_dialog_hooks::choose_folder = [&](QWidget *, const QString &, const QString &) { return folder; };
    stand_in_program(QByteArrayLiteral("exec sleep 30"));
    editor->publish(e_pub(type), id, QString());
    bw_dialog_hooks::choose_folder = bw_dialog_hooks::standard_folder;
    QVERIFY(!editor->build_state.build_process);
    QVERIFY(!editor->build_state.progress_dialog);
    QStringList said;
    for (const QList<QVariant> &message : std::as_const(messages))
        said << message.first().toString();
    QCOMPARE(said.filter(QStringLiteral("Unsafe id")), QStringList{QStringLiteral("Unsafe id of ") + unsafe->screen_label});
    QVERIFY(!unsafe->screen_label.isEmpty());
    QVERIFY(!QFileInfo::exists(bw_edit::builds_folder()) || build_folder_files().isEmpty());
}

void test_bw_edit_build::every_end_of_a_build_frees_the_editor_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("says_it_failed");
    for (int type = ep_screen; type <= ep_publish_version; ++type) {
        QTest::addRow("kind %d quits without a word", type) << type << false;
        QTest::addRow("kind %d says it failed", type) << type << true;
    }
}

// Whatever its kind, a build that ends without a result ends its progress
// window, says so, and the next build of that kind is not refused as one
// already running.
void test_bw_edit_build::every_end_of_a_build_frees_the_editor()
{
    QFETCH(int, type);
    QFETCH(bool, says_it_failed);
    show();
    QTemporaryDir exported;
    const bw_dialog_hooks::folder_hook previous = bw_dialog_hooks::choose_folder;
    bw_dialog_hooks::choose_folder = [&](QWidget *, const QString &, const QString &) { return exported.path(); };
    QSignalSpy messages(editor, &bw_edit::msg_display);
    if (says_it_failed) {
        start_with_stand_in(e_pub(type));
        fake_build build(port);
        QVERIFY(build.socket.waitForConnected());
        const QString token = editor->build_state.build_token;
        build.send(token, {QStringLiteral("<cmd>build_ready</cmd>")});
        bw_test::jitter();
        build.send(token, {QStringLiteral("<cmd>build_failed</cmd><info>no screens</info>")});
        QTRY_VERIFY(build.bodies(token).join(QString()).contains(QStringLiteral("close_down")));
        // The build program ends once it has said so.
        editor->build_state.build_process->kill();
    } else {
        stand_in_program(QByteArrayLiteral("exit 0"));
        editor->publish(e_pub(type), QStringLiteral("s1"), QString());
        QVERIFY(editor->build_state.build_process);
    }
    QTRY_VERIFY(!editor->build_state.build_process);
    QTRY_VERIFY(!editor->build_state.progress_dialog);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().first().toString().startsWith(QStringLiteral("Build error")),
             qPrintable(messages.first().first().toString()));

    stand_in_program(QByteArrayLiteral("exit 0"));
    editor->publish(e_pub(type), QStringLiteral("s1"), QString());
    QVERIFY(editor->build_state.build_process);
    QTRY_VERIFY(!editor->build_state.progress_dialog);
    bw_dialog_hooks::choose_folder = previous;
    for (const QList<QVariant> &message : std::as_const(messages))
        QVERIFY(message.first().toString() != QStringLiteral("Busy"));
}

// A publication's progress window waits for the upload once the pages went to
// the station; the upload's end, by any road, frees the editor.
void test_bw_edit_build::a_publication_waits_for_its_upload()
{
    show();
    editor->content_id = QStringLiteral("c1");
    start_with_stand_in(ep_publish_version);
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    const QString token = editor->build_state.build_token;
    build.send(token, QStringList{QStringLiteral("<cmd>build_ready</cmd>")}
                          + files_message({{QStringLiteral("index.html"), QByteArray("<html>")}}));
    QTRY_VERIFY(editor->build_state.upload_handed_on);
    editor->build_state.build_process->kill();
    QTRY_VERIFY(!editor->build_state.build_process);
    QVERIFY(editor->build_state.progress_dialog);
    // Meanwhile another publication is refused; its upload has not ended.
    QSignalSpy messages(editor, &bw_edit::msg_display);
    editor->publish(ep_publish_preview, QStringLiteral("s1"), QString());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("Busy"));
}

void test_bw_edit_build::a_result_is_taken_only_whole_data()
{
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<QString>("told");  // after "Build error - "
    const QString finished = QStringLiteral("<cmd>build_finished</cmd>");
    const QByteArray two_pieces(bw_link::piece_size + 10, 'x');
    QTest::newRow("the older result in one message")
        << QStringList{finished + QStringLiteral("<all_bw792files>index.htmlbw392_f_name_mrkercGFnZQ==bw954_f_marker</all_bw792files>")}
        << "Old form";
    QTest::newRow("an older file message")
        << QStringList{QStringLiteral("<cmd>build_file</cmd><bw_f_name>index.html</bw_f_name><bw_f_data>cGFnZQ==</bw_f_data>"), finished}
        << "Broken index.html";
    QTest::newRow("no pages at all") << QStringList{finished} << "No pages";
    QTest::newRow("a file cut short") << QStringList{file_pieces(QStringLiteral("big.png"), two_pieces).first(), finished}
                                      << "Broken big.png";
    QTest::newRow("pieces out of order") << QStringList{file_pieces(QStringLiteral("big.png"), two_pieces).last(), finished}
                                         << "Broken big.png";
    s_link_piece huge;
    huge.name = QStringLiteral("huge.png");
    huge.size = bw_link::most_file_size + 1;
    huge.offset = 0;
    huge.data = "x";
    QTest::newRow("a file beyond the largest")
        << QStringList{QString::fromUtf8(bw_link::piece_body(QStringLiteral("build_file"), huge)), finished}
        << "huge.png too large: 1073.7 MB of 1073.7 MB";
}

// An export writes nothing unless the build's result came whole, as pieces of
// its files: anything else is a failure the author reads in words, and what
// came of it is let go.
void test_bw_edit_build::a_result_is_taken_only_whole()
{
    QFETCH(QStringList, bodies);
    QFETCH(QString, told);
    show();
    const QString folder = table->dir.path() + QStringLiteral("/export");
    QSignalSpy messages(editor, &bw_edit::msg_display);
    bw_dialog_hooks::choose_folder = [&](QWidget *, const QString &, const QString &) { return folder; };
    start_with_stand_in(ep_export);
    bw_dialog_hooks::choose_folder = bw_dialog_hooks::standard_folder;
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    const QString token = editor->build_state.build_token;
    build.send(token, {QStringLiteral("<cmd>build_ready</cmd>")});
    QTRY_COMPARE(build.bodies(token).size(), 1);
    build.send(token, bodies);
    QTRY_VERIFY(build.bodies(token).join(QString()).contains(QStringLiteral("close_down")));
    QTRY_COMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("Build error - ") + told);
    QVERIFY(home->read_editor_log().contains(QStringLiteral("A build was refused: ") + told));
    QVERIFY(!QFileInfo::exists(folder) || QDir(folder).isEmpty());
    QCOMPARE(build_folder_files(), QStringList());
    // The editor is free for the next build once this one has ended.
    editor->build_state.build_process->kill();
    QTRY_VERIFY(!editor->build_state.progress_dialog);
    QCOMPARE(messages.size(), 1);
}

// A built file larger than one message can carry comes in pieces and is
// served whole, from the build's folder; the preview keeps none of it in memory.
void test_bw_edit_build::a_large_file_arrives_whole()
{
    show();
    url_catcher urls;
    start_with_stand_in(ep_all_screens);
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    const QString token = editor->build_state.build_token;
    build.send(token, {QStringLiteral("<cmd>build_ready</cmd>")});
    QTRY_COMPARE(build.bodies(token).size(), 1);
    QByteArray picture(12 * 1000 * 1000, Qt::Uninitialized);
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919) >> 5);
    const QStringList bodies = files_message({{QStringLiteral("index.html"), QByteArray("<html>")},
                                              {QStringLiteral("big.png"), picture}});
    QCOMPARE(bodies.size(), 1 + 12 + 1);
    build.send(token, bodies);
    QTRY_COMPARE_WITH_TIMEOUT(urls.urls.size(), 1, program_wait_ms);
    QCOMPARE(editor->page_bytes(QStringLiteral("/big.png")), picture);
    QCOMPARE(QFileInfo(editor->page_path(QStringLiteral("/big.png"))).size(), picture.size());

    QTcpSocket browser;
    browser.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(browser.waitForConnected(bw_test::wait_ms));
    browser.write("GET " + urls.preview().path().toLatin1() + "big.png HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port)
                  + "\r\n\r\n");
    QByteArray answer;
    QTRY_VERIFY_WITH_TIMEOUT((answer += browser.readAll()).size() >= picture.size(), program_wait_ms);
    QVERIFY(answer.startsWith("HTTP/1.1 200 OK"));
    QVERIFY(answer.endsWith(picture));
}

void test_bw_edit_build::settings_too_large_are_refused_in_words_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("told");  // a pattern of what follows "Build error - "
    QTest::newRow("too large for one message") << QString(bw_link::most_body_size, QLatin1Char('d'))
                                               << "Settings too large: 9\\.\\d MB of 9\\.4 MB";
    QTest::newRow("naming a field of the message")
        << "a</bw_content_record><style_folder>/etc/</style_folder><publish_type>9</publish_type>"
        << "Unsafe bw_content_record";
}

// The screens go as files; what the message still carries is the exam's
// settings: settings too large for one message, or that would be read as
// fields of their own, are refused in words.
void test_bw_edit_build::settings_too_large_are_refused_in_words()
{
    QFETCH(QString, description);
    QFETCH(QString, told);
    show(QStringLiteral("<description>") + description + QStringLiteral("</description>"));
    QSignalSpy messages(editor, &bw_edit::msg_display);
    start_with_stand_in(ep_all_screens);
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    const QString token = editor->build_state.build_token;
    build.send(token, {QStringLiteral("<cmd>build_ready</cmd>")});
    QTRY_COMPARE(build.bodies(token), QStringList{QStringLiteral("<cmd>close_down</cmd>")});
    QCOMPARE(messages.size(), 1);
    const QString said = messages.first().first().toString();
    QVERIFY2(QRegularExpression(QStringLiteral("^Build error - ") + told + QLatin1Char('$')).match(said).hasMatch(), qPrintable(said));
    QVERIFY(home->read_editor_log().contains(QStringLiteral("A build was refused: ") + said.mid(14, 10)));
    QCOMPARE(build_folder_files(), QStringList());
}

void test_bw_edit_build::cancel_ends_the_build()
{
    show();
    start_with_stand_in(ep_all_screens);
    QSignalSpy messages(editor, &bw_edit::msg_display);
    emit editor->build_state.progress_dialog->canceled();
    QVERIFY(editor->build_state.cancel_flag);
    QTRY_VERIFY(!editor->build_state.build_process);
    QVERIFY(!editor->build_state.progress_dialog);
    QVERIFY(messages.isEmpty());
}

void test_bw_edit_build::the_screens_go_to_the_build_a_turn_each_data()
{
    QTest::addColumn<QString>("between");  // what happens once the first screen is written
    QTest::addColumn<int>("named");  // how many screens the start names, in their order; none: no start
    QTest::newRow("nothing") << QString() << 2;
    QTest::newRow("Cancel") << "cancel" << 0;
    QTest::newRow("another exam shown") << "other exam" << 0;
    QTest::newRow("the second screen deleted") << "delete" << 1;
    // Another user swaps the build's folder for a link to a folder of theirs.
    QTest::newRow("the build's folder swapped for a link") << "swapped" << 0;
}

// The screens go to the build one on each turn of the event loop: the
// progress window moves and is drawn between them, Cancel is heard before
// the next, and the screen the author has open stays shown throughout. The
// build's folder swapped for a link between two screens takes nothing more:
// the build is refused and told, and the folder linked to is left as it was.
void test_bw_edit_build::the_screens_go_to_the_build_a_turn_each()
{
    QFETCH(QString, between);
    QFETCH(int, named);
    show();
    QVERIFY(editor->find_version(editor->shown_version));
    const QList<QPointer<bw_screen>> screens = editor->find_version(editor->shown_version)->screens;
    QCOMPARE(screens.size(), 2);
    // The author has the first screen open.
    screens.first()->select(true);
    QString ids;
    for (int i = 0; i < named; ++i)
        ids += QStringLiteral("<bw_screen>") + bw_ids::of_record(screens.at(i)->live_record.text) + QStringLiteral("</bw_screen>");
    QSignalSpy messages(editor, &bw_edit::msg_display);
    start_with_stand_in(ep_all_screens);
    const QString token = editor->build_state.build_token;
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    QList<int> bar;  // the bar after each turn
    bool shown_throughout = true;
    QTemporaryDir elsewhere;
    const QString theirs = elsewhere.filePath(QStringLiteral("theirs"));
    const QString moved = elsewhere.filePath(QStringLiteral("moved"));
    QVERIFY(QDir().mkpath(theirs + QStringLiteral("/in")) && bw_test::write_file(theirs + QStringLiteral("/in/theirs"), "theirs"));
    QString work;
    connect(&editor->build_state.prepare_step, &QTimer::timeout, editor, [&] {
        const s_build &b = editor->build_state;
        bar << (b.progress_dialog ? b.progress_dialog->value() : -1);
        shown_throughout = shown_throughout && screens.first() && screens.first()->is_selected;
        if (bar.size() > 1)
            return;
        if (between == QLatin1String("cancel"))
            emit editor->build_state.progress_dialog->canceled();
        else if (between == QLatin1String("other exam"))
            editor->content_id = QStringLiteral("c2");
        else if (between == QLatin1String("delete"))
            delete screens.last();
        else if (between == QLatin1String("swapped")) {
            work = QDir::cleanPath(editor->build_state.work_folder);
            QVERIFY(QDir().rename(work, moved) && QFile::link(theirs, work));
        }
    });
    build.send(token, {QStringLiteral("<cmd>build_ready</cmd>")});
    QTRY_VERIFY(!build.bodies(token).isEmpty() && !editor->build_state.prepare_step.isActive());
    QVERIFY2(bar.size() == 2 && bar.first() > 1 && bar.first() < 6, qPrintable(QString::number(bar.size())));
    QVERIFY(shown_throughout && screens.first()->is_selected);
    // Stopped, no screen is written after the first.
    QCOMPARE(editor->build_state.screens_left, qMax(named, 1));
    const QString first_body = build.bodies(token).first();
    if (between == QLatin1String("swapped")) {
        QCOMPARE(first_body, QStringLiteral("<cmd>close_down</cmd>"));
        QCOMPARE(messages.size(), 1);
        const QString said = messages.first().first().toString();
        QVERIFY2(said.startsWith(QStringLiteral("Build error - Not kept: ") + work), qPrintable(said));
        const QStringList told = bw_private_folder::told().filter(work);
        QVERIFY2(told.size() == 1 && told.first().contains(QStringLiteral("link")), qPrintable(told.join(QLatin1Char('\n'))));
        QCOMPARE(QDir(theirs + QStringLiteral("/in")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("theirs")});
        QCOMPARE(QDir(moved + QStringLiteral("/in")).entryList(QDir::Files), QStringList{QStringLiteral("screen_0")});
        return;
    }
    if (named == 0) {
        // Stopped before its start: the build is told to end, and only that.
        QCOMPARE(first_body, QStringLiteral("<cmd>close_down</cmd>"));
        QVERIFY(editor->build_state.cancel_flag);
        // Stopped as a Cancel stops it, not by a screen that could not be written.
        QVERIFY2(!home->read_editor_log().contains(QStringLiteral("refused")), qPrintable(home->read_editor_log()));
        QCOMPARE(build_folder_files(), QStringList());
        QVERIFY(messages.isEmpty());
        return;
    }
    QVERIFY(first_body.startsWith(QStringLiteral("<cmd>start</cmd>")));
    QCOMPARE(bar.last(), 6);
    QCOMPARE(bw_string(first_body).get_string(QStringLiteral("bw_screen_ids")), ids);
}

void test_bw_edit_build::cancel_is_final_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("point");  // what the build has said when Cancel is pressed
    const char *const points[] = {"before its ready", "after the start", "after progress", "after a file",
                                  "with the end on its way", "at the full bar, the end taken"};
    for (const e_pub type : {ep_screen, ep_all_screens, ep_content, ep_export, ep_publish_preview, ep_publish_version})
        for (int point = 0; point < 5; ++point)
            QTest::addRow("kind %d, %s", int(type), points[point]) << int(type) << point;
    // A preview's end taken, the window still offers Cancel until the build
    // has ended: its browser is yet to open.
    for (const e_pub type : {ep_screen, ep_all_screens, ep_content})
        QTest::addRow("kind %d, %s", int(type), points[5]) << int(type) << 5;
}

// Cancel in the progress window ends the build for good: whatever the build
// sends after it, its end included, nothing of it reaches the station, a
// folder or a browser, the author is told nothing, and its folder is let go.
void test_bw_edit_build::cancel_is_final()
{
    QFETCH(int, type);
    QFETCH(int, point);
    show();
    editor->content_id = QStringLiteral("c1");
    editor->data_path = table->dir.path() + QStringLiteral("/db/");
    url_catcher urls;
    QSignalSpy messages(editor, &bw_edit::msg_display);
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    const QString folder = table->dir.path() + QStringLiteral("/export");
    bw_dialog_hooks::choose_folder = [&](QWidget *, const QString &, const QString &) { return folder; };
    start_with_stand_in(e_pub(type));
    bw_dialog_hooks::choose_folder = bw_dialog_hooks::standard_folder;
    const QString token = editor->build_state.build_token;
    fake_build build(port);
    QVERIFY(build.socket.waitForConnected());
    const QStringList progress{QStringLiteral("<cmd>build_progress</cmd><percent>40</percent><feedback>publish.build_msg_1</feedback>")};
    const QStringList files = files_message({{QStringLiteral("index.html"), QByteArray("<html>")},
                                             {QStringLiteral("screens_info"), QByteArray("<normal_screens>0</normal_screens>")}});
    const auto cancel = [&] {
        bw_test::jitter();
        emit editor->build_state.progress_dialog->canceled();
    };
    if (point == 0)
        cancel();
    build.send(token, {QStringLiteral("<cmd>build_ready</cmd>")});
    QTRY_VERIFY(!build.bodies(token).isEmpty());
    if (point == 1)
        cancel();
    build.send(token, progress);
    if (point == 2) {
        QTRY_COMPARE(editor->build_state.progress_dialog->value(), 40);
        cancel();
    }
    build.send(token, files.mid(0, 1));
    if (point == 3) {
        QTRY_COMPARE(editor->build_state.arriving_names.size(), 1);
        cancel();
    }
    if (point == 5) {
        // Pressed as the bar fills, the moment the editor has taken the end.
        QProgressBar *bar = editor->build_state.progress_dialog->findChild<QProgressBar *>();
        QVERIFY(bar);
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            if (value == 100)
                emit editor->build_state.progress_dialog->canceled();
        });
    }
    if (point == 4) {
        build.send(token, files.mid(1));
        cancel();
    } else {
        build.send(token, files.mid(1));
    }
    // The build is told to end, and it ends.
    QTRY_VERIFY(build.bodies(token).join(QString()).contains(QStringLiteral("close_down")));
    if (editor->build_state.build_process)
        editor->build_state.build_process->kill();
    QTRY_VERIFY_WITH_TIMEOUT(!editor->build_state.build_process, program_wait_ms);
    QTRY_VERIFY(!editor->build_state.progress_dialog);
    QVERIFY(build.socket.bytesToWrite() == 0 || build.socket.waitForBytesWritten(bw_test::wait_ms));
    // Whatever it sent meanwhile has been read by now: nothing of it is taken.
    const auto all_read = [this] {
        const QList<connection_handler *> handlers = editor->findChildren<connection_handler *>();
        return std::all_of(handlers.cbegin(), handlers.cend(), [](connection_handler *h) { return h->buffer.isEmpty(); });
    };
    QTRY_VERIFY(all_read());
    QVERIFY(urls.urls.isEmpty());
    QCOMPARE(sent.size(), 0);
    QVERIFY(editor->build_state.pending_settings_message.isEmpty());
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFileInfo::exists(table->dir.path() + QStringLiteral("/db/bwcontent")));
    QVERIFY(editor->build_state.file_names.isEmpty());
    QCOMPARE(build_folder_files(), QStringList());
    QVERIFY(messages.isEmpty());
    QVERIFY(!build.bodies(token).first().startsWith(QStringLiteral("<cmd>start</cmd>")) || point > 0);
    QVERIFY(point < 5 || editor->build_state.cancel_flag);
    // The browser's time comes, and it stays shut.
    editor->call_browser();
    QVERIFY(urls.urls.isEmpty());
}

void test_bw_edit_build::clearing_ends_a_running_build_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("preview, another content opened") << int(ep_all_screens) << false << QStringList();
    QTest::newRow("preview, logged off") << int(ep_all_screens) << true << QStringList();
    QTest::newRow("new version, logged off") << int(ep_publish_version) << true << QStringList{"Stopped"};
    QTest::newRow("preview publication, another content opened")
        << int(ep_publish_preview) << false << QStringList{"Stopped"};
}

// Emptying the editor ends its build program there and then, not when the
// object goes, and a publication it cuts off is not taken for a success.
void test_bw_edit_build::clearing_ends_a_running_build()
{
    QFETCH(int, type);
    QFETCH(bool, full);
    QFETCH(QStringList, told);
    show();
    start_with_stand_in(e_pub(type));
    QPointer<QProcess> process = editor->build_state.build_process;
    const QString program = QStringLiteral("/proc/") + QString::number(process->processId());
    QVERIFY(QFile::exists(program));
    QSignalSpy messages(editor, &bw_edit::msg_display);
    editor->clear(full);
    // Gone and reaped at once: a process left to its object's deletion runs on meanwhile.
    const bool ended = !QFile::exists(program);
    if (process) {
        process->kill();
        process->waitForFinished();
    }
    QVERIFY(ended);
    QVERIFY(!editor->build_state.build_process);
    QVERIFY(!editor->build_state.progress_dialog);
    const auto shown = [&] {
        QStringList texts;
        for (const QList<QVariant> &message : std::as_const(messages))
            texts << message.first().toString();
        return texts;
    };
    QTRY_COMPARE(shown(), told);
}

void test_bw_edit_build::the_menu_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("browsers");
    QTest::addColumn<QStringList>("entries");
    const QStringList previews{"Screen in browser", "All in browser", "Exam in browser"};
    QTest::newRow("personal") << false << int(ut_tutor) << QString()
                              << previews + QStringList{"", "Export", "", "Browsers"};
    QTest::newRow("station super user") << true << int(ut_super_user) << QString()
                                        << previews
                                               + QStringList{"", "Export", "", "Publish preview", "New version",
                                                             "", "Browsers"};
    QTest::newRow("station author, two browsers")
        << true << int(ut_tutor)
        << "Aa<bwspec_split_3562>/a<bwbrowser_5522>broken<bwbrowser_5522>Bb<bwspec_split_3562>/b"
        << QStringList{"Screen in browser", "Screen in", "All in browser", "All in", "Exam in browser", "Exam in",
                       "", "Publish preview", "New version", "", "Browsers"};
}

void test_bw_edit_build::the_menu()
{
    QFETCH(bool, live);
    QFETCH(int, user);
    QFETCH(QString, browsers);
    QFETCH(QStringList, entries);
    show();
    editor->live = live;
    editor->user_type = user;
    editor->settings.set(QStringLiteral("browser_list"), browsers);
    editor->create_publish_menu();
    QStringList texts;
    for (QAction *action : editor->publish_menu->actions()) {
        texts << action->text();
        if (action->menu()) {
            QStringList inside;
            for (QAction *entry : action->menu()->actions())
                inside << entry->text() + QLatin1Char('=') + static_cast<bw_action *>(entry)->name;
            QCOMPARE(inside, QStringList({"Aa=/a", "Bb=/b"}));
        }
    }
    QCOMPARE(texts, entries);
    QCOMPARE(editor->preview_screen_action->text(), QStringLiteral("Screen in browser"));
}

void test_bw_edit_build::menu_choices()
{
    show();
    disconnect(editor, &bw_edit::check_for_content_save, nullptr, nullptr);
    QSignalSpy saves(editor, &bw_edit::check_for_content_save);
    QSignalSpy messages(editor, &bw_edit::msg_display);
    const auto choose = [this](int number) {
        QMetaObject::invokeMethod(editor, "publish_slot", Q_ARG(QString, QString()), Q_ARG(int, number));
    };

    // The screen of the current version: all screens of the current version, after a save.
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(1));
    saves.clear();
    choose(3);
    QCOMPARE(saves.size(), 1);
    QVERIFY(editor->build_state.publish_pending);
    QCOMPARE(editor->build_state.publish_type, ep_all_screens);
    QCOMPARE(editor->build_state.pending_item_id, QStringLiteral("s2"));

    // A browser program is added once and taken out when chosen again.
    QStringList filters;
    bw_dialog_hooks::open_files = [&](QWidget *, const QString &, const QString &, const QString &filter, bool) {
        filters << filter;
        return QStringList{QStringLiteral("/opt/tools/viewer.app")};
    };
    choose(10);
    QCOMPARE(editor->settings.get_string(QStringLiteral("browser_list")),
             QStringLiteral("Viewer<bwspec_split_3562>/opt/tools/viewer.app"));
    QCOMPARE(editor->preview_screen_menu->actions().size(), 1);
    choose(10);
    QCOMPARE(editor->settings.get_string(QStringLiteral("browser_list")), QString());
    QVERIFY(!editor->preview_screen_menu);
    // A program whose path holds an angle bracket is not listed.
    bw_dialog_hooks::open_files = [&](QWidget *, const QString &, const QString &, const QString &filter, bool) {
        filters << filter;
        return QStringList{QStringLiteral("/opt/a<bwbrowser_5522>b/</browser_list>view")};
    };
    choose(10);
    bw_dialog_hooks::open_files = bw_dialog_hooks::standard_files;
    QCOMPARE(editor->settings.get_string(QStringLiteral("browser_list")), QString());
    QVERIFY(!editor->preview_screen_menu);
    QVERIFY(filters.first().endsWith(QStringLiteral("(*)")));

    editor->tree->setCurrentItem(nullptr);
    const int asked = saves.size();
    choose(5);
    QCOMPARE(messages.last().first().toString(), QStringLiteral("Choose first"));
    QCOMPARE(saves.size(), asked);
}

void test_bw_edit_build::style_sizes()
{
    show();
    const QString folder = table->dir.path() + QStringLiteral("/style/");
    QVERIFY(bw_test::write_file(folder + QStringLiteral("background.gif"), one_pixel_gif));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QImage(3, 2, QImage::Format_RGB32).save(folder + QStringLiteral("background.png")));
    QVERIFY(QImage(5, 4, QImage::Format_RGB32).save(folder + QStringLiteral("back0.png")));
    QVERIFY(QImage(7, 6, QImage::Format_RGB32).save(table->dir.path() + QStringLiteral("/start0.png")));
    editor->style.folder = folder;
    editor->style.record = bw_string(QStringLiteral(
        "<control_button><suffix>png</suffix></control_button><start_button><file_name>../start</file_name>"
        "<suffix>.png</suffix></start_button>"));
    editor->get_style_graphic_sizes();
    bw_string saved;
    QVERIFY(saved.load_file(folder + QStringLiteral("style.txt")));
    QCOMPARE(saved.text, editor->style.record.text);
    QCOMPARE(saved.get_string(QStringLiteral("background.suffix")), QStringLiteral(".gif"));
    QCOMPARE(saved.get_string(QStringLiteral("background.width")), QStringLiteral("1"));
    QCOMPARE(saved.get_string(QStringLiteral("control_button.back_button_width")), QStringLiteral("5"));
    QCOMPARE(saved.get_string(QStringLiteral("control_button.height")), QStringLiteral("4"));
    // A file name of the style's settings never leads out of its folder.
    QVERIFY(saved.get_string(QStringLiteral("start_button.width")).isEmpty());
}

// An exam of a station whose settings name no style has none loaded: its
// build measures nothing and writes no settings file in the working folder.
void test_bw_edit_build::style_sizes_without_a_style_write_nothing()
{
    show();
    QTemporaryDir working;
    QVERIFY(QImage(3, 2, QImage::Format_RGB32).save(working.path() + QStringLiteral("/background.png")));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working.path()));
    editor->style.folder.clear();
    editor->style.record = bw_string(QStringLiteral("<control_button><suffix>png</suffix></control_button>"));
    editor->get_style_graphic_sizes();
    QDir::setCurrent(before);
    QCOMPARE(QDir(working.path()).entryList(QDir::Files), QStringList{QStringLiteral("background.png")});
    QVERIFY(editor->style.record.get_string(QStringLiteral("background.width")).isEmpty());
}

BW_TEST_MAIN(test_bw_edit_build)
#include "test_bw_edit_build.moc"
