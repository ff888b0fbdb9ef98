// Two things at once, on the real main window against the stand-in station:
// the station stops, or its connection drops and comes back, while a question
// is open; the editor quits while a save waits for the socket; a save meets
// its own sync; the shut-down is asked for twice; the cache is cleared while
// a log-on runs under its question. The question hook plays the user, and the
// other thing happens while its question is open.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpSocket>
#include "bw_test_main.h"
#include "bw_test_rows.h"

#include <functional>
#include <memory>

#include "bw4editor/connection/bw_connections.h"
#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/database/bw_page_database.h"
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw4editor/window/bw_quit_progress.h"
#include "bw_test.h"
#include "bw_test_station.h"

namespace {

const int wait_ms = 20000;

// Waits, the event loop running, until the condition holds or the time is up.
bool wait_for(const std::function<bool()> &condition, int limit_ms = wait_ms)
{
    QDeadlineTimer deadline(limit_ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The pages whose save question the station's stop meets.
enum e_saving_page { sp_content, sp_users, sp_accounts, sp_user_groups, sp_database, sp_exam_editor };

// What was seen while the question was open.
struct s_under_the_question
{
    int asked = 0;                // questions and messages put through the hook
    bool message_over_it = false; // a message window showed over the question
    bool page_left = false;       // the page the question belongs to left the view
    bool done = false;            // the other thing happened, as the road meant it to
    QString status;               // what the status bar said then
    QStringList texts;
};

// The real main window on a HOME of its own, its one connection to the
// stand-in station logged on at the start.
class question_road
{
public:
    bw_test::station &station;
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    bw_connect *connection = nullptr;
    bw_question::hook previous_hook = bw_question::ask;

    explicit question_road(bw_test::station &station_) : station(station_)
    {
        home.create_editor_log();
        station.write_profile(program.path(), home.data_folder());
    }
    ~question_road()
    {
        bw_question::ask = previous_hook;
        if (window)
            window->quit_application = [] {};
    }

    bool open()
    {
        window.reset(new bw4editor(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1600, 1000)));
        window->quit_application = [] {};
        window->resize(1400, 940);
        window->show();
        dock = window->docks.value(0);
        connection = nullptr;
        for (bw_connect *c : std::as_const(window->connections))
            if (c->connection_record.get_string(QStringLiteral("connection_id")) == QLatin1String("id-st"))
                connection = c;
        return dock && connection && wait_for([this] { return synced(); });
    }

    bool synced() const
    {
        return connection->state == cs_connected && !connection->sync_running && connection->users
               && dock->offered_pages().contains(QStringLiteral("page_users"));
    }

    bool log_on_again()
    {
        if (!station.command(QStringLiteral("<cmd>start</cmd>")))
            return false;
        connection->change_state(cs_connected);
        return wait_for([this] { return synced(); });
    }

    bool choose(const QString &name)
    {
        const int entry = dock->view_list->findData(name);
        if (entry < 0)
            return false;
        dock->view_list->setCurrentIndex(entry);
        return dock->page_stack->currentWidget() && dock->page_stack->currentWidget()->objectName() == name;
    }

    QString label(const QString &key) const { return connection->label(key); }

    // A last name typed on the users page and not yet saved.
    bool edit_user(const QString &last_name)
    {
        if (!choose(QStringLiteral("page_users")))
            return false;
        dock->users_page->add_change_to_queue(QStringLiteral("u-manager"), QStringLiteral("last_name"), last_name);
        return dock->users_page->change_queue.size() == 1;
    }

    QString last_name() const
    {
        return bw_string(connection->users->get_record(QStringLiteral("u-manager"))).get_string(QStringLiteral("last_name"));
    }

    QString shown_message() const
    {
        return window->message_window->isVisible() ? window->message_window->label->text() : QString();
    }

    // A stay-alive the station has heard: what was on its way before it has arrived.
    // The first exam, found on the content page and opened on its screens
    // tab, as the user opens it; null when it does not open.
    bw_edit *open_first_exam()
    {
        if (!choose(QStringLiteral("page_content")))
            return nullptr;
        bw_page_content *content = dock->content_page;
        content->find_name.line_edit->setText(QStringLiteral("First"));
        content->find_content_slot();
        if (content->found_content_table->rowCount() != 1)
            return nullptr;
        if (!bw_test::click_row_button(content->found_content_table, 0, 6))
            return nullptr;
        if (!wait_for([&] { return content->content_tabs->isTabEnabled(3); }))
            return nullptr;
        content->content_tabs->setCurrentIndex(3);
        return content->editor;
    }

    bool station_caught_up()
    {
        const qsizetype before = station.received().count(QStringLiteral("stay_alive"));
        connection->activity_timer_slot();
        return wait_for([&] { return station.received().count(QStringLiteral("stay_alive")) > before; });
    }

    // The hook answers the first question after the other thing has happened
    // under it, watching meanwhile what the user would see; what comes after
    // is answered with its default.
    void under_the_next_question(s_under_the_question &under, const std::function<bool()> &other_thing,
                                 QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        bw_question::ask = [this, &under, other_thing, answer](const bw_question::s_question &question) -> int {
            under.texts << question.text;
            if (++under.asked > 1)
                return int(question.default_button);
            QWidget *page = dock->page_stack->currentWidget();
            const auto look = [&] {
                under.message_over_it = under.message_over_it || window->message_window->isVisible();
                under.page_left = under.page_left || dock->page_stack->currentWidget() != page;
            };
            look();
            bw_test::jitter();
            under.done = other_thing();
            bw_test::jitter();
            look();
            under.status = dock->status_label->text().trimmed();
            return int(answer);
        };
    }

    // The station stops; the question stays until the editor has seen the
    // connection go and the message that says so waits for the question.
    std::function<bool()> station_stops()
    {
        return [this] {
            return station.command(QStringLiteral("<cmd>stop</cmd>")) && wait_for([this] {
                       return connection->state == cs_disconnected && !window->message_window->waiting_texts().isEmpty();
                   });
        };
    }
};

}  // namespace

class test_road_under_a_question : public QObject
{
    Q_OBJECT

private slots:
    void the_station_stops_under_a_save_question_data();
    void the_station_stops_under_a_save_question();
    void the_connection_drops_and_comes_back_under_a_save_question();
    void the_station_stops_under_the_log_off_question_data();
    void the_station_stops_under_the_log_off_question();
    void quit_with_a_save_waiting_for_the_socket();
    void a_save_and_its_own_sync();
    void a_change_made_elsewhere_comes_before_the_save_data();
    void a_change_made_elsewhere_comes_before_the_save();
    void a_gap_the_sync_leaves_is_told();
    void a_save_over_a_change_made_elsewhere_is_told_data();
    void a_save_over_a_change_made_elsewhere_is_told();
    void a_kept_change_the_rights_no_longer_allow_data();
    void a_kept_change_the_rights_no_longer_allow();
    void closing_again_during_the_shut_down();
    void a_log_on_under_the_clear_cache_question();
};

void test_road_under_a_question::the_station_stops_under_a_save_question_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("command");
    QTest::newRow("content") << int(sp_content) << QStringLiteral("editor_content_change");
    QTest::newRow("users") << int(sp_users) << QStringLiteral("editor_users_change");
    QTest::newRow("accounts") << int(sp_accounts) << QStringLiteral("editor_accounts_change");
    QTest::newRow("user groups") << int(sp_user_groups) << QStringLiteral("editor_user_groups_change");
    QTest::newRow("database settings") << int(sp_database) << QStringLiteral("db_settings_change");
    QTest::newRow("exam editor") << int(sp_exam_editor) << QStringLiteral("editor_c_edit_change");
}

