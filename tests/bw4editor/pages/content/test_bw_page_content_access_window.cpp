/*
 * Drives the content page in the main window against a test station and checks the whole round
 * trip of access and pass settings. A test seeds records in the station, opens a window on its
 * port, edits through the widgets, and then compares the messages that reached the station,
 * decoded from its log, with the exact text expected. Calling activity_timer_slot on the
 * connection then brings the station's notices back, and the widgets and the cached record are
 * checked again. The order matters: seeding comes before opening, and a message must have arrived
 * before a sync is asked for. The last test adds a second logged-on editor that changes the same
 * record while an edit is still unsaved in the first.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QTemporaryDir>
#include "bw_test_main.h"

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
    // Qt Test runs these private slots in the order they are declared. Each builds its own station
    // and window, so no record or queued change passes from one to the next.
    void access_and_pass_categories_saved_and_back();
    void a_borrow_pick_is_saved_and_shows_the_lenders_rules();
    void access_rows_follow_a_second_editor_while_an_edit_waits();
};

using namespace content_window;

// Two saves are made by two routes: the access rules go out by leaving their tab, the pass
// categories by a click on the save button. Both messages are then compared in one list, which
// also fixes their order.
void test_bw_page_content_access_window::access_and_pass_categories_saved_and_back()
{
    // Declared before the window fixture, so it is destroyed after it and the window's connection
    // has a station to talk to until the end.
    bw_test::station station;
    QVERIFY(station.started());
    // The record starts with candidate rules but no tutor rules, and with level 1 of the pass
    // categories but no level 2. What the test saves is therefore new in the record, and the
    // existing parts show whether a save disturbs their neighbours.
    QVERIFY(station.create(
        QStringLiteral("content_records"),
        QStringLiteral("<bwid>c-9</bwid><name>Access exam</name><c_type>1</c_type><status>0</status>"
                       "<account_id><a>ac-1</a></account_id>"
                       "<candidate_access><available>yes</available><view>yes</view></candidate_access>"
                       "<pass_category><level_1><pass>1</pass><colour>1</colour><result_description>Passed"
                       "</result_description></level_1></pass_category>")));
    station_window fixture;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    fixture.window->activateWindow();
    // QApplication::focusWidget returns null while no window of the application is active, so the
    // focus check further down would fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get(), bw_test::wait_ms));
    bw4editor *window = fixture.window.get();
    bw_connect *connection = fixture.connection;
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    QVERIFY(show_found(page, QStringLiteral("access"), QStringLiteral("Access exam")));

    // The tutor's rules: by user group, results stepped through.
    page->content_tabs->setCurrentIndex(bw_content_page_keys::access_tab_index);
    // The loop clicks until the button disables itself, so the test need not know how many clicks
    // bring out the last rows. The rows must be on view before the isVisible checks below can
    // hold.
    while (page->individual_access_show_button->isEnabled())
        QTest::mouseClick(page->individual_access_show_button, Qt::LeftButton);
    QTabWidget *roles = page->individual_access_tabs.tab_widget;
    // Index 0 is the candidate's tab and index 1 the tutor's. The arrays of access widgets use the
    // same index, which is why entry 1 ends up in the tutor_access tags.
    QVERIFY(roles->isTabEnabled(1));
    roles->setCurrentIndex(1);
    QComboBox *available = page->individual_ca_available[1].combo_box;
    QVERIFY(available->isVisible() && available->isEnabled());
    available->setFocus();
    QCOMPARE(QApplication::focusWidget(), available);
    // One pick can stand for two stored fields. This one is saved as available =
    // see_usergroup_membership together with view = yes, although the view field was not touched
    // by itself.
    available->setCurrentIndex(available->findData(QStringLiteral("see_usergroup_membership")));
    QComboBox *results = page->individual_ca_view_result[1].combo_box;
    results->setFocus();
    // The pick yes_and_step is likewise split on saving, into view_result = yes and
    // allow_results_step_through = yes. With the pick above that makes the four tags of the first
    // expected message.
    results->setCurrentIndex(results->findData(QStringLiteral("yes_and_step")));
    picture(window, page, bw_content_page_keys::access_tab_index, QStringLiteral("access_tutor"));

    // The pass categories: level 2 a pass named "Merit" in colour 9.
    // Leaving the access tab saves its rules; the save buttons wait for the
    // station's notice.
    page->content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
    // An empty queue shows that the change of tab alone handed the rules over. The second edit
    // must not start before the button is enabled again, or the click on it would do nothing.
    QVERIFY(page->change_queue.isEmpty());
    QVERIFY(!page->individual_save_button->isEnabled());
    // The slot is called directly so that the sync happens now and the test does not depend on
    // when the timer fires.
    connection->activity_timer_slot();
    QTRY_VERIFY(page->individual_save_button->isEnabled());
    while (page->individual_show_button->isEnabled())
        QTest::mouseClick(page->individual_show_button, Qt::LeftButton);
    bw_table_widget *levels = page->individual_pass_category.pass_category_table;
    QVERIFY(levels->isVisible() && levels->isEnabled());
    // Row numbers start at 0 and levels at 1, so row 1 is level_2. Column 0 holds the pass tick,
    // column 1 the colour and column 2 the description.
    levels->item(1, 0)->setCheckState(Qt::Checked);
    levels->item(1, 2)->setText(QStringLiteral("Merit"));
    // The colour cell has no editor until it is clicked. The click goes to the viewport because
    // item positions are given in its coordinates, and the check after it makes sure the combo box
    // exists before it is used.
    QTest::mouseClick(levels->viewport(), Qt::LeftButton, {}, levels->visualItemRect(levels->item(1, 1)).center());
    QVERIFY(page->pass_category_cell_editor.combo);
    // Taken only when the folder is named. The open list is a window of its own, so it is grabbed
    // through the view's window; the short wait gives it time to be painted.
    if (const QString folder = qEnvironmentVariable("BW_CONTENT_PNG_DIR"); !folder.isEmpty()) {
        QTest::qWait(300);
        page->pass_category_cell_editor.combo->view()->window()->grab().save(folder
                                                                             + QStringLiteral("/colour_list.png"));
    }
    // Entry 9 of the list is saved as colour 9, as the second expected message and the colour_9
    // setting below both show.
    page->pass_category_cell_editor.combo->setCurrentIndex(9);
    picture(window, page, bw_content_page_keys::view_tab_index, QStringLiteral("view_pass_categories"));
    QTest::mouseClick(page->individual_save_button, Qt::LeftButton);

    // The text is compared whole, so tag order, element order and the line break after each closed
    // element all count. Level 1 must not appear in the second message, since only changed fields
    // are sent.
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
    QTRY_VERIFY(
        [&] {
            // The lambda runs again on each poll, so the list is emptied first; otherwise a
            // message seen in two polls would be counted twice and end the wait too early.
            arrived.clear();
            // The prefix with its trailing space is 15 characters long, so mid(15) leaves just the
            // base64 text of the message.
            for (const QString &line : station.lines())
                if (line.startsWith(QStringLiteral("content_change ")))
                    arrived << QString::fromUtf8(QByteArray::fromBase64(line.mid(15).toLatin1()));
            return arrived.size() >= 2;
        }());
    // The wait ends at two or more messages, and this comparison then fails if an extra one has
    // come in or the two are in the wrong order.
    QCOMPARE(arrived, expected);

    // The station's notices bring the record back: the rows show what was saved.
    connection->activity_timer_slot();
    // The cached record takes the colour from the notice, so this wait shows that the change came
    // back from the station. The widget checks below rely on it.
    QTRY_VERIFY(page->current_record(page->content_list.bwid(page->shown_record)).get_string(QStringLiteral("pass_category.level_2.colour"))
                                 == QLatin1String("9"));
    QTRY_VERIFY(page->individual_save_button->isEnabled());
    QVERIFY(page->change_queue.isEmpty());
    QCOMPARE(page->individual_ca_available[1].combo_box->currentData().toString(),
             QStringLiteral("see_usergroup_membership"));
    QCOMPARE(page->individual_ca_view_result[1].combo_box->currentData().toString(), QStringLiteral("yes_and_step"));
    // The candidate's rule was not edited and must be as it was seeded, which shows that the
    // tutor's change stayed on its own tab.
    QCOMPARE(page->individual_ca_available[0].combo_box->currentData().toString(), QStringLiteral("yes"));
    QCOMPARE(levels->item(1, 0)->checkState(), Qt::Checked);
    QCOMPARE(levels->item(1, 2)->text(), QStringLiteral("Merit"));
    // The setting holds the colour digits without the leading number sign, so it is added here to
    // make a name QColor can read. The next check makes sure the setting was not empty, as the
    // expected colour would then be invalid.
    QCOMPARE(levels->item(1, 1)->background().color(),
             QColor(QLatin1Char('#') + page->database_settings.get_string(QStringLiteral("colour_9.value"))));
    QVERIFY(!page->database_settings.get_string(QStringLiteral("colour_9.value")).isEmpty());
    QCOMPARE(levels->item(0, 2)->text(), QStringLiteral("Passed"));
}

// A borrower picks a lender in its access borrow menu: the pick goes out on
// the save, and the station's notice shows the lender's rules, locked.
void test_bw_page_content_access_window::a_borrow_pick_is_saved_and_shows_the_lenders_rules()
{
    bw_test::station station;
    QVERIFY(station.started());
    // The two records differ on purpose: the lender has see_usergroup_membership and results with
    // steps, the borrower has available = yes and no results. Whichever rules a widget shows, it
    // is clear whose they are. The lender has lend_settings 1, the borrower 0.
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-80</bwid><name>Lender exam</name><c_type>1</c_type><status>0</status>"
                                          "<account_id><a>ac-1</a></account_id><lend_settings>1</lend_settings>"
                                          "<candidate_access><available>see_usergroup_membership</available>"
                                          "<view>yes</view><view_result>yes</view_result>"
                                          "<allow_results_step_through>yes</allow_results_step_through>"
                                          "</candidate_access>")));
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-81</bwid><name>Borrower exam</name><c_type>1</c_type><status>0</status>"
                                          "<account_id><a>ac-1</a></account_id><lend_settings>0</lend_settings>"
                                          "<candidate_access><available>yes</available><view>yes</view>"
                                          "<view_result>no</view_result></candidate_access>")));
    station_window fixture;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    QVERIFY(show_found(page, QStringLiteral("Borrower exam"), QStringLiteral("Borrower exam")));
    page->content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
    while (page->individual_show_button->isEnabled())
        QTest::mouseClick(page->individual_show_button, Qt::LeftButton);

    QComboBox *menu = page->individual_access_borrow.combo_box;
    QVERIFY(menu->isVisible() && menu->isEnabled());
    const int lender = menu->findText(QStringLiteral("Lender exam"));
    // Above 0 rules out both -1, for a name that was not found, and the first entry of the menu.
    QVERIFY(lender > 0);
    menu->setFocus();
    menu->setCurrentIndex(lender);
    QTest::mouseClick(page->individual_save_button, Qt::LeftButton);
    QVERIFY(page->change_queue.isEmpty());
    QString arrived;
    QTRY_VERIFY(
        [&] {
            // Nothing is cleared here, unlike in the first test, because a plain assignment keeps
            // the last matching message however often the lambda runs.
            for (const QString &line : station.lines())
                if (line.startsWith(QStringLiteral("content_change ")))
                    arrived = QString::fromUtf8(QByteArray::fromBase64(line.mid(15).toLatin1()));
            return !arrived.isEmpty();
        }());
    // Only the lender's id is sent. The lender's rules are not copied into the borrower's message.
    QCOMPARE(arrived, QStringLiteral("<cmd>editor_content_change</cmd><content0><bwid>c-81</bwid><change_list>"
                                     "<tag>access_borrow</tag></change_list><change_data><access_borrow>c-80"
                                     "</access_borrow>\n</change_data></content0>"));

    // The notice: the borrower's access tab shows the lender's rules and keeps
    // them still; the cached record keeps its own, as the station does.
    fixture.connection->activity_timer_slot();
    QTRY_VERIFY(page->individual_save_button->isEnabled());
    QTRY_COMPARE(page->current_record(page->content_list.bwid(page->shown_record)).get_string(QStringLiteral("access_borrow")),
                 QStringLiteral("c-80"));
    // shown_as_edited gives the record with the lender's rules laid over it, while current_record
    // gives the cached one. A caller that mixed them up would take borrowed rules for the
    // borrower's own.
    QCOMPARE(page->shown_as_edited().get_string(QStringLiteral("candidate_access.available")),
             QStringLiteral("see_usergroup_membership"));
    QCOMPARE(page->current_record(page->content_list.bwid(page->shown_record)).get_string(QStringLiteral("candidate_access.available")),
             QStringLiteral("yes"));
    QCOMPARE(menu->currentText(), QStringLiteral("Lender exam"));
    page->content_tabs->setCurrentIndex(bw_content_page_keys::access_tab_index);
    while (page->individual_access_show_button->isEnabled())
        QTest::mouseClick(page->individual_access_show_button, Qt::LeftButton);
    page->individual_access_tabs.tab_widget->setCurrentIndex(0);
    QComboBox *available = page->individual_ca_available[0].combo_box;
    QComboBox *results = page->individual_ca_view_result[0].combo_box;
    QCOMPARE(available->currentData().toString(), QStringLiteral("see_usergroup_membership"));
    // The lender's view_result = yes and step through = yes are joined again into the single entry
    // yes_and_step. The borrower's own value is no, so this entry can only come from the lender.
    QCOMPARE(results->currentData().toString(), QStringLiteral("yes_and_step"));
    QVERIFY(available->isVisible() && !available->isEnabled());
    picture(fixture.window.get(), page, bw_content_page_keys::access_tab_index, QStringLiteral("access_borrowed"));
}

// The tutor's verification is chosen and waits on the access tab; another
// editor changes the same record's access on the station. After the sync the
// changed rows show the other editor's values, the chosen one stays, and the
// save sends only what was chosen here.
void test_bw_page_content_access_window::access_rows_follow_a_second_editor_while_an_edit_waits()
{
    bw_test::station station;
    QVERIFY(station.started());
    // The tutor's verification and dependent both start at 1. The test moves verification to 2
    // here and to 3 in the second editor, so the three values tell apart the seed, the local
    // choice and the remote one.
    QVERIFY(station.create(
        QStringLiteral("content_records"),
        QStringLiteral("<bwid>c-9</bwid><name>Access exam</name><c_type>1</c_type><status>0</status>"
                       "<account_id><a>ac-1</a></account_id>"
                       "<candidate_access><available>yes</available><view>yes</view></candidate_access>"
                       "<tutor_access><available>yes</available><view>yes</view><verification>1</verification>"
                       "<dependent>1</dependent></tutor_access>"
                       "<pass_category><level_1><result_description>Passed</result_description></level_1>"
                       "</pass_category>")));
    station_window fixture;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    QVERIFY(show_found(page, QStringLiteral("access"), QStringLiteral("Access exam")));
    page->content_tabs->setCurrentIndex(bw_content_page_keys::access_tab_index);
    while (page->individual_access_show_button->isEnabled())
        QTest::mouseClick(page->individual_access_show_button, Qt::LeftButton);
    page->individual_access_tabs.tab_widget->setCurrentIndex(1);
    QComboBox *verification = page->individual_ca_verification[1].combo_box;
    QVERIFY(verification->isVisible() && verification->isEnabled());
    verification->setFocus();
    verification->setCurrentIndex(verification->findData(QStringLiteral("2")));
    // The pick waits in the queue because neither the tab is left nor a save button pressed. The
    // rest of the test needs it to stay there.
    QCOMPARE(page->change_queue.size(), 1);

    // The second editor, as the manager, changes the tutor's verification and
    // dependent number, hides the content from candidates and names a pass level.
    second_editor second;
    QVERIFY(second.log_on(station.port()));
    bw_connect &other = *second.connection;
    QList<s_change> changes;
    // The four changes are gathered in one list and sent as one message, so the station counts a
    // single content change for them.
    bw_change_queue::add(changes, QStringLiteral("c-9"), QStringLiteral("tutor_access.verification"), QStringLiteral("3"));
    bw_change_queue::add(changes, QStringLiteral("c-9"), QStringLiteral("tutor_access.dependent"), QStringLiteral("4"));
    bw_change_queue::add(changes, QStringLiteral("c-9"), QStringLiteral("candidate_access.view"), QStringLiteral("no"));
    bw_change_queue::add(changes, QStringLiteral("c-9"), QStringLiteral("pass_category.level_2.result_description"),
                         QStringLiteral("Merit"));
    other.send(bw_change_queue::message(changes, bw_change_queue::content_page), 20000);
    // The first window must not sync before the station has the change, or it would be told
    // nothing new and the waits below could run out.
    QTRY_VERIFY(station.received().contains(QStringLiteral("editor_content_change")));

    fixture.connection->activity_timer_slot();
    // Waiting for the one row with a plain new value shows that the sync has been applied; the
    // checks after it can then be made at once.
    QTRY_COMPARE(page->individual_ca_dependent[1].spin_box->value(), 4);
    QCOMPARE(page->content_tabs->currentIndex(), bw_content_page_keys::access_tab_index);
    // The station now holds 3, yet the row keeps the unsaved 2, because a row with a waiting edit
    // is not overwritten.
    QCOMPARE(verification->currentData().toString(), QStringLiteral("2"));
    // The entry is worked out from two fields: available is still yes and view has become no,
    // which together show as view_unseen.
    QCOMPARE(page->individual_ca_available[0].combo_box->currentData().toString(), QStringLiteral("view_unseen"));
    QVERIFY(!page->individual_course_c_availability.check_box->isChecked());
    // The pass table belongs to another tab, and it has to follow the notice as well even though
    // the access tab is on view.
    QCOMPARE(page->individual_pass_category.pass_category_table->item(1, 2)->text(), QStringLiteral("Merit"));
    QCOMPARE(page->individual_pass_category.pass_category_table->item(0, 2)->text(), QStringLiteral("Passed"));
    // Setting the rows from the notice must not look like an edit by the user. A larger queue
    // would send the other editor's values back to the station.
    QCOMPARE(page->change_queue.size(), 1);
    picture(fixture.window.get(), page, bw_content_page_keys::access_tab_index, QStringLiteral("access_follows_station"));
    page->individual_access_tabs.tab_widget->setCurrentIndex(0);
    picture(fixture.window.get(), page, bw_content_page_keys::access_tab_index,
            QStringLiteral("access_follows_station_candidate"));

    // The save sends the one choice made here, over the other editor's value.
    QTest::mouseClick(page->access_save_button, Qt::LeftButton);
    // The other editor's change came first; this window's is the second.
    QStringList arrived;
    QTRY_VERIFY(
        [&] {
            arrived.clear();
            for (const QString &line : station.lines())
                if (line.startsWith(QStringLiteral("content_change ")))
                    arrived << QString::fromUtf8(QByteArray::fromBase64(line.mid(15).toLatin1()));
            return arrived.size() >= 2;
        }());
    QCOMPARE(arrived.size(), 2);
    // Just the verification goes out. The dependent number, the candidate's view and the level
    // name were refreshed on screen but were not chosen here, so they are absent.
    QCOMPARE(arrived.last(), QStringLiteral("<cmd>editor_content_change</cmd><content0><bwid>c-9</bwid><change_list>"
                                     "<tag>tutor_access.verification</tag></change_list><change_data><tutor_access>"
                                     "<verification>2</verification>\n</tutor_access>\n</change_data></content0>"));
}

// The class is declared in a source file, so the output of moc for it is included right after this
// line; without that the Q_OBJECT class would not link.
BW_TEST_MAIN(test_bw_page_content_access_window)
#include "test_bw_page_content_access_window.moc"
