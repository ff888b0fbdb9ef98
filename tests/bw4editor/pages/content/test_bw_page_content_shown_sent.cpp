#include <QAction>
#include <QListWidget>
#include "bw_test_main.h"

#include "core/text/bw_request_answer.h"

#include <functional>

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw_test_questions.h"
#include "../pages_fixture.h"
#include "content_page_fixture.h"

// What the content page shows at a save is what the save sends, whatever
// comes between the edit and the save (a notice of the field, of another
// field, of the record's account, of a lender, of the user's rights; a
// re-sort), for each user type; and the save takes nothing from the station
// that the user did not change. The test keeps a station's copy of the
// records: the notices it sends the page change it, and so does every message
// the page sends, as a station applies them.
class test_bw_page_content_shown_sent : public QObject
{
    Q_OBJECT

private slots:
    void a_save_sends_what_the_page_shows_data();
    void a_save_sends_what_the_page_shows();
    void borrowed_settings_follow_their_lender_and_a_release_data();
    void borrowed_settings_follow_their_lender_and_a_release();
    void an_edit_of_settings_borrowed_since_is_set_aside();
    void an_exam_never_published_is_neither_active_nor_closed_data();
    void an_exam_never_published_is_neither_active_nor_closed();
    void the_scope_holds_at_every_notice_data();
    void the_scope_holds_at_every_notice();
    void the_linked_user_groups_follow_notices();
    void the_first_create_takes_a_free_name();
    void a_save_unanswered_is_pending_over_the_station_s_change_data();
    void a_save_unanswered_is_pending_over_the_station_s_change();
};

using namespace content_page;

namespace {

namespace ck = bw_content_keys;

const QString records_table = QStringLiteral("content_records");

// The records: an exam of the own account whose candidates depend on an
// inactive and an active exam, a course linking it and an exam of another
// account, and an exam to tick.
QStringList station_records()
{
    const QString own = QStringLiteral("<account_id><a>ac-1</a></account_id>");
    return {content(QStringLiteral("c-1"), QStringLiteral("Exam one"), ck::exam, 1,
                    own + QStringLiteral("<version0>v</version0><description>First</description><candidate_access>"
                                         "<dependent_content><c>c-2</c><c>c-3</c></dependent_content>"
                                         "</candidate_access>")),
            content(QStringLiteral("c-2"), QStringLiteral("Inactive exam"), ck::exam, 0, own),
            content(QStringLiteral("c-3"), QStringLiteral("Active exam"), ck::exam, 1, own),
            content(QStringLiteral("c-4"), QStringLiteral("Second exam"), ck::exam, 1, own),
            content(QStringLiteral("c-5"), QStringLiteral("Course"), ck::course, 1,
                    own + QStringLiteral("<linked_content><c>c-1</c><c>c-9</c></linked_content>")),
            content(QStringLiteral("c-9"), QStringLiteral("Other exam"), ck::exam, 1,
                    QStringLiteral("<account_id><a>ac-12</a></account_id>"))};
}

// The station's copy of the records, changed as a station changes them.
class station_copy
{
public:
    QHash<QString, bw_string> records;

    explicit station_copy(const QStringList &contents)
    {
        for (const QString &text : contents) {
            const bw_string record(text);
            records.insert(record.get_string(ck::bwid), record);
        }
    }

    // A change made elsewhere: the station's copy, the page's local table
    // (the connection stores a notice before the pages hear it) and the page.
    void notice(page_fixture &fixture, const QString &bwid, const QString &tag, const QString &value)
    {
        records[bwid].set(tag, value);
        fixture.records->amend_record(records.value(bwid).text);
        bw_string changed;
        changed.set(tag, value);
        fixture.page->update_data({records_table},
                                  {QStringLiteral("<bwid>%1</bwid><tags_changed><tag>%2</tag></tags_changed>"
                                                  "<data_changed>%3</data_changed>")
                                       .arg(bwid, tag, changed.text)});
    }

