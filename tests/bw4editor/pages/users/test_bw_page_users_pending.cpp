#include "bw_test_main.h"

#include "core/text/bw_request_answer.h"

#include <QBrush>
#include <QLineEdit>
#include <QTableWidgetItem>
#include <functional>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw_test_questions.h"
#include "bw_test_wait.h"
#include "users_page_fixture.h"
#include "../pages_fixture.h"
#include "tests/bw4editor/pages/users/users_found_cells.h"

// A user's pending edits on the users page, in the panel and in the found
// table, with whatever the station changes before the save: what the page
// shows at the save is what the station receives, and nothing the user did
// not change is removed on the station. An edit the user may no longer make
// leaves the view with the queue, and the user reads which and why.
namespace {

// The kinds of field an edit is made in.
enum e_kind : int { k_text, k_account, k_group, k_content, k_privilege, k_cell, k_address };
// What the station does between the edit and the save.
enum e_between : int { b_same, b_other, b_account, b_type, b_rights, b_resort };

const QString target = QStringLiteral("u-t");

// The users page over a station's users, groups and content: a tutor whose
// lists hold a group of another account and a content whose membership is
// not its own, whose rights hold a 2 and elements of their own, and who has
// more result addresses than the panel's rows show.
QString addresses(int count)
{
    QString list;
    for (int n = 1; n <= count; ++n)
        list += QStringLiteral("<e>a%1@x</e>").arg(n, 2, 10, QLatin1Char('0'));
    return list;
}

class world : public users_page::fixture
{
public:
    QString own;

    world()
    {
        accounts->amend_record(QStringLiteral("<bwid>ac-3</bwid><name>Third</name>"));
        groups->amend_record(QStringLiteral("<bwid>g-1b</bwid><name>One b</name><account_id><a>ac-1</a></account_id>"));
        groups->amend_record(QStringLiteral("<bwid>g-2</bwid><name>Two</name><account_id><a>ac-2</a></account_id>"));
        content->amend_record(QStringLiteral("<bwid>c-t</bwid><name>Tutors</name><account_id><a>ac-1</a></account_id>"
                                             "<tutor_access><available>see_individual_membership</available>"
                                             "</tutor_access>"));
        content->amend_record(
            QStringLiteral("<bwid>c-b</bwid><name>Borrowed</name><account_id><a>ac-1</a></account_id>"));
        users->amend_record(users_page::user(
            "u-t", 2, "tess", "ac-1",
            QStringLiteral("<town>Mill</town><extra_time>5</extra_time><user_groups><g>g-2</g></user_groups>"
                           "<linked_content><c>c-b</c></linked_content><edit_rs><read_only>0</read_only>"
                           "<user_status_r>2</user_status_r><report_rs><a>1</a><b>0</b></report_rs></edit_rs>"
                           "<email_results_to>")
                + addresses(12) + QStringLiteral("</email_results_to>")));
    }

    // A database manager of the first account, or a learning manager of all three.
    void log_on_as(int type)
    {
        own = type == 4 ? QStringLiteral("u-dm") : QStringLiteral("u-lm");
        bw_string record(users->get_record(own));
        if (type == 3)
            record.set(QStringLiteral("account_id"), QStringLiteral("<a>ac-1</a><a>ac-2</a><a>ac-3</a>"));
        users->amend_record(record.text);
        log_on(type, record.text);
    }

    // A database manager on a shown page opens the found table's cell of
    // the user for typing, as a double click does; its editor, or nullptr.
    QLineEdit *open_cell(const QString &bwid, int column, const std::function<void()> &first = {})
    {
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            return nullptr;
        log_on_as(4);
        if (first)
            first();
        bw_table_view *table = page->users_table;
        table->setCurrentCell(row_of(bwid), column);
        table->edit(page->users_model->index(row_of(bwid), column));
        return table->viewport()->findChild<QLineEdit *>();
    }

    // The station's change as the dock hands it on: stored, then the own
    // rights, then the page.
    void station(const QString &bwid, const QString &tag, const QString &data)
    {
        bw_string record(users->get_record(bwid));
        record.set(tag, bw_string(data).get_string(tag));
        users->amend_record(record.text);
        const QString entry = notice(bwid, {tag}, data);
        page->own_rights->follow({QStringLiteral("users")}, {entry});
        page->update_data({QStringLiteral("users")}, {entry});
    }

    QTableWidget *list_of(e_kind kind) const
    {
        return kind == k_address   ? page->individual_email_results.entry_list.data()
               : kind == k_group   ? page->individual_user_groups_box.check_list.data()
               : kind == k_content ? page->individual_linked_content_box.check_list.data()
                                   : page->individual_privileges_box.check_list.data();
    }

    QTableWidgetItem *tick(e_kind kind, const QString &id) const
    {
        QTableWidget *list = list_of(kind);
        for (int row = 0; list && row < list->rowCount(); ++row)
            if (list->item(row, 0)->text() == id)
                return list->item(row, 1);
        return nullptr;
    }

    QStringList rows(e_kind kind, bool ticked_only) const
    {
        QStringList ids;
        QTableWidget *list = list_of(kind);
        for (int row = 0; list && row < list->rowCount(); ++row)
            if (kind == k_address ? !list->item(row, 0)->text().isEmpty()
                                  : !ticked_only || list->item(row, 1)->checkState() == Qt::Checked)
                ids << list->item(row, 0)->text();
        return ids;
    }

