#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QRegularExpression>
#include <QtTest>

#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/widgets/bw_tree_item.h"
#include "bw4editor/widgets/bw_wheel_rule.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_page_help.h"
#include "bw4editor/connection/bw_connections.h"
#include "bw4editor/window/bw_password_store.h"
#include <qt6keychain/keychain.h>
#include "bw4editor/window/bw_message.h"
#include "bw4editor/window/bw_quit_progress.h"
#include "bw4editor/widgets/bw_browser.h"
#include "bw_test.h"
#include "bw_test_rows.h"
#include "bw_test_silent_keyring.h"
#include "bw_test_temporary.h"
#include "bw_test_wait.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"

namespace {
const QRect screen(0, 0, 1920, 1080);

QString stored(const QStringList &records)
{
    QString text = QStringLiteral("\n");
    for (const QString &record : records)
        text += QStringLiteral("<connection>") + record + QStringLiteral("</connection>\n");
    return text;
}

// Create, Exam on the content page in view: the found row of the "New exam"
// it made, or -1.
int new_exam_row(bw_page_content *content)
{
    for (QAction *action : content->create_button->menu()->actions())
        if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->name == QLatin1String("exam"))
            action->trigger();
    int row = -1;
    const auto found = [&] {
        for (row = 0; row < content->found_content_table->rowCount(); ++row)
            if (content->found_content_model->text(row, 2) == QLatin1String("New exam"))
                return true;
        return false;
    };
    return bw_test::wait_until(found) ? row : -1;
}

QString station(const QString &name, const QString &extra = QString())
{
    return QStringLiteral("<connection_id>id-%1</connection_id><connection_name>%1</connection_name>"
                          "<address>%1.example</address>%2")
        .arg(name, extra);
}
}

// A main window on a program folder and a HOME of its own, whose quit is
// recorded instead of ending the test.
class window_fixture
{
public:
    bw_test::fresh_home home;
    bw_test::program_folder program;
    quint16 port;

    window_fixture() : port(bw_test::free_port())
    {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        write_ports(port, port + 1);
    }

    void write_ports(int server, int preview)
    {
        program.write(QStringLiteral("ports.txt"),
                      QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                          .arg(server)
                          .arg(preview)
                          .toUtf8());
    }

    void write_configuration(const QString &text)
    {
        bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"), bw_test::encipher(text));
    }

    // One station connection, "a", never logged on: the editor starts on its
    // personal database, asking nothing.
    void write_one_station()
    {
        write_configuration(QStringLiteral("<db_connections>") + stored({station(QStringLiteral("a"))})
                            + QStringLiteral("</db_connections><do_not_check_for_updates>1</do_not_check_for_updates>"));
    }

    // One connection, "now", to the stand-in station at the port, as the user
    // named (password "secret"), shown in the base view.
    void write_station_configuration(quint16 station_port, const QString &username)
    {
        write_configuration(
            QStringLiteral("<db_connections>")
            + stored({QStringLiteral("<connection_id>id-now</connection_id><connection_name>now</connection_name>"
                                     "<auto_log_on>0</auto_log_on><address>127.0.0.1</address><port>%1</port>"
                                     "<username>%2</username><password>secret</password>")
                          .arg(station_port)
                          .arg(username)})
            + QStringLiteral("</db_connections><do_not_check_for_updates>1</do_not_check_for_updates>"
                             "<base_dock_last_connection>id-now</base_dock_last_connection>"));
    }

    QString read_configuration()
    {
        QFile file(home.data_folder() + QStringLiteral("configuration.bwc"));
        file.open(QIODevice::ReadOnly);
        return bw_test::decipher(file.readAll());
    }

    std::unique_ptr<bw4editor> open(int *quits)
    {
        std::unique_ptr<bw4editor> window(new bw4editor(nullptr, Qt::Window, home.data_folder(), screen));
        window->quit_application = [quits] { ++*quits; };
        return window;
    }
};

class test_bw4editor : public QObject
{
    Q_OBJECT

private slots:
    void first_start();
    void stored_connections_are_sorted_and_capped();
    void stored_docks();
    void configuration_is_private_and_round_trips();
    void installation_id_is_kept();
    void start_up_actions_run_at_once_without_another_editor();
    void second_editor_raises_the_first_and_quits();
    void a_second_start_under_the_quit_question_raises_the_first();
    void own_start_frame_played_back_is_refused();
    void answer_in_two_pieces();
    void foreign_listener_cannot_stop_the_start_data();
    void foreign_listener_cannot_stop_the_start();
    void a_port_held_by_another_program_is_told();
    void missing_files_stop_the_start_data();
    void missing_files_stop_the_start();
    void ports_that_are_no_ports();
    void station_text_is_shown_plain();
    void first_connection_question();
    void passwords_leave_the_configuration();
    void passwords_in_the_keyring();
    void a_password_without_a_keyring_is_said_not_kept();
    void a_keyring_failure_in_the_editors_words_data();
    void a_keyring_failure_in_the_editors_words();
    void a_keyring_that_does_not_answer();
    void configuration_written_at_close();
    void maximized_window_writes_only_that();
    void floating_views_come_back_where_they_were();
    void log_on_at_start_when_chosen();
    void log_on_at_start_waits_for_an_open_question();
    void help_on_this_opens_the_page_topic();
    void pages_offered_by_role_and_the_stations_rights_data();
    void pages_offered_by_role_and_the_stations_rights();
    void start_up_leaves_a_connection_the_dialog_logged_on_data();
    void start_up_leaves_a_connection_the_dialog_logged_on();
    void quit_waits_for_the_connections();
    void close_after_an_early_stop();
    void connections_dialog_and_log_on_details();
    void minimum_sizes_and_views();
    void personal_database_view_has_no_dead_button();
    void edit_menu_acts_where_the_user_types();
    void view_keeps_its_button_in_reach();
    void view_keeps_its_button_in_reach_data();
    void web_links_say_when_nothing_opens();
    void web_links_say_when_nothing_opens_data();
    void every_caption_says_something();
    void no_text_shrinks_under_a_pixel_font();
    void the_program_ends_after_a_close();
};

