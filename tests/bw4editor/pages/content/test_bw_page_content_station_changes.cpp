#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/widgets/bw_action.h"
#include "bw_test_rows.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "content_window_fixture.h"

// The content page in the real main window while the station's records are
// changed by someone else: its table and the shown record follow the sync.
// BW_CONTENT_PNG_DIR names a folder for a picture of the view.
class test_bw_page_content_station_changes : public QObject
{
    Q_OBJECT

private slots:
    void changes_made_elsewhere_reach_table_and_shown_record();
    void a_second_editor_renames_and_changes_records_while_the_page_is_open();
    void a_save_coming_back_leaves_the_history_and_user_groups_in_sight();
    void an_edit_waiting_when_contact_is_lost_reaches_the_station_data();
    void an_edit_waiting_when_contact_is_lost_reaches_the_station();
    void new_content_announced_after_the_reply_is_found();
    void a_second_create_takes_a_free_name_and_a_refusal_is_told_in_words();
    void a_name_is_free_only_of_every_name_the_editor_knows_data();
    void a_name_is_free_only_of_every_name_the_editor_knows();
    void a_tick_keeps_on_the_station_what_the_list_does_not_show_data();
    void a_tick_keeps_on_the_station_what_the_list_does_not_show();
};

using namespace content_window;

namespace {

// The stand-in's exam and survey, both of account ac-1.
bool two_records(bw_test::station &station)
{
    return station.create(QStringLiteral("content_records"),
                          QStringLiteral("<bwid>c-9</bwid><name>Station exam</name><c_type>1</c_type><status>0</status>"
                                         "<description>Before</description><account_id><a>ac-1</a></account_id>"))
           && station.create(QStringLiteral("content_records"),
                             QStringLiteral("<bwid>c-10</bwid><name>Station survey</name><c_type>2</c_type>"
                                            "<status>0</status><account_id><a>ac-1</a></account_id>"));
}

QString cell(bw_page_content *page, const QString &bwid, int column)
{
    for (int row = 0; row < page->found_content_table->rowCount(); ++row)
        if (page->found_content_model->text(row, 0) == bwid)
            return page->found_content_model->text(row, column);
    return QStringLiteral("(no row)");
}

}  // namespace

void test_bw_page_content_station_changes::changes_made_elsewhere_reach_table_and_shown_record()
{
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(two_records(station));
    station_window fixture;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw_connect *connection = fixture.connection;
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    QVERIFY(show_found(page, QStringLiteral("station"), QStringLiteral("Station exam")));
    QCOMPARE(page->individual_description.text_edit->toPlainText(), QStringLiteral("Before"));

    // Someone else renames and changes records on the station and makes a new one.
    QVERIFY(station.amend(QStringLiteral("content_records"), QStringLiteral("c-9"), QStringLiteral("name"),
                          QStringLiteral("Renamed elsewhere")));
    QVERIFY(station.amend(QStringLiteral("content_records"), QStringLiteral("c-9"), QStringLiteral("description"),
                          QStringLiteral("After")));
    QVERIFY(station.amend(QStringLiteral("content_records"), QStringLiteral("c-10"), QStringLiteral("status"),
                          QStringLiteral("1")));
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-11</bwid><name>Station lesson</name><c_type>3</c_type><status>1</status>")));
    connection->activity_timer_slot();

    QTRY_COMPARE(page->shown_record_title->text(), QStringLiteral("Renamed elsewhere"));
    QTRY_COMPARE(page->individual_description.text_edit->toPlainText(), QStringLiteral("After"));
    QCOMPARE(page->individual_name.line_edit->text(), QStringLiteral("Renamed elsewhere"));
    QCOMPARE(cell(page, QStringLiteral("c-9"), 2), QStringLiteral("Renamed elsewhere"));
    QCOMPARE(cell(page, QStringLiteral("c-10"), 4), page->status_name(1));
    QVERIFY(page->find_record(QStringLiteral("c-11")) >= 0);
    QVERIFY(page->change_queue.isEmpty());
    QVERIFY(!page->filling_widgets);
    picture(fixture.window.get(), page, 1, QStringLiteral("station_changes_view"));
    picture(fixture.window.get(), page, 0, QStringLiteral("station_changes_find"));
}