// An edit waits on a page; leaving the page asks whether to save it, and the
// station stops while the question is open. The question stays the only box,
// over the page it belongs to; the status bar says the connection went; the
// message that says so waits for the answer. Yes keeps the change for the
// next log-on, which sends it once.
void test_road_under_a_question::the_station_stops_under_a_save_question()
{
    QFETCH(int, page);
    QFETCH(QString, command);
    bw_test::station station;
    QVERIFY(station.started());
    // The first exam's screens open in the exam editor.
    QVERIFY(station.amend(QStringLiteral("content_records"), QStringLiteral("c-1"), QStringLiteral("c_type"), QStringLiteral("1")));
    question_road road(station);
    QVERIFY(road.open());

    // An edit queued on the page, as its rows queue what is typed.
    // A page is built when it is first shown: it is read once chosen.
    const auto queue = [&](const QString &name, const auto &shown, const QString &bwid, const QString &tag,
                           const QString &value) {
        QVERIFY(road.choose(name));
        QVERIFY(shown());
        shown()->add_change_to_queue(bwid, tag, value);
    };
    switch (e_saving_page(page)) {
    case sp_content:
        queue(QStringLiteral("page_content"), [&] { return road.dock->content_page.data(); }, QStringLiteral("c-2"),
              QStringLiteral("description"), QStringLiteral("Kept description"));
        break;
    case sp_users:
        queue(QStringLiteral("page_users"), [&] { return road.dock->users_page.data(); }, QStringLiteral("u-manager"),
              QStringLiteral("last_name"), QStringLiteral("King"));
        break;
    case sp_accounts:
        queue(QStringLiteral("page_accounts"), [&] { return road.dock->accounts_page.data(); }, QStringLiteral("ac-1"),
              QStringLiteral("name"), QStringLiteral("Renamed account"));
        break;
    case sp_user_groups:
        queue(QStringLiteral("page_user_groups"), [&] { return road.dock->user_groups_page.data(); }, QStringLiteral("ug-1"),
              QStringLiteral("name"), QStringLiteral("Renamed group"));
        break;
    case sp_database: {
        QVERIFY(road.choose(QStringLiteral("page_database")));
        auto *organisation = road.dock->database_page->findChild<QLineEdit *>(QStringLiteral("organisation"));
        QVERIFY(organisation);
        organisation->setText(QStringLiteral("Renamed school"));
        break;
    }
    case sp_exam_editor: {
        bw_edit *editor = road.open_first_exam();
        QVERIFY(editor);
        editor->add_change_to_queue(QStringLiteral("screen-1"), QStringLiteral("title"), QStringLiteral("Changed"),
                                    QStringLiteral("title"), QStringLiteral("Welcome"));
        QVERIFY(!editor->change_queue.isEmpty());
        // The author wants to be asked before the screens are saved.
        QVERIFY(editor->auto_save_action);
        if (editor->auto_save_action->isChecked())
            editor->auto_save_action->trigger();
        QVERIFY(!editor->auto_save_action->isChecked());
        break;
    }
    }
    if (QTest::currentTestFailed())
        return;

    s_under_the_question under;
    road.under_the_next_question(under, road.station_stops());
    QVERIFY(road.choose(QStringLiteral("page_me")));
    QVERIFY2(under.done, qPrintable(QString::number(under.asked) + under.texts.join(QLatin1Char('|'))));
    QCOMPARE(under.asked, 1);
    QVERIFY(!under.message_over_it);
    QVERIFY(!under.page_left);
    QCOMPARE(under.status, road.label(QStringLiteral("disconnected_label")));

    // Once answered: said once, and kept.
    QTRY_VERIFY2(road.shown_message().contains(road.label(QStringLiteral("connection_lost_warning"))),
                 qPrintable(road.shown_message()));
    QTRY_VERIFY(road.shown_message().contains(road.label(QStringLiteral("changes_kept_warning"))));
    QCOMPARE(road.shown_message().count(road.label(QStringLiteral("connection_lost_warning"))), 1);
    QCOMPARE(road.connection->kept_changes.size(), 1);
    QCOMPARE(bw_string(road.connection->kept_changes.first().message).get_string(QStringLiteral("cmd")), command);

    const qsizetype before = station.received().count(command);
    QVERIFY(road.log_on_again());
    QTRY_COMPARE(station.received().count(command), before + 1);
    QVERIFY(road.station_caught_up());
    QCOMPARE(station.received().count(command), before + 1);
    QVERIFY(road.connection->kept_changes.isEmpty());
}