void test_bw4editor::first_start()
{
    window_fixture fixture;
    // A folder an older copy left open to everyone is closed at start.
    QVERIFY(QDir().mkpath(fixture.home.data_folder()));
    QFile::setPermissions(fixture.home.data_folder(), QFile::Permissions(0x7755));
    int quits = 0;
    auto window = fixture.open(&quits);
    QCOMPARE(QFile::permissions(fixture.home.data_folder()) & QFile::Permissions(0x7077),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(window->started);
    QCOMPARE(window->size(), QSize(1130, 870));
    QCOMPARE(window->pos(), QPoint((1919 - 1130) / 2, (1079 - 870) / 2));
    QCOMPARE(window->windowTitle(), QStringLiteral("Brenwick Editor"));
    QCOMPARE(window->connections.size(), 1);
    QVERIFY(window->connections.first()->database_cache.personal_database);
    QCOMPARE(window->stored_connection_count, 0);
    QCOMPARE(window->docks.size(), 1);
    // No other editor holds the port: the start is decided at once, the
    // personal database open.
    QVERIFY(window->local_server && window->local_server->isListening());
    QVERIFY(!window->local_client);
    QVERIFY(window->connections.first()->content_records && window->connections.first()->content_edit);
    QVERIFY(window->docks.first()->connection_button->isEnabled());
    QVERIFY(window->connections_action->isEnabled());
    QCOMPARE(window->specification.get_int(QStringLiteral("local_server_port")), fixture.port);
    QCOMPARE(window->specification.get_int(QStringLiteral("local_preview_port")), fixture.port + 1);
    QVERIFY(QFile::exists(fixture.home.data_folder() + QStringLiteral("installation_id.bwc")));
    QCOMPARE(window->menuBar()->actions().size(), 3);
    QCOMPARE(quits, 0);
    // A wheel turned over the pages' forms scrolls them, changing no field passed by.
    QVERIFY(bw_wheel_rule::installed());

    // Without the personal database there is no connection at all.
    fixture.program.write_enciphered(QStringLiteral("specification.bwc"),
                                     bw_test::decipher([&] {
                                         QFile f(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
                                         f.open(QIODevice::ReadOnly);
                                         return f.readAll();
                                     }())
                                         .replace(QStringLiteral("<show_local_db>1</show_local_db>"),
                                                  QStringLiteral("<show_local_db>0</show_local_db>")));
    auto without = fixture.open(&quits);
    QVERIFY(without->connections.isEmpty());
}

void test_bw4editor::stored_connections_are_sorted_and_capped()
{
    window_fixture fixture;
    QStringList records;
    for (int i = 25; i > 0; --i)
        records << station(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')));
    fixture.write_configuration(QStringLiteral("<db_connections>") + stored(records) + QStringLiteral("</db_connections>"));
    int quits = 0;
    auto window = fixture.open(&quits);
    // The first 20 of the file (s25 down to s06), sorted by name, after the personal database.
    QCOMPARE(window->connections.size(), 21);
    QCOMPARE(window->stored_connection_count, 20);
    QCOMPARE(window->connections.at(1)->connection_record.get_string(QStringLiteral("connection_name")), QStringLiteral("s06"));
    QCOMPARE(window->connections.at(20)->connection_record.get_string(QStringLiteral("connection_name")), QStringLiteral("s25"));
    for (int i = 0; i < window->connections.size(); ++i)
        QCOMPARE(window->connections.at(i)->connection_number, quint16(i));
}

void test_bw4editor::stored_docks()
{
    window_fixture fixture;
    QString docks = QStringLiteral("<base_dock_last_connection>local_id</base_dock_last_connection>"
                                   "\n<base_dock_display>\n<content_dl>levels</content_dl>\n</base_dock_display>");
    docks += QStringLiteral("\n<bw_dock><docked>1</docked>\n<last_connection></last_connection>\n<dock_display>\n\n</dock_display>\n</bw_dock>");
    for (int i = 0; i < 11; ++i)
        docks += QStringLiteral("\n<bw_dock><docked>0</docked><height>300</height><width>400</width><x>%1</x><y>20</y>"
                                "\n<last_connection></last_connection>\n<dock_display>\n\n</dock_display>\n</bw_dock>")
                     .arg(10 + i);
    fixture.write_configuration(QStringLiteral("<all_docks>") + docks + QStringLiteral("</all_docks>"));
    int quits = 0;
    auto window = fixture.open(&quits);
    QCOMPARE(window->docks.size(), 11);
    QVERIFY(!window->docks.at(1)->isFloating());
    QVERIFY(window->docks.at(2)->isFloating());
    QCOMPARE(window->docks.at(2)->objectName(), QStringLiteral("bw_dock"));
    QCOMPARE(window->docks.at(2)->pos(), QPoint(10, 20));
    QCOMPARE(window->docks.first()->current_connection_id, QStringLiteral("local_id"));
    // The content page hands back what it was given, with its own levels added.
    QVERIFY(window->docks.first()->get_display_levels().contains(QStringLiteral("<content_dl>levels<")));
}

void test_bw4editor::configuration_is_private_and_round_trips()
{
    window_fixture fixture;
    const QString text = QStringLiteral("<window_width>900</window_width><window_height>700</window_height>"
                                        "<window_left>5</window_left><window_top>6</window_top>"
                                        "<db_connections>") + stored({station(QStringLiteral("a"))})
                         + QStringLiteral("</db_connections><do_not_check_for_updates>1</do_not_check_for_updates>");
    fixture.write_configuration(text);
    int quits = 0;
    auto window = fixture.open(&quits);
    QCOMPARE(window->size(), QSize(900, 700));
    QCOMPARE(window->pos(), QPoint(5, 6));
    QCOMPARE(window->configuration.text, text);
    QVERIFY(window->save_configuration());
    QCOMPARE(fixture.read_configuration(), text);
    const QString path = fixture.home.data_folder() + QStringLiteral("configuration.bwc");
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
}

void test_bw4editor::installation_id_is_kept()
{
    window_fixture fixture;
    int quits = 0;
    QString first;
    {
        auto window = fixture.open(&quits);
        first = window->update_state.installation_id.text;
    }
    QVERIFY(QRegularExpression(QStringLiteral("^in_[0-9a-f]{8}_[0-9a-f]{4}_[0-9a-f]{4}_[0-9a-f]{4}_[0-9a-f]{12}_\\d+$"))
                .match(first)
                .hasMatch());
    auto again = fixture.open(&quits);
    QCOMPARE(again->update_state.installation_id.text, first);
}

void test_bw4editor::start_up_actions_run_at_once_without_another_editor()
{
    window_fixture fixture;
    fixture.write_configuration(QStringLiteral("<db_connections>")
                                + stored({station(QStringLiteral("auto"), QStringLiteral("<auto_log_on>0</auto_log_on>"))})
                                + QStringLiteral("</db_connections>"));
    int quits = 0;
    auto window = fixture.open(&quits);
    QTRY_VERIFY(window->local_server && window->local_server->isListening());
    QCOMPARE(window->local_server->serverPort(), fixture.port);
    QVERIFY(!window->local_client);
    QVERIFY(window->connections_action->isEnabled());
    QVERIFY(window->docks.first()->connection_button->isEnabled());
    QCOMPARE(window->minimumSize(), QSize(740, 440));
    QCOMPARE(quits, 0);
}

void test_bw4editor::second_editor_raises_the_first_and_quits()
{
    window_fixture fixture;
    int first_quits = 0, second_quits = 0;
    auto first = fixture.open(&first_quits);
    QTRY_VERIFY(first->local_server && first->local_server->isListening());
    first->showMinimized();
    auto second = fixture.open(&second_quits);
    QTRY_COMPARE(second_quits, 1);
    QVERIFY(!second->local_server);
    // It handed over before it read any table of its personal database.
    for (const bw_connect *c : std::as_const(second->connections))
        QVERIFY(!c->users && !c->accounts && !c->usergroups && !c->content_records && !c->content_edit);
    QVERIFY(!first->isMinimized());
    QCOMPARE(first_quits, 0);
}

// A second start while the quit still asks about an unsaved edit finds the
// first editor, raises it and ends; the first saves as answered, and lets the
// port go only as it ends.
void test_bw4editor::a_second_start_under_the_quit_question_raises_the_first()
{
    window_fixture fixture;
    fixture.write_configuration(QStringLiteral("<ignore_connection_size>1</ignore_connection_size>"
                                               "<do_not_check_for_updates>1</do_not_check_for_updates>"));
    int first_quits = 0, second_quits = 0;
    auto first = fixture.open(&first_quits);
    QTRY_VERIFY(first->local_server && first->local_server->isListening());
    std::unique_ptr<bw4editor> second;
    QStringList asked;
    bool second_ended = false, second_listened = false, first_raised = false;
    const auto put_back = qScopeGuard([previous = bw_question::ask] { bw_question::ask = previous; });
    bw_question::ask = [&](const bw_question::s_question &question) {
        if (question.buttons == QMessageBox::Ok)
            return int(QMessageBox::Ok);
        asked << question.text;
        if (asked.size() > 1)
            return int(question.default_button);
        second = fixture.open(&second_quits);
        bw_test::wait_until([&] { return second_quits > 0 || (second->local_server && second->local_server->isListening()); });
        second_ended = second_quits == 1;
        second_listened = second->local_server && second->local_server->isListening();
        first_raised = !first->isMinimized();
        return int(QMessageBox::Yes);
    };
    bw_dock *dock = first->docks.first();
    dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_content")));
    bw_page_content *content = dock->content_page;
    const int row = new_exam_row(content);
    QVERIFY(row >= 0);
    const QString bwid = content->found_content_model->bwid(row);
    content->add_change_to_queue(bwid, QStringLiteral("description"), QStringLiteral("Typed before the quit"));
    first->showMinimized();

    first->close();
    QCOMPARE(asked.value(0), content->spec.get_string(QStringLiteral("details_have_changed_warning")));
    QVERIFY(second_ended);
    QVERIFY(!second_listened);
    QVERIFY(first_raised);
    // Yes saved the edit in the personal database; then the first ended.
    bw_connect *personal = first->connections.first();
    QTRY_COMPARE(bw_string(personal->content_records->get_record(bwid)).get_string(QStringLiteral("description")),
                 QStringLiteral("Typed before the quit"));
    QVERIFY(first_quits >= 1);
    QVERIFY(!first->local_server->isListening());
}

// A process that held the port while this editor started has its start-up
// frame, and plays it back once the editor listens: no answer, no raise.
void test_bw4editor::own_start_frame_played_back_is_refused()
{
    window_fixture fixture;
    int quits = 0;
    auto window = fixture.open(&quits);
    QTRY_VERIFY(window->local_server && window->local_server->isListening());
    window->showMinimized();
    QTcpSocket squatter;
    squatter.connectToHost(QHostAddress::LocalHost, fixture.port);
    QVERIFY(squatter.waitForConnected(bw_test::wait_ms));
    squatter.write(bw_link::make_frame(window->cipher, QStringLiteral("<cmd>editor_starting</cmd>")));
    QTRY_COMPARE(squatter.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(squatter.readAll().isEmpty());
    QVERIFY(window->isMinimized());
}

void test_bw4editor::answer_in_two_pieces()
{
    window_fixture fixture;
    // The port held: the start asks whoever holds it.
    QTcpServer running_editor;
    QVERIFY(running_editor.listen(QHostAddress::LocalHost, fixture.port));
    int quits = 0;
    auto window = fixture.open(&quits);
    QVERIFY(!window->local_server);
    s_link_frame request;
    request.nonce = window->starting_nonce;
    bw_encrypt running;  // the running editor's end
    running.initialize();
    const QByteArray answer = bw_link::make_reply(running, QStringLiteral("<cmd>shut_down</cmd>"), request);
    window->message_from_local_server(answer.left(answer.size() - 3));
    QCOMPARE(quits, 0);
    window->message_from_local_server(answer.right(3));
    QCOMPARE(quits, 1);
}

void test_bw4editor::foreign_listener_cannot_stop_the_start_data()
{
    QTest::addColumn<QString>("answer_token");
    QTest::addColumn<bool>("covers_the_request");
    QTest::newRow("another user's token") << QStringLiteral("another-users-token") << true;
    QTest::newRow("an answer to another request") << QString() << false;
}

// A process of another user holds the port and answers "shut_down".
void test_bw4editor::foreign_listener_cannot_stop_the_start()
{
    QFETCH(QString, answer_token);
    QFETCH(bool, covers_the_request);
    window_fixture fixture;
    fixture.home.create_editor_log();
    const QString own = bw_link::token();
    QTcpServer foreign;
    QVERIFY(foreign.listen(QHostAddress::LocalHost, fixture.port));
    QByteArray request;
    QTcpSocket *peer = nullptr;
    connect(&foreign, &QTcpServer::newConnection, this, [&] {
        peer = foreign.nextPendingConnection();
        connect(peer, &QTcpSocket::readyRead, this, [&] {
            request += peer->readAll();
            if (!request.endsWith("<bwend>"))
                return;
            bw_encrypt cipher;
            cipher.initialize();
            s_link_frame asked;
            // What a captured answer of another run would cover.
            asked.nonce = covers_the_request ? bw_link::read_frames(request, cipher).frames.value(0).nonce
                                             : QStringLiteral("0123456789abcdef");
            if (!answer_token.isEmpty())
                bw_link::set_token(answer_token);
            peer->write(bw_link::make_reply(cipher, QStringLiteral("<cmd>shut_down</cmd>"), asked));
            bw_link::set_token(own);
        });
    });
    bw_test::question_answerer answers(QMessageBox::Ok);
    int quits = 0;
    auto window = fixture.open(&quits);
    QTRY_VERIFY(fixture.home.read_editor_log().contains(QStringLiteral("did not prove it is this user's editor")));
    QVERIFY(!request.contains(own.toLatin1()));
    // It started as if no editor ran: the port is held, so its own server cannot listen.
    QTRY_COMPARE(answers.asked.size(), 1);
    QVERIFY(answers.asked.first().text.contains(QString::number(fixture.port)));
    QVERIFY(!fixture.home.read_editor_log().contains(QStringLiteral("shut_down")));
}

// Another program holds the port (another user's editor, say) and says
// nothing. The start waits for it and fails under a question the user has
// open; once that closes, the user is told, before anything else is asked,
// why the editor cannot run and what to do, and the editor ends only then.
void test_bw4editor::a_port_held_by_another_program_is_told()
{
    window_fixture fixture;
    fixture.home.create_editor_log();
    fixture.write_configuration(QStringLiteral("<do_not_check_for_updates>1</do_not_check_for_updates>"));
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, fixture.port));
    const QString fatal = QStringLiteral("Fatal: Editor internal server failed to listen on localhost, port ")
                          + QString::number(fixture.port);
    QList<bw_question::s_question> asked;
    QList<int> quits_when_asked;
    int quits = 0;
    bool failed_under_the_question = false;
    const auto put_back = qScopeGuard([previous = bw_question::ask] { bw_question::ask = previous; });
    bw_question::ask = [&](const bw_question::s_question &question) {
        asked << question;
        quits_when_asked << quits;
        if (asked.size() == 1)
            failed_under_the_question =
                bw_test::wait_until([&] { return fixture.home.read_editor_log().contains(fatal); });
        return int(question.buttons == QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No);
    };
    auto window = fixture.open(&quits);
    bw_question::question(window.get(), QStringLiteral("Brenwick Editor"), QStringLiteral("Save the changes?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    QVERIFY(failed_under_the_question);
    QTRY_COMPARE(quits, 1);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(quits_when_asked.at(1), 0);
    const bw_question::s_question &told = asked.at(1);
    QCOMPARE(told.icon, QMessageBox::Critical);
    QCOMPARE(told.text,
             bw_string::filled(window->specification.get_string(QStringLiteral("server_port_in_use_warning")),
                               {{QStringLiteral("__port__"), QString::number(fixture.port)},
                                {QStringLiteral("__file__"), QStringLiteral("ports.txt")},
                                {QStringLiteral("__folder__"), QDir::toNativeSeparators(window->program_folder())}}));
    QVERIFY2(!told.text.contains(QStringLiteral("__")), qPrintable(told.text));
    QVERIFY(!window->local_server->isListening());
}

void test_bw4editor::missing_files_stop_the_start_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("message");
    QTest::newRow("specification") << "specification.bwc"
                                   << "An application specification file cannot be found. This application will now quit.";
    // Without its ports the editor has its texts, and says it in them.
    QTest::newRow("ports") << "ports.txt" << "ports_file_missing_warning";
}

void test_bw4editor::missing_files_stop_the_start()
{
    QFETCH(QString, missing);
    QFETCH(QString, message);
    window_fixture fixture;
    fixture.program.remove(missing);
    bw_test::question_answerer answers(QMessageBox::Ok);
    int quits = 0;
    auto window = fixture.open(&quits);
    QVERIFY(!window->started);
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first().icon, QMessageBox::Critical);
    QCOMPARE(answers.asked.first().text,
             message.contains(QLatin1Char(' ')) ? message : window->specification.get_string(message));
    QVERIFY(!answers.asked.first().text.isEmpty());
    QVERIFY(window->docks.isEmpty());
    QVERIFY(window->connections.isEmpty());
    QTRY_COMPARE(quits, 1);
}

void test_bw4editor::station_text_is_shown_plain()
{
    window_fixture fixture;
    int quits = 0;
    auto window = fixture.open(&quits);
    const QString text = QStringLiteral("Warning <a href=\"https://x.example\"><b>click</b></a>");
    window->message_from_connection(text);
    QCOMPARE(window->message_window->label->text(), text);
    QCOMPARE(window->message_window->label->textFormat(), Qt::PlainText);
}

void test_bw4editor::ports_that_are_no_ports()
{
    window_fixture fixture;
    fixture.home.create_editor_log();
    fixture.write_ports(70000, 0);
    int quits = 0;
    auto window = fixture.open(&quits);
    QCOMPARE(window->specification.get_int(QStringLiteral("local_server_port")), 5857);
    QCOMPARE(window->specification.get_int(QStringLiteral("local_preview_port")), 5858);
    const QString log = fixture.home.read_editor_log();
    QVERIFY(log.contains(QStringLiteral("Warning: ports.txt: local_server_port is not a port: 70000; 5857 is used.")));
    QVERIFY(log.contains(QStringLiteral("Warning: ports.txt: local_preview_port is not a port: 0; 5858 is used.")));

    // Equal ports only warn.
    fixture.write_ports(fixture.port, fixture.port);
    auto equal = fixture.open(&quits);
    QVERIFY(equal->started);
    QCOMPARE(equal->message_window->label->text(), equal->specification.get_string(QStringLiteral("ports_equal_warning")));
    QVERIFY(equal->message_window->label->text().contains(QStringLiteral("same value")));
}

void test_bw4editor::first_connection_question()
{
    window_fixture fixture;
    int quits = 0;
    {
        bw_test::question_answerer answers(QMessageBox::Ignore);
        auto window = fixture.open(&quits);
        QMetaObject::invokeMethod(window.get(), "ask_about_connection");
        // Asked once what waited before it (a message of an earlier window) has gone.
        QTRY_COMPARE(answers.asked.size(), 1);
        QCOMPARE(answers.asked.first().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Ignore);
        QCOMPARE(answers.asked.first().default_button, QMessageBox::Yes);
        QCOMPARE(window->configuration.get_string(QStringLiteral("ignore_connection_size")), QStringLiteral("1"));
        // Kept at once: an editor that never quits cleanly does not ask again.
        QVERIFY(fixture.read_configuration().contains(QStringLiteral("<ignore_connection_size>1</ignore_connection_size>")));
    }
    // Timers: the question is armed only without stored connections and without Ignore.
    fixture.write_configuration(QStringLiteral("<ignore_connection_size>1</ignore_connection_size>"));
    bw_test::question_answerer answers(QMessageBox::No);
    auto window = fixture.open(&quits);
    QTest::qWait(bw4editor::first_connection_delay + 200);
    // A timer due by now has run, however late the wait woke.
    QCoreApplication::processEvents();
    QVERIFY(answers.asked.isEmpty());
}

void test_bw4editor::passwords_leave_the_configuration()
{
    window_fixture fixture;
    fixture.write_configuration(QStringLiteral("<db_connections>")
                                + stored({station(QStringLiteral("a"), QStringLiteral("<password>secret</password>"
                                                                                      "<proxy_username>p-user</proxy_username>"
                                                                                      "<proxy_password>p-secret</proxy_password>"))})
                                + QStringLiteral("</db_connections>"));
    int quits = 0;
    auto window = fixture.open(&quits);
    // No keyring here: the password and the proxy's log-in stay for this run only.
    const bw_string &record = window->connections.at(1)->connection_record;
    QCOMPARE(record.get_string(QStringLiteral("password")), QStringLiteral("secret"));
    QCOMPARE(record.get_string(QStringLiteral("proxy_username")), QStringLiteral("p-user"));
    QCOMPARE(record.get_string(QStringLiteral("proxy_password")), QStringLiteral("p-secret"));
    // The keyring did not take them, and the configuration, written without
    // them, says so at once: however this run ends, the next start tells why
    // the password is missed.
    const bw_string moved(bw_string(bw_string(fixture.read_configuration()).get_string(QStringLiteral("db_connections")))
                              .get_string(QStringLiteral("connection")));
    QVERIFY2(!moved.get_string(QStringLiteral("password_not_kept")).isEmpty(), qPrintable(moved.text));
    auto next = fixture.open(&quits);
    next->show();
    QVERIFY(next->message_window->isVisible());
    QVERIFY(next->message_window->label->text().contains(moved.get_string(QStringLiteral("password_not_kept"))));
    next.reset();
    for (int written = 0; written < 2; ++written) {
        const QString configuration = fixture.read_configuration();
        QVERIFY(!configuration.contains(QStringLiteral("secret")));
        QVERIFY(!configuration.contains(QStringLiteral("p-user")));
        QVERIFY(configuration.contains(QStringLiteral("<connection_name>a</connection_name>")));
        window->close();
    }
}

// No keyring: a password typed into the Connections window is said, there
// and then, to be kept only for this run, with the keyring's reason; at the
// next start the editor names the connection whose password was not kept and
// why, and so does the Connections window when it opens for the password.
void test_bw4editor::a_keyring_failure_in_the_editors_words_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("bus");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no keyring") << int(QKeychain::NoBackendAvailable) << true << "keyring_missing";
    QTest::newRow("none here") << int(QKeychain::NotImplemented) << true << "keyring_missing";
    QTest::newRow("no bus to reach one") << int(QKeychain::OtherError) << false << "keyring_missing";
    QTest::newRow("refused") << int(QKeychain::AccessDenied) << true << "keyring_refused";
    QTest::newRow("refused by the user") << int(QKeychain::AccessDeniedByUser) << false << "keyring_refused";
    QTest::newRow("another failure") << int(QKeychain::OtherError) << true << "keyring_failed";
}

// Each reason names an interface text of the built specification.
void test_bw4editor::a_keyring_failure_in_the_editors_words()
{
    QFETCH(int, error);
    QFETCH(bool, bus);
    QFETCH(QString, reason);
    QCOMPARE(QLatin1String(bw_password_store::reason_of(error, bus)), reason);
    window_fixture fixture;
    int quits = 0;
    auto window = fixture.open(&quits);
    QVERIFY(!window->keyring_words(reason).isEmpty());
}

void test_bw4editor::a_password_without_a_keyring_is_said_not_kept()
{
    window_fixture fixture;
    // The connection's name is the user's: the message's own words in it stay as typed.
    fixture.write_configuration(QStringLiteral("<db_connections>") + stored({station(QStringLiteral("a __why__"))})
                                + QStringLiteral("</db_connections><do_not_check_for_updates>1</do_not_check_for_updates>"));
    int quits = 0;
    QString why;
    {
        auto window = fixture.open(&quits);
        window->show();
        // The keyring is asked while the window shows.
        QTRY_VERIFY(!window->keyring_problem.isEmpty());
        why = window->keyring_problem;
        // Told in the editor's own words, never the keyring's (a helper
        // program it could not start, a bus it could not reach).
        QStringList reasons;
        for (const char *key : {"keyring_missing", "keyring_refused", "keyring_failed", "keyring_no_answer"})
            reasons << window->specification.get_string(QLatin1String(key));
        QVERIFY2(reasons.contains(why), qPrintable(why));
        window->show_log_on(1);
        bw_connections *dialog = window->connections_dialog;
        QVERIFY(dialog);
        auto *note = dialog->findChild<QLabel *>(QStringLiteral("password_note"));
        QVERIFY(note && note->isHidden());
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("password"));
        QVERIFY(password);
        QTest::keyClicks(password, QStringLiteral("secret"));
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(), dialog->dialog_texts.get_string(QStringLiteral("dialog_password_not_kept_note"))
                                   + QLatin1Char(' ') + why);
        window->close();
    }
    const QString written = fixture.read_configuration();
    QVERIFY(!written.contains(QStringLiteral("secret")));
    QVERIFY(written.contains(QStringLiteral("<password_not_kept>") + why + QStringLiteral("</password_not_kept>")));

    auto window = fixture.open(&quits);
    window->show();
    QVERIFY(window->message_window->isVisible());
    const QString told = window->message_window->label->text();
    QVERIFY2(told.contains(QStringLiteral("\"a __why__\"")) && told.endsWith(why), qPrintable(told));
    window->show_log_on(1);
    auto *note = window->connections_dialog->findChild<QLabel *>(QStringLiteral("password_note"));
    QVERIFY(note && !note->isHidden());
    QVERIFY(note->text().endsWith(why));
}