    // Every change message the page sent, applied block by block.
    void receive(const QStringList &sent)
    {
        for (const QString &text : sent) {
            const bw_string message(text);
            if (message.get_string(QStringLiteral("cmd")) != bw_content_page_keys::change_command)
                continue;
            for (int n = 0;; ++n) {
                const bw_string block(message.get_string(QStringLiteral("content") + QString::number(n)));
                if (block.is_empty())
                    break;
                const QString bwid = block.get_string(ck::bwid);
                const bw_string data(block.get_string(QStringLiteral("change_data")));
                for (const QString &tag :
                     bw_change_queue::listed_tags(block.get_string(QStringLiteral("change_list")), 500))
                    records[bwid].set(tag, data.get_string(tag));
            }
        }
    }
};

// The ids of a check list's visible ticked rows, sorted, and of its visible rows.
QStringList ticked(QTableWidget *list, bool only_ticked = true)
{
    QStringList ids;
    for (int row = 0; list && row < list->rowCount(); ++row) {
        const QTableWidgetItem *id = list->item(row, 0);
        const QTableWidgetItem *tick = list->item(row, 1);
        if (id && tick && !list->isRowHidden(row) && (!only_ticked || tick->checkState() == Qt::Checked))
            ids << id->text();
    }
    ids.sort();
    return ids;
}

int found_row(bw_page_content &page, const QString &bwid)
{
    for (int row = 0; row < page.found_content_model->rowCount(); ++row)
        if (page.found_content_model->bwid(row) == bwid)
            return row;
    return -1;
}

bool tick(QTableWidget *list, const QString &bwid, bool on)
{
    for (int row = 0; list && row < list->rowCount(); ++row)
        if (list->item(row, 0) && list->item(row, 0)->text() == bwid && !list->isRowHidden(row)) {
            list->item(row, 1)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    return false;
}

// One kind of field: its record, its tag, how the user edits it, what the
// page shows of it, and what of the station's value the page can show
// (a list shows only the ids it lists).
struct s_field
{
    QString bwid;
    QString tag;
    std::function<bool(page_fixture &)> edit;
    std::function<QString(page_fixture &)> shown;
    std::function<QString(page_fixture &, const bw_string &)> stored;
};

QTableWidget *dependent_list(page_fixture &fixture)
{
    return fixture.page->individual_ca_content_box[0].check_list;
}

QTableWidget *course_list(page_fixture &fixture)
{
    return fixture.page->individual_course_content_box.check_list;
}

// A list's station value as the list can show it: its ids among the rows.
QString listed(QTableWidget *list, const QString &value)
{
    QStringList ids;
    for (const QString &id : bw_page_rules::run_ids(value, ck::content_run))
        if (ticked(list, false).contains(id))
            ids << id;
    ids.sort();
    return ids.join(QLatin1Char(','));
}

s_field field(const QString &kind)
{
    if (kind == QLatin1String("name"))
        return {QStringLiteral("c-1"), ck::name,
                [](page_fixture &f) {
                    QLineEdit *edit = f.page->individual_name.line_edit;
                    edit->setText(QStringLiteral("Edited name"));
                    emit edit->textEdited(edit->text());
                    return true;
                },
                [](page_fixture &f) { return f.page->individual_name.line_edit->text(); },
                [](page_fixture &, const bw_string &record) { return record.get_string(ck::name); }};
    if (kind == QLatin1String("status"))
        return {QStringLiteral("c-1"), ck::status,
                [](page_fixture &f) {
                    f.select(f.page->individual_status, QStringLiteral("2"));
                    return true;
                },
                [](page_fixture &f) { return f.page->individual_status.combo_box->currentData().toString(); },
                [](page_fixture &, const bw_string &record) { return record.get_string(ck::status); }};
    if (kind == QLatin1String("table name"))
        return {QStringLiteral("c-1"), ck::name,
                [](page_fixture &f) {
                    const int row = found_row(*f.page, QStringLiteral("c-1"));
                    return row >= 0
                           && f.page->found_content_model->setData(f.page->found_content_model->index(row, 2),
                                                                   QStringLiteral("Table name"), Qt::EditRole);
                },
                [](page_fixture &f) {
                    const int row = found_row(*f.page, QStringLiteral("c-1"));
                    return row < 0 ? QStringLiteral("(no row)") : f.page->found_content_model->text(row, 2);
                },
                [](page_fixture &, const bw_string &record) { return record.get_string(ck::name); }};
    if (kind == QLatin1String("linked"))
        return {QStringLiteral("c-5"), ck::linked_content,
                [](page_fixture &f) { return tick(course_list(f), QStringLiteral("c-4"), true); },
                [](page_fixture &f) { return ticked(course_list(f)).join(QLatin1Char(',')); },
                [](page_fixture &f, const bw_string &record) {
                    return listed(course_list(f), record.get_string(ck::linked_content));
                }};
    const QString dependent = QStringLiteral("candidate_access.dependent_content");
    return {QStringLiteral("c-1"), dependent,
            [](page_fixture &f) { return tick(dependent_list(f), QStringLiteral("c-4"), true); },
            [](page_fixture &f) { return ticked(dependent_list(f)).join(QLatin1Char(',')); },
            [dependent](page_fixture &f, const bw_string &record) {
                return listed(dependent_list(f), record.get_string(dependent));
            }};
}

// The value a notice of the same field gives it elsewhere.
QString elsewhere(const QString &tag)
{
    if (tag == ck::name)
        return QStringLiteral("Renamed elsewhere");
    if (tag == ck::status)
        return QStringLiteral("0");
    // Another editor took one id out of the list and put another in.
    if (tag == ck::linked_content)
        return QStringLiteral("<c>c-9</c><c>c-3</c>");
    return QStringLiteral("<c>c-2</c><c>c-9</c>");
}

}  // namespace

void test_bw_page_content_shown_sent::a_save_sends_what_the_page_shows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("sent");  // the edit reaches the station; else it is told and dropped
    const QStringList kinds = {"name", "status", "table name", "linked", "dependent"};
    for (const QString &kind : kinds)
        for (const char *between : {"nothing", "that field", "another field", "account", "rights", "re-sort"}) {
            const QString name = kind + QStringLiteral(", ") + QLatin1String(between);
            const bool rights = QLatin1String(between) == QLatin1String("rights");
            QTest::newRow(qPrintable(name + QStringLiteral(", database manager")))
                << kind << QString::fromLatin1(between) << int(ut_database_manager) << !rights;
        }
    // Scoped users: their edits follow their scope at every notice.
    for (const QString &kind : kinds)
        for (const char *between : {"nothing", "that field", "account"}) {
            const bool account = QLatin1String(between) == QLatin1String("account");
            const QString name = kind + QStringLiteral(", ") + QLatin1String(between);
            QTest::newRow(qPrintable(name + QStringLiteral(", learning manager")))
                << kind << QString::fromLatin1(between) << int(ut_learning_manager) << !account;
        }
    for (const QString &kind : {QStringLiteral("name"), QStringLiteral("linked")})
        for (const char *between : {"nothing", "account"})
            QTest::newRow(qPrintable(kind + QStringLiteral(", ") + QLatin1String(between) + QStringLiteral(", tutor")))
                << kind << QString::fromLatin1(between) << int(ut_tutor)
                << (QLatin1String(between) != QLatin1String("account"));
}

