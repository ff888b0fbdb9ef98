/*
 * Feeds made-up station notices to a content page and checks what they do to its cached records,
 * found table, pick lists, settings and shown record. A test builds a fixture from record strings,
 * logs a user on, then passes station_change two parallel lists: the tables that changed and one
 * notice for each. Some tests call the page's own slots directly to play the replies to a
 * publication or the progress of an upload. Messages the page sends and texts it shows are
 * collected in the fixture's sent and shown lists. Data placed in the local group or edit tables
 * has to be there before the log-on or notice that reads it.
 */
#include <QPointer>
#include <QProgressDialog>
#include <QSignalSpy>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "content_page_fixture.h"
#include "../pages_fixture.h"

// The content page's side of the station's data changes: what each notice
// does to the cached records, the found table, the pick lists, the database
// settings and the shown record.
class test_bw_page_content_data : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data, and runs it once for
    // each row set up there.
    void content_notices_reach_cache_and_table();
    void account_and_status_labels_data();
    void account_and_status_labels();
    void accounts_groups_and_settings();
    void a_scoped_user_moved_to_another_account_sees_its_content_data();
    void a_scoped_user_moved_to_another_account_sees_its_content();
    void an_account_renamed_under_each_sort_data();
    void an_account_renamed_under_each_sort();
    void a_notice_keeps_the_fill_guard();
    void a_notice_during_the_save_question_waits_for_the_answer();
    void rows_follow_notices_while_edits_wait();
    void the_shown_record_borrows_and_takes_a_new_content_id();
    void screens_stay_without_a_content_list();
    void publication_replies();
    void an_upload_that_ends_frees_the_editor_data();
    void an_upload_that_ends_frees_the_editor();
};

using namespace content_page;

namespace {

// Builds one notice from the record's id, the list of changed tags and the new data. The order of
// the tags is kept, since the page applies them in that order.
QString notice(const QString &bwid, const QStringList &tags, const QString &data)
{
    QString list;
    for (const QString &tag : tags)
        list += QStringLiteral("<tag>") + tag + QStringLiteral("</tag>");
    // The three values go in with a single arg call, so a percent sign followed by a digit inside
    // the data is not taken for another placeholder.
    return QStringLiteral("<bwid>%1</bwid><tags_changed>%2</tags_changed><data_changed>%3</data_changed>")
        .arg(bwid, list, data);
}

// The found table's rows follow their names: a cell is found by its record's id.
QString cell(const bw_page_content &page, const QString &bwid, int column)
{
    for (int row = 0; row < page.found_content_table->rowCount(); ++row)
        if (page.found_content_model->text(row, 0) == bwid)
            return page.found_content_model->text(row, column);
    // A text no cell holds, so a missing row cannot be mistaken for an empty cell, which is a
    // valid result for an unknown account.
    return QStringLiteral("(no row)");
}

// Counts instead of searching, because a search would stop at the first match and hide a record
// cached twice.
int count_of(const bw_page_content &page, const QString &bwid)
{
    int n = 0;
    for (const s_content_record_details &record : page.content_list)
        n += record.bwid == bwid ? 1 : 0;
    return n;
}

}  // namespace

