#include <QDir>
#include <QProcess>
#include "bw_test_main.h"

#include <cstdio>
#include <memory>

#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "tests/bw4editor/pages/content/content_window_fixture.h"

// The home page in the real main window on the shipped data: logged off, on
// the personal database, and logged on to the stand-in station while its
// candidates take exams. Set BW_SCREENSHOT_DIR to keep a picture of each.
class test_bw_page_me_station : public QObject
{
    Q_OBJECT

private slots:
    void home_page_logged_off_personal_and_live();
    void home_page_says_when_contact_is_lost();
    void a_session_without_names_is_named_from_its_user();
    void a_session_follows_its_users_record_data();
    void a_session_follows_its_users_record();
    void the_home_page_follows_the_own_rights_and_titles_data();
    void the_home_page_follows_the_own_rights_and_titles();
    void a_killed_editors_session_is_named_or_not_listed_data();
    void a_killed_editors_session_is_named_or_not_listed();
};

namespace {
void keep_picture(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTest::qWait(50);  // laid-out widgets show from the event loop
    QVERIFY(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

int find(const QList<bw_result_display> &list, const QString &bwid)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).bwid == bwid)
            return i;
    return -1;
}

// The real main window whose one station connection, "School station", leads
// to the stand-in station and waits to be logged on.
std::unique_ptr<bw4editor> open_editor(const bw_test::station &station, bw_test::fresh_home &home,
                                       bw_test::program_folder &program, const QString &username = QStringLiteral("admin"))
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    program.write(QStringLiteral("ports.txt"), QStringLiteral("<local_server_port>%1</local_server_port>"
                                                              "<local_preview_port>%2</local_preview_port>")
                                                   .arg(bw_test::free_port())
                                                   .arg(bw_test::free_port())
                                                   .toUtf8());
    bw_test::write_file(
        home.data_folder() + QStringLiteral("configuration.bwc"),
        bw_test::encipher(QStringLiteral("<db_connections><connection><connection_id>id-s</connection_id>"
                                         "<connection_name>School station</connection_name><address>127.0.0.1</address>"
                                         "<port>%1</port><username>%2</username><password>secret</password>"
                                         "<auto_log_on>1</auto_log_on></connection></db_connections>"
                                         "<do_not_check_for_updates>1</do_not_check_for_updates>")
                              .arg(station.port())
                              .arg(username)));
    std::unique_ptr<bw4editor> window(new bw4editor(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1920, 1080)));
    window->quit_application = [] {};
    window->resize(1300, 900);
    window->show();
    return window;
}

bw_connect *school_of(bw4editor *window)
{
    for (bw_connect *c : std::as_const(window->connections))
        if (c->connection_record.get_string(QStringLiteral("connection_id")) == QLatin1String("id-s"))
            return c;
    return nullptr;
}

// Chooses the connection in the dock's list, as the user does.
void choose(bw_dock *dock, const QString &name)
{
    const int index = dock->connection_list->findText(name);
    QVERIFY(index >= 0);
    if (dock->connection_list->currentIndex() == index)
        dock->connection_menu_change(name);
    else
        dock->connection_list->setCurrentIndex(index);
}
// The title on the users panel's line of the user's session; empty when none.
QString session_title(const bw_page_me *page, const QString &bwid)
{
    for (const bw_user_display &display : std::as_const(page->user_displays))
        if (display.bwid == bwid && display.role_label)
            return display.role_label->text();
    return QString();
}

// The pages the home page's buttons open, in their order.
QStringList page_buttons(const bw_page_me *page)
{
    QStringList names;
    if (page->splitter && page->splitter->count() > 0)
        for (bw_tool_button *button : page->splitter->widget(0)->findChildren<bw_tool_button *>())
            if (button->number == 0 && !button->isHidden())
                names << button->name;
    return names;
}

// The name on the users panel's line of the user's session; null when none.
bw_label *session_line(const bw_page_me *page, const QString &bwid)
{
    for (const bw_user_display &display : std::as_const(page->user_displays))
        if (display.bwid == bwid)
            return display.name_label;
    return nullptr;
}