    // The station's notices of every field the saves sent, as it applies
    // them, and the answers of the saves not yet answered, in order.
    void saves_applied()
    {
        const QStringList saves = sent.filter(QStringLiteral("editor_users_change"));
        for (const QString &message : saves)
            for (int n = 0;; ++n) {
                const bw_string block(bw_string(message).get_string(QStringLiteral("user") + QString::number(n)));
                if (block.is_empty())
                    break;
                const bw_string data(block.get_string(QStringLiteral("change_data")));
                for (const QString &tag : bw_change_queue::listed_tags(block.get_string(QStringLiteral("change_list")), 500)) {
                    bw_string one;
                    one.set(tag, data.get_string(tag));
                    station(block.get_string(QStringLiteral("bwid")), tag, one.text);
                }
            }
        for (; saves_answered < saves.size(); ++saves_answered) {
            page->data_available_slot(QLatin1String(bw_request_answer::answered), saves.at(saves_answered));
            page->data_available_slot(QLatin1String(bw_request_answer::settled), saves.at(saves_answered));
        }
    }
    qsizetype saves_answered = 0;

    // The user's record as the station holds it once the save is applied,
    // block by block and tag by tag, as the stand-in station applies it.
    bw_string received(const bw_string &before) const
    {
        bw_string record = before;
        for (const QString &message : sent) {
            const bw_string save(message);
            if (save.get_string(QStringLiteral("cmd")) != QLatin1String("editor_users_change"))
                continue;
            for (int n = 0;; ++n) {
                const bw_string block(save.get_string(QStringLiteral("user") + QString::number(n)));
                if (block.is_empty())
                    break;
                if (block.get_string(QStringLiteral("bwid")) != record.get_string(QStringLiteral("bwid")))
                    continue;
                const bw_string data(block.get_string(QStringLiteral("change_data")));
                for (const QString &tag : bw_change_queue::listed_tags(block.get_string(QStringLiteral("change_list")), 500))
                    record.set(tag, data.get_string(tag));
            }
        }
        return record;
    }
};

const char *const kind_names[] = {"text",           "account",    "group tick",     "content tick",
                                  "privilege tick", "table cell", "result address"};
const char *const between_names[] = {"a notice of that field", "a notice of another field", "an account notice",
                                     "a user type notice",      "a rights notice",           "a re-sort"};
// The field each kind edits, and the value or id the edit gives it.
const char *const kind_tags[] = {"last_name",  "account_id",      "user_groups", "linked_content", "edit_rs.read_only",
                                 "first_name", "email_results_to"};
const char *const edited[] = {"Typed", "ac-2", "g-1", "c-t", "1", "Typed", "new@x"};

}  // namespace

class test_bw_page_users_pending : public QObject
{
    Q_OBJECT

private slots:
    void what_shows_at_the_save_is_what_arrives_data();
    void what_shows_at_the_save_is_what_arrives();
    void a_name_typed_in_a_cell_outlives_another_editors_save_data();
    void a_name_typed_in_a_cell_outlives_another_editors_save();
    void keys_after_a_click_on_a_locked_row_go_nowhere();
    void a_cell_typed_back_is_no_change();
    void a_conflict_marks_its_cell_as_an_item_is_marked();
    void a_conflict_under_an_open_cell_is_marked_once_it_closes_data();
    void a_conflict_under_an_open_cell_is_marked_once_it_closes();
    void a_template_takes_what_the_panel_shows();
    void e_mailed_details_are_those_the_station_holds_data();
    void e_mailed_details_are_those_the_station_holds();
    void a_change_the_rank_no_longer_allows_goes_and_is_told();
    void a_save_not_confirmed_is_told_data();
    void a_save_not_confirmed_is_told();
    void a_save_unanswered_is_pending_over_the_station_s_change_data();
    void a_save_unanswered_is_pending_over_the_station_s_change();
};

void test_bw_page_users_pending::what_shows_at_the_save_is_what_arrives_data()
{
    QTest::addColumn<int>("own_type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("between");
    QTest::addColumn<bool>("kept");  // the edit still shows at the save
    // Which edits stand: a right taken away sets each aside; a group or
    // content the user's new account or type no longer offers is not given;
    // a tutor's privilege is not a candidate's.
    const bool stands[7][6] = {
        // same   other  account type   rights resort
        {true, true, true, true, false, true},    // text
        {true, true, true, true, false, true},    // account
        {true, true, false, true, false, true},   // group tick
        {true, true, false, false, false, true},  // content tick
        {true, true, true, false, false, true},   // privilege tick
        {true, true, true, true, false, true},    // table cell
        {true, true, true, true, false, true},    // result address
    };
    for (int own_type : {4, 3})
        for (int kind = k_text; kind <= k_address; ++kind)
            for (int between = b_same; between <= b_resort; ++between) {
                // The account's own notice is the account edit's "that field".
                if (kind == k_account && between == b_account)
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(own_type == 4 ? QStringLiteral("database manager")
                                                                : QStringLiteral("learning manager"),
                                                  QLatin1String(kind_names[kind]), QLatin1String(between_names[between]))))
                    << own_type << kind << between << stands[kind][between];
            }
}