void test_bw_page_content_data::content_notices_reach_cache_and_table()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    const QString records = QStringLiteral("content_records");

    // 600 tags: the first 500 are applied, the rest not; the next entry counts afresh.
    QStringList many;
    for (int i = 0; i < 499; ++i)
        many << QStringLiteral("x%1").arg(i);
    // With 499 tags before it, description is number 500 and still applied, while name is number
    // 501 and dropped. The 99 that follow bring the total to 600.
    many << QStringLiteral("description") << QStringLiteral("name");
    for (int i = 0; i < 99; ++i)
        many << QStringLiteral("y%1").arg(i);
    fixture.station_change({records, records},
                     {notice(QStringLiteral("c-1"), many, QStringLiteral("<description>D</description><name>Late</name>")),
                      notice(QStringLiteral("c-2"), {QStringLiteral("name")}, QStringLiteral("<name>Second</name>"))});
    QCOMPARE(page.current_record(page.content_list.bwid(0)).get_string(QStringLiteral("description")), QStringLiteral("D"));
    QCOMPARE(page.content_list.name(0), QStringLiteral("One"));
    // The first row keeps One because its name tag fell past the limit. The second notice in the
    // same call is applied, so the count does not run on from one entry to the next.
    QCOMPARE(fixture.column(2), QStringList({"One", "Second"}));

    // name before create is applied; after create it is not.
    fixture.station_change({records, records},
                     {notice(QStringLiteral("c-1"), {QStringLiteral("name"), QStringLiteral("create")},
                             content(QStringLiteral("c-3"), QStringLiteral("Three"), 1, 0)),
                      notice(QStringLiteral("c-4"), {QStringLiteral("create"), QStringLiteral("name")},
                             content(QStringLiteral("c-4"), QStringLiteral("Four"), 3, 0))});
    // The first notice is addressed to c-1 but carries the record of c-3. Its name tag renames c-1
    // to Three, then its create tag adds c-3 under the id found in the data.
    QCOMPARE(page.content_list.name(0), QStringLiteral("Three"));
    // New records go to the end of the cache in the order of their notices: c-1 and c-2 keep
    // places 0 and 1, c-3 takes 2 and c-4 takes 3.
    QCOMPARE(page.content_list.bwid(2), QStringLiteral("c-3"));
    QCOMPARE(page.content_list.name(3), QStringLiteral("Four"));
    QCOMPARE(page.content_list.numbers(3).c_type, 3);

    // A create heard twice is one record, the later one, with its linked content.
    fixture.station_change({records},
                     {notice(QStringLiteral("c-4"), {QStringLiteral("create")},
                             content(QStringLiteral("c-4"), QStringLiteral("Four again"), 3, 1,
                                     QStringLiteral("<linked_content><c>c-1</c></linked_content>")))});
    QCOMPARE(count_of(page, QStringLiteral("c-4")), 1);
    // The later record is found at the same place 3, so positions held for other records do not
    // shift.
    QCOMPARE(page.content_list.name(3), QStringLiteral("Four again"));
    // The cached field holds what is inside the element, without the element itself.
    QCOMPARE(page.content_list.text(3, bw_content_list::cf_linked_content), QStringLiteral("<c>c-1</c>"));

    // Lists of sizes 3 and 2 apply two entries; a kind out of range writes no cell.
    fixture.station_change({records, records, records},
                     {notice(QStringLiteral("c-2"), {QStringLiteral("c_type")}, QStringLiteral("<c_type>5</c_type>")),
                      notice(QStringLiteral("c-1"), {QStringLiteral("c_type")}, QStringLiteral("<c_type>2</c_type>"))});
    // Three tables and two notices were given, and the pairs that exist are applied. The cache
    // takes kind 5 as sent, even though the table has no label for it.
    QCOMPARE(page.content_list.numbers(1).c_type, 5);
    QCOMPARE(page.current_record(page.content_list.bwid(1)).get_string(QStringLiteral("c_type")), QStringLiteral("5"));
    QCOMPARE(cell(page, QStringLiteral("c-1"), 3), QStringLiteral("Survey"));
    // The cell still shows the label of kind 1, which c-2 had before. Cache and table may
    // therefore differ after a value out of range.
    QCOMPARE(cell(page, QStringLiteral("c-2"), 3), QStringLiteral("Exam"));
    QVERIFY(!page.filling_widgets);
}

void test_bw_page_content_data::account_and_status_labels_data()
{
    // The columns are the changed tag, its new value, the table column to read and the label
    // expected there. Column 4 holds the status and column 5 the account.
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("status deleted") << "status" << "-1" << 4 << "Deleted";
    QTest::newRow("status inactive") << "status" << "0" << 4 << "Inactive";
    QTest::newRow("status active but closed") << "status" << "2" << 4 << "Active but closed";
    // The record starts with status 1, so Active here means that the cell was not written.
    QTest::newRow("status 3 leaves the cell") << "status" << "3" << 4 << "Active";
    QTest::newRow("status not a number leaves the cell") << "status" << "x" << 4 << "Active";
    QTest::newRow("one known account") << "account_id" << "<a>ac-12</a>" << 5 << "Twelve";
    // An id missing from the accounts gives an empty cell, not the text for a record without an
    // account. The next row covers that second case with an empty element.
    QTest::newRow("one unknown account") << "account_id" << "<a>ac-99</a>" << 5 << "";
    QTest::newRow("no account") << "account_id" << "" << 5 << "No account";
    QTest::newRow("two accounts") << "account_id" << "<a>ac-1</a><a>ac-12</a>" << 5 << "Several accounts";
}