// A keyring that never answers holds neither the window nor its views: the
// window is built and shown before the keyring has said anything. The log-on
// at start waits for the keyring's time-out, once; with no password it opens
// nothing over the author's work, its view's status line saying so, and
// Connect asks for the password. The keyring is given up and said to be, and
// is not asked again in this run, so a password typed is kept until the
// close, which says at once that it could not be kept.
void test_bw4editor::a_keyring_that_does_not_answer()
{
    if (qEnvironmentVariableIsEmpty("BW_TEST_SILENT_KEYRING"))
        QSKIP("runs in a process of its own (test_bw4editor_silent_keyring)");
    window_fixture fixture;
    fixture.home.create_editor_log();
    bw_test::silent_keyring keyring;
    QVERIFY(!keyring.address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", keyring.address.toUtf8());
    fixture.write_configuration(
        QStringLiteral("<db_connections>")
        + stored({station(QStringLiteral("a"), QStringLiteral("<auto_log_on>0</auto_log_on><username>u</username>")),
                  station(QStringLiteral("b"))})
        + QStringLiteral("</db_connections><do_not_check_for_updates>1</do_not_check_for_updates>"));
    int quits = 0;
    auto window = fixture.open(&quits);
    // Built without waiting: the keyring has not yet been heard, nor given up.
    QVERIFY(!bw_password_store::given_up());
    QCOMPARE(window->keyring_problem, QString());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), bw_test::wait_ms));

    QTRY_VERIFY_WITH_TIMEOUT(bw_password_store::given_up(), bw_test::wait_ms);
    QTRY_COMPARE_WITH_TIMEOUT(window->kept_secrets_unread, 0, bw_test::wait_ms);
    const QString no_answer = window->specification.get_string(QStringLiteral("keyring_no_answer"));
    QCOMPARE(window->keyring_problem, no_answer);
    QTRY_VERIFY_WITH_TIMEOUT(window->message_window->isVisible(), bw_test::wait_ms);
    QVERIFY(window->message_window->label->text().contains(
        window->specification.get_string(QStringLiteral("keyring_given_up"))));
    // Then the log-on at start finds no password: its view says so in its
    // status line, and nothing opens where the author may be typing.
    bw_connect *wanting = window->connections.at(1);
    const QString wanted = wanting->label(QStringLiteral("password_wanted_label"));
    QVERIFY(!wanted.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(wanting->display.status_text, wanted, bw_test::wait_ms);
    bw_dock *view = window->docks.value(0);
    QVERIFY(view);
    QTRY_VERIFY(view->status_label->text().contains(wanted));
    QCOMPARE(view->current_connection_id, QStringLiteral("id-a"));
    QCOMPARE(wanting->state, cs_disconnected);
    QVERIFY(!window->connections_dialog || !window->connections_dialog->isVisible());
    // Connect, chosen by the author, asks for it.
    view->connection_button->click();
    QTRY_VERIFY_WITH_TIMEOUT(window->connections_dialog && window->connections_dialog->isVisible(), bw_test::wait_ms);
    auto *password = window->connections_dialog->findChild<QLineEdit *>(QStringLiteral("password"));
    QVERIFY(password);
    QTest::keyClicks(password, QStringLiteral("secret"));
    QCOMPARE(window->connections.at(1)->connection_record.get_string(QStringLiteral("password")),
             QStringLiteral("secret"));
    auto *note = window->connections_dialog->findChild<QLabel *>(QStringLiteral("password_note"));
    QVERIFY(note && !note->isHidden());
    QVERIFY(note->text().endsWith(no_answer));

    window->close();
    const QString written = fixture.read_configuration();
    QVERIFY(!written.contains(QStringLiteral("secret")));
    QVERIFY(written.contains(QStringLiteral("<password_not_kept>") + no_answer + QStringLiteral("</password_not_kept>")));
    // Given up once: the close asked it nothing more.
    QCOMPARE(fixture.home.read_editor_log().count(QStringLiteral("keyring did not answer within")), 1);
}