// The dock chooses the school's connection and logs on to it.
bw_connect *log_on_to_school(bw4editor *window, bw_dock *dock)
{
    bw_connect *school = school_of(window);
    if (!dock || !school)
        return nullptr;
    choose(dock, QStringLiteral("School station"));
    dock->connection_button->click();
    return school;
}

// The real main window on a fresh HOME, logged on by its dock to the
// stand-in station as admin, and its home page.
struct school_window
{
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window;
    bw_connect *school = nullptr;
    bw_page_me *page = nullptr;

    bool log_on(const bw_test::station &station)
    {
        window = open_editor(station, home, program);
        bw_dock *dock = window->docks.value(0);
        school = log_on_to_school(window.get(), dock);
        page = dock ? dock->home_page : nullptr;
        return school && page;
    }
};
}  // namespace

void test_bw_page_me_station::home_page_logged_off_personal_and_live()
{
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.command(QStringLiteral("<cmd>live_exams</cmd><count>10</count><paused>2</paused>")));

    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window = open_editor(station, home, program);
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock && dock->home_page);
    bw_page_me *page = dock->home_page;
    bw_connect *school = school_of(window.get());
    QVERIFY(school);

    // Logged off: the logo, the help button and the version.
    choose(dock, QStringLiteral("School station"));
    QCOMPARE(school->state, cs_disconnected);
    QVERIFY(!page->log_on_label);
    QVERIFY(page->view->findChild<QLabel *>(QStringLiteral("version_label")));
    QCOMPARE(dock->page_stack->currentWidget(), page);
    keep_picture(window.get(), QStringLiteral("home_logged_off"));

    // The personal database: content and help, the help films below them.
    choose(dock, window->connections.first()->connection_record.get_string(QStringLiteral("connection_name")));
    QVERIFY(window->connections.first()->database_cache.personal_database);
    QVERIFY(page->log_on_label);
    QVERIFY(page->log_on_label->text().contains(QStringLiteral("(Author)")));
    // No station, so no station version line with nothing after it.
    QVERIFY(!page->view->findChild<QLabel *>(QStringLiteral("version_label"))->text().contains(QLatin1Char('\n')));
    QStringList buttons;
    for (bw_tool_button *b : page->splitter->widget(0)->findChildren<bw_tool_button *>())
        buttons << b->name;
    QCOMPARE(buttons.mid(0, 2), QStringList({"page_content", "page_help"}));
    QVERIFY(buttons.size() > 2);
    QTest::qWait(50);
    keep_picture(window.get(), QStringLiteral("home_personal"));
    buttons.clear();
    page->splitter->widget(0)->findChildren<bw_tool_button *>().first()->click();
    QCOMPARE(dock->page_stack->currentWidget(), dock->content_page.data());
    dock->combo_change(QStringLiteral("page_me"));

    // Logged on as the super user while ten candidates take exams and two have paused.
    choose(dock, QStringLiteral("School station"));
    // A slow first package keeps the download's progress in view a moment.
    QVERIFY(station.misbehave(QStringLiteral("late"), QStringLiteral("send_pack"), 1, 1500));
    dock->connection_button->click();
    QTRY_VERIFY(page->log_on_progress_bar);
    QVERIFY(!page->log_on_label);
    keep_picture(window.get(), QStringLiteral("home_logging_on"));
    QTRY_VERIFY_WITH_TIMEOUT(school->state == cs_connected && !school->sync_running && page->log_on_label
                                 && page->server_displays.size() == 3,
                             20000);
    QCOMPARE(page->live_results.size(), 10);
    QCOMPARE(page->paused_results.size(), 2);
    QVERIFY(page->live_panel.handle->name.contains(QStringLiteral("10")));
    QCOMPARE(page->server_displays.at(1).server_id, QStringLiteral("stand-in-1"));
    QVERIFY(page->server_displays.at(0).mean_label->text().startsWith(QStringLiteral("107.00")));  // (120 + 95) / 2
    QCOMPARE(page->own_service_name, QStringLiteral("Stand-in station"));
    // The station's version of the log-on reply outlives the downloaded settings.
    QVERIFY(page->view->findChild<QLabel *>(QStringLiteral("version_label"))->text().endsWith(QStringLiteral(" 4.0.7")));
    QCOMPARE(page->server_displays.at(1).hosts_label->text(), QStringLiteral("127.0.0.1"));
    // The admin and the candidates logged on and not paused; two guests.
    QCOMPARE(page->users_panel.guests_count, 2);
    QVERIFY(page->user_displays.size() >= 8);

    // A reply to stay-alive brings the candidates' progress.
    const int before = page->live_results.at(0).progress_bar->value();
    school->activity_timer_slot();
    QTRY_VERIFY(page->live_results.at(0).progress_bar->value() > before);
    // A candidate logs off: the name turns red at the next reply.
    const QString leaving = page->live_results.at(0).bwid;
    QVERIFY(station.command(QStringLiteral("<cmd>candidate</cmd><bwid>%1</bwid><on>0</on>").arg(leaving)));
    school->activity_timer_slot();
    QTRY_VERIFY(page->live_results.at(0).logged_in_label->text().contains(QStringLiteral("#900000")));
    QVERIFY(page->live_results.at(0).user_button->styleSheet().contains(QStringLiteral("#900000")));
    QTest::qWait(200);  // the activity bars sweep
    page->expand_contract_result(page->live_results.at(1).bwid, 0);
    keep_picture(window.get(), QStringLiteral("home_station"));
    keep_picture(page->view, QStringLiteral("home_station_whole_page"));

    // Force finish one, through its own button.
    const QString finished = QStringLiteral("u-000002");
    const int index = find(page->live_results, finished);
    QVERIFY(index >= 0);
    page->live_results.at(index).user_button->click();
    QVERIFY(page->live_results.at(index).finish_button->isVisible());
    {
        bw_test::question_answerer answers(QMessageBox::Yes);
        page->live_results.at(index).finish_button->click();
        QCOMPARE(answers.asked.size(), 1);
    }
    QTRY_VERIFY(station.lines().contains(QStringLiteral("force_finish ") + finished));
    QTRY_COMPARE(page->live_results.size(), 9);
    QCOMPARE(find(page->live_results, finished), -1);
    QVERIFY(page->live_panel.handle->name.contains(QStringLiteral("9")));

    // A super user closes a server to new log-ons.
    const bw_dialog_hooks::text_hook previous = bw_dialog_hooks::get_text;
    bw_dialog_hooks::get_text = [](const bw_dialog_hooks::s_text_request &, bool *ok) {
        *ok = true;
        return QStringLiteral("Closed for upkeep");
    };
    QTest::mouseClick(page->server_displays.at(1).id_label, Qt::LeftButton);
    bw_dialog_hooks::get_text = previous;
    QTRY_VERIFY(page->server_displays.at(1).id_label->styleSheet().contains(QStringLiteral("red")));
    keep_picture(window.get(), QStringLiteral("home_station_after"));

    // Logged off: back to the logo.
    {
        bw_test::question_answerer answers(QMessageBox::Yes);
        dock->connection_button->click();
    }
    QTRY_VERIFY(school->state == cs_disconnected);
    QVERIFY(page->live_results.isEmpty() && !page->log_on_label);
}