void test_bw_page_content_shown_sent::a_save_sends_what_the_page_shows()
{
    QFETCH(QString, kind);
    QFETCH(QString, between);
    QFETCH(int, type);
    QFETCH(bool, sent);
    const s_field edited = field(kind);
    page_fixture fixture(station_records());
    station_copy station(station_records());
    fixture.log_on(e_user_type(type));
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = true;
    const bool in_table = kind == QLatin1String("table name");
    const bool is_list = kind == QLatin1String("linked") || kind == QLatin1String("dependent");
    if (!in_table)
        fixture.show(edited.bwid);
    // A record is never offered as its own dependency.
    if (kind == QLatin1String("dependent"))
        QVERIFY(!ticked(dependent_list(fixture), false).contains(edited.bwid));
    QVERIFY(edited.edit(fixture));
    QVERIFY2(!page.change_queue.isEmpty(), qPrintable(fixture.shown.join(QLatin1Char('\n'))));
    const QString typed = edited.shown(fixture);
    fixture.shown.clear();

    if (between == QLatin1String("that field")) {
        station.notice(fixture, edited.bwid, edited.tag, elsewhere(edited.tag));
    } else if (between == QLatin1String("another field")) {
        station.notice(fixture, edited.bwid, QStringLiteral("description"), QStringLiteral("Changed elsewhere"));
    } else if (between == QLatin1String("account")) {
        station.notice(fixture, edited.bwid, ck::account_id, QStringLiteral("<a>ac-12</a>"));
    } else if (between == QLatin1String("rights")) {
        page.own_rights->follow({QStringLiteral("users")},
                                {QStringLiteral("<bwid>u-1</bwid><tags_changed><tag>edit_rs.cannot_edit_content</tag>"
                                                "</tags_changed><data_changed><edit_rs><cannot_edit_content>1"
                                                "</cannot_edit_content></edit_rs></data_changed>")});
    } else if (between == QLatin1String("re-sort")) {
        page.find_sort_by_course.check_box->setChecked(true);
        page.find_sort_by_course.check_box->setChecked(false);
        page.found_content_table->sortByColumn(2, Qt::DescendingOrder);
    }

    // The save, and what the page showed at it.
    const bool shown_at_save = in_table ? found_row(page, edited.bwid) >= 0 : page.shown_record >= 0;
    const QString at_save = shown_at_save ? edited.shown(fixture) : QString();
    const QHash<QString, bw_string> stored_at_save = station.records;
    const QStringList told = fixture.shown;
    // Another value of the very field under a typed or chosen one is a
    // conflict the save asks about; Yes sends the user's.
    bw_test::question_answerer yes(QMessageBox::Yes);
    page.save_button_slot();
    QCOMPARE(yes.asked.size(), sent && !is_list && between == QLatin1String("that field") ? 1 : 0);
    station.receive(fixture.sent);
    const bw_string after = station.records.value(edited.bwid);
    const bw_string stored = stored_at_save.value(edited.bwid);

    if (sent) {
        // The user's edit is what the page showed (a list's tick laid over
        // the list as another editor left it), and it reached the station.
        QVERIFY(shown_at_save);
        if (is_list)
            QVERIFY2(at_save.split(QLatin1Char(',')).contains(QStringLiteral("c-4")), qPrintable(at_save));
        else
            QCOMPARE(at_save, typed);
        QCOMPARE(edited.stored(fixture, after), at_save);
    } else {
        // Refused now: nothing of it went, the user read why, and whatever
        // the page still shows of the record is the station's.
        QVERIFY(fixture.sent.isEmpty());
        QVERIFY(page.change_queue.isEmpty());
        QVERIFY(!told.join(QString()).isEmpty());
        if (shown_at_save)
            QCOMPARE(at_save, edited.stored(fixture, after));
    }
    // Nothing the user did not change left the station: a list keeps every
    // id the user did not untick, the record's other fields and the other
    // records stay as the station held them.
    if (is_list)
        for (const QString &id : bw_page_rules::run_ids(stored.get_string(edited.tag), ck::content_run))
            QVERIFY2(bw_page_rules::holds_id(after.get_string(edited.tag), ck::content_run, id),
                     qPrintable(id + QStringLiteral(" went, leaving ") + after.get_string(edited.tag)));
    bw_string others_after = after, others_before = stored;
    others_after.set(edited.tag, QString());
    others_before.set(edited.tag, QString());
    QCOMPARE(others_after.text, others_before.text);
    for (auto record = stored_at_save.cbegin(); record != stored_at_save.cend(); ++record)
        if (record.key() != edited.bwid)
            QCOMPARE(station.records.value(record.key()).text, record.value().text);
}