void test_bw_page_content_data::account_and_status_labels()
{
    QFETCH(QString, tag);
    QFETCH(QString, value);
    QFETCH(int, column);
    QFETCH(QString, text);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>"))});
    fixture.log_on(ut_super_user);
    const QString element = QStringLiteral("<%1>%2</%1>").arg(tag, value);
    fixture.station_change({QStringLiteral("content_records")}, {notice(QStringLiteral("c-1"), {tag}, element)});
    // The fixture holds one record, so the column is a list of one text, and a row added or lost
    // by the notice would fail here too.
    QCOMPARE(fixture.column(column), QStringList({text}));
    // The cache must hold the value exactly as sent, also for the rows where the label was left
    // alone, such as status 3 or x.
    QCOMPARE(fixture.page->current_record(fixture.page->content_list.bwid(0)).get_string(tag), value);
}

void test_bw_page_content_data::a_scoped_user_moved_to_another_account_sees_its_content_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("tutor") << int(ut_tutor);
    QTest::newRow("learning manager") << int(ut_learning_manager);
}

// The own account changed by a notice: the content, the accounts menu and
// the user groups are the new account's, and the record on view goes with
// the old one.
void test_bw_page_content_data::a_scoped_user_moved_to_another_account_sees_its_content()
{
    QFETCH(int, type);
    // One record belongs to the old account, one to both and one to the new. After the move the
    // first must go, the second stay and the third appear.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Both"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a><a>ac-12</a></account_id>")),
                          content(QStringLiteral("c-3"), QStringLiteral("Three"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-12</a></account_id>"))});
    // One group for each account goes into the local table before the log-on, so that the page has
    // both to choose from when the account changes.
    fixture.groups->amend_record(QStringLiteral("<bwid>ug-1</bwid><name>Old</name><status>1</status>"
                                                "<account_id><a>ac-1</a></account_id>"));
    fixture.groups->amend_record(QStringLiteral("<bwid>ug-12</bwid><name>New</name><status>1</status>"
                                                "<account_id><a>ac-12</a></account_id>"));
    fixture.log_on(e_user_type(type), user(QStringLiteral("<a>ac-1</a>")));
    bw_page_content &page = *fixture.page;
    // Fixes the starting point: with account ac-1 the record of ac-12 alone is out of reach, so
    // finding it later is due to the move.
    QCOMPARE(fixture.found_ids(), (QStringList{QStringLiteral("c-1"), QStringLiteral("c-2")}));
    // The record put on view is the one the user is about to lose, which is what lets the test see
    // the view being emptied.
    fixture.show(QStringLiteral("c-1"));

    // The notice concerns the user's own record, so it is given to own_rights, which has to make
    // the page load its content again.
    page.own_rights->follow({QStringLiteral("users")},
                            {QStringLiteral("<bwid>u-1</bwid><tags_changed><tag>account_id</tag></tags_changed>"
                                            "<data_changed><account_id><a>ac-12</a></account_id></data_changed>")});
    QStringList cached;
    for (const s_content_record_details &record : std::as_const(page.content_list))
        cached << record.bwid;
    // Both lists are sorted before they are compared, as the test is about which records are there
    // and not about their order.
    cached.sort();
    QCOMPARE(cached, (QStringList{QStringLiteral("c-2"), QStringLiteral("c-3")}));
    QStringList found = fixture.found_ids();
    found.sort();
    QCOMPARE(found, cached);
    // The value -1 means that no record is shown. A kept index would point at a different record
    // in the new list.
    QCOMPARE(page.shown_record, -1);
    QVERIFY(page.find_account.combo_box->findData(QStringLiteral("ac-12")) >= 0);
    QCOMPARE(page.find_account.combo_box->findData(QStringLiteral("ac-1")), -1);
    QStringList groups;
    for (const s_usergroup_details &group : std::as_const(page.usergroups))
        groups << group.bwid;
    // The whole list is compared, so the old account's group must be gone as well as the new one
    // present.
    QCOMPARE(groups, QStringList{QStringLiteral("ug-12")});
    QVERIFY(!page.filling_widgets);
}

void test_bw_page_content_data::accounts_groups_and_settings()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a><a>ac-12</a></account_id>")),
                          content(QStringLiteral("c-3"), QStringLiteral("Three"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-12</a></account_id>"))});
    fixture.groups->amend_record(QStringLiteral("<bwid>ug-1</bwid><name>Group</name><status>1</status>"));
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // Taken before the changes. One group is closed and one created below, so the number has to
    // come out the same.
    const int groups = int(page.usergroups.size());

    // A renamed account: its pick lists and its single-account rows; a later
    // account change finds the new name. An account made is offered as the
    // table holds it.
    fixture.station_change({QStringLiteral("users"), QStringLiteral("accounts"), QStringLiteral("accounts")},
                     {notice(QStringLiteral("ac-1"), {QStringLiteral("name")}, QStringLiteral("<name>Wrong</name>")),
                      notice(QStringLiteral("ac-1"), {QStringLiteral("name")}, QStringLiteral("<name>Main school</name>")),
                      notice(QStringLiteral("ac-7"), {QStringLiteral("create")}, QStringLiteral("<bwid>ac-7</bwid><name>New</name>"))});
    // The entry named Wrong has the id of an account but came for the users table, so it must not
    // rename anything. The table name decides who handles a notice, not the id.
    QCOMPARE(cell(page, QStringLiteral("c-1"), 5), QStringLiteral("Main school"));
    // A record with several accounts shows a fixed text, so the new name of one of them must not
    // be written into its cell.
    QCOMPARE(cell(page, QStringLiteral("c-2"), 5), QStringLiteral("Several accounts"));
    QCOMPARE(cell(page, QStringLiteral("c-3"), 5), QStringLiteral("Twelve"));
    QVERIFY(page.find_account.combo_box->findText(QStringLiteral("Main school")) >= 0);
    // The id and the name must lead to the same entry. Two failed searches would both give -1 and
    // compare equal, so the line after this one rules that out.
    QCOMPARE(page.find_account.combo_box->findData(QStringLiteral("ac-7")),
             page.find_account.combo_box->findText(QStringLiteral("New")));
    QVERIFY(page.find_account.combo_box->findData(QStringLiteral("ac-7")) >= 0);
    fixture.station_change({QStringLiteral("content_records")},
                     {notice(QStringLiteral("c-3"), {QStringLiteral("account_id")},
                             QStringLiteral("<account_id><a>ac-1</a></account_id>"))});
    // The record joins ac-1 after the renaming, so its label shows that the lookup by id has the
    // new name and not just the cells written earlier.
    QCOMPARE(cell(page, QStringLiteral("c-3"), 5), QStringLiteral("Main school"));

    // User groups follow the station as the local table holds it: an active
    // one created is cached, one closed goes.
    fixture.groups->amend_record(QStringLiteral("<bwid>ug-1</bwid><name>Renamed</name><status>0</status>"));
    fixture.groups->amend_record(QStringLiteral("<bwid>ug-9</bwid><name>Created</name><status>1</status>"));
    fixture.station_change({QStringLiteral("usergroups"), QStringLiteral("usergroups")},
                     {notice(QStringLiteral("ug-1"), {QStringLiteral("status"), QStringLiteral("name")},
                             QStringLiteral("<status>0</status><name>Renamed</name>")),
                      notice(QStringLiteral("ug-9"), {QStringLiteral("create")},
                             QStringLiteral("<bwid>ug-9</bwid><name>Created</name><status>1</status>"))});
    QCOMPARE(page.usergroups.size(), groups);
    // The count alone would also hold if neither group had changed. The first entry being ug-9
    // shows that the closed group went and the new one came.
    QCOMPARE(page.usergroups.first().bwid, QStringLiteral("ug-9"));
    QCOMPARE(page.usergroups.first().name, QStringLiteral("Created"));

    // Settings: both copies, a tag the settings lack is added.
    fixture.station_change({QStringLiteral("settings")},
                     {notice(QString(), {QStringLiteral("db_name"), QStringLiteral("new_setting")},
                             QStringLiteral("<db_name>renamed_db</db_name><new_setting>7</new_setting>"))});
    // The page and its editor hold separate copies of the settings, and a notice must reach both
    // or the two would work with different values.
    for (const bw_string *settings : {&page.database_settings, &page.editor->db_settings}) {
        QCOMPARE(settings->get_string(QStringLiteral("db_name")), QStringLiteral("renamed_db"));
        QCOMPARE(settings->get_string(QStringLiteral("new_setting")), QStringLiteral("7"));
    }

    // Empty lists still lock the save buttons anew.
    pages_fixture::read_only_notice(page.own_rights, true);
    // The button is enabled by hand against the read-only right. Even a change with no entries
    // must lock it again, so the locking cannot depend on a record having changed.
    page.save_button->setEnabled(true);
    fixture.station_change({}, {});
    QVERIFY(!page.save_button->isEnabled());
    QVERIFY(!page.individual_save_button->isEnabled());
}

void test_bw_page_content_data::an_account_renamed_under_each_sort_data()
{
    QTest::addColumn<int>("sort_column");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("accounts");
    // The renamed account sorts after Twelve. Sorted by name the rows stay where they are, and
    // only the account cells change.
    QTest::newRow("by name") << 2 << QStringList{"A", "B", "C", "D", "E"}
                             << QStringList{"Zulu", "Twelve", "Zulu", "Twelve", "Zulu"};
    // The renamed rows move past the others while they are being renamed.
    QTest::newRow("by account") << 5 << QStringList{"B", "D", "A", "C", "E"}
                                << QStringList{"Twelve", "Twelve", "Zulu", "Zulu", "Zulu"};
}

void test_bw_page_content_data::an_account_renamed_under_each_sort()
{
    QFETCH(int, sort_column);
    QFETCH(QStringList, names);
    QFETCH(QStringList, accounts);
    QStringList records;
    // Even numbers get ac-1 and odd ones ac-12, so A, C and E are renamed to Zulu while B and D
    // stay Twelve. Mixing them makes renamed rows pass unchanged ones.
    for (int i = 0; i < 5; ++i)
        records << content(QStringLiteral("c-%1").arg(i), QString(QChar(u'A' + i)), 1, 1,
                           i % 2 ? QStringLiteral("<account_id><a>ac-12</a></account_id>")
                                 : QStringLiteral("<account_id><a>ac-1</a></account_id>"));
    page_fixture fixture(records);
    fixture.log_on(ut_super_user);
    // Sorting is set before the notice so that the table orders itself again as cells are written.
    // Code that walked it by row number alone could then miss a row or meet one twice.
    fixture.page->found_content_table->sortByColumn(sort_column, Qt::AscendingOrder);
    fixture.station_change({QStringLiteral("accounts")},
                              {notice(QStringLiteral("ac-1"), {QStringLiteral("name")}, QStringLiteral("<name>Zulu</name>"))});
    QCOMPARE(fixture.column(2), names);
    // Names and accounts are compared as two full columns, so a row that took the wrong account or
    // was skipped shows up.
    QCOMPARE(fixture.column(5), accounts);
}

void test_bw_page_content_data::a_notice_keeps_the_fill_guard()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // A notice amid a fill (from a nested event loop) must not open the
    // page's controls to edits before the fill is over.
    page.filling_widgets = true;
    fixture.station_change({QStringLiteral("content_records")},
                     {notice(QStringLiteral("c-1"), {QStringLiteral("name")}, QStringLiteral("<name>Other</name>"))});
    QVERIFY(page.filling_widgets);
    page.filling_widgets = false;
}

void test_bw_page_content_data::a_notice_during_the_save_question_waits_for_the_answer()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<description>Old</description>"))});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // The old description is on view and an edit of the name waits, so the check for saving has
    // something to ask about while the notice changes a different field.
    fixture.show(QStringLiteral("c-1"));
    page.individual_name.line_edit->setFocus();
    QTest::keyClicks(page.individual_name.line_edit, QStringLiteral("Typed"));
    QCOMPARE(page.change_queue.size(), 1);

    int asked = 0;
    QString description_during;
    // The hook is shared by the whole program, so the former one is kept and put back straight
    // after the call. No check that could leave the test early stands in between.
    const bw_question::hook previous = bw_question::ask;
    // Plays a question box that is open while the station's change arrives. The answer is given
    // only after the notice has been handled, as could happen in the box's own event loop.
    bw_question::ask = [&](const bw_question::s_question &) {
        ++asked;
        fixture.station_change({QStringLiteral("content_records")},
                         {notice(QStringLiteral("c-1"), {QStringLiteral("description")},
                                 QStringLiteral("<description>From the station</description>"))});
        // Lets work that was put off to the event loop run as well, so a refresh that is merely
        // delayed would also be caught while the question is open.
        QCoreApplication::processEvents();
        description_during = page.individual_description.text_edit->toPlainText();
        return int(QMessageBox::No);
    };
    page.check_for_save(true);
    bw_question::ask = previous;

    // A second question would mean that the notice itself had set off another check for unsaved
    // changes.
    QCOMPARE(asked, 1);
    QCOMPARE(description_during, QStringLiteral("Old"));
    // Answering No empties the queue, and with no edit left the whole record can be shown anew.
    QVERIFY(page.change_queue.isEmpty());
    // Once answered, the shown record shows what the station sent.
    QTRY_COMPARE(page.individual_description.text_edit->toPlainText(), QStringLiteral("From the station"));
    QCOMPARE(page.individual_name.line_edit->text(), QStringLiteral("One"));  // the typed name was dropped
    // Neither the dropped name nor the refreshed description may go to the station.
    QVERIFY(fixture.sent.isEmpty());
    QVERIFY(!page.filling_widgets);
}

// With an edit waiting, the view is not shown again whole: each changed row
// follows the station, and the row being edited keeps what was typed.
void test_bw_page_content_data::rows_follow_notices_while_edits_wait()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<description>Old</description><sort_order>50</sort_order>"))});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    fixture.show(QStringLiteral("c-1"));
    page.individual_name.line_edit->setFocus();
    QTest::keyClicks(page.individual_name.line_edit, QStringLiteral("Typed"));
    QCOMPARE(page.change_queue.size(), 1);
    QVERIFY(page.change_queue.first().change_list.contains(QStringLiteral("<tag>name</tag>")));
    // The text is read back from the field because it depends on where the focus left the cursor
    // or selection. What matters is that it does not change afterwards.
    const QString typed = page.individual_name.line_edit->text();

    // The notice changes four fields at once. Three of them are free to follow, and the fourth is
    // the name that has an edit waiting.
    fixture.station_change({QStringLiteral("content_records")},
                     {notice(QStringLiteral("c-1"),
                             {QStringLiteral("name"), QStringLiteral("description"), QStringLiteral("status"),
                              QStringLiteral("sort_order")},
                             QStringLiteral("<name>Elsewhere</name><description>New</description><status>0</status>"
                                            "<sort_order>7</sort_order>"))});
    QCOMPARE(page.individual_description.text_edit->toPlainText(), QStringLiteral("New"));
    // The combo box is checked by its stored data, not its label, so the wording of the status
    // does not matter here.
    QCOMPARE(page.individual_status.combo_box->currentData().toString(), QStringLiteral("0"));
    QCOMPARE(page.individual_sort_order.spin_box->value(), 7);
    QCOMPARE(page.individual_name.line_edit->text(), typed);
    // Refreshing the rows queued nothing of its own.
    QCOMPARE(page.change_queue.size(), 1);
    // The edit waiting in the queue must still hold the name alone. If filling the description had
    // counted as typing, its tag would be saved along with it.
    QVERIFY(!page.change_queue.first().change_list.contains(QStringLiteral("<tag>description</tag>")));
    QVERIFY(!page.filling_widgets);
}

