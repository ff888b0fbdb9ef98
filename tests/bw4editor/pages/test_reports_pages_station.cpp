#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "tests/bw4editor/pages/content/content_window_fixture.h"

// The reports page and the database settings page of the real main window, on
// the shipped texts, against the stand-in station: a super user reads a
// content's results, a result set's list and a security report, and changes
// two settings, which the station's change notice brings back to the form.
// With BW_TEST_PICTURES set to a folder, each page is kept there as a picture.
class test_reports_pages_station : public QObject
{
    Q_OBJECT

private slots:
    void reports_and_settings_against_the_station();
    void a_content_leaving_the_menu_closes_its_report_data();
    void a_content_leaving_the_menu_closes_its_report();
    void the_menus_and_tabs_follow_the_user_and_the_settings_data();
    void the_menus_and_tabs_follow_the_user_and_the_settings();
    void a_report_names_its_content_as_it_is_data();
    void a_report_names_its_content_as_it_is();
};

namespace {
void keep_picture(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_TEST_PICTURES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
// The learning manager of the main account, and the station's content of it.
const QString science_exam = QStringLiteral("<bwid>c-9</bwid><name>Science exam</name><status>1</status>"
                                            "<c_type>1</c_type><account_id><a>ac-1</a></account_id>");
const QString learning_manager = QStringLiteral("<bwid>u-lm</bwid><username>lm</username><password>secret</password>"
                                                "<user_type>3</user_type><status>1</status><account_id>ac-1</account_id>"
                                                "<first_name>Lee</first_name><last_name>Manager</last_name>");

// The real main window on the data folder, shown.
std::unique_ptr<bw4editor> open_window(const QString &data_folder)
{
    std::unique_ptr<bw4editor> window(new bw4editor(nullptr, Qt::Window, data_folder, QRect(0, 0, 1920, 1080)));
    window->quit_application = [] {};
    window->resize(1280, 900);
    window->show();
    return window;
}

bw_connect *stand_in_of(bw4editor *window)
{
    for (bw_connect *c : std::as_const(window->connections))
        if (c->connection_record.get_string(QStringLiteral("connection_id")) == QLatin1String("id-st"))
            return c;
    return nullptr;
}

// The dock's user logs on and opens the reports page; null when it is not offered.
bw_page_analysis *logged_on_reports(bw_dock *dock, bw_connect *connection)
{
    dock->connection_button->click();
    if (!bw_test::wait_until([&] { return connection->state == cs_connected && !connection->sync_running; })
        || !bw_test::wait_until([&] { return dock->offered_pages().contains(QStringLiteral("page_analysis")); }))
        return nullptr;
    dock->combo_change(QStringLiteral("page_analysis"));
    return dock->reports_page;
}
// The learning manager's editor: the real main window, logged on, on the
// reports page, and what the page told the user.
struct s_manager_window
{
    bw_test::fresh_home home;
    bw_test::program_folder program;
    bw_test::question_answerer answers{QMessageBox::Yes};
    std::unique_ptr<bw4editor> window;
    bw_connect *connection = nullptr;
    bw_dock *dock = nullptr;
    QStringList told;

    bw_page_analysis *open(const bw_test::station &station)
    {
        station.write_profile(program.path(), home.data_folder(), QStringLiteral("lm"));
        window = open_window(home.data_folder());
        connection = stand_in_of(window.get());
        dock = window->docks.value(0);
        bw_page_analysis *reports = connection && dock ? logged_on_reports(dock, connection) : nullptr;
        if (reports)
            QObject::connect(reports, &bw_page_analysis::msg_display, reports,
                             [this](const QString &text) { told << text; });
        return reports;
    }
};
}  // namespace

void test_reports_pages_station::reports_and_settings_against_the_station()
{
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-9</bwid><name>Science exam</name><status>1</status>"
                                          "<c_type>1</c_type><access>any_account</access>")));
    bw_test::fresh_home home;
    bw_test::program_folder program;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const quint16 port = bw_test::free_port();
    program.write(QStringLiteral("ports.txt"),
                  QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                      .arg(port)
                      .arg(bw_test::free_port())
                      .toUtf8());
    bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                        bw_test::encipher(QStringLiteral("<db_connections>\n<connection><connection_id>id-st</connection_id>"
                                                         "<connection_name>station</connection_name><auto_log_on>0</auto_log_on>"
                                                         "<address>127.0.0.1</address><port>%1</port><username>admin</username>"
                                                         "<password>secret</password></connection>\n</db_connections>"
                                                         "<base_dock_last_connection>id-st</base_dock_last_connection>"
                                                         "<do_not_check_for_updates>1</do_not_check_for_updates>")
                                              .arg(station.port())));
    bw_test::question_answerer answers(QMessageBox::Yes);
    std::unique_ptr<bw4editor> window = open_window(home.data_folder());

    bw_connect *connection = stand_in_of(window.get());
    QVERIFY(connection);
    QTRY_VERIFY(connection->state == cs_connected && !connection->sync_running);
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock);
    QTRY_VERIFY(dock->offered_pages().contains(QStringLiteral("page_analysis")));

    // Reports: the content from the station's table, its results in the eight sets.
    dock->combo_change(QStringLiteral("page_analysis"));
    bw_page_analysis *reports = dock->reports_page;
    QVERIFY(reports);
    QCOMPARE(dock->page_stack->currentWidget(), reports);
    QComboBox *menu = reports->results_browser.report_menu;
    const int science = menu->findData(QStringLiteral("c-9"));
    QVERIFY(science > 0);
    QCOMPARE(menu->itemText(science), QStringLiteral("Science exam"));
    menu->setCurrentIndex(science);
    QTRY_COMPARE(reports->results_browser.title->text(), QStringLiteral("Science exam"));
    QCOMPARE(reports->results_browser.analysed_line->text(), QStringLiteral("Results analysed: 12"));
    for (int i = 0; i < s_results_browser::package_count; ++i)
        QVERIFY(reports->results_browser.package(i)->panel->isVisible());
    QCOMPARE(reports->results_browser.package_0_2.percent_correct.figure->text(), QStringLiteral("76 %"));
    QTRY_COMPARE(reports->results_browser.package_0_0.percent_correct.bar->value(), 6400);

    reports->results_browser.package_0_0.results_button->click();
    QTRY_VERIFY(reports->results_browser.package_0_0.status->text().contains(QStringLiteral("candidate")));
    keep_picture(window.get(), QStringLiteral("reports_results"));

    reports->setCurrentWidget(reports->security_browser.page);
    reports->security_browser.report_menu->setCurrentIndex(1);
    QTRY_VERIFY(
        reports->security_browser.report_view->toPlainText().contains(QStringLiteral("Cancellations")));
    keep_picture(window.get(), QStringLiteral("reports_security"));
    reports->setCurrentWidget(reports->qa_browser.scroll_area);
    reports->qa_browser.report_menu->setCurrentIndex(science);
    QTRY_VERIFY(reports->qa_browser.report_labels.at(0)->isVisible());
    keep_picture(window.get(), QStringLiteral("reports_questions"));
    reports->setCurrentIndex(0);
    QCOMPARE(station.received().count(QStringLiteral("report_request")), 4);

    // A content renamed at the station is renamed in the menus at the next
    // sync; the choice stays, and nothing is asked again.
    QVERIFY(station.amend(QStringLiteral("content_records"), QStringLiteral("c-9"), QStringLiteral("name"),
                          QStringLiteral("Science exam, autumn")));
    connection->activity_timer_slot();
    QTRY_COMPARE(menu->itemText(menu->findData(QStringLiteral("c-9"))), QStringLiteral("Science exam, autumn"));
    QCOMPARE(menu->currentData().toString(), QStringLiteral("c-9"));
    QCOMPARE(reports->qa_browser.report_menu->itemText(science), QStringLiteral("Science exam, autumn"));
    QCOMPARE(station.received().count(QStringLiteral("report_request")), 4);

    // Database settings: two changes saved, and the station's notice shows them.
    QVERIFY(dock->offered_pages().contains(QStringLiteral("page_database")));
    dock->combo_change(QStringLiteral("page_database"));
    bw_page_database *settings = dock->database_page;
    QCOMPARE(dock->page_stack->currentWidget(), settings);
    auto *organisation = settings->widget()->findChild<QLineEdit *>(QStringLiteral("organisation"));
    auto *tutor_reports = settings->widget()->findChild<QCheckBox *>(QStringLiteral("editor_pages.tutor_access.analysis_page"));
    QVERIFY(organisation && tutor_reports);
    QCOMPARE(organisation->text(), QStringLiteral("The stand-in school of the tests"));
    QVERIFY(organisation->isEnabled() && !tutor_reports->isChecked());
    organisation->setText(QStringLiteral("Northside College"));
    tutor_reports->setChecked(true);
    keep_picture(window.get(), QStringLiteral("database_settings"));
    settings->ensureWidgetVisible(tutor_reports);
    QCOMPARE(tutor_reports->text(), QStringLiteral("Each Teacher may open the reports page"));
    keep_picture(window.get(), QStringLiteral("database_settings_pages"));
    QVERIFY(settings->save_button && settings->save_button->isEnabled());
    settings->save_button->click();
    QVERIFY(!settings->save_button->isEnabled());

    // The notice re-displays the form, which enables the button again, and
    // the user is told the station saved the settings.
    QTRY_VERIFY(settings->save_button->isEnabled());
    QTRY_COMPARE(dock->message_window->label->text(), settings->spec.get_string(QStringLiteral("db_settings_saved")));
    QVERIFY(dock->message_window->isVisible());
    dock->message_window->display(QString());
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    // The stand-in holds no search limit and no account dates: the form shows
    // its defaults for them, which are not the user's and are not sent.
    QVERIFY2(station.lines().contains(QStringLiteral("settings changed organisation editor_pages.tutor_access.analysis_page")),
             qPrintable(station.lines().join(QLatin1Char('|'))));
    const bw_string &held = connection->database_cache.database_settings;
    QCOMPARE(held.get_string(QStringLiteral("organisation")), QStringLiteral("Northside College"));
    QCOMPARE(held.get_int(QStringLiteral("editor_pages.tutor_access.analysis_page")), 1);
    // What the form shows now is the station's; shown again, it keeps an
    // edit typed and not yet saved, still to be saved.
    QCOMPARE(organisation->text(), QStringLiteral("Northside College"));
    QVERIFY(!settings->has_changes());
    organisation->setText(QStringLiteral("typed over"));
    settings->display_settings(held.text, true, connection->user_details.text);
    QCOMPARE(organisation->text(), QStringLiteral("typed over"));
    QVERIFY(settings->has_changes());
    QVERIFY(tutor_reports->isChecked());
    QCOMPARE(answers.asked.size(), 0);

    // The window's save command saves the page around the focus, at once.
    organisation->setText(QStringLiteral("Southside College"));
    organisation->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), organisation);
    QTest::keyClick(organisation, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(connection->database_cache.database_settings.get_string(QStringLiteral("organisation")),
                              QStringLiteral("Southside College"));
    QVERIFY(station.lines().contains(QStringLiteral("settings changed organisation")));
    QCOMPARE(answers.asked.size(), 0);

    // A save the station refuses is not lost: the user is told, the button
    // comes back once the wait is over, and the same change saves then.
    // The last save's notice reaches the page after the connection's copy:
    // its re-display of the form, which enables the button again, comes
    // before the next edit, or it would show the station's value over it.
    QTRY_VERIFY(settings->save_button->isEnabled());
    QVERIFY(station.misbehave(QStringLiteral("refuse"), QStringLiteral("db_settings_change")));
    organisation->setText(QStringLiteral("Eastside College"));
    settings->save_button->click();
    QTRY_VERIFY2(station.lines().contains(QStringLiteral("refused db_settings_change")),
                 qPrintable(station.lines().join(QLatin1Char('|'))));
    QTRY_VERIFY(window->message_window && window->message_window->isVisible()
                                 && window->message_window->label->text().contains(QStringLiteral("refused")));
    // The refusal ends the save's wait: the button is back, the edit unsaved.
    QTRY_VERIFY(settings->save_button->isEnabled());
    QVERIFY(settings->has_changes());
    QCOMPARE(organisation->text(), QStringLiteral("Eastside College"));
    settings->save_button->click();
    QTRY_COMPARE(connection->database_cache.database_settings.get_string(QStringLiteral("organisation")),
                              QStringLiteral("Eastside College"));
    QTRY_VERIFY(settings->save_button->isEnabled());
}