// The connection drops and the editor opens a new one while the question is
// open: nothing is said, the page stays, and Yes sends the change once.
void test_road_under_a_question::the_connection_drops_and_comes_back_under_a_save_question()
{
    bw_test::station station;
    QVERIFY(station.started());
    question_road road(station);
    QVERIFY(road.open());
    QVERIFY(road.edit_user(QStringLiteral("Again")));
    const QPointer<QTcpSocket> first = road.connection->socket.data();
    s_under_the_question under;
    road.under_the_next_question(under, [&] {
        return station.close_sockets() && wait_for([&] {
                   return road.connection->socket != first && road.connection->socket
                          && road.connection->socket->state() == QAbstractSocket::ConnectedState;
               });
    });
    QVERIFY(road.choose(QStringLiteral("page_me")));
    QVERIFY(under.done);
    QCOMPARE(under.asked, 1);
    QVERIFY(!under.message_over_it);
    QVERIFY(!under.page_left);
    QCOMPARE(road.connection->state, cs_connected);
    QTRY_COMPARE(station.received().count(QStringLiteral("editor_users_change")), 1);
    QVERIFY(road.station_caught_up());
    QCOMPARE(station.received().count(QStringLiteral("editor_users_change")), 1);
    QVERIFY(road.shown_message().isEmpty());
    QVERIFY(wait_for([&] { return road.last_name() == QLatin1String("Again"); }));
}