void test_bw_page_content_data::the_shown_record_borrows_and_takes_a_new_content_id()
{
    const QString lender_access =
        QStringLiteral("<lend_settings>1</lend_settings><candidate_access><view>no</view></candidate_access>");
    // Each record has a different candidate view, so the value on show tells whose rules are used:
    // yes for the record itself, no for c-22 and short for c-2.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<candidate_access><view>yes</view></candidate_access>")),
                          content(QStringLiteral("c-22"), QStringLiteral("Lender"), 1, 1, lender_access),
                          content(QStringLiteral("c-2"), QStringLiteral("Short id"), 1, 1,
                                  QStringLiteral("<candidate_access><view>short</view></candidate_access>"))});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    fixture.show(QStringLiteral("c-1"));
    // The view shows the lender's settings; the cached record keeps its own, as the station does.
    const auto shown_access = [&page]() {
        return page.shown_as_edited().get_string(QStringLiteral("candidate_access.view"));
    };

    // A value of three characters names no lender; four do.
    const QString records = QStringLiteral("content_records");
    fixture.station_change({records}, {notice(QStringLiteral("c-1"), {QStringLiteral("access_borrow")},
                                        QStringLiteral("<access_borrow>c-2</access_borrow>"))});
    // The id c-2 has three characters and belongs to a real record, yet the record's own yes
    // stays. The value short would mean that c-2 had been taken as the lender.
    QCOMPARE(shown_access(), QStringLiteral("yes"));
    fixture.station_change({records}, {notice(QStringLiteral("c-1"), {QStringLiteral("access_borrow")},
                                        QStringLiteral("<access_borrow>c-22</access_borrow>"))});
    QCOMPARE(shown_access(), QStringLiteral("no"));
    // The cached record must not take over the lender's value, or the borrower would have lost its
    // own rule when the borrowing ends.
    QCOMPARE(page.current_record(page.content_list.bwid(page.shown_record)).get_string(QStringLiteral("candidate_access.view")),
             QStringLiteral("yes"));
    // The editor has its own copy of the shown record, and this one carries the lender's rules as
    // the view does.
    QCOMPARE(page.editor->content_record.get_string(QStringLiteral("access_borrow")), QStringLiteral("c-22"));
    QCOMPARE(page.editor->content_record.get_string(QStringLiteral("candidate_access.view")), QStringLiteral("no"));

    // Another record's change leaves the editor's copy alone; the shown one's reaches it.
    fixture.station_change({records, records},
                     {notice(QStringLiteral("c-22"), {QStringLiteral("cuid")}, QStringLiteral("<cuid>OTHER1</cuid>")),
                      notice(QStringLiteral("c-1"), {QStringLiteral("cuid")}, QStringLiteral("<cuid>NEWID1</cuid>"))});
    QCOMPARE(page.editor->content_record.get_string(QStringLiteral("cuid")), QStringLiteral("NEWID1"));
    QVERIFY(page.editor->cuid_row.line_edit);
    // The row in the editor is refreshed together with the copy behind it, and the empty queue
    // below shows that this did not count as an edit.
    QCOMPARE(page.editor->cuid_row.line_edit->text(), QStringLiteral("NEWID1"));
    QVERIFY(page.change_queue.isEmpty());
    QVERIFY(!page.filling_widgets);
}