void test_bw4editor::passwords_in_the_keyring()
{
    if (qEnvironmentVariableIsEmpty("BW_TEST_KEYRING"))
        QSKIP("runs under its own keyring (test_bw4editor_keyring)");
    window_fixture fixture;
    qputenv("DBUS_SESSION_BUS_ADDRESS", qgetenv("BW_TEST_KEYRING"));
    fixture.write_configuration(QStringLiteral("<db_connections>")
                                + stored({station(QStringLiteral("a"), QStringLiteral("<password>secret</password>")),
                                          station(QStringLiteral("b"), QStringLiteral("<password>forget</password>"
                                                                                      "<remember_password>1</remember_password>"
                                                                                      "<proxy_password>p-secret</proxy_password>"))})
                                + QStringLiteral("</db_connections>"));
    int quits = 0;
    {
        auto window = fixture.open(&quits);
        QVERIFY(!fixture.read_configuration().contains(QStringLiteral("secret")));
        // A keyring answers: no word that a password is not kept.
        QTRY_COMPARE_WITH_TIMEOUT(window->kept_secrets_unread, 0, bw_test::wait_ms);
        QCOMPARE(window->keyring_problem, QString());
        QVERIFY(!window->message_window->isVisible());
    }
    QString kept;
    QVERIFY(bw_password_store::read(QStringLiteral("id-a"), kept));
    QCOMPARE(kept, QStringLiteral("secret"));
    QVERIFY(bw_password_store::read(QStringLiteral("id-b/proxy_password"), kept));
    QCOMPARE(kept, QStringLiteral("p-secret"));
    auto window = fixture.open(&quits);
    // Read from the keyring while the window shows.
    QTRY_COMPARE_WITH_TIMEOUT(window->kept_secrets_unread, 0, bw_test::wait_ms);
    QCOMPARE(window->connections.at(1)->connection_record.get_string(QStringLiteral("password")), QStringLiteral("secret"));
    QCOMPARE(window->connections.at(2)->connection_record.get_string(QStringLiteral("password")), QString());
    // The proxy's log-in is kept even where the password is not.
    QCOMPARE(window->connections.at(2)->connection_record.get_string(QStringLiteral("proxy_password")),
             QStringLiteral("p-secret"));

    // Typed into the Connections window, a password reaches the keyring once
    // the typing settles, long before any close: a killed editor keeps it.
    // The configuration never holds it, and a connection whose password is
    // not kept still logs on with it in this run.
    window->show_log_on(1);
    auto *password = window->connections_dialog->findChild<QLineEdit *>(QStringLiteral("password"));
    QVERIFY(password);
    password->clear();
    QTest::keyClicks(password, QStringLiteral("typed-now"));
    window->connections.at(2)->connection_record.set(QStringLiteral("password"), QStringLiteral("this-run"));
    QVERIFY(bw_password_store::read(QStringLiteral("id-a"), kept));
    QCOMPARE(kept, QStringLiteral("secret"));
    QVERIFY(window->keyring_timer && window->keyring_timer->isActive());
    QVERIFY(QMetaObject::invokeMethod(window.get(), "store_secrets_slot"));
    QVERIFY(bw_password_store::read(QStringLiteral("id-a"), kept));
    QCOMPARE(kept, QStringLiteral("typed-now"));
    QVERIFY(!fixture.read_configuration().contains(QStringLiteral("typed-now")));
    QCOMPARE(window->connections.at(2)->connection_record.get_string(QStringLiteral("password")),
             QStringLiteral("this-run"));
    // The window closed, what was typed goes at once.
    QTest::keyClicks(password, QStringLiteral("-more"));
    window->connections_dialog->reject();
    QVERIFY(bw_password_store::read(QStringLiteral("id-a"), kept));
    QCOMPARE(kept, QStringLiteral("typed-now-more"));
    QVERIFY(!window->keyring_timer->isActive());

    // At close: a changed password replaces the kept one, and one that must
    // be forgotten leaves the keyring.
    window->connections.at(1)->connection_record.set(QStringLiteral("password"), QStringLiteral("changed"));
    bw_connect *forget = window->connections.at(2);
    QVERIFY(bw_password_store::write(QStringLiteral("id-b"), QStringLiteral("stale")));
    forget->connection_record.set(QStringLiteral("password"), QStringLiteral("typed"));
    window->close();
    QVERIFY(bw_password_store::read(QStringLiteral("id-a"), kept));
    QCOMPARE(kept, QStringLiteral("changed"));
    QString stale;
    QVERIFY(!bw_password_store::read(QStringLiteral("id-b"), stale) || stale.isEmpty());
    QVERIFY(!fixture.read_configuration().contains(QStringLiteral("changed")));
    QVERIFY(!fixture.read_configuration().contains(QStringLiteral("typed")));
    QVERIFY(!fixture.read_configuration().contains(QStringLiteral("p-secret")));
    QVERIFY(bw_password_store::read(QStringLiteral("id-b/proxy_password"), kept));
    QCOMPARE(kept, QStringLiteral("p-secret"));
    QVERIFY(bw_password_store::remove(QStringLiteral("id-a")));
    QVERIFY(bw_password_store::remove(QStringLiteral("id-b/proxy_password")));
}

void test_bw4editor::maximized_window_writes_only_that()
{
    window_fixture fixture;
    fixture.write_configuration(QStringLiteral("<window_width>900</window_width><window_height>700</window_height>"
                                               "<window_left>5</window_left><window_top>6</window_top>"));
    int quits = 0;
    auto window = fixture.open(&quits);
    window->showMaximized();
    QTRY_VERIFY(window->isMaximized());
    window->close();
    const bw_string written(fixture.read_configuration());
    QCOMPARE(written.get_int(QStringLiteral("window_maximized")), 1);
    QCOMPARE(written.get_int(QStringLiteral("window_width")), 900);
    QCOMPARE(written.get_int(QStringLiteral("window_height")), 700);
    QCOMPARE(written.get_int(QStringLiteral("window_left")), 5);
    QCOMPARE(written.get_int(QStringLiteral("window_top")), 6);

    // And it opens maximized again.
    auto again = fixture.open(&quits);
    QVERIFY(again->windowState() & Qt::WindowMaximized);
}

void test_bw4editor::floating_views_come_back_where_they_were()
{
    window_fixture fixture;
    fixture.write_configuration(QStringLiteral(
        "<all_docks><base_dock_last_connection></base_dock_last_connection><base_dock_display></base_dock_display>"
        "\n<bw_dock><docked>0</docked><height>600</height><width>900</width><x>150</x><y>120</y>"
        "\n<last_connection></last_connection>\n<dock_display>\n\n</dock_display>\n</bw_dock></all_docks>"
        "<ignore_connection_size>1</ignore_connection_size><do_not_check_for_updates>1</do_not_check_for_updates>"));
    int quits = 0;
    auto window = fixture.open(&quits);
    bw_dock *floating = window->docks.at(1);
    QVERIFY(floating->isFloating());
    // What a window manager may do with a new window before it first shows.
    floating->move(0, 0);
    floating->resize(300, 200);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), bw_test::wait_ms));
    QTRY_COMPARE(floating->pos(), QPoint(150, 120));
    QTRY_COMPARE(floating->size(), QSize(900, 600));
}