void test_reports_pages_station::a_content_leaving_the_menu_closes_its_report_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("moved to another account") << "moved";
    QTest::newRow("closed") << "closed";
    QTest::newRow("deleted") << "deleted";
}

// A learning manager reads a content's results; the station then takes the
// content out of the menu: the report of it goes with it, the user is told,
// and its results lists are asked for no more.
void test_reports_pages_station::a_content_leaving_the_menu_closes_its_report()
{
    QFETCH(QString, how);
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.create(QStringLiteral("content_records"), science_exam));
    QVERIFY(station.create(QStringLiteral("users"), learning_manager));
    for (const char *setting : {"editor_pages.learning_manager_access.analysis_page", "reports.show_individual_links"})
        QVERIFY(station.command(QStringLiteral("<cmd>setting</cmd><name>%1</name><value>%2</value>")
                                    .arg(QLatin1String(setting),
                                         QLatin1String(setting).startsWith(QLatin1String("editor")) ? QStringLiteral("1")
                                                                                                     : QStringLiteral("3"))));
    s_manager_window manager;
    bw_page_analysis *reports = manager.open(station);
    QVERIFY(reports);
    bw_connect *connection = manager.connection;
    const QStringList &told = manager.told;
    QComboBox *menu = reports->results_browser.report_menu;
    menu->setCurrentIndex(menu->findData(QStringLiteral("c-9")));
    QTRY_COMPARE(reports->results_browser.title->text(), QStringLiteral("Science exam"));
    QVERIFY(reports->results_browser.package_0_0.panel->isVisible());
    QVERIFY(reports->results_browser.package_0_0.results_button->isVisible());

    if (how == QLatin1String("moved"))
        QVERIFY(station.amend(QStringLiteral("content_records"), QStringLiteral("c-9"), QStringLiteral("account_id"),
                              QStringLiteral("<a>ac-2</a>")));
    else if (how == QLatin1String("closed"))
        QVERIFY(station.amend(QStringLiteral("content_records"), QStringLiteral("c-9"), QStringLiteral("status"),
                              QStringLiteral("0")));
    else
        QVERIFY(station.remove(QStringLiteral("content_records"), QStringLiteral("c-9")));
    QVERIFY(bw_test::wait_until([&] {
        connection->activity_timer_slot();
        QTest::qWait(200);
        return menu->findData(QStringLiteral("c-9")) < 0;
    }));
    // What the station holds now is not the learning manager's to report on.
    const bw_string held(station.record(QStringLiteral("content_records"), QStringLiteral("c-9")));
    QVERIFY(held.is_empty() || held.get_int(QStringLiteral("status"), -2) < 1
            || !bw_page_rules::belongs_to_account(held.get_string(QStringLiteral("account_id")), QStringLiteral("ac-1")));
    // The menu chooses none, and nothing of the content's report stays.
    QCOMPARE(menu->currentIndex(), 0);
    QVERIFY(reports->results_browser.title->text().isEmpty());
    QVERIFY(reports->results_browser.analysed_line->text().isEmpty());
    for (int i = 0; i < s_results_browser::package_count; ++i)
        QVERIFY(!reports->results_browser.package(i)->panel->isVisible());
    QVERIFY(reports->results_browser.content_id.isEmpty());
    QVERIFY2(told.contains(reports->page_spec.get_string(QStringLiteral("report_content_gone"))),
             qPrintable(told.join(QLatin1Char('\n'))));
    // Its results lists are asked for no more.
    const qsizetype asked = station.received().count(QStringLiteral("report_request"));
    reports->results_browser.package_0_0.results_button->click();
    QVERIFY(bw_test::wait_until([&] {
        connection->activity_timer_slot();
        return station.received().count(QStringLiteral("stay_alive")) > 0;
    }));
    QCOMPARE(station.received().count(QStringLiteral("report_request")), asked);
    manager.window->close();
}

