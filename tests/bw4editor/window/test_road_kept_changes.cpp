// Changes kept on this computer for a station, on the real main window
// against the stand-in station, which counts what it receives:
// - a kept change, and a kept new record, sent after the next log-on: the
//   editor killed a few milliseconds after the station applied it, started
//   again and logged on: the station has it once, and the user reads of the
//   one it may hold, by its field and value; so too behind a first kept
//   change whose data the station notifies a moment after its answer;
// - two kept changes, the station notifying the first a moment after its
//   answer and stopped right after that notice: the second is sent at the
//   log-on after, or told, never lost;
// - a connection made, or edited, and the editor killed: it is there at the
//   next start, and a change kept on it goes at the next log-on;
// - deleting a connection with kept changes asks about them by name;
// - a save under a station that freezes shows it waits, then that it is
//   lost, and reaches the station once;
// - a save on its way to a frozen station when the editor is closed and
//   ends unanswered is told at the next log-on, and not sent again;
// - a save the station applied and had not answered when the editor was
//   killed, and one saved behind it, are told at the next log-on, and not
//   sent again;
// - a save whose page gave up waiting for its answer, pending again on its
//   page, is not handed on to be kept when contact is lost, nor sent at the
//   next log-on: only the user's own save sends it again;
// - a save kept while the station is away is the kept store's: its page no
//   longer waits for it, and neither the user's Save nor a Yes to the save
//   question sends it a second time;
// - the save question on a page whose save went unanswered says that the
//   station may hold those changes already, and only then.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include "bw_test_main.h"

#include <algorithm>
#include <functional>
#include <cstdio>
#include <memory>

#include "bw4editor/connection/bw_connections.h"
#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/database/bw_page_database.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw4editor/window/bw_quit_progress.h"
#include "bw_test.h"
#include "bw_test_lost.h"
#include "bw_test_station.h"

namespace {

const QString child_prefix = QStringLiteral("kept_road|");
const QString killed_prefix = QStringLiteral("killed_save|");

// The real main window on the test's HOME, its questions answered as the
// road asks and kept.
class window_road
{
public:
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    QList<bw_question::s_question> asked;
    std::function<int(const bw_question::s_question &)> answer = [](const bw_question::s_question &) {
        return int(QMessageBox::Yes);
    };
    // What the connections told, from the window's first moment.
    QStringList told;
    int quits = 0;

    window_road() : previous_hook(bw_question::ask)
    {
        bw_question::ask = [this](const bw_question::s_question &question) {
            asked << question;
            return answer(question);
        };
    }
    ~window_road()
    {
        bw_question::ask = previous_hook;
        if (window)
            window->quit_application = [] {};
    }

    // The window opened on the profile written for the station; logged on
    // to it at the start when the profile says so.
    bool open(const QString &data_folder)
    {
        window.reset(new bw4editor(nullptr, Qt::Window, data_folder, QRect(0, 0, 1600, 1000)));
        window->quit_application = [this] { ++quits; };
        for (bw_connect *c : std::as_const(window->connections))
            QObject::connect(c, &bw_connect::warning_message, c, [this](const QString &text) { told << text; });
        window->resize(1400, 940);
        window->show();
        dock = window->docks.value(0);
        return dock != nullptr;
    }

    // On a profile of the station, which logs on at the start: logged on and
    // synced. The start, the download and the kept changes' sending take as
    // long as the editor's children here do on a loaded machine.
    bool open_logged_on(const bw_test::station &station, const QString &data_folder)
    {
        station.write_profile(program.path(), data_folder);
        return open(data_folder) && bw_test::wait_until([this] { return synced(); }, 120000);
    }

    // Where the log-on stands, for a failure's message.
    QString stands() const
    {
        const bw_connect *c = connection();
        if (!c)
            return QStringLiteral("no connection, %1 quits").arg(quits);
        return QStringLiteral("state %1, sync running %2, %3 waiting, %4 unanswered, %5 quits, told: %6")
            .arg(int(c->state))
            .arg(c->sync_running)
            .arg(c->pending_requests.size())
            .arg(c->unanswered.size())
            .arg(quits)
            .arg(told.join(QStringLiteral(" | ")));
    }

    bw_connect *connection(const QString &name = QStringLiteral("Stand-in")) const
    {
        for (bw_connect *c : std::as_const(window->connections))
            if (c->connection_record.get_string(QStringLiteral("connection_name")) == name)
                return c;
        return nullptr;
    }

    bool synced(const QString &name = QStringLiteral("Stand-in")) const
    {
        bw_connect *c = connection(name);
        return c && c->state == cs_connected && !c->sync_running && c->users && c->pending_requests.isEmpty()
               && c->unanswered.isEmpty() && dock->offered_pages().contains(QStringLiteral("page_users"));
    }

    bool choose(const QString &name)
    {
        const int entry = dock->view_list->findData(name);
        if (entry < 0)
            return false;
        dock->view_list->setCurrentIndex(entry);
        return dock->page_stack->currentWidget() && dock->page_stack->currentWidget()->objectName() == name;
    }

    bw_connections *connections_window()
    {
        QMetaObject::invokeMethod(window.get(), "display_connections");
        return window->connections_dialog;
    }

    // Whether the connections told a text holding every part.
    bool was_told(const QStringList &parts) const { return times_told(parts) > 0; }

    // How many texts the connections told that hold every part.
    qsizetype times_told(const QStringList &parts) const
    {
        return std::count_if(told.cbegin(), told.cend(), [&](const QString &text) {
            return std::all_of(parts.cbegin(), parts.cend(), [&](const QString &part) { return text.contains(part); });
        });
    }

private:
    bw_question::hook previous_hook;
};

QStringList kept_files(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("kept_changes_*")}, QDir::Files);
}

// The kept changes of a folder, deciphered, joined.
QString kept_text(const QString &folder)
{
    QString text;
    for (const QString &name : kept_files(folder)) {
        QFile file(folder + name);
        if (file.open(QIODevice::ReadOnly))
            text += bw_test::decipher(file.readAll());
    }
    return text;
}

void write_ports(const bw_test::program_folder &program)
{
    bw_test::write_file(program.path() + QStringLiteral("/ports.txt"),
                        QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2"
                                       "</local_preview_port>")
                            .arg(bw_test::free_port())
                            .arg(bw_test::free_port())
                            .toUtf8());
}