void test_bw_page_users_pending::what_shows_at_the_save_is_what_arrives()
{
    QFETCH(int, own_type);
    QFETCH(int, kind);
    QFETCH(int, between);
    QFETCH(bool, kept);
    world w;
    w.log_on_as(own_type);
    bw_page_users &p = *w.page;
    const e_kind k = e_kind(kind);
    const QString tag = QLatin1String(kind_tags[kind]);
    const QString wanted = QLatin1String(edited[kind]);

    // The edit, as the control's signal brings it.
    if (k != k_cell)
        p.view_button_slot(target);
    switch (k) {
    case k_text:
        p.individual_last_name.line_edit->setText(wanted);
        emit p.individual_last_name.line_edit->textEdited(wanted);
        break;
    case k_account:
        p.individual_accounts.combo_box->setCurrentIndex(p.individual_accounts.combo_box->findData(wanted));
        break;
    case k_group:
    case k_content:
        QVERIFY(w.tick(k, wanted));
        w.tick(k, wanted)->setCheckState(Qt::Checked);
        break;
    case k_privilege:
        QVERIFY(w.tick(k, QStringLiteral("read_only")));
        w.tick(k, QStringLiteral("read_only"))->setCheckState(Qt::Checked);
        break;
    case k_cell:
        type_in_found_cell(p, w.row_of(target), 2, wanted);
        break;
    case k_address: {
        // An address typed over one the rows show.
        QTableWidget *list = w.list_of(k);
        QVERIFY(list->findItems(QStringLiteral("a03@x"), Qt::MatchExactly).size() == 1);
        list->findItems(QStringLiteral("a03@x"), Qt::MatchExactly).first()->setText(wanted);
        break;
    }
    }
    QVERIFY2(!p.change_queue.isEmpty(), "the edit is queued");
    w.messages.clear();

    // What the station does meanwhile.
    switch (e_between(between)) {
    case b_same: {
        static const char *const same[] = {"<last_name>Station</last_name>", "<account_id>ac-3</account_id>",
                                           "<user_groups><g>g-2</g><g>g-1b</g></user_groups>",
                                           "<linked_content><c>c-b</c><c>c-1</c></linked_content>",
                                           "<edit_rs><cannot_edit_content>1</cannot_edit_content></edit_rs>",
                                           "<first_name>Station</first_name>",
                                           "<email_results_to><e>a13@x</e><e>a12@x</e><e>a11@x</e><e>a01@x</e><e>a02@x</e>"
                                           "<e>a03@x</e><e>a04@x</e><e>a05@x</e><e>a06@x</e><e>a07@x</e><e>a08@x</e>"
                                           "<e>a09@x</e><e>a10@x</e></email_results_to>"};
        const QString data = QLatin1String(same[kind]);
        w.station(target, k == k_privilege ? QStringLiteral("edit_rs.cannot_edit_content") : tag, data);
        break;
    }
    case b_other:
        w.station(target, QStringLiteral("username"), QStringLiteral("<username>tess2</username>"));
        break;
    case b_account:
        w.station(target, QStringLiteral("account_id"), QStringLiteral("<account_id>ac-2</account_id>"));
        break;
    case b_type:
        w.station(target, QStringLiteral("user_type"), QStringLiteral("<user_type>1</user_type>"));
        break;
    case b_rights: {
        const QString right = k == k_group ? QStringLiteral("user_groups_r") : QStringLiteral("user_details_r");
        w.station(w.own, QStringLiteral("edit_rs.") + right,
                  QStringLiteral("<edit_rs><%1>1</%1></edit_rs>").arg(right));
        break;
    }
    case b_resort:
        p.users_model->sort(4, Qt::DescendingOrder);
        break;
    }

    // What the page shows at the save.
    QString shown;
    QStringList rows, ticked;
    switch (k) {
    case k_text: shown = p.individual_last_name.line_edit->text(); break;
    case k_account: shown = p.individual_accounts.combo_box->currentData().toString(); break;
    case k_group:
    case k_content:
    case k_address:
        rows = w.rows(k, false);
        ticked = w.rows(k, true);
        shown = ticked.contains(wanted) ? wanted : QString();
        break;
    case k_privilege:
        shown = w.tick(k, QStringLiteral("read_only")) && w.tick(k, QStringLiteral("read_only"))->checkState() == Qt::Checked
                    ? QStringLiteral("1")
                    : QStringLiteral("0");
        break;
    case k_cell: shown = p.users_model->text(w.row_of(target), 2); break;
    }
    const bw_string before(w.users->get_record(target));
    // The station's value of a field under a typed or chosen one is a
    // conflict the save asks about; Yes sends the user's.
    bw_test::question_answerer yes(QMessageBox::Yes);
    p.check_for_save(false);
    const bw_string after = w.received(before);
    QCOMPARE(yes.asked.size(), between == b_same && (k == k_text || k == k_account || k == k_cell) ? 1 : 0);

    // The field arrives as it showed.
    if (k == k_address) {
        // Every row shown arrives, and of the rest only the address typed over goes.
        const QStringList now = bw_page_rules::run_ids(after.get_string(tag), QStringLiteral("e"));
        for (const QString &entry : std::as_const(rows))
            QVERIFY2(now.contains(entry), qPrintable(entry));
        QStringList expected = bw_page_rules::run_ids(before.get_string(tag), QStringLiteral("e"));
        if (shown == wanted) {
            expected.removeOne(QStringLiteral("a03@x"));
            expected << wanted;
        }
        QStringList arrived = now;
        arrived.sort();
        expected.sort();
        QCOMPARE(arrived, expected);
    } else if (k == k_group || k == k_content) {
        const QString run = k == k_group ? QStringLiteral("g") : QStringLiteral("c");
        const QString was = before.get_string(tag), now = after.get_string(tag);
        for (const QString &id : std::as_const(rows))
            QVERIFY2(bw_page_rules::holds_id(now, run, id) == ticked.contains(id), qPrintable(id + QLatin1Char(' ') + now));
        // Ids the list does not show stay as they were, and none comes unseen.
        for (const QString &id : bw_page_rules::run_ids(was, run))
            QVERIFY2(rows.contains(id) || bw_page_rules::holds_id(now, run, id), qPrintable(id + QLatin1Char(' ') + now));
        for (const QString &id : bw_page_rules::run_ids(now, run))
            QVERIFY2(rows.contains(id) || bw_page_rules::holds_id(was, run, id), qPrintable(id + QLatin1Char(' ') + now));
    } else if (k == k_privilege) {
        QCOMPARE(QString::number(after.get_int(tag, 0) != 0 ? 1 : 0), shown);
    } else {
        QCOMPARE(after.get_string(tag), shown);
    }
    // Nothing else the user did not change moves on the station.
    for (const char *other : {"first_name", "last_name", "username", "user_type", "status", "account_id", "user_groups",
                              "linked_content", "town", "extra_time", "edit_rs.user_status_r", "edit_rs.report_rs",
                              "edit_rs.cannot_edit_content", "edit_rs.read_only", "email_results_to"})
        if (QLatin1String(other) != tag)
            QVERIFY2(after.get_string(QLatin1String(other)) == before.get_string(QLatin1String(other)), other);

    // The edit stands, or the user read that it went, and why.
    QCOMPARE(shown == wanted, kept);
    if (!kept) {
        const QString lead = w.text("pending_set_aside_warning");
        QVERIFY(!lead.isEmpty());
        bool told = false;
        for (const QString &message : std::as_const(w.messages))
            told = told || (message.startsWith(lead) && message.contains(QStringLiteral("(tess")));
        QVERIFY2(told, qPrintable(w.messages.join(QLatin1Char('\n'))));
    }
}