void test_reports_pages_station::the_menus_and_tabs_follow_the_user_and_the_settings_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    QTest::newRow("own user moved to another account") << "users" << "account_id" << "ac-3";
    QTest::newRow("question analysis closed to the user's type") << "settings" << "reports.show_question_analysis" << "4";
    QTest::newRow("security reports opened to the user's type") << "settings" << "reports.show_security_reports" << "3";
}

// A learning manager reads a content's results; another editor then moves
// the manager to another account, or changes who may read which report: the
// menus offer the contents of the account the manager is in now and the tabs
// what the type may read now, as the next log-on would show them, where they
// stayed as at the log-on and asked the station for what was no longer the
// user's to read.
void test_reports_pages_station::the_menus_and_tabs_follow_the_user_and_the_settings()
{
    QFETCH(QString, table);
    QFETCH(QString, tag);
    QFETCH(QString, value);
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.create(QStringLiteral("content_records"), science_exam));
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-10</bwid><name>History exam</name><status>1</status>"
                                          "<c_type>1</c_type><account_id><a>ac-3</a></account_id>")));
    QVERIFY(station.create(QStringLiteral("accounts"),
                           QStringLiteral("<bwid>ac-3</bwid><name>North account</name><status>1</status>")));
    QVERIFY(station.create(QStringLiteral("users"), learning_manager));
    const std::pair<const char *, const char *> settings[] = {
        {"editor_pages.learning_manager_access.analysis_page", "1"},
        {"editor_pages.database_manager_access.database_page", "1"},
        {"reports.show_question_analysis", "3"},
        {"reports.show_security_reports", "4"}};
    for (const auto &[name, setting] : settings)
        QVERIFY(station.command(QStringLiteral("<cmd>setting</cmd><name>%1</name><value>%2</value>")
                                    .arg(QLatin1String(name), QLatin1String(setting))));
    // The other editor, a database manager, changes the settings.
    content_window::second_editor other;
    QVERIFY(other.log_on(station.port()));
    s_manager_window manager;
    bw_page_analysis *reports = manager.open(station);
    QVERIFY(reports);
    bw_connect *connection = manager.connection;
    const QStringList &told = manager.told;
    QComboBox *menu = reports->results_browser.report_menu;
    QVERIFY(menu->findData(QStringLiteral("c-10")) < 0);
    menu->setCurrentIndex(menu->findData(QStringLiteral("c-9")));
    QVERIFY(bw_test::wait_until([&] { return reports->results_browser.title->text() == QLatin1String("Science exam"); }));
    const auto tab_shown = [reports](QWidget *tab) { return reports->indexOf(tab) >= 0; };
    QVERIFY(tab_shown(reports->qa_browser.scroll_area));
    QVERIFY(!tab_shown(reports->security_browser.page));

    if (table == QLatin1String("users")) {
        QVERIFY(station.amend(table, QStringLiteral("u-lm"), tag, value));
    } else {
        // A setting of a section is sent within it, as the settings page sends it.
        bw_string data;
        data.set(tag, value);
        other.connection->send(QStringLiteral("<cmd>db_settings_change</cmd><change_data>") + data.text
                                   + QStringLiteral("</change_data><change_list>")
                                   + bw_string::element(QStringLiteral("tag"), tag) + QStringLiteral("</change_list>"),
                               20000);
        QVERIFY(bw_test::wait_until([&] { return station.lines().contains(QStringLiteral("settings changed ") + tag); }));
    }
    const auto followed = [&] {
        if (table == QLatin1String("users"))
            return menu->findData(QStringLiteral("c-9")) < 0 && menu->findData(QStringLiteral("c-10")) > 0;
        if (tag == QLatin1String("reports.show_question_analysis"))
            return !tab_shown(reports->qa_browser.scroll_area);
        return tab_shown(reports->security_browser.page);
    };
    QVERIFY(bw_test::synced_until([connection] { connection->activity_timer_slot(); }, followed, 200));
    const qsizetype asked = station.received().count(QStringLiteral("report_request"));
    if (table == QLatin1String("users")) {
        // The report of the old account's content closes, and the user is told.
        QCOMPARE(menu->currentIndex(), 0);
        QVERIFY(reports->results_browser.title->text().isEmpty());
        QVERIFY(reports->results_browser.content_id.isEmpty());
        QVERIFY2(told.contains(reports->page_spec.get_string(QStringLiteral("report_content_gone"))),
                 qPrintable(told.join(QLatin1Char('\n'))));
        // Its results lists are asked for no more; the new account's content is.
        reports->results_browser.package_0_0.results_button->click();
        menu->setCurrentIndex(menu->findData(QStringLiteral("c-10")));
        QVERIFY(bw_test::wait_until(
            [&] { return reports->results_browser.title->text() == QLatin1String("History exam"); }));
        QCOMPARE(station.received().count(QStringLiteral("report_request")), asked + 1);
    } else if (tag == QLatin1String("reports.show_question_analysis")) {
        // A question analysis is asked for no more.
        const qsizetype alive = station.received().count(QStringLiteral("stay_alive"));
        reports->qa_browser.report_menu->setCurrentIndex(reports->qa_browser.report_menu->findData(QStringLiteral("c-9")));
        QVERIFY(bw_test::synced_until([connection] { connection->activity_timer_slot(); },
                                      [&] { return station.received().count(QStringLiteral("stay_alive")) > alive; },
                                      200));
        QCOMPARE(station.received().count(QStringLiteral("report_request")), asked);
    } else {
        // A security report is asked for now.
        reports->security_browser.report_menu->setCurrentIndex(1);
        QVERIFY(bw_test::wait_until(
            [&] { return station.received().count(QStringLiteral("report_request")) == asked + 1; }));
    }
    manager.window->close();
}