void test_road_under_a_question::the_station_stops_under_the_log_off_question_data()
{
    QTest::addColumn<bool>("comes_back");
    QTest::newRow("the station stays away") << false;
    QTest::newRow("the station comes back") << true;
}

// Yes to "Log off?" after the connection was lost under the question logs
// off, whatever the state became: it never logs on.
void test_road_under_a_question::the_station_stops_under_the_log_off_question()
{
    QFETCH(bool, comes_back);
    bw_test::station station;
    QVERIFY(station.started());
    question_road road(station);
    QVERIFY(road.open());
    QVERIFY(road.choose(QStringLiteral("page_users")));
    const qsizetype log_ons = station.received().count(QStringLiteral("database_log_on"));
    s_under_the_question under;
    const std::function<bool()> stops = road.station_stops();
    road.under_the_next_question(under, [&] {
        return stops() && (!comes_back || station.command(QStringLiteral("<cmd>start</cmd>")));
    });
    road.dock->connection_button->click();
    QVERIFY(under.done);
    QCOMPARE(under.asked, 1);
    QVERIFY(under.texts.first().endsWith(road.window->specification.get_string(QStringLiteral("dock_disconnect_question"))));
    QVERIFY(!under.message_over_it);
    // Acted on the answer: logged off, the pages of the lost session gone, no log-on.
    QCOMPARE(road.connection->state, cs_disconnected);
    QVERIFY(!road.connection->contact_lost);
    QVERIFY(!road.connection->users);
    QTRY_COMPARE(road.dock->offered_pages(), QStringList({"page_me", "page_help"}));
    QCOMPARE(road.connection->state, cs_disconnected);
    QCOMPARE(station.received().count(QStringLiteral("database_log_on")), log_ons);
    QTRY_VERIFY(road.shown_message().contains(road.label(QStringLiteral("connection_lost_warning"))));
    if (comes_back) {
        // The user logs on when the user asks to.
        road.dock->connection_button->click();
        QVERIFY(wait_for([&] { return road.synced(); }));
        QCOMPARE(station.received().count(QStringLiteral("database_log_on")), log_ons + 1);
    }
}