namespace {

// A lender and its borrower, each with its own Monday block count and
// candidates' availability.
QStringList lending_records()
{
    const QString own = QStringLiteral("<account_id><a>ac-1</a></account_id>");
    return {content(QStringLiteral("c-Lend"), QStringLiteral("Lender"), ck::exam, 1,
                    own + QStringLiteral("<lend_settings>1</lend_settings><availability><mon>2</mon></availability>"
                                         "<candidate_access><available>see_usergroup_membership</available>"
                                         "</candidate_access>")),
            content(QStringLiteral("c-Borrow"), QStringLiteral("Borrower"), ck::exam, 1,
                    own + QStringLiteral("<availability_borrow>c-Lend</availability_borrow><access_borrow>c-Lend</access_borrow>"
                                         "<availability><mon>0</mon></availability>"
                                         "<candidate_access><available>no</available><view>yes</view></candidate_access>"))};
}

}  // namespace

void test_bw_page_content_shown_sent::borrowed_settings_follow_their_lender_and_a_release_data()
{
    QTest::addColumn<QString>("tag");          // the borrowed field
    QTest::addColumn<QString>("notice");       // "bwid tag value" of the notice
    QTest::addColumn<QString>("after");        // what the row shows after it
    QTest::addColumn<bool>("editable");        // the record's own to change now
    QTest::addColumn<QString>("edited");       // a value the user then chooses
    const QString monday = QStringLiteral("availability.mon");
    const QString available = QStringLiteral("candidate_access.available");
    QTest::newRow("Monday, released") << monday << "c-Borrow availability_borrow 0" << "0" << true << "1";
    QTest::newRow("Monday, the lender's change") << monday << "c-Lend availability.mon 1" << "1" << false << "";
    // Its borrow flag still names the lender: its own, not to be changed until released.
    QTest::newRow("Monday, the lender stops lending") << monday << "c-Lend lend_settings 0" << "0" << false << "";
    QTest::newRow("Monday, another lender's field") << monday << "c-Lend candidate_access.available yes" << "2"
                                                    << false << "";
    QTest::newRow("access, released") << available << "c-Borrow access_borrow 0" << "no" << true << "yes";
    QTest::newRow("access, the lender's change") << available << "c-Lend candidate_access.available yes" << "yes"
                                                 << false << "";
    QTest::newRow("access, the lender stops lending") << available << "c-Lend lend_settings 0" << "no" << false << "";
}