// The station names each session by its user's first and last name alone: a
// user who has neither (here the logged-on super user) is named from the
// user's own record as the log-on brought it.
void test_bw_page_me_station::a_session_without_names_is_named_from_its_user()
{
    bw_test::station station;
    QVERIFY(station.started());
    for (const char *tag : {"first_name", "last_name"})
        QVERIFY(station.amend(QStringLiteral("users"), QStringLiteral("u-admin"), QLatin1String(tag), QString()));
    school_window opened;
    QVERIFY(opened.log_on(station));
    bw_connect *school = opened.school;
    bw_page_me *page = opened.page;
    const auto own_line = [page] { return session_line(page, QStringLiteral("u-admin")); };
    QTRY_VERIFY_WITH_TIMEOUT(school->state == cs_connected && !school->sync_running && own_line(), 20000);
    QCOMPARE(own_line()->text(), QStringLiteral("admin"));
}

void test_bw_page_me_station::a_session_follows_its_users_record_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("named");  // the station names the session by its user's names
    QTest::newRow("own user, username renamed") << "u-admin" << "username" << "head" << "head" << false;
    QTest::newRow("own user, first name given") << "u-admin" << "first_name" << "Ada" << "Ada" << false;
    QTest::newRow("another user, username renamed") << "u-manager" << "username" << "deputy" << "deputy" << false;
    QTest::newRow("another user, last name given") << "u-manager" << "last_name" << "Okafor" << "Okafor" << false;
    QTest::newRow("another user named by the station, first name changed")
        << "u-manager" << "first_name" << "Dana" << "Dana Fixture" << true;
}