void test_bw_page_users_pending::a_name_typed_in_a_cell_outlives_another_editors_save_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("data");
    QTest::newRow("the same name") << "last_name" << "<last_name>Bname</last_name>";
    QTest::newRow("another field") << "first_name" << "<first_name>Bfirst</first_name>";
}

// Editor A types a user's last name into the found table and has not left
// the cell; editor B saves a change of the same user, which reaches A's page.
// A's text stays in the cell; B's value of that very field is a conflict A
// is told of and asked about at the save, and A's Yes sends A's text.
void test_bw_page_users_pending::a_name_typed_in_a_cell_outlives_another_editors_save()
{
    QFETCH(QString, tag);
    QFETCH(QString, data);
    world w;
    QLineEdit *typing = w.open_cell(target, 3);
    QVERIFY(typing);
    bw_page_users &p = *w.page;
    bw_table_view *table = p.users_table;
    typing->selectAll();
    QTest::keyClicks(typing, QStringLiteral("Typed"));
    w.messages.clear();
    w.station(target, tag, data);
    QCOMPARE(typing->text(), QStringLiteral("Typed"));
    const bool same_field = tag == QLatin1String("last_name");
    QCOMPARE(w.messages.filter(QStringLiteral("\"Bname\"")).size(), same_field ? 1 : 0);
    // The text handed over, the cell keeps the conflict's note once its
    // editor has closed.
    table->commit_editor();
    QVERIFY(!table->editing());
    QCOMPARE(!p.users_model->mark_of(w.row_of(target), 3).isEmpty(), same_field);
    // Ctrl+S, as the window's save reaches the page.
    bw_test::question_answerer yes(QMessageBox::Yes);
    QVERIFY(p.check_for_save(false));
    QCOMPARE(yes.asked.size(), same_field ? 1 : 0);
    const bw_string after = w.received(bw_string(w.users->get_record(target)));
    QCOMPARE(after.get_string(QStringLiteral("last_name")), QStringLiteral("Typed"));
    QCOMPARE(p.users_model->text(w.row_of(target), 3), QStringLiteral("Typed"));
    QCOMPARE(after.get_string(tag), tag == QLatin1String("last_name") ? QStringLiteral("Typed")
                                                                      : bw_string(data).get_string(tag));
}