// Another editor, logged on to the same station as another user, saves
// changes of two records; the open page follows them after its sync, and the
// shown record's history names the other user.
void test_bw_page_content_station_changes::a_second_editor_renames_and_changes_records_while_the_page_is_open()
{
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(two_records(station));
    station_window fixture;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw_connect *connection = fixture.connection;
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    QVERIFY(show_found(page, QStringLiteral("station"), QStringLiteral("Station exam")));

    // The second editor: a connection of its own, in a folder of its own, as the manager.
    second_editor second;
    QVERIFY(second.log_on(station.port()));
    bw_connect &other = *second.connection;
    QList<s_change> changes;
    bw_change_queue::add(changes, QStringLiteral("c-9"), QStringLiteral("name"), QStringLiteral("Renamed by the manager"));
    bw_change_queue::add(changes, QStringLiteral("c-9"), QStringLiteral("description"), QStringLiteral("Changed elsewhere"));
    bw_change_queue::add(changes, QStringLiteral("c-10"), QStringLiteral("status"), QStringLiteral("1"));
    other.send(bw_change_queue::message(changes, bw_change_queue::content_page), 20000);
    QTRY_VERIFY(station.received().contains(QStringLiteral("editor_content_change")));

    // The open page hears of it with its next sync.
    connection->activity_timer_slot();
    QTRY_COMPARE(page->shown_record_title->text(), QStringLiteral("Renamed by the manager"));
    QTRY_COMPARE(page->individual_description.text_edit->toPlainText(), QStringLiteral("Changed elsewhere"));
    QCOMPARE(page->individual_name.line_edit->text(), QStringLiteral("Renamed by the manager"));
    QCOMPARE(cell(page, QStringLiteral("c-9"), 2), QStringLiteral("Renamed by the manager"));
    QCOMPARE(cell(page, QStringLiteral("c-10"), 4), page->status_name(1));
    QVERIFY(page->change_queue.isEmpty());

    // Its history names who changed it.
    page->content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
    QTest::mouseClick(page->individual_history_button, Qt::LeftButton);
    QTableWidget *history = page->individual_change_history.history_table;
    QTRY_VERIFY(history->rowCount() == 1 && history->item(0, 0)
                                 && history->item(0, 0)->text().contains(QStringLiteral("manager")));
    // The fields by the captions the page shows for them.
    QVERIFY2(history->item(0, 2)->text().contains(QStringLiteral("Name")), qPrintable(history->item(0, 2)->text()));
    other.change_state(cs_disconnected);
}

// The user reads the shown record's history and its user groups, and saves
// a change: the station's notice of it shows the record again, and what the
// user was reading stays.
void test_bw_page_content_station_changes::a_save_coming_back_leaves_the_history_and_user_groups_in_sight()
{
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(two_records(station));
    QVERIFY(station.create(QStringLiteral("usergroups"),
                           QStringLiteral("<bwid>ug-9</bwid><name>Evening class</name><account_id><a>ac-1</a></account_id>"
                                          "<status>1</status><linked_content><c>c-9</c></linked_content>")));
    station_window fixture;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    QVERIFY(show_found(page, QStringLiteral("station"), QStringLiteral("Station exam")));
    page->content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
    QTest::mouseClick(page->individual_history_button, Qt::LeftButton);
    QTableWidget *history = page->individual_change_history.history_table;
    QTRY_VERIFY(history->rowCount() >= 1 && history->item(0, 0)
                                 && !history->item(0, 0)->text().contains(page->spec.get_string(
                                     QStringLiteral("individual_change_waiting_message"))));
    const int entries = history->rowCount();
    page->show_linked_user_groups_slot();
    QListWidget *groups = page->linked_user_groups_list;
    QVERIFY(groups && groups->isVisible());
    QCOMPARE(groups->count(), 1);

    page->individual_name.line_edit->setFocus();
    page->individual_name.line_edit->selectAll();
    QTest::keyClicks(page->individual_name.line_edit, QStringLiteral("Saved exam"));
    QTest::mouseClick(page->individual_save_button, Qt::LeftButton);
    QTRY_VERIFY(station.received().contains(QStringLiteral("editor_content_change")));
    fixture.connection->activity_timer_slot();
    QTRY_COMPARE(page->shown_record_title->text(), QStringLiteral("Saved exam"));
    QCOMPARE(history->rowCount(), entries);
    QVERIFY(history->isVisible());
    QVERIFY(groups->isVisible());
    QCOMPARE(groups->count(), 1);
    QCOMPARE(groups->item(0)->text(), QStringLiteral("Evening class"));
    QVERIFY(groups->windowTitle().endsWith(QStringLiteral("Saved exam")));
    picture(fixture.window.get(), page, bw_content_page_keys::view_tab_index, QStringLiteral("history_after_save"));

    // Another record shown is another history: the old one goes.
    QVERIFY(show_found(page, QStringLiteral("station"), QStringLiteral("Station survey")));
    QCOMPARE(history->rowCount(), 0);
    QVERIFY(!groups->isVisible());
}