void test_bw4editor::log_on_at_start_when_chosen()
{
    bw_test::station station;
    QVERIFY(station.started());
    window_fixture fixture;
    const QString at = QStringLiteral("<address>127.0.0.1</address><port>%1</port><username>admin</username>"
                                      "<password>secret</password>")
                           .arg(station.port());
    // "auto_log_on" 0 is the choice to log on at start; 1 waits for the user.
    fixture.write_configuration(
        QStringLiteral("<db_connections>")
        + stored({QStringLiteral("<connection_id>id-now</connection_id><connection_name>now</connection_name>"
                                 "<auto_log_on>0</auto_log_on>")
                      + at,
                  QStringLiteral("<connection_id>id-later</connection_id><connection_name>later</connection_name>"
                                 "<auto_log_on>1</auto_log_on>")
                      + at})
        + QStringLiteral("</db_connections><do_not_check_for_updates>1</do_not_check_for_updates>"));
    int quits = 0;
    auto window = fixture.open(&quits);
    bw_connect *now = window->connections.at(2);
    bw_connect *later = window->connections.at(1);
    QCOMPARE(now->connection_record.get_string(QStringLiteral("connection_name")), QStringLiteral("now"));
    QCOMPARE(now->state, cs_disconnected);
    QTRY_COMPARE(now->state, cs_connected);
    QCOMPARE(later->state, cs_disconnected);
    QCOMPARE(station.received().count(QStringLiteral("database_log_on"))
                 + station.received().count(QStringLiteral("server_log_on")),
             1);

    // The view was left on the personal database: it shows the station it
    // logged on to, with its state.
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock);
    QCOMPARE(dock->connection_list->currentText(), QStringLiteral("now"));
    QTRY_VERIFY(!now->sync_running);
    QTRY_COMPARE(dock->status_label->text().trimmed(), now->label(QStringLiteral("connected_label")));

    // The station's first notices (a candidate pausing) reach the home page,
    // and reach it again after the view shows another connection and comes back.
    QVERIFY(station.command(QStringLiteral("<cmd>live_exams</cmd><count>2</count><paused>0</paused>")));
    QVERIFY(station.command(
        QStringLiteral("<cmd>notice</cmd><record><cmd>db_user_pause</cmd><bwid>u-000000</bwid><udn>Pat Doe</udn>"
                       "<paused_data><bwid>u-000000</bwid><ruid>r-0</ruid><udn>Pat Doe</udn><account_id>ac-1</account_id>"
                       "<exam_name>Algebra</exam_name><exam_status>0</exam_status></paused_data></record>")));
    now->activity_timer_slot();
    QTRY_COMPARE(dock->home_page->paused_results.size(), 1);
    dock->connection_list->setCurrentIndex(0);
    QVERIFY(dock->home_page->paused_results.isEmpty());
    dock->connection_list->setCurrentIndex(2);
    QCOMPARE(dock->connection_list->currentText(), QStringLiteral("now"));
    QTRY_COMPARE(dock->home_page->paused_results.size(), 1);
}

// The start comes while a question is open (a save question on the
// personal database): its log-on, which turns the view to the station, waits
// for the answer.
void test_bw4editor::log_on_at_start_waits_for_an_open_question()
{
    bw_test::station station;
    QVERIFY(station.started());
    window_fixture fixture;
    fixture.write_configuration(
        QStringLiteral("<db_connections>")
        + stored({QStringLiteral("<connection_id>id-now</connection_id><connection_name>now</connection_name>"
                                 "<auto_log_on>0</auto_log_on><address>127.0.0.1</address><port>%1</port>"
                                 "<username>admin</username><password>secret</password>")
                      .arg(station.port())})
        + QStringLiteral("</db_connections><do_not_check_for_updates>1</do_not_check_for_updates>"));
    int quits = 0;
    auto window = fixture.open(&quits);
    bw_connect *now = window->connections.at(1);
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock);
    const int shown = dock->connection_list->currentIndex();
    QCOMPARE(dock->connection_list->currentText(), window->connections.at(0)->connection_record.get_string(
                                                       QStringLiteral("connection_name")));
    bool started_under = false;
    e_cs_state state_under = cs_connected;
    int shown_under = -1;
    bw_question::hook previous = bw_question::ask;
    bw_question::ask = [&](const bw_question::s_question &) {
        started_under = bw_test::wait_until([&] { return window->local_server && window->local_server->isListening(); });
        state_under = now->state;
        shown_under = dock->connection_list->currentIndex();
        return int(QMessageBox::No);
    };
    const QMessageBox::StandardButton answer =
        bw_question::question(window.get(), QStringLiteral("Save?"), QStringLiteral("Save the changes?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    bw_question::ask = previous;
    QCOMPARE(answer, QMessageBox::No);
    QVERIFY(started_under);
    QCOMPARE(state_under, cs_disconnected);
    QCOMPARE(shown_under, shown);
    // Answered, the log-on goes, and the view shows the station.
    QTRY_COMPARE(now->state, cs_connected);
    QCOMPARE(dock->connection_list->currentText(), QStringLiteral("now"));
    QCOMPARE(station.received().count(QStringLiteral("database_log_on"))
                 + station.received().count(QStringLiteral("server_log_on")),
             1);
}

void test_bw4editor::pages_offered_by_role_and_the_stations_rights_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("granted");  // the pages the station grants the role
    QTest::addColumn<QStringList>("offered");
    const QString every = QStringLiteral("<content_page>1</content_page><users_page>1</users_page>"
                                         "<user_groups_page>1</user_groups_page><accounts_page>1</accounts_page>"
                                         "<analysis_page>1</analysis_page><database_page>1</database_page>");
    // A tutor and a learning manager never open the accounts or database
    // settings pages, whatever a station's settings say.
    QTest::newRow("tutor granted every page")
        << 2 << every << QStringList{"page_me", "page_content", "page_users", "page_user_groups", "page_analysis", "page_help"};
    QTest::newRow("tutor granted the users page")
        << 2 << QStringLiteral("<users_page>1</users_page><content_page>0</content_page>")
        << QStringList{"page_me", "page_users", "page_help"};
    QTest::newRow("learning manager granted every page")
        << 3 << every << QStringList{"page_me", "page_content", "page_users", "page_user_groups", "page_analysis", "page_help"};
    QTest::newRow("database manager granted accounts and settings")
        << 4 << QStringLiteral("<accounts_page>1</accounts_page><database_page>1</database_page>")
        << QStringList{"page_me", "page_accounts", "page_database", "page_help"};
}

// A user of each role logs on to a station whose settings grant that role
// some pages: the view offers exactly the role's pages the station grants,
// and the home page the same.
void test_bw4editor::pages_offered_by_role_and_the_stations_rights()
{
    QFETCH(int, type);
    QFETCH(QString, granted);
    QFETCH(QStringList, offered);
    const char *const roles[] = {"", "", "tutor_access", "learning_manager_access", "database_manager_access"};
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.create(QStringLiteral("users"),
                           QStringLiteral("<bwid>u-role</bwid><username>role</username><password>secret</password>"
                                          "<user_type>%1</user_type><status>1</status><account_id>ac-1</account_id>"
                                          "<first_name>Robin</first_name><last_name>Role</last_name>")
                               .arg(type)));
    QVERIFY(station.command(QStringLiteral("<cmd>setting</cmd><name>editor_pages.%1</name><value>%2</value>")
                                .arg(QLatin1String(roles[type]), granted)));
    window_fixture fixture;
    fixture.write_station_configuration(station.port(), QStringLiteral("role"));
    bw_test::question_answerer answers(QMessageBox::No);
    int quits = 0;
    auto window = fixture.open(&quits);
    window->show();
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock);
    QTRY_VERIFY_WITH_TIMEOUT(dock->offered_pages().size() > 2, 20000);
    QCOMPARE(dock->offered_pages(), offered);
    QCOMPARE(dock->home_page->page_list, offered);
}

// F1 on every page of a super user's view, with the keyboard focus inside
// the page, opens the help page on that page's own topic; the content page's
// topic also from inside its exam editor.
void test_bw4editor::help_on_this_opens_the_page_topic()
{
    bw_test::station station;
    QVERIFY(station.started());
    window_fixture fixture;
    fixture.write_station_configuration(station.port(), QStringLiteral("admin"));
    // Nothing on the way asks anything; an answer of No changes nothing.
    bw_test::question_answerer answers(QMessageBox::No);
    int quits = 0;
    auto window = fixture.open(&quits);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), bw_test::wait_ms));
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock && dock->help_page);
    const QStringList pages{QStringLiteral("page_me"),       QStringLiteral("page_content"),
                            QStringLiteral("page_users"),    QStringLiteral("page_user_groups"),
                            QStringLiteral("page_accounts"), QStringLiteral("page_analysis"),
                            QStringLiteral("page_database"), QStringLiteral("page_logs"),
                            QStringLiteral("page_help")};
    QTRY_VERIFY_WITH_TIMEOUT(dock->offered_pages() == pages, 20000);
    bw_connect *station_connection = window->connections.value(1);
    QTRY_VERIFY_WITH_TIMEOUT(station_connection->content_records && !station_connection->sync_running, 20000);
    bw_page_help *help = dock->help_page;
    const auto help_shown_on = [&](const QString &topic) {
        const auto *entry = dynamic_cast<bw_tree_item *>(help->contents->currentItem());
        return dock->page_stack->currentWidget() == help && help->browser->source().fileName() == topic + ".html"
               && QFile::exists(fixture.program.file(QStringLiteral("help/")) + topic + QStringLiteral(".html"))
               && !help->browser->toPlainText().trimmed().isEmpty() && entry && entry->id == topic;
    };
    for (const QString &name : pages) {
        dock->view_list->setCurrentIndex(dock->view_list->findData(name));
        QWidget *page = dock->page_stack->currentWidget();
        QCOMPARE(page->objectName(), name);
        // The first widget of the page that takes the keyboard, as a click would give it.
        QWidget *focus = page;
        for (QWidget *child : page->findChildren<QWidget *>())
            if (child->isVisible() && child->isEnabled() && child->focusPolicy() & Qt::ClickFocus) {
                focus = child;
                break;
            }
        focus->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(page->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == page);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QVERIFY2(help_shown_on(name), qPrintable(name + QStringLiteral(" shows ") + help->browser->source().fileName()));
    }

    // In the exam editor, on a screen of an exam made for it.
    dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_content")));
    bw_page_content *content = dock->content_page;
    const int row = new_exam_row(content);
    QVERIFY(row >= 0);
    QVERIFY(bw_test::click_row_button(content->found_content_table, row, 6));
    QTRY_VERIFY_WITH_TIMEOUT(content->content_tabs->isTabEnabled(3), 20000);
    content->content_tabs->setCurrentIndex(3);
    bw_edit *editor = content->editor;
    QTRY_VERIFY(editor->tree && editor->tree->topLevelItemCount() > 0 && editor->tree->topLevelItem(0)->childCount() > 0);
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    QTRY_VERIFY(editor->layout_view && editor->layout_view->isVisible());
    // The creation's message comes up in a window of its own, from the
    // station's answer, which a busy machine may bring after the row: once it
    // has, the user closes it, and nothing comes over the window after.
    const QString created = content->spec.get_string(QStringLiteral("create_content_created_message"));
    QVERIFY(!created.isEmpty());
    QTRY_VERIFY(dock->message_window && dock->message_window->isVisible()
                && dock->message_window->label->text().contains(created));
    dock->message_window->close();
    for (bw_message *message : window->findChildren<bw_message *>())
        message->close();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), bw_test::wait_ms));
    // Each tab of the content page, and each of the exam editor's, has its topic.
    const struct
    {
        int content_tab;
        QWidget *editor_tab;
        const char *topic;
    } tabs[] = {{3, editor->layout_tab, "content_layout"},   {3, editor->preview_tab, "content_preview"},
                {3, editor->settings_splitter, "content_screens"}, {1, nullptr, "content_details"},
                {2, nullptr, "content_access"},                 {4, nullptr, "content_results"},
                {0, nullptr, "page_content"}};
    for (const auto &tab : tabs) {
        dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_content")));
        QTRY_VERIFY(content->content_tabs->isTabEnabled(tab.content_tab));
        content->content_tabs->setCurrentIndex(tab.content_tab);
        if (tab.editor_tab)
            editor->tab_widget->setCurrentWidget(tab.editor_tab);
        QWidget *focus = content->content_tabs->currentWidget();
        if (tab.editor_tab == editor->layout_tab)
            focus = editor->layout_view;
        focus->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(focus->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == focus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QVERIFY2(help_shown_on(QLatin1String(tab.topic)),
                 qPrintable(QLatin1String(tab.topic) + QStringLiteral(" wanted, shown ") + help->browser->source().fileName()));
    }
}