// The view shows a borrower's settings from its lender as the lender has
// them now, and its own once it borrows them no more; an edit is compared
// with the station's own values, and the save sends what the row shows.
void test_bw_page_content_shown_sent::borrowed_settings_follow_their_lender_and_a_release()
{
    QFETCH(QString, tag);
    QFETCH(QString, notice);
    QFETCH(QString, after);
    QFETCH(bool, editable);
    QFETCH(QString, edited);
    page_fixture fixture(lending_records());
    station_copy station(lending_records());
    fixture.log_on(ut_database_manager);
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = true;
    fixture.show(QStringLiteral("c-Borrow"));
    bw_widget &row = tag.startsWith(QLatin1String("availability")) ? page.individual_available_day[1]
                                                                   : page.individual_ca_available[0];
    const auto shows = [&row] { return row.combo_box->currentData().toString(); };
    const QString lent = tag.startsWith(QLatin1String("availability")) ? QStringLiteral("2")
                                                                       : QStringLiteral("see_usergroup_membership");
    QCOMPARE(shows(), lent);
    QVERIFY(!row.combo_box->isEnabled());

    const QStringList parts = notice.split(QLatin1Char(' '));
    station.notice(fixture, parts.at(0), parts.at(1), parts.at(2));
    QCOMPARE(shows(), after);
    QCOMPARE(row.combo_box->isEnabled(), editable);
    QVERIFY(page.change_queue.isEmpty());
    if (!editable)
        return;

    // Chosen back to the station's own value is no change; another is sent as shown.
    fixture.select(row, edited);
    QVERIFY(!page.change_queue.isEmpty());
    fixture.select(row, after);
    QVERIFY2(page.change_queue.isEmpty(), qPrintable(page.change_message()));
    fixture.select(row, edited);
    page.save_button_slot();
    station.receive(fixture.sent);
    QCOMPARE(station.records.value(QStringLiteral("c-Borrow")).get_string(tag), shows());
    QCOMPARE(shows(), edited);
    // The lender's own settings stay as they were.
    QCOMPARE(station.records.value(QStringLiteral("c-Lend")).text,
             bw_string(fixture.records->get_record(QStringLiteral("c-Lend"))).text);
}