// The editor is closed with a save still this side of the socket: the save is
// kept, and the next start's log-on sends it once.
void test_road_under_a_question::quit_with_a_save_waiting_for_the_socket()
{
    bw_test::station station;
    QVERIFY(station.started());
    question_road road(station);
    QVERIFY(road.open());
    QVERIFY(road.edit_user(QStringLiteral("Quitter")));
    QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
    // Nothing has run since the stop: the save goes to a socket that cannot
    // carry it (a run that varies its timing may let the editor see the stop
    // first: the save is kept all the same).
    bw_test::jitter();
    QVERIFY(road.dock->users_page->check_for_save(false) || road.connection->kept_changes.size() == 1);
    int quits = 0;
    road.window->quit_application = [&quits] { ++quits; };
    road.window->close();
    QTRY_VERIFY(quits > 0);
    road.window.reset();

    QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
    // No keyring here: the password went with the editor; the profile gives it again.
    station.write_profile(road.program.path(), road.home.data_folder());
    QVERIFY(road.open());
    QTRY_COMPARE(station.received().count(QStringLiteral("editor_users_change")), 1);
    QVERIFY(road.station_caught_up());
    QCOMPARE(station.received().count(QStringLiteral("editor_users_change")), 1);
    QVERIFY(wait_for([&] { return road.last_name() == QLatin1String("Quitter"); }));
}

void test_road_under_a_question::a_kept_change_the_rights_no_longer_allow_data()
{
    QTest::addColumn<bool>("settings");    // a setting of the settings page, else a user's last name
    QTest::addColumn<QString>("tag");      // what the station changes of the own record meanwhile
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("command");  // the kept change's
    QTest::addColumn<QString>("why");      // the refusal the user reads
    QTest::newRow("a user's last name, made read-only") << false << "edit_rs" << "<read_only>1</read_only>"
                                                        << "editor_users_change" << "read_only";
    QTest::newRow("a super user's setting, lowered to a database manager")
        << true << "user_type" << "4" << "db_settings_change" << "super_user_setting";
}

// A save kept while the station was away meets, at the next log-on, rights
// lowered meanwhile: it is not sent, and the user reads which change it was
// and why.
void test_road_under_a_question::a_kept_change_the_rights_no_longer_allow()
{
    QFETCH(bool, settings);
    QFETCH(QString, tag);
    QFETCH(QString, value);
    QFETCH(QString, command);
    QFETCH(QString, why);
    bw_test::station station;
    QVERIFY(station.started());
    question_road road(station);
    QVERIFY(road.open());
    const QString before = road.last_name();
    if (settings) {
        QVERIFY(road.choose(QStringLiteral("page_database")));
        QSpinBox *most = road.dock->database_page->widget()->findChild<QSpinBox *>(QStringLiteral("maximum_users"));
        QVERIFY(most && most->isEnabled());
        most->setValue(most->value() + 1);
        QVERIFY(road.dock->database_page->has_changes());
    } else {
        QVERIFY(road.edit_user(QStringLiteral("Refused")));
    }
    QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
    QVERIFY(wait_for([&] { return road.connection->kept_changes.size() == 1; }));
    QVERIFY(station.amend(QStringLiteral("users"), QStringLiteral("u-admin"), tag, value));
    QVERIFY(road.log_on_again());
    QVERIFY(wait_for([&] { return road.shown_message().contains(road.label(QStringLiteral("changes_refused_warning"))); }));
    const QString told = road.shown_message();
    QVERIFY2(told.contains(road.label(QStringLiteral("sent_") + command)), qPrintable(told));
    const QString words = bw_string(road.window->specification.get_string(bw_page_rules::refusals_element)).get_string(why);
    QVERIFY(!words.isEmpty());
    QVERIFY2(told.contains(words), qPrintable(told));
    QVERIFY2(!told.contains(road.label(QStringLiteral("changes_sent_notice"))), qPrintable(told));
    QVERIFY(road.station_caught_up());
    QCOMPARE(station.received().count(command), 0);
    QVERIFY(road.connection->kept_changes.isEmpty());
    QCOMPARE(road.last_name(), before);
}