void test_bw4editor::start_up_leaves_a_connection_the_dialog_logged_on_data()
{
    QTest::addColumn<int>("reply_late_ms");
    QTest::newRow("still logging on") << 8000;
    QTest::newRow("connected") << 0;
}

// A program that holds the editor's port and never answers keeps the start-up
// actions waiting; meanwhile the user logs the connection on from the
// connections dialog. The start-up actions leave it alone: one log-on, no
// warning.
void test_bw4editor::start_up_leaves_a_connection_the_dialog_logged_on()
{
    QFETCH(int, reply_late_ms);
    bw_test::station station;
    QVERIFY(station.started());
    bw_test::fresh_home home;
    home.create_editor_log();
    bw_test::program_folder program;
    station.write_profile(program.path(), home.data_folder());
    QFile ports(program.path() + QStringLiteral("/ports.txt"));
    QVERIFY(ports.open(QIODevice::ReadOnly));
    const quint16 local_port = quint16(bw_string(QString::fromLatin1(ports.readAll())).get_int(QStringLiteral("local_server_port")));
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, local_port));
    if (reply_late_ms > 0)
        QVERIFY(station.misbehave(QStringLiteral("late"), QStringLiteral("database_log_on"), 1, reply_late_ms));
    bw_test::question_answerer answers(QMessageBox::Ok);
    auto window = std::make_unique<bw4editor>(nullptr, Qt::Window, home.data_folder(), screen);
    window->quit_application = [] {};
    window->show();
    QVERIFY(!window->connections_action->isEnabled());
    bw_connect *connection = window->connections.value(1);
    QVERIFY(connection);
    QCOMPARE(connection->connection_record.get_int(QStringLiteral("auto_log_on"), 1), 0);
    QMetaObject::invokeMethod(window.get(), "display_connections");
    bw_connections *dialog = window->connections_dialog;
    QVERIFY(dialog && dialog->isVisible());
    dialog->connection_list_widget->setCurrentRow(1);
    dialog->findChild<QPushButton *>(QStringLiteral("connect_button"))->click();
    QCOMPARE(connection->state, cs_logging_on);
    if (reply_late_ms == 0)
        QTRY_COMPARE(connection->state, cs_connected);
    QVERIFY(!window->connections_action->isEnabled());
    // The port is let go, so the editor's own server can listen.
    silent.close();
    // The start-up actions have run once the menu entry is enabled.
    QTRY_VERIFY(window->connections_action->isEnabled());
    QVERIFY(connection->state == cs_logging_on || connection->state == cs_connected);
    QTRY_COMPARE(connection->state, cs_connected);
    // A request sent now reaches the station after any log-on sent before it.
    connection->activity_timer_slot();
    QTRY_VERIFY(station.received().contains(QStringLiteral("stay_alive")));
    QCOMPARE(station.received().count(QStringLiteral("database_log_on")), 1);
    QVERIFY2(!window->message_window || !window->message_window->isVisible()
                 || window->message_window->label->text().isEmpty(),
             qPrintable(window->message_window->label->text()));
    window->close();
}

void test_bw4editor::configuration_written_at_close()
{
    window_fixture fixture;
    fixture.write_configuration(QStringLiteral("<db_connections>")
                                + stored({station(QStringLiteral("kept"), QStringLiteral("<password>pw1</password>")),
                                          station(QStringLiteral("gone")),
                                          station(QStringLiteral("banned(s)"), QStringLiteral("<username>x(s)</username>"))})
                                + QStringLiteral("</db_connections>"));
    int quits = 0;
    auto window = fixture.open(&quits);
    bw_connect *gone = window->connections.at(2);
    QCOMPARE(gone->connection_record.get_string(QStringLiteral("connection_name")), QStringLiteral("gone"));
    gone->state = cs_deleted;
    bw_connect *banned = window->connections.at(1);
    banned->connection_record.set(QStringLiteral("password"), QStringLiteral("pw2"));
    banned->database_cache.database_settings.set(QStringLiteral("editor_do_not_save_password"), 1);
    window->resize(1000, 800);
    window->move(30, 40);
    window->close();

    const bw_string written(fixture.read_configuration());
    const QString connections = written.get_string(QStringLiteral("db_connections"));
    QVERIFY(connections.contains(QStringLiteral("<connection_name>kept</connection_name>")));
    QVERIFY(!connections.contains(QStringLiteral("gone")));
    QVERIFY(!connections.contains(QStringLiteral("local_id")));
    QVERIFY(!connections.contains(QStringLiteral("pw1")) && !connections.contains(QStringLiteral("pw2")));
    // The station's ban holds for a "(s)" name too, and clears the password for the rest of the run.
    QCOMPARE(banned->connection_record.get_string(QStringLiteral("remember_password")), QStringLiteral("1"));
    QCOMPARE(banned->connection_record.get_string(QStringLiteral("password")), QString());
    QCOMPARE(window->connections.at(3)->connection_record.get_string(QStringLiteral("password")), QStringLiteral("pw1"));
    QCOMPARE(written.get_int(QStringLiteral("window_width")), 1000);
    QCOMPARE(written.get_int(QStringLiteral("window_left")), 30);
    QCOMPARE(written.get_int(QStringLiteral("window_maximized")), 0);
    QVERIFY(written.get_string(QStringLiteral("base_dock_last_connection")).size() > 0);
}

void test_bw4editor::quit_waits_for_the_connections()
{
    window_fixture fixture;
    fixture.write_configuration(QStringLiteral("<db_connections>") + stored({station(QStringLiteral("a"))})
                                + QStringLiteral("</db_connections>"));
    int quits = 0;
    {
        // Not logged on: the connection ends at once, and so does the program.
        auto window = fixture.open(&quits);
        window->close();
        QCOMPARE(window->connections.at(1)->state, cs_disconnected_for_quit);
        QVERIFY(quits >= 1);
    }
    quits = 0;
    auto window = fixture.open(&quits);
    QTRY_VERIFY(window->local_server && window->local_server->isListening());
    bw_connect *busy = window->connections.at(1);
    busy->state = cs_connected;
    busy->user_type = 2;
    busy->contact_deadline = QDateTime::currentDateTime().addSecs(300);
    window->close();
    QCOMPARE(busy->state, cs_disconnecting_for_quit);
    QCOMPARE(quits, 0);
    // Still running, the editor still keeps a second one from starting.
    QVERIFY(window->local_server->isListening());
    bw_quit_progress *progress = window->findChild<bw_quit_progress *>();
    QVERIFY(progress && progress->isModal());
    // Its title is read whole in the bold a window manager draws it in,
    // beside the title bar's three buttons.
    QCOMPARE(progress->windowTitle(), window->specification.get_string(QStringLiteral("quit_progress_dialog_title")));
    QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title_font.setBold(true);
    const QFontMetrics title_metrics(title_font);
    QVERIFY2(progress->width() >= title_metrics.horizontalAdvance(progress->windowTitle()) + 3 * 2 * title_metrics.height(),
             qPrintable(QString::number(progress->width())));
    for (int tick = 0; tick < bw_quit_progress::tick_limit; ++tick)
        QMetaObject::invokeMethod(progress, "update_progress_bar");
    QCOMPARE(quits, 0);
    QMetaObject::invokeMethod(progress, "update_progress_bar");
    QCOMPARE(quits, 1);
    QVERIFY(!window->local_server->isListening());
    // The end is forced once: later ticks, had the timer gone on, do nothing.
    for (int tick = 0; tick < 5; ++tick)
        QMetaObject::invokeMethod(progress, "update_progress_bar");
    QCOMPARE(quits, 1);
    QCOMPARE(progress->tick_count, bw_quit_progress::tick_limit + 1);
    // Once the connection reports it is done, the quit comes by itself.
    busy->state = cs_disconnected_for_quit;
    emit busy->connection_update();
    // A queued call: delivered with the posted events, not inside the connection's frame.
    QCOMPARE(quits, 1);
    QCoreApplication::sendPostedEvents();
    QVERIFY(quits >= 2);
}

void test_bw4editor::close_after_an_early_stop()
{
    window_fixture fixture;
    fixture.program.remove(QStringLiteral("ports.txt"));
    bw_test::question_answerer answers(QMessageBox::Ok);
    int quits = 0;
    auto window = fixture.open(&quits);
    QVERIFY(window->docks.isEmpty());
    window->close();
    QCOMPARE(quits, 1);
}

