// Every road that ends a session, on the real main window against the stand-in
// station, which counts what it receives: the view's Log off, quit, the
// Connections window's Disconnect and switching the view to another
// connection, each with a save made just before (by the road's own question
// or by the page's save), and what the next session sends after it. The
// connections are chosen by id, a live session's folder is never cleared,
// and what was said of a lost station is taken back once logged on again.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include "bw_test_main.h"

#include <functional>
#include <memory>

#include "bw4editor/connection/bw_connections.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw4editor/window/bw_progress_window.h"
#include "bw_test.h"
#include "bw_test_station.h"

namespace {

// One connection of a profile: its id and name, and where it leads.
struct s_profile_connection
{
    QString id;
    QString name;
    quint16 port;
    bool logs_on_at_start;
};

// A profile of the connections given, the first shown in the base view.
void write_profile(const bw_test::program_folder &program, const QString &data_folder,
                   const QList<s_profile_connection> &connections)
{
    bw_test::write_file(program.path() + QStringLiteral("/ports.txt"),
                        QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2"
                                       "</local_preview_port>")
                            .arg(bw_test::free_port())
                            .arg(bw_test::free_port())
                            .toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QString stored;
    for (const s_profile_connection &c : connections)
        stored += QStringLiteral("<connection><connection_id>%1</connection_id><connection_name>%2</connection_name>"
                                 "<auto_log_on>%3</auto_log_on><address>127.0.0.1</address><port>%4</port>"
                                 "<username>admin</username><password>secret</password></connection>\n")
                      .arg(c.id, c.name)
                      .arg(c.logs_on_at_start ? 0 : 1)
                      .arg(c.port);
    bw_test::write_file(data_folder + QStringLiteral("configuration.bwc"),
                        bw_test::encipher(QStringLiteral("<db_connections>\n") + stored
                                          + QStringLiteral("</db_connections><do_not_check_for_updates>1"
                                                           "</do_not_check_for_updates><base_dock_last_connection>")
                                          + connections.first().id + QStringLiteral("</base_dock_last_connection>")));
}

// The real main window on a HOME of its own, its question hook answering
// every question with its answer and keeping what was asked.
class session_road
{
public:
    bw_test::station &station;
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    QStringList asked;
    int quits = 0;

    explicit session_road(bw_test::station &station_, QList<s_profile_connection> connections = {})
        : station(station_), previous_hook(bw_question::ask)
    {
        home.create_editor_log();
        if (connections.isEmpty())
            connections = {{QStringLiteral("id-st"), QStringLiteral("Stand-in"), station.port(), true}};
        write_profile(program, home.data_folder(), connections);
        bw_question::ask = [this](const bw_question::s_question &question) {
            asked << question.text;
            bw_test::jitter();
            return int(QMessageBox::Yes);
        };
    }
    ~session_road()
    {
        bw_question::ask = previous_hook;
        if (window)
            window->quit_application = [] {};
    }

    bool open()
    {
        window.reset(new bw4editor(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1600, 1000)));
        window->quit_application = [this] { ++quits; };
        window->resize(1400, 940);
        window->show();
        dock = window->docks.value(0);
        return dock && bw_test::wait_until([this] { return synced(); });
    }

    // The connection the road follows when none is named.
    QString connection_id = QStringLiteral("id-st");

    bw_connect *connection(const QString &id = QString()) const
    {
        for (bw_connect *c : std::as_const(window->connections))
            if (c->connection_record.get_string(QStringLiteral("connection_id")) == (id.isEmpty() ? connection_id : id))
                return c;
        return nullptr;
    }

    bool synced() const
    {
        bw_connect *c = connection();
        return c && c->state == cs_connected && !c->sync_running && c->users
               && dock->offered_pages().contains(QStringLiteral("page_users"));
    }