// A save asks for a sync at once, and the sync brings the save's own log again:
// it is passed over without a word about changes out of order.
void test_road_under_a_question::a_save_and_its_own_sync()
{
    bw_test::station station;
    QVERIFY(station.started());
    question_road road(station);
    QVERIFY(road.open());
    QVERIFY(road.choose(QStringLiteral("page_content")));
    bw_page_content *page = road.dock->content_page;
    const QString out_of_order = road.label(QStringLiteral("sync_problem_warning"));
    for (const QString &description : {QStringLiteral("First save"), QStringLiteral("Second save")}) {
        page->add_change_to_queue(QStringLiteral("c-2"), QStringLiteral("description"), description);
        QVERIFY(page->check_for_save(false));
        bw_test::jitter();
        QVERIFY(wait_for([&] {
            return bw_string(road.connection->content_records->get_record(QStringLiteral("c-2")))
                       .get_string(QStringLiteral("description"))
                   == description;
        }));
        QVERIFY(road.station_caught_up());
        QVERIFY(road.station_caught_up());
    }
    QTest::qWait(0);
    QVERIFY2(!road.shown_message().contains(out_of_order), qPrintable(road.shown_message()));
    QVERIFY(!road.home.read_editor_log().contains(QStringLiteral("Sync log number")));
}

void test_road_under_a_question::a_change_made_elsewhere_comes_before_the_save_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("bwid");
    QTest::addColumn<QString>("tag");
    QTest::newRow("content") << int(sp_content) << QStringLiteral("content_records") << QStringLiteral("c-1")
                             << QStringLiteral("c-2") << QStringLiteral("description");
    QTest::newRow("exam editor") << int(sp_exam_editor) << QStringLiteral("content_edit") << QStringLiteral("screen-2")
                                 << QStringLiteral("screen-1") << QStringLiteral("title");
}

// Another editor changes a record after this editor's last stay-alive; this
// editor then saves another record of the table. The station answers the save
// with its own log, after the one not yet heard: the editor asks for what it
// missed at once, holds both, and says nothing of changes out of order.
void test_road_under_a_question::a_change_made_elsewhere_comes_before_the_save()
{
    QFETCH(int, page);
    QFETCH(QString, table);
    QFETCH(QString, elsewhere);
    QFETCH(QString, bwid);
    QFETCH(QString, tag);
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.amend(QStringLiteral("content_records"), QStringLiteral("c-1"), QStringLiteral("c_type"), QStringLiteral("1")));
    question_road road(station);
    QVERIFY(road.open());
    QVERIFY(road.choose(QStringLiteral("page_content")));
    bw_page_content *content = road.dock->content_page;
    bw_edit *editor = nullptr;
    if (page == sp_exam_editor) {
        editor = road.open_first_exam();
        QVERIFY(editor);
    }
    QVERIFY(road.station_caught_up());
    QVERIFY(station.amend(table, elsewhere, tag, QStringLiteral("Made elsewhere")));
    const QString out_of_order = road.label(QStringLiteral("sync_problem_warning"));
    QPointer<bw_table> *held = page == sp_exam_editor ? &road.connection->content_edit : &road.connection->content_records;
    const auto holds = [&](const QString &id, const QString &value) {
        return *held && bw_string((*held)->get_record(id)).get_string(tag) == value;
    };
    if (editor) {
        editor->add_change_to_queue(bwid, tag, QStringLiteral("Saved here"), tag, QStringLiteral("Welcome"));
        QVERIFY(editor->check_for_save(false));
    } else {
        content->add_change_to_queue(bwid, tag, QStringLiteral("Saved here"));
        QVERIFY(content->check_for_save(false));
    }
    QVERIFY(wait_for([&] { return holds(bwid, QStringLiteral("Saved here")); }));
    QVERIFY(holds(elsewhere, QStringLiteral("Made elsewhere")));
    QVERIFY(road.station_caught_up());
    QVERIFY(holds(bwid, QStringLiteral("Saved here")));
    QCOMPARE(station.received().count(page == sp_exam_editor ? QStringLiteral("editor_c_edit_change")
                                                              : QStringLiteral("editor_content_change")),
             1);
    QTest::qWait(0);
    QVERIFY2(!road.shown_message().contains(out_of_order), qPrintable(road.shown_message()));
}

