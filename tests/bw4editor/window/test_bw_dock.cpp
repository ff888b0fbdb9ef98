#include <QSignalSpy>
#include <QDate>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QMainWindow>
#include "bw_test_main.h"

#include <utility>

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"

namespace {
const QString specification = QStringLiteral(
    "<application_title>Brenwick Editor</application_title><ok_button>OK</ok_button><dock_title>as</dock_title>"
    "<dock_disconnect_question>Log off?</dock_disconnect_question>"
    "<me_spec>x</me_spec><content_spec>x</content_spec><user_spec>x</user_spec><user_groups_spec>x</user_groups_spec>"
    "<accounts_spec>x</accounts_spec><analysis_spec>x</analysis_spec><database_spec>x</database_spec>"
    "<logs_spec>x</logs_spec><help_spec>x</help_spec>"
    "<page_me_name>Home</page_me_name><page_users_name>Users</page_users_name>");
const QString labels = QStringLiteral("<connected_label>Connected</connected_label>");

const QStringList all_pages{"page_me",       "page_content",  "page_users", "page_user_groups", "page_accounts",
                            "page_analysis", "page_database", "page_logs",  "page_help"};

// Reads how many slots a connection's signal reaches.
class peek : public bw_connect
{
public:
    static int receivers_of(bw_connect *connection, const char *signal)
    {
        return static_cast<peek *>(connection)->receivers(signal);
    }
};

// Stand-ins for the pages the dock talks to, recording what reaches them in
// one list shared by all, as "page:call".
QStringList *heard = nullptr;

void hear(const QString &what)
{
    if (heard)
        heard->append(what);
}

class users_stand_in : public bw_page_users
{
public:
    bool unsaved = false;
    using bw_page_users::bw_page_users;
    void update_data(QStringList, QStringList) override { hear(QStringLiteral("users:data")); }
    void view_button_slot(QString bwid) override { hear(QStringLiteral("users:view ") + bwid); }
    bool check_for_save(bool ask) override
    {
        hear(QStringLiteral("users:save ") + (ask ? QStringLiteral("asking") : QStringLiteral("at once")));
        return std::exchange(unsaved, false);
    }
};

class user_groups_stand_in : public bw_page_user_groups
{
public:
    using bw_page_user_groups::bw_page_user_groups;
    void update_data(QStringList, QStringList) override { hear(QStringLiteral("user_groups:data")); }
};

class accounts_stand_in : public bw_page_accounts
{
public:
    bool unsaved = false;
    using bw_page_accounts::bw_page_accounts;
    void update_data(QStringList, QStringList) override { hear(QStringLiteral("accounts:data")); }
    bool check_for_save(bool ask) override
    {
        hear(QStringLiteral("accounts:save ") + (ask ? QStringLiteral("asking") : QStringLiteral("at once")));
        return std::exchange(unsaved, false);
    }
};

class content_stand_in : public bw_page_content
{
public:
    using bw_page_content::bw_page_content;
    void update_data(QStringList, QStringList) override { hear(QStringLiteral("content:data")); }
};

class database_stand_in : public bw_page_database
{
public:
    using bw_page_database::bw_page_database;
    void display_settings(QString, bool, QString) override { hear(QStringLiteral("database:settings")); }
};

// Puts the stand-in in the page's place: in the stack, under the page's name,
// and in the dock's pointer; a page not built yet is added under its name.
// The arguments after the name are the page's own.
template <class stand_in, class page, class... texts>
stand_in *replace_page(bw_dock &dock, QPointer<page> &slot, const char *name, texts... arguments)
{
    auto *fresh = new stand_in(&dock, arguments...);
    fresh->setObjectName(QLatin1String(name));
    const int place = slot ? dock.page_stack->indexOf(slot) : dock.page_stack->count();
    if (slot)
        dock.page_stack->removeWidget(slot);
    dock.page_stack->insertWidget(place, fresh);
    delete slot.data();
    slot = fresh;
    return fresh;
}

// A parent with the slots a dock connects to.
class window_stub : public QMainWindow
{
    Q_OBJECT

public:
    QSize minimum;
public slots:
    void dock_closed(bw_dock *) {}
    void reset_size_minimum(QSize size) { minimum = size; }
};
}

class test_bw_dock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pages_offered_data();
    void pages_offered();
    void switching_connections_leaves_nothing_wired();
    void pages_built_when_first_offered();
    void save_goes_to_the_page_in_view();
    void data_changes_reach_their_pages_data();
    void data_changes_reach_their_pages();
    void title_follows_state_and_name();
    void log_days_go_to_the_folder_of_the_reply();
    void links_from_the_home_page();
    void download_without_packs_yet();
    void message_window_goes_with_its_dock();
    void a_reconnect_leaves_the_pages_as_they_are();
    void a_page_holding_an_edit_keeps_it_through_a_rebuild();
    void a_page_no_longer_offered_asks_about_its_edit_data();
    void a_page_no_longer_offered_asks_about_its_edit();
    void log_off_asks_first();
    void the_own_rights_follow_the_station_until_log_off();