// Another editor renames a logged-on user whose session the home page names
// from the user's record: the line names the user as the station now holds
// them at once, where it kept the old name until the station next listed its
// sessions. A user the station then deletes keeps the name it was shown by,
// never a blank line.
void test_bw_page_me_station::a_session_follows_its_users_record()
{
    QFETCH(QString, user);
    QFETCH(QString, tag);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(bool, named);
    bw_test::station station;
    QVERIFY(station.started());
    for (const QString bwid : {"u-admin", "u-manager"})
        for (const char *name : {"first_name", "last_name"})
            if (!named || bwid != user)
                QVERIFY(station.amend(QStringLiteral("users"), bwid, QLatin1String(name), QString()));
    // The other user is logged on before the page hears of the sessions.
    content_window::second_editor other;
    QVERIFY(other.log_on(station.port()));
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window = open_editor(station, home, program);
    bw_dock *dock = window->docks.value(0);
    bw_connect *school = log_on_to_school(window.get(), dock);
    QVERIFY(school);
    bw_page_me *page = dock->home_page;
    const auto line_of = [page, &user] { return session_line(page, user); };
    QVERIFY(bw_test::wait_until([&] { return school->state == cs_connected && !school->sync_running && line_of(); }));
    const QString before = user == QLatin1String("u-admin") ? QStringLiteral("admin")
                           : named                          ? QStringLiteral("manager Fixture")
                                                            : QStringLiteral("manager");
    QCOMPARE(line_of()->text(), before);

    QVERIFY(station.amend(QStringLiteral("users"), user, tag, value));
    QVERIFY2(bw_test::synced_until([school] { school->activity_timer_slot(); },
                                   [&] { return line_of() && line_of()->text() == shown; }, 200),
             qPrintable(line_of() ? line_of()->text() : QString()));
    if (user == QLatin1String("u-admin"))
        return;
    QVERIFY(station.remove(QStringLiteral("users"), user));
    QVERIFY(bw_test::synced_until([school] { school->activity_timer_slot(); },
                                  [&] { return school->users->get_record(user).isEmpty(); }, 200));
    QVERIFY(line_of());
    QCOMPARE(line_of()->text(), shown);
}

void test_bw_page_me_station::the_home_page_follows_the_own_rights_and_titles_data()
{
    QTest::addColumn<QString>("user");   // logged on as
    QTest::addColumn<QString>("table");  // of the other editor's change
    QTest::addColumn<QString>("bwid");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("open");      // the page in view when the change comes
    QTest::addColumn<QString>("log_on");    // the log-on line's name and title after it
    QTest::addColumn<QString>("listed");    // a logged-on user
    QTest::addColumn<QString>("title");     // the title of that user's line after it
    QTest::addColumn<QStringList>("offered");
    const QStringList super{"page_me",       "page_content",  "page_users", "page_user_groups", "page_accounts",
                            "page_analysis", "page_database", "page_logs",  "page_help"};
    const QStringList learning_manager{"page_me", "page_users", "page_user_groups", "page_help"};
    // The stand-in station names the super user "Principal" and the learning manager "Head of year".
    QTest::newRow("the own type's title renamed")
        << "admin" << "settings" << "" << "super_user_title" << "Head of exams" << "page_users"
        << "admin (Head of exams)" << "u-admin" << "Head of exams" << super;
    QTest::newRow("another's type's title renamed")
        << "admin" << "settings" << "" << "database_manager_title" << "Keeper" << "page_users"
        << "admin (Principal)" << "u-manager" << "Keeper" << super;
    QTest::newRow("the own user made a learning manager")
        << "admin" << "users" << "u-admin" << "user_type" << "3" << "page_accounts"
        << "admin (Head of year)" << "u-admin" << "Head of year" << learning_manager;
    QTest::newRow("a database manager made a super user")
        << "manager" << "users" << "u-manager" << "user_type" << "5" << "page_users"
        << "manager (Principal)" << "u-manager" << "Principal" << super;
    QTest::newRow("the own username renamed")
        << "admin" << "users" << "u-admin" << "username" << "head" << "page_users"
        << "head (Principal)" << "u-admin" << "Principal" << super;
}