// A gap the station's sync does not fill (a log it no longer holds) is told,
// and asks for one sync only: the editor does not ask again and again.
void test_road_under_a_question::a_gap_the_sync_leaves_is_told()
{
    bw_test::station station;
    QVERIFY(station.started());
    question_road road(station);
    QVERIFY(road.open());
    QVERIFY(road.station_caught_up());
    const QString out_of_order = road.label(QStringLiteral("sync_problem_warning"));
    const QString update = QStringLiteral("<cmd>sync_update</cmd><bw_data>")
                           + bw_test::station_package(
                               QStringLiteral("<bw_chunk><transfer>sync</transfer><sync_type>content_records</sync_type>"
                                              "<bw_db_name>station_db</bw_db_name><bw_sync_data><bwid>c-1</bwid>"
                                              "<log_num>100000</log_num><tags_changed><tag>name</tag></tags_changed>"
                                              "<data_changed><name>Far ahead</name></data_changed></bw_sync_data>"
                                              "</bw_chunk>"))
                           + QStringLiteral("</bw_data>");
    const auto stay_alives = [&] { return station.received().count(QStringLiteral("stay_alive")); };
    const qsizetype before = stay_alives();
    QVERIFY(station.push(update));
    QVERIFY(wait_for([&] { return stay_alives() == before + 1; }));
    QVERIFY(road.station_caught_up());
    QVERIFY2(!road.shown_message().contains(out_of_order), qPrintable(road.shown_message()));
    QVERIFY(station.push(update));
    QVERIFY(wait_for([&] { return road.shown_message().contains(out_of_order); }));
    QVERIFY(road.station_caught_up());
    QCOMPARE(stay_alives(), before + 3);
    QVERIFY(bw_string(road.connection->content_records->get_record(QStringLiteral("c-1"))).get_string(QStringLiteral("name"))
            != QLatin1String("Far ahead"));
}

void test_road_under_a_question::a_save_over_a_change_made_elsewhere_is_told_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("bwid");
    QTest::addColumn<QString>("tag");
    QTest::newRow("content") << int(sp_content) << QStringLiteral("content_records") << QStringLiteral("c-2")
                             << QStringLiteral("description");
    QTest::newRow("users") << int(sp_users) << QStringLiteral("users") << QStringLiteral("u-manager")
                           << QStringLiteral("last_name");
    QTest::newRow("accounts") << int(sp_accounts) << QStringLiteral("accounts") << QStringLiteral("ac-1")
                              << QStringLiteral("name");
    QTest::newRow("user groups") << int(sp_user_groups) << QStringLiteral("usergroups") << QStringLiteral("ug-1")
                                 << QStringLiteral("name");
}