void test_bw4editor::connections_dialog_and_log_on_details()
{
    window_fixture fixture;
    fixture.write_one_station();
    int quits = 0;
    auto window = fixture.open(&quits);
    window->show();
    QMetaObject::invokeMethod(window.get(), "display_connections");
    bw_connections *dialog = window->connections_dialog;
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(dialog->update_check_box && dialog->update_check_box->isChecked());
    QMetaObject::invokeMethod(window.get(), "display_connections");
    QCOMPARE(window->findChildren<bw_connections *>().size(), 1);

    window->show_log_on(1);
    QCOMPARE(dialog->connection_list_widget->currentRow(), 1);
    QCOMPARE(dialog->findChild<QTabWidget *>(QStringLiteral("tabs"))->currentIndex(), 0);
    QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit *>(QStringLiteral("password")));

    // A connection the dialog makes joins every list and hears the live addresses.
    window->update_live_connection_list(true, QStringLiteral("10.0.0.1"));
    window->update_live_connection_list(true, QStringLiteral("10.0.0.1"));
    bw_connect *added = new bw_connect(dialog, station(QStringLiteral("z")), 2, window->databases_root, QString());
    window->new_connection_to_add(added);
    QCOMPARE(window->connections.size(), 3);
    QCOMPARE(added->live_addresses, QStringLiteral("10.0.0.1 10.0.0.1"));
    QCOMPARE(window->docks.first()->connection_list->count(), 3);
    window->update_live_connection_list(false, QStringLiteral("10.0.0.1"));
    QCOMPARE(added->live_addresses, QString());
}

void test_bw4editor::minimum_sizes_and_views()
{
    window_fixture fixture;
    int quits = 0;
    auto window = fixture.open(&quits);
    window->reset_size_minimum(QSize(800, 500));
    QCOMPARE(window->minimumSize(), QSize(800, 500));
    QCOMPARE(window->docks.first()->minimumSize(), QSize(760, 460));
    window->reset_size_minimum(QSize(600, 300));
    QCOMPARE(window->minimumSize(), QSize(740, 440));
    QCOMPARE(window->docks.first()->minimumSize(), QSize(700, 400));

    for (int i = 0; i < 9; ++i)
        QMetaObject::invokeMethod(window.get(), "new_dock");
    QCOMPARE(window->docks.size(), 10);
    QMetaObject::invokeMethod(window.get(), "new_dock");
    QCOMPARE(window->docks.size(), 10);
    QCOMPARE(window->message_window->label->text(),
             window->specification.get_string(QStringLiteral("maximum_views_warning")));
    bw_dock *last = window->docks.last();
    last->close();
    QCOMPARE(window->docks.size(), 9);
    QVERIFY(!window->docks.contains(last));
}

void test_bw4editor::personal_database_view_has_no_dead_button()
{
    window_fixture fixture;
    fixture.write_one_station();
    int quits = 0;
    auto window = fixture.open(&quits);
    window->show();
    QTRY_VERIFY(window->local_server && window->local_server->isListening());
    bw_dock *dock = window->docks.first();
    QPushButton *button = dock->connection_button;

    // The base view starts on the personal database, which is always open.
    QCOMPARE(dock->current_connection_index, 0);
    QVERIFY(window->connections.first()->database_cache.personal_database);
    QVERIFY(!button->isVisible());

    // A station's view offers its button, saying what it does.
    dock->connection_list->setCurrentIndex(1);
    QCOMPARE(dock->current_connection_index, 1);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Connect"));

    dock->connection_list->setCurrentIndex(0);
    QVERIFY(!button->isVisible());
}

// The Edit menu's commands, chosen with the mouse, do in a field what their
// keys do there; away from a field they are not the field's.
void test_bw4editor::edit_menu_acts_where_the_user_types()
{
    window_fixture fixture;
    fixture.write_one_station();
    int quits = 0;
    auto window = fixture.open(&quits);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), bw_test::wait_ms));
    bw_dock *dock = window->docks.first();
    dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_content")));
    bw_page_content *content = dock->content_page;
    QVERIFY(content && content->find_name.line_edit);
    QMenu *edit = nullptr;
    for (QAction *entry : window->menuBar()->actions())
        if (entry->text() == window->specification.get_string(QStringLiteral("ob_edit.button")))
            edit = entry->menu();
    QVERIFY(edit);
    const auto choose = [&](const char *key) {
        for (QAction *entry : edit->actions())
            if (entry->text() == window->specification.get_string(QLatin1String(key))) {
                entry->trigger();
                return true;
            }
        return false;
    };
    QClipboard *clipboard = QGuiApplication::clipboard();

    QLineEdit *name = content->find_name.line_edit;
    name->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), name);
    name->setText(QStringLiteral("algebra"));
    clipboard->setText(QStringLiteral("before"));
    QVERIFY(choose("ob_edit.select_all"));
    QCOMPARE(name->selectedText(), QStringLiteral("algebra"));
    QVERIFY(choose("ob_edit.copy"));
    QCOMPARE(clipboard->text(), QStringLiteral("algebra"));
    QVERIFY(choose("ob_edit.delete"));
    QVERIFY(name->text().isEmpty());
    QVERIFY(choose("ob_edit.paste"));
    QVERIFY(choose("ob_edit.paste"));
    QCOMPARE(name->text(), QStringLiteral("algebraalgebra"));
    name->setSelection(0, 3);
    QVERIFY(choose("ob_edit.cut"));
    QCOMPARE(name->text(), QStringLiteral("ebraalgebra"));
    QCOMPARE(clipboard->text(), QStringLiteral("alg"));

    // On the found table, nothing of the field's is touched.
    content->found_content_table->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), content->found_content_table);
    for (const char *key : {"ob_edit.select_all", "ob_edit.cut", "ob_edit.paste", "ob_edit.delete"})
        QVERIFY(choose(key));
    QCOMPARE(name->text(), QStringLiteral("ebraalgebra"));
    QCOMPARE(clipboard->text(), QStringLiteral("alg"));
}

void test_bw4editor::view_keeps_its_button_in_reach_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("button");

    QTest::newRow("disconnected") << "disconnected_label" << "connect_label";
    QTest::newRow("connected") << "connected_label" << "disconnect_label";
    QTest::newRow("logging on") << "connecting_label" << "connecting_label";
    QTest::newRow("checking") << "checking_connection_label" << "checking_connection_label";
}

// At the main window's smallest size the view's lists and its connection
// button lie whole inside the window, whatever the shipped state texts.
void test_bw4editor::view_keeps_its_button_in_reach()
{
    QFETCH(QString, status);
    QFETCH(QString, button);

    window_fixture fixture;
    fixture.write_configuration(
        QStringLiteral("<db_connections>")
        + stored({station(QStringLiteral("The examinations station of the northern campus"))})
        + QStringLiteral("</db_connections><do_not_check_for_updates>1</do_not_check_for_updates>"));
    int quits = 0;
    auto window = fixture.open(&quits);
    window->show();
    QTRY_VERIFY(window->local_server && window->local_server->isListening());
    window->resize(window->minimumSize());
    QTRY_COMPARE(window->width(), 740);

    bw_dock *dock = window->docks.first();
    dock->connection_list->setCurrentIndex(1);
    bw_connect *shown = window->connections.at(1);
    const bw_string labels(window->specification.get_string(QStringLiteral("connection_strings")));
    shown->display.status_text = labels.get_string(status);
    shown->display.button_text = labels.get_string(button);
    QVERIFY(!shown->display.button_text.isEmpty());
    dock->get_connection_state();

    const QList<QWidget *> row{dock->view_list.data(), dock->connection_list.data(), dock->connection_button};
    // Laid out from the event loop: waited for, then each widget checked.
    bw_test::wait_until([&] {
        return std::all_of(row.begin(), row.end(),
                           [&](QWidget *widget) {
                               return widget->isVisible()
                                      && window->rect().contains(QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()));
                           })
               && dock->connection_button->width() >= dock->connection_button->sizeHint().width();
    });
    for (QWidget *widget : row) {
        QVERIFY(widget->isVisible());
        const QRect place(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        QVERIFY2(window->rect().contains(place),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a window %6 wide, view %7 wide, its contents need %8")
                                .arg(QLatin1String(widget->metaObject()->className()))
                                .arg(place.x())
                                .arg(place.y())
                                .arg(place.width())
                                .arg(place.height())
                                .arg(window->width())
                                .arg(dock->width())
                                .arg(dock->widget()->minimumSizeHint().width())));
    }
    QVERIFY(dock->connection_button->width() >= dock->connection_button->sizeHint().width());
    // No page of the view, the widest offered to no one yet, widens it past the window.
    QVERIFY(window->rect().contains(QRect(dock->mapTo(window.get(), QPoint(0, 0)), dock->size())));
}

void test_bw4editor::web_links_say_when_nothing_opens_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("desktop");  // what takes the address
    QTest::addColumn<bool>("opens");

    QTest::newRow("feedback, a browser opens") << "send_feedback" << "send_feedback.link" << "hook" << true;
    QTest::newRow("feedback, nothing opens") << "send_feedback" << "send_feedback.link" << "hook" << false;
    QTest::newRow("web site, a browser opens") << "visit_website" << "web_site.link" << "hook" << true;
    QTest::newRow("web site, nothing opens") << "visit_website" << "web_site.link" << "hook" << false;
    // The desktop's opener, found on the path, finds a program or gives up.
    QTest::newRow("feedback, the opener finds a browser") << "send_feedback" << "send_feedback.link" << "opener" << true;
    QTest::newRow("feedback, the opener finds none") << "send_feedback" << "send_feedback.link" << "opener" << false;
}