// A click on a row the rank keeps locked leaves no other row's cell current:
// the keys typed next change nobody.
void test_bw_page_users_pending::keys_after_a_click_on_a_locked_row_go_nowhere()
{
    world w;
    w.page->show();
    QVERIFY(QTest::qWaitForWindowActive(w.page.get(), bw_test::wait_ms));
    w.log_on_as(3);
    bw_page_users &p = *w.page;
    bw_table_view *table = p.users_table;
    const auto centre = [&p, table](const QString &bwid, int column) {
        for (int row = 0; row < table->rowCount(); ++row)
            if (p.users_model->bwid(row) == bwid)
                return table->visualRect(table->model()->index(row, column)).center();
        return QPoint();
    };
    // A candidate's open cell, then a peer's locked one.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(QStringLiteral("u-kim"), 2));
    QCOMPARE(table->currentIndex().row(), w.row_of(QStringLiteral("u-kim")));
    QCOMPARE(p.users_model->cell_flags(w.row_of(QStringLiteral("u-lm2")), 2), Qt::NoItemFlags);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre(QStringLiteral("u-lm2"), 2));
    QTest::keyClicks(table, QStringLiteral("Zed"));
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(!table->editing());
    QCOMPARE(p.users_model->text(w.row_of(QStringLiteral("u-kim")), 2), QStringLiteral("Fkim"));
    QVERIFY(p.change_queue.isEmpty());
}

// A cell typed back to what the station holds is no change: nothing is
// asked, nothing sent.
void test_bw_page_users_pending::a_cell_typed_back_is_no_change()
{
    world w;
    w.log_on_as(4);
    bw_page_users &p = *w.page;
    const auto kim = [&w] { return w.row_of(QStringLiteral("u-kim")); };
    type_in_found_cell(p, kim(), 2, QStringLiteral("Bea"));
    QVERIFY(!p.change_queue.isEmpty());
    type_in_found_cell(p, kim(), 2, QStringLiteral("fkim"));
    QVERIFY(p.change_queue.isEmpty());
    QCOMPARE(p.users_model->text(kim(), 2), QStringLiteral("Fkim"));
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(!p.check_for_save(true));
    QVERIFY(answers.asked.isEmpty());
    QVERIFY(w.sent.filter(QStringLiteral("editor_users_change")).isEmpty());
}

// "Save as template" keeps the groups and privileges the panel shows, and
// the group the list does not show: its ticks not yet saved are saved first,
// and the template waits for the station to hold them.
void test_bw_page_users_pending::a_template_takes_what_the_panel_shows()
{
    world w;
    // A template takes rights of plain values only.
    bw_string record(w.users->get_record(target));
    record.remove(QStringLiteral("report_rs"));
    w.users->amend_record(record.text);
    w.log_on_as(4);
    bw_page_users &p = *w.page;
    p.view_button_slot(target);
    w.tick(k_group, QStringLiteral("g-1"))->setCheckState(Qt::Checked);
    w.tick(k_privilege, QStringLiteral("read_only"))->setCheckState(Qt::Checked);
    bw_test::question_answerer yes(QMessageBox::Yes);
    p.save_as_template_slot();
    QCOMPARE(yes.asked.size(), 1);
    QCOMPARE(yes.asked.first().text, w.text("template_save_first"));
    QCOMPARE(w.sent.filter(QStringLiteral("editor_users_change")).size(), 1);
    QCOMPARE(w.sent.filter(QStringLiteral("db_settings_change")).size(), 0);
    w.saves_applied();
    QTRY_COMPARE(w.sent.filter(QStringLiteral("db_settings_change")).size(), 1);
    const QStringList saved = w.sent.filter(QStringLiteral("db_settings_change"));
    const bw_string kept(bw_string(saved.first()).get_string(QStringLiteral("change_data.tutor_template")));
    QCOMPARE(kept.get_string(QStringLiteral("user_groups")), QStringLiteral("<g>g-2</g><g>g-1</g>"));
    QCOMPARE(kept.get_string(QStringLiteral("edit_rs.read_only")), QStringLiteral("1"));
    QCOMPARE(kept.get_string(QStringLiteral("edit_rs.user_status_r")), QStringLiteral("2"));
}

void test_bw_page_users_pending::e_mailed_details_are_those_the_station_holds_data()
{
    QTest::addColumn<bool>("typed");  // a new password and address wait in the panel
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QString>("station");  // what the station does with the save: holds, refuses or nothing
    QTest::addColumn<QString>("mailed");   // the password e-mailed; empty: nothing
    QTest::newRow("nothing waits") << false << QList<QMessageBox::StandardButton>{QMessageBox::Yes} << "" << "oldpass";
    QTest::newRow("saved first, the station holds it")
        << true << QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Yes} << "holds" << "newpass1";
    QTest::newRow("saved first, the station refuses it")
        << true << QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Yes} << "refuses" << "";
    QTest::newRow("saved first, never answered")
        << true << QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Yes} << "silent" << "";
    QTest::newRow("not saved") << true << QList<QMessageBox::StandardButton>{QMessageBox::No} << "" << "";
}