private:
    bw_test::fresh_home *home = nullptr;
    window_stub *window = nullptr;
    bw_connect *station(const QString &name);
    bw_connect *super_user_station(const QString &name);
    bw_connect *logged_on_station(const QString &name, int user_type);
};

// A station connection logged on as its super user.
bw_connect *test_bw_dock::super_user_station(const QString &name)
{
    return logged_on_station(name, 5);
}

bw_connect *test_bw_dock::logged_on_station(const QString &name, int user_type)
{
    bw_connect *connection = station(name);
    connection->state = cs_connected;
    connection->user_type = user_type;
    return connection;
}

void test_bw_dock::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
    window = new window_stub;
}

void test_bw_dock::cleanup()
{
    heard = nullptr;
    delete window;
    delete home;
}

bw_connect *test_bw_dock::station(const QString &name)
{
    return new bw_connect(window,
                          QStringLiteral("<connection_id>%1</connection_id><connection_name>%1</connection_name>"
                                         "<address>%1.example</address><username>ann</username>")
                              .arg(name),
                          0, home->data_folder(), labels);
}

void test_bw_dock::pages_offered_data()
{
    QTest::addColumn<int>("user_type");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("downloading");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("offered");
    const QString lm_keys = QStringLiteral("<editor_pages><learning_manager_access><content_page>%1</content_page>"
                                           "<users_page>%1</users_page><user_groups_page>%1</user_groups_page>"
                                           "<analysis_page>%1</analysis_page></learning_manager_access></editor_pages>");
    QTest::newRow("guest") << 0 << 8 << false << QString() << QStringList{"page_me", "page_help"};
    QTest::newRow("candidate") << 1 << 8 << false << QString() << QStringList{"page_me", "page_help"};
    QTest::newRow("tutor, content only")
        << 2 << 8 << false
        << QStringLiteral("<editor_pages><tutor_access><content_page>1</content_page></tutor_access></editor_pages>")
        << QStringList{"page_me", "page_content", "page_help"};
    QTest::newRow("learning manager, all keys 0") << 3 << 8 << false << lm_keys.arg(0)
                                                  << QStringList{"page_me", "page_help"};
    QTest::newRow("learning manager, all keys 1")
        << 3 << 8 << false << lm_keys.arg(1)
        << QStringList{"page_me", "page_content", "page_users", "page_user_groups", "page_analysis", "page_help"};
    QTest::newRow("database manager, accounts and database")
        << 4 << 8 << false
        << QStringLiteral("<editor_pages><database_manager_access><accounts_page>1</accounts_page>"
                          "<database_page>1</database_page></database_manager_access></editor_pages>")
        << QStringList{"page_me", "page_accounts", "page_database", "page_help"};
    QTest::newRow("super user, whatever the keys") << 5 << 8 << false << lm_keys.arg(0) << all_pages;
    QTest::newRow("super user while checking") << 5 << 9 << false << QString() << all_pages;
    QTest::newRow("super user downloading") << 5 << 8 << true << QString() << QStringList{"page_me", "page_help"};
    QTest::newRow("logging on") << 5 << 7 << false << QString() << QStringList{"page_me", "page_help"};
    QTest::newRow("disconnected") << 5 << 6 << false << QString() << QStringList{"page_me", "page_help"};
}

void test_bw_dock::pages_offered()
{
    QFETCH(int, user_type);
    QFETCH(int, state);
    QFETCH(bool, downloading);
    QFETCH(QString, settings);
    QFETCH(QStringList, offered);
    bw_connect *connection = station(QStringLiteral("a"));
    connection->user_type = user_type;
    connection->state = static_cast<e_cs__status>(state);
    connection->sync_running = downloading;
    connection->pack_count = 4;
    connection->database_cache.database_settings.text = settings;
    bw_dock dock(QStringLiteral("view"), window, specification, {connection}, QString(), QString());
    QCOMPARE(dock.current_connection_index, 0);
    QCOMPARE(dock.offered_pages(), offered);
    QCOMPARE(dock.home_page->page_list, offered);
    QCOMPARE(dock.windowTitle(), state >= 8 ? QStringLiteral("a - as ann") : QStringLiteral("a"));
    // The content page's settings carry the local database folder.
    if (offered.contains(QStringLiteral("page_content")))
        QCOMPARE(connection->database_cache.database_settings.get_string(QStringLiteral("db_path")),
                 connection->database_cache.database_folder);
}