// The connection shown in the Connections window typed in, to lead to the
// station as its administrator, and Connect pressed.
bool fill_in(bw_connections *dialog, quint16 port, const QString &name)
{
    for (const auto &[field, text] :
         {std::pair{"connection_name", name}, std::pair{"address", QStringLiteral("127.0.0.1")},
          std::pair{"username", QStringLiteral("admin")}, std::pair{"password", QStringLiteral("secret")}}) {
        auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(field));
        if (!edit)
            return false;
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    auto *port_box = dialog->findChild<QSpinBox *>(QStringLiteral("port"));
    auto *connect = dialog->findChild<QPushButton *>(QStringLiteral("connect_button"));
    if (!port_box || !connect)
        return false;
    port_box->setValue(port);
    connect->click();
    return true;
}

// The kinds of kept change: one of a stored record, and a new record.
enum e_kind { kk_user_change, kk_new_user };

// The change of the kind made on the users page as the user makes it,
// saved while the station is away: it is kept.
bool make_kept_change(window_road &road, e_kind kind)
{
    bw_page_users *users = road.dock->users_page;
    if (!road.choose(QStringLiteral("page_users")) || !users)
        return false;
    if (kind == kk_user_change) {
        users->add_change_to_queue(QStringLiteral("u-manager"), QStringLiteral("last_name"), QStringLiteral("Once"));
        return users->check_for_save(false);
    }
    users->users_tabs->setCurrentIndex(2);
    QTableWidget *table = users->create_table;
    const QStringList row{QStringLiteral("Ada"), QStringLiteral("Once"), QStringLiteral("ada.once"), QStringLiteral("engine")};
    table->setRowCount(1);
    for (int i = 0; i < row.size(); ++i)
        table->setItem(0, 2 + i, new QTableWidgetItem(row.at(i)));
    QComboBox *account = users->create_account_menu.combo_box;
    account->setCurrentIndex(account->findData(QStringLiteral("ac-1")));
    if (account->currentIndex() < 0)
        return false;
    users->create_button->click();
    return true;
}

// The station's own line once it has applied the change of the kind.
QString applied_line(e_kind kind)
{
    return kind == kk_user_change ? QStringLiteral("users_change u-manager") : QStringLiteral("new_users created 1 ");
}

qsizetype applied(bw_test::station &station, e_kind kind)
{
    return station.lines().filter(applied_line(kind)).size();
}

// What the user reads of the change of the kind.
QString change_words(window_road &road, e_kind kind)
{
    return road.connection()->label(kind == kk_user_change ? QStringLiteral("sent_editor_users_change")
                                                           : QStringLiteral("sent_editor_new_users"));
}

// What names the change of the kind among the changes told: the field
// changed with the value sent, or the new record's name.
QString change_detail(e_kind kind)
{
    return kind == kk_user_change ? QStringLiteral("(last name \"Once\")") : QStringLiteral("Ada Once");
}

// The command that carries the change of the kind.
QString save_command(e_kind kind)
{
    return kind == kk_user_change ? QStringLiteral("editor_users_change") : QStringLiteral("editor_new_users");
}

// Every answer on its way has come: a stay-alive sent now is answered last.
bool caught_up(bw_test::station &station, bw_connect *connection)
{
    const qsizetype before = station.received().count(QStringLiteral("stay_alive"));
    connection->activity_timer_slot();
    return bw_test::wait_until([&] {
        return station.received().count(QStringLiteral("stay_alive")) > before && connection->unanswered.isEmpty()
               && connection->pending_requests.isEmpty();
    });
}

// The pages whose save waits for the station's answer, and what each saves.
enum e_save_page { sp_users, sp_accounts, sp_content, sp_settings };

struct s_save_page
{
    const char *name;     // the page's object name
    const char *command;  // its save's command
    const char *row;      // its rows' name
    const char *value;    // the value the edit saved gives its field
};

const s_save_page save_pages[] = {{"page_users", "editor_users_change", "users", "Once"},
                                  {"page_accounts", "editor_accounts_change", "accounts", "Account once"},
                                  {"page_content", "editor_content_change", "content", "Exam once"},
                                  {"page_database", "db_settings_change", "settings", "The college once"}};

// An edit of one field on the page of the kind, to the value, left unsaved.
bool edit_field(window_road &road, e_save_page kind, const QString &value)
{
    bw_dock *dock = road.dock;
    switch (kind) {
    case sp_users:
        dock->users_page->add_change_to_queue(QStringLiteral("u-manager"), QStringLiteral("last_name"), value);
        return true;
    case sp_accounts:
        dock->accounts_page->add_change_to_queue(QStringLiteral("ac-1"), QStringLiteral("name"), value);
        return true;
    case sp_content:
        dock->content_page->add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("name"), value);
        return true;
    case sp_settings: {
        auto *organisation = dock->database_page->findChild<QLineEdit *>(QStringLiteral("organisation"));
        if (organisation)
            organisation->setText(value);
        return organisation != nullptr;
    }
    }
    return false;
}

// An edit of one field made on the page of the kind and saved by the user,
// as its Save does.
bool save_an_edit(window_road &road, e_save_page kind)
{
    return edit_field(road, kind, QLatin1String(save_pages[kind].value)) && road.dock->check_for_save(false);
}

// The texts of the page of the kind.
bw_string page_texts(window_road &road, e_save_page kind)
{
    bw_dock *dock = road.dock;
    switch (kind) {
    case sp_users:
        return dock->users_page->spec;
    case sp_accounts:
        return dock->accounts_page->spec;
    case sp_content:
        return dock->content_page->spec;
    case sp_settings:
        return dock->database_page->spec;
    }
    return bw_string();
}

// The page's wait for its save's answer runs out, as its timer would.
void end_the_wait(window_road &road, e_save_page kind)
{
    bw_dock *dock = road.dock;
    switch (kind) {
    case sp_users:
        dock->users_page->save_answer->time_out();
        break;
    case sp_accounts:
        dock->accounts_page->save_answer->time_out();
        break;
    case sp_content:
        dock->content_page->save_answer->time_out();
        break;
    case sp_settings:
        dock->database_page->save_wait_slot();
        break;
    }
}

// Whether the page shows the edit as a change still to be saved.
bool pending_on_page(window_road &road, e_save_page kind)
{
    bw_dock *dock = road.dock;
    QString value;
    switch (kind) {
    case sp_users:
        return bw_change_queue::queued_value(dock->users_page->change_queue, QStringLiteral("u-manager"),
                                             QStringLiteral("last_name"), value);
    case sp_accounts:
        return bw_change_queue::queued_value(dock->accounts_page->change_queue, QStringLiteral("ac-1"),
                                             QStringLiteral("name"), value);
    case sp_content:
        return bw_change_queue::queued_value(dock->content_page->change_queue, QStringLiteral("c-1"),
                                             QStringLiteral("name"), value);
    case sp_settings: {
        auto *organisation = dock->database_page->findChild<QLineEdit *>(QStringLiteral("organisation"));
        return organisation && organisation->text() == QLatin1String(save_pages[sp_settings].value);
    }
    }
    return false;
}