// "E-mail details" sends what the station holds, once asked: new details
// waiting in the panel are saved first, and the e-mail waits for the
// station's answer to that save; refused or never answered, nothing is sent,
// and the user reads so.
void test_bw_page_users_pending::e_mailed_details_are_those_the_station_holds()
{
    QFETCH(bool, typed);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QString, station);
    QFETCH(QString, mailed);
    world w;
    bw_string record(w.users->get_record(target));
    record.set(QStringLiteral("password"), QStringLiteral("oldpass"));
    record.set(QStringLiteral("user_email_address"), QStringLiteral("old@school.org"));
    w.users->amend_record(record.text);
    w.log_on_as(4);
    bw_page_users &p = *w.page;
    p.view_button_slot(target);
    if (typed) {
        for (const auto &[row, value] : {std::pair<bw_widget *, QString>{&p.individual_password, QStringLiteral("newpass1")},
                                         std::pair<bw_widget *, QString>{&p.individual_email, QStringLiteral("new@school.org")}}) {
            row->line_edit->setText(value);
            emit row->line_edit->textEdited(value);
        }
    }
    w.messages.clear();
    bw_test::question_answerer asked(answers);
    p.email_details_slot();
    const auto mail = [&w] { return w.sent.filter(QStringLiteral("email_user_details")); };
    if (!station.isEmpty()) {
        // Saved, and nothing mailed before the station's answer.
        QCOMPARE(w.sent.filter(QStringLiteral("editor_users_change")).size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(mail().size(), 0);
        if (station == QLatin1String("holds"))
            w.saves_applied();
        else if (station == QLatin1String("refuses"))
            p.data_available_slot(QLatin1String(bw_request_answer::refused),
                                  bw_request_answer::refused_data(w.sent.filter(QStringLiteral("editor_users_change")).last(),
                                                                  QStringLiteral("editor_users_change: not allowed")));
        else
            p.save_answer->time_out();
    }
    if (!mailed.isEmpty())
        QTRY_COMPARE(mail().size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(mail().size(), mailed.isEmpty() ? 0 : 1);
    QCOMPARE(asked.asked.size(), mailed.isEmpty() && !station.isEmpty() ? 1 : answers.size());
    QCOMPARE(w.messages.contains(w.text("individual_email_success")), !mailed.isEmpty());
    QCOMPARE(w.messages.contains(w.text("individual_email_not_saved")), mailed.isEmpty() && !station.isEmpty());
    if (mailed.isEmpty())
        return;
    const bw_string request(mail().first());
    QCOMPARE(request.get_string(QStringLiteral("user.password")), mailed);
    QCOMPARE(request.get_string(QStringLiteral("user.user_email_address")),
             typed ? QStringLiteral("new@school.org") : QStringLiteral("old@school.org"));
}

// The station raises the user being edited to the editor's own rank: the
// edits leave the queue, the panel and the row show what is stored, and the
// editor reads which user's which fields went, and why.
void test_bw_page_users_pending::a_change_the_rank_no_longer_allows_goes_and_is_told()
{
    world w;
    w.log_on_as(3);
    bw_page_users &p = *w.page;
    p.view_button_slot(target);
    p.individual_last_name.line_edit->setText(QStringLiteral("Typed"));
    emit p.individual_last_name.line_edit->textEdited(QStringLiteral("Typed"));
    w.tick(k_group, QStringLiteral("g-1"))->setCheckState(Qt::Checked);
    QCOMPARE(p.change_queue.size(), 1);
    w.messages.clear();
    w.station(target, QStringLiteral("user_type"), QStringLiteral("<user_type>3</user_type>"));
    QVERIFY(p.change_queue.isEmpty());
    QCOMPARE(p.individual_last_name.line_edit->text(), QStringLiteral("Ltess"));
    QCOMPARE(p.users_model->text(w.row_of(target), 3), QStringLiteral("Ltess"));
    QCOMPARE(w.tick(k_group, QStringLiteral("g-1"))->checkState(), Qt::Unchecked);
    QCOMPARE(w.messages.size(), 1);
    const QString told = w.messages.first();
    QVERIFY2(told.startsWith(w.text("pending_set_aside_warning")), qPrintable(told));
    QString caption = p.individual_last_name.caption->text().trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    for (const QString &words : {QStringLiteral("Ftess Ltess (tess)"), caption, w.text("rights_refusals.rank"),
                                 QStringLiteral("One")})
        QVERIFY2(told.contains(words), qPrintable(words + QStringLiteral(" / ") + told));
    QVERIFY(!p.check_for_save(false));
}

void test_bw_page_users_pending::a_save_not_confirmed_is_told_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("told");
    QTest::addColumn<QString>("pending");  // the last name still to be saved; empty when none
    QTest::addColumn<bool>("waiting");
    // A notice of the value sent answers nothing; the save's own answer does.
    QTest::newRow("the station's notice of it") << "notice" << false << "" << true;
    QTest::newRow("its answer") << "answered" << false << "" << false;
    QTest::newRow("its notice, then its answer") << "notice, answered" << false << "" << false;
    QTest::newRow("another save's answer") << "other answered" << false << "" << true;
    QTest::newRow("another editor's value of it") << "other value" << false << "" << true;
    QTest::newRow("another editor's value, then its own") << "other value, notice" << false << "" << true;
    QTest::newRow("a notice of another field") << "other field" << false << "" << true;
    QTest::newRow("refused") << "refused" << true << "Typed" << false;
    QTest::newRow("another save refused") << "other refused" << false << "" << true;
    QTest::newRow("no answer by the next sync") << "no answer" << true << "Typed" << false;
    QTest::newRow("edited again, then no answer") << "edited, no answer" << true << "Again" << false;
}