void test_bw_dock::switching_connections_leaves_nothing_wired()
{
    // Logged on as a super user, a offers every page, so every page is built.
    bw_connect *a = station(QStringLiteral("a"));
    a->state = cs_connected;
    a->user_type = 5;
    bw_connect *b = station(QStringLiteral("b"));
    bw_connect personal(window, QStringLiteral("<connection_id>local_id</connection_id><connection_name>Mine</connection_name>"),
                        2, home->data_folder(), labels);
    bw_dock dock(QStringLiteral("view"), window, specification, {a, b, &personal}, QStringLiteral("a"), QString());
    const char *signals_[] = {SIGNAL(connection_update()), SIGNAL(time_out_pulse(int)), SIGNAL(text_pulse(QString)),
                              SIGNAL(data_change_signal(QStringList,QStringList)),
                              SIGNAL(data_available_signal(QString,QString)), SIGNAL(upload_change(int))};
    dock.combo_change(QStringLiteral("page_content"));
    // One queued line to the dock, which hands the replies to home, the log
    // views, users, user groups, accounts, content and reports.
    QCOMPARE(peek::receivers_of(a, SIGNAL(data_available_signal(QString,QString))), 1);
    // What A said just before the switch is still on its way: it finds B shown and goes nowhere.
    emit a->time_out_pulse(120);
    dock.connection_list->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QCOMPARE(dock.connection_progress_bar->value(), 0);
    QCOMPARE(dock.current_connection_id, QStringLiteral("b"));
    // The dock's messages name the connection they are about.
    QVERIFY2(dock.message_window->windowTitle().endsWith(QStringLiteral(": b")),
             qPrintable(dock.message_window->windowTitle()));
    for (const char *signal : signals_) {
        QVERIFY2(peek::receivers_of(a, signal) == 0, signal);
        QVERIFY2(peek::receivers_of(b, signal) > 0, signal);
    }
    // A's progress no longer moves the bar; B's does.
    emit a->time_out_pulse(150);
    QCoreApplication::processEvents();
    QCOMPARE(dock.connection_progress_bar->value(), 0);
    emit b->time_out_pulse(30);
    QCoreApplication::processEvents();
    QCOMPARE(dock.connection_progress_bar->value(), 30);

    dock.connection_list->setCurrentIndex(2);
    QCOMPARE(dock.windowTitle(), QStringLiteral("Mine"));
    QVERIFY(dock.message_window->windowTitle().endsWith(QStringLiteral(": Mine")));
    QCOMPARE(dock.offered_pages(), QStringList({"page_me", "page_content", "page_help"}));
    QVERIFY(dock.home_page->page_list.contains(QStringLiteral("help_links")));
    dock.combo_change(QStringLiteral("page_content"));
    QVERIFY(dock.content_page->sync_edit_data_flag);
    QVERIFY(!dock.content_page->editor_live_flag);
    QCOMPARE(peek::receivers_of(b, SIGNAL(data_available_signal(QString,QString))), 0);
}

// A dock builds what its connection offers; a page offered later is built
// then, wired and given its settings as the others were.
void test_bw_dock::pages_built_when_first_offered()
{
    bw_connect *a = station(QStringLiteral("a"));
    const QString levels = QStringLiteral("<users_dl><find_advanced_detail>2</find_advanced_detail></users_dl>\n"
                                          "<account_dl><view_level>1</view_level></account_dl>\n");
    bw_dock dock(QStringLiteral("view"), window, specification, {a}, QString(), levels);
    QCOMPARE(dock.offered_pages(), QStringList({"page_me", "page_help"}));
    QVERIFY(dock.home_page && dock.help_page);
    QVERIFY(!dock.content_page && !dock.users_page && !dock.user_groups_page && !dock.accounts_page
            && !dock.reports_page && !dock.database_page && !dock.logs_page);
    QCOMPARE(dock.page_stack->count(), 2);
    // Pages not built keep the levels they were saved with.
    QVERIFY(dock.get_display_levels().contains(levels));

    a->state = cs_connected;
    a->user_type = 5;
    emit a->connection_update();
    // The connection's news reaches the dock from the event loop.
    QTRY_COMPARE(dock.page_stack->count(), all_pages.size() - 1);
    QCOMPARE(dock.offered_pages(), all_pages);
    QVERIFY(dock.users_page && dock.accounts_page && dock.logs_page);
    QCOMPARE(dock.users_page->connection_name, QStringLiteral("a"));
    QCOMPARE(dock.users_page->users_db, a->users.data());
    QVERIFY(dock.get_display_levels().contains(QStringLiteral("<find_advanced_detail>2</find_advanced_detail>")));
    // The replies come to the dock on one line, which hands them to the pages built.
    QCOMPARE(peek::receivers_of(a, SIGNAL(data_available_signal(QString,QString))), 1);
    // The content page, the largest, waits until it is first shown, then is wired and named as the others.
    QVERIFY(!dock.content_page);
    dock.combo_change(QStringLiteral("page_content"));
    QVERIFY(dock.content_page);
    QCOMPARE(dock.page_stack->currentWidget(), dock.content_page.data());
    QCOMPARE(dock.view_list->currentData().toString(), QStringLiteral("page_content"));
    QCOMPARE(dock.content_page->title_suffix, QStringLiteral("a"));
    dock.combo_change(QStringLiteral("page_accounts"));
    QCOMPARE(dock.page_stack->currentWidget(), dock.accounts_page.data());
}