// Another editor renames a user type or changes the logged-on user's own
// record while the home page shows the station: the log-on line, the titles
// of the users' lines, the pages the view offers and the home page's buttons
// follow at once, where they kept the log-on's until the next log-on. A page
// in view that the user may no longer open closes to the home page; one still
// offered stays in view.
void test_bw_page_me_station::the_home_page_follows_the_own_rights_and_titles()
{
    QFETCH(QString, user);
    QFETCH(QString, table);
    QFETCH(QString, bwid);
    QFETCH(QString, tag);
    QFETCH(QString, value);
    QFETCH(QString, open);
    QFETCH(QString, log_on);
    QFETCH(QString, listed);
    QFETCH(QString, title);
    QFETCH(QStringList, offered);
    bw_test::station station;
    QVERIFY(station.started());
    // Learning managers may open the users and user groups pages.
    for (const char *granted : {"users_page", "user_groups_page"})
        QVERIFY(station.amend(QStringLiteral("settings"), QString(),
                              QStringLiteral("editor_pages.learning_manager_access.") + QLatin1String(granted),
                              QStringLiteral("1")));
    content_window::second_editor other;
    QVERIFY(other.log_on(station.port()));
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window = open_editor(station, home, program, user);
    bw_dock *dock = window->docks.value(0);
    bw_connect *school = log_on_to_school(window.get(), dock);
    QVERIFY(school);
    bw_page_me *page = dock->home_page;
    QVERIFY(bw_test::wait_until([&] {
        return school->state == cs_connected && !school->sync_running && page->log_on_label
               && !session_title(page, listed).isEmpty() && dock->offered_pages().contains(open);
    }));
    dock->combo_change(open);
    QCOMPARE(dock->page_stack->currentWidget()->objectName(), open);
    const auto line = [page] {
        return page->log_on_label ? page->log_on_label->text() : QString();
    };
    const QString shown_log_on = QStringLiteral("<b>") + log_on + QStringLiteral("</b>");
    const auto followed = [&] {
        return line().contains(shown_log_on) && session_title(page, listed) == title
               && dock->offered_pages() == offered;
    };
    QVERIFY(!followed());

    QVERIFY(station.amend(table, bwid, tag, value));
    QVERIFY2(bw_test::synced_until([school] { school->activity_timer_slot(); }, followed, 200),
             qPrintable(line() + QLatin1Char('|') + session_title(page, listed) + QLatin1Char('|')
                        + dock->offered_pages().join(QLatin1Char(','))));
    QCOMPARE(page->page_list, offered);
    QCOMPARE(page_buttons(page), offered.mid(1));
    const QString in_view = offered.contains(open) ? open : QStringLiteral("page_me");
    QCOMPARE(dock->page_stack->currentWidget()->objectName(), in_view);
}