// A save is confirmed by its own answer, never by a notice carrying the
// values sent; refused, or unanswered in time, the user is told, and what it
// sent shows and waits as a change still to be saved.
void test_bw_page_users_pending::a_save_not_confirmed_is_told()
{
    QFETCH(QString, answer);
    QFETCH(bool, told);
    QFETCH(QString, pending);
    QFETCH(bool, waiting);
    world w;
    w.log_on_as(4);
    bw_page_users &p = *w.page;
    p.view_button_slot(target);
    p.individual_last_name.line_edit->setText(QStringLiteral("Typed"));
    emit p.individual_last_name.line_edit->textEdited(QStringLiteral("Typed"));
    QVERIFY(p.check_for_save(false));
    QVERIFY(p.change_queue.isEmpty());
    QVERIFY(!p.save_button->isEnabled());
    // Not told before the sync after the save's own answer can have come.
    QVERIFY(p.save_answer->timer->isActive());
    QVERIFY(p.save_answer->timer->interval() >= 20000 + bw_connect::activity_interval);
    w.messages.clear();
    if (answer.startsWith(QLatin1String("other value")))
        w.station(target, QStringLiteral("last_name"), QStringLiteral("<last_name>Other</last_name>"));
    const QString other_save = QStringLiteral("<cmd>editor_users_change</cmd><user0><bwid>u-x</bwid></user0>");
    if (answer.contains(QLatin1String("notice")))
        w.station(target, QStringLiteral("last_name"), QStringLiteral("<last_name>Typed</last_name>"));
    if (answer.endsWith(QLatin1String("notice"))) {
    } else if (answer.endsWith(QLatin1String("answered"))) {
        p.data_available_slot(QLatin1String(bw_request_answer::answered),
                              answer.startsWith(QLatin1String("other")) ? other_save : w.sent.last());
    } else if (answer == QLatin1String("other field")) {
        w.station(target, QStringLiteral("first_name"), QStringLiteral("<first_name>Else</first_name>"));
    } else if (answer == QLatin1String("other value")) {
    } else if (answer.endsWith(QLatin1String("refused"))) {
        p.data_available_slot(QLatin1String(bw_request_answer::refused),
                              bw_request_answer::refused_data(answer == QLatin1String("refused") ? w.sent.last() : other_save,
                                                              QStringLiteral("Not allowed for this user: editor_users_change")));
    } else {
        if (answer.startsWith(QLatin1String("edited"))) {
            p.individual_last_name.line_edit->setText(QStringLiteral("Again"));
            emit p.individual_last_name.line_edit->textEdited(QStringLiteral("Again"));
        }
        p.save_answer->timer->start(1);
        QTRY_VERIFY(!p.save_answer->timer->isActive());
    }
    // Refused, the user reads why, in the station's words.
    const QString words = answer == QLatin1String("refused")
                              ? bw_string(w.text("page_conflicts"))
                                    .get_string(QStringLiteral("save_refused"))
                                    .replace(QStringLiteral("__why__"),
                                             QStringLiteral("Not allowed for this user: editor_users_change"))
                              : w.text("users_save_not_confirmed");
    QVERIFY(!words.isEmpty() && !words.contains(QStringLiteral("__why__")));
    QCOMPARE(w.messages.contains(words), told);
    // What the panel shows is the station's or what a save sends, and the
    // buttons are back once the wait is over.
    QString queued;
    QCOMPARE(bw_change_queue::queued_value(p.change_queue, target, QStringLiteral("last_name"), queued), !pending.isEmpty());
    QCOMPARE(queued, pending);
    QCOMPARE(p.individual_last_name.line_edit->text(), pending.isEmpty() ? QStringLiteral("Typed") : pending);
    QCOMPARE(p.save_answer->waiting(), waiting);
    QCOMPARE(p.save_answer->timer->isActive(), waiting);
    QCOMPARE(p.save_button->isEnabled(), answer != QLatin1String("other refused") && answer != QLatin1String("other answered"));
    if (!pending.isEmpty()) {
        w.sent.clear();
        QVERIFY(p.check_for_save(false));
        QVERIFY(w.sent.last().contains(QStringLiteral("<last_name>") + pending + QStringLiteral("</last_name>")));
    }
}


void test_bw_page_users_pending::a_save_unanswered_is_pending_over_the_station_s_change_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("refused") << true;
    QTest::newRow("never answered") << false;
}