void test_bw_dock::save_goes_to_the_page_in_view()
{
    bw_test::program_folder program;
    program.write(QStringLiteral("ports.txt"),
                  QStringLiteral("<local_server_port>%1</local_server_port>").arg(bw_test::free_port()).toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bw4editor editor(nullptr, Qt::Window, home->data_folder(), QRect(0, 0, 1600, 1000));
    editor.quit_application = [] {};
    editor.show();
    bw_dock *dock = editor.docks.first();
    dock->combo_change(QStringLiteral("page_content"));
    QVERIFY(dock->content_page);
    QLineEdit *field = new QLineEdit(dock->content_page);
    field->show();
    dock->page_stack->setCurrentWidget(dock->content_page);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QCOMPARE(editor.page_in_focus(), dock->content_page.data());

    // Deeper than the focus reaches: no page.
    QWidget *parent = dock->content_page;
    for (int i = 0; i < 14; ++i)
        parent = new QWidget(parent);
    QLineEdit *deep = new QLineEdit(parent);
    deep->show();
    deep->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), deep);
    QCOMPARE(editor.page_in_focus(), nullptr);

    QStringList calls;
    heard = &calls;
    auto *users = replace_page<users_stand_in>(*dock, dock->users_page, "page_users", QString(), QString());
    auto *accounts = replace_page<accounts_stand_in>(*dock, dock->accounts_page, "page_accounts", QString(), QString());
    users->unsaved = accounts->unsaved = true;

    // The dock asks the page in view, found by what it is, not by its place.
    dock->page_stack->setCurrentWidget(users);
    QVERIFY(dock->check_for_save(true));
    QCOMPARE(calls, QStringList{QStringLiteral("users:save asking")});
    QVERIFY(!dock->check_for_save(true));

    // Ctrl+S saves the page around the focus, by its name, at once, and no other.
    calls.clear();
    dock->page_stack->setCurrentWidget(accounts);
    QLineEdit *in_accounts = new QLineEdit(accounts);
    in_accounts->show();
    in_accounts->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), in_accounts);
    QTest::keyClick(in_accounts, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(calls, QStringList{QStringLiteral("accounts:save at once")});
    QVERIFY(!accounts->unsaved && !users->unsaved);

    // With the focus on the page list, or on nothing, Save saves the page on view.
    for (const bool on_list : {true, false}) {
        calls.clear();
        users->unsaved = true;
        dock->page_stack->setCurrentWidget(users);
        if (on_list) {
            dock->view_list->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), dock->view_list.data());
            QTest::keyClick(dock->view_list, Qt::Key_S, Qt::ControlModifier);
        } else {
            QApplication::focusWidget()->clearFocus();
            QTRY_COMPARE(QApplication::focusWidget(), nullptr);
            // The menu's Save, as a click on it gives it.
            QAction *save = nullptr;
            for (QAction *action : editor.findChildren<QAction *>())
                if (action->shortcut() == QKeySequence(QKeySequence::Save))
                    save = action;
            QVERIFY(save);
            save->trigger();
        }
        QCOMPARE(calls, QStringList{QStringLiteral("users:save at once")});
        QVERIFY(!users->unsaved);
    }
}

void test_bw_dock::data_changes_reach_their_pages_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("reached");
    QTest::newRow("accounts") << QStringList{"accounts"}
                              << QStringList{"users:data", "user_groups:data", "accounts:data", "content:data"};
    QTest::newRow("content records") << QStringList{"content_records"}
                                     << QStringList{"users:data", "user_groups:data", "content:data"};
    QTest::newRow("user groups") << QStringList{"usergroups"}
                                 << QStringList{"users:data", "user_groups:data", "content:data"};
    QTest::newRow("screens") << QStringList{"content_edit"} << QStringList{"content:data"};
    QTest::newRow("users") << QStringList{"users"} << QStringList{"users:data"};
    QTest::newRow("settings") << QStringList{"settings"}
                              << QStringList{"users:data", "content:data", "database:settings"};
    QTest::newRow("two kinds, each page once") << QStringList{"users", "content_edit"}
                                               << QStringList{"users:data", "content:data"};
    QTest::newRow("unknown") << QStringList{"reports"} << QStringList();
}