// The station stops while the home page shows it: the page stays, but says
// the contact is lost wherever it said the user is logged on and how the
// station runs, and offers nothing that would have to reach the station,
// until the next log-on.
void test_bw_page_me_station::home_page_says_when_contact_is_lost()
{
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.command(QStringLiteral("<cmd>live_exams</cmd><count>3</count><paused>1</paused>")));
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window = open_editor(station, home, program);
    bw_dock *dock = window->docks.value(0);
    bw_connect *school = school_of(window.get());
    QVERIFY(dock && school);
    choose(dock, QStringLiteral("School station"));
    dock->connection_button->click();
    bw_page_me *page = dock->home_page;
    QTRY_VERIFY_WITH_TIMEOUT(school->state == cs_connected && !school->sync_running && page->log_on_label
                                 && page->server_displays.size() == 3 && !page->user_displays.isEmpty(),
                             20000);
    const bw_string &texts = page->page_spec;
    const auto said = [&](const char *key) { return texts.get_string(QLatin1String(key)); };
    QVERIFY(!said("contact_lost_as").isEmpty() && !said("contact_lost_heading").isEmpty()
            && !said("contact_lost_status").isEmpty());
    const auto headings = [&] {
        return QStringList{page->live_panel.handle->name, page->paused_panel.handle->name,
                           page->users_panel.handle->name};
    };
    QVERIFY(page->log_on_label->text().contains(said("logged_on_as")));
    QVERIFY(page->status_panel.handle->name.contains(said("normal_status")));
    const int live = find(page->live_results, QStringLiteral("u-000001"));
    QVERIFY(live >= 0);
    page->live_results.at(live).user_button->click();
    QVERIFY(page->live_results.at(live).finish_button->isVisible());

    QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
    QTRY_VERIFY(school->contact_lost && school->state == cs_disconnected);
    QTRY_VERIFY(page->log_on_label && page->log_on_label->text().contains(said("contact_lost_as")));
    QVERIFY(!page->log_on_label->text().contains(said("logged_on_as")));
    for (const QString &heading : headings())
        QVERIFY2(heading.endsWith(said("contact_lost_heading")), qPrintable(heading));
    QVERIFY(page->status_panel.handle->name.contains(said("contact_lost_status")));
    QVERIFY(!page->status_panel.handle->name.contains(said("normal_status")));
    QVERIFY(!page->live_results.at(live).finish_button->isVisible());
    QVERIFY(!page->live_results.at(live).pause_button->isVisible());
    // What the station said last is still shown, as it was.
    QCOMPARE(page->live_results.size(), 3);
    keep_picture(window.get(), QStringLiteral("home_contact_lost"));

    // Logged on again: the page speaks of the new session.
    QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
    dock->connection_button->click();
    QTRY_VERIFY_WITH_TIMEOUT(school->state == cs_connected && !school->sync_running && page->log_on_label
                                 && page->status_panel.handle,
                             20000);
    QVERIFY(page->log_on_label->text().contains(said("logged_on_as")));
    QTRY_VERIFY(page->status_panel.handle && page->status_panel.handle->name.contains(said("normal_status")));
    for (const QString &heading : headings())
        QVERIFY2(!heading.contains(said("contact_lost_heading")), qPrintable(heading));
}

void test_bw_page_me_station::a_killed_editors_session_is_named_or_not_listed_data()
{
    QTest::addColumn<bool>("names");    // the user has a first and last name
    QTest::addColumn<int>("deleted");   // 0 never, 1 before the page opens, 2 while the page lists it,
                                        // 3 before the page opens and made again after
    QTest::addColumn<QString>("shown"); // the session's line; empty for none
    QTest::newRow("its user named") << true << 0 << "manager Fixture";
    QTest::newRow("its user without names") << false << 0 << "manager";
    QTest::newRow("its user deleted before the page opens") << true << 1 << "";
    QTest::newRow("its user without names deleted before the page opens") << false << 1 << "";
    QTest::newRow("its user deleted while the page lists it") << true << 2 << "manager Fixture";
    QTest::newRow("its user without names deleted while the page lists it") << false << 2 << "manager";
    QTest::newRow("its user without names deleted, then made again") << false << 3 << "manager";
}