// Logged on to the station, the page of the kind in view.
bool open_on_page(bw_test::station &station, const bw_test::fresh_home &home, window_road &road, e_save_page kind)
{
    return station.started() && road.open_logged_on(station, home.data_folder())
           && road.choose(QLatin1String(save_pages[kind].name));
}

// Logged on to the station, which then goes away: the changes of the kinds,
// made on the users page, are kept, in the order made.
bool changes_kept_while_away(bw_test::station &station, const bw_test::fresh_home &home, window_road &road,
                             const QList<e_kind> &kinds)
{
    if (!station.started() || !road.open_logged_on(station, home.data_folder())
        || !station.command(QStringLiteral("<cmd>stop</cmd>"))
        || !bw_test::wait_until([&] { return road.connection()->state == cs_disconnected; }))
        return false;
    for (const e_kind kind : kinds)
        if (!make_kept_change(road, kind))
            return false;
    const QString folder = road.connection()->database_cache.database_folder;
    return bw_test::wait_until([&] { return kept_text(folder).count(QStringLiteral("<kept_change>")) == kinds.size(); });
}

// A save of the command has left for the station: its bytes are gone (a
// sync may follow them), and no answer has come.
bool save_has_left(window_road &road, const QString &command)
{
    bw_connect *connection = road.connection();
    return bw_test::wait_until([&] {
        return connection->socket->bytesToWrite() == 0
               && std::any_of(connection->unanswered.cbegin(), connection->unanswered.cend(),
                              [&](const s_sent_request &request) {
                                  return bw_string(request.message).get_string(QStringLiteral("cmd")) == command;
                              });
    });
}

// The station silent past the connection's limit: contact is lost, and the
// pages have been handed what the dock hands on.
bool lose_contact(window_road &road)
{
    return bw_test::give_up_on_station(road.connection())
           && bw_test::wait_until([&] { return road.dock->pages_kept_after_loss; });
}

}  // namespace

class test_road_kept_changes : public QObject
{
    Q_OBJECT

private slots:
    void a_kept_change_reaches_the_station_once_however_the_editor_ends_data();
    void a_kept_change_reaches_the_station_once_however_the_editor_ends();
    void a_notice_between_two_kept_changes_loses_neither_data();
    void a_notice_between_two_kept_changes_loses_neither();
    void a_connection_outlives_a_killed_editor_data();
    void a_connection_outlives_a_killed_editor();
    void deleting_a_connection_asks_about_its_kept_changes_data();
    void deleting_a_connection_asks_about_its_kept_changes();
    void a_save_under_a_frozen_station_waits_then_is_lost();
    void a_save_unanswered_at_quit_is_told_at_the_next_log_on_data();
    void a_save_unanswered_at_quit_is_told_at_the_next_log_on();
    void a_save_unanswered_when_the_editor_is_killed_is_told_at_the_next_log_on_data();
    void a_save_unanswered_when_the_editor_is_killed_is_told_at_the_next_log_on();
    void a_save_the_page_gave_up_on_goes_again_only_by_the_users_save_data();
    void a_save_the_page_gave_up_on_goes_again_only_by_the_users_save();
    void a_save_kept_for_later_goes_once_data();
    void a_save_kept_for_later_goes_once();
    void the_save_question_tells_what_may_be_at_the_station_data();
    void the_save_question_tells_what_may_be_at_the_station();
};

void test_road_kept_changes::a_kept_change_reaches_the_station_once_however_the_editor_ends_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("two");
    for (const auto &[kind, name] : {std::pair{kk_user_change, "a user's change"}, std::pair{kk_new_user, "a new user"}})
        for (const int delay : {0, 1, 2, 5, 50})
            QTest::addRow("%s, killed %d ms after the station applied it", name, delay) << int(kind) << delay << false;
    // A new user, then a user's change whose answer the station holds: the
    // station's notice of the first comes while the second is on its way.
    for (const int delay : {0, 1, 2, 5, 50})
        QTest::addRow("a user's change behind a new user notified late, killed %d ms after the station applied it", delay)
            << int(kk_user_change) << delay << true;
}

// A change kept while the station was away goes after the next log-on; the
// editor is killed a moment after the station applied it, before or after
// it read the answer. Started again and logged on, the station has it once:
// a change answered left the store; one on its way unanswered is told as one
// the station may hold, by its field and value, and not sent again. Behind
// another kept change whose data the station notifies a moment after its
// answer, while the station holds the second's answer, that notice answers
// neither: the first, answered, left the store; the second is told.
void test_road_kept_changes::a_kept_change_reaches_the_station_once_however_the_editor_ends()
{
    if (bw_test::child_mode().startsWith(child_prefix)) {
        // The editor that is killed: the window on the parent's HOME, which
        // logs on at the start and sends what was kept.
        window_road road;
        write_ports(road.program);
        QVERIFY(road.open(bw_test::child_mode().mid(child_prefix.size())));
        bw_test::wait_until([] { return false; }, 600000);
        QFAIL("not killed");
    }
    QFETCH(int, kind);
    QFETCH(int, delay);
    QFETCH(bool, two);
    const e_kind first = kind == kk_user_change ? kk_new_user : kk_user_change;
    bw_test::station station;
    QVERIFY(station.started());
    if (two)
        QVERIFY(station.option(QStringLiteral("notify_changes"), QStringLiteral("1"))
                && station.option(QStringLiteral("notice_delay_ms"), QStringLiteral("30"))
                && station.misbehave(QStringLiteral("held"), save_command(e_kind(kind))));
    bw_test::fresh_home home;
    QString folder;
    {
        window_road road;
        QVERIFY2(road.open_logged_on(station, home.data_folder()), qPrintable(road.stands()));
        folder = road.connection()->database_cache.database_folder;
        QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
        QVERIFY(bw_test::wait_until([&] { return road.connection()->state == cs_disconnected; }));
        if (two)
            QVERIFY(make_kept_change(road, first));
        QVERIFY(make_kept_change(road, e_kind(kind)));
        QVERIFY(bw_test::wait_until([&] {
            return kept_files(folder).size() == 1 && kept_text(folder).count(QStringLiteral("<kept_change>")) == (two ? 2 : 1);
        }));
    }
    QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));

    // Started again: the profile gives the password (no keyring here).
    {
        bw_test::program_folder unused;
        station.write_profile(unused.path(), home.data_folder());
    }
    bw_test::running_child child(child_prefix + home.data_folder(),
                                 {QStringLiteral("a_kept_change_reaches_the_station_once_however_the_editor_ends:")
                                  + QString::fromLatin1(QTest::currentDataTag())});
    // Watched closely: the moment the station has applied it.
    QDeadlineTimer deadline(120000);
    while (applied(station, e_kind(kind)) == 0 && child.process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    QVERIFY2(applied(station, e_kind(kind)) == 1, child.process.readAll().constData());
    if (delay > 0)
        QThread::msleep(ulong(delay));
    child.process.kill();
    QVERIFY(child.process.waitForFinished(30000));
    QCOMPARE(applied(station, e_kind(kind)), 1);
    if (two)
        QCOMPARE(applied(station, first), 1);
    // Still in the store only when its answer was not read: marked as gone.
    // The first of two was answered before the second went; the second's
    // answer never came.
    const QString left = kept_text(folder);
    QVERIFY2(left.count(QStringLiteral("<kept_change>")) <= 1
                 && left.count(QStringLiteral("<kept_change>")) == left.count(QStringLiteral("<left>1</left>"))
                 && (!two || !left.isEmpty()),
             qPrintable(left));

    window_road road;
    QVERIFY2(road.open_logged_on(station, home.data_folder()), qPrintable(road.stands()));
    QVERIFY(caught_up(station, road.connection()));
    QCOMPARE(applied(station, e_kind(kind)), 1);
    if (two)
        QCOMPARE(applied(station, first), 1);
    QCOMPARE(kept_files(folder), QStringList());
    const QString unsure = road.connection()->label(QStringLiteral("kept_unsure_warning"));
    QVERIFY2(road.was_told({unsure, change_words(road, e_kind(kind)), change_detail(e_kind(kind))}) == !left.isEmpty(),
             qPrintable(road.told.join(QStringLiteral(" | "))));
    if (two)
        QVERIFY2(!road.was_told({unsure, change_words(road, first)}), qPrintable(road.told.join(QStringLiteral(" | "))));
}