void test_bw_dock::data_changes_reach_their_pages()
{
    QFETCH(QStringList, types);
    QFETCH(QStringList, reached);
    bw_connect *a = station(QStringLiteral("a"));
    a->state = cs_connected;
    a->user_type = 5;
    bw_dock dock(QStringLiteral("view"), window, specification, {a}, QString(), QString());
    replace_page<users_stand_in>(dock, dock.users_page, "page_users", QString(), QString());
    replace_page<user_groups_stand_in>(dock, dock.user_groups_page, "page_user_groups", QString(), QString());
    replace_page<accounts_stand_in>(dock, dock.accounts_page, "page_accounts", QString(), QString());
    replace_page<content_stand_in>(dock, dock.content_page, "page_content", QString(), QString());
    replace_page<database_stand_in>(dock, dock.database_page, "page_database", QString());
    QStringList calls;
    heard = &calls;
    emit a->data_change_signal(types, QStringList(types.size(), QString()));
    // A queued call: never inside the connection's own frame.
    QVERIFY(calls.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(calls, reached);
}

// A station closing its end after a reply makes the socket reconnect, and a
// slow reply passes through "checking": the connection says so, but nothing
// the pages were given has changed, so the page in view and what it holds
// stay. A change of the settings hands them out again, the page in view
// staying; a log-on after a log-off hands out everything again.
void test_bw_dock::a_reconnect_leaves_the_pages_as_they_are()
{
    bw_connect *a = super_user_station(QStringLiteral("a"));
    bw_dock dock(QStringLiteral("view"), window, specification, {a}, QString(), QString());
    replace_page<database_stand_in>(dock, dock.database_page, "page_database", QString());
    QStringList calls;
    heard = &calls;
    dock.combo_change(QStringLiteral("page_users"));
    QCOMPARE(dock.page_stack->currentWidget(), dock.users_page.data());

    for (const e_cs__status state : {cs_connected, cs_checking, cs_connected}) {
        a->state = state;
        emit a->connection_update();
        QCoreApplication::processEvents();
    }
    QCOMPARE(calls, QStringList());
    QCOMPARE(dock.page_stack->currentWidget(), dock.users_page.data());
    QCOMPARE(dock.view_list->currentData().toString(), QStringLiteral("page_users"));

    // The station's settings change (the user's own save among them): the
    // pages are given them, and the page in view stays in view.
    a->database_cache.database_settings.set(QStringLiteral("organisation"), QStringLiteral("Renamed college"));
    emit a->connection_update();
    QCoreApplication::processEvents();
    QCOMPARE(calls, QStringList{QStringLiteral("database:settings")});
    QCOMPARE(dock.page_stack->currentWidget(), dock.users_page.data());
    QCOMPARE(dock.view_list->currentData().toString(), QStringLiteral("page_users"));

    a->state = cs_disconnected;
    emit a->connection_update();
    QCoreApplication::processEvents();
    QCOMPARE(dock.offered_pages(), QStringList({"page_me", "page_help"}));
    a->state = cs_connected;
    emit a->connection_update();
    QCoreApplication::processEvents();
    QCOMPARE(calls.count(QStringLiteral("database:settings")), 2);
    QCOMPARE(dock.offered_pages(), all_pages);
}

// The station's settings change while an edit waits on the page in view: the
// pages are given the change without a question, and the page in view keeps
// its edit, and the view, until the edit is saved or dropped; then it takes
// what it was not given.
void test_bw_dock::a_page_holding_an_edit_keeps_it_through_a_rebuild()
{
    bw_connect *a = super_user_station(QStringLiteral("a"));
    a->create_table(QStringLiteral("users"));
    QVERIFY(a->users);
    bw_dock dock(QStringLiteral("view"), window, specification, {a}, QString(), QString());
    replace_page<database_stand_in>(dock, dock.database_page, "page_database", QString());
    QStringList calls;
    heard = &calls;
    bw_test::question_answerer answers(QMessageBox::No);
    dock.combo_change(QStringLiteral("page_users"));
    QCOMPARE(dock.page_stack->currentWidget(), dock.users_page.data());
    // An edit waiting on the page, of a candidate the station holds.
    a->users->amend_record(QStringLiteral("<bwid>u-1</bwid><user_type>1</user_type><last_name>Stored</last_name>"));
    dock.users_page->add_change_to_queue(QStringLiteral("u-1"), QStringLiteral("last_name"), QStringLiteral("Typed"));
    QCOMPARE(dock.users_page->change_queue.size(), 1);

    a->database_cache.database_settings.set(QStringLiteral("organisation"), QStringLiteral("Renamed college"));
    emit a->connection_update();
    QCoreApplication::processEvents();
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(calls, QStringList{QStringLiteral("database:settings")});
    QCOMPARE(dock.page_stack->currentWidget(), dock.users_page.data());
    QCOMPARE(dock.view_list->currentData().toString(), QStringLiteral("page_users"));
    QCOMPARE(dock.users_page->change_queue.size(), 1);

    // Dropped on the way to another page: that page shows, and the rest is given.
    dock.combo_change(QStringLiteral("page_accounts"));
    QCOMPARE(answers.asked.size(), 1);
    QVERIFY(dock.users_page->change_queue.isEmpty());
    QTRY_COMPARE(calls.size(), 2);
    QCOMPARE(dock.page_stack->currentWidget(), dock.accounts_page.data());
    QVERIFY(!dock.rebuild_owed);
}

void test_bw_dock::a_page_no_longer_offered_asks_about_its_edit_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("sent");
    QTest::newRow("saved") << int(QMessageBox::Yes) << true;
    QTest::newRow("dropped") << int(QMessageBox::No) << false;
}