void test_bw_page_content_station_changes::an_edit_waiting_when_contact_is_lost_reaches_the_station_data()
{
    QTest::addColumn<bool>("pages_hear_first");
    QTest::newRow("the pages hear of the loss first") << true;
    // The dock hears of the connection from the event loop, after any open
    // question: the log-on may have begun by then.
    QTest::newRow("the log-on begins first") << false;
}

// An edit still waiting on the page when contact with the station is lost
// is kept with the connection, and reaches the station after the log-on.
void test_bw_page_content_station_changes::an_edit_waiting_when_contact_is_lost_reaches_the_station()
{
    QFETCH(bool, pages_hear_first);
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(two_records(station));
    station_window fixture;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw_connect *connection = fixture.connection;
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    QVERIFY(show_found(page, QStringLiteral("station"), QStringLiteral("Station exam")));
    page->individual_name.line_edit->setFocus();
    page->individual_name.line_edit->selectAll();
    QTest::keyClicks(page->individual_name.line_edit, QStringLiteral("Kept exam"));
    QVERIFY(!page->change_queue.isEmpty());

    QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
    QSignalSpy changed(connection, &bw_connect::connection_changed);
    connection->activity_timer_slot();
    // Back from the signal's own loop: the dock's queued calls wait.
    while (connection->state != cs_disconnected)
        QVERIFY(changed.wait(bw_test::wait_ms));
    if (pages_hear_first)
        QTRY_VERIFY(page->change_queue.isEmpty() && !connection->kept_changes.isEmpty());
    QCOMPARE(station.received().count(QStringLiteral("editor_content_change")), 0);
    QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
    connection->change_state(cs_connected);
    QTRY_COMPARE(station.received().count(QStringLiteral("editor_content_change")), 1);
    connection->activity_timer_slot();
    QTRY_COMPARE(
        bw_string(connection->content_records->get_record(QStringLiteral("c-9"))).get_string(QStringLiteral("name")),
        QStringLiteral("Kept exam"));
    QVERIFY(page->change_queue.isEmpty());
}

// A station that answers "created" before it sends the record: the find tab
// lists the new record once it arrives, not "Found: 0".
void test_bw_page_content_station_changes::new_content_announced_after_the_reply_is_found()
{
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(two_records(station));
    QVERIFY(station.option(QStringLiteral("new_content_late"), QStringLiteral("1")));
    station_window fixture;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    for (QAction *action : page->create_button->menu()->actions())
        if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->name == QLatin1String("exam"))
            action->trigger();
    QTRY_VERIFY(page->create_button->isEnabled());
    QCOMPARE(page->found_content_table->rowCount(), 0);
    fixture.connection->activity_timer_slot();
    QTRY_VERIFY(row_named(page, QStringLiteral("New exam")) >= 0);
    QCOMPARE(page->found_content_table->rowCount(), 1);
    QCOMPARE(page->found_number_label->text().section(QLatin1Char(' '), -1), QStringLiteral("1"));
    QCOMPARE(page->content_tabs->currentIndex(), 0);
    QCOMPARE(page->find_name.line_edit->text(), QString());
}

namespace {

// Both create buttons, the view tab's whether or not its tab is open.
bool may_create(bw_page_content *page)
{
    QPushButton *view_tabs = page->individual_create_button;
    return page->create_button->isEnabled() && view_tabs->isEnabledTo(view_tabs->parentWidget());
}

void create_exam(bw_page_content *page)
{
    for (QAction *action : page->create_button->menu()->actions())
        if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->name == QLatin1String("exam"))
            action->trigger();
}

}  // namespace