void test_road_kept_changes::a_notice_between_two_kept_changes_loses_neither_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("the station stops after its first notice") << QString();
    QTest::newRow("the station never reads the second") << QStringLiteral("unread");
    QTest::newRow("the station applies the second and holds its answer") << QStringLiteral("held");
}

// Two changes kept while the station was away, a new user and a user's
// change, go after the next log-on; the station notifies each change's data
// a moment after its answer, and stops right after its first notice, which
// came while the second was on its way. That notice answers nothing: the
// second is sent once at the log-on after, or told, by its record, field
// and value, as one the station may hold; one whose answer never came is
// told. The first, answered, is never told.
void test_road_kept_changes::a_notice_between_two_kept_changes_loses_neither()
{
    QFETCH(QString, fault);
    bw_test::station station;
    bw_test::fresh_home home;
    window_road road;
    const QString second_command = save_command(kk_user_change);
    QVERIFY2(changes_kept_while_away(station, home, road, {kk_new_user, kk_user_change}), qPrintable(road.stands()));
    bw_connect *connection = road.connection();
    const QString folder = connection->database_cache.database_folder;

    // From now on the station notifies each change's data a moment after its answer.
    QVERIFY(station.option(QStringLiteral("notify_changes"), QStringLiteral("1"))
            && station.option(QStringLiteral("notice_delay_ms"), QStringLiteral("40")));
    if (!fault.isEmpty())
        QVERIFY(station.misbehave(fault, second_command));
    QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
    road.dock->connection_button->click();
    // A fault is met by this session's second change: it has reached the
    // station before it stops (on a loaded machine the second may go after
    // the notice has come; the fault must not pass to the next session).
    QVERIFY2(bw_test::wait_until([&] {
                 return station.lines().contains(QStringLiteral("notice sent"))
                        && (fault.isEmpty() || station.received().contains(second_command));
             }),
             qPrintable(road.stands()));
    QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
    QVERIFY2(bw_test::wait_until([&] { return connection->state == cs_disconnected; }), qPrintable(road.stands()));
    QCOMPARE(applied(station, kk_new_user), 1);

    QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
    road.dock->connection_button->click();
    QVERIFY2(bw_test::wait_until([&] { return road.synced(); }),
             qPrintable(road.stands() + QStringLiteral("; the station: ") + station.lines().join(QStringLiteral(" | "))));
    QVERIFY(caught_up(station, connection));
    const auto told_unsure = [&](e_kind kind) {
        qsizetype times = 0;
        for (const char *key : {"unsure_change_warning", "kept_unsure_warning"})
            times += road.times_told({connection->label(QLatin1String(key)), change_words(road, kind), change_detail(kind)});
        return times;
    };
    const QString told = road.told.join(QStringLiteral(" | "));
    // Sent once, or told once: never lost, never sent twice.
    QVERIFY2(told_unsure(kk_user_change) <= 1 && station.received().count(second_command) <= 1
                 && applied(station, kk_user_change) <= 1,
             qPrintable(told));
    QVERIFY2(told_unsure(kk_user_change) == 1 || applied(station, kk_user_change) == 1, qPrintable(told));
    if (!fault.isEmpty())
        QVERIFY2(told_unsure(kk_user_change) == 1, qPrintable(told));
    QCOMPARE(told_unsure(kk_new_user), 0);
    QCOMPARE(station.received().count(QStringLiteral("editor_new_users")), 1);
    QCOMPARE(applied(station, kk_new_user), 1);
    QCOMPARE(kept_files(folder), QStringList());
}

void test_road_kept_changes::a_connection_outlives_a_killed_editor_data()
{
    QTest::addColumn<bool>("made");
    QTest::newRow("made in the Connections window") << true;
    QTest::newRow("edited to lead to the station") << false;
}