// Another user's change of a field reaches the station after this editor last
// heard from it, and this user's save of the same field follows: the station
// takes both, the user's last. The user is told whose value the save replaced,
// never left to think nothing stood between them.
void test_road_under_a_question::a_save_over_a_change_made_elsewhere_is_told()
{
    QFETCH(int, page);
    QFETCH(QString, table);
    QFETCH(QString, bwid);
    QFETCH(QString, tag);
    bw_test::station station;
    QVERIFY(station.started());
    question_road road(station);
    QVERIFY(road.open());
    const QHash<int, QString> names{{sp_content, QStringLiteral("page_content")},
                                    {sp_users, QStringLiteral("page_users")},
                                    {sp_accounts, QStringLiteral("page_accounts")},
                                    {sp_user_groups, QStringLiteral("page_user_groups")}};
    QVERIFY(road.choose(names.value(page)));
    QString value;
    const auto save = [&](auto *shown) {
        QVERIFY(shown);
        shown->add_change_to_queue(bwid, tag, value);
        QVERIFY(shown->check_for_save(false));
    };
    const auto save_on_page = [&](const QString &saved) {
        value = saved;
        switch (e_saving_page(page)) {
        case sp_content:
            save(road.dock->content_page.data());
            break;
        case sp_users:
            save(road.dock->users_page.data());
            break;
        case sp_accounts:
            save(road.dock->accounts_page.data());
            break;
        case sp_user_groups:
            save(road.dock->user_groups_page.data());
            break;
        default:
            QFAIL("no such page");
        }
    };
    // The page's words stand in the dock's message window.
    const auto told = [&] {
        return road.dock->message_window->isVisible() ? road.dock->message_window->label->text() : QString();
    };
    // A save with nothing between: nothing to tell.
    save_on_page(QStringLiteral("Saved first"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(road.station_caught_up());
    QVERIFY(wait_for([&] { return bw_string(station.record(table, bwid)).get_string(tag) == QLatin1String("Saved first"); }));
    QVERIFY(road.station_caught_up());
    QVERIFY2(!told().contains(QStringLiteral("just before your save")), qPrintable(told()));

    QVERIFY(station.amend(table, bwid, tag, QStringLiteral("Made elsewhere")));
    save_on_page(QStringLiteral("Saved here"));
    if (QTest::currentTestFailed())
        return;
    // The stay-alive's timer runs once: a station that answers a save with
    // no sync of its own (users) has it heard then.
    QVERIFY(road.station_caught_up());
    QVERIFY(wait_for([&] { return told().contains(QStringLiteral("\"Made elsewhere\"")); }));
    QVERIFY2(told().contains(QStringLiteral("just before your save reached it")), qPrintable(told()));
    QVERIFY2(told().contains(QStringLiteral("\"Saved here\"")), qPrintable(told()));
    QVERIFY(bw_string(station.record(table, bwid)).get_string(tag) == QLatin1String("Saved here"));
}

// Each close while the shut-down waits for the station only brings its window forward.
void test_road_under_a_question::closing_again_during_the_shut_down()
{
    bw_test::station station;
    QVERIFY(station.started());
    question_road road(station);
    QVERIFY(road.open());
    QVERIFY(station.misbehave(QStringLiteral("silent"), QStringLiteral("log_off")));
    int quits = 0;
    road.window->quit_application = [&quits] { ++quits; };
    road.window->close();
    QCOMPARE(road.connection->state, cs_disconnecting_for_quit);
    QTRY_COMPARE(station.received().count(QStringLiteral("log_off")), 1);
    for (int click = 0; click < 3; ++click)
        road.window->close();
    QCOMPARE(road.window->findChildren<bw_quit_progress *>().size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(station.received().count(QStringLiteral("log_off")), 1);
    QCOMPARE(quits, 0);
}

// A log-on that runs while "clear the cache?" is open: the answer finds the
// connection logged on and clears none of its session's files.
void test_road_under_a_question::a_log_on_under_the_clear_cache_question()
{
    bw_test::station station;
    QVERIFY(station.started());
    question_road road(station);
    QVERIFY(road.open());
    road.connection->change_state(cs_disconnected);
    QVERIFY(wait_for([&] { return road.connection->state == cs_disconnected; }));
    const QString folder = road.connection->database_cache.database_folder;
    QVERIFY(QFile::exists(folder + QStringLiteral("db.bweset")));

    QVERIFY(QMetaObject::invokeMethod(road.window.get(), "display_connections"));
    bw_connections *dialog = road.window->connections_dialog;
    QVERIFY(dialog);
    dialog->connection_list_widget->setCurrentRow(int(dialog->connections.indexOf(road.connection)));
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("clear_cache_combo"));
    auto *clear = dialog->findChild<QPushButton *>(QStringLiteral("clear_cache_button"));
    QVERIFY(combo && clear && clear->isEnabled());
    combo->setCurrentIndex(combo->findData(QStringLiteral("opt_all")));

    s_under_the_question under;
    road.under_the_next_question(under, [&] {
        road.connection->change_state(cs_connected);
        return wait_for([&] {
            return road.connection->state == cs_connected && !road.connection->sync_running && road.connection->users;
        });
    });
    clear->click();
    QVERIFY(under.done);
    QCOMPARE(under.asked, 1);
    QVERIFY(QFile::exists(folder + QStringLiteral("db.bweset")));
    QVERIFY(QFile::exists(folder + QStringLiteral("cache.bwc")));
    QCOMPARE(road.connection->state, cs_connected);
    const QString refused = dialog->dialog_texts.get_string(QStringLiteral("clear_cache.logged_on_warning"));
    QVERIFY(!refused.isEmpty());
    QTRY_COMPARE(road.shown_message(), refused);
}

BW_TEST_MAIN(test_road_under_a_question)
#include "test_road_under_a_question.moc"