// Create, Exam, twice, on a station whose settings hold no default records:
// the second is "New exam 2", each row shows its status, and the buttons come
// back after each answer. A name the station has and the page has not heard
// of yet is refused, in words, and the buttons come back.
void test_bw_page_content_station_changes::a_second_create_takes_a_free_name_and_a_refusal_is_told_in_words()
{
    bw_test::station station;
    QVERIFY(station.started());
    station_window fixture;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    for (const QString &name : {QStringLiteral("New exam"), QStringLiteral("New exam 2")}) {
        create_exam(page);
        QVERIFY(!may_create(page));
        QTRY_VERIFY(row_named(page, name) >= 0);
        QTRY_VERIFY(may_create(page));
        QCOMPARE(page->found_content_model->text(row_named(page, name), 4), page->status_name(0));
    }
    QCOMPARE(station.received().count(QStringLiteral("editor_new_content")), 2);
    // The new record's history begins with its creation by the user, now,
    // not with the station's oldest entry.
    QVERIFY(show_found(page, QStringLiteral("new exam 2"), QStringLiteral("New exam 2")));
    page->content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
    QTest::mouseClick(page->individual_history_button, Qt::LeftButton);
    QTableWidget *history = page->individual_change_history.history_table;
    QTRY_VERIFY(history->rowCount() == 1 && history->item(0, 0)
                && history->item(0, 0)->text().contains(QStringLiteral("admin")));
    QVERIFY2(!history->item(0, 1)->text().contains(QStringLiteral("2 January 2026")),
             qPrintable(history->item(0, 1)->text()));

    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-77</bwid><name>New exam 3</name><c_type>1</c_type><status>0</status>")));
    create_exam(page);
    QVERIFY(!may_create(page));
    QTRY_VERIFY(may_create(page));
    QCOMPARE(station.received().count(QStringLiteral("editor_new_content")), 3);
    const QString told = fixture.window->message_window->label->text();
    QVERIFY2(told.contains(QStringLiteral("The new content was not created: the name is not unique")),
             qPrintable(told));
    QVERIFY(!told.contains(QStringLiteral("editor_new_content")));
    picture(fixture.window.get(), page, 0, QStringLiteral("second_create"));
}

void test_bw_page_content_station_changes::a_name_is_free_only_of_every_name_the_editor_knows_data()
{
    QTest::addColumn<QString>("known");
    QTest::newRow("created, its record not here yet") << "created";
    QTest::newRow("a rename waiting for the station") << "renamed";
    QTest::newRow("renamed to a name created, its record not here yet") << "rename to created";
}

// Right after the log-on, on a station that answers "created" before it
// sends the record: a name the station must hold once is counted taken
// from every road the editor knows it by, the records created in this
// session before they arrive and the renames waiting to be saved, so
// nothing is sent that the station would refuse as not unique.
void test_bw_page_content_station_changes::a_name_is_free_only_of_every_name_the_editor_knows()
{
    QFETCH(QString, known);
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(two_records(station));
    QVERIFY(station.option(QStringLiteral("new_content_late"), QStringLiteral("1")));
    station_window fixture;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    const auto names_held = [&station] {
        QStringList names;
        for (const char *bwid : {"c-9", "c-10", "c-new-5", "c-new-6"})
            names << bw_string(station.record(QStringLiteral("content_records"), QLatin1String(bwid)))
                         .get_string(QStringLiteral("name"));
        return names;
    };
    const auto rename_shown = [&](const QString &name) {
        QVERIFY(show_found(page, QStringLiteral("Station exam"), QStringLiteral("Station exam")));
        QLineEdit *field = page->individual_name.line_edit;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, name);
    };
    QStringList said;
    connect(page, &bw_page_content::msg_display, page, [&said](const QString &text) { said << text; });

    if (known == QLatin1String("renamed"))
        rename_shown(QStringLiteral("New exam"));
    create_exam(page);
    // The station's answer gives the buttons back before the record comes
    // (its find saves a rename waiting, which asks for the station's changes).
    QTRY_VERIFY(may_create(page));
    if (known != QLatin1String("renamed"))
        QCOMPARE(page->find_record(QStringLiteral("c-new-5")), -1);
    if (known == QLatin1String("rename to created")) {
        rename_shown(QStringLiteral("new EXAM"));
        QVERIFY(!page->check_for_save(false));
        QVERIFY(said.contains(page->spec.get_string(QStringLiteral("name_not_unique_warning"))));
        QVERIFY(page->change_queue.isEmpty());
        // The name left out shows no more.
        QCOMPARE(page->individual_name.line_edit->text(), QStringLiteral("Station exam"));
        fixture.connection->activity_timer_slot();
        QTRY_VERIFY(page->find_record(QStringLiteral("c-new-5")) >= 0);
        QTRY_COMPARE(names_held(), QStringList({"Station exam", "Station survey", "New exam", ""}));
        return;
    }
    create_exam(page);
    QTRY_VERIFY(may_create(page));
    QTRY_COMPARE(station.received().count(QStringLiteral("editor_new_content")), 2);
    if (known == QLatin1String("renamed")) {
        // The rename the user made first is saved as it stands.
        page->check_for_save(false);
        fixture.connection->activity_timer_slot();
        QTRY_COMPARE(names_held(), QStringList({"New exam", "Station survey", "New exam 2", "New exam 3"}));
    } else {
        QTRY_COMPARE(names_held(), QStringList({"Station exam", "Station survey", "New exam", "New exam 2"}));
    }
    QVERIFY2(!said.join(QLatin1Char('\n')).contains(QStringLiteral("not unique")), qPrintable(said.join(QLatin1Char('\n'))));
}