// The record starts to borrow its access while the user's edit of it
// waits: the edit goes, told with its lender, and the row shows what the
// station will use.
void test_bw_page_content_shown_sent::an_edit_of_settings_borrowed_since_is_set_aside()
{
    QStringList records = lending_records();
    records[1].replace(QStringLiteral("<access_borrow>c-Lend</access_borrow>"), QStringLiteral("<access_borrow>0</access_borrow>"));
    page_fixture fixture(records);
    station_copy station(records);
    fixture.log_on(ut_database_manager);
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = true;
    fixture.show(QStringLiteral("c-Borrow"));
    bw_widget &row = page.individual_ca_available[0];
    fixture.select(row, QStringLiteral("see_individual_membership"));
    page.individual_sort_order.spin_box->setValue(7);
    QVERIFY(!page.change_queue.isEmpty());
    fixture.shown.clear();
    station.notice(fixture, QStringLiteral("c-Borrow"), QStringLiteral("access_borrow"), QStringLiteral("c-Lend"));
    QCOMPARE(row.combo_box->currentData().toString(), QStringLiteral("see_usergroup_membership"));
    QVERIFY(!row.combo_box->isEnabled());
    QVERIFY2(fixture.shown.join(QString()).contains(QStringLiteral("Lender")), qPrintable(fixture.shown.join(QString())));
    page.save_button_slot();
    station.receive(fixture.sent);
    // The other edit went; the borrowed one did not.
    QCOMPARE(station.records.value(QStringLiteral("c-Borrow")).get_string(QStringLiteral("sort_order")),
             QStringLiteral("7"));
    QCOMPARE(station.records.value(QStringLiteral("c-Borrow")).get_string(QStringLiteral("candidate_access.available")),
             QStringLiteral("no"));
}

void test_bw_page_content_shown_sent::an_exam_never_published_is_neither_active_nor_closed_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("published");
    for (const char *where : {"view", "table"})
        for (const char *status : {"1", "2"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2, never published").arg(where, status)))
                << QString::fromLatin1(where) << QString::fromLatin1(status) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, %2, published").arg(where, status)))
                << QString::fromLatin1(where) << QString::fromLatin1(status) << true;
        }
}

// The view's status menu and the found table's keep one rule: active, and
// active but closed, need a published version.
void test_bw_page_content_shown_sent::an_exam_never_published_is_neither_active_nor_closed()
{
    QFETCH(QString, where);
    QFETCH(QString, status);
    QFETCH(bool, published);
    const QString record = content(QStringLiteral("c-1"), QStringLiteral("Draft"), ck::exam, 0,
                                   QStringLiteral("<account_id><a>ac-1</a></account_id>")
                                       + (published ? QStringLiteral("<version0>v</version0>") : QString()));
    page_fixture fixture({record});
    fixture.log_on(ut_database_manager);
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = true;
    QString shown;
    if (where == QLatin1String("view")) {
        fixture.show(QStringLiteral("c-1"));
        fixture.select(page.individual_status, status);
        shown = page.individual_status.combo_box->currentData().toString();
    } else {
        page.found_content_cell_clicked(0, 4);
        QComboBox *cell = page.status_cell_editor.combo;
        QVERIFY(cell);
        cell->setCurrentIndex(cell->findData(status));
        shown = page.found_content_model->text(0, 4) == page.status_name(status.toInt()) ? status : QStringLiteral("0");
    }
    QCOMPARE(shown, published ? status : QStringLiteral("0"));
    page.save_button_slot();
    QCOMPARE(fixture.sent.size(), published ? 1 : 0);
    if (published)
        QVERIFY(fixture.sent.first().contains(QStringLiteral("<status>") + status + QStringLiteral("</status>")));
    else
        QVERIFY(fixture.shown.contains(page.spec.get_string(QStringLiteral("status_and_publish_warning"))
                                           .replace(QStringLiteral("__name__"), QStringLiteral("Draft"))));
}

void test_bw_page_content_shown_sent::the_scope_holds_at_every_notice_data()
{
    pages_fixture::scope_rows(QStringLiteral("content"));
}