    bool choose(const QString &name)
    {
        const int entry = dock->view_list->findData(name);
        if (entry < 0)
            return false;
        dock->view_list->setCurrentIndex(entry);
        return dock->page_stack->currentWidget() && dock->page_stack->currentWidget()->objectName() == name;
    }

    QString last_name() const
    {
        return bw_string(connection()->users->get_record(QStringLiteral("u-manager"))).get_string(QStringLiteral("last_name"));
    }

    QString shown_message() const
    {
        return window->message_window->isVisible() ? window->message_window->label->text() : QString();
    }

    // A stay-alive the station has heard: what was on its way before it has arrived.
    bool station_caught_up()
    {
        const qsizetype before = station.received().count(QStringLiteral("stay_alive"));
        connection()->activity_timer_slot();
        return bw_test::wait_until([&] { return station.received().count(QStringLiteral("stay_alive")) > before; });
    }

    bw_connections *connections_window()
    {
        QMetaObject::invokeMethod(window.get(), "display_connections");
        return window->connections_dialog;
    }

    QStringList kept_files() const
    {
        return QDir(connection()->database_cache.database_folder)
            .entryList({QStringLiteral("kept_changes_*")}, QDir::Files);
    }

private:
    bw_question::hook previous_hook;
};

enum e_road { rd_log_off, rd_quit, rd_disconnect, rd_switch };

}  // namespace

class test_road_session_end : public QObject
{
    Q_OBJECT

private slots:
    void a_save_reaches_the_station_once_by_every_road_data();
    void a_save_reaches_the_station_once_by_every_road();
    void connections_of_one_name_are_told_apart();
    void the_cache_of_a_live_session_is_never_cleared();
    void what_was_said_of_a_lost_station_goes_once_logged_on_again();
    void a_screen_import_window_goes_with_the_station();
    void changes_kept_from_the_last_run_are_told_at_start();
};

void test_road_session_end::a_save_reaches_the_station_once_by_every_road_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<bool>("saved_by_the_page");
    const struct
    {
        const char *name;
        e_road road;
    } roads[] = {{"the view's Log off", rd_log_off},
                 {"quit", rd_quit},
                 {"Disconnect in the Connections window", rd_disconnect},
                 {"the view switched to another connection", rd_switch}};
    for (const auto &road : roads)
        for (const bool by_page : {false, true})
            QTest::newRow(qPrintable(QLatin1String(road.name)
                                     + (by_page ? QStringLiteral(", just after the page's save")
                                                : QStringLiteral(", saved at its question"))))
                << int(road.road) << by_page;
}