void test_bw_page_content_data::screens_stay_without_a_content_list()
{
    // The screen belongs to content c-9, which neither of the two fixtures has.
    const QString screen = QStringLiteral("<bwid>screen-1</bwid><content_id>c-9</content_id><screen_id>s1</screen_id>");
    {
        // No content record read: nothing tells an orphan, so every screen stays.
        page_fixture fixture({});
        // Stored before the log-on, because it is the log-on that decides which stored screens go.
        fixture.edits->amend_record(screen);
        fixture.log_on(ut_super_user);
        QVERIFY(!fixture.edits->get_record(QStringLiteral("screen-1")).isEmpty());
    }
    {
        // With the content list read, a screen of no known content goes.
        page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1)});
        // The same screen and the same steps as above; the one difference is that a content record
        // is known, so c-9 can be told to be missing.
        fixture.edits->amend_record(screen);
        fixture.log_on(ut_super_user);
        QVERIFY(fixture.edits->get_record(QStringLiteral("screen-1")).isEmpty());
    }
}

void test_bw_page_content_data::publication_replies()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 0)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // Created before the first reply so that no request for a sync is missed by the count further
    // down.
    QSignalSpy syncs(&page, &bw_page_content::call_to_sync_update);

    // The version's settings go once after the upload, and nothing when there are none.
    const QString settings = QStringLiteral("<cmd>editor_c_edit_new_version_settings</cmd><content0><bwid>c-1</bwid></content0>");
    // Nothing is pending yet, so the end of an upload must send nothing, not even an empty
    // message.
    page.data_available_slot(QStringLiteral("upload_complete"), QString());
    QVERIFY(fixture.sent.isEmpty());
    page.editor->build_state.pending_settings_message = settings;
    page.data_available_slot(QStringLiteral("upload_complete"), QString());
    // The second reply finds the pending message already used up. One copy in the sent list shows
    // that a repeated reply does not repeat the settings.
    page.data_available_slot(QStringLiteral("upload_complete"), QString());
    QCOMPARE(fixture.sent, QStringList({settings}));

    // A new version of inactive content says so; with none shown the confirmation stands alone.
    const QString confirm = page.spec.get_string(QStringLiteral("publish.publish_confirm"));
    const QString inactive = page.spec.get_string(QStringLiteral("publish.publish_but_inactive_warning"));
    // Both texts come from the page's own specification. If they were missing, the comparisons
    // below would match empty strings and prove nothing.
    QVERIFY(!confirm.isEmpty() && !inactive.isEmpty());
    // The record was made with status 0, which is what brings the warning into the text.
    fixture.show(QStringLiteral("c-1"));
    page.data_available_slot(QStringLiteral("new_version_feedback"), QString());
    QCOMPARE(fixture.shown.last(), confirm + QStringLiteral("\n\n") + inactive);
    // A new find takes the record off view, so there is no status to warn about.
    page.find_content_slot();
    page.data_available_slot(QStringLiteral("new_version_feedback"), QString());
    QCOMPARE(fixture.shown.last(), confirm);
    // Two replies about a new version have come by now, and the count matches them; the three ends
    // of upload before them are not to add any.
    QCOMPARE(syncs.size(), 2);
    page.data_available_slot(QStringLiteral("new_preview_feedback"), QString());
    QVERIFY(!fixture.shown.last().isEmpty());
    QCOMPARE(fixture.shown.last(), page.spec.get_string(QStringLiteral("publish.preview_confirm")));

    // The pages cleared for a lost or ended connection while an upload runs:
    // its settings can never follow, and the author is told so.
    page.editor->build_state.pending_settings_message = settings;
    // The number sent so far is kept because the list already holds the settings of the earlier
    // upload.
    const qsizetype sent = fixture.sent.size();
    page.clear();
    QVERIFY(!page.spec.get_string(QStringLiteral("publish_stopped_warning")).isEmpty());
    QCOMPARE(fixture.shown.last(), page.spec.get_string(QStringLiteral("publish_stopped_warning")));
    page.data_available_slot(QStringLiteral("upload_complete"), QString());
    // Clearing the page threw the pending settings away, so an upload_complete that still arrives
    // has nothing to send.
    QCOMPARE(fixture.sent.size(), sent);
}