// A learning manager or tutor sees the content of the own account alone,
// whatever a notice brings: a record created in another account, or moved
// out of theirs, is not listed; one moved into theirs is.
void test_bw_page_content_shown_sent::the_scope_holds_at_every_notice()
{
    QFETCH(int, type);
    QFETCH(QString, change);
    QFETCH(bool, listed);
    page_fixture fixture(station_records());
    station_copy station(station_records());
    fixture.log_on(e_user_type(type));
    bw_page_content &page = *fixture.page;
    QString bwid;
    if (change == QLatin1String("create")) {
        bwid = QStringLiteral("c-20");
        const QString made = content(bwid, QStringLiteral("Elsewhere"), ck::exam, 1,
                                     QStringLiteral("<account_id><a>ac-12</a></account_id>"));
        fixture.records->amend_record(made);
        page.update_data({records_table}, {QStringLiteral("<bwid>%1</bwid><tags_changed><tag>create</tag></tags_changed>"
                                                          "<data_changed>%2</data_changed>")
                                               .arg(bwid, made)});
    } else if (change == QLatin1String("away")) {
        bwid = QStringLiteral("c-3");
        station.notice(fixture, bwid, ck::account_id, QStringLiteral("<a>ac-12</a>"));
    } else {
        bwid = QStringLiteral("c-9");
        station.notice(fixture, bwid, ck::account_id, QStringLiteral("<a>ac-1</a>"));
    }
    // The rows found before and those of a new find agree with the scope.
    // A record gone from the scope leaves the rows found before at once.
    if (change == QLatin1String("away"))
        QCOMPARE(found_row(page, bwid) >= 0, listed);
    QCOMPARE(page.find_record(bwid) >= 0, listed);
    page.find_content_slot();
    QCOMPARE(found_row(page, bwid) >= 0, listed);
    for (int row = 0; row < page.found_content_model->rowCount(); ++row)
        QVERIFY(page.find_record(page.found_content_model->bwid(row)) >= 0);
}

// The shown record's user groups window follows the groups' notices: a
// group created with the record among its content is listed, one deleted is not.
void test_bw_page_content_shown_sent::the_linked_user_groups_follow_notices()
{
    page_fixture fixture(station_records());
    const QString first = QStringLiteral("<bwid>ug-1</bwid><name>Morning</name><status>1</status>"
                                         "<account_id><a>ac-1</a></account_id><linked_content><c>c-1</c></linked_content>");
    fixture.groups->amend_record(first);
    fixture.log_on(ut_database_manager);
    bw_page_content &page = *fixture.page;
    fixture.show(QStringLiteral("c-1"));
    page.show_linked_user_groups_slot();
    QListWidget *window = page.linked_user_groups_list;
    QVERIFY(window && window->isVisible());
    const auto names = [window] {
        QStringList listed;
        for (int i = 0; i < window->count(); ++i)
            listed << window->item(i)->text();
        return listed;
    };
    QCOMPARE(names(), QStringList{"Morning"});
    const auto group_notice = [&page](const QString &bwid, const QString &tag, const QString &data) {
        page.update_data({QStringLiteral("usergroups")},
                         {QStringLiteral("<bwid>%1</bwid><tags_changed><tag>%2</tag></tags_changed>"
                                         "<data_changed>%3</data_changed>")
                              .arg(bwid, tag, data)});
    };

    const QString second = QStringLiteral("<bwid>ug-2</bwid><name>Evening</name><status>1</status>"
                                          "<account_id><a>ac-1</a></account_id><linked_content><c>c-1</c></linked_content>");
    fixture.groups->amend_record(second);
    group_notice(QStringLiteral("ug-2"), QStringLiteral("create"), second);
    QCOMPARE(names(), (QStringList{"Evening", "Morning"}));
    fixture.groups->delete_record(QStringLiteral("ug-1"));
    group_notice(QStringLiteral("ug-1"), QStringLiteral("delete_record"), QString());
    QCOMPARE(names(), QStringList{"Evening"});
    // A group closed, or its content list changed, goes as well.
    fixture.groups->amend_record(QString(second).replace(QStringLiteral("<status>1</status>"),
                                                         QStringLiteral("<status>0</status>")));
    group_notice(QStringLiteral("ug-2"), QStringLiteral("status"), QStringLiteral("<status>0</status>"));
    QCOMPARE(names(), QStringList{});
}