// An edit on the users page, saved by the page an instant before the road
// is taken, or left for the road to ask about. The road asks (or finds it
// saved), and the station receives the save exactly once: nothing of it is
// kept, and the next session sends nothing again; nothing is lost.
void test_road_session_end::a_save_reaches_the_station_once_by_every_road()
{
    QFETCH(int, road);
    QFETCH(bool, saved_by_the_page);
    bw_test::station station;
    QVERIFY(station.started());
    session_road session(station);
    QVERIFY(session.open());
    bw_connect *connection = session.connection();
    QVERIFY(session.choose(QStringLiteral("page_users")));
    bw_page_users *users = session.dock->users_page;
    users->add_change_to_queue(QStringLiteral("u-manager"), QStringLiteral("last_name"), QStringLiteral("Once"));
    const QString save_question = users->spec.get_string(QStringLiteral("details_have_changed_warning"));
    if (saved_by_the_page)
        QVERIFY(users->check_for_save(false));
    bw_test::jitter();

    switch (e_road(road)) {
    case rd_log_off:
        session.dock->connection_button->click();
        break;
    case rd_quit:
        session.window->close();
        break;
    case rd_disconnect: {
        bw_connections *dialog = session.connections_window();
        QVERIFY(dialog);
        dialog->connection_list_widget->setCurrentRow(int(dialog->connections.indexOf(connection)));
        auto *button = dialog->findChild<QPushButton *>(QStringLiteral("connect_button"));
        QVERIFY(button && button->isEnabled());
        button->click();
        break;
    }
    case rd_switch:
        session.dock->connection_list->setCurrentIndex(
            session.dock->connection_list->findData(QLatin1String(bw_connect::personal_database_id)));
        break;
    }
    // The edit was asked about, unless the page had saved it.
    QCOMPARE(session.asked.contains(save_question), !saved_by_the_page);
    QVERIFY(users->change_queue.isEmpty());
    switch (e_road(road)) {
    case rd_log_off:
    case rd_disconnect:
        QTRY_COMPARE(connection->state, cs_disconnected);
        break;
    case rd_quit:
        QTRY_VERIFY(session.quits > 0);
        QCOMPARE(connection->state, cs_disconnected_for_quit);
        break;
    case rd_switch:
        QCOMPARE(connection->state, cs_connected);
        QVERIFY(session.dock->current_connection_id != QLatin1String("id-st"));
        break;
    }
    QTRY_COMPARE(station.received().count(QStringLiteral("editor_users_change")), 1);
    QVERIFY(connection->kept_changes.isEmpty());
    QCOMPARE(session.kept_files(), QStringList());

    // The next session: the change is the station's, and is not sent again.
    if (e_road(road) == rd_quit) {
        session.window.reset();
        // No keyring here: the password went with the editor; the profile gives it again.
        write_profile(session.program, session.home.data_folder(),
                      {{QStringLiteral("id-st"), QStringLiteral("Stand-in"), station.port(), true}});
        QVERIFY(session.open());
    } else if (e_road(road) == rd_switch) {
        session.dock->connection_list->setCurrentIndex(session.dock->connection_list->findData(QStringLiteral("id-st")));
        QVERIFY(bw_test::wait_until([&] { return session.synced(); }));
    } else {
        session.connection()->change_state(cs_connected);
        QVERIFY(bw_test::wait_until([&] { return session.synced(); }));
    }
    QVERIFY(session.station_caught_up());
    QCOMPARE(station.received().count(QStringLiteral("editor_users_change")), 1);
    QVERIFY(bw_test::wait_until([&] { return session.last_name() == QLatin1String("Once"); }));
}

// Two connections of one name, to two stations: the view's list and the
// Connections window's Connect each choose the one chosen, never the first
// of the name.
void test_road_session_end::connections_of_one_name_are_told_apart()
{
    bw_test::station first_station;
    bw_test::station second_station;
    QVERIFY(first_station.started() && second_station.started());
    const QString same_name = QStringLiteral("New connection");
    session_road session(first_station, {{QStringLiteral("id-st"), same_name, first_station.port(), true},
                                         {QStringLiteral("id-two"), same_name, second_station.port(), false}});
    QVERIFY(session.open());
    QComboBox *list = session.dock->connection_list;
    const int second = list->findData(QStringLiteral("id-two"));
    QVERIFY(second >= 0);
    QCOMPARE(list->itemText(second), same_name);

    // Chosen in the view's list.
    list->setCurrentIndex(second);
    QCOMPARE(session.dock->current_connection_id, QStringLiteral("id-two"));
    QCOMPARE(session.dock->connections.at(session.dock->current_connection_index), session.connection(QStringLiteral("id-two")));
    list->setCurrentIndex(list->findData(QStringLiteral("id-st")));
    QCOMPARE(session.dock->current_connection_id, QStringLiteral("id-st"));

    // Connected in the Connections window, the first logged off (one
    // session to an address at a time): the view shows the one logged on.
    session.dock->connection_button->click();
    QTRY_COMPARE(session.connection()->state, cs_disconnected);
    bw_connections *dialog = session.connections_window();
    QVERIFY(dialog);
    bw_connect *two = session.connection(QStringLiteral("id-two"));
    dialog->connection_list_widget->setCurrentRow(int(dialog->connections.indexOf(two)));
    auto *button = dialog->findChild<QPushButton *>(QStringLiteral("connect_button"));
    QVERIFY(button && button->isEnabled());
    button->click();
    QCOMPARE(session.dock->current_connection_id, QStringLiteral("id-two"));
    QVERIFY(bw_test::wait_until([&] { return two->state == cs_connected && !two->sync_running; }));
    QTRY_VERIFY(second_station.received().contains(QStringLiteral("database_log_on")));
    QCOMPARE(session.dock->current_connection_id, QStringLiteral("id-two"));
    QCOMPARE(first_station.received().count(QStringLiteral("database_log_on")), 1);
}

