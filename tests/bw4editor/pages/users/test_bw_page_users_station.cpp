#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"

// The users page in the main window, logged on to the stand-in station on
// the shipped texts: users are created, refused and found again.
class test_bw_page_users_station : public QObject
{
    Q_OBJECT

private slots:
    void create_users_against_the_station();
};

void test_bw_page_users_station::create_users_against_the_station()
{
    bw_test::station station;
    QVERIFY(station.started());
    bw_test::fresh_home home;
    bw_test::program_folder program;
    station.write_profile(program.path(), home.data_folder());
    bw_test::question_answerer answers(QMessageBox::Yes);
    auto window = std::make_unique<bw4editor>(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1600, 1000));
    window->quit_application = [] {};
    window->resize(1280, 860);
    window->show();
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock);
    // The page is built when the log-on offers it.
    QTRY_VERIFY(dock->users_page);
    bw_page_users *page = dock->users_page;
    bw_connect *connection = nullptr;
    for (bw_connect *c : window->connections)
        if (c->connection_record.get_string(QStringLiteral("connection_name")) == QLatin1String("Stand-in"))
            connection = c;
    QVERIFY(connection);
    // The page is set at log-on and again once the tables have arrived.
    QTRY_VERIFY(connection->state == cs_connected && !connection->sync_running && page->users_db
                                 && page->users_table->rowCount() >= 4);
    dock->combo_change(QStringLiteral("page_users"));
    QTRY_VERIFY(page->isVisible());
    QCOMPARE(page->user_type_titles.at(1), QStringLiteral("Student"));

    // Three users, one of them under a name the station has taken since the
    // editor last heard from it.
    QVERIFY(station.create(QStringLiteral("users"), QStringLiteral("<bwid>u-late</bwid><username>latecomer</username>"
                                                                   "<user_type>1</user_type><status>1</status>")));
    page->users_tabs->setCurrentIndex(2);
    QTableWidget *table = page->create_table;
    const QStringList rows[] = {{"Ada", "Lovelace", "ada.l", "engine", "Teacher", "ada@example.org"},
                                {"Grace", "Hopper", "ghopper", "cobol"},
                                {"Late", "Comer", "latecomer", "secret"}};
    table->setRowCount(3);
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < rows[row].size(); ++i)
            table->setItem(row, 2 + i, new QTableWidgetItem(rows[row].at(i)));
    const auto users_of_main_account = [connection] {
        return bw_string(connection->accounts->get_record(QStringLiteral("ac-1"))).get_int(QStringLiteral("number_of_users"), 0);
    };
    const qint64 users_before = users_of_main_account();
    QVERIFY(users_before >= 4);
    QComboBox *account = page->create_account_menu.combo_box;
    account->setCurrentIndex(account->findData(QStringLiteral("ac-1")));
    QVERIFY(account->currentIndex() >= 0);
    page->create_button->click();
    QTRY_VERIFY(station.lines().contains(QStringLiteral("new_users created 2 email 1")));
    // The station's refusal comes back as the one row left, marked.
    QTRY_VERIFY(page->create_button->isEnabled());
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("latecomer"));
    QCOMPARE(table->item(0, 6)->toolTip(), page->spec.get_string(QStringLiteral("username_not_unique_warning_server")));
    QCOMPARE(table->item(0, 6)->background().color(), QColor(QStringLiteral("#ff8888")));

    // The new users reach the editor by the next sync, and a find shows them.
    connection->activity_timer_slot();
    const auto listed = [page](const QString &username) {
        for (const s_user_details &user : std::as_const(page->user_list))
            if (user.username == username)
                return true;
        return false;
    };
    QTRY_VERIFY(listed(QStringLiteral("ghopper")) && listed(QStringLiteral("ada.l")));
    // The station counts them on their account, as the account's next limit check reads.
    QTRY_COMPARE(users_of_main_account(), users_before + 2);
    page->users_tabs->setCurrentIndex(0);
    page->find_last_name.line_edit->setText(QStringLiteral("o"));
    page->find_button->click();
    QStringList found;
    for (int row = 0; row < page->users_table->rowCount(); ++row)
        found << page->users_model->text(row, 4);
    found.sort();
    QCOMPARE(found, QStringList({"ada.l", "ghopper"}));
    const int ada = page->users_model->text(0, 4) == QLatin1String("ada.l") ? 0 : 1;
    QCOMPARE(page->users_model->text(ada, 6), QStringLiteral("Teacher"));

    const QString pictures = qEnvironmentVariable("BW_TEST_PICTURES");
    if (!pictures.isEmpty()) {
        window->grab().save(pictures + QStringLiteral("/users_find.png"));
        for (int i = 0; i < 4; ++i)
            page->find_plus_button->click();
        page->global_edit_what_to_change.combo_box->setCurrentIndex(
            page->global_edit_what_to_change.combo_box->findData(QStringLiteral("set_user_type")));
        QTest::qWait(100);
        window->grab().save(pictures + QStringLiteral("/users_find_level_4.png"));
        page->view_button_slot(page->users_model->text(ada, 0));
        page->individual_show_button->click();
        page->individual_show_button->click();
        QTest::qWait(100);
        window->grab().save(pictures + QStringLiteral("/users_view.png"));
        page->users_tabs->setCurrentIndex(2);
        QTest::qWait(100);
        window->grab().save(pictures + QStringLiteral("/users_create.png"));
    }
    window->close();
}

BW_TEST_MAIN(test_bw_page_users_station)
#include "test_bw_page_users_station.moc"