// A connection made in the Connections window, or one edited there to lead
// to the station, logs on; the station goes, a change is kept on it, and the
// editor is killed. At the next start the connection is there as it was
// left, and the change goes at its next log-on, once.
void test_road_kept_changes::a_connection_outlives_a_killed_editor()
{
    const QStringList child_mode = bw_test::child_mode().split(QLatin1Char('|'));
    if (child_mode.size() == 4 && child_mode.first() == QLatin1String("made_road")) {
        const bool made = child_mode.at(1) == QLatin1String("1");
        window_road road;
        write_ports(road.program);
        QVERIFY(road.open(child_mode.at(3)));
        bw_connections *dialog = road.connections_window();
        QVERIFY(dialog);
        if (made)
            dialog->create_new_connection(false);
        else
            dialog->connection_list_widget->setCurrentRow(1);
        QVERIFY(fill_in(dialog, quint16(child_mode.at(2).toUInt()), QStringLiteral("Made here")));
        QVERIFY(bw_test::wait_until([&] { return road.synced(QStringLiteral("Made here")); }, 120000));
        // Told only now: a station stopped earlier, on a request of the
        // log-on it has heard, may take its answer with it.
        std::printf("synced\n");
        std::fflush(stdout);
        // The parent stops the station once it has heard the log-on end.
        QVERIFY(bw_test::wait_until([&] { return road.connection(QStringLiteral("Made here"))->state == cs_disconnected; },
                                    120000));
        QVERIFY(make_kept_change(road, kk_user_change));
        QVERIFY(bw_test::wait_until(
            [&] { return !road.connection(QStringLiteral("Made here"))->kept_changes.isEmpty(); }));
        std::printf("kept\n");
        std::fflush(stdout);
        bw_test::wait_until([] { return false; }, 600000);
        QFAIL("not killed");
    }
    QFETCH(bool, made);
    bw_test::station station;
    QVERIFY(station.started());
    bw_test::fresh_home home;
    {
        bw_test::program_folder unused;
        station.write_profile(unused.path(), home.data_folder());
    }
    if (made) {
        // Only the personal database, and no question about a first connection.
        QVERIFY(bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                                    bw_test::encipher(QStringLiteral("<db_connections>\n</db_connections>"
                                                                     "<ignore_connection_size>1</ignore_connection_size>"
                                                                     "<do_not_check_for_updates>1</do_not_check_for_updates>"))));
    } else {
        // One to another port, left to be edited.
        QVERIFY(bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                                    bw_test::encipher(QStringLiteral("<db_connections>\n<connection><connection_id>id-edited"
                                                                     "</connection_id><connection_name>Elsewhere"
                                                                     "</connection_name><auto_log_on>1</auto_log_on>"
                                                                     "<address>127.0.0.2</address><port>%1</port>"
                                                                     "<username>nobody</username></connection>\n"
                                                                     "</db_connections><do_not_check_for_updates>1"
                                                                     "</do_not_check_for_updates>")
                                                          .arg(bw_test::free_port()))));
    }
    bw_test::running_child child(QStringLiteral("made_road|%1|%2|%3").arg(made ? 1 : 0).arg(station.port()).arg(home.data_folder()),
                                 {QStringLiteral("a_connection_outlives_a_killed_editor:")
                                  + QString::fromLatin1(QTest::currentDataTag())});
    QByteArray said;
    QVERIFY2(bw_test::wait_until(
                 [&] {
                     said += child.process.readAll();
                     return said.contains("synced\n") || child.process.state() == QProcess::NotRunning;
                 },
                 120000)
                 && said.contains("synced\n"),
             said.constData());
    QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
    QVERIFY2(bw_test::wait_until(
                 [&] {
                     said += child.process.readAll();
                     return said.contains("kept\n") || child.process.state() == QProcess::NotRunning;
                 },
                 120000)
                 && said.contains("kept\n"),
             said.constData());
    child.process.kill();
    QVERIFY(child.process.waitForFinished(30000));
    QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
    QCOMPARE(station.received().count(QStringLiteral("editor_users_change")), 0);

    window_road road;
    write_ports(road.program);
    QVERIFY(road.open(home.data_folder()));
    bw_connect *connection = road.connection(QStringLiteral("Made here"));
    QVERIFY(connection);
    QCOMPARE(int(connection->connection_record.get_int(QStringLiteral("port"))), int(station.port()));
    if (!made)
        QCOMPARE(connection->connection_record.get_string(QStringLiteral("connection_id")), QStringLiteral("id-edited"));
    // No keyring here: the password is typed again, and Connect pressed.
    bw_connections *dialog = road.connections_window();
    QVERIFY(dialog);
    dialog->connection_list_widget->setCurrentRow(int(dialog->connections.indexOf(connection)));
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("password")), QStringLiteral("secret"));
    dialog->findChild<QPushButton *>(QStringLiteral("connect_button"))->click();
    QVERIFY(bw_test::wait_until([&] { return road.synced(QStringLiteral("Made here")); }, 120000));
    QVERIFY(caught_up(station, connection));
    QCOMPARE(station.received().count(QStringLiteral("editor_users_change")), 1);
    QCOMPARE(bw_string(station.record(QStringLiteral("users"), QStringLiteral("u-manager"))).get_string(QStringLiteral("last_name")),
             QStringLiteral("Once"));
}

void test_road_kept_changes::deleting_a_connection_asks_about_its_kept_changes_data()
{
    QTest::addColumn<int>("choice");
    QTest::newRow("sent first") << int(QMessageBox::Yes);
    QTest::newRow("kept for the station and user") << int(QMessageBox::Save);
    QTest::newRow("dropped") << int(QMessageBox::Discard);
    QTest::newRow("not deleted") << int(QMessageBox::Cancel);
}