void test_reports_pages_station::a_report_names_its_content_as_it_is_data()
{
    QTest::addColumn<bool>("questions");
    QTest::newRow("results summary") << false;
    QTest::newRow("question analysis") << true;
}

// A content whose name holds an ampersand and quotes: its report's menu
// entry, its title and the title as drawn show the name as it is, never as
// markup would write it.
void test_reports_pages_station::a_report_names_its_content_as_it_is()
{
    QFETCH(bool, questions);
    const QString name = QStringLiteral("Maths & \"Physics\" 'B' &amp;");
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.create(QStringLiteral("content_records"), QString(science_exam).replace(QStringLiteral("Science exam"), name)));
    QVERIFY(station.create(QStringLiteral("users"), learning_manager));
    QVERIFY(station.command(
        QStringLiteral("<cmd>setting</cmd><name>editor_pages.learning_manager_access.analysis_page</name><value>1</value>")));
    QVERIFY(station.command(QStringLiteral("<cmd>setting</cmd><name>reports.show_question_analysis</name><value>1</value>")));
    s_manager_window manager;
    bw_page_analysis *reports = manager.open(station);
    QVERIFY(reports);
    QComboBox *menu = questions ? reports->qa_browser.report_menu : reports->results_browser.report_menu;
    QLabel *title = questions ? reports->qa_browser.title : reports->results_browser.title;
    QVERIFY(menu && title);
    if (questions)
        reports->setCurrentWidget(reports->qa_browser.scroll_area);
    const int entry = menu->findData(QStringLiteral("c-9"));
    QVERIFY(entry > 0);
    QCOMPARE(menu->itemText(entry), name);
    menu->setCurrentIndex(entry);
    QTRY_COMPARE(title->text(), name);
    QCOMPARE(title->textFormat(), Qt::PlainText);
    auto *drawn = qobject_cast<bw_name_label *>(title);
    QVERIFY(drawn);
    // Drawn whole once the page is laid out.
    QTRY_COMPARE(drawn->shown_text(), name);
    keep_picture(manager.window.get(), questions ? QStringLiteral("report_name_questions") : QStringLiteral("report_name_results"));
    manager.window->close();
}

BW_TEST_MAIN(test_reports_pages_station)
#include "test_reports_pages_station.moc"
