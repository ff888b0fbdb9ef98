#include <QAbstractItemView>
#include <QApplication>
#include <QtTest>

#include <memory>

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "content_window_fixture.h"

// The access rules, pass categories and accounts of one content record, set
// in the real main window on the shipped data, saved to the stand-in station
// and back with its notices. BW_CONTENT_PNG_DIR names a folder for pictures.
class test_bw_page_content_access_window : public QObject
{
    Q_OBJECT

private slots:
    void access_and_pass_categories_saved_and_back();
};

using namespace content_window;

void test_bw_page_content_access_window::access_and_pass_categories_saved_and_back()
{
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.create(
        QStringLiteral("content_records"),
        QStringLiteral("<bwid>c-9</bwid><name>Access exam</name><c_type>1</c_type><status>0</status>"
                       "<account_id><a>ac-1</a></account_id>"
                       "<candidate_access><available>yes</available><view>yes</view></candidate_access>"
                       "<pass_category><level_1><pass>1</pass><colour>1</colour><result_description>Passed"
                       "</result_description></level_1></pass_category>")));
    bw_test::fresh_home home;
    bw_test::program_folder program;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    program.write(QStringLiteral("ports.txt"),
                  QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                      .arg(bw_test::free_port())
                      .arg(bw_test::free_port())
                      .toUtf8());
    bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                        bw_test::encipher(QStringLiteral("<db_connections>\n<connection><connection_id>id-st</connection_id>"
                                                         "<connection_name>Stand-in</connection_name>"
                                                         "<auto_log_on>0</auto_log_on><address>127.0.0.1</address>"
                                                         "<port>%1</port><username>admin</username>"
                                                         "<password>secret</password></connection>\n</db_connections>"
                                                         "<do_not_check_for_updates>1</do_not_check_for_updates>")
                                              .arg(station.port())));
    bw_test::question_answerer answers(QMessageBox::Yes);
    std::unique_ptr<bw4editor> window(
        new bw4editor(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1600, 1000)));
    window->quit_application = [] {};
    window->resize(1500, 950);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    bw_connect *connection = nullptr;
    for (bw_connect *c : window->connections)
        if (c->connection_record.get_string(QStringLiteral("connection_id")) == QLatin1String("id-st"))
            connection = c;
    QVERIFY(connection);
    QTRY_VERIFY_WITH_TIMEOUT(connection->state == cs_connected && !connection->sync_running, 20000);
    bw_page_content *page = reach_content_page(window->docks.value(0), connection);
    QVERIFY(page);

    page->find_name.line_edit->setText(QStringLiteral("access"));
    page->find_content_slot();
    const int row = row_named(page, QStringLiteral("Access exam"));
    QVERIFY(row >= 0);
    QTest::mouseClick(page->found_content_table->cellWidget(row, 6), Qt::LeftButton);

    // The tutor's rules: by user group, results stepped through.
    page->content_tabs->setCurrentIndex(bw_content_page_keys::access_tab_index);
    while (page->individual_access_show_button->isEnabled())
        QTest::mouseClick(page->individual_access_show_button, Qt::LeftButton);
    QTabWidget *roles = page->individual_access_tabs.tab_widget;
    QVERIFY(roles->isTabEnabled(1));
    roles->setCurrentIndex(1);
    QComboBox *available = page->individual_ca_available[1].combo_box;
    QVERIFY(available->isVisible() && available->isEnabled());
    available->setFocus();
    QCOMPARE(QApplication::focusWidget(), available);
    available->setCurrentIndex(available->findData(QStringLiteral("see_usergroup_membership")));
    QComboBox *results = page->individual_ca_view_result[1].combo_box;
    results->setFocus();
    results->setCurrentIndex(results->findData(QStringLiteral("yes_and_step")));
    picture(window.get(), page, bw_content_page_keys::access_tab_index, QStringLiteral("access_tutor"));

    // The pass categories: level 2 a pass named "Merit" in colour 9.
    // Leaving the access tab saves its rules; the save buttons wait for the
    // station's notice.
    page->content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
    QVERIFY(page->change_queue.isEmpty());
    QVERIFY(!page->individual_save_button->isEnabled());
    connection->activity_timer_slot();
    QTRY_VERIFY_WITH_TIMEOUT(page->individual_save_button->isEnabled(), 10000);
    while (page->individual_show_button->isEnabled())
        QTest::mouseClick(page->individual_show_button, Qt::LeftButton);
    bw_table_widget *levels = page->individual_pass_category.pass_category_table;
    QVERIFY(levels->isVisible() && levels->isEnabled());
    levels->item(1, 0)->setCheckState(Qt::Checked);
    levels->item(1, 2)->setText(QStringLiteral("Merit"));
    QTest::mouseClick(levels->viewport(), Qt::LeftButton, {}, levels->visualItemRect(levels->item(1, 1)).center());
    QVERIFY(page->pass_category_cell_editor.combo);
    if (const QString folder = qEnvironmentVariable("BW_CONTENT_PNG_DIR"); !folder.isEmpty()) {
        QTest::qWait(300);
        page->pass_category_cell_editor.combo->view()->window()->grab().save(folder
                                                                             + QStringLiteral("/colour_list.png"));
    }
    page->pass_category_cell_editor.combo->setCurrentIndex(9);
    picture(window.get(), page, bw_content_page_keys::view_tab_index, QStringLiteral("view_pass_categories"));
    QTest::mouseClick(page->individual_save_button, Qt::LeftButton);

    const QStringList expected = {
        QStringLiteral("<cmd>editor_content_change</cmd><content0><bwid>c-9</bwid><change_list>"
                       "<tag>tutor_access.available</tag><tag>tutor_access.view</tag><tag>tutor_access.view_result</tag>"
                       "<tag>tutor_access.allow_results_step_through</tag></change_list>"
                       "<change_data><tutor_access><available>see_usergroup_membership</available>\n<view>yes</view>\n"
                       "<view_result>yes</view_result>\n<allow_results_step_through>yes</allow_results_step_through>\n"
                       "</tutor_access>\n</change_data></content0>"),
        QStringLiteral("<cmd>editor_content_change</cmd><content0><bwid>c-9</bwid><change_list>"
                       "<tag>pass_category.level_2.pass</tag><tag>pass_category.level_2.result_description</tag>"
                       "<tag>pass_category.level_2.colour</tag></change_list>"
                       "<change_data><pass_category><level_2><pass>1</pass>\n<result_description>Merit"
                       "</result_description>\n<colour>9</colour>\n</level_2>\n</pass_category>\n</change_data>"
                       "</content0>")};
    QStringList arrived;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            arrived.clear();
            for (const QString &line : station.lines())
                if (line.startsWith(QStringLiteral("content_change ")))
                    arrived << QString::fromUtf8(QByteArray::fromBase64(line.mid(15).toLatin1()));
            return arrived.size() >= 2;
        }(),
        10000);
    QCOMPARE(arrived, expected);

    // The station's notices bring the record back: the rows show what was saved.
    connection->activity_timer_slot();
    QTRY_VERIFY_WITH_TIMEOUT(page->content_records.at(page->shown_record)
                                     .record.get_string(QStringLiteral("pass_category.level_2.colour"))
                                 == QLatin1String("9"),
                             10000);
    QTRY_VERIFY(page->individual_save_button->isEnabled());
    QVERIFY(page->change_queue.isEmpty());
    QCOMPARE(page->individual_ca_available[1].combo_box->currentData().toString(),
             QStringLiteral("see_usergroup_membership"));
    QCOMPARE(page->individual_ca_view_result[1].combo_box->currentData().toString(), QStringLiteral("yes_and_step"));
    QCOMPARE(page->individual_ca_available[0].combo_box->currentData().toString(), QStringLiteral("yes"));
    QCOMPARE(levels->item(1, 0)->checkState(), Qt::Checked);
    QCOMPARE(levels->item(1, 2)->text(), QStringLiteral("Merit"));
    QCOMPARE(levels->item(1, 1)->background().color(),
             QColor(QLatin1Char('#') + page->database_settings.get_string(QStringLiteral("colour_9.value"))));
    QVERIFY(!page->database_settings.get_string(QStringLiteral("colour_9.value")).isEmpty());
    QCOMPARE(levels->item(0, 2)->text(), QStringLiteral("Passed"));
}

QTEST_MAIN(test_bw_page_content_access_window)
#include "test_bw_page_content_access_window.moc"