// The first Create after a log-on takes a name no record has, in any case
// of its letters, and so does the next after the station refused one.
void test_bw_page_content_shown_sent::a_save_unanswered_is_pending_over_the_station_s_change_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("pending");  // what waits to be saved again
    for (const bool refused : {true, false}) {
        const QString answer = refused ? QStringLiteral(", refused") : QStringLiteral(", never answered");
        QTest::newRow(qPrintable(QStringLiteral("name") + answer)) << "name" << refused << "Edited name";
        // The id ticked, over the ids another editor took out and put in.
        QTest::newRow(qPrintable(QStringLiteral("linked") + answer))
            << "linked" << refused << "<c>c-9</c><c>c-3</c><c>c-4</c>";
        QTest::newRow(qPrintable(QStringLiteral("dependent") + answer))
            << "dependent" << refused << "<c>c-2</c><c>c-9</c><c>c-4</c>";
    }
}

// A save the station refuses, or never answers, is the user's pending change
// again over what the station holds by then: a list as the id the user
// ticked, laid over the list another editor changed meanwhile; a name
// another editor changed meanwhile, a conflict marked and asked about.
void test_bw_page_content_shown_sent::a_save_unanswered_is_pending_over_the_station_s_change()
{
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    QFETCH(QString, pending);
    const s_field edited = field(kind);
    page_fixture fixture(station_records());
    station_copy station(station_records());
    fixture.log_on(ut_database_manager);
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = true;
    fixture.show(edited.bwid);
    QVERIFY(edited.edit(fixture));
    page.save_button_slot();
    QCOMPARE(fixture.sent.size(), 1);
    QVERIFY(page.change_queue.isEmpty());

    station.notice(fixture, edited.bwid, edited.tag, elsewhere(edited.tag));
    if (refused)
        page.data_available_slot(QLatin1String(bw_request_answer::refused),
                                 bw_request_answer::refused_data(fixture.sent.last(),
                                                                 QStringLiteral("The station refused editor_content_change")));
    else
        page.save_answer->time_out();

    QString queued;
    QVERIFY(bw_change_queue::queued_value(page.change_queue, edited.bwid, edited.tag, queued));
    QCOMPARE(queued, pending);
    QCOMPARE(bool(page.conflicts.find(edited.bwid, edited.tag)), kind == QLatin1String("name"));
    // The view shows what waits.
    bw_string waiting;
    waiting.set(edited.tag, pending);
    QCOMPARE(edited.shown(fixture), edited.stored(fixture, waiting));
}

void test_bw_page_content_shown_sent::the_first_create_takes_a_free_name()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("NEW EXAM"), ck::exam, 0,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>"))});
    fixture.log_on(ut_database_manager);
    bw_page_content &page = *fixture.page;
    const QString name = page.spec.get_string(QStringLiteral("create_exam_name_label"));
    QCOMPARE(name.toLower(), QStringLiteral("new exam"));
    const auto sent_name = [&fixture] {
        return bw_string(bw_string(fixture.sent.last()).get_string(QStringLiteral("new_content"))).get_string(ck::name);
    };
    page.create_content(QStringLiteral("exam"), 0);
    QCOMPARE(fixture.sent.size(), 1);
    QCOMPARE(sent_name(), name + QStringLiteral(" 2"));
    page.data_available_slot(bw_content_page_keys::station_error,
                             QStringLiteral("<explanation>editor_new_content: the name is not unique</explanation>"));
    QVERIFY(page.create_button->isEnabled());
    // The name the station refused is held by content the user may not see:
    // the next is named past it, not refused for good.
    page.create_content(QStringLiteral("exam"), 0);
    QCOMPARE(fixture.sent.size(), 2);
    QCOMPARE(sent_name(), name + QStringLiteral(" 3"));
}

BW_TEST_MAIN(test_bw_page_content_shown_sent)
#include "test_bw_page_content_shown_sent.moc"