// A connection whose kept change waits is deleted in the Connections
// window: the question names the change, and the choice holds. Kept, the
// change goes when a connection made again for the station and user logs on.
void test_road_kept_changes::deleting_a_connection_asks_about_its_kept_changes()
{
    QFETCH(int, choice);
    bw_test::station station;
    bw_test::fresh_home home;
    window_road road;
    QVERIFY2(changes_kept_while_away(station, home, road, {kk_user_change}), qPrintable(road.stands()));
    bw_connect *connection = road.connection();
    const QString folder = connection->database_cache.database_folder;
    QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));

    bw_connections *dialog = road.connections_window();
    QVERIFY(dialog);
    dialog->connection_list_widget->setCurrentRow(int(dialog->connections.indexOf(connection)));
    road.asked.clear();
    road.answer = [choice](const bw_question::s_question &) { return choice; };
    // Named: its kind, and the user it changes.
    const bw_string manager(connection->users->get_record(QStringLiteral("u-manager")));
    auto *remove = dialog->findChild<QPushButton *>(QStringLiteral("delete_button"));
    QVERIFY(remove);
    remove->click();
    QCOMPARE(road.asked.size(), 1);
    const QString question = road.asked.first().text;
    QVERIFY2(question.contains(dialog->dialog_texts.get_string(QStringLiteral("deleting_connection_kept_question")))
                 && question.contains(connection->label(QStringLiteral("sent_editor_users_change")) + QStringLiteral(": ")
                                      + manager.get_string(QStringLiteral("first_name")) + QLatin1Char(' ')
                                      + manager.get_string(QStringLiteral("last_name"))),
             qPrintable(question));
    QVERIFY(road.asked.first().buttons.testFlag(QMessageBox::Save));

    const auto stored = [&] {
        return bw_test::decipher([&] {
                   QFile file(home.data_folder() + QStringLiteral("configuration.bwc"));
                   return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
               }())
            .contains(QStringLiteral("<connection_id>id-st</connection_id>"));
    };
    switch (QMessageBox::StandardButton(choice)) {
    case QMessageBox::Yes:
        QVERIFY(bw_test::wait_until([&] { return connection->state == cs_deleted || connection->state == cs_deleting; }));
        QCOMPARE(station.received().count(QStringLiteral("editor_users_change")), 1);
        QCOMPARE(kept_files(folder), QStringList());
        QVERIFY(bw_test::wait_until([&] { return !stored(); }));
        return;
    case QMessageBox::Cancel:
        QCOMPARE(connection->state, cs_disconnected);
        QCOMPARE(kept_files(folder).size(), 1);
        QVERIFY(stored());
        return;
    default:
        break;
    }
    QCOMPARE(connection->state, cs_deleted);
    QVERIFY(!stored());
    const bool kept = choice == QMessageBox::Save;
    QCOMPARE(kept_files(folder).size(), kept ? 1 : 0);
    // The same station and user made again.
    dialog->create_new_connection(false);
    QVERIFY(fill_in(dialog, station.port(), QStringLiteral("Again")));
    QVERIFY(bw_test::wait_until([&] { return road.synced(QStringLiteral("Again")); }));
    QVERIFY(caught_up(station, road.connection(QStringLiteral("Again"))));
    QCOMPARE(station.received().count(QStringLiteral("editor_users_change")), kept ? 1 : 0);
    QCOMPARE(kept_files(folder), QStringList());
}

// A database settings save, and the station freezes under it: the page says
// the save waits; the station silent past the connection's limit is lost, the
// page says the save is not confirmed and keeps the edit; thawed and logged on
// again, the station has the save once, and the page shows it.
void test_road_kept_changes::a_save_under_a_frozen_station_waits_then_is_lost()
{
    bw_test::station station;
    QVERIFY(station.started());
    bw_test::fresh_home home;
    window_road road;
    QVERIFY2(road.open_logged_on(station, home.data_folder()), qPrintable(road.stands()));
    bw_connect *connection = road.connection();
    QVERIFY(road.choose(QStringLiteral("page_database")));
    bw_page_database *page = road.dock->database_page;
    auto *organisation = page->findChild<QLineEdit *>(QStringLiteral("organisation"));
    auto *status = page->findChild<QLabel *>(QStringLiteral("save_status"));
    QVERIFY(organisation && status && page->save_button);
    QVERIFY(status->isHidden());

    QVERIFY(station.freeze(true));
    organisation->setText(QStringLiteral("The frozen college"));
    page->save_button->click();
    // The save shows where it was made: it waits.
    QCOMPARE(status->text(), page->spec.get_string(QStringLiteral("db_settings_save_waiting")));
    QVERIFY(status->isVisibleTo(page));
    QVERIFY(!page->save_button->isEnabled());
    // The station's silence runs past the answer's time, then the check's.
    // Its bytes have left for the station, which holds them unread.
    QVERIFY(bw_test::wait_until(
        [&] { return connection->unanswered.size() == 1 && connection->socket->bytesToWrite() == 0; }));
    QVERIFY(connection->reply_timer->isActive());
    QMetaObject::invokeMethod(connection, "call_timer_slot");
    QCOMPARE(connection->state, cs_checking);
    connection->visible_timer->stop();
    for (int tick = 0; tick < bw_connect::visible_ticks_limit; ++tick)
        QMetaObject::invokeMethod(connection, "visible_timer_slot");
    QCOMPARE(connection->state, cs_disconnected);
    // Lost: the save is not confirmed, the edit stays, and it goes nowhere by itself.
    QVERIFY2(bw_test::wait_until(
        [&] { return status->text() == page->spec.get_string(QStringLiteral("db_settings_save_lost")); }),
             qPrintable(status->text()));
    QCOMPARE(organisation->text(), QStringLiteral("The frozen college"));
    QVERIFY(road.was_told({connection->label(QStringLiteral("unsure_change_warning")),
                           connection->label(QStringLiteral("sent_db_settings_change"))}));
    QCOMPARE(kept_files(connection->database_cache.database_folder), QStringList());

    QVERIFY(station.freeze(false));
    QVERIFY(bw_test::wait_until([&] { return !station.lines().filter(QStringLiteral("settings changed")).isEmpty(); }));
    road.dock->connection_button->click();
    QVERIFY(bw_test::wait_until([&] { return road.synced(); }));
    QVERIFY(caught_up(station, connection));
    QCOMPARE(station.received().count(QStringLiteral("db_settings_change")), 1);
    QCOMPARE(connection->database_cache.database_settings.get_string(QStringLiteral("organisation")),
             QStringLiteral("The frozen college"));
}

void test_road_kept_changes::a_save_unanswered_at_quit_is_told_at_the_next_log_on_data()
{
    QTest::addColumn<bool>("connection_gives_up");
    QTest::newRow("the quit window ends the editor") << false;
    QTest::newRow("the connection gives up first") << true;
}

