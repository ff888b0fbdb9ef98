#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "tests/bw4editor/pages/users/users_found_cells.h"

// The users page in the main window against the stand-in station, on the
// shipped texts: a global edit saves, the station's notices come back by
// sync, and the page's list, panel, buttons and finds follow them.
class test_bw_page_users_notices_station : public QObject
{
    Q_OBJECT

private slots:
    void global_status_change_comes_back();
};

void test_bw_page_users_notices_station::global_status_change_comes_back()
{
    bw_test::station station;
    QVERIFY(station.started());
    bw_test::fresh_home home;
    bw_test::program_folder program;
    station.write_profile(program.path(), home.data_folder());
    // Kept in scope for the rest of the test, because the global edit asks before it acts and its
    // questions are counted in asked.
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
    // The wait includes the table's rows: the three users changed below and the one already
    // inactive make the four that the last find expects.
    QTRY_VERIFY(connection->state == cs_connected && !connection->sync_running && page->users_db
                                 && page->users_table->rowCount() >= 4);
    dock->combo_change(QStringLiteral("page_users"));
    QTRY_VERIFY(page->isVisible());

    const QStringList changed{QStringLiteral("u-manager"), QStringLiteral("u-closed"), QStringLiteral("u-candidate")};
    // An id missing from the list gives -3, which can equal neither the 1 expected before the
    // change nor the 0 expected after it.
    const auto status_of = [page](const QString &bwid) {
        for (const s_user_details &user : std::as_const(page->user_list))
            if (user.bwid == bwid)
                return user.status;
        return -3;
    };
    for (const QString &bwid : changed)
        QCOMPARE(status_of(bwid), 1);
    const auto row_of = [page](const QString &bwid) {
        for (int row = 0; row < page->users_table->rowCount(); ++row)
            if (page->users_model->text(row, 0) == bwid)
                return row;
        return -1;
    };
    // Picks by the item's data, not its text, so the test does not depend on the wording of the
    // menus.
    const auto choose = [](bw_widget &row, const QString &data) {
        const int index = row.combo_box ? row.combo_box->findData(data) : -1;
        QVERIFY2(index >= 0, qPrintable(data));
        row.combo_box->setCurrentIndex(index);
    };

    // One of the three is open in the panel while the others are changed with it.
    page->view_button_slot(QStringLiteral("u-candidate"));
    QCOMPARE(page->individual_status.combo_box->currentData().toString(), QStringLiteral("1"));
    page->users_tabs->setCurrentIndex(0);
    for (int i = 0; i < 4; ++i)
        page->find_plus_button->click();
    choose(page->global_edit_what_to_change, QStringLiteral("set_status"));
    choose(page->global_edit_range, QStringLiteral("selected"));
    choose(page->global_edit_status, QStringLiteral("0"));
    // The row is looked up anew for each user by the id in column 0, so the test assumes nothing
    // about the table's order.
    for (const QString &bwid : changed) {
        QVERIFY2(row_of(bwid) >= 0, qPrintable(bwid));
        tick_found_cell(*page, row_of(bwid), Qt::Checked);
    }
    page->global_edit_change_button.push_button->click();
    // The one change raises two questions, both answered Yes. The save button then stays off until
    // the sync below has brought the change back.
    QCOMPARE(answers.asked.size(), 2);
    QVERIFY(!page->save_button->isEnabled());
    for (const QString &bwid : changed)
        QTRY_VERIFY(station.lines().contains(QStringLiteral("users_change ") + bwid));

    // The changes reach the editor by the next sync, as everybody else's do.
    connection->activity_timer_slot();
    // All three are waited for in one condition, so the plain comparisons after it run on a list
    // that has fully caught up.
    QTRY_VERIFY(status_of(QStringLiteral("u-manager")) == 0 && status_of(QStringLiteral("u-closed")) == 0
                                 && status_of(QStringLiteral("u-candidate")) == 0);
    QCOMPARE(page->shown_user.get_string(QStringLiteral("status")), QStringLiteral("0"));
    QCOMPARE(page->individual_status.combo_box->currentData().toString(), QStringLiteral("0"));
    QVERIFY(page->save_button->isEnabled() && page->individual_save_button->isEnabled());
    QVERIFY(page->change_queue.isEmpty());

    // A find by status now lists the three with the user inactive before.
    choose(page->find_status, QStringLiteral("0"));
    page->find_button->click();
    QStringList found;
    for (int row = 0; row < page->users_table->rowCount(); ++row)
        found << page->users_model->text(row, 0);
    // Sorted because only the set of users found is under test, not the order of the rows.
    found.sort();
    QCOMPARE(found, (QStringList{"u-candidate", "u-closed", "u-inactive", "u-manager"}));

    const QString pictures = qEnvironmentVariable("BW_TEST_PICTURES");
    if (!pictures.isEmpty()) {
        window->grab().save(pictures + QStringLiteral("/users_status_found.png"));
        page->view_button_slot(QStringLiteral("u-candidate"));
        page->individual_show_button->click();
        page->individual_show_button->click();
        QTest::qWait(100);
        window->grab().save(pictures + QStringLiteral("/users_status_view.png"));
    }
    window->close();
}

BW_TEST_MAIN(test_bw_page_users_notices_station)
#include "test_bw_page_users_notices_station.moc"