void test_bw4editor::web_links_say_when_nothing_opens()
{
    QFETCH(QString, slot);
    QFETCH(QString, key);
    QFETCH(QString, desktop);
    QFETCH(bool, opens);

    window_fixture fixture;
    int quits = 0;
    auto window = fixture.open(&quits);
    // The shipped texts give no address that cannot be reached: the menu does
    // not offer these. An installation that gives one gets the entry.
    QVERIFY(window->specification.get_string(key).isEmpty());
    const QString label = window->specification.get_string(key.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".label"));
    QVERIFY(!label.isEmpty());
    for (QAction *menu : window->menuBar()->actions())
        for (QAction *entry : menu->menu() ? menu->menu()->actions() : QList<QAction *>())
            QVERIFY2(entry->text() != label, qPrintable(label));
    const QString link = QStringLiteral("https://brenwick.test/") + key;
    window->specification.set(key, link);
    bw_test::question_answerer answers(QMessageBox::Ok);

    QList<QUrl> opened;
    QTemporaryDir bin;
    // Put back whatever way the test leaves.
    struct s_restore
    {
        QByteArray path = qgetenv("PATH");
        bw_browser::hook hook = bw_browser::open;
        ~s_restore()
        {
            qputenv("PATH", path);
            bw_browser::open = hook;
        }
    } restore;
    if (desktop == QLatin1String("hook")) {
        bw_browser::open = [&](const QUrl &url, std::function<void()> failed) {
            opened << url;
            if (!opens)
                failed();
        };
    } else {
        const QString opener = bin.filePath(QStringLiteral("xdg-open"));
        bw_test::write_file(opener, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.got\"\nexit %1\n")
                                        .arg(opens ? 0 : 3)
                                        .toUtf8());
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.path().toUtf8() + ':' + restore.path);
    }
    const bool called = QMetaObject::invokeMethod(window.get(), slot.toLatin1().constData());
    QVERIFY(called);
    if (desktop != QLatin1String("hook")) {
        const auto given = [&] {
            QFile got(bin.filePath(QStringLiteral("xdg-open.got")));
            return got.open(QIODevice::ReadOnly) ? QString::fromUtf8(got.readAll()) : QString();
        };
        QTRY_VERIFY(!given().isEmpty());
        opened << QUrl(given());
        if (!opens)
            QTRY_COMPARE(answers.asked.size(), 1);
        QTest::qWait(200);  // time for a wrong message to come
    }

    QCOMPARE(opened, QList<QUrl>{QUrl(link)});
    if (opens) {
        QCOMPARE(answers.asked.size(), 0);
        return;
    }
    QCOMPARE(answers.asked.size(), 1);
    const bw_question::s_question &told = answers.asked.first();
    const QString warning = window->specification.get_string(QStringLiteral("link_not_opened_warning"));
    QVERIFY(!warning.isEmpty());
    QCOMPARE(told.parent, window.get());
    QCOMPARE(told.icon, QMessageBox::Warning);
    QCOMPARE(told.title, QStringLiteral("Brenwick Editor"));
    QCOMPARE(told.text, warning + QLatin1Char(' ') + link);
}

// Every caption the main window shows, on the shipped texts, says something:
// no empty or letterless text on a button, label, action, menu, tab or group.
// A desktop may give the program a font set in pixels, which has no point size:
// a heading made a few points larger must not come out at one point.
// Every page of every view built: a view builds a page when its connection
// first offers it, as a station's log-on as a super user offers the station's
// pages, and the content page when it is first shown, here on the personal
// database as a user first meets it.
void build_every_page(bw4editor &window)
{
    for (bw_connect *c : std::as_const(window.connections)) {
        if (c->database_cache.personal_database)
            continue;
        c->state = cs_connected;
        c->user_type = 5;
    }
    for (bw_dock *dock : std::as_const(window.docks)) {
        for (bool personal : {false, true}) {
            for (int i = 0; i < dock->connections.size(); ++i)
                if (dock->connections.at(i)->database_cache.personal_database == personal)
                    dock->connection_list->setCurrentIndex(i);
            dock->get_connection_state();
        }
        dock->combo_change(QStringLiteral("page_content"));
        QVERIFY(dock->content_page && dock->users_page && dock->accounts_page && dock->reports_page);
    }
}

void test_bw4editor::no_text_shrinks_under_a_pixel_font()
{
    const QFont before = QApplication::font();
    QFont pixels = before;
    pixels.setPixelSize(15);
    QApplication::setFont(pixels);
    struct s_restore
    {
        QFont font;
        ~s_restore() { QApplication::setFont(font); }
    } restore{before};

    window_fixture fixture;
    fixture.write_one_station();
    int quits = 0;
    auto window = fixture.open(&quits);
    window->show();
    QVERIFY(QMetaObject::invokeMethod(window.get(), "new_dock"));
    build_every_page(*window);
    QStringList small;
    int seen = 0;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const QFont font = widget->font();
        ++seen;
        if ((font.pointSizeF() > 0 && font.pointSizeF() < 6) || (font.pixelSize() > 0 && font.pixelSize() < 8))
            small << QLatin1String(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName()
                         + QStringLiteral(" at %1 pt / %2 px").arg(font.pointSizeF()).arg(font.pixelSize());
    }
    QVERIFY(seen > 1000);
    QVERIFY2(small.isEmpty(), qPrintable(small.join(QLatin1Char('\n'))));
}

void test_bw4editor::every_caption_says_something()
{
    window_fixture fixture;
    fixture.write_one_station();
    int quits = 0;
    auto window = fixture.open(&quits);
    window->show();
    QTRY_VERIFY(window->local_server && window->local_server->isListening());
    QVERIFY(QMetaObject::invokeMethod(window.get(), "display_connections"));
    QVERIFY(QMetaObject::invokeMethod(window.get(), "new_dock"));
    build_every_page(*window);

    // Blank by design: the message windows' labels until a message comes, the
    // views' status labels until their connection reports, and the gap that
    // holds a view's lists apart.
    QList<QWidget *> blank{window->message_window->label};
    for (bw_dock *dock : std::as_const(window->docks)) {
        blank << dock->status_label.data();
        blank << dock->findChild<QLabel *>(QStringLiteral("connection_gap"));
        // The reports page's lines, which only a report fills.
        if (bw_page_analysis *reports = dock->reports_page) {
            const s_results_browser &rb = reports->results_browser;
            const s_qa_browser &qb = reports->qa_browser;
            blank << rb.title.data() << rb.analysed_line.data() << rb.excluded_line.data() << qb.title.data()
                  << qb.analysed_line.data() << qb.excluded_line.data() << qb.explanation.data();
            for (int i = 0; i < s_results_browser::package_count; ++i) {
                const s_results_package &package = *reports->results_browser.package(i);
                blank << package.percent_correct.figure.data() << package.pass_rate.figure.data()
                      << package.num_results.figure.data() << package.explanation.data() << package.status.data();
            }
        }
        // The content page's results tab, the same lines filled by its reports.
        if (bw_page_content *content = dock->content_page) {
            const s_results_browser &rb = content->results_browser;
            const s_qa_browser &qb = content->qa_browser;
            blank << rb.analysed_line.data() << rb.excluded_line.data() << qb.analysed_line.data()
                  << qb.excluded_line.data() << qb.explanation.data();
            for (int i = 0; i < s_results_browser::package_count; ++i) {
                const s_results_package &package = *content->results_browser.package(i);
                blank << package.percent_correct.figure.data() << package.pass_rate.figure.data()
                      << package.num_results.figure.data() << package.explanation.data() << package.status.data();
            }
        }
    }

    QStringList faults;
    QString view;
    const QRegularExpression words(QStringLiteral("[\\p{L}\\p{N}]"));
    // A key shown in place of its text, or a text whose placeholder was never
    // filled, is no caption either.
    const QRegularExpression key_as_text(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)+$|__[a-z_]+__"));
    const auto check = [&](const QString &what, const QObject *owner, const QString &caption) {
        if (!caption.contains(words) || caption.trimmed().contains(key_as_text))
            faults << view + QStringLiteral(": ") + what + QStringLiteral(" of ")
                          + QLatin1String(owner->metaObject()->className()) + QLatin1Char(' ') + owner->objectName()
                          + QStringLiteral(": \"") + caption + QLatin1Char('"');
    };

    // Each view's pages as the personal database fills them, and again as a
    // station fills them that has sent no settings yet.
    const auto walk = [&] {
        for (QAction *entry : window->menuBar()->actions()) {
            check(QStringLiteral("menu title"), entry, entry->text());
            if (entry->menu())
                for (QAction *action : entry->menu()->actions())
                    if (!action->isSeparator())
                        check(QStringLiteral("menu entry"), action, action->text());
        }
        for (QAction *action : window->findChildren<QAction *>())
            if (!action->isSeparator() && !action->objectName().startsWith(QLatin1String("qt_"))
                && action->parent() == window.get())
                check(QStringLiteral("action"), action, action->text());

        for (QWidget *widget : window->findChildren<QWidget *>()) {
            // Qt's own parts (scroll arrows, title bar buttons, a table's corner)
            // speak in pictures; what is hidden on purpose says nothing.
            if (widget->objectName().startsWith(QLatin1String("qt_"))
                || widget->inherits("QTableCornerButton") || blank.contains(widget)
                || (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                continue;
            if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                const auto *tool = qobject_cast<QToolButton *>(button);
                // The display-level buttons speak in signs, and their tool tips in words.
                const bool level_sign = (button->text() == QLatin1String("-") || button->text() == QLatin1String("+"))
                                        && button->toolTip().contains(words);
                if (button->icon().isNull() && !(tool && tool->arrowType() != Qt::NoArrow) && !level_sign)
                    check(QStringLiteral("button"), button, button->text());
            } else if (auto *label = qobject_cast<QLabel *>(widget)) {
                if (label->pixmap().isNull() && !label->movie() && label->picture().isNull())
                    check(QStringLiteral("label"), label, label->text());
            } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
                check(QStringLiteral("group box"), group, group->title());
            } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
                for (int i = 0; i < tabs->count(); ++i)
                    check(QStringLiteral("tab"), tabs, tabs->tabText(i));
            } else if (auto *dock = qobject_cast<QDockWidget *>(widget)) {
                check(QStringLiteral("view title"), dock, dock->windowTitle());
            }
        }
    };
    view = QStringLiteral("personal database");
    walk();
    view = QStringLiteral("station without settings");
    for (bw_dock *dock : std::as_const(window->docks)) {
        for (int i = 0; i < dock->connections.size(); ++i)
            if (!dock->connections.at(i)->database_cache.personal_database)
                dock->connection_list->setCurrentIndex(i);
        dock->get_connection_state();
    }
    walk();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The real end of the program, in a child: the window is closed and the event
// loop must return by itself.
void test_bw4editor::the_program_ends_after_a_close()
{
    const bw_test::child_result child = bw_test::run_child(QStringLiteral("close"));
    QCOMPARE(child.status, QProcess::NormalExit);
    QVERIFY2(child.output.contains("event loop returned 0"), child.output.constData());
}

static int child_main(int argc, char **argv)
{
    QApplication app(argc, argv);
    window_fixture fixture;
    bw4editor window(nullptr, Qt::Window, fixture.home.data_folder(), screen);
    window.show();
    QTimer::singleShot(500, &window, &QWidget::close);
    const int code = app.exec();
    fprintf(stderr, "event loop returned %d\n", code);
    return 0;
}

int main(int argc, char **argv)
{
    if (!bw_test::child_mode().isEmpty())
        return child_main(argc, argv);
    return bw_test::run_with_own_temporary_folder("test_bw4editor", [&] {
        QApplication app(argc, argv);
        test_bw4editor test;
        return QTest::qExec(&test, argc, argv);
    });
}

#include "test_bw4editor.moc"