// Two connections to one station share its folder: clearing the cache of
// the one logged off, beside the other's live session, clears nothing and
// says why, naming the other; the live session's tables and files stay whole.
void test_road_session_end::the_cache_of_a_live_session_is_never_cleared()
{
    bw_test::station station;
    QVERIFY(station.started());
    session_road session(station, {{QStringLiteral("id-st"), QStringLiteral("Live"), station.port(), true},
                                   {QStringLiteral("id-idle"), QStringLiteral("Idle"), station.port(), false}});
    QVERIFY(session.open());
    bw_connect *live = session.connection();
    bw_connect *idle = session.connection(QStringLiteral("id-idle"));
    QCOMPARE(idle->state, cs_disconnected);
    const QString folder = live->database_cache.database_folder;
    QCOMPARE(idle->database_cache.database_folder, folder);
    const QStringList user_files = QDir(folder + QStringLiteral("users")).entryList(QDir::Files);
    QVERIFY(!user_files.isEmpty());

    bw_connections *dialog = session.connections_window();
    QVERIFY(dialog);
    dialog->connection_list_widget->setCurrentRow(int(dialog->connections.indexOf(idle)));
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("clear_cache_combo"));
    auto *clear = dialog->findChild<QPushButton *>(QStringLiteral("clear_cache_button"));
    QVERIFY(combo && clear && clear->isEnabled());
    combo->setCurrentIndex(combo->findData(QStringLiteral("opt_all")));
    clear->click();
    // Told why: the other connection, named, is logged on.
    const QString refused = bw_string::filled(dialog->dialog_texts.get_string(QStringLiteral("clear_cache.shared_warning")),
                                              {{QStringLiteral("__connection__"), QStringLiteral("Live")}});
    QVERIFY(refused.contains(QStringLiteral("Live")));
    QTRY_COMPARE(session.shown_message(), refused);
    QCOMPARE(QDir(folder + QStringLiteral("users")).entryList(QDir::Files), user_files);
    QVERIFY(QFile::exists(folder + QStringLiteral("db.bweset")));
    QVERIFY(QFile::exists(folder + QStringLiteral("cache.bwc")));
    QVERIFY(!live->users->get_record(QStringLiteral("u-manager")).isEmpty());

    // Once the live session has ended, the folder is the idle one's to clear.
    live->change_state(cs_disconnected);
    QTRY_COMPARE(live->state, cs_disconnected);
    clear->click();
    QTRY_VERIFY(!QFile::exists(folder + QStringLiteral("db.bweset")));
}

// The station stops under "Log off?", Yes, the station starts again and the
// user logs on: what was said of the lost station no longer shows, nor
// comes later.
void test_road_session_end::what_was_said_of_a_lost_station_goes_once_logged_on_again()
{
    bw_test::station station;
    QVERIFY(station.started());
    session_road session(station);
    QVERIFY(session.open());
    bw_connect *connection = session.connection();
    const QString lost = connection->label(QStringLiteral("connection_lost_warning"));
    bw_question::ask = [&](const bw_question::s_question &) {
        station.command(QStringLiteral("<cmd>stop</cmd>"));
        bw_test::wait_until([&] { return connection->state == cs_disconnected; });
        bw_test::jitter();
        return int(QMessageBox::Yes);
    };
    session.dock->connection_button->click();
    QTRY_VERIFY(session.shown_message().contains(lost));
    QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
    session.dock->connection_button->click();
    QVERIFY(bw_test::wait_until([&] { return session.synced(); }));
    QTRY_VERIFY2(!session.shown_message().contains(lost), qPrintable(session.shown_message()));
    QVERIFY(session.window->message_window->waiting_texts().filter(lost).isEmpty());
    // Nothing of it comes later either.
    QVERIFY(session.station_caught_up());
    QCoreApplication::processEvents();
    QVERIFY2(!session.shown_message().contains(lost), qPrintable(session.shown_message()));
}