// A save the station refuses, or never answers, is the user's pending change
// again over what the station holds by then: the group ticked, laid over the
// groups another editor changed meanwhile, and laid over them again at the
// next change; a last name another editor changed meanwhile, a conflict.
void test_bw_page_users_pending::a_save_unanswered_is_pending_over_the_station_s_change()
{
    QFETCH(bool, refused);
    world w;
    w.log_on_as(4);
    bw_page_users &p = *w.page;
    p.view_button_slot(target);
    w.tick(k_group, QStringLiteral("g-1"))->setCheckState(Qt::Checked);
    p.individual_last_name.line_edit->setText(QStringLiteral("Typed"));
    emit p.individual_last_name.line_edit->textEdited(QStringLiteral("Typed"));
    QVERIFY(p.check_for_save(false));
    QVERIFY(p.change_queue.isEmpty());

    // Another editor's save reaches the station before the answer to this one.
    w.station(target, QStringLiteral("user_groups"), QStringLiteral("<user_groups><g>g-2</g><g>g-1b</g></user_groups>"));
    w.station(target, QStringLiteral("last_name"), QStringLiteral("<last_name>Theirs</last_name>"));
    if (refused)
        p.data_available_slot(QLatin1String(bw_request_answer::refused),
                              bw_request_answer::refused_data(w.sent.filter(QStringLiteral("editor_users_change")).last(),
                                                              QStringLiteral("editor_users_change: not allowed")));
    else
        p.save_answer->time_out();

    const auto queued = [&p](const char *tag) {
        QString value;
        bw_change_queue::queued_value(p.change_queue, target, QLatin1String(tag), value);
        return value;
    };
    QCOMPARE(queued("user_groups"), QStringLiteral("<g>g-2</g><g>g-1b</g><g>g-1</g>"));
    QCOMPARE(w.tick(k_group, QStringLiteral("g-1b"))->checkState(), Qt::Checked);
    QCOMPARE(w.tick(k_group, QStringLiteral("g-1"))->checkState(), Qt::Checked);
    QCOMPARE(queued("last_name"), QStringLiteral("Typed"));
    QCOMPARE(p.individual_last_name.line_edit->text(), QStringLiteral("Typed"));
    QVERIFY(p.conflicts.find(target, QStringLiteral("last_name")));

    // The tick is still an edit of the list: the station's next change of it
    // keeps the user's group over the new list.
    w.station(target, QStringLiteral("user_groups"), QStringLiteral("<user_groups><g>g-1b</g></user_groups>"));
    QCOMPARE(queued("user_groups"), QStringLiteral("<g>g-1b</g><g>g-1</g>"));
}

// A field the station changed under the user's pending change is marked in
// its cell as the item tables mark one (bw_page_conflicts::mark): the same
// colour, the note as its tip, shown as written; settled, both go.
void test_bw_page_users_pending::a_conflict_marks_its_cell_as_an_item_is_marked()
{
    const QString bwid = QStringLiteral("u-kim");
    world w;
    w.log_on_as(4);
    bw_page_users &p = *w.page;
    const auto kim = [&w, &bwid] { return w.row_of(bwid); };
    // Typed in its cell, then changed by the station under the pending change.
    type_in_found_cell(p, kim(), 3, QStringLiteral("Mine"));
    w.station(bwid, QStringLiteral("last_name"), QStringLiteral("<last_name>Theirs</last_name>"));
    const QString note = p.users_model->mark_of(kim(), 3);
    QVERIFY(!note.isEmpty());
    QVERIFY(p.users_model->mark_of(kim(), 2).isEmpty());
    // The note as the station gave it, and one that reads as markup.
    for (const QString &noted : {note, QStringLiteral("Theirs <b>was</b> & mine")}) {
        p.users_model->mark(kim(), 3, noted);
        QTableWidgetItem item;
        bw_page_conflicts::mark(&item, noted);
        const QModelIndex cell = p.users_model->index(kim(), 3);
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>(), item.background());
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), item.toolTip());
        QVERIFY(!p.users_model->index(kim(), 2).data(Qt::BackgroundRole).isValid());
        bw_page_conflicts::mark(&item, QString());
        p.users_model->mark(kim(), 3, QString());
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>(), item.background());
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), item.toolTip());
    }
    // Saved over the station's (the question answered Yes): nothing marks it.
    p.users_model->mark(kim(), 3, note);
    bw_test::question_answerer yes(QMessageBox::Yes);
    QVERIFY(p.check_for_save(false));
    QVERIFY(p.users_model->mark_of(kim(), 3).isEmpty());
    QVERIFY(!p.users_model->index(kim(), 3).data(Qt::BackgroundRole).isValid());
}

void test_bw_page_users_pending::a_conflict_under_an_open_cell_is_marked_once_it_closes_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("its text handed over") << false;
    QTest::newRow("its typing taken back") << true;
}

// The user's last name waits to be saved and its cell is open again when
// another editor's change of it arrives: the open cell is not drawn over.
// However the cell's editor then closes, the cell shows the conflict's note.
void test_bw_page_users_pending::a_conflict_under_an_open_cell_is_marked_once_it_closes()
{
    QFETCH(bool, escape);
    const QString bwid = QStringLiteral("u-kim");
    world w;
    bw_page_users &p = *w.page;
    const auto kim = [&w, &bwid] { return w.row_of(bwid); };
    // Typed and left, then opened again.
    QLineEdit *typing = w.open_cell(bwid, 3, [&] { type_in_found_cell(p, kim(), 3, QStringLiteral("Mine")); });
    QVERIFY(typing && !p.change_queue.isEmpty());
    bw_table_view *table = p.users_table;
    QVERIFY(table->editing());
    w.station(bwid, QStringLiteral("last_name"), QStringLiteral("<last_name>Theirs</last_name>"));
    QCOMPARE(typing->text(), QStringLiteral("Mine"));
    if (escape)
        QTest::keyClick(typing, Qt::Key_Escape);
    else
        table->commit_editor();
    QVERIFY(!table->editing());
    QVERIFY(p.users_model->mark_of(kim(), 3).contains(QStringLiteral("Theirs")));
    QVERIFY(p.users_model->index(kim(), 3).data(Qt::BackgroundRole).isValid());
    QCOMPARE(p.users_model->text(kim(), 3), QStringLiteral("Mine"));
}

BW_TEST_MAIN(test_bw_page_users_pending)

#include "test_bw_page_users_pending.moc"