// The station takes the users page from a learning manager while an edit
// waits on it, in view, and a question is open. The rebuild asks nothing and
// the page leaves the list; once the question has closed, the user is asked
// about the edit, and the answer saves it or drops it: it is never left
// unsaved behind the home page without a word.
void test_bw_dock::a_page_no_longer_offered_asks_about_its_edit()
{
    QFETCH(int, answer);
    QFETCH(bool, sent);
    bw_connect *a = logged_on_station(QStringLiteral("a"), 3);
    a->user_details.text = QStringLiteral("<bwid>u-lm</bwid><account_id>ac-1</account_id>");
    const QString keys = QStringLiteral("<editor_pages><learning_manager_access><users_page>%1</users_page>"
                                        "</learning_manager_access></editor_pages>");
    a->database_cache.database_settings.text = keys.arg(1);
    a->create_table(QStringLiteral("users"));
    a->users->amend_record(QStringLiteral("<bwid>u-1</bwid><user_type>1</user_type><account_id>ac-1</account_id>"
                                          "<last_name>Stored</last_name>"));
    bw_dock dock(QStringLiteral("view"), window, specification, {a}, QString(), QString());
    dock.combo_change(QStringLiteral("page_users"));
    QCOMPARE(dock.page_stack->currentWidget(), dock.users_page.data());
    dock.users_page->add_change_to_queue(QStringLiteral("u-1"), QStringLiteral("last_name"), QStringLiteral("Typed"));
    QCOMPARE(dock.users_page->change_queue.size(), 1);
    // What the page sends is heard here, not sent to a station.
    disconnect(dock.users_page, &bw_page_users::call_to_connection_signal, nullptr, nullptr);
    QSignalSpy saves(dock.users_page.data(), &bw_page_users::call_to_connection_signal);

    // Another question is open when the station's change arrives; the
    // second question is the page's own.
    QStringList asked;
    QString in_view_when_asked;
    QStringList offered_when_asked;
    const auto put_back = qScopeGuard([previous = bw_question::ask] { bw_question::ask = previous; });
    bw_question::ask = [&](const bw_question::s_question &question) {
        asked << question.text;
        if (asked.size() == 1) {
            a->database_cache.database_settings.text = keys.arg(0);
            emit a->connection_update();
            QCoreApplication::processEvents();
            return int(QMessageBox::No);
        }
        in_view_when_asked = dock.page_stack->currentWidget()->objectName();
        offered_when_asked = dock.offered_pages();
        return answer;
    };
    bw_question::question(&dock, QStringLiteral("Editor"), QStringLiteral("Something else?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    QTRY_COMPARE(asked.size(), 2);
    QCOMPARE(in_view_when_asked, QStringLiteral("page_me"));
    QCOMPARE(offered_when_asked, QStringList({"page_me", "page_help"}));
    QVERIFY(dock.users_page->change_queue.isEmpty());
    QCOMPARE(saves.size(), sent ? 1 : 0);
    if (sent)
        QVERIFY(saves.first().at(0).toString().contains(QStringLiteral("<last_name>Typed</last_name>")));
    QCoreApplication::processEvents();
    QCOMPARE(asked.size(), 2);
}

void test_bw_dock::title_follows_state_and_name()
{
    bw_connect *a = station(QStringLiteral("a"));
    bw_dock dock(QStringLiteral("view"), window, specification, {a}, QString(), QString());
    QCOMPARE(dock.windowTitle(), QStringLiteral("a"));
    a->state = cs_connected;
    a->user_type = 2;
    emit a->connection_update();
    QCoreApplication::processEvents();
    QCOMPARE(dock.windowTitle(), QStringLiteral("a - as ann"));
    // A rename in the connections dialog reaches the docks as a menu update.
    a->connection_record.set(QStringLiteral("connection_name"), QStringLiteral("renamed"));
    dock.update_connections(nullptr);
    QCOMPARE(dock.windowTitle(), QStringLiteral("renamed - as ann"));
    a->state = cs_disconnected;
    emit a->connection_update();
    QCoreApplication::processEvents();
    QCOMPARE(dock.windowTitle(), QStringLiteral("renamed"));
    a->state = cs_deleted;
    emit a->connection_update();
    QCoreApplication::processEvents();
    QCOMPARE(dock.windowTitle(), QStringLiteral("renamed"));
}

// The folder is the connection's at the reply, not at the wiring: a first
// log-on gives the connection its folder after the dock has wired it. A second
// dock on the same station hears the reply too, and lets it pass.
void test_bw_dock::log_days_go_to_the_folder_of_the_reply()
{
    QFile built(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    QVERIFY(built.open(QIODevice::ReadOnly));
    const QString logs_spec = bw_string(bw_test::decipher(built.readAll())).get_string(QStringLiteral("logs_spec"));
    QString with_logs = specification;
    with_logs.replace(QStringLiteral("<logs_spec>x</logs_spec>"),
                      QStringLiteral("<logs_spec>") + logs_spec + QStringLiteral("</logs_spec>"));
    bw_connect *a = station(QStringLiteral("a"));
    a->state = cs_connected;
    a->user_type = 5;
    a->database_cache.database_folder.clear();
    bw_dock dock(QStringLiteral("view"), window, with_logs, {a}, QString(), QString());
    bw_dock other(QStringLiteral("view"), window, with_logs, {a}, QString(), QString());

    bw_log_view &view = *dock.logs_page->views.first();
    view.log_type_row.combo_box->setCurrentIndex(view.log_type_row.combo_box->findData(QStringLiteral("controller")));
    const QDate yesterday = QDate::currentDate().addDays(-1);
    view.start_date_row.date_edit->setDate(yesterday);
    view.end_date_row.date_edit->setDate(yesterday);
    view.find_slot();

    QTemporaryDir folder;
    a->database_cache.database_folder = folder.path() + QLatin1Char('/');
    const QString name = QStringLiteral("controller_") + yesterday.toString(QStringLiteral("yyyyMMdd"));
    emit a->data_available_signal(QStringLiteral("log_files"),
                                  QStringLiteral("<log_tag>0</log_tag><log_file_data><fname>") + name
                                      + QStringLiteral("</fname><fdata>\nbwlogbrk") + yesterday.toString(QStringLiteral("yyyyMMdd"))
                                      + QStringLiteral("101500bwlogsep0bwlogsepstarted</fdata></log_file_data>"));
    QCoreApplication::processEvents();
    QVERIFY(QFile::exists(folder.path() + QStringLiteral("/logs/") + name + QStringLiteral(".bwlog")));
    QCOMPARE(view.table->rowCount(), 1);
    QCOMPARE(other.logs_page->views.first()->table->rowCount(), 0);
    QVERIFY(!home->read_editor_log().contains(QStringLiteral("Log reply refused")));
}

void test_bw_dock::links_from_the_home_page()
{
    bw_connect *a = station(QStringLiteral("a"));
    a->user_type = 5;
    a->state = cs_connected;
    bw_dock dock(QStringLiteral("view"), window, specification, {a}, QString(), QString());
    const auto current = [&] { return dock.page_stack->currentWidget()->objectName(); };
    replace_page<users_stand_in>(dock, dock.users_page, "page_users", QString(), QString());
    QStringList calls;
    heard = &calls;
    dock.user_link(QStringLiteral("user:u-1"));
    QCOMPARE(current(), QStringLiteral("page_users"));
    QCOMPARE(calls, QStringList{QStringLiteral("users:view u-1")});
    calls.clear();
    dock.user_link(QStringLiteral("org:ac-1"));
    QCOMPARE(current(), QStringLiteral("page_accounts"));
    dock.user_link(QStringLiteral("xuser:u-1"));
    QCOMPARE(current(), QStringLiteral("page_accounts"));
    QVERIFY(calls.filter(QStringLiteral(":view")).isEmpty());
    dock.show_help(QStringLiteral("context"));
    QCOMPARE(current(), QStringLiteral("page_help"));
    dock.show_summary();
    QCOMPARE(current(), QStringLiteral("page_me"));
}

void test_bw_dock::download_without_packs_yet()
{
    bw_connect *a = station(QStringLiteral("a"));
    a->sync_running = true;
    a->pack_count = 0;
    a->next_pack_number = 0;
    bw_dock dock(QStringLiteral("view"), window, specification, {a}, QString(), QString());
    QCOMPARE(dock.connection_progress_bar->value(), 0);
    a->pack_count = 3;
    a->next_pack_number = 2;
    dock.make_connection(0);
    QCOMPARE(dock.connection_progress_bar->value(), 200);
}

void test_bw_dock::message_window_goes_with_its_dock()
{
    QPointer<bw_message> message;
    {
        bw_dock dock(QStringLiteral("view"), window, specification, {}, QString(), QString());
        message = dock.message_window;
        QVERIFY(message && !message->parent());
        QCOMPARE(dock.current_connection_index, -1);
    }
    QVERIFY(!message);
}

void test_bw_dock::log_off_asks_first()
{
    bw_connect *a = station(QStringLiteral("a"));
    a->state = cs_connected;
    a->user_type = 2;
    bw_dock dock(QStringLiteral("view"), window, specification, {a}, QString(), QString());
    {
        bw_test::question_answerer answers(QMessageBox::No);
        dock.connection_button_press(false);
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(answers.asked.first().text, QStringLiteral("a - Log off?"));
        QCOMPARE(a->state, cs_connected);
    }
    a->state = cs_checking;
    dock.connection_button_press(false);
    QVERIFY(home->read_editor_log().contains(QStringLiteral("Warning: Unhandled switch in connection_button_press: 9")));
}

// The rights every page reads: the log-on's own record, the station's
// notices of it (not of another user) and of the settings, kept when the same
// log-on is handed to the pages again, and forgotten at a log-off, after
// which the log-on is what holds.
void test_bw_dock::the_own_rights_follow_the_station_until_log_off()
{
    bw_connect *a = station(QStringLiteral("a"));
    a->state = cs_connected;
    a->user_type = 5;
    a->user_details.text = QStringLiteral("<bwid>u-a</bwid><user_type>5</user_type>");
    bw_dock dock(QStringLiteral("view"), window, specification, {a}, QString(), QString());
    QVERIFY(dock.own_rights);
    QCOMPARE(dock.own_rights->type(), 5);
    QCOMPARE(dock.own_rights->own().get_string(QStringLiteral("bwid")), QStringLiteral("u-a"));
    QSignalSpy told(dock.own_rights.data(), &bw_own_rights::changed_signal);
    const auto notice = [](const char *bwid, const char *tag, const char *data) {
        return QStringLiteral("<bwid>%1</bwid><tags_changed><tag>%2</tag></tags_changed><data_changed>%3</data_changed>")
            .arg(QLatin1String(bwid), QLatin1String(tag), QLatin1String(data));
    };
    dock.data_change_slot({QStringLiteral("users")},
                          {notice("u-b", "edit_rs.read_only", "<edit_rs><read_only>1</read_only></edit_rs>")});
    QVERIFY(!dock.own_rights->read_only());
    QCOMPARE(told.size(), 0);
    dock.data_change_slot({QStringLiteral("users"), QStringLiteral("users"), QStringLiteral("settings")},
                          {notice("u-a", "edit_rs.read_only", "<edit_rs><read_only>1</read_only></edit_rs>"),
                           notice("u-a", "user_type", "<user_type>4</user_type>"),
                           notice("settings", "can_cancel", "<can_cancel>3</can_cancel>")});
    QVERIFY(dock.own_rights->read_only());
    QCOMPARE(dock.own_rights->type(), 4);
    QCOMPARE(dock.own_rights->asker().settings.get_string(QStringLiteral("can_cancel")), QStringLiteral("3"));
    QCOMPARE(told.size(), 1);
    // The settings changed: the pages are handed the same log-on again.
    a->database_cache.database_settings.set(QStringLiteral("can_cancel"), QStringLiteral("3"));
    dock.get_connection_state();
    QVERIFY(dock.own_rights->read_only());
    QCOMPARE(dock.own_rights->type(), 4);
    // Logged off, then on again as the same user: the log-on holds.
    dock.clear_pages();
    dock.get_connection_state();
    QVERIFY(!dock.own_rights->read_only());
    QCOMPARE(dock.own_rights->type(), 5);
}

BW_TEST_MAIN(test_bw_dock)
#include "test_bw_dock.moc"