void test_bw_page_content_data::an_upload_that_ends_frees_the_editor_data()
{
    // An end is stored as an int because upload_update takes one number for both uses: a value
    // such as 40 is progress, while the bw_upload_end values say how the upload ended.
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("settings_kept");
    QTest::addColumn<QString>("told");  // the key of what the author reads, if anything
    // Only the held upload keeps its settings, and it is also the one that ends without a text for
    // the author.
    QTest::newRow("kept for the next log-on") << int(bw_upload_end::held) << true << QString();
    QTest::newRow("gone") << int(bw_upload_end::stopped) << false << bw_edit_keys::publish_stopped_warning;
    QTest::newRow("never begun, another running") << int(bw_upload_end::busy) << false << bw_edit_keys::publish_busy_warning;
}

// An upload that ends before the station has all of it closes its progress
// window, so the next publication is not refused as one still running; a
// kept one holds its settings for when it goes again.
void test_bw_page_content_data::an_upload_that_ends_frees_the_editor()
{
    QFETCH(int, end);
    QFETCH(bool, settings_kept);
    QFETCH(QString, told);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 0)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    s_build &build = page.editor->build_state;
    const QString settings = QStringLiteral("<cmd>editor_c_edit_new_version_settings</cmd><content0><bwid>c-1</bwid></content0>");

    // A preview's window is not the upload's: an upload's end leaves it.
    QPointer<QProgressDialog> preview = new QProgressDialog;
    build.progress_dialog = preview;
    page.upload_update(end);
    QVERIFY(build.progress_dialog);
    delete preview;

    build.progress_dialog = new QProgressDialog;
    // The flag marks the window as belonging to an upload that has been handed on. It is set
    // before the progress calls because they depend on it.
    build.upload_handed_on = true;
    build.pending_settings_message = settings;
    // Emptied so that the checks below see just what the end of this upload shows.
    fixture.shown.clear();
    page.upload_update(40);
    // An ordinary number moves the bar and leaves the window open. The end code in the next call
    // goes through the same method and closes it.
    QCOMPARE(build.progress_dialog->value(), 40);
    page.upload_update(end);
    QVERIFY(!build.progress_dialog);
    // The flag has to fall together with the window, since a flag left standing would make the
    // next dialog pass for an upload's.
    QVERIFY(!build.upload_handed_on);
    // Kept settings must be the same text as before, ready to go with the upload later. In the
    // other two cases they are emptied, so that a later upload does not send them.
    QCOMPARE(build.pending_settings_message, settings_kept ? settings : QString());
    if (told.isEmpty()) {
        QVERIFY(fixture.shown.isEmpty());
    } else {
        QVERIFY(!page.spec.get_string(told).isEmpty());
        // The value method returns an empty string for an index out of range, so if nothing was
        // shown the comparison fails cleanly and does not stop the program. The check before it
        // makes sure the expected text is not empty.
        QCOMPARE(fixture.shown.value(fixture.shown.size() - 1), page.spec.get_string(told));
    }
}

// Supplies the program's entry point for this class. The moc output included after it is needed
// because the Q_OBJECT class is declared in this source file and not in a header.
BW_TEST_MAIN(test_bw_page_content_data)
#include "test_bw_page_content_data.moc"