// A screen import waits for the station to make its screens; the station
// goes away, and its progress window goes with it.
void test_road_session_end::a_screen_import_window_goes_with_the_station()
{
    bw_test::station station;
    QVERIFY(station.started());
    session_road session(station);
    QVERIFY(session.open());
    session.dock->show_progress_window(5, QStringLiteral("Importing screens"));
    QVERIFY(session.dock->progress_window->isVisible());
    QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
    QTRY_COMPARE(session.connection()->state, cs_disconnected);
    QTRY_VERIFY(!session.dock->progress_window->isVisible());
}

// A save made while the station is away is kept, and the editor quits: at
// the next start, before any log-on, the editor says that it waits and for
// whom, once for the station and user whichever connections lead to them;
// it is sent once that user logs on.
void test_road_session_end::changes_kept_from_the_last_run_are_told_at_start()
{
    bw_test::station station;
    QVERIFY(station.started());
    session_road session(station);
    QVERIFY(session.open());
    QVERIFY(session.choose(QStringLiteral("page_users")));
    QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
    QTRY_COMPARE(session.connection()->state, cs_disconnected);
    bw_page_users *users = session.dock->users_page;
    users->add_change_to_queue(QStringLiteral("u-manager"), QStringLiteral("last_name"), QStringLiteral("Waiting"));
    QVERIFY(users->check_for_save(false));
    QCOMPARE(session.kept_files().size(), 1);
    session.window->close();
    QTRY_VERIFY(session.quits > 0);
    session.window.reset();

    // Started again, with no log-on at start, the connection made again for
    // the station and user, and another to them beside it: told at once, and
    // once.
    write_profile(session.program, session.home.data_folder(),
                  {{QStringLiteral("id-again"), QStringLiteral("Made again"), station.port(), false},
                   {QStringLiteral("id-too"), QStringLiteral("Beside it"), station.port(), false}});
    session.window.reset(new bw4editor(nullptr, Qt::Window, session.home.data_folder(), QRect(0, 0, 1600, 1000)));
    session.window->quit_application = [&session] { ++session.quits; };
    session.window->show();
    session.connection_id = QStringLiteral("id-again");
    const auto told = [&](const QString &connection) {
        return bw_string::filled(session.window->specification.get_string(QStringLiteral("changes_waiting_at_start")),
                                 {{QStringLiteral("__connection__"), connection}, {QStringLiteral("__username__"), QStringLiteral("admin")}});
    };
    QVERIFY(!told(QString()).isEmpty());
    const QString shown = session.shown_message();
    QVERIFY2(shown.count(told(QStringLiteral("Made again"))) + shown.count(told(QStringLiteral("Beside it"))) == 1,
             qPrintable(shown));
    QCOMPARE(session.connection()->state, cs_disconnected);

    QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
    session.dock = session.window->docks.value(0);
    session.connection()->change_state(cs_connected);
    QVERIFY(bw_test::wait_until([&] { return session.synced(); }));
    QTRY_COMPARE(station.received().count(QStringLiteral("editor_users_change")), 1);
    QTRY_VERIFY(session.kept_files().isEmpty());
}

BW_TEST_MAIN(test_road_session_end)
#include "test_road_session_end.moc"