// A user's change saved on the users page, its bytes gone to a station that
// has frozen, and the window closed: the editor ends unanswered, by its quit
// window's limit or once the connection has given up. Thawed, the station
// applies it. Started again and logged on, the user reads that the change,
// named, may be at the station, and it is not sent again.
void test_road_kept_changes::a_save_unanswered_at_quit_is_told_at_the_next_log_on()
{
    QFETCH(bool, connection_gives_up);
    bw_test::station station;
    bw_test::fresh_home home;
    {
        window_road road;
        QVERIFY(station.started() && road.open_logged_on(station, home.data_folder()));
        bw_connect *connection = road.connection();
        QVERIFY(station.freeze(true));
        QVERIFY(make_kept_change(road, kk_user_change));
        QVERIFY(bw_test::wait_until(
            [&] { return connection->unanswered.size() == 1 && connection->socket->bytesToWrite() == 0; }));
        road.window->close();
        QCOMPARE(connection->state, cs_disconnecting_for_quit);
        auto *progress = road.window->findChild<bw_quit_progress *>();
        QVERIFY(progress);
        if (connection_gives_up) {
            connection->visible_timer->stop();
            for (int tick = 0; tick < bw_connect::visible_ticks_limit; ++tick)
                QMetaObject::invokeMethod(connection, "visible_timer_slot");
            QTRY_VERIFY(road.quits > 0);
            QVERIFY(road.was_told({connection->label(QStringLiteral("unsure_change_warning")),
                                   change_words(road, kk_user_change)}));
        } else {
            for (int tick = 0; tick <= bw_quit_progress::tick_limit; ++tick)
                QMetaObject::invokeMethod(progress, "update_progress_bar");
            QCOMPARE(road.quits, 1);
        }
    }
    QVERIFY(station.freeze(false));
    QVERIFY(bw_test::wait_until([&] { return applied(station, kk_user_change) == 1; }));

    window_road road;
    QVERIFY2(road.open_logged_on(station, home.data_folder()), qPrintable(road.stands()));
    QVERIFY(caught_up(station, road.connection()));
    QCOMPARE(station.received().count(QStringLiteral("editor_users_change")), 1);
    QCOMPARE(applied(station, kk_user_change), 1);
    const bw_string manager(road.connection()->users->get_record(QStringLiteral("u-manager")));
    QVERIFY2(road.was_told({road.connection()->label(QStringLiteral("kept_unsure_warning")),
                            change_words(road, kk_user_change) + QStringLiteral(": ")
                                + manager.get_string(QStringLiteral("first_name")) + QLatin1Char(' ')
                                + manager.get_string(QStringLiteral("last_name"))}),
             qPrintable(road.told.join(QStringLiteral(" | "))));
    QCOMPARE(kept_files(road.connection()->database_cache.database_folder), QStringList());
}

void test_road_kept_changes::a_save_unanswered_when_the_editor_is_killed_is_told_at_the_next_log_on_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("second");
    QTest::newRow("a user's change") << int(kk_user_change) << -1;
    QTest::newRow("a new user") << int(kk_new_user) << -1;
    QTest::newRow("a new user saved behind an unanswered user's change") << int(kk_user_change) << int(kk_new_user);
    QTest::newRow("a user's change saved behind an unanswered new user") << int(kk_new_user) << int(kk_user_change);
}

// A save made on the users page while connected, which the station applies
// and never answers, and the editor killed: no quit keeps anything. Started
// again and logged on, the user reads that the change, named by its field
// and value, may be at the station, and it is not sent again. A second save
// made while the first waits for its answer, which the station, answering
// in order, holds behind it, is told the same way.
void test_road_kept_changes::a_save_unanswered_when_the_editor_is_killed_is_told_at_the_next_log_on()
{
    if (bw_test::child_mode().startsWith(killed_prefix)) {
        // The editor that is killed: logged on at its start, it saves, and
        // saves again once the first has left unanswered.
        const QStringList parts = bw_test::child_mode().mid(killed_prefix.size()).split(QLatin1Char('|'));
        window_road road;
        write_ports(road.program);
        QVERIFY(road.open(parts.value(2)));
        QVERIFY2(bw_test::wait_until([&] { return road.synced(); }, 120000), qPrintable(road.stands()));
        QVERIFY(make_kept_change(road, e_kind(parts.value(0).toInt())));
        if (parts.value(1).toInt() >= 0) {
            QVERIFY2(save_has_left(road, save_command(e_kind(parts.value(0).toInt()))), qPrintable(road.stands()));
            QVERIFY(make_kept_change(road, e_kind(parts.value(1).toInt())));
        }
        bw_test::wait_until([] { return false; }, 600000);
        QFAIL("not killed");
    }
    QFETCH(int, kind);
    QFETCH(int, second);
    QList<e_kind> saves{e_kind(kind)};
    if (second >= 0)
        saves << e_kind(second);
    bw_test::station station;
    QVERIFY(station.started());
    bw_test::fresh_home home;
    QString folder;
    {
        window_road road;
        QVERIFY2(road.open_logged_on(station, home.data_folder()), qPrintable(road.stands()));
        folder = road.connection()->database_cache.database_folder;
    }
    {
        bw_test::program_folder unused;
        station.write_profile(unused.path(), home.data_folder());
    }
    for (const e_kind each : std::as_const(saves))
        QVERIFY(station.misbehave(QStringLiteral("silent"), save_command(each)));
    bw_test::running_child child(killed_prefix + QString::number(kind) + QLatin1Char('|') + QString::number(second)
                                     + QLatin1Char('|') + home.data_folder(),
                                 {QStringLiteral("a_save_unanswered_when_the_editor_is_killed_is_told_at_the_next_log_on:")
                                  + QString::fromLatin1(QTest::currentDataTag())});
    QVERIFY2(bw_test::wait_until(
                 [&] {
                     return std::all_of(saves.cbegin(), saves.cend(), [&](e_kind each) { return applied(station, each) == 1; });
                 },
                 120000),
             child.process.readAll().constData());
    child.process.kill();
    QVERIFY(child.process.waitForFinished(30000));
    // The editor left each in the store, marked as gone, before its bytes went.
    QVERIFY2(kept_text(folder).count(QStringLiteral("<left>1</left>")) == saves.size(), qPrintable(kept_text(folder)));

    window_road road;
    QVERIFY2(road.open_logged_on(station, home.data_folder()), qPrintable(road.stands()));
    QVERIFY(caught_up(station, road.connection()));
    const QString unsure = road.connection()->label(QStringLiteral("kept_unsure_warning"));
    for (const e_kind each : std::as_const(saves)) {
        QCOMPARE(station.received().count(save_command(each)), 1);
        QCOMPARE(applied(station, each), 1);
        QVERIFY2(road.was_told({unsure, change_words(road, each), change_detail(each)}),
                 qPrintable(road.told.join(QStringLiteral(" | "))));
    }
    QCOMPARE(kept_files(folder), QStringList());
}

void test_road_kept_changes::a_save_the_page_gave_up_on_goes_again_only_by_the_users_save_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("lost_first");
    QTest::addColumn<bool>("user_saves");
    for (const e_save_page page : {sp_users, sp_accounts, sp_content, sp_settings})
        QTest::addRow("%s page, the wait ends, then contact is lost", save_pages[page].row) << int(page) << false << false;
    QTest::newRow("users page, contact is lost, then the wait ends") << int(sp_users) << true << false;
    QTest::newRow("accounts page, contact is lost, then the wait ends") << int(sp_accounts) << true << false;
    QTest::newRow("users page, the wait ends, contact is lost, the user saves") << int(sp_users) << false << true;
    QTest::newRow("settings page, the wait ends, contact is lost, the user saves") << int(sp_settings) << false << true;
}