// An editor logged on as another user is killed: the station keeps listing
// its session. The home page names that session's line as every other, from
// the user's record or the station's names; a session whose user the station
// no longer holds keeps the name and title the page showed it by, at the
// station's next word on its sessions too, and one the page never had a name
// for is not listed, nor counted, where it was a line with an empty name,
// until the station holds its user again.
void test_bw_page_me_station::a_killed_editors_session_is_named_or_not_listed()
{
    const QStringList child = bw_test::child_mode().split(QLatin1Char('|'));
    if (child.size() == 2 && child.first() == QLatin1String("killed_session")) {
        content_window::second_editor other;
        QVERIFY(other.log_on(quint16(child.at(1).toUInt())));
        std::printf("logged on\n");
        std::fflush(stdout);
        bw_test::wait_until([] { return false; }, 600000);
        QFAIL("not killed");
    }
    QFETCH(bool, names);
    QFETCH(int, deleted);
    QFETCH(QString, shown);
    bw_test::station station;
    QVERIFY(station.started());
    if (!names)
        for (const char *tag : {"first_name", "last_name"})
            QVERIFY(station.amend(QStringLiteral("users"), QStringLiteral("u-manager"), QLatin1String(tag), QString()));
    {
        bw_test::running_child killed(QStringLiteral("killed_session|%1").arg(station.port()),
                                      {QStringLiteral("a_killed_editors_session_is_named_or_not_listed:")
                                       + QString::fromLatin1(QTest::currentDataTag())});
        QByteArray said;
        QVERIFY2(bw_test::wait_until([&] {
                     said += killed.process.readAll();
                     return said.contains("logged on\n") || killed.process.state() == QProcess::NotRunning;
                 }) && said.contains("logged on\n"),
                 said.constData());
        killed.process.kill();
        QVERIFY(killed.process.waitForFinished(30000));
    }
    const QString record = station.record(QStringLiteral("users"), QStringLiteral("u-manager"));
    if (deleted == 1 || deleted == 3)
        QVERIFY(station.remove(QStringLiteral("users"), QStringLiteral("u-manager")));

    school_window opened;
    QVERIFY(opened.log_on(station));
    bw_connect *school = opened.school;
    bw_page_me *page = opened.page;
    // The own session and the killed one come in one word of the station.
    QVERIFY(bw_test::wait_until([&] {
        return school->state == cs_connected && !school->sync_running && session_line(page, QStringLiteral("u-admin"));
    }));
    const auto line = [page] { return session_line(page, QStringLiteral("u-manager")); };
    const auto listed = [&] { return line() ? line()->text() : QString(); };
    if (deleted == 3) {
        // Unlisted until the station holds the user again: listed then.
        QVERIFY(!line());
        QVERIFY(station.create(QStringLiteral("users"), record));
        QVERIFY2(bw_test::synced_until([school] { school->activity_timer_slot(); }, [&] { return line(); }, 200),
                 qPrintable(station.lines().join(QLatin1Char('\n'))));
    }
    const QString title = session_title(page, QStringLiteral("u-manager"));
    if (deleted == 2) {
        QCOMPARE(listed(), shown);
        QVERIFY(!title.isEmpty());
        QVERIFY(station.remove(QStringLiteral("users"), QStringLiteral("u-manager")));
        QVERIFY(bw_test::synced_until([school] { school->activity_timer_slot(); },
                                      [&] { return school->users->get_record(QStringLiteral("u-manager")).isEmpty(); },
                                      200));
        // The station's next word on its sessions, asked as the page asks
        // it after a log-on notice, lists the session of a user it no longer
        // holds (no names, no type); the page has read it once it asks no more.
        page->status_asked = true;
        emit page->call_to_connection_signal(QStringLiteral("<cmd>send_status_info</cmd>"), 30000);
        QVERIFY(bw_test::wait_until([&] { return !page->status_asked; }));
        QVERIFY(school->server_status.status_information.contains(
            QStringLiteral("<bwid>u-manager</bwid><first_name></first_name><last_name></last_name><user_type></user_type>")));
    }
    QCOMPARE(listed(), shown);
    QCOMPARE(session_title(page, QStringLiteral("u-manager")), title);
    QCOMPARE(bool(line()), !shown.isEmpty());
    QCOMPARE(page->users_panel.users_count, shown.isEmpty() ? 1 : 2);
}

BW_TEST_MAIN(test_bw_page_me_station)
#include "test_bw_page_me_station.moc"