void test_bw_page_content_station_changes::a_tick_keeps_on_the_station_what_the_list_does_not_show_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("shown");    // the record shown
    QTest::addColumn<QString>("tag");      // its list
    QTest::addColumn<QString>("hidden");   // an id the list does not show
    // A learning manager's course lists no content of another account.
    QTest::newRow("learning manager, a course's content") << int(ut_learning_manager) << "Station course"
                                                          << "linked_content" << "c-88";
    // Dependent content is offered only while active.
    QTest::newRow("database manager, dependent content") << int(ut_database_manager) << "Station exam"
                                                         << "candidate_access.dependent_content" << "c-87";
}

// The real main window against the stand-in station: one tick in a list that
// does not show every id of the stored list sends the stored list with that
// id added; what the list shows at the save is what the station then holds.
void test_bw_page_content_station_changes::a_tick_keeps_on_the_station_what_the_list_does_not_show()
{
    QFETCH(int, type);
    QFETCH(QString, shown);
    QFETCH(QString, tag);
    QFETCH(QString, hidden);
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(two_records(station));
    QVERIFY(station.amend(QStringLiteral("users"), QStringLiteral("u-manager"), QStringLiteral("user_type"),
                          QString::number(type)));
    QVERIFY(station.amend(QStringLiteral("settings"), QString(),
                          QStringLiteral("editor_pages.learning_manager_access.content_page"), QStringLiteral("1")));
    QVERIFY(station.amend(QStringLiteral("content_records"), QStringLiteral("c-9"),
                          QStringLiteral("candidate_access.dependent_content"), QStringLiteral("<c>c-87</c>")));
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-87</bwid><name>Closed exam</name><c_type>1</c_type><status>2</status>"
                                          "<account_id><a>ac-1</a></account_id>")));
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-88</bwid><name>Other account's exam</name><c_type>1</c_type>"
                                          "<status>1</status><account_id><a>ac-2</a></account_id>")));
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-89</bwid><name>Station course</name><c_type>0</c_type><status>1</status>"
                                          "<account_id><a>ac-1</a></account_id>"
                                          "<linked_content><c>c-88</c><c>c-9</c></linked_content>")));
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-90</bwid><name>Station lesson</name><c_type>3</c_type><status>1</status>"
                                          "<account_id><a>ac-1</a></account_id>")));
    station_window fixture;
    fixture.username = QStringLiteral("manager");
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    QCOMPARE(page->user_type, type);
    QVERIFY(show_found(page, QStringLiteral("station"), shown));
    QTableWidget *list = tag == QLatin1String("linked_content") ? page->individual_course_content_box.check_list
                                                                : page->individual_ca_content_box[0].check_list;
    const auto ticked = [list](bool only_ticked) {
        QStringList ids;
        for (int row = 0; row < list->rowCount(); ++row)
            if (!list->isRowHidden(row) && (!only_ticked || list->item(row, 1)->checkState() == Qt::Checked))
                ids << list->item(row, 0)->text();
        ids.sort();
        return ids;
    };
    QVERIFY(!ticked(false).contains(hidden));
    int lesson = -1;
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->item(row, 0)->text() == QLatin1String("c-90"))
            lesson = row;
    QVERIFY(lesson >= 0);
    list->item(lesson, 1)->setCheckState(Qt::Checked);
    const QStringList at_save = ticked(true);
    QTest::mouseClick(page->individual_save_button, Qt::LeftButton);
    QTRY_VERIFY(station.received().contains(QStringLiteral("editor_content_change")));

    // The station's list after the sync: the hidden id is still there, and
    // the ids the list shows are the ones it showed ticked.
    fixture.connection->activity_timer_slot();
    const QString bwid = shown == QLatin1String("Station course") ? QStringLiteral("c-89") : QStringLiteral("c-9");
    const auto stored = [&] {
        return bw_string(fixture.connection->content_records->get_record(bwid)).get_string(tag);
    };
    QTRY_VERIFY2(bw_page_rules::holds_id(stored(), bw_content_keys::content_run, QStringLiteral("c-90")),
                 qPrintable(stored()));
    QVERIFY2(bw_page_rules::holds_id(stored(), bw_content_keys::content_run, hidden), qPrintable(stored()));
    QStringList visible;
    for (const QString &id : bw_page_rules::run_ids(stored(), bw_content_keys::content_run))
        if (ticked(false).contains(id))
            visible << id;
    visible.sort();
    QCOMPARE(visible, at_save);
    QTRY_COMPARE(ticked(true), at_save);
}

BW_TEST_MAIN(test_bw_page_content_station_changes)
#include "test_bw_page_content_station_changes.moc"