// An edit saved on a page, its bytes gone to a station that froze under it:
// the page gives up waiting for the answer and shows the edit pending again,
// and the connection gives up on the station, before or after. The station
// may hold the edit (thawed, it does): neither the lost contact, which hands
// the page's edits on to be kept, nor the next log-on sends it a second
// time. The user's own save of it, kept while the station is away, does.
void test_road_kept_changes::a_save_the_page_gave_up_on_goes_again_only_by_the_users_save()
{
    QFETCH(int, page);
    QFETCH(bool, lost_first);
    QFETCH(bool, user_saves);
    const e_save_page kind = e_save_page(page);
    const QString command = QLatin1String(save_pages[page].command);
    bw_test::station station;
    bw_test::fresh_home home;
    window_road road;
    QVERIFY2(open_on_page(station, home, road, kind), qPrintable(road.stands()));
    bw_connect *connection = road.connection();

    QVERIFY(station.freeze(true));
    QVERIFY(save_an_edit(road, kind));
    QVERIFY2(save_has_left(road, command), qPrintable(road.stands()));
    if (lost_first)
        QVERIFY(lose_contact(road));
    end_the_wait(road, kind);
    if (!lost_first)
        QVERIFY(lose_contact(road));
    // Told as unsure, and nothing kept to go: the edit stays on its page.
    QVERIFY(road.was_told({connection->label(QStringLiteral("unsure_change_warning"))}));
    QVERIFY2(kept_files(connection->database_cache.database_folder).isEmpty(),
             qPrintable(kept_text(connection->database_cache.database_folder)));
    QVERIFY(pending_on_page(road, kind));
    if (user_saves)
        QVERIFY(road.dock->check_for_save(false));

    QVERIFY(station.freeze(false));
    QVERIFY(bw_test::wait_until([&] { return station.received().count(command) == 1; }));
    road.dock->connection_button->click();
    QVERIFY2(bw_test::wait_until([&] { return road.synced(); }), qPrintable(road.stands()));
    QVERIFY(caught_up(station, connection));
    QCOMPARE(station.received().count(command), user_saves ? 2 : 1);
    QCOMPARE(kept_files(connection->database_cache.database_folder), QStringList());
}

void test_road_kept_changes::a_save_kept_for_later_goes_once_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("asked");
    for (const e_save_page page : {sp_users, sp_accounts, sp_content, sp_settings}) {
        QTest::addRow("%s page, the user saves again", save_pages[page].row) << int(page) << false;
        QTest::addRow("%s page, the save question answered Yes", save_pages[page].row) << int(page) << true;
    }
}

// An edit saved on a page while the station is away is kept for the next
// log-on, and its page's wait for the answer runs out. Then the user saves
// again, or leaves the page and answers Yes to the save question: nothing
// goes a second time, the store holds the change once, and after the next
// log-on the station has received it once.
void test_road_kept_changes::a_save_kept_for_later_goes_once()
{
    QFETCH(int, page);
    QFETCH(bool, asked);
    const e_save_page kind = e_save_page(page);
    const QString command = QLatin1String(save_pages[page].command);
    bw_test::station station;
    bw_test::fresh_home home;
    window_road road;
    QVERIFY2(open_on_page(station, home, road, kind), qPrintable(road.stands()));
    bw_connect *connection = road.connection();
    const QString folder = connection->database_cache.database_folder;

    QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
    QVERIFY(bw_test::wait_until([&] { return connection->state == cs_disconnected && road.dock->pages_kept_after_loss; }));
    QVERIFY(save_an_edit(road, kind));
    QCOMPARE(kept_text(folder).count(QStringLiteral("<kept_change>")), 1);
    // What the connection told the pages meanwhile has reached them.
    QCoreApplication::sendPostedEvents();
    end_the_wait(road, kind);
    road.asked.clear();
    road.dock->check_for_save(asked);
    QCOMPARE(kept_text(folder).count(QStringLiteral("<kept_change>")), 1);
    QCOMPARE(road.asked.size(), 0);

    QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
    road.dock->connection_button->click();
    QVERIFY2(bw_test::wait_until([&] { return road.synced(); }), qPrintable(road.stands()));
    QVERIFY(caught_up(station, connection));
    QCOMPARE(station.received().count(command), 1);
    QCOMPARE(kept_files(folder), QStringList());
}

void test_road_kept_changes::the_save_question_tells_what_may_be_at_the_station_data()
{
    QTest::addColumn<int>("page");
    for (const e_save_page page : {sp_users, sp_accounts, sp_content, sp_settings})
        QTest::addRow("%s page", save_pages[page].row) << int(page);
}

// An edit saved on a page, its bytes gone to a station that froze under it,
// and the page's wait for the answer runs out: the edit shows unsaved again.
// The question asked when the user leaves the page says that the station may
// hold it already (No takes nothing back from the station). A later edit the
// station never saw is asked about without those words.
void test_road_kept_changes::the_save_question_tells_what_may_be_at_the_station()
{
    QFETCH(int, page);
    const e_save_page kind = e_save_page(page);
    const QString command = QLatin1String(save_pages[page].command);
    bw_test::station station;
    bw_test::fresh_home home;
    window_road road;
    QVERIFY2(open_on_page(station, home, road, kind), qPrintable(road.stands()));
    bw_connect *connection = road.connection();
    const QString held = bw_string(page_texts(road, kind).get_string(QStringLiteral("page_conflicts")))
                             .get_string(QStringLiteral("save_question_held"));
    QVERIFY(!held.isEmpty());

    QVERIFY(station.freeze(true));
    QVERIFY(save_an_edit(road, kind));
    QVERIFY2(save_has_left(road, command), qPrintable(road.stands()));
    end_the_wait(road, kind);
    QVERIFY(pending_on_page(road, kind));
    road.asked.clear();
    road.answer = [](const bw_question::s_question &) { return int(QMessageBox::No); };
    road.dock->check_for_save(true);
    QCOMPARE(road.asked.size(), 1);
    QVERIFY2(road.asked.first().text.contains(held), qPrintable(road.asked.first().text));

    QVERIFY(edit_field(road, kind, QStringLiteral("Never sent")));
    road.dock->check_for_save(true);
    QCOMPARE(road.asked.size(), 2);
    QVERIFY2(!road.asked.last().text.contains(held), qPrintable(road.asked.last().text));
    // Thawed, the station has the save once: the Noes sent nothing.
    QVERIFY(station.freeze(false));
    QVERIFY(bw_test::wait_until([&] { return station.received().count(command) == 1; }));
    QVERIFY(caught_up(station, connection));
    QCOMPARE(station.received().count(command), 1);
}

BW_TEST_MAIN(test_road_kept_changes)
#include "test_road_kept_changes.moc"
