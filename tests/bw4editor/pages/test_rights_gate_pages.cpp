/*
 * Checks which messages the editor's users, user groups, accounts, content and database settings
 * pages send to the station, and what they tell the user, under different user types, rights and
 * notices. Each page has a small world that builds it over test data, logs a user on and records
 * what is sent and shown. outcome_of picks an on_ function by the page's name; that function hands
 * on a notice if the row has one, makes the change through the page's slots or models, and returns
 * both lists. A notice reaches the own rights before the page itself, so that the page answers it
 * under the new rights. The later tests use the same worlds directly where they look at cells,
 * views, tabs or queues between steps.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include "bw_test_main.h"

#include <functional>
#include <memory>
#include <type_traits>

#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/content/bw_content_found_model.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/database/bw_page_database.h"
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "content/content_page_fixture.h"
#include "pages_fixture.h"
#include "users/users_page_fixture.h"
#include "tests/bw4editor/pages/users/users_found_cells.h"

// What leaves the editor, page by page and change by change, driven through
// the pages' own slots: each row a kind of change by a user of a type, with
// rights, on a record of their own, of a peer, of a user above or below them.
// Nothing the rules refuse is sent; everything they allow still goes.
class test_rights_gate_pages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot whose name ends in _data with the slot of the same name without it: the
    // first fills a table, and the second runs once for each row, reading it with QFETCH. The two
    // names must keep matching, or the test runs without its rows.
    void what_leaves_data();
    void what_leaves();
    void a_notice_changes_what_leaves_data();
    void a_notice_changes_what_leaves();
    void a_refused_request_says_why_data();
    void a_refused_request_says_why();
    void controls_follow_the_own_rights_at_once_data();
    void controls_follow_the_own_rights_at_once();
    void a_refused_change_says_why_and_shows_what_is_stored_data();
    void a_refused_change_says_why_and_shows_what_is_stored();
    void an_edit_of_a_record_deleted_while_open_is_refused_data();
    void an_edit_of_a_record_deleted_while_open_is_refused();
    void a_record_deleted_elsewhere_leaves_the_list_and_the_view_data();
    void a_record_deleted_elsewhere_leaves_the_list_and_the_view();
    // Without a _data slot for its name, this test runs once and builds the worlds it needs in its
    // body.
    void a_name_typed_in_a_cell_saves_whatever_rows_are_closed();
    void the_global_edit_shows_where_the_gate_gives_it_data();
    void the_global_edit_shows_where_the_gate_gives_it();
    void a_notice_that_raises_a_user_closes_the_row();
    void the_own_rights_changed_by_a_notice_hold_at_once();
    void a_cancel_offered_before_the_settings_changed();
    void global_edit_without_the_right();
    void a_name_holding_an_id_adds_no_id();
    void ids_that_are_prefixes_of_others();
    void content_open_to_any_account_found_by_a_scoped_user();
    void screens_of_content_the_user_may_not_change();
};

namespace {

// can_cancel and can_resurrect are both 2, the type number of a tutor, so a tutor's cancel is let
// through. A notice that raises can_cancel to 4 then puts the same tutor below the level, 2
// against 4, and nothing may leave.
const QString yes_settings = QStringLiteral(
    "<can_cancel>2</can_cancel><can_resurrect>2</can_resurrect>"
    "<date_format_long_no_day>dd/MM/yyyy hh:mm</date_format_long_no_day><date_format_short>dd/MM/yyyy</date_format_short>"
    "<candidate_template><status>1</status></candidate_template><tutor_template><status>1</status></tutor_template>"
    "<learning_manager_template><status>1</status></learning_manager_template>");

// The station: every user in account ac-1, two of each staff type.
QString person(const char *bwid, int type, const QString &extra = QString())
{
    // The id is passed as the username too. The account is fixed at ac-1, which leaves the rank
    // and the rights to decide the rows about users.
    return users_page::user(bwid, type, bwid, "ac-1", extra);
}

// The array index is the user type, 0 to 5, so a test row needs just the number: 3 gives u-lm, and
// a row with the target u-lm is then about the own record. A type outside the range gives u-none
// instead of reading past the array.
const char *own_of(int type)
{
    static const char *const own[] = {"u-guest", "u-kim", "u-tutor", "u-lm", "u-dm", "u-super"};
    return type >= 0 && type <= 5 ? own[type] : "u-none";
}

QString rights_of(const QString &rights)
{
    // Wraps the bare flags of a test row in the element in which the user record keeps them. An
    // empty text gives an empty element, a user with no flag set. The data of a notice holds the
    // element already and must not pass through here.
    return QStringLiteral("<edit_rs>") + rights + QStringLiteral("</edit_rs>");
}

// What a change sent to the station, and what the page told the user.
struct s_outcome
{
    // An empty sent list is how the tests see that a change was refused; said holds the texts
    // shown to the user, where the reason for the refusal is looked for.
    QStringList sent;
    QStringList said;
};

// A station's notice: its table and its entry.
struct s_notice
{
    // An empty table name means that there is no notice, and hand_on then does nothing. s_notice()
    // is passed for rows that test the rights as they were at log-on.
    QString table;
    QString entry;
};

// The notice of a change of a record's one field.
s_notice notice_of(const QString &table, const QString &bwid, const QString &tag, const QString &data)
{
    // For u-lm, the tag edit_rs.read_only and its data, this gives the id, the one changed tag and
    // the data, in that order. The arg call with several texts fills its markers in one pass, so a
    // percent sign inside the data is not taken for a marker.
    return {table, QStringLiteral("<bwid>%1</bwid><tags_changed><tag>%2</tag></tags_changed><data_changed>%3</data_changed>")
                       .arg(bwid, tag, data)};
}

// The notice as the dock hands it on: the own rights first, then the page.
template <class page_type>
void hand_on(const s_notice &notice, page_type &page)
{
    // A row without a notice must leave the page as log-on left it, so neither call below is made
    // for it.
    if (notice.table.isEmpty())
        return;
    // The own rights have to hold the new state before update_data lets the page react; the other
    // way round the page would answer the notice under the old rights. For the database page, if
    // constexpr drops the update_data call at compile time.
    page.own_rights->follow({notice.table}, {notice.entry});
    if constexpr (!std::is_same_v<page_type, bw_page_database>)
        page.update_data({notice.table}, {notice.entry});
}

// The users page over the station's users, groups and content.
class users_world : public users_page::fixture
{
public:
    users_world()
    {
        // These go into the table before log_on_as runs, so they are there when the page is given
        // its users. u-dm2 and u-tutor2 are peers of the own records u-dm and u-tutor: the rank
        // rule needs a second user of the same type, as the own record is a case of its own.
        for (const QString &r : {person("u-dm2", 4), person("u-tutor2", 2), person("u-guest", 0)})
            users->amend_record(r);
        // The id ac-10 begins with the own account's id ac-1, so a comparison by the start of an
        // id, and not by the whole of it, would count this group as the own account's.
        groups->amend_record(QStringLiteral("<bwid>g-10</bwid><name>Ten</name><account_id><a>ac-10</a></account_id>"));
        // An exam whose results a candidate's tutors and managers see.
        content->amend_record(QStringLiteral(
            "<bwid>c-ex</bwid><name>Quiz</name><c_type>1</c_type><status>1</status><account_id><a>ac-1</a></account_id>"
            "<candidate_access><available>yes</available><view_result>yes</view_result></candidate_access>"
            "<pass_category><level_1><result_description>Fail</result_description></level_1>"
            "<level_2><result_description>Pass</result_description></level_2></pass_category>"));
    }

    void log_on_as(int type, const QString &rights, const QString &settings = yes_settings)
    {
        const QString own = QLatin1String(own_of(type));
        // The own record as the station holds it, its rights with it.
        users->amend_record(person(own_of(type), type, rights_of(rights)));
        // The record is read back from the table rather than built again, so the page logs on with
        // the same fields that the store holds.
        log_on(type, users->get_record(own), settings);
        // What log-on itself sent is dropped, so that a list that is not empty later means the
        // change under test went out.
        sent.clear();
    }

    void choose(bw_widget &row, const QString &data)
    {
        // A row of the page without a menu is skipped. findData gives -1 for a choice the menu
        // does not offer, and setCurrentIndex(-1) leaves nothing chosen, so the entry chosen
        // before does not stand in for the missing one.
        if (row.combo_box)
            row.combo_box->setCurrentIndex(row.combo_box->findData(data));
    }

    // A station's notice as the dock hands it on: the own rights, then the page.
    void notice(const QString &table, const QString &entry)
    {
        page->own_rights->follow({table}, {entry});
        page->update_data({table}, {entry});
    }
};

// The records pages over their own small tables.
const QString page_settings = QStringLiteral("<date_format_long_no_day>dd/MM/yyyy hh:mm</date_format_long_no_day>");

QString group_record(const char *bwid, const char *accounts)
{
    // The first marker stands twice in the text, so g-1 gets the name "Group g-1" and each group
    // can be told by its name. accounts is put in as given: a list with an element for each
    // account, or a plain id such as ac-1.
    return QStringLiteral("<bwid>%1</bwid><name>Group %1</name><description>About</description><status>1</status>"
                          "<account_id>%2</account_id>")
        .arg(QLatin1String(bwid), QLatin1String(accounts));
}

QString own_record(int type, const QString &rights)
{
    // This text is handed to the page as the own record, and no table needs to hold it. The
    // account is ac-1 whatever the type, and the rights are joined on after the markers have been
    // filled. With type 3 and no rights it describes u-lm with an empty set of flags.
    return QStringLiteral("<bwid>%1</bwid><user_type>%2</user_type><account_id>ac-1</account_id>")
               .arg(QLatin1String(own_of(type)))
               .arg(type)
           + rights_of(rights);
}

QString status_other_than(const bw_widget &menu, const QString &stored)
{
    if (!menu.combo_box)
        return QString();
    // Takes the first entry that has a value and differs from the stored one. The groups and
    // accounts are stored with status 1, so a global edit that chose 1 again would change nothing
    // and prove nothing about the rights.
    for (int i = 0; i < menu.combo_box->count(); ++i)
        if (const QString data = menu.combo_box->itemData(i).toString(); !data.isEmpty() && data != stored)
            return data;
    return QString();
}

void choose(bw_widget &row, const QString &data)
{
    if (row.combo_box)
        row.combo_box->setCurrentIndex(row.combo_box->findData(data));
}

// One global edit of the frame's pages: the change of the row ticked alone.
template <class page_type>
void frame_global_edit(page_type &page, const QString &target, const QString &change)
{
    // With the range "selected" the edit works on ticked rows, so ticking the target alone keeps
    // it to one record. The status is chosen to differ from the 1 that the records hold.
    choose(page.global_edit_what_to_change, change);
    choose(page.global_edit_range, QStringLiteral("selected"));
    choose(page.global_edit_status, status_other_than(page.global_edit_status, QStringLiteral("1")));
    // If the target is not in the found list there is no row to tick, and the function ends
    // without calling the slot.
    const int row = page.found_table->row_of_id(target);
    if (row < 0)
        return;
    // Ticks the row through the model with the role a checkbox uses, without going through the
    // view. The slot is then called by its name through Qt's meta-object, which depends neither on
    // the button being enabled nor on the slot's access in C++.
    page.found_model->setData(page.found_model->index(row, bw_page_frame::col_select), Qt::Checked, Qt::CheckStateRole);
    // The slot as the button reaches it, whether or not the row shows.
    QMetaObject::invokeMethod(&page, "global_edit_button_slot", Q_ARG(bool, false));
}

// A frame page's name typed in its found table.
void frame_cell(bw_page_frame &page, const QString &target)
{
    const int row = page.found_table->row_of_id(target);
    if (row < 0)
        return;
    // Writes through the model with the edit role, as a cell's editor does when it closes, so it
    // is up to the model and the page whether the name is taken. The save follows because a typed
    // name waits in the queue until then.
    page.found_model->setData(page.found_model->index(row, bw_page_frame::col_name), QStringLiteral("Typed name"),
                              Qt::EditRole);
    page.check_for_save(false);
}

// A frame page's name typed in its view, open on the record.
void frame_panel(bw_page_frame &page)
{
    // QLineEdit emits textEdited when the user types and not on setText, so the signal is emitted
    // by hand with the typed text as its argument.
    if (page.individual_name.line_edit)
        emit page.individual_name.line_edit->textEdited(QStringLiteral("Typed name"));
    page.check_for_save(false);
}

s_outcome on_users(const QString &change, int type, const QString &rights, const QString &target,
                     const QString &field, const s_notice &notice)
{
    // A new page is built and logged on for this call, so no queue, tick or open view is carried
    // over from one test row to the next.
    users_world w;
    w.log_on_as(type, rights);
    bw_page_users &p = *w.page;
    // Questions the page puts before a change goes are answered Yes while this object lives, so a
    // refusal seen by a test comes from the rights and not from an unconfirmed question.
    bw_test::question_answerer yes(QMessageBox::Yes);
    const int row = w.row_of(target);
    // The station's notice comes last before the change, with the page open on it.
    const auto notice_now = [&] { hand_on(notice, p); };
    // Here no cell or field stands between the change and the queue, so what stops it has to be
    // the queue or the save itself. A change of user_type needs a type number and gets 1; the
    // other fields take a plain text.
    if (change == QLatin1String("queue")) {
        notice_now();
        // The road of every control: straight into the queue.
        p.add_change_to_queue(target, field, field == QLatin1String("user_type") ? QStringLiteral("1")
                                                                                 : QStringLiteral("typedvalue"));
        p.check_for_save(false);
    } else if (change == QLatin1String("cell")) {
        // The found table's column for each field the test rows type into. value() gives 0 for a
        // field that is not listed, so a row about another field needs its column added here
        // first.
        static const QHash<QString, int> columns = {{"first_name", 2}, {"username", 4}, {"password", 5}};
        notice_now();
        // The cell changed, whatever flags it was given.
        if (row >= 0)
            type_in_found_cell(p, row, columns.value(field), QStringLiteral("typedvalue"));
        p.check_for_save(false);
    } else if (change == QLatin1String("panel")) {
        // The view is opened before the notice, as this kind of change is about a record already
        // on view when the rights change. What the opening sent is cleared, or it would count as
        // the change having gone.
        p.view_button_slot(target);
        w.sent.clear();
        notice_now();
        // ic_user_type_slot takes an index in the menu and not a type, so findData first turns
        // type 1 into its index; the two differ as soon as the menu leaves types out or orders
        // them otherwise.
        if (field == QLatin1String("first_name"))
            p.ic_first_name_slot(QStringLiteral("Typedvalue"));
        else if (field == QLatin1String("password"))
            p.ic_password_slot(QStringLiteral("typedvalue"));
        else if (field == QLatin1String("user_type"))
            p.ic_user_type_slot(p.individual_user_type.combo_box->findData(QStringLiteral("1")));
        p.check_for_save(false);
    } else if (change == QLatin1String("links")) {
        p.view_button_slot(target);
        w.sent.clear();
        notice_now();
        QTableWidget *list = field == QLatin1String("user_groups") ? p.individual_user_groups_box.check_list
                                                                   : p.individual_linked_content_box.check_list;
        // Column 1 holds the tick. The first line not yet ticked is ticked and the loop stops, so
        // one link is added. Ticked lines are passed over, since ticking them again would be no
        // change; a list that is missing, empty or fully ticked is left as it is.
        for (int line = 0; list && line < list->rowCount(); ++line)
            if (QTableWidgetItem *tick = list->item(line, 1); tick && tick->checkState() == Qt::Unchecked) {
                tick->setCheckState(Qt::Checked);
                break;
            }
        p.check_for_save(false);
    } else if (change == QLatin1String("global")) {
        notice_now();
        // Sets the value rows of several kinds of global edit at once, so that set_status and
        // set_read_only can share this branch; field says which kind is made.
        w.choose(p.global_edit_what_to_change, field);
        w.choose(p.global_edit_range, QStringLiteral("selected"));
        w.choose(p.global_edit_status, QStringLiteral("0"));
        w.choose(p.global_edit_user_groups, QStringLiteral("g-1"));
        w.choose(p.global_edit_user_type, QStringLiteral("1"));
        if (p.global_edit_yes_no.check_box)
            p.global_edit_yes_no.check_box->setChecked(true);
        if (row >= 0) {
            // The target alone is ticked, to go with the range "selected". The slot is then called
            // directly, so the edit is tried even for a user whose page keeps the button from
            // them.
            tick_found_cell(p, row, Qt::Checked);
            p.global_edit_button_slot(true);
        }
    } else if (change == QLatin1String("create")) {
        notice_now();
        // One line is filled in by column: 2 and 3 take the names, 4 the username, 5 the password
        // and 6 the title of the new user's type. field holds the type number, so "2" becomes the
        // title that user_type_titles has for type 2.
        p.create_table->setRowCount(1);
        const QStringList cells = {QString(), QString(), QStringLiteral("Newa"), QStringLiteral("Newb"),
                                   QStringLiteral("newuser"), QStringLiteral("newpass"),
                                   p.user_type_titles.value(field.toInt())};
        // The two empty cells at the front make the list's index equal to the table's column, so
        // the loop begins at 2. The table takes ownership of the items, which is why none is
        // deleted here.
        for (int column = 2; column < cells.size(); ++column)
            p.create_table->setItem(0, column, new QTableWidgetItem(cells.at(column)));
        w.choose(p.create_account_menu, QStringLiteral("ac-1"));
        p.create_users_slot();
    } else if (change == QLatin1String("settings")) {
        p.view_button_slot(target);
        w.sent.clear();
        notice_now();
        p.save_as_template_slot();
    } else if (change == QLatin1String("finish") || change == QLatin1String("pause")) {
        const QString live = QStringLiteral("<bwid>") + target
                             + QStringLiteral("</bwid><ruid>r-9</ruid><exam_name>Exam</exam_name><exam_status>1</exam_status>"
                                              "<start_time>20260105093000</start_time>");
        // The page asks for the running attempt while it opens the view. The lambda answers within
        // that signal, so the attempt is on the page when view_button_slot returns. The connection
        // is undone afterwards, so later requests stay unanswered.
        const auto answer = QObject::connect(&p, &bw_page_users::get_live_user_info, &p,
                                             [&p, live](const QString &id) { p.live_user_info_slot(id, live); });
        p.view_button_slot(target);
        QObject::disconnect(answer);
        w.sent.clear();
        notice_now();
        // One slot serves both changes: "f" finishes the attempt and "p" pauses it. It is called
        // after the notice, with an attempt that was shown under the earlier rights.
        p.live_result_pause_finish(change == QLatin1String("finish") ? QStringLiteral("f") : QStringLiteral("p"));
    } else if (change == QLatin1String("cancel") || change == QLatin1String("amend")) {
        // The station's answer is handed straight to the page: one finished attempt r-1 at c-ex,
        // the exam that users_world stored, with 50.00 percent. It comes before the notice, so the
        // cards are built under the rights held at log-on.
        p.view_button_slot(target);
        p.data_available_slot(QStringLiteral("individual_results"),
                              QStringLiteral("<bwid>") + target
                                  + QStringLiteral("</bwid><ruid>r-1</ruid><cid>c-ex</cid><start_time>20260310100000</start_time>"
                                                   "<end_time>20260310110000</end_time><percent_int>5000</percent_int>"
                                                   "<percent_str>50.00</percent_str><pass_level>1</pass_level>"));
        w.sent.clear();
        notice_now();
        // The cards are walked by index because the links name them by index. For the first card
        // the cancel link is "0bwsepr-1bwsep1", the text that
        // a_cancel_offered_before_the_settings_changed writes out in full.
        for (int i = 0; i < p.result_cards.size(); ++i) {
            s_result_display &card = p.result_cards[i];
            if (card.ruid != QLatin1String("r-1"))
                continue;
            const QString link = QString::number(i);
            // Where a card has no field for the explanation, nothing is called and nothing is
            // sent. Where the field was built before a notice took the right away, the slot is
            // called all the same and has to refuse by itself.
            if (change == QLatin1String("cancel") && card.cancel_explanation) {
                card.cancel_explanation->setText(QStringLiteral("Sat in the wrong room entirely"));
                p.individual_result_cancel_resurrect(link + QStringLiteral("bwsepr-1bwsep1"));
            } else if (change == QLatin1String("amend") && card.amend_percent && card.amend_explanation) {
                // 55.5 differs from the stored 50.00, so the amendment is a real change. Both
                // fields are filled in before the call, since the slot is given just the card's
                // index.
                card.amend_percent->setValue(55.5);
                card.amend_explanation->setText(QStringLiteral("The second question was marked wrongly"));
                p.individual_result_amend(link);
            }
        }
    }
    // Both lists are copied out here, as the world and its page end with the function.
    return {w.sent, w.messages};
}

// The user groups page over groups of the own account, another and any account.
struct groups_world
{
    // Members are built in the order they are declared and destroyed in reverse, so the tables
    // exist before the page that is given pointers to them and are destroyed after it. Keep them
    // above the page.
    pages_fixture::table accounts{QStringLiteral("accounts"), {QStringLiteral("<bwid>ac-1</bwid><name>Main</name>"),
                                                               QStringLiteral("<bwid>ac-10</bwid><name>Ten</name>")}};
    // g-1 is in the own account ac-1, g-10 in an account whose id begins with the same text, and
    // g-any is open to any account: together they try the account rule on a match, a near match
    // and the general entry.
    pages_fixture::table groups{QStringLiteral("usergroups"),
                                {group_record("g-1", "<a>ac-1</a>"), group_record("g-10", "<a>ac-10</a>"),
                                 group_record("g-any", "<a>any_account</a>")}};
    pages_fixture::table content{
        QStringLiteral("content_records"),
        {QStringLiteral("<bwid>c-1</bwid><name>Exam</name><account_id><a>ac-1</a></account_id>"
                        "<candidate_access><available>see_usergroup_membership</available></candidate_access>")}};
    // The page has no parent widget because it is a member of this struct: a parent would delete
    // its child, and the page would be destroyed twice.
    bw_page_user_groups page{nullptr, pages_fixture::page_spec(QStringLiteral("user_groups_spec")), QString()};
    pages_fixture::recorder said{&page};

    groups_world(int type, const QString &rights)
    {
        // For these pages update_settings serves as the log-on: the type, the own record and the
        // tables come in one call. What it made the page send is cleared afterwards.
        page.update_settings(page_settings, e_user_type(type), own_record(type, rights), accounts.get(), groups.get(),
                             content.get());
        said.sent.clear();
    }
};

// The accounts page over the own account, another and a special one.
struct accounts_world
{
    // ac-1 is the own account, whose status is refused even to a database manager; ac-2 may be
    // changed; ac-sp is marked special and refused even to a super user. The three start with
    // status 1, which makes the 0 queued by on_accounts a real change.
    pages_fixture::table accounts{QStringLiteral("accounts"),
                                  {QStringLiteral("<bwid>ac-1</bwid><name>Main</name><status>1</status>"),
                                   QStringLiteral("<bwid>ac-2</bwid><name>Second</name><status>1</status>"),
                                   QStringLiteral("<bwid>ac-sp</bwid><name>Special</name><status>1</status>"
                                                  "<special>1</special>")}};
    bw_page_accounts page{nullptr, pages_fixture::page_spec(QStringLiteral("accounts_spec")), QString()};
    pages_fixture::recorder said{&page};

    accounts_world(int type, const QString &rights)
    {
        page.update_settings(page_settings, e_user_type(type), own_record(type, rights), accounts.get());
        said.sent.clear();
    }
};

// The content page over content of the own account, another, any account and a course.
struct content_world : content_page::page_fixture
{
    // The base fixture builds its records and page first, and the log-on follows in the body. c-10
    // and ac-10 begin with the text of c-1 and ac-1, so a rule that compared parts of ids would
    // show up in the rows about c-10.
    content_world(int type, const QString &rights)
        : content_page::page_fixture({content_page::content(QStringLiteral("c-1"), QStringLiteral("Own"), 1, 1,
                                                            QStringLiteral("<account_id><a>ac-1</a></account_id>")),
                                      content_page::content(QStringLiteral("c-10"), QStringLiteral("Tens"), 1, 1,
                                                            QStringLiteral("<account_id><a>ac-10</a></account_id>")),
                                      content_page::content(QStringLiteral("c-any"), QStringLiteral("Anyone"), 1, 1,
                                                            QStringLiteral("<account_id><a>any_account</a></account_id>")),
                                      content_page::content(QStringLiteral("c-course"), QStringLiteral("Course"), 0, 1,
                                                            QStringLiteral("<account_id><a>ac-1</a></account_id>"))})
    {
        log_on(e_user_type(type), own_record(type, rights));
        sent.clear();
    }
};

// The database settings page with one line, as the dock shows it to the user.
struct database_world
{
    // One line to type in and a save button are enough for one change. The refusal texts are taken
    // from the shipped ones and wrapped in their element again, so the tests compare messages with
    // the shipped words and not with words made up here.
    bw_page_database page{nullptr, QStringLiteral(
        "<application_title>App</application_title><db_settings_change_question>Send?</db_settings_change_question>"
        "<control><type>line</type><name>organisation</name><display_name>Organisation</display_name></control>"
        "<control><type>save_button</type><display_name>Save</display_name></control>")
        + bw_string::element(QStringLiteral("rights_refusals"),
                             pages_fixture::shipped().get_string(QStringLiteral("rights_refusals")))};
    QStringList sent;
    QStringList messages;
    // Stays null if the page builds no field of that name for this user, which is why on_database
    // checks it before typing.
    QLineEdit *line = nullptr;

    database_world(int type, const QString &rights)
    {
        // Connected before display_settings, so that whatever showing the settings sends or says
        // is recorded too. This world clears neither list after its log-on, unlike the others.
        QObject::connect(&page, &bw_page_database::call_to_connection_signal, [this](const QString &m) { sent << m; });
        QObject::connect(&page, &bw_page_database::msg_display, [this](const QString &m) { messages << m; });
        page.display_settings(QStringLiteral("<organisation>School</organisation>"), type == ut_super_user,
                              own_record(type, rights));
        line = page.widget()->findChild<QLineEdit *>(QStringLiteral("organisation"));
    }
};

s_outcome on_groups(const QString &change, int type, const QString &rights, const QString &target, const QString &,
                      const s_notice &notice)
{
    groups_world world(type, rights);
    bw_page_user_groups &page = world.page;
    pages_fixture::recorder &said = world.said;
    bw_test::question_answerer yes(QMessageBox::Yes);
    // A change in the view needs the record open before the notice comes. The other kinds work
    // from the queue, the found list or the table of new groups, and open nothing.
    if (change == QLatin1String("panel") || change == QLatin1String("links"))
        page.view_button_slot(target);
    hand_on(notice, page);
    if (change == QLatin1String("queue")) {
        page.add_change_to_queue(target, QStringLiteral("name"), QStringLiteral("Typed name"));
        page.check_for_save(false);
    } else if (change == QLatin1String("cell")) {
        frame_cell(page, target);
    } else if (change == QLatin1String("panel")) {
        frame_panel(page);
    } else if (change == QLatin1String("links")) {
        if (QTableWidget *list = page.individual_linked_content_box.check_list; list && list->rowCount() > 0)
            list->item(0, 1)->setCheckState(Qt::Checked);
        page.check_for_save(false);
    } else if (change == QLatin1String("global")) {
        frame_global_edit(page, target, QStringLiteral("set_status"));
    } else if (change == QLatin1String("create")) {
        // Columns 2 and 3 take the new group's name and description. For this change target is the
        // id of an account and not of a group: ac-1 is the own one and ac-10 another, which is
        // what decides these rows.
        page.create_table->setRowCount(1);
        page.create_table->setItem(0, 2, new QTableWidgetItem(QStringLiteral("New group")));
        page.create_table->setItem(0, 3, new QTableWidgetItem(QStringLiteral("About it")));
        // The account asked for, whether or not the menu offered it.
        if (page.create_account_menu.combo_box && page.create_account_menu.combo_box->findData(target) < 0)
            page.create_account_menu.combo_box->addItem(target, target);
        // An account missing from the menu has been added just before, so findData finds it. The
        // request for ac-10 thus reaches the slot, and what refuses it is the rule and not the
        // menu.
        choose(page.create_account_menu, target);
        // The slot, as a disabled button is no guard.
        QMetaObject::invokeMethod(&page, "create_user_groups_slot");
    }
    return {said.sent, said.messages};
}

s_outcome on_accounts(const QString &change, int type, const QString &rights, const QString &target, const QString &,
                        const s_notice &notice)
{
    accounts_world world(type, rights);
    bw_page_accounts &page = world.page;
    pages_fixture::recorder &said = world.said;
    bw_test::question_answerer yes(QMessageBox::Yes);
    if (change == QLatin1String("panel"))
        page.view_button_slot(target);
    hand_on(notice, page);
    if (change == QLatin1String("queue")) {
        // The status is queued here, and not the name as for groups and content, because the
        // status of the own account has a rule of its own: the change of ac-1 is refused where the
        // same change of ac-2 goes.
        page.add_change_to_queue(target, QStringLiteral("status"), QStringLiteral("0"));
        page.check_for_save(false);
    } else if (change == QLatin1String("cell")) {
        frame_cell(page, target);
    } else if (change == QLatin1String("panel")) {
        frame_panel(page);
    } else if (change == QLatin1String("global")) {
        frame_global_edit(page, target, QStringLiteral("set_status"));
    } else if (change == QLatin1String("create")) {
        page.create_table->setRowCount(1);
        const QStringList cells = {QString(), QString(), QStringLiteral("New account"), QStringLiteral("5"),
                                   QStringLiteral("5"), QStringLiteral("N-1")};
        for (int column = 2; column < cells.size(); ++column)
            page.create_table->setItem(0, column, new QTableWidgetItem(cells.at(column)));
        QMetaObject::invokeMethod(&page, "create_accounts_slot");
    }
    return {said.sent, said.messages};
}

s_outcome on_content(const QString &change, int type, const QString &rights, const QString &target, const QString &,
                       const s_notice &notice)
{
    content_world f(type, rights);
    bw_test::question_answerer yes(QMessageBox::Yes);
    bw_page_content &page = *f.page;
    // A negative number means that the page does not list the content, and the view is then not
    // opened. The typing further down stands behind the same check, so nothing is typed into a
    // view opened on no record.
    if (change == QLatin1String("panel") && page.find_record(target) >= 0)
        page.view_button_slot(target);
    hand_on(notice, page);
    // Looks the row up by id at each call. The calls come after the notice, so they give the place
    // where the record stands by then, or -1 if it is not listed.
    const auto row_of = [&page, &target] {
        for (int row = 0; row < page.found_content_model->rowCount(); ++row)
            if (page.found_content_model->bwid(row) == target)
                return row;
        return -1;
    };
    if (change == QLatin1String("queue")) {
        page.add_change_to_queue(target, QStringLiteral("name"), QStringLiteral("Typed name"));
        page.check_for_save(false);
    } else if (change == QLatin1String("cell")) {
        if (const int row = row_of(); row >= 0)
            page.found_content_model->setData(page.found_content_model->index(row, 2), QStringLiteral("Typed name"),
                                              Qt::EditRole);
        page.check_for_save(false);
    } else if (change == QLatin1String("panel")) {
        if (page.find_record(target) >= 0)
            emit page.individual_name.line_edit->textEdited(QStringLiteral("Typed name"));
        page.check_for_save(false);
    } else if (change == QLatin1String("global")) {
        choose(page.global_edit_what_to_change, QStringLiteral("set_status"));
        choose(page.global_edit_range, QStringLiteral("selected"));
        choose(page.global_edit_status, QStringLiteral("0"));
        if (const int row = row_of(); row >= 0) {
            // Column 1 holds the tick. The slot is called under the same condition, so without a
            // row for the target there is no global edit at all.
            page.found_content_model->setData(page.found_content_model->index(row, 1), int(Qt::Checked),
                                              Qt::CheckStateRole);
            page.global_edit_button_slot(true);
        }
    } else if (change == QLatin1String("create")) {
        page.create_content(QStringLiteral("course"), 0);
    }
    return {f.sent, f.shown};
}

s_outcome on_database(const QString &, int type, const QString &rights, const QString &, const QString &,
                        const s_notice &notice)
{
    database_world world(type, rights);
    // Typed before the notice, so the text is already in the form when the rights change. setText
    // works on a disabled field as well, so this step says nothing about the rights by itself.
    if (world.line)
        world.line->setText(QStringLiteral("Academy"));
    hand_on(notice, world.page);
    // The form takes typing only while the rights let it be sent.
    if (world.line && world.line->isEnabled())
        world.line->setText(QStringLiteral("Academies"));
    // If the notice made the user read-only, "Academy" was typed while it was still allowed and
    // must not go. If the notice took read-only back, the field has opened, "Academies" was typed
    // over it, and the save has to send.
    world.page.check_for_save(false);
    return {world.sent, world.messages};
}

// Typed into an editor opened on a cell, as a double click opens it.
void type_into_editor(QAbstractItemView *view, const QModelIndex &index, const QString &typed)
{
    // The view is shown and the index made current before edit opens an editor there. The text is
    // set and the editor left open, so the model does not have it yet: callers check what a notice
    // or a save does with text still in an editor.
    view->show();
    view->setCurrentIndex(index);
    view->edit(index);
    // The editor is a child of the view's viewport. If the cell takes no editor, none is found and
    // nothing is typed.
    if (auto *editor = view->viewport()->findChild<QLineEdit *>())
        editor->setText(typed);
}

// What one change on one page sends and says, after the notice.
s_outcome outcome_of(const QString &page, const QString &change, int type, const QString &rights, const QString &target,
                     const QString &field, const s_notice &notice)
{
    // The page's name in the test data chooses the function. The five share one signature, so some
    // leave arguments unnamed that their page has no use for.
    static const QHash<QString, std::function<s_outcome(const QString &, int, const QString &, const QString &,
                                                          const QString &, const s_notice &)>>
        pages = {{"users", on_users},
                 {"groups", on_groups},
                 {"accounts", on_accounts},
                 {"content", on_content},
                 {"database", on_database}};
    // A name missing from the map gives an empty std::function, and calling that throws, so a
    // misspelled page cannot pass for a refused change.
    return pages.value(page)(change, type, rights, target, field, notice);
}

QStringList sent_by(const QString &page, const QString &change, int type, const QString &rights, const QString &target,
                    const QString &field, const s_notice &notice)
{
    return outcome_of(page, change, type, rights, target, field, notice).sent;
}

// The columns of a change: the page, the kind of change, the user's type and
// rights, the record and the field or value it changes.
void add_change_columns()
{
    // Values are matched to columns by position, so the rows must stream them in this order.
    // Columns added after this call come last in a row: goes in what_leaves_data, and why, tag and
    // data in a_refused_request_says_why_data.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("field");
}

}  // namespace

void test_rights_gate_pages::what_leaves_data()
{
    add_change_columns();
    QTest::addColumn<bool>("goes");
    // Lets a row be written in plain literals and turns them into the types that the columns
    // declare, in the columns' order.
    const auto row = [](const char *name, const char *page, const char *change, int type, const char *rights,
                        const char *target, const char *field, bool goes) {
        QTest::newRow(name) << QString::fromLatin1(page) << QString::fromLatin1(change) << type
                            << QString::fromLatin1(rights) << QString::fromLatin1(target) << QString::fromLatin1(field)
                            << goes;
    };
    // Bare flags without their element, since rights_of and own_record add it at log-on.
    const char *const ro = "<read_only>1</read_only>";
    const char *const global = "<global_edit>1</global_edit>";
    // Users, straight into the queue: rank, the own record, read-only, each right.
    row("users queue: learning manager, tutor", "users", "queue", 3, "", "u-tutor", "first_name", true);
    // Rank is a strict comparison: type 3 may change u-tutor, type 2, but not u-lm and u-lm2, both
    // type 3, nor u-dm, type 4.
    row("users queue: learning manager, own record", "users", "queue", 3, "", "u-lm", "first_name", false);
    row("users queue: learning manager, peer", "users", "queue", 3, "", "u-lm2", "first_name", false);
    row("users queue: learning manager, above", "users", "queue", 3, "", "u-dm", "first_name", false);
    row("users queue: tutor, candidate", "users", "queue", 2, "", "u-kim", "password", true);
    row("users queue: tutor, peer", "users", "queue", 2, "", "u-tutor2", "password", false);
    row("users queue: database manager, peer", "users", "queue", 4, "", "u-dm2", "password", false);
    row("users queue: database manager, learning manager", "users", "queue", 4, "", "u-lm", "password", true);
    // No type stands above a super user, and still the own record is closed: 5 against 5 is
    // refused as in the lower ranks.
    row("users queue: super user, super user's own", "users", "queue", 5, "", "u-super", "password", false);
    row("users queue: read-only", "users", "queue", 4, ro, "u-kim", "first_name", false);
    // The flags ending in _r take something away from a user who could otherwise make the change:
    // 3 against 1 passes the rank, so the refusal is the flag's.
    row("users queue: username_r", "users", "queue", 3, "<username_r>1</username_r>", "u-kim", "username", false);
    row("users queue: user_password_r", "users", "queue", 3, "<user_password_r>1</user_password_r>", "u-kim", "password", false);
    row("users queue: user_type_r", "users", "queue", 3, "<user_type_r>1</user_type_r>", "u-tutor", "user_type", false);
    row("users queue: user_status_r", "users", "queue", 3, "<user_status_r>1</user_status_r>", "u-kim", "status", false);
    row("users queue: user_groups_r", "users", "queue", 3, "<user_groups_r>1</user_groups_r>", "u-kim", "user_groups", false);
    row("users queue: user_details_r", "users", "queue", 3, "<user_details_r>1</user_details_r>", "u-kim", "first_name", false);
    // The username has a flag of its own, so user_details_r, which closes the first name in the
    // row above, leaves it open.
    row("users queue: user_details_r, username", "users", "queue", 3, "<user_details_r>1</user_details_r>", "u-kim", "username", true);
    // The _r flags do not bind a super user, so the username goes. read_only does, as the rows
    // with type 5 and ro show.
    row("users queue: super user with every right", "users", "queue", 5,
        "<username_r>1</username_r><user_details_r>1</user_details_r>", "u-kim", "username", true);
    // Users table cells.
    row("users cell: learning manager, username", "users", "cell", 3, "", "u-kim", "username", true);
    row("users cell: username_r", "users", "cell", 3, "<username_r>1</username_r>", "u-kim", "username", false);
    row("users cell: user_details_r", "users", "cell", 3, "<user_details_r>1</user_details_r>", "u-kim", "first_name", false);
    row("users cell: password of a peer", "users", "cell", 3, "", "u-lm2", "password", false);
    row("users cell: own password", "users", "cell", 3, "", "u-lm", "password", false);
    row("users cell: password of a tutor", "users", "cell", 3, "", "u-tutor", "password", true);
    row("users cell: read-only", "users", "cell", 5, ro, "u-kim", "first_name", false);
    // The panel.
    row("users panel: first name", "users", "panel", 2, "", "u-kim", "first_name", true);
    row("users panel: user_details_r", "users", "panel", 2, "<user_details_r>1</user_details_r>", "u-kim", "first_name", false);
    row("users panel: own record", "users", "panel", 5, "", "u-super", "first_name", false);
    row("users panel: a peer's password", "users", "panel", 4, "", "u-dm2", "password", false);
    // The panel takes u-tutor from type 2 to type 1, both below the learning manager's 3.
    row("users panel: type", "users", "panel", 3, "", "u-tutor", "user_type", true);
    row("users panel: user_type_r", "users", "panel", 3, "<user_type_r>1</user_type_r>", "u-tutor", "user_type", false);
    // Links of a user.
    row("users links: groups", "users", "links", 3, "", "u-kim", "user_groups", true);
    row("users links: user_groups_r", "users", "links", 3, "<user_groups_r>1</user_groups_r>", "u-kim", "user_groups", false);
    row("users links: linked content", "users", "links", 3, "", "u-kim", "linked_content", true);
    // Linked content is closed by user_details_r, while the groups of a user are closed by
    // user_groups_r.
    row("users links: user_details_r", "users", "links", 3, "<user_details_r>1</user_details_r>", "u-kim", "linked_content", false);
    // Global edits.
    row("users global: learning manager with the right", "users", "global", 3, global, "u-kim", "set_status", true);
    // global_edit works the other way round from the _r flags: it gives something, so leaving it
    // out is the refusal.
    row("users global: learning manager without", "users", "global", 3, "", "u-kim", "set_status", false);
    row("users global: a peer", "users", "global", 3, global, "u-lm2", "set_status", false);
    // The right to edit globally does not lift the limits on single fields: user_status_r still
    // stops a change of the status.
    row("users global: user_status_r", "users", "global", 3, "<global_edit>1</global_edit><user_status_r>1</user_status_r>", "u-kim", "set_status", false);
    // set_read_only changes a right of another user and falls under user_details_r. This row and
    // the next differ in that flag alone, and the next one goes.
    row("users global: a privilege, user_details_r", "users", "global", 4, "<global_edit>1</global_edit><user_details_r>1</user_details_r>", "u-lm", "set_read_only", false);
    row("users global: a privilege", "users", "global", 4, global, "u-lm", "set_read_only", true);
    row("users global: read-only super user", "users", "global", 5, ro, "u-kim", "set_status", false);
    // Creating users.
    row("users create: a tutor", "users", "create", 3, "", "", "2", true);
    // For create, target is empty and field holds the new user's type. The rank counts as it does
    // for changes: type 3 may create a 2 but not a 3.
    row("users create: a peer", "users", "create", 3, "", "", "3", false);
    row("users create: cannot_create_users", "users", "create", 4, "<cannot_create_users>1</cannot_create_users>", "", "1", false);
    row("users create: read-only", "users", "create", 5, ro, "", "1", false);
    // Results and running attempts.
    row("users cancel: tutor at the station's level", "users", "cancel", 2, "", "u-kim", "", true);
    // Type 4 is above the can_cancel level of 2, so read-only is what refuses it.
    row("users cancel: read-only", "users", "cancel", 4, ro, "u-kim", "", false);
    row("users cancel: a peer's", "users", "cancel", 2, "", "u-tutor2", "", false);
    row("users amend: learning manager with the right", "users", "amend", 3, "<can_amend_results>1</can_amend_results>", "u-kim", "", true);
    row("users amend: learning manager without", "users", "amend", 3, "", "u-kim", "", false);
    row("users finish: tutor", "users", "finish", 2, "", "u-kim", "", true);
    // u-tutor is the record of the logged-on tutor, so this is the user's own running attempt.
    // a_refused_request_says_why expects the reason own_attempt when the same user pauses it.
    row("users finish: own attempt", "users", "finish", 2, "", "u-tutor", "", false);
    row("users pause: read-only", "users", "pause", 4, ro, "u-kim", "", false);
    // The station's templates, from the panel.
    row("users settings: database manager", "users", "settings", 4, "", "u-kim", "", true);
    row("users settings: learning manager", "users", "settings", 3, "", "u-kim", "", false);
    // User groups.
    row("groups queue: learning manager, own account", "groups", "queue", 3, "", "g-1", "", true);
    row("groups queue: learning manager, another account", "groups", "queue", 3, "", "g-10", "", false);
    // A group open to any account reaches beyond the own one, so a learning manager may not change
    // it although it takes in ac-1 too.
    row("groups queue: learning manager, any account", "groups", "queue", 3, "", "g-any", "", false);
    row("groups queue: cannot_edit_user_groups", "groups", "queue", 4, "<cannot_edit_user_groups>1</cannot_edit_user_groups>", "g-1", "", false);
    // Neither cannot_edit_user_groups nor the account binds a super user: the flag is set and g-10
    // is in ac-10, and the change still goes.
    row("groups queue: super user, cannot_edit_user_groups", "groups", "queue", 5, "<cannot_edit_user_groups>1</cannot_edit_user_groups>", "g-10", "", true);
    row("groups queue: candidate", "groups", "queue", 1, "", "g-1", "", false);
    row("groups cell: tutor, own account", "groups", "cell", 2, "", "g-1", "", true);
    row("groups cell: read-only", "groups", "cell", 4, ro, "g-1", "", false);
    row("groups cell: any account", "groups", "cell", 3, "", "g-any", "", false);
    row("groups panel: database manager", "groups", "panel", 4, "", "g-10", "", true);
    row("groups panel: learning manager, any account", "groups", "panel", 3, "", "g-any", "", false);
    row("groups links: learning manager", "groups", "links", 3, "", "g-1", "", true);
    row("groups links: cannot_edit_user_groups", "groups", "links", 3, "<cannot_edit_user_groups>1</cannot_edit_user_groups>", "g-1", "", false);
    row("groups global: learning manager with the right", "groups", "global", 3, global, "g-1", "", true);
    row("groups global: database manager without", "groups", "global", 4, "", "g-1", "", false);
    // For groups the global edit begins at type 3, so the flag alone does not help a tutor. The
    // row above shows the other half: type 4 alone does not help without the flag.
    row("groups global: tutor with the right", "groups", "global", 2, global, "g-1", "", false);
    row("groups create: learning manager, own account", "groups", "create", 3, "", "ac-1", "", true);
    row("groups create: learning manager, another account", "groups", "create", 3, "", "ac-10", "", false);
    row("groups create: read-only", "groups", "create", 5, ro, "ac-1", "", false);
    // Accounts.
    row("accounts queue: database manager", "accounts", "queue", 4, "", "ac-2", "", true);
    // on_accounts queues the status, so the row above and this one differ in whose account it is:
    // ac-2 goes, the own ac-1 does not.
    row("accounts queue: the own account's status", "accounts", "queue", 4, "", "ac-1", "", false);
    row("accounts queue: a special account", "accounts", "queue", 5, "", "ac-sp", "", false);
    row("accounts queue: learning manager", "accounts", "queue", 3, "", "ac-2", "", false);
    row("accounts queue: cannot_edit_accounts", "accounts", "queue", 4, "<cannot_edit_accounts>1</cannot_edit_accounts>", "ac-2", "", false);
    row("accounts cell: database manager", "accounts", "cell", 4, "", "ac-2", "", true);
    row("accounts cell: read-only", "accounts", "cell", 5, ro, "ac-2", "", false);
    row("accounts panel: super user", "accounts", "panel", 5, "", "ac-2", "", true);
    row("accounts panel: cannot_edit_accounts", "accounts", "panel", 4, "<cannot_edit_accounts>1</cannot_edit_accounts>", "ac-2", "", false);
    row("accounts global: database manager with the right", "accounts", "global", 4, global, "ac-2", "", true);
    row("accounts global: database manager without", "accounts", "global", 4, "", "ac-2", "", false);
    row("accounts create: database manager", "accounts", "create", 4, "", "", "", true);
    row("accounts create: cannot_edit_accounts", "accounts", "create", 4, "<cannot_edit_accounts>1</cannot_edit_accounts>", "", "", false);
    // Content.
    row("content queue: tutor, own account", "content", "queue", 2, "", "c-1", "", true);
    row("content queue: learning manager, another account", "content", "queue", 3, "", "c-10", "", false);
    row("content queue: learning manager, any account", "content", "queue", 3, "", "c-any", "", false);
    // The row above refuses c-any to type 3. For type 4 the account is no limit, so the same
    // content goes.
    row("content queue: database manager, any account", "content", "queue", 4, "", "c-any", "", true);
    row("content queue: cannot_edit_content", "content", "queue", 4, "<cannot_edit_content>1</cannot_edit_content>", "c-1", "", false);
    row("content queue: read-only", "content", "queue", 5, ro, "c-1", "", false);
    row("content cell: tutor, own account", "content", "cell", 2, "", "c-1", "", true);
    row("content cell: tutor, any account", "content", "cell", 2, "", "c-any", "", false);
    row("content panel: learning manager, own account", "content", "panel", 3, "", "c-1", "", true);
    row("content panel: learning manager, any account", "content", "panel", 3, "", "c-any", "", false);
    row("content global: database manager with the right", "content", "global", 4, global, "c-10", "", true);
    // For content the global edit begins at type 4, one step higher than for groups, so a learning
    // manager is refused even with the flag and in the own account.
    row("content global: learning manager with the right", "content", "global", 3, global, "c-1", "", false);
    row("content create: tutor", "content", "create", 2, "", "", "", true);
    row("content create: cannot_edit_content", "content", "create", 3, "<cannot_edit_content>1</cannot_edit_content>", "", "", false);
    // The station's settings.
    row("database settings: database manager", "database", "settings", 4, "", "", "", true);
    row("database settings: super user", "database", "settings", 5, "", "", "", true);
    row("database settings: learning manager", "database", "settings", 3, "", "", "", false);
}

void test_rights_gate_pages::what_leaves()
{
    QFETCH(QString, page);
    QFETCH(QString, change);
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(QString, target);
    QFETCH(QString, field);
    QFETCH(bool, goes);
    const QStringList sent = sent_by(page, change, type, rights, target, field, s_notice());
    // The two sides must differ: a change that goes needs a list that is not empty, a refused one
    // an empty list. What was sent is printed if they do not.
    QVERIFY2(sent.isEmpty() != goes, qPrintable(sent.join(QLatin1Char('\n'))));
    // What goes names the record it changes, and no other.
    if (goes && !target.isEmpty() && change != QLatin1String("create") && change != QLatin1String("settings"))
        QVERIFY2(sent.join(QString()).contains(QLatin1Char('>') + target + QLatin1Char('<')),
                 qPrintable(sent.join(QLatin1Char('\n'))));
}

// The station's notice of a change of the logged-on user's own record (or of
// its settings), heard with the page open on the change: what the rights
// allowed at log-on and no longer allow leaves nothing, and what they now
// allow goes, on every page, through the one copy of the own rights the
// pages share.
void test_rights_gate_pages::a_notice_changes_what_leaves_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("goes");
    const auto row = [](const char *name, const char *page, const char *change, int type, const char *rights,
                        const char *tag, const char *data, const char *target, const char *field, bool goes) {
        // The table follows from the start of the tag. can_cancel is the station's setting;
        // user_type, account_id and also edit_rs.can_amend_results belong to the user's record,
        // the last because it begins with edit_rs and not with can_.
        const QString changed = QString::fromLatin1(tag);
        QTest::newRow(name) << QString::fromLatin1(page) << QString::fromLatin1(change) << type
                            << QString::fromLatin1(rights)
                            << (changed.startsWith(QLatin1String("can_")) ? QStringLiteral("settings") : QStringLiteral("users"))
                            << changed << QString::fromLatin1(data) << QString::fromLatin1(target)
                            << QString::fromLatin1(field) << goes;
    };
    const char *const ro = "<read_only>1</read_only>";
    const char *const global = "<global_edit>1</global_edit>";
    // Unlike ro, these hold the surrounding element, because the data of a notice is passed on as
    // it is written.
    const char *const made_ro = "<edit_rs><read_only>1</read_only></edit_rs>";
    const char *const ro_taken = "<edit_rs><read_only>0</read_only></edit_rs>";
    // Lowered: what was allowed at log-on leaves nothing.
    row("users cell: made read-only", "users", "cell", 3, "", "edit_rs.read_only", made_ro, "u-kim", "first_name", false);
    row("users cell: username_r given", "users", "cell", 3, "", "edit_rs.username_r",
        "<edit_rs><username_r>1</username_r></edit_rs>", "u-kim", "username", false);
    row("users queue: made read-only", "users", "queue", 4, "", "edit_rs.read_only", made_ro, "u-kim", "first_name", false);
    row("users panel: user_details_r given", "users", "panel", 2, "", "edit_rs.user_details_r",
        "<edit_rs><user_details_r>1</user_details_r></edit_rs>", "u-kim", "first_name", false);
    // The user falls from type 3 to 2, so u-tutor, type 2, is no longer below but a peer. The view
    // was opened while the change was still allowed.
    row("users panel: lowered to a tutor, a tutor", "users", "panel", 3, "", "user_type", "<user_type>2</user_type>",
        "u-tutor", "first_name", false);
    row("users links: user_groups_r given", "users", "links", 3, "", "edit_rs.user_groups_r",
        "<edit_rs><user_groups_r>1</user_groups_r></edit_rs>", "u-kim", "user_groups", false);
    row("users global: the right taken", "users", "global", 3, global, "edit_rs.global_edit",
        "<edit_rs><global_edit>0</global_edit></edit_rs>", "u-kim", "set_status", false);
    row("users create: cannot_create_users given", "users", "create", 4, "", "edit_rs.cannot_create_users",
        "<edit_rs><cannot_create_users>1</cannot_create_users></edit_rs>", "", "1", false);
    // The level goes from 2 to 4 while the user stays at type 2. The card with its cancel field is
    // older than that, so the refusal has to come when the cancel is asked for.
    row("users cancel: the station's level raised", "users", "cancel", 2, "", "can_cancel", "<can_cancel>4</can_cancel>",
        "u-kim", "", false);
    row("users amend: the right taken", "users", "amend", 3, "<can_amend_results>1</can_amend_results>",
        "edit_rs.can_amend_results", "<edit_rs><can_amend_results>0</can_amend_results></edit_rs>", "u-kim", "", false);
    row("users finish: made read-only", "users", "finish", 2, "", "edit_rs.read_only", made_ro, "u-kim", "", false);
    row("users settings: lowered to a learning manager", "users", "settings", 4, "", "user_type",
        "<user_type>3</user_type>", "u-kim", "", false);
    row("groups cell: made read-only", "groups", "cell", 4, "", "edit_rs.read_only", made_ro, "g-1", "", false);
    row("groups panel: cannot_edit_user_groups given", "groups", "panel", 4, "", "edit_rs.cannot_edit_user_groups",
        "<edit_rs><cannot_edit_user_groups>1</cannot_edit_user_groups></edit_rs>", "g-10", "", false);
    // The user moves to ac-10, so g-1 in ac-1 has become another account's. The type and the flags
    // stay as they were.
    row("groups links: moved to another account", "groups", "links", 3, "", "account_id",
        "<account_id>ac-10</account_id>", "g-1", "", false);
    row("groups global: the right taken", "groups", "global", 3, global, "edit_rs.global_edit",
        "<edit_rs><global_edit>0</global_edit></edit_rs>", "g-1", "", false);
    row("groups create: made read-only", "groups", "create", 3, "", "edit_rs.read_only", made_ro, "ac-1", "", false);
    row("accounts cell: made read-only", "accounts", "cell", 4, "", "edit_rs.read_only", made_ro, "ac-2", "", false);
    row("accounts panel: lowered to a learning manager", "accounts", "panel", 4, "", "user_type",
        "<user_type>3</user_type>", "ac-2", "", false);
    // Here the move closes what was open in the other direction: ac-2 becomes the own account, and
    // the queued status is the one thing the user may not change there.
    row("accounts queue: moved into the account", "accounts", "queue", 4, "", "account_id",
        "<account_id>ac-2</account_id>", "ac-2", "", false);
    row("accounts global: the right taken", "accounts", "global", 4, global, "edit_rs.global_edit",
        "<edit_rs><global_edit>0</global_edit></edit_rs>", "ac-2", "", false);
    row("accounts create: cannot_edit_accounts given", "accounts", "create", 4, "", "edit_rs.cannot_edit_accounts",
        "<edit_rs><cannot_edit_accounts>1</cannot_edit_accounts></edit_rs>", "", "", false);
    row("content cell: made read-only", "content", "cell", 2, "", "edit_rs.read_only", made_ro, "c-1", "", false);
    row("content panel: cannot_edit_content given", "content", "panel", 4, "", "edit_rs.cannot_edit_content",
        "<edit_rs><cannot_edit_content>1</cannot_edit_content></edit_rs>", "c-1", "", false);
    row("content queue: moved to another account", "content", "queue", 3, "", "account_id",
        "<account_id>ac-10</account_id>", "c-1", "", false);
    row("content global: the right taken", "content", "global", 4, global, "edit_rs.global_edit",
        "<edit_rs><global_edit>0</global_edit></edit_rs>", "c-10", "", false);
    row("content create: made read-only", "content", "create", 2, "", "edit_rs.read_only", made_ro, "", "", false);
    row("database settings: made read-only", "database", "settings", 4, "", "edit_rs.read_only", made_ro, "", "", false);
    // Raised: what was refused at log-on goes.
    row("users cell: read-only taken back", "users", "cell", 3, ro, "edit_rs.read_only", ro_taken, "u-kim", "first_name", true);
    // A page that went by the rights of its log-on would refuse this, since nothing but the notice
    // gives the flag.
    row("users global: the right given", "users", "global", 3, "", "edit_rs.global_edit",
        "<edit_rs><global_edit>1</global_edit></edit_rs>", "u-kim", "set_status", true);
    // u-lm2 is a peer at log-on, 3 against 3, and below the user after the notice, 3 against 4.
    row("users panel: raised to a database manager, a peer", "users", "panel", 3, "", "user_type",
        "<user_type>4</user_type>", "u-lm2", "first_name", true);
    row("groups cell: read-only taken back", "groups", "cell", 4, ro, "edit_rs.read_only", ro_taken, "g-1", "", true);
    row("accounts panel: cannot_edit_accounts taken back", "accounts", "panel", 4,
        "<cannot_edit_accounts>1</cannot_edit_accounts>", "edit_rs.cannot_edit_accounts",
        "<edit_rs><cannot_edit_accounts>0</cannot_edit_accounts></edit_rs>", "ac-2", "", true);
    row("content cell: read-only taken back", "content", "cell", 2, ro, "edit_rs.read_only", ro_taken, "c-1", "", true);
    row("content panel: raised to a database manager, any account", "content", "panel", 3, "", "user_type",
        "<user_type>4</user_type>", "c-any", "", true);
    row("database settings: read-only taken back", "database", "settings", 4, ro, "edit_rs.read_only", ro_taken, "",
        "", true);
}

void test_rights_gate_pages::a_notice_changes_what_leaves()
{
    QFETCH(QString, page);
    QFETCH(QString, change);
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(QString, table);
    QFETCH(QString, tag);
    QFETCH(QString, data);
    QFETCH(QString, target);
    QFETCH(QString, field);
    QFETCH(bool, goes);
    // The notice has to name the record it changes. The settings are one record with the id
    // "settings"; a change of rights names the own record, u-lm for type 3.
    const QString about = table == QLatin1String("settings") ? QStringLiteral("settings") : QLatin1String(own_of(type));
    const QStringList sent = sent_by(page, change, type, rights, target, field, notice_of(table, about, tag, data));
    QVERIFY2(sent.isEmpty() != goes, qPrintable(sent.join(QLatin1Char('\n'))));
    // The id is looked for with the end of one tag before it and the start of the next after it,
    // so g-1 is not found in g-10.
    if (goes && !target.isEmpty())
        QVERIFY2(sent.join(QString()).contains(QLatin1Char('>') + target + QLatin1Char('<')),
                 qPrintable(sent.join(QLatin1Char('\n'))));
}

void test_rights_gate_pages::controls_follow_the_own_rights_at_once_data()
{
    QTest::addColumn<QString>("page");
    for (const char *page : {"users", "groups", "accounts", "content", "database"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

// Each page open on a record for a database manager: the station makes the
// user read-only, and the save buttons, the found row's name and the view's
// name close at once; it takes that back, and they open again. Given the
// right to see change histories, the page's history button shows at once.
void test_rights_gate_pages::controls_follow_the_own_rights_at_once()
{
    QFETCH(QString, page);
    // One of these worlds is built, for the page of this row. They are declared before open, which
    // holds pointers into them, and so they outlive it.
    std::unique_ptr<users_world> users;
    std::unique_ptr<groups_world> groups;
    std::unique_ptr<accounts_world> accounts;
    std::unique_ptr<content_world> content;
    std::unique_ptr<database_world> database;
    bw_own_rights *rights = nullptr;
    // Which of the save buttons, the found row and the view are open: "svr".
    std::function<QString()> open;
    // Stays null for the database page, and the last part of the test is then left out.
    QWidget *history = nullptr;
    // Puts the three answers in fixed places, so a failed comparison shows which one is wrong:
    // "s-v" means that the found row alone is closed.
    const auto flags = [](bool save, bool row, bool view) {
        return QString(save ? QLatin1Char('s') : QLatin1Char('-')) + (row ? QLatin1Char('r') : QLatin1Char('-'))
               + (view ? QLatin1Char('v') : QLatin1Char('-'));
    };
    // Serves the groups and accounts pages, which share bw_page_frame. The "s" needs both save
    // buttons enabled, and a record missing from the list counts as a closed row.
    const auto frame_open = [&flags](bw_page_frame &p, const QString &bwid) {
        const int row = p.found_table->row_of_id(bwid);
        return flags(p.save_button->isEnabled() && p.individual_save_button->isEnabled(),
                     row >= 0 && !p.found_model->closed(row, bw_page_frame::col_name),
                     p.individual_name.is_enabled());
    };
    if (page == QLatin1String("users")) {
        users.reset(new users_world);
        users->log_on_as(4, QString());
        bw_page_users &p = *users->page;
        p.view_button_slot(QStringLiteral("u-kim"));
        rights = p.own_rights;
        history = p.history_button;
        // The world is captured as a raw pointer, with the unique_ptr staying the owner. The row
        // is looked up at each call, so the answer holds even if a notice moves it.
        open = [&p, &flags, w = users.get()] {
            const int row = w->row_of(QStringLiteral("u-kim"));
            return flags(p.save_button->isEnabled() && p.individual_save_button->isEnabled(),
                         row >= 0 && p.users_model->cell_flags(row, 2) != Qt::NoItemFlags,
                         p.individual_first_name.is_enabled());
        };
    } else if (page == QLatin1String("groups")) {
        groups.reset(new groups_world(4, QString()));
        groups->page.view_button_slot(QStringLiteral("g-1"));
        rights = groups->page.own_rights;
        history = groups->page.history_button;
        open = [&frame_open, w = groups.get()] { return frame_open(w->page, QStringLiteral("g-1")); };
    } else if (page == QLatin1String("accounts")) {
        accounts.reset(new accounts_world(4, QString()));
        accounts->page.view_button_slot(QStringLiteral("ac-2"));
        rights = accounts->page.own_rights;
        history = accounts->page.history_button;
        open = [&frame_open, w = accounts.get()] { return frame_open(w->page, QStringLiteral("ac-2")); };
    } else if (page == QLatin1String("content")) {
        content.reset(new content_world(4, QString()));
        bw_page_content &p = *content->page;
        p.view_button_slot(QStringLiteral("c-1"));
        rights = p.own_rights;
        history = p.individual_history_button;
        open = [&p, &flags] {
            int row = -1;
            for (int r = 0; r < p.found_content_model->rowCount(); ++r)
                if (p.found_content_model->bwid(r) == QLatin1String("c-1"))
                    row = r;
            return flags(p.save_button->isEnabled() && p.individual_save_button->isEnabled(),
                         row >= 0 && p.found_content_model->flags(p.found_content_model->index(row, 2)) != Qt::NoItemFlags,
                         p.individual_name.is_enabled());
        };
    } else {
        database.reset(new database_world(4, QString()));
        rights = database->page.own_rights;
        // This page has no found list, so the state of its one line fills the row's place and the
        // view's, and the same three texts can be expected of it.
        open = [&flags, w = database.get()] {
            return flags(w->page.save_button && w->page.save_button->isEnabled(), w->line && w->line->isEnabled(),
                         w->line && w->line->isEnabled());
        };
    }
    QVERIFY(rights);
    QCOMPARE(open(), QStringLiteral("srv"));
    // The notice is given to the own rights alone; the test does not call the page. That open()
    // changes shows that the page follows them by itself.
    pages_fixture::read_only_notice(rights, true);
    QCOMPARE(open(), QStringLiteral("---"));
    pages_fixture::read_only_notice(rights, false);
    QCOMPARE(open(), QStringLiteral("srv"));
    if (history) {
        // isHidden tells whether the button itself is hidden. isVisible would also depend on
        // whether the windows around it are shown, which this test does not see to.
        QVERIFY(history->isHidden());
        pages_fixture::own_notice(rights, QStringLiteral("edit_rs.view_change_history"),
                                  QStringLiteral("<edit_rs><view_change_history>1</view_change_history></edit_rs>"));
        QVERIFY(!history->isHidden());
    }
}

void test_rights_gate_pages::a_refused_change_says_why_and_shows_what_is_stored_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("change");
    // The database page has no cells and gets the panel row alone: three rows for each of the
    // other four pages and one for it make 13.
    for (const char *page : {"users", "groups", "accounts", "content", "database"})
        for (const char *change : {"cell", "panel", "open cell"})
            if (QLatin1String(page) != QLatin1String("database") || QLatin1String(change) == QLatin1String("panel"))
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(page), QLatin1String(change))))
                    << QString::fromLatin1(page) << QString::fromLatin1(change);
}

// The station makes the user read-only while a cell or a field of the view
// is open, and the user types into it anyway, or has typed into a cell's
// editor still open when the notice comes: nothing is queued or sent, the
// cell or field shows the stored value again, and the user is told why in
// the words of the shipped texts.
void test_rights_gate_pages::a_refused_change_says_why_and_shows_what_is_stored()
{
    QFETCH(QString, page);
    QFETCH(QString, change);
    // The two kinds of cell differ in when the text is typed, before or after the notice, and are
    // read back from the same place.
    const bool open_cell = change == QLatin1String("open cell");
    const bool cell = change == QLatin1String("cell") || open_cell;
    const QString typed = QStringLiteral("Typed name");

    // Filled in by each branch before its world ends, so that the checks at the end can be the
    // same for the five pages.
    QString shown;
    QStringList messages;
    QStringList sent;
    QString words;
    bw_test::question_answerer yes(QMessageBox::Yes);
    if (page == QLatin1String("users")) {
        users_world w;
        w.log_on_as(3, QString());
        bw_page_users &p = *w.page;
        const int row = w.row_of(QStringLiteral("u-kim"));
        if (open_cell)
            type_into_editor(p.users_table, p.users_table->model()->index(row, 2), typed);
        else
            p.view_button_slot(QStringLiteral("u-kim"));
        // Cleared before the notice and not after it, since the user may be told when the notice
        // comes or when the change is tried, and either will do.
        w.messages.clear();
        pages_fixture::read_only_notice(p.own_rights, true);
        w.sent.clear();
        if (open_cell) {
            // Typed before the notice came.
        } else if (cell) {
            type_in_found_cell(p, row, 2, typed);
        } else {
            // As typing into the field does.
            p.individual_first_name.line_edit->setText(typed);
            // setText does not emit textEdited, so both are needed: the field then really holds
            // the typed text, and the test can see it put back.
            emit p.individual_first_name.line_edit->textEdited(typed);
        }
        p.save_button_slot();
        shown = cell ? p.users_model->text(w.row_of(QStringLiteral("u-kim")), 2)
                     : p.individual_first_name.line_edit->text();
        messages = w.messages;
        sent = w.sent;
        // The expected message is the lead, a space and the reason's text, here the one for
        // read_only.
        words = w.text("rights_refusals.lead") + QLatin1Char(' ') + w.text("rights_refusals.read_only");
        QCOMPARE(shown, QStringLiteral("Fkim"));
    } else if (page == QLatin1String("groups") || page == QLatin1String("accounts")) {
        std::unique_ptr<groups_world> groups;
        std::unique_ptr<accounts_world> accounts;
        bw_page_frame *p = nullptr;
        pages_fixture::recorder *said = nullptr;
        // Records that a database manager may change before the notice, which is why it is ac-2
        // and not the own account ac-1.
        const QString bwid = page == QLatin1String("groups") ? QStringLiteral("g-1") : QStringLiteral("ac-2");
        if (page == QLatin1String("groups")) {
            groups.reset(new groups_world(4, QString()));
            p = &groups->page;
            said = &groups->said;
        } else {
            accounts.reset(new accounts_world(4, QString()));
            p = &accounts->page;
            said = &accounts->said;
        }
        // Read before anything is typed, so the comparison does not depend on what the page later
        // does with the name.
        const QString stored = p->current_record(bwid).get_string(QStringLiteral("name"));
        const int row = p->found_table->row_of_id(bwid);
        if (open_cell)
            type_into_editor(p->found_table, p->found_table->model()->index(row, bw_page_frame::col_name), typed);
        else
            p->view_button_slot(bwid);
        said->messages.clear();
        pages_fixture::read_only_notice(p->own_rights, true);
        if (open_cell) {
            // Typed before the notice came.
        } else if (cell) {
            p->found_model->setData(p->found_model->index(row, bw_page_frame::col_name), typed, Qt::EditRole);
        } else {
            p->individual_name.line_edit->setText(typed);
            emit p->individual_name.line_edit->textEdited(typed);
        }
        p->check_for_save(false);
        shown = cell ? p->found_model->text(p->found_table->row_of_id(bwid), bw_page_frame::col_name)
                     : p->individual_name.line_edit->text();
        messages = said->messages;
        sent = said->sent;
        words = p->text(QStringLiteral("rights_refusals.lead")) + QLatin1Char(' ')
                + p->text(QStringLiteral("rights_refusals.read_only"));
        QCOMPARE(shown, stored);
    } else if (page == QLatin1String("content")) {
        // A tutor may change c-1, as it is content of the own account, so the refusal later on
        // comes from read-only.
        content_world f(2, QString());
        bw_page_content &p = *f.page;
        int row = -1;
        for (int r = 0; r < p.found_content_model->rowCount(); ++r)
            if (p.found_content_model->bwid(r) == QLatin1String("c-1"))
                row = r;
        if (open_cell)
            type_into_editor(p.found_content_table, p.found_content_model->index(row, 2), typed);
        else
            p.view_button_slot(QStringLiteral("c-1"));
        f.shown.clear();
        pages_fixture::read_only_notice(p.own_rights, true);
        if (open_cell) {
            // Typed before the notice came.
        } else if (cell) {
            // As the table's editor writes the typed name, whatever flags the row shows.
            s_found_content_row open_row = p.found_content_model->row(row);
            // Opens the name to writing again, with the kind and account flags passed back as they
            // were. The typed name thus gets past the model's own flag, and the page has to refuse
            // it.
            p.found_content_model->set_rights(row, false, open_row.kind_editable, open_row.accounts_editable);
            p.found_content_model->setData(p.found_content_model->index(row, 2), typed, Qt::EditRole);
        } else {
            p.individual_name.line_edit->setText(typed);
            emit p.individual_name.line_edit->textEdited(typed);
        }
        p.check_for_save(false);
        shown = cell ? p.found_content_model->text(row, 2) : p.individual_name.line_edit->text();
        messages = f.shown;
        sent = f.sent;
        words = p.spec.get_string(QStringLiteral("rights_refusals.lead")) + QLatin1Char(' ')
                + p.spec.get_string(QStringLiteral("rights_refusals.read_only"));
        QCOMPARE(shown, QStringLiteral("Own"));
    } else {
        // The line is typed into before the notice. The save then finds rights that refuse it, and
        // the stored "School" must be back in the field.
        database_world w(4, QString());
        w.line->setText(typed);
        pages_fixture::read_only_notice(w.page.own_rights, true);
        w.page.check_for_save(false);
        shown = w.line->text();
        messages = w.messages;
        sent = w.sent;
        words = w.page.spec.get_string(QStringLiteral("rights_refusals.lead")) + QLatin1Char(' ')
                + w.page.spec.get_string(QStringLiteral("rights_refusals.read_only"));
        QCOMPARE(shown, QStringLiteral("School"));
    }
    QVERIFY2(sent.isEmpty(), qPrintable(sent.join(QLatin1Char('\n'))));
    // Guards the next check: if the texts were not found, the words could be too short or hold the
    // key's name, and comparing messages with them would say little.
    QVERIFY(!words.contains(QLatin1String("rights_refusals")) && words.size() > 20);
    // The words of the refusal, followed by which fields they set aside.
    QVERIFY2(messages.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(words))).size() > 0,
             qPrintable(shown + QStringLiteral(" / ") + messages.join(QLatin1Char('\n'))));
}

void test_rights_gate_pages::an_edit_of_a_record_deleted_while_open_is_refused_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("change");
    for (const char *page : {"groups", "accounts", "users", "content"})
        for (const char *change : {"cell", "panel"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(page), QLatin1String(change))))
                << QString::fromLatin1(page) << QString::fromLatin1(change);
}

// Another editor deletes the record on view, no change of it pending; the
// user types into its row or view anyway: no save can reach it, so nothing
// is queued or sent, and the user reads why.
void test_rights_gate_pages::an_edit_of_a_record_deleted_while_open_is_refused()
{
    QFETCH(QString, page);
    QFETCH(QString, change);
    const QString typed = QStringLiteral("Typed name");
    // A deletion is a notice whose one changed tag is delete_record and whose data is empty, so
    // the page has the id alone to go by.
    const auto deleted = [](const QString &table, const QString &bwid) {
        return s_notice{table, QStringLiteral("<bwid>%1</bwid><tags_changed><tag>delete_record</tag></tags_changed>"
                                              "<data_changed></data_changed>")
                                   .arg(bwid)};
    };
    if (page == QLatin1String("users")) {
        users_world w;
        w.log_on_as(4, QString());
        bw_page_users &p = *w.page;
        p.view_button_slot(QStringLiteral("u-kim"));
        const s_notice gone = deleted(QStringLiteral("users"), QStringLiteral("u-kim"));
        // The store loses the record first and the page is told second, so a page that looks the
        // record up while it handles the notice no longer finds it.
        pages_fixture::store_notice(w.users.get(), gone.entry);
        hand_on(gone, p);
        if (change == QLatin1String("cell")) {
            // The page may have taken the row out of its list. There is then nowhere to type, and
            // the checks below still have to hold.
            if (const int row = w.row_of(QStringLiteral("u-kim")); row >= 0)
                type_in_found_cell(p, row, 2, typed);
        } else if (p.individual_first_name.line_edit->isEnabled()) {
            p.individual_first_name.line_edit->setText(typed);
            emit p.individual_first_name.line_edit->textEdited(typed);
        }
        // The queue is checked before the save, since a save that sends nothing could still leave
        // a change waiting.
        QVERIFY(p.change_queue.isEmpty());
        w.sent.clear();
        p.save_button_slot();
        QVERIFY2(w.sent.isEmpty(), qPrintable(w.sent.join(QLatin1Char('\n'))));
        return;
    }
    if (page == QLatin1String("content")) {
        content_world f(4, QString());
        bw_page_content &p = *f.page;
        p.view_button_slot(QStringLiteral("c-1"));
        const s_notice gone = deleted(QStringLiteral("content_records"), QStringLiteral("c-1"));
        pages_fixture::store_notice(f.records.get(), gone.entry);
        hand_on(gone, p);
        if (change == QLatin1String("cell")) {
            for (int r = 0; r < p.found_content_model->rowCount(); ++r)
                if (p.found_content_model->bwid(r) == QLatin1String("c-1"))
                    p.found_content_model->setData(p.found_content_model->index(r, 2), typed, Qt::EditRole);
        } else if (p.individual_name.line_edit->isEnabled()) {
            p.individual_name.line_edit->setText(typed);
            emit p.individual_name.line_edit->textEdited(typed);
        }
        QVERIFY(p.change_queue.isEmpty());
        f.sent.clear();
        p.check_for_save(false);
        QVERIFY2(f.sent.isEmpty(), qPrintable(f.sent.join(QLatin1Char('\n'))));
        return;
    }
    // The groups and accounts pages share the code from here on through bw_page_frame; the users
    // and content branches have returned before it.
    std::unique_ptr<groups_world> groups;
    std::unique_ptr<accounts_world> accounts;
    bw_page_frame *p = nullptr;
    pages_fixture::recorder *said = nullptr;
    bw_table *table = nullptr;
    const QString bwid = page == QLatin1String("groups") ? QStringLiteral("g-1") : QStringLiteral("ac-2");
    if (page == QLatin1String("groups")) {
        groups.reset(new groups_world(4, QString()));
        p = &groups->page;
        said = &groups->said;
        table = groups->groups.get();
    } else {
        accounts.reset(new accounts_world(4, QString()));
        p = &accounts->page;
        said = &accounts->said;
        table = accounts->accounts.get();
    }
    const int row = p->found_table->row_of_id(bwid);
    // The record has to be listed before it is deleted, or the notice would have nothing to take
    // away.
    QVERIFY(row >= 0);
    p->view_button_slot(bwid);
    const s_notice gone =
        deleted(page == QLatin1String("groups") ? QStringLiteral("usergroups") : QStringLiteral("accounts"), bwid);
    pages_fixture::store_notice(table, gone.entry);
    // Makes sure that the deletion reached the table, so that what follows tests the page and not
    // a notice that was never stored.
    QVERIFY(table->get_record(bwid).isEmpty());
    hand_on(gone, *p);
    if (change == QLatin1String("cell")) {
        if (const int at = p->found_table->row_of_id(bwid); at >= 0)
            p->found_model->setData(p->found_model->index(at, bw_page_frame::col_name), typed, Qt::EditRole);
    } else if (p->individual_name.line_edit->isEnabled()) {
        p->individual_name.line_edit->setText(typed);
        emit p->individual_name.line_edit->textEdited(typed);
    }
    QVERIFY(p->change_queue.isEmpty());
    p->check_for_save(false);
    QVERIFY2(said->sent.isEmpty(), qPrintable(said->sent.join(QLatin1Char('\n'))));
}

void test_rights_gate_pages::a_record_deleted_elsewhere_leaves_the_list_and_the_view_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("shown");
    // On view itself, or listed before the record on view, no change of it pending.
    QTest::newRow("groups, on view") << "groups" << "g-1" << "g-1";
    // g-2 here and ac-3 below are not in the worlds as they are built; the test adds them before
    // it opens the view.
    QTest::newRow("groups, listed") << "groups" << "g-1" << "g-2";
    QTest::newRow("accounts, on view") << "accounts" << "ac-2" << "ac-2";
    QTest::newRow("accounts, listed") << "accounts" << "ac-2" << "ac-3";
    QTest::newRow("users, on view") << "users" << "u-kim" << "u-kim";
    QTest::newRow("users, listed") << "users" << "u-lm" << "u-kim";
    QTest::newRow("content, on view") << "content" << "c-1" << "c-1";
    QTest::newRow("content, listed") << "content" << "c-1" << "c-any";
}

// Another editor deletes a record this one lists: it leaves the found list,
// which then is what a new find lists, each row showing its own record; the
// view of it closes as with no record on it, the view of another stays.
void test_rights_gate_pages::a_record_deleted_elsewhere_leaves_the_list_and_the_view()
{
    QFETCH(QString, page);
    QFETCH(QString, deleted);
    QFETCH(QString, shown);
    const s_notice gone{page == QLatin1String("groups")     ? QStringLiteral("usergroups")
                        : page == QLatin1String("accounts") ? QStringLiteral("accounts")
                        : page == QLatin1String("users")    ? QStringLiteral("users")
                                                            : QStringLiteral("content_records"),
                        QStringLiteral("<bwid>%1</bwid><tags_changed><tag>delete_record</tag></tags_changed>"
                                       "<data_changed></data_changed>")
                            .arg(deleted)};
    // What the page lists, each row's id with the name it shows; its count; its view.
    std::function<QStringList()> rows;
    // Each branch fills these functions in for its page, so the checks after the branches are
    // written once. They read the page at each call, which lets them serve before and after the
    // notice.
    std::function<QString()> count, view_id;
    std::function<bool()> view_open;
    std::function<int()> tab;  // the tab the page stands on
    std::function<void()> notice, find;
    // Left empty for users and content, so it has to be tested before it is called.
    std::function<QString()> typed_goes_to;
    std::unique_ptr<users_world> users;
    std::unique_ptr<content_world> content;
    std::unique_ptr<groups_world> groups;
    std::unique_ptr<accounts_world> accounts;
    if (page == QLatin1String("users")) {
        users.reset(new users_world);
        users->log_on_as(4, QString());
        bw_page_users &p = *users->page;
        p.view_button_slot(shown);
        // The id and the first name go into one text, so a row that kept its id but shows another
        // record's name makes the lists differ.
        rows = [&p] {
            QStringList listed;
            for (int row = 0; row < p.users_table->rowCount(); ++row)
                listed << p.users_model->text(row, 0) + QLatin1Char(' ') + p.users_model->text(row, 2);
            return listed;
        };
        count = [&p] { return p.found_number_label->text(); };
        view_id = [&p] { return p.shown_user.get_string(QStringLiteral("bwid")); };
        // Tab 1 is the view and tab 0 the found list. The view's tab is expected to be disabled
        // once no record is on it.
        view_open = [&p] { return p.users_tabs->isTabEnabled(1); };
        tab = [&p] { return p.users_tabs->currentIndex(); };
        notice = [&] {
            pages_fixture::store_notice(users->users.get(), gone.entry);
            hand_on(gone, p);
        };
        find = [&p] { p.find_users_slot(); };
    } else if (page == QLatin1String("content")) {
        content.reset(new content_world(4, QString()));
        bw_page_content &p = *content->page;
        p.view_button_slot(shown);
        rows = [&p] {
            QStringList listed;
            for (int row = 0; row < p.found_content_model->rowCount(); ++row)
                listed << p.found_content_model->bwid(row) + QLatin1Char(' ') + p.found_content_model->text(row, 2);
            return listed;
        };
        count = [&p] { return p.found_number_label->text(); };
        // shown_record is an index into the content list, negative when no record is on view.
        view_id = [&p] { return p.shown_record >= 0 ? p.content_list.bwid(p.shown_record) : QString(); };
        view_open = [&p] { return p.content_tabs->isTabEnabled(1); };
        tab = [&p] { return p.content_tabs->currentIndex(); };
        notice = [&] {
            pages_fixture::store_notice(content->records.get(), gone.entry);
            hand_on(gone, p);
        };
        find = [&p] { p.find_content_slot(); };
    } else {
        bw_page_frame *p = nullptr;
        bw_table *table = nullptr;
        if (page == QLatin1String("groups")) {
            groups.reset(new groups_world(4, QString()));
            p = &groups->page;
            table = groups->groups.get();
            // A second group of the own account, listed after the first.
            table->amend_record(group_record("g-2", "<a>ac-1</a>"));
            // The page was given its tables before g-2 was added, so it is given them again to
            // list the new group.
            groups->page.update_settings(page_settings, ut_database_manager, own_record(4, QString()),
                                         groups->accounts.get(), table, groups->content.get());
        } else {
            accounts.reset(new accounts_world(4, QString()));
            p = &accounts->page;
            table = accounts->accounts.get();
            // One more account, listed after the second.
            table->amend_record(QStringLiteral("<bwid>ac-3</bwid><name>Third</name><status>1</status>"));
            accounts->page.update_settings(page_settings, ut_database_manager, own_record(4, QString()), table);
        }
        p->view_button_slot(shown);
        rows = [p] {
            QStringList listed;
            for (int row = 0; row < p->found_model->rowCount(); ++row)
                listed << p->found_model->bwid(row) + QLatin1Char(' ')
                              + p->found_model->text(row, bw_page_frame::col_name);
            return listed;
        };
        count = [p] { return p->found_number_label->text(); };
        // The view's name is the record's on view.
        view_id = [p] {
            // The id is worked out from the name in the view, which works because the names in
            // these tables differ: "Group g-1" and "Group g-2", or Main, Second, Special and
            // Third. An empty field means that no record is on view.
            const QString name = p->individual_name.line_edit->text();
            for (int row = 0; row < p->found_model->rowCount(); ++row)
                if (!name.isEmpty() && p->found_model->text(row, bw_page_frame::col_name) == name)
                    return p->found_model->bwid(row);
            return QString();
        };
        view_open = [p] { return p->tab_widget->isTabEnabled(1); };
        tab = [p] { return p->tab_widget->currentIndex(); };
        // p and table are local to this block, which has ended when the function runs, so they are
        // copied. gone lives as long as the test and can be taken by reference.
        notice = [=, &gone] {
            pages_fixture::store_notice(table, gone.entry);
            QVERIFY(table->get_record(deleted).isEmpty());
            hand_on(gone, *p);
        };
        find = [p] { p->find_button->click(); };
        // The view of another record still takes its edits for that record.
        typed_goes_to = [p] {
            // The queued change tells which record the view takes itself to show. The queue is
            // emptied afterwards, so that no pending change is there when the find at the end
            // runs.
            emit p->individual_name.line_edit->textEdited(QStringLiteral("Typed name"));
            const QString to = p->change_queue.isEmpty() ? QString() : p->change_queue.first().bwid;
            p->change_queue.clear();
            return to;
        };
    }
    const QStringList before = rows();
    // The id is matched from the start of the text up to the space, so a longer id that begins
    // with it does not count.
    QVERIFY2(before.filter(QRegularExpression(QLatin1Char('^') + deleted + QLatin1Char(' '))).size() == 1,
             qPrintable(before.join(QLatin1Char('\n'))));
    QCOMPARE(view_id(), shown);
    QVERIFY(view_open());
    QCOMPARE(tab(), 1);

    notice();
    const QStringList after = rows();
    QVERIFY2(after.filter(QRegularExpression(QLatin1Char('^') + deleted + QLatin1Char(' '))).isEmpty(),
             qPrintable(after.join(QLatin1Char('\n'))));
    // One row fewer, so the deleted record's row went and no other with it.
    QCOMPARE(after.size(), before.size() - 1);
    if (shown == deleted) {
        QVERIFY(view_id().isEmpty());
        QVERIFY(!view_open());
        // Back on the list it was found in, not on whatever tab follows the view.
        QCOMPARE(tab(), 0);
    } else {
        QCOMPARE(view_id(), shown);
        QVERIFY(view_open());
        QCOMPARE(tab(), 1);
        if (typed_goes_to)
            QCOMPARE(typed_goes_to(), shown);
    }
    // Each row still its own record's, the count as a find of them says.
    const QString counted = count();
    // Sorted copies are compared, as the find may list the rows in another order than the
    // corrected list had.
    QStringList sorted = after;
    sorted.sort();
    // The new find is the measure: the list that the page corrected by itself must equal it in
    // ids, names and count.
    find();
    QStringList found = rows();
    found.sort();
    QCOMPARE(sorted, found);
    QCOMPARE(counted, count());
}

// The save first takes the text of an editor still open in a found table's
// cell, even where the table's first row is closed to the user (the own
// row, content of any account): the typed name goes.
void test_rights_gate_pages::a_name_typed_in_a_cell_saves_whatever_rows_are_closed()
{
    const QString typed = QStringLiteral("Typed name");

    {
        users_world w;
        // A peer first by username: its cells are closed.
        w.users->amend_record(users_page::user("u-ann", 3, "alee"));
        w.log_on_as(3, QString());
        bw_page_users &p = *w.page;
        // Sorting by column 4, the username, puts "alee" at the top. The two checks that follow
        // make sure that row 0 is the closed one; otherwise the test could pass without meeting
        // its case.
        p.users_model->sort(4, Qt::AscendingOrder);
        QCOMPARE(p.users_model->text(0, 0), QStringLiteral("u-ann"));
        QCOMPARE(p.users_model->cell_flags(0, 5), Qt::NoItemFlags);
        // The text is in the editor alone, and nothing has been written to the model when the save
        // begins.
        type_into_editor(p.users_table, p.users_table->model()->index(w.row_of(QStringLiteral("u-kim")), 2), typed);
        w.sent.clear();
        p.save_button_slot();
        QCOMPARE(w.sent.size(), 1);
        QVERIFY2(w.sent.first().contains(QStringLiteral("<first_name>Typed name</first_name>")), qPrintable(w.sent.first()));
    }
    {
        content_world f(2, QString());
        bw_page_content &p = *f.page;
        // c-any stands first without any sorting here, and its row is closed to a tutor, which is
        // the case this test needs.
        QCOMPARE(p.found_content_model->bwid(0), QStringLiteral("c-any"));
        QCOMPARE(p.found_content_model->flags(p.found_content_model->index(0, 5)), Qt::NoItemFlags);
        int row = -1;
        for (int r = 0; r < p.found_content_model->rowCount(); ++r)
            if (p.found_content_model->bwid(r) == QLatin1String("c-1"))
                row = r;
        type_into_editor(p.found_content_table, p.found_content_model->index(row, 2), typed);
        f.sent.clear();
        p.check_for_save(false);
        QCOMPARE(f.sent.size(), 1);
        QVERIFY2(f.sent.first().contains(QStringLiteral("<name>Typed name</name>")), qPrintable(f.sent.first()));
    }
}

void test_rights_gate_pages::the_global_edit_shows_where_the_gate_gives_it_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("without");  // the highest find level without the right
    QTest::addColumn<int>("with");     // and with it
    QTest::newRow("users, tutor") << "users" << 2 << 1 << 1;
    // The right raises the highest level by one, from 3 to 4; for the tutor above it opens
    // nothing, so both numbers are 1.
    QTest::newRow("users, learning manager") << "users" << 3 << 3 << 4;
    QTest::newRow("users, database manager") << "users" << 4 << 3 << 4;
    // A super user has the global edit without the flag, so the two numbers are the same.
    QTest::newRow("users, super user") << "users" << 5 << 4 << 4;
    QTest::newRow("groups, tutor") << "groups" << 2 << 1 << 1;
    QTest::newRow("groups, learning manager") << "groups" << 3 << 2 << 3;
    QTest::newRow("groups, super user") << "groups" << 5 << 3 << 3;
    // The level that shows the global edit differs by page: 4 for users, 3 for groups and content,
    // 2 for accounts.
    QTest::newRow("accounts, database manager") << "accounts" << 4 << 1 << 2;
    QTest::newRow("accounts, super user") << "accounts" << 5 << 2 << 2;
    // The level stays at 1 even with the right, in line with what_leaves_data, where the global
    // edit of content is refused to this type.
    QTest::newRow("content, learning manager") << "content" << 3 << 1 << 1;
    QTest::newRow("content, database manager") << "content" << 4 << 2 << 3;
    QTest::newRow("content, super user") << "content" << 5 << 3 << 3;
}

// The find level that shows the global edit is open to whom the rights gate
// gives the global edit, at log-on and at once when the station gives the
// right.
void test_rights_gate_pages::the_global_edit_shows_where_the_gate_gives_it()
{
    QFETCH(QString, page);
    QFETCH(int, type);
    QFETCH(int, without);
    QFETCH(int, with);
    const QString right = QStringLiteral("<global_edit>1</global_edit>");
    const QString given = QStringLiteral("<edit_rs><global_edit>1</global_edit></edit_rs>");
    // The first pass gives the right at log-on, the second by a notice. Each builds a new world,
    // so the second really starts without the right.
    for (const bool at_log_on : {true, false}) {
        const QString rights = at_log_on ? right : QString();
        std::unique_ptr<users_world> users;
        std::unique_ptr<groups_world> groups;
        std::unique_ptr<accounts_world> accounts;
        std::unique_ptr<content_world> content;
        bw_own_rights *holder = nullptr;
        // The users and content pages keep the level in find_max_level, the groups and accounts
        // pages in find_max_detail; this function hides the difference.
        std::function<int()> level;
        if (page == QLatin1String("users")) {
            users.reset(new users_world);
            users->log_on_as(type, rights);
            holder = users->page->own_rights;
            level = [p = users->page.get()] { return p->find_max_level; };
        } else if (page == QLatin1String("groups")) {
            groups.reset(new groups_world(type, rights));
            holder = groups->page.own_rights;
            level = [p = &groups->page] { return p->find_max_detail; };
        } else if (page == QLatin1String("accounts")) {
            accounts.reset(new accounts_world(type, rights));
            holder = accounts->page.own_rights;
            level = [p = &accounts->page] { return p->find_max_detail; };
        } else {
            content.reset(new content_world(type, rights));
            holder = content->page->own_rights;
            level = [p = content->page.get()] { return p->find_max_level; };
        }
        if (at_log_on) {
            QCOMPARE(level(), with);
        } else {
            // The level before the notice is checked too, so that a rise after it is seen to come
            // from the notice.
            QCOMPARE(level(), without);
            pages_fixture::own_notice(holder, QStringLiteral("edit_rs.global_edit"), given);
            QCOMPARE(level(), with);
        }
    }
}

void test_rights_gate_pages::a_refused_request_says_why_data()
{
    add_change_columns();
    // The key of the reason's text under rights_refusals, such as rank or edit_rs.global_edit, and
    // not the text itself.
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("tag");   // of a notice heard with the page open on the change, if any
    QTest::addColumn<QString>("data");
    // tag and data default to empty, which means no notice. The row's name is put together from
    // page, change and reason, as in "users settings: read_only", so rows that share the three
    // would share a name.
    const auto row = [](const char *page, const char *change, int type, const char *rights, const char *target,
                        const char *field, const char *why, const char *tag = "", const char *data = "") {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2: %3").arg(QLatin1String(page), QLatin1String(change), QLatin1String(why))))
            << QString::fromLatin1(page) << QString::fromLatin1(change) << type << QString::fromLatin1(rights)
            << QString::fromLatin1(target) << QString::fromLatin1(field) << QString::fromLatin1(why)
            << QString::fromLatin1(tag) << QString::fromLatin1(data);
    };
    const char *const ro = "<read_only>1</read_only>";
    row("users", "settings", 4, ro, "u-kim", "", "read_only");
    row("users", "settings", 4, "", "u-dm2", "", "rank");
    row("users", "finish", 4, ro, "u-kim", "", "read_only");
    row("users", "pause", 2, "", "u-tutor", "", "own_attempt");
    // The cancel is allowed when the card is built, 2 against a level of 2, and refused once the
    // notice has raised the level to 4. The key of the reason is the setting's name.
    row("users", "cancel", 2, "", "u-kim", "", "can_cancel", "can_cancel", "<can_cancel>4</can_cancel>");
    row("users", "amend", 3, "<can_amend_results>1</can_amend_results>", "u-kim", "", "edit_rs.can_amend_results",
        "edit_rs.can_amend_results", "<edit_rs><can_amend_results>0</can_amend_results></edit_rs>");
    row("users", "global", 3, "", "u-kim", "set_status", "edit_rs.global_edit");
    row("users", "create", 4, "<cannot_create_users>1</cannot_create_users>", "", "1", "edit_rs.cannot_create_users");
    row("users", "queue", 3, "", "u-lm2", "first_name", "rank");
    row("groups", "global", 4, "", "g-1", "", "edit_rs.global_edit");
    row("groups", "create", 3, "", "ac-10", "", "another_account");
    row("accounts", "create", 4, "<cannot_edit_accounts>1</cannot_edit_accounts>", "", "", "edit_rs.cannot_edit_accounts");
    row("accounts", "queue", 4, "", "ac-1", "", "own_account_status");
    // The flag is set and still the reason is edit_rs.global_edit: on content the type is too low
    // for it, and the key is the same as for a flag that was not given.
    row("content", "global", 3, "<global_edit>1</global_edit>", "c-1", "", "edit_rs.global_edit");
    row("content", "queue", 3, "", "c-any", "", "another_account");
    row("database", "settings", 3, "", "", "", "user_type");
}

// A change or a request the rights refuse sends nothing and tells the user
// why, in the words the shipped texts give the gate's reason.
void test_rights_gate_pages::a_refused_request_says_why()
{
    QFETCH(QString, page);
    QFETCH(QString, change);
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(QString, target);
    QFETCH(QString, field);
    QFETCH(QString, why);
    QFETCH(QString, tag);
    QFETCH(QString, data);
    // A tag that begins with can_ is a setting and goes with the id "settings";
    // edit_rs.can_amend_results does not begin so and goes with the own record.
    const bool settings = tag.startsWith(QLatin1String("can_"));
    const s_notice notice = tag.isEmpty() ? s_notice()
                                          : notice_of(settings ? QStringLiteral("settings") : QStringLiteral("users"),
                                                      settings ? QStringLiteral("settings") : QLatin1String(own_of(type)),
                                                      tag, data);
    const s_outcome outcome = outcome_of(page, change, type, rights, target, field, notice);
    QVERIFY2(outcome.sent.isEmpty(), qPrintable(outcome.sent.join(QLatin1Char('\n'))));
    // Builds the expected text from the shipped refusals and the key in why. The texts are wrapped
    // in their element again, so that they can be looked up by the same path as in a page's
    // specification.
    const QString words = bw_page_rules::refusal_words(
        bw_string(bw_string::element(QStringLiteral("rights_refusals"),
                                     pages_fixture::shipped().get_string(QStringLiteral("rights_refusals")))),
        why);
    // A key without a shipped text would leave the expected words without their reason, so it
    // fails here first.
    QVERIFY(!pages_fixture::shipped().get_string(QStringLiteral("rights_refusals.") + why).isEmpty());
    // The words are matched at the start of a message, and what follows them is free. They are
    // escaped, as they may hold characters that have a meaning in a pattern.
    QVERIFY2(outcome.said.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(words))).size() > 0,
             qPrintable(outcome.said.join(QLatin1Char('\n'))));
}

// A found candidate raised to learning manager by a notice: the row closes
// to a learning manager, and a password typed into it before it closed is
// not sent.
void test_rights_gate_pages::a_notice_that_raises_a_user_closes_the_row()
{
    users_world w;
    w.log_on_as(3, QString());
    bw_page_users &p = *w.page;
    const int row = w.row_of(QStringLiteral("u-kim"));
    QVERIFY(row >= 0);
    // Open at first, so that its closing later is the notice's doing. Column 5 is the password,
    // column 2 the first name.
    QVERIFY(p.users_model->cell_flags(row, 5) != Qt::NoItemFlags);
    // The connection stores the station's change, then tells the pages.
    w.users->amend_record(person("u-kim", 3));
    // The notice is about another user, so the page is told and the own rights are left alone.
    p.update_data({QStringLiteral("users")},
                  {QStringLiteral("<bwid>u-kim</bwid><tags_changed><tag>user_type</tag></tags_changed>"
                                  "<data_changed><user_type>3</user_type></data_changed>")});
    const int raised = w.row_of(QStringLiteral("u-kim"));
    QCOMPARE(p.users_model->cell_flags(raised, 5), Qt::NoItemFlags);
    QCOMPARE(p.users_model->cell_flags(raised, 2), Qt::NoItemFlags);
    // Written although the cell is closed, to see that the page refuses it whatever the flags.
    type_in_found_cell(p, raised, 5, QStringLiteral("newsecret"));
    QVERIFY(p.change_queue.isEmpty());

    // Queued while still a candidate, refused when sent as a learning manager.
    w.users->amend_record(person("u-ann", 1));
    p.add_change_to_queue(QStringLiteral("u-ann"), QStringLiteral("password"), QStringLiteral("newsecret"));
    // Shows that the change was allowed and is waiting, so the refusal at the save can only come
    // from the new type.
    QCOMPARE(p.change_queue.size(), 1);
    w.users->amend_record(person("u-ann", 3));
    p.update_data({QStringLiteral("users")},
                  {QStringLiteral("<bwid>u-ann</bwid><tags_changed><tag>user_type</tag></tags_changed>"
                                  "<data_changed><user_type>3</user_type></data_changed>")});
    // The save answers false because its one change is no longer allowed: u-ann is now type 3, a
    // peer of the learning manager.
    QVERIFY(!p.check_for_save(false));
    QVERIFY(w.sent.isEmpty());
}

// The own rights a notice changes hold at once: a learning manager made
// read-only, or given "edit_rs.username_r", sends nothing they refuse.
void test_rights_gate_pages::the_own_rights_changed_by_a_notice_hold_at_once()
{
    users_world w;
    w.log_on_as(3, QString());
    bw_page_users &p = *w.page;
    const int row = w.row_of(QStringLiteral("u-kim"));
    QVERIFY(p.users_model->cell_flags(row, 4) != Qt::NoItemFlags);
    w.notice(QStringLiteral("users"),
             QStringLiteral("<bwid>u-lm</bwid><tags_changed><tag>edit_rs.username_r</tag></tags_changed>"
                            "<data_changed><edit_rs><username_r>1</username_r></edit_rs></data_changed>"));
    // The cell closes in the list as it stands, with no new find. The first name in column 2 stays
    // open, as username_r does not cover it.
    QCOMPARE(p.users_model->cell_flags(row, 4), Qt::NoItemFlags);
    QVERIFY(p.users_model->cell_flags(row, 2) != Qt::NoItemFlags);
    // One change that the new flag refuses and one that it allows, for the same user. The save
    // must drop the first without holding back the second.
    p.add_change_to_queue(QStringLiteral("u-kim"), QStringLiteral("username"), QStringLiteral("kimnew"));
    p.add_change_to_queue(QStringLiteral("u-kim"), QStringLiteral("first_name"), QStringLiteral("Kim"));
    QVERIFY(p.check_for_save(false));
    QCOMPARE(w.sent.size(), 1);
    QVERIFY(w.sent.first().contains(QStringLiteral("<first_name>Kim</first_name>")));
    QVERIFY(!w.sent.first().contains(QStringLiteral("kimnew")));
}

// A cancel link built while the station let tutors cancel: the station's
// settings change, and the link sends nothing.
void test_rights_gate_pages::a_cancel_offered_before_the_settings_changed()
{
    users_world w;
    w.log_on_as(2, QString());
    bw_page_users &p = *w.page;
    p.view_button_slot(QStringLiteral("u-kim"));
    // The result comes while can_cancel is still 2, so the tutor's card has a field for the
    // explanation, as a check below makes sure.
    p.data_available_slot(QStringLiteral("individual_results"),
                          QStringLiteral("<bwid>u-kim</bwid><ruid>r-1</ruid><cid>c-ex</cid><start_time>20260310100000</start_time>"
                                         "<percent_int>5000</percent_int><percent_str>50.00</percent_str>"));
    QCOMPARE(p.result_cards.size(), 1);
    s_result_display &card = p.result_cards[0];
    QVERIFY(card.cancel_explanation);
    card.cancel_explanation->setText(QStringLiteral("Sat in the wrong room entirely"));
    w.notice(QStringLiteral("settings"),
             QStringLiteral("<bwid>settings</bwid><tags_changed><tag>can_cancel</tag></tags_changed>"
                            "<data_changed><can_cancel>4</can_cancel></data_changed>"));
    w.sent.clear();
    // The link for card 0 and attempt r-1, as it was when the card was built. The slot has to go
    // by the settings as they are now, 4 against the tutor's 2.
    p.individual_result_cancel_resurrect(QStringLiteral("0bwsepr-1bwsep1"));
    QVERIFY(w.sent.isEmpty());
}

// The global edit's right is held by the slot, not by the hidden row: the
// users and accounts pages send nothing without it.
void test_rights_gate_pages::global_edit_without_the_right()
{
    {
        users_world w;
        w.log_on_as(3, QString());
        bw_test::question_answerer yes(QMessageBox::Yes);
        w.choose(w.page->global_edit_what_to_change, QStringLiteral("set_status"));
        // The range "found" takes the whole found list, so no row needs a tick.
        w.choose(w.page->global_edit_range, QStringLiteral("found"));
        w.choose(w.page->global_edit_status, QStringLiteral("0"));
        w.page->global_edit_button_slot(true);
        QVERIFY(w.page->change_queue.isEmpty());
        QVERIFY(w.sent.isEmpty());
        // The refusal comes before the question: the user is not asked to confirm an edit that
        // cannot go.
        QVERIFY(yes.asked.isEmpty());
    }
    const QStringList sent =
        on_accounts(QStringLiteral("global"), 4, QString(), QStringLiteral("ac-2"), QString(), s_notice()).sent;
    QVERIFY(sent.isEmpty());
}

// A content named with an id inside it is listed, chosen and ticked by its
// own id: no other account's content reaches the menus, the view or a change.
void test_rights_gate_pages::a_name_holding_an_id_adds_no_id()
{
    pages_fixture::table accounts(QStringLiteral("accounts"), {QStringLiteral("<bwid>ac-1</bwid><name>Main</name>")});
    pages_fixture::table groups(QStringLiteral("usergroups"), {group_record("g-1", "<a>ac-1</a>")});
    const QString available = QStringLiteral("<candidate_access><available>see_usergroup_membership</available>"
                                             "</candidate_access>");
    // The name of c-own holds a whole id element with the id of the second record. A search for
    // ids through the plain text would take c-secret from inside a record that the user may see.
    pages_fixture::table content(
        QStringLiteral("content_records"),
        {QStringLiteral("<bwid>c-own</bwid><name>Evil<bwid>c-secret</bwid></name><account_id><a>ac-1</a></account_id>")
             + available,
         QStringLiteral("<bwid>c-secret</bwid><name>Secret</name><account_id><a>ac-2</a></account_id>") + available});
    bw_page_user_groups page(nullptr, pages_fixture::page_spec(QStringLiteral("user_groups_spec")), QString());
    pages_fixture::recorder said(&page);
    page.update_settings(page_settings, ut_learning_manager, own_record(3, QString()), accounts.get(), groups.get(),
                         content.get());
    QStringList menu_ids;
    for (bw_widget *row : {&page.find_ug_linked_content, &page.global_edit_content})
        for (int i = 0; i < row->combo_box->count(); ++i)
            if (row->combo_box->itemData(i).isValid())
                menu_ids << row->combo_box->itemData(i).toString();
    // c-own comes once from each of the two menus. c-secret is in ac-2 and must be in neither.
    QCOMPARE(menu_ids, QStringList({"c-own", "c-own"}));
    QTableWidget *list = page.individual_linked_content_box.check_list;
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->item(0, 0)->text(), QStringLiteral("c-own"));
    // The name is shown as it is stored, element included, so the id inside it stays part of a
    // name.
    QCOMPARE(list->item(0, 1)->text(), QStringLiteral("Evil<bwid>c-secret</bwid>"));
    page.view_button_slot(QStringLiteral("g-1"));
    list->item(0, 1)->setCheckState(Qt::Checked);
    QVERIFY(page.check_for_save(false));
    QCOMPARE(said.sent.size(), 1);
    // The link goes by the id of the ticked line. The check after it looks for c-secret as a
    // linked element, the form in which it would reach the change.
    QVERIFY(said.sent.first().contains(QStringLiteral("<linked_content><c>c-own</c></linked_content>")));
    QVERIFY(!said.sent.first().contains(QStringLiteral("<c>c-secret</c>")));
}

// Ids that begin other ids: finding by account "ac-1" lists no group of
// "ac-10", by linked content "c-1" none linking "c-10"; a content of "ac-1"
// is added to no group of "ac-10", and "c-1" is taken from no group linking
// "c-10".
void test_rights_gate_pages::ids_that_are_prefixes_of_others()
{
    pages_fixture::table accounts(QStringLiteral("accounts"), {QStringLiteral("<bwid>ac-1</bwid><name>One</name>"),
                                                               QStringLiteral("<bwid>ac-10</bwid><name>Ten</name>")});
    // g-1 links c-1 and g-10 links c-10; g-2 and g-3 link nothing, so both can be given a link by
    // the global edit below.
    pages_fixture::table groups(QStringLiteral("usergroups"),
                                {group_record("g-1", "<a>ac-1</a>")
                                     + QStringLiteral("<linked_content><c>c-1</c></linked_content>"),
                                 group_record("g-2", "<a>ac-1</a>"),
                                 group_record("g-10", "<a>ac-10</a>")
                                     + QStringLiteral("<linked_content><c>c-10</c></linked_content>"),
                                 // An account given as a plain id is one account all the same.
                                 group_record("g-3", "ac-1")});
    const QString available = QStringLiteral("<candidate_access><available>see_usergroup_membership</available>"
                                             "</candidate_access>");
    // A content record names its account as a plain id.
    pages_fixture::table content(
        QStringLiteral("content_records"),
        {QStringLiteral("<bwid>c-1</bwid><name>One</name><account_id>ac-1</account_id>") + available,
         QStringLiteral("<bwid>c-10</bwid><name>Ten</name><account_id>ac-10</account_id>") + available});
    bw_page_user_groups page(nullptr, pages_fixture::page_spec(QStringLiteral("user_groups_spec")), QString());
    pages_fixture::recorder said(&page);
    // A super user is not held to one account, so what a find leaves out is left out by its
    // filters and not by the rights.
    page.update_settings(page_settings, ut_super_user, own_record(5, QString()), accounts.get(), groups.get(),
                         content.get());
    const auto found = [&page] {
        page.find_button->click();
        QStringList ids;
        for (int row = 0; row < page.found_table->rowCount(); ++row)
            ids << page.found_model->text(row, bw_page_frame::col_bwid);
        ids.sort();
        return ids;
    };
    choose(page.find_ug_accounts, QStringLiteral("ac-1"));
    QCOMPARE(found(), QStringList({"g-1", "g-2", "g-3"}));
    QCOMPARE(page.found_model->text(page.found_table->row_of_id(QStringLiteral("g-3")), bw_page_user_groups::col_account),
             QStringLiteral("One"));
    choose(page.find_ug_accounts, QStringLiteral("ac-10"));
    QCOMPARE(found(), QStringList{"g-10"});
    // Takes the account filter off, so the next find goes by the content alone: g-1 links c-1, and
    // the c-10 of g-10 must not count.
    page.find_ug_accounts.combo_box->setCurrentIndex(-1);
    choose(page.find_ug_linked_content, QStringLiteral("c-1"));
    QCOMPARE(found(), QStringList{"g-1"});
    // Index 0 sets the content filter back, and the four groups are found again. The global edits
    // below work on this found list.
    page.find_ug_linked_content.combo_box->setCurrentIndex(0);
    QCOMPARE(found().size(), 4);

    const auto global_edit = [&page](const char *change) {
        choose(page.global_edit_what_to_change, QLatin1String(change));
        choose(page.global_edit_range, QStringLiteral("found"));
        choose(page.global_edit_content, QStringLiteral("c-1"));
        // The first question is answered Yes and the second No. The changes are then still in the
        // queue, where the loop below reads them.
        bw_test::question_answerer go_on({QMessageBox::Yes, QMessageBox::No});
        QMetaObject::invokeMethod(&page, "global_edit_button_slot", Q_ARG(bool, false));
        QStringList queued;
        for (const s_change &entry : std::as_const(page.change_queue))
            queued << entry.bwid + QLatin1Char(' ') + entry.change_data.get_string(QStringLiteral("linked_content"));
        // Emptied, so that the second global edit does not list the changes of the first.
        page.change_queue.clear();
        return queued;
    };
    QStringList added = global_edit("add_linked_content");
    added.sort();
    // g-1 links c-1 already, and g-10 is in another account than the content, so two of the four
    // groups change. g-3 counts although its account is a plain id.
    QCOMPARE(added, QStringList({"g-2 <c>c-1</c>", "g-3 <c>c-1</c>"}));
    // c-1 was the one link of g-1, so its new list is empty and the text ends with the space. g-10
    // is not queued, as c-10 is another id.
    QCOMPARE(global_edit("remove_linked_content"), QStringList{"g-1 "});
}

// A learning manager's content find opens on the station's "any account"
// entry, and finds the content open to any account with the own account's.
void test_rights_gate_pages::content_open_to_any_account_found_by_a_scoped_user()
{
    content_page::page_fixture f(
        {content_page::content(QStringLiteral("c-1"), QStringLiteral("Own"), 1, 1,
                               QStringLiteral("<account_id><a>ac-1</a></account_id>")),
         content_page::content(QStringLiteral("c-any"), QStringLiteral("Anyone"), 1, 1,
                               QStringLiteral("<account_id><a>any_account</a></account_id>")),
         // The account named by a plain id.
         content_page::content(QStringLiteral("c-plain"), QStringLiteral("Plain"), 1, 1,
                               QStringLiteral("<account_id>ac-1</account_id>"))},
        {QStringLiteral("<bwid>ac-1</bwid><name>Main</name>"),
         QStringLiteral("<bwid>any_account</bwid><name>Every account</name>")});
    f.log_on(ut_learning_manager, own_record(3, QString()));
    bw_page_content &page = *f.page;
    // Checked before anything is chosen, so this is the entry on which the page opens. Its text
    // comes from the any_account record in the accounts.
    QCOMPARE(page.find_account.combo_box->currentData().toString(), QStringLiteral("any_account"));
    QCOMPARE(page.find_account.combo_box->currentText(), QStringLiteral("Every account"));
    QStringList found = f.found_ids();
    found.sort();
    QCOMPARE(found, QStringList({"c-1", "c-any", "c-plain"}));
    // With the own account chosen, c-any drops out and c-plain stays: its account is a plain id
    // and not a list, and still counts as ac-1.
    choose(page.find_account, QStringLiteral("ac-1"));
    page.find_content_slot();
    found = f.found_ids();
    found.sort();
    QCOMPARE(found, QStringList({"c-1", "c-plain"}));
    // Its found row names the account as the runs would.
    for (int row = 0; row < page.found_content_model->rowCount(); ++row)
        QCOMPARE(page.found_content_model->text(row, 5), QStringLiteral("Main"));
}

// The editor's screen changes leave with the content page's save only for
// content the user may change: a learning manager's edits of screens of
// content open to any account are not sent; of the own account's, they are.
void test_rights_gate_pages::screens_of_content_the_user_may_not_change()
{
    // The same edit on two contents, each time on a new page: c-any is refused to a learning
    // manager, and c-1 belongs to the own account.
    for (const char *content : {"c-any", "c-1"}) {
        content_page::page_fixture f(
            {content_page::content(QStringLiteral("c-1"), QStringLiteral("Own"), 1, 1,
                                   QStringLiteral("<account_id><a>ac-1</a></account_id>")),
             content_page::content(QStringLiteral("c-any"), QStringLiteral("Anyone"), 1, 1,
                                   QStringLiteral("<account_id><a>any_account</a></account_id>"))});
        f.log_on(ut_learning_manager, own_record(3, QString()));
        f.sent.clear();
        bw_edit *editor = f.page->editor;
        QVERIFY(editor);
        // The content's id is set directly, without loading its screens, and the change goes into
        // the editor's own queue. That queue is apart from the content page's, and the page's save
        // has to deal with it too.
        editor->content_id = QLatin1String(content);
        bw_change_queue::add(editor->change_queue, QStringLiteral("s-1"), QStringLiteral("screen_name"),
                             QStringLiteral("Changed"));
        f.page->check_for_save(false);
        // For c-1 the change may leave here or stay in the editor's queue, so both places count;
        // for c-any it must be in neither.
        const bool sent = f.sent.join(QString()).contains(QStringLiteral("<screen_name>Changed</screen_name>"));
        // The editor sends its own when its screens are loaded; the gate
        // leaves the own account's changes to it, and takes the others away.
        if (QLatin1String(content) == QLatin1String("c-1"))
            QVERIFY(sent || editor->change_queue.size() == 1);
        else
            QVERIFY(!sent && editor->change_queue.isEmpty());
    }
}

// Gives the program its main function for this class. The moc include after it is needed because
// the class with Q_OBJECT is declared in this source and not in a header.
BW_TEST_MAIN(test_rights_gate_pages)
#include "test_rights_gate_pages.moc"
