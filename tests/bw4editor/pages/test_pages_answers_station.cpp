#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include "bw_test_main.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/bw_page_conflicts.h"
#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/database/bw_page_database.h"
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_conflict_note.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_table_rules.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "content/content_window_fixture.h"
#include "tests/bw4editor/pages/users/users_found_cells.h"

// What the pages hold between a save and the station's answer, and while the
// station changes what the user is editing, against what the stand-in
// station then holds: the real main window logged on as the super user,
// another editor's saves reaching the station through a connection of its own.
// - Another editor saves a field the user has changed and not saved (a
//   users cell, a users panel field, a group's name and description, an
//   account's name and a number, a content name, a database setting): the
//   page marks the field with both values and says so, keeps the user's
//   value, and its save asks: Yes sends the user's, No keeps the other's,
//   Cancel sends nothing and leaves both as they were.
// - The station refuses a save: the user's value stays in the field and in
//   the queue, Save is offered, leaving the record asks, the user reads why;
//   saved again, the station holds it.
// - Another editor deletes a record the user lists and views: it leaves the
//   found list and the view, whether or not a change of it was pending.
// - More records found than listed: a sort of the groups or accounts
//   orders the whole find, the rows listed being its first.
// - Another editor renames, deletes or makes a record of another table that
//   a page names (an account, a group, content): the menus and lists name
//   it as the station does at once; a deleted one leaves them, and a choice
//   of it still unsaved is marked and told, its save sending no id the
//   station no longer holds.
namespace {

const int sync_every_ms = 200;
// Listed of a find: fewer than the sorted records made.
const int listed_at_most = 10;
const int sorted_records = 30;

enum e_where {
    w_groups_view,     // a group's name typed in the view
    w_groups_cell,     // a group's description typed in its found row
    w_accounts_view,   // an account's name typed in the view
    w_accounts_number, // an account's most users set in the view
    w_accounts_cell,   // an account's id number typed in its found row
    w_users_panel,     // a user's last name typed in the panel
    w_users_cell,      // a user's last name typed in the found table
    w_content_view,    // a content's name typed in the view
    w_settings         // a database setting's line
};

const char *const where_names[] = {"group name in the view", "group description in a cell",
                                   "account name in the view", "account's most users", "account id number in a cell",
                                   "user last name in the panel", "user last name in a cell",
                                   "content name in the view", "database setting"};

QString element(const QString &tag, const QString &value)
{
    return bw_string::element(tag, value);
}

// With BW_TEST_PICTURES set to a folder, the window as it stands is kept there.
void keep_picture(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_TEST_PICTURES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTest::qWait(100);  // laid-out widgets show from the event loop
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString table_of(e_where where)
{
    switch (where) {
    case w_groups_view:
    case w_groups_cell: return QStringLiteral("usergroups");
    case w_accounts_view:
    case w_accounts_number:
    case w_accounts_cell: return QStringLiteral("accounts");
    case w_users_panel:
    case w_users_cell: return QStringLiteral("users");
    case w_content_view: return QStringLiteral("content_records");
    case w_settings: return QStringLiteral("settings");
    }
    return QString();
}

QString tag_of(e_where where)
{
    switch (where) {
    case w_groups_cell: return QStringLiteral("description");
    case w_accounts_number: return QStringLiteral("maximum_users");
    case w_accounts_cell: return QStringLiteral("id_number");
    case w_users_panel:
    case w_users_cell: return QStringLiteral("last_name");
    case w_settings: return QStringLiteral("organisation");
    default: return QStringLiteral("name");
    }
}

// The values of a case: the user's, the other editor's, and the station's at the start.
QString value_of(e_where where, const QString &who, int n)
{
    if (where == w_accounts_number)
        return QString::number((who == QLatin1String("Mine") ? 40 : who == QLatin1String("Theirs") ? 60 : 20) + n);
    return who + QLatin1Char(' ') + QString::number(n);
}

enum e_page { p_groups, p_users, p_content };
enum e_act { a_rename, a_delete, a_create };

const char *const page_names[] = {"user groups", "users", "content"};
const char *const act_names[] = {"renamed", "deleted", "created"};

// The record of a referenced table the case makes at the station.
QString referenced_record(const QString &table, const QString &bwid, const QString &name)
{
    if (table == QLatin1String("accounts"))
        return element(QStringLiteral("bwid"), bwid) + element(QStringLiteral("name"), name)
               + QStringLiteral("<status>1</status><expiry>20991231</expiry>");
    if (table == QLatin1String("usergroups"))
        return element(QStringLiteral("bwid"), bwid) + element(QStringLiteral("name"), name)
               + QStringLiteral("<status>1</status><account_id><a>ac-1</a></account_id>");
    // Content that groups may link to.
    return element(QStringLiteral("bwid"), bwid) + element(QStringLiteral("name"), name)
           + QStringLiteral("<c_type>1</c_type><status>1</status><account_id><a>ac-1</a></account_id>"
                            "<candidate_access><available>see_usergroup_membership</available></candidate_access>");
}

// Whether a menu or a list offers the id, and by which name; null when it does not.
QString offered_as(const bw_widget &row, const QString &id)
{
    if (row.combo_box) {
        const int at = row.combo_box->findData(id);
        return at < 0 ? QString() : row.combo_box->itemText(at).isNull() ? QStringLiteral("") : row.combo_box->itemText(at);
    }
    if (row.check_list)
        for (int r = 0; r < row.check_list->rowCount(); ++r)
            if (const QTableWidgetItem *item = row.check_list->item(r, 0); item && item->text() == id) {
                const QTableWidgetItem *name = row.check_list->item(r, 1);
                return name ? name->text() : QStringLiteral("");
            }
    return QString();
}

}  // namespace

class test_pages_answers_station : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void another_editors_save_under_an_edit_is_asked_about_data();
    void another_editors_save_under_an_edit_is_asked_about();
    void a_deletion_under_an_edit_is_told_data();
    void a_deletion_under_an_edit_is_told();
    void a_deletion_under_a_save_on_its_way_is_told_data();
    void a_deletion_under_a_save_on_its_way_is_told();
    void a_deletion_takes_the_record_off_the_page_data();
    void a_deletion_takes_the_record_off_the_page();
    void a_refused_save_is_a_pending_change_again_data();
    void a_refused_save_is_a_pending_change_again();
    void a_sort_orders_the_whole_find_data();
    void a_sort_orders_the_whole_find();
    void a_creation_without_its_answer_is_the_users_again_data();
    void a_creation_without_its_answer_is_the_users_again();
    void another_tables_record_changes_under_the_page_data();
    void another_tables_record_changes_under_the_page();

private:
    std::unique_ptr<bw_test::station> station;
    std::unique_ptr<content_window::station_window> editor;
    std::unique_ptr<content_window::second_editor> other;
    // Whatever a case leaves unsaved is dropped, and nothing waits on a person.
    std::unique_ptr<bw_test::question_answerer> drop;
    bw_dock *dock = nullptr;
    QStringList told;  // what the pages said
    int made = 0;

    bool synced_until(const std::function<bool()> &condition);
    // A record of the case new on the station, and the page at it; its id.
    QString make_and_open(e_where where, int n);
    void open(e_where where, const QString &bwid);
    void type(e_where where, const QString &bwid, const QString &value);
    QString shown(e_where where, const QString &bwid);
    QString mark(e_where where, const QString &bwid);
    // Whether the page holds the value as a change still to be saved.
    bool pending(e_where where, const QString &bwid, const QString &value);
    QPushButton *save_button(e_where where);
    QString held(e_where where, const QString &bwid);
    // Whether a row of the page's found list shows the record.
    bool listed(e_where where, const QString &bwid);
    // Whether the page's view is open on the record.
    bool viewed(e_where where, const QString &bwid);
    // The page's own copy holds the value: the station's change has been heard.
    bool heard(e_where where, const QString &bwid, const QString &value);
    // The other editor saves the field, as its page would send it.
    void others_save(e_where where, const QString &bwid, const QString &value);
    QString command_of(e_where where) const;
    // Records of another table that a page names.
    // The page's controls that offer records of the table.
    QList<const bw_widget *> offering(e_page page, const QString &table);
    // The control of the record on view where the user chooses one of the table.
    bw_widget *choice(e_page page, const QString &table);
    // The page's own record of the case, made at the station and viewed.
    QString make_cross_and_open(e_page page, int n);
    // The user chooses the referenced record in the view, unsaved.
    void choose(e_page page, const QString &table, const QString &id);
    // The value pending for the field the choice edits; empty when none.
    QString chosen_pending(e_page page, const QString &bwid, const QString &table);
    void save_cross(e_page page);
};

bool test_pages_answers_station::synced_until(const std::function<bool()> &condition)
{
    return bw_test::synced_until([this] { editor->connection->activity_timer_slot(); }, condition, sync_every_ms);
}

void test_pages_answers_station::initTestCase()
{
    station.reset(new bw_test::station);
    QVERIFY(station->started());
    // Groups and accounts to sort, more than a find lists.
    QVERIFY(station->command(QStringLiteral("<cmd>setting</cmd><name>number_of_users_to_return_in_a_search</name>"
                                            "<value>%1</value>")
                                 .arg(listed_at_most)));
    for (int i = 0; i < sorted_records; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString back = QStringLiteral("%1").arg(sorted_records - 1 - i, 2, 10, QLatin1Char('0'));
        QVERIFY(station->create(QStringLiteral("usergroups"),
                                element(QStringLiteral("bwid"), QStringLiteral("g-sort-") + number)
                                    + element(QStringLiteral("name"), QStringLiteral("Sorted ") + number)
                                    + element(QStringLiteral("description"), QStringLiteral("Backwards ") + back)
                                    + QStringLiteral("<status>1</status><account_id><a>ac-1</a></account_id>")));
        QVERIFY(station->create(QStringLiteral("accounts"),
                                element(QStringLiteral("bwid"), QStringLiteral("a-sort-") + number)
                                    + element(QStringLiteral("name"), QStringLiteral("Sorted ") + number)
                                    + element(QStringLiteral("id_number"), QStringLiteral("Backwards ") + back)
                                    + QStringLiteral("<status>1</status><expiry>20991231</expiry>")));
    }
    editor.reset(new content_window::station_window);
    QVERIFY(editor->open(station->port()));
    dock = editor->window->docks.value(0);
    QVERIFY(dock);
    QTRY_VERIFY(dock->user_groups_page && dock->accounts_page && dock->users_page && dock->database_page);
    for (QObject *page : std::initializer_list<QObject *>{dock->user_groups_page, dock->accounts_page})
        connect(static_cast<bw_page_frame *>(page), &bw_page_frame::msg_display, this,
                [this](const QString &text) { told << text; });
    connect(dock->users_page, &bw_page_users::msg_display, this, [this](const QString &text) { told << text; });
    connect(dock->database_page, &bw_page_database::msg_display, this, [this](const QString &text) { told << text; });
    bw_page_content *content = editor->content_page();
    QVERIFY(content);
    connect(content, &bw_page_content::msg_display, this, [this](const QString &text) { told << text; });
    other.reset(new content_window::second_editor);
    QVERIFY(other->log_on(station->port()));
}

void test_pages_answers_station::cleanupTestCase()
{
    other.reset();
    if (editor && editor->window)
        editor->window->close();
    editor.reset();
    station.reset();
}

void test_pages_answers_station::init()
{
    drop.reset(new bw_test::question_answerer(QMessageBox::No));
}

void test_pages_answers_station::cleanup()
{
    dock->user_groups_page->check_for_save(true);
    dock->accounts_page->check_for_save(true);
    dock->users_page->check_for_save(true);
    dock->database_page->check_for_save(true);
    if (dock->content_page)
        dock->content_page->check_for_save(true);
    drop.reset();
}

QString test_pages_answers_station::command_of(e_where where) const
{
    const QString table = table_of(where);
    return table == QLatin1String("usergroups")        ? QStringLiteral("editor_user_groups_change")
           : table == QLatin1String("accounts")        ? QStringLiteral("editor_accounts_change")
           : table == QLatin1String("users")           ? QStringLiteral("editor_users_change")
           : table == QLatin1String("content_records") ? QStringLiteral("editor_content_change")
                                                       : QStringLiteral("db_settings_change");
}

QString test_pages_answers_station::make_and_open(e_where where, int n)
{
    const QString start = value_of(where, QStringLiteral("Station"), n);
    const QString tag = tag_of(where);
    // The record's name, unless the case is of its name.
    const QString named = tag == QLatin1String("name") ? QString()
                                                       : element(QStringLiteral("name"), QStringLiteral("Case %1").arg(n));
    QString bwid;
    switch (where) {
    case w_groups_view:
    case w_groups_cell:
        bwid = QStringLiteral("g-case-%1").arg(n);
        station->create(table_of(where), element(QStringLiteral("bwid"), bwid)
                                             + named
                                             + QStringLiteral("<status>1</status><account_id><a>ac-1</a></account_id>")
                                             + element(tag, start));
        break;
    case w_accounts_view:
    case w_accounts_number:
    case w_accounts_cell:
        bwid = QStringLiteral("a-case-%1").arg(n);
        station->create(table_of(where), element(QStringLiteral("bwid"), bwid)
                                             + named
                                             + QStringLiteral("<status>1</status><expiry>20991231</expiry>")
                                             + element(tag, start));
        break;
    case w_users_panel:
    case w_users_cell:
        bwid = QStringLiteral("u-case-%1").arg(n);
        station->create(table_of(where), element(QStringLiteral("bwid"), bwid)
                                             + element(QStringLiteral("username"), QStringLiteral("case%1").arg(n))
                                             + element(QStringLiteral("first_name"), QStringLiteral("Case"))
                                             + QStringLiteral("<user_type>1</user_type><status>1</status>"
                                                              "<account_id>ac-1</account_id>")
                                             + element(tag, start));
        break;
    case w_content_view:
        bwid = QStringLiteral("c-case-%1").arg(n);
        station->create(table_of(where), element(QStringLiteral("bwid"), bwid)
                                             + QStringLiteral("<c_type>1</c_type><status>1</status>"
                                                              "<account_id><a>ac-1</a></account_id>")
                                             + element(tag, start));
        break;
    case w_settings:
        station->amend(QStringLiteral("settings"), QString(), tag, start);
        break;
    }
    if (!synced_until([&] { return heard(where, bwid, start); })) {
        qWarning() << "not heard:" << bwid << station->record(table_of(where), bwid);
        return QString();
    }
    open(where, bwid);
    return where == w_settings ? QStringLiteral("settings") : bwid;
}

void test_pages_answers_station::open(e_where where, const QString &bwid)
{
    switch (where) {
    case w_groups_view:
    case w_groups_cell:
    case w_accounts_view:
    case w_accounts_number:
    case w_accounts_cell: {
        const bool groups = where == w_groups_view || where == w_groups_cell;
        bw_page_frame *frame = groups ? static_cast<bw_page_frame *>(dock->user_groups_page)
                                      : static_cast<bw_page_frame *>(dock->accounts_page);
        dock->combo_change(groups ? QStringLiteral("page_user_groups") : QStringLiteral("page_accounts"));
        frame->tab_widget->setCurrentIndex(0);
        // Found by its name: a find lists only the first records.
        QLineEdit *find_name = groups ? dock->user_groups_page->find_ug_name.line_edit.data()
                                      : dock->accounts_page->find_acn_name.line_edit.data();
        find_name->setText(frame->current_record(bwid).get_string(QStringLiteral("name")));
        frame->find_button->click();
        find_name->clear();
        QTRY_VERIFY(frame->found_table->row_of_id(bwid) >= 0);
        if (where == w_groups_cell || where == w_accounts_cell)
            return;
        QVERIFY(QMetaObject::invokeMethod(frame, "view_button_slot", Q_ARG(QString, bwid)));
        if (frame->individual_display_level == 0)
            frame->individual_show_button->click();
        return;
    }
    case w_users_panel:
    case w_users_cell: {
        bw_page_users *page = dock->users_page;
        dock->combo_change(QStringLiteral("page_users"));
        page->users_tabs->setCurrentIndex(0);
        // Found by the username: a find lists only the first users.
        page->find_username.line_edit->setText(page->user_record(bwid).get_string(QStringLiteral("username")));
        page->find_button->click();
        page->find_username.line_edit->clear();
        QTRY_VERIFY(page->users_model->row_of_id(bwid) >= 0);
        if (where == w_users_panel)
            page->view_button_slot(bwid);
        return;
    }
    case w_content_view: {
        bw_page_content *page = editor->content_page();
        QVERIFY(page);
        const int at = page->find_record(bwid);
        const QString name = at >= 0 ? page->content_list.name(at) : QString();
        QVERIFY(content_window::show_found(page, name, name));
        // The record opens at the tab used last: the name is on its details.
        page->content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
        return;
    }
    case w_settings:
        dock->combo_change(QStringLiteral("page_database"));
        return;
    }
}

void test_pages_answers_station::type(e_where where, const QString &bwid, const QString &value)
{
    const auto keys = [&value](QLineEdit *field) {
        QVERIFY(field && field->isEnabled() && field->isVisible());
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, value);
    };
    switch (where) {
    case w_groups_view: keys(dock->user_groups_page->individual_name.line_edit); return;
    case w_accounts_view: keys(dock->accounts_page->individual_name.line_edit); return;
    case w_users_panel: keys(dock->users_page->individual_last_name.line_edit); return;
    case w_content_view: keys(editor->content_page()->individual_name.line_edit); return;
    case w_settings: keys(dock->database_page->widget()->findChild<QLineEdit *>(tag_of(where))); return;
    case w_accounts_number: {
        QSpinBox *spin = dock->accounts_page->individual_max_users.spin_box;
        QVERIFY(spin && spin->isEnabled());
        spin->setValue(value.toInt());
        return;
    }
    case w_users_cell: {
        bw_page_users &users = *dock->users_page;
        const int row = users.users_model->row_of_id(bwid);
        QVERIFY(row >= 0);
        type_in_found_cell(users, row, 3, value);
        return;
    }
    case w_groups_cell:
    case w_accounts_cell: {
        bw_page_frame *frame = where == w_groups_cell ? static_cast<bw_page_frame *>(dock->user_groups_page)
                                                      : dock->accounts_page;
        const int column =
            where == w_groups_cell ? bw_page_user_groups::col_description : bw_page_accounts::col_id_number;
        const QModelIndex cell = frame->found_model->index(frame->found_table->row_of_id(bwid), column);
        QVERIFY(cell.isValid());
        frame->found_model->setData(cell, value, Qt::EditRole);
        return;
    }
    }
}

bool test_pages_answers_station::listed(e_where where, const QString &bwid)
{
    switch (where) {
    case w_groups_view:
    case w_groups_cell: return dock->user_groups_page->found_table->row_of_id(bwid) >= 0;
    case w_accounts_view:
    case w_accounts_number:
    case w_accounts_cell: return dock->accounts_page->found_table->row_of_id(bwid) >= 0;
    case w_users_panel:
    case w_users_cell: return dock->users_page->users_model->row_of_id(bwid) >= 0;
    case w_content_view: {
        const bw_content_found_model *rows = editor->content_page()->found_content_model;
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->bwid(row) == bwid)
                return true;
        return false;
    }
    case w_settings: return false;
    }
    return false;
}

bool test_pages_answers_station::viewed(e_where where, const QString &bwid)
{
    switch (where) {
    case w_groups_view:
    case w_accounts_view: {
        // The view's tab open, its name the record's as the table held it.
        const bw_page_frame *frame = where == w_groups_view ? static_cast<bw_page_frame *>(dock->user_groups_page)
                                                            : dock->accounts_page;
        const int row = frame->found_table->row_of_id(bwid);
        return frame->tab_widget->isTabEnabled(1) && !frame->individual_name.line_edit->text().isEmpty()
               && (row < 0 || frame->found_model->text(row, bw_page_frame::col_name)
                                  == frame->individual_name.line_edit->text());
    }
    case w_users_panel:
        return dock->users_page->users_tabs->isTabEnabled(1)
               && dock->users_page->shown_user.get_string(QStringLiteral("bwid")) == bwid;
    case w_content_view: {
        const bw_page_content *page = editor->content_page();
        return page->content_tabs->isTabEnabled(1) && page->shown_record >= 0
               && page->content_list.bwid(page->shown_record) == bwid;
    }
    default: return false;
    }
}

QString test_pages_answers_station::shown(e_where where, const QString &bwid)
{
    switch (where) {
    case w_groups_view: return dock->user_groups_page->individual_name.line_edit->text();
    case w_accounts_view: return dock->accounts_page->individual_name.line_edit->text();
    case w_accounts_number: return QString::number(dock->accounts_page->individual_max_users.spin_box->value());
    case w_users_panel: return dock->users_page->individual_last_name.line_edit->text();
    case w_content_view: return editor->content_page()->individual_name.line_edit->text();
    case w_settings: return dock->database_page->widget()->findChild<QLineEdit *>(tag_of(where))->text();
    case w_groups_cell: {
        const bw_page_frame *frame = dock->user_groups_page;
        return frame->found_model->text(frame->found_table->row_of_id(bwid), bw_page_user_groups::col_description);
    }
    case w_accounts_cell: {
        const bw_page_frame *frame = dock->accounts_page;
        return frame->found_model->text(frame->found_table->row_of_id(bwid), bw_page_accounts::col_id_number);
    }
    case w_users_cell: {
        const bw_users_found_model *users = dock->users_page->users_model;
        return users->text(users->row_of_id(bwid), 3);
    }
    }
    return QString();
}

namespace {
// The note standing under a control, as the user reads it.
QString note_under(const QWidget *control)
{
    const QLabel *note = bw_conflict_note::note(control);
    return note && note->isVisible() ? note->text() : QString();
}
}  // namespace

QString test_pages_answers_station::mark(e_where where, const QString &bwid)
{
    switch (where) {
    case w_groups_view: return note_under(dock->user_groups_page->individual_name.line_edit);
    case w_accounts_view: return note_under(dock->accounts_page->individual_name.line_edit);
    case w_accounts_number: return note_under(dock->accounts_page->individual_max_users.spin_box);
    case w_users_panel: return note_under(dock->users_page->individual_last_name.line_edit);
    case w_content_view: return note_under(editor->content_page()->individual_name.line_edit);
    case w_settings:
        return note_under(dock->database_page->widget()->findChild<QLineEdit *>(tag_of(where)));
    case w_groups_cell: {
        const bw_page_frame *frame = dock->user_groups_page;
        return frame->found_model->note(frame->found_table->row_of_id(bwid), bw_page_user_groups::col_description);
    }
    case w_accounts_cell: {
        const bw_page_frame *frame = dock->accounts_page;
        return frame->found_model->note(frame->found_table->row_of_id(bwid), bw_page_accounts::col_id_number);
    }
    case w_users_cell: {
        const bw_users_found_model *users = dock->users_page->users_model;
        return users->mark_of(users->row_of_id(bwid), 3);
    }
    }
    return QString();
}

bool test_pages_answers_station::pending(e_where where, const QString &bwid, const QString &value)
{
    QString queued;
    const QString tag = tag_of(where);
    switch (where) {
    case w_groups_view:
    case w_groups_cell: return bw_change_queue::queued_value(dock->user_groups_page->change_queue, bwid, tag, queued) && queued == value;
    case w_accounts_view:
    case w_accounts_number:
    case w_accounts_cell: return bw_change_queue::queued_value(dock->accounts_page->change_queue, bwid, tag, queued) && queued == value;
    case w_users_panel:
    case w_users_cell: return bw_change_queue::queued_value(dock->users_page->change_queue, bwid, tag, queued) && queued == value;
    case w_content_view:
        return bw_change_queue::queued_value(editor->content_page()->change_queue, bwid, tag, queued) && queued == value;
    case w_settings: return dock->database_page->has_changes() && shown(where, bwid) == value;
    }
    return false;
}

QPushButton *test_pages_answers_station::save_button(e_where where)
{
    switch (where) {
    case w_groups_view: return dock->user_groups_page->individual_save_button;
    case w_groups_cell: return dock->user_groups_page->save_button;
    case w_accounts_view:
    case w_accounts_number: return dock->accounts_page->individual_save_button;
    case w_accounts_cell: return dock->accounts_page->save_button;
    case w_users_panel: return dock->users_page->individual_save_button;
    case w_users_cell: return dock->users_page->save_button;
    case w_content_view: return editor->content_page()->individual_save_button;
    case w_settings: return dock->database_page->save_button;
    }
    return nullptr;
}

QString test_pages_answers_station::held(e_where where, const QString &bwid)
{
    return bw_string(where == w_settings ? station->record(QStringLiteral("settings"))
                                         : station->record(table_of(where), bwid))
        .get_string(tag_of(where));
}

bool test_pages_answers_station::heard(e_where where, const QString &bwid, const QString &value)
{
    bw_connect *c = editor->connection;
    const QString tag = tag_of(where);
    switch (where) {
    case w_settings:
        return dock->database_page->db_settings.get_string(tag) == value;
    case w_content_view: {
        bw_page_content *page = dock->content_page;
        const int index = page ? page->find_record(bwid) : -1;
        // The name the page keeps of the record: the page has heard the notice.
        return index >= 0 && tag == bw_content_keys::name && page->content_list.name(index) == value;
    }
    default: {
        bw_table *table = table_of(where) == QLatin1String("usergroups") ? c->usergroups
                          : table_of(where) == QLatin1String("accounts") ? c->accounts
                                                                         : c->users;
        return table && bw_string(table->get_record(bwid)).get_string(tag) == value;
    }
    }
}

void test_pages_answers_station::others_save(e_where where, const QString &bwid, const QString &value)
{
    const QString tag = tag_of(where);
    QString message;
    if (where == w_settings) {
        message = QStringLiteral("<cmd>db_settings_change</cmd><change_data>") + element(tag, value)
                  + QStringLiteral("</change_data><change_list>") + element(QStringLiteral("tag"), tag)
                  + QStringLiteral("</change_list>");
    } else {
        QList<s_change> queue;
        bw_change_queue::add(queue, bwid, tag, value);
        const QString table = table_of(where);
        message = bw_change_queue::message(queue, table == QLatin1String("usergroups") ? bw_change_queue::user_groups_page
                                                  : table == QLatin1String("accounts") ? bw_change_queue::accounts_page
                                                  : table == QLatin1String("users")    ? bw_change_queue::users_page
                                                                                       : bw_change_queue::content_page);
    }
    other->connection->send(message, 20000);
    QVERIFY2(bw_test::wait_until([&] { return held(where, bwid) == value; }), qPrintable(held(where, bwid)));
}

void test_pages_answers_station::another_editors_save_under_an_edit_is_asked_about_data()
{
    QTest::addColumn<int>("where");
    QTest::addColumn<int>("answer");
    const std::pair<const char *, QMessageBox::StandardButton> answers[] = {
        {"yes, mine", QMessageBox::Yes}, {"no, theirs", QMessageBox::No}, {"cancel", QMessageBox::Cancel}};
    for (int where = w_groups_view; where <= w_settings; ++where)
        for (const auto &[name, answer] : answers)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(where_names[where]), QLatin1String(name))))
                << where << int(answer);
}

void test_pages_answers_station::another_editors_save_under_an_edit_is_asked_about()
{
    QFETCH(int, where);
    QFETCH(int, answer);
    const e_where w = e_where(where);
    const int n = ++made;
    const QString bwid = make_and_open(w, n);
    QVERIFY(!bwid.isEmpty());
    if (QTest::currentTestFailed())
        return;
    const QString mine = value_of(w, QStringLiteral("Mine"), n);
    const QString theirs = value_of(w, QStringLiteral("Theirs"), n);
    const QString start = value_of(w, QStringLiteral("Station"), n);
    type(w, bwid, mine);
    QVERIFY(pending(w, bwid, mine));
    told.clear();

    // The other editor's save of the very field reaches the station, and this editor.
    others_save(w, bwid, theirs);
    QVERIFY(synced_until([&] { return heard(w, bwid, theirs); }));
    // The user's value stays where it stood, marked with both, and the user
    // is told. The local table holds the notice before the page is told of
    // it: the mark is waited for.
    QTRY_VERIFY2_WITH_TIMEOUT(mark(w, bwid).contains(QLatin1Char('"') + theirs + QLatin1Char('"'))
                                  && mark(w, bwid).contains(QLatin1Char('"') + mine + QLatin1Char('"')),
                              qPrintable(mark(w, bwid)), bw_test::wait_ms);
    QCOMPARE(shown(w, bwid), mine);
    QVERIFY(pending(w, bwid, mine));
    const QString words = told.join(QLatin1Char('\n'));
    QVERIFY2(words.contains(theirs) && words.contains(mine), qPrintable(words));
    keep_picture(editor->window.get(), QStringLiteral("conflict_") + QString::number(where));

    // The save asks, once, naming both.
    const qsizetype sent_before = station->received().count(command_of(w));
    bw_test::question_answerer answers{QMessageBox::StandardButton(answer)};
    save_button(w)->click();
    QVERIFY(!answers.asked.isEmpty());
    QVERIFY2(answers.asked.first().text.contains(theirs) && answers.asked.first().text.contains(mine),
             qPrintable(answers.asked.first().text));
    if (answer == QMessageBox::Yes) {
        QTRY_COMPARE(station->received().count(command_of(w)), sent_before + 1);
        QVERIFY(synced_until([&] { return heard(w, bwid, mine); }));
        QCOMPARE(held(w, bwid), mine);
        QCOMPARE(shown(w, bwid), mine);
        QVERIFY(mark(w, bwid).isEmpty());
        QVERIFY(!pending(w, bwid, mine));
        return;
    }
    // Nothing went: the station holds the other editor's value.
    editor->connection->activity_timer_slot();
    QVERIFY(bw_test::wait_until([&] { return !editor->connection->sync_running; }));
    QCOMPARE(station->received().count(command_of(w)), sent_before);
    QCOMPARE(held(w, bwid), theirs);
    if (answer == QMessageBox::No) {
        // The user's value dropped, the station's shows, and nothing marks the field.
        QCOMPARE(shown(w, bwid), theirs);
        QVERIFY(mark(w, bwid).isEmpty());
        QVERIFY(!pending(w, bwid, mine));
    } else {
        // Saved nothing now: both stand as they were, to be settled at the next save.
        QCOMPARE(shown(w, bwid), mine);
        QVERIFY(pending(w, bwid, mine));
        QVERIFY(!mark(w, bwid).isEmpty());
        bw_test::question_answerer no(QMessageBox::No);
        save_button(w)->click();
        QCOMPARE(no.asked.size(), 1);
        QCOMPARE(shown(w, bwid), theirs);
    }
    QVERIFY(start != theirs);
}

void test_pages_answers_station::a_deletion_under_an_edit_is_told_data()
{
    QTest::addColumn<int>("where");
    for (int where : {w_groups_view, w_accounts_cell, w_users_panel, w_content_view})
        QTest::newRow(where_names[where]) << where;
}

// The station deletes a record the user has changed and not saved: no save
// can reach it, so the change is set aside at once, and the user reads
// which change went and why; nothing is sent.
void test_pages_answers_station::a_deletion_under_an_edit_is_told()
{
    QFETCH(int, where);
    const e_where w = e_where(where);
    const int n = ++made;
    const QString bwid = make_and_open(w, n);
    QVERIFY(!bwid.isEmpty());
    if (QTest::currentTestFailed())
        return;
    const QString mine = value_of(w, QStringLiteral("Mine"), n);
    type(w, bwid, mine);
    QVERIFY(pending(w, bwid, mine));
    told.clear();
    QVERIFY(station->remove(table_of(w), bwid));
    const QString lead = bw_string(dock->users_page->spec.get_string(bw_page_rules::refusals_element))
                             .get_string(QStringLiteral("no_record"));
    QVERIFY(!lead.isEmpty());
    QVERIFY2(synced_until([&] { return told.join(QLatin1Char('\n')).contains(lead); }),
             qPrintable(told.join(QLatin1Char('\n'))));
    QVERIFY(!pending(w, bwid, mine));
    const qsizetype sent_before = station->received().count(command_of(w));
    save_button(w)->click();
    editor->connection->activity_timer_slot();
    QVERIFY(bw_test::wait_until([&] { return !editor->connection->sync_running; }));
    QCOMPARE(station->received().count(command_of(w)), sent_before);
    QVERIFY(station->record(table_of(w), bwid).isEmpty());
}

void test_pages_answers_station::a_deletion_under_a_save_on_its_way_is_told_data()
{
    QTest::addColumn<int>("where");
    for (int where : {w_groups_view, w_users_panel, w_content_view})
        QTest::newRow(where_names[where]) << where;
}

// The station deletes a record whose save is on its way, unanswered: the
// user reads at once that the save's change went with the record, and
// nothing waits for its answer any longer.
void test_pages_answers_station::a_deletion_under_a_save_on_its_way_is_told()
{
    QFETCH(int, where);
    const e_where w = e_where(where);
    const int n = ++made;
    const QString bwid = make_and_open(w, n);
    QVERIFY(!bwid.isEmpty());
    if (QTest::currentTestFailed())
        return;
    const QString mine = value_of(w, QStringLiteral("Mine"), n);
    type(w, bwid, mine);
    // Its answer is held until the deletion has been heard.
    QVERIFY(station->misbehave(QStringLiteral("held"), command_of(w)));
    save_button(w)->click();
    bw_save_answer *wait = w == w_content_view ? editor->content_page()->save_answer
                           : w == w_groups_view ? dock->user_groups_page->save_answer
                                                : dock->users_page->save_answer;
    QTRY_VERIFY(station->received().count(command_of(w)) > 0);
    QVERIFY(wait->waiting());
    told.clear();
    QVERIFY(station->remove(table_of(w), bwid));
    const QString lead = bw_string(dock->users_page->spec.get_string(bw_page_rules::refusals_element))
                             .get_string(QStringLiteral("deleted_on_its_way"));
    QVERIFY(!lead.isEmpty());
    QVERIFY2(synced_until([&] { return told.join(QLatin1Char('\n')).contains(lead); }),
             qPrintable(told.join(QLatin1Char('\n'))));
    QVERIFY(!wait->waiting());
    QVERIFY(wait->sent.isEmpty());
    QVERIFY(!pending(w, bwid, mine));
    // The answer that comes late settles nothing more.
    QVERIFY(station->command(QStringLiteral("<cmd>release</cmd>")));
    QVERIFY(synced_until([&] { return editor->connection->unanswered.isEmpty(); }));
    QVERIFY(!wait->waiting());
    QVERIFY(!pending(w, bwid, mine));
}

void test_pages_answers_station::a_deletion_takes_the_record_off_the_page_data()
{
    QTest::addColumn<int>("where");
    QTest::addColumn<bool>("edited");
    for (const bool edited : {false, true})
        for (int where : {w_groups_view, w_accounts_view, w_users_panel, w_content_view})
            QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(QLatin1String(where_names[where]),
                                                                edited ? QStringLiteral(", edited") : QString())))
                << where << edited;
}

// The station deletes the record on view, as another editor would: it
// leaves the found list and the view closes, no longer showing it as a live
// record; an edit of it pending is set aside first, as told above.
void test_pages_answers_station::a_deletion_takes_the_record_off_the_page()
{
    QFETCH(int, where);
    QFETCH(bool, edited);
    const e_where w = e_where(where);
    const int n = ++made;
    const QString bwid = make_and_open(w, n);
    QVERIFY(!bwid.isEmpty());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(listed(w, bwid));
    QVERIFY(viewed(w, bwid));
    if (edited) {
        const QString mine = value_of(w, QStringLiteral("Mine"), n);
        type(w, bwid, mine);
        QVERIFY(pending(w, bwid, mine));
    }
    QVERIFY(station->remove(table_of(w), bwid));
    QVERIFY2(synced_until([&] { return !listed(w, bwid); }), qPrintable(bwid));
    QVERIFY(!viewed(w, bwid));
    QVERIFY(!pending(w, bwid, value_of(w, QStringLiteral("Mine"), n)));
}

void test_pages_answers_station::a_refused_save_is_a_pending_change_again_data()
{
    QTest::addColumn<int>("where");
    QTest::addColumn<QString>("answer");  // "refused" or "none": never answered
    QTest::addColumn<bool>("case_only");  // the edit changes the letters' case only
    for (int where : {w_groups_view, w_groups_cell, w_accounts_view, w_accounts_cell, w_users_panel, w_content_view})
        QTest::newRow(qPrintable(QStringLiteral("%1, refused").arg(QLatin1String(where_names[where]))))
            << where << "refused" << false;
    for (int where : {w_groups_view, w_accounts_cell, w_content_view})
        QTest::newRow(qPrintable(QStringLiteral("%1, never answered").arg(QLatin1String(where_names[where]))))
            << where << "none" << false;
    // A value that only looks like the stored one confirms nothing.
    for (int where : {w_groups_view, w_users_panel, w_content_view, w_settings})
        QTest::newRow(qPrintable(QStringLiteral("%1, case only, refused").arg(QLatin1String(where_names[where]))))
            << where << "refused" << true;
}

void test_pages_answers_station::a_refused_save_is_a_pending_change_again()
{
    QFETCH(int, where);
    QFETCH(QString, answer);
    QFETCH(bool, case_only);
    const e_where w = e_where(where);
    const int n = ++made;
    const QString bwid = make_and_open(w, n);
    QVERIFY(!bwid.isEmpty());
    if (QTest::currentTestFailed())
        return;
    const QString start = w == w_settings ? held(w, bwid) : value_of(w, QStringLiteral("Station"), n);
    const QString typed = case_only ? start.toUpper() : value_of(w, QStringLiteral("Typed"), n);
    QVERIFY(typed != start);
    type(w, bwid, typed);
    told.clear();
    const bool refused = answer == QLatin1String("refused");
    // Never answered in time: the answer is held past the page's wait, and
    // comes late (a station answers every request, in order).
    QVERIFY(station->misbehave(refused ? QStringLiteral("refuse") : QStringLiteral("held"), command_of(w)));
    save_button(w)->click();
    QVERIFY(!pending(w, bwid, typed));
    if (refused) {
        QTRY_VERIFY(pending(w, bwid, typed));
    } else {
        // The wait for an answer runs out, as its timer would after the next
        // sync, before the station's change is heard.
        bw_save_answer *wait = w == w_content_view ? editor->content_page()->save_answer
                               : w == w_groups_view ? dock->user_groups_page->save_answer
                                                    : dock->accounts_page->save_answer;
        QVERIFY(wait->waiting());
        wait->time_out();
        QVERIFY(station->release());
    }
    // The user's value stands in the field and waits to be saved; Save is
    // offered, and the user reads why.
    QVERIFY(pending(w, bwid, typed));
    QCOMPARE(shown(w, bwid), typed);
    // A refused save changed nothing; one never answered may have been made.
    if (refused)
        QCOMPARE(held(w, bwid), start);
    QVERIFY(save_button(w)->isEnabled());
    const bw_string conflict_texts(bw_string(dock->users_page->spec.get_string(QStringLiteral("page_conflicts"))));
    const QString said = w == w_settings ? dock->database_page->spec.get_string(QStringLiteral("db_settings_refused"))
                                               .section(QStringLiteral("__why__"), 0, 0)
                         : refused ? conflict_texts.get_string(QStringLiteral("save_refused")).section(QStringLiteral("__why__"), 0, 0)
                                   : conflict_texts.get_string(QStringLiteral("save_not_confirmed"));
    QVERIFY(!said.isEmpty());
    const QString words = told.join(QLatin1Char('\n'));
    QVERIFY2(words.contains(said), qPrintable(words));
    if (refused)
        QVERIFY2(words.contains(QStringLiteral("The station refused ") + command_of(w)), qPrintable(words));

    if (w == w_settings) {
        // Saved again, the station holds it.
        save_button(w)->click();
        QVERIFY(synced_until([&] {
            return held(w, bwid) == typed && !dock->database_page->has_changes() && dock->database_page->sent_values.isEmpty();
        }));
        return;
    }
    // Leaving the record asks; Yes saves it, and the station holds it.
    bw_test::question_answerer yes(QMessageBox::Yes);
    switch (w) {
    case w_groups_view: QVERIFY(QMetaObject::invokeMethod(dock->user_groups_page, "view_button_slot", Q_ARG(QString, QStringLiteral("ug-1")))); break;
    case w_accounts_view: QVERIFY(QMetaObject::invokeMethod(dock->accounts_page, "view_button_slot", Q_ARG(QString, QStringLiteral("ac-1")))); break;
    case w_groups_cell: dock->user_groups_page->find_button->click(); break;
    case w_accounts_cell: dock->accounts_page->find_button->click(); break;
    case w_users_panel: dock->users_page->view_button_slot(QStringLiteral("u-candidate")); break;
    case w_content_view: QVERIFY(content_window::show_found(editor->content_page(), QStringLiteral("First exam"), QStringLiteral("First exam"))); break;
    default: break;
    }
    QCOMPARE(yes.asked.size(), 1);
    QVERIFY(synced_until([&] { return held(w, bwid) == typed && heard(w, bwid, typed); }));
    QVERIFY(!pending(w, bwid, typed));
}

void test_pages_answers_station::a_sort_orders_the_whole_find_data()
{
    QTest::addColumn<bool>("groups");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    for (const bool groups : {true, false})
        for (const int column : {int(bw_page_frame::col_name), groups ? int(bw_page_user_groups::col_description)
                                                                      : int(bw_page_accounts::col_id_number)})
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(groups ? QStringLiteral("groups") : QStringLiteral("accounts"),
                                                  column == bw_page_frame::col_name ? QStringLiteral("name")
                                                                                    : QStringLiteral("second text"),
                                                  order == Qt::AscendingOrder ? QStringLiteral("ascending")
                                                                              : QStringLiteral("descending"))))
                    << groups << column << int(order);
}

void test_pages_answers_station::a_sort_orders_the_whole_find()
{
    QFETCH(bool, groups);
    QFETCH(int, column);
    QFETCH(int, order);
    bw_page_frame *frame = groups ? static_cast<bw_page_frame *>(dock->user_groups_page)
                                  : static_cast<bw_page_frame *>(dock->accounts_page);
    dock->combo_change(groups ? QStringLiteral("page_user_groups") : QStringLiteral("page_accounts"));
    frame->tab_widget->setCurrentIndex(0);
    QLineEdit *find_name = groups ? dock->user_groups_page->find_ug_name.line_edit.data()
                                  : dock->accounts_page->find_acn_name.line_edit.data();
    find_name->setText(QStringLiteral("Sorted"));
    // Sorted the other way first: the find lists the first of the whole find in that order.
    frame->found_table->sortByColumn(column, order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    frame->find_button->click();
    QCOMPARE(frame->found_table->rowCount(), listed_at_most);
    frame->found_table->sortByColumn(column, Qt::SortOrder(order));

    // What the station holds, sorted as the table sorts its texts.
    const QString table = groups ? QStringLiteral("usergroups") : QStringLiteral("accounts");
    const QString tag = column == bw_page_frame::col_name ? QStringLiteral("name")
                        : groups                          ? QStringLiteral("description")
                                                          : QStringLiteral("id_number");
    QStringList texts;
    for (int i = 0; i < sorted_records; ++i)
        texts << bw_string(station->record(table, (groups ? QStringLiteral("g-sort-") : QStringLiteral("a-sort-"))
                                                      + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))))
                     .get_string(tag);
    std::sort(texts.begin(), texts.end(), [order](const QString &a, const QString &b) {
        const int compared = bw_table_rules::compare_texts(a, b);
        return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
    });
    QStringList listed;
    for (int row = 0; row < frame->found_table->rowCount(); ++row)
        listed << frame->found_model->text(row, column);
    QCOMPARE(listed, texts.mid(0, listed_at_most));
    find_name->clear();
}

void test_pages_answers_station::a_creation_without_its_answer_is_the_users_again_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("answer");  // "refused", or "closed": the station made it, its answer never came
    for (const char *page : {"groups", "accounts", "users", "content"})
        for (const char *answer : {"refused", "closed"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(page), QLatin1String(answer))))
                << QString::fromLatin1(page) << QString::fromLatin1(answer);
}

// A creation the station refuses, or whose connection closes before its
// answer, leaves the create controls the user's again with the rows as typed,
// and says which it was; it is never sent a second time by itself. Made
// by the station after all, the rows are refused by the page's check of
// names once its notices have come; refused, they are made when created again.
void test_pages_answers_station::a_creation_without_its_answer_is_the_users_again()
{
    QFETCH(QString, page);
    QFETCH(QString, answer);
    const int n = ++made;
    const bool refused = answer == QLatin1String("refused");
    const QString name = QStringLiteral("Made %1").arg(n);
    QTableWidget *table = nullptr;
    QPushButton *create = nullptr;
    QString command;
    int name_column = 2;
    std::function<void()> press;
    std::function<bool()> known;  // the page has heard of the record made
    if (page == QLatin1String("groups")) {
        bw_page_user_groups *p = dock->user_groups_page;
        p->tab_widget->setCurrentIndex(2);
        p->create_table->setItem(0, 2, new QTableWidgetItem(name));
        p->create_account_menu.set(QString(), QStringLiteral("ac-1"));
        table = p->create_table;
        create = p->create_button;
        command = QStringLiteral("editor_new_user_groups");
        known = [p, name] { return !p->group_list.isEmpty() && p->group_list.last().name == name; };
    } else if (page == QLatin1String("accounts")) {
        bw_page_accounts *p = dock->accounts_page;
        p->tab_widget->setCurrentIndex(2);
        const QStringList cells = {name, QStringLiteral("40"), QStringLiteral("400"), QStringLiteral("MD-%1").arg(n)};
        for (int column = 2; column <= 5; ++column)
            p->create_table->setItem(0, column, new QTableWidgetItem(cells.at(column - 2)));
        table = p->create_table;
        create = p->create_button;
        command = QStringLiteral("editor_new_accounts");
        known = [p, name] { return !p->account_list.isEmpty() && p->account_list.last().name == name; };
    } else if (page == QLatin1String("users")) {
        bw_page_users *p = dock->users_page;
        p->create_table->setRowCount(1);
        const QString username = QStringLiteral("made%1").arg(n);
        const QStringList cells = {QString(), QString(), QStringLiteral("Madea"), name, username,
                                   QStringLiteral("madepass%1").arg(n), p->user_type_titles.value(1)};
        for (int column = 2; column < cells.size(); ++column)
            p->create_table->setItem(0, column, new QTableWidgetItem(cells.at(column)));
        p->create_account_menu.set(QString(), QStringLiteral("ac-1"));
        table = p->create_table;
        create = p->create_button;
        command = QStringLiteral("editor_new_users");
        name_column = 3;
    } else {
        bw_page_content *p = editor->content_page();
        create = p->create_button;
        command = QStringLiteral("editor_new_content");
        press = [p] { p->create_content(QStringLiteral("exam"), 0); };
    }
    if (!press)
        press = [create] { create->click(); };
    const auto sent = [&] { return station->received().count(command); };
    const qsizetype sent_before = sent();
    told.clear();
    QVERIFY(create->isEnabled());
    QVERIFY(station->misbehave(refused ? QStringLiteral("refuse") : QStringLiteral("close"), command));
    press();
    QVERIFY(!create->isEnabled());
    QTRY_VERIFY(create->isEnabled());
    QCOMPARE(sent(), sent_before + 1);
    if (table) {
        QVERIFY(table->isEnabled());
        QVERIFY(table->item(0, name_column));
        QCOMPARE(table->item(0, name_column)->text(), name);
    }
    const bw_string texts(bw_string(dock->users_page->spec.get_string(QStringLiteral("page_conflicts"))));
    const QString key = QLatin1String(table ? "create" : "content_create")
                        + QLatin1String(refused ? "_refused" : "_not_confirmed");
    const QString said = texts.get_string(key).section(QStringLiteral("__why__"), 0, 0);
    QVERIFY(!said.isEmpty());
    const QString words = told.join(QLatin1Char('\n'));
    QVERIFY2(words.contains(said), qPrintable(words));
    if (refused)
        QVERIFY2(words.contains(QStringLiteral("The station refused ") + command), qPrintable(words));
    if (!table)
        return;
    if (!refused) {
        // The station made it: once heard of, the same rows are not sent
        // again unasked (a user's name taken is the station's to refuse).
        if (page == QLatin1String("users"))
            return;
        QVERIFY(synced_until(known));
        told.clear();
        const qsizetype asked = drop->asked.size();
        create->click();
        if (page == QLatin1String("accounts"))
            QVERIFY2(told.contains(dock->accounts_page->text(QStringLiteral("create_problems_warning"))),
                     qPrintable(told.join(QLatin1Char('\n'))));
        else
            QCOMPARE(drop->asked.size(), asked + 1);
        QCOMPARE(sent(), sent_before + 1);
        return;
    }
    // Refused, nothing was made; created again, it is.
    press();
    QTRY_VERIFY(create->isEnabled());
    QCOMPARE(sent(), sent_before + 2);
    QTRY_VERIFY(table->item(0, name_column) == nullptr || table->item(0, name_column)->text().isEmpty());
}

QList<const bw_widget *> test_pages_answers_station::offering(e_page page, const QString &table)
{
    if (page == p_groups) {
        bw_page_user_groups *p = dock->user_groups_page;
        if (table == QLatin1String("accounts"))
            return {&p->find_ug_accounts, &p->global_edit_account, &p->create_account_menu, &p->individual_accounts_box};
        return {&p->find_ug_linked_content, &p->global_edit_content, &p->individual_linked_content_box};
    }
    if (page == p_users) {
        bw_page_users *p = dock->users_page;
        if (table == QLatin1String("accounts"))
            return {&p->find_accounts, &p->global_edit_account, &p->individual_accounts, &p->create_account_menu};
        return {&p->find_user_group, &p->global_edit_user_groups, &p->individual_user_groups_box};
    }
    bw_page_content *p = editor->content_page();
    return {&p->find_account, &p->global_edit_account, &p->individual_accounts_box};
}

bw_widget *test_pages_answers_station::choice(e_page page, const QString &table)
{
    if (page == p_groups)
        return table == QLatin1String("accounts") ? &dock->user_groups_page->individual_accounts_box
                                                  : &dock->user_groups_page->individual_linked_content_box;
    if (page == p_users)
        return table == QLatin1String("accounts") ? &dock->users_page->individual_accounts
                                                  : &dock->users_page->individual_user_groups_box;
    return &editor->content_page()->individual_accounts_box;
}

QString test_pages_answers_station::make_cross_and_open(e_page page, int n)
{
    const QString bwid = make_and_open(page == p_groups  ? w_groups_view
                                       : page == p_users ? w_users_panel
                                                         : w_content_view,
                                       n);
    // A content's accounts stand among the view's further rows (asked of the
    // content page only: asking shows it).
    if (bw_page_content *p = page == p_content ? editor->content_page() : nullptr)
        while (!p->individual_accounts_box.check_list->isVisible() && p->individual_show_button->isVisible())
            p->individual_show_button->click();
    return bwid;
}

void test_pages_answers_station::choose(e_page page, const QString &table, const QString &id)
{
    bw_widget *row = choice(page, table);
    if (row->combo_box) {
        const int at = row->combo_box->findData(id);
        QVERIFY2(at >= 0, qPrintable(id));
        row->combo_box->setCurrentIndex(at);
        return;
    }
    QVERIFY(row->check_list);
    for (int r = 0; r < row->check_list->rowCount(); ++r)
        if (const QTableWidgetItem *item = row->check_list->item(r, 0); item && item->text() == id) {
            row->check_list->item(r, 1)->setCheckState(Qt::Checked);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("not offered: ") + id));
}

QString test_pages_answers_station::chosen_pending(e_page page, const QString &bwid, const QString &table)
{
    const QString tag = table == QLatin1String("accounts")     ? QStringLiteral("account_id")
                        : table == QLatin1String("usergroups") ? QStringLiteral("user_groups")
                                                               : QStringLiteral("linked_content");
    QString value;
    const QList<s_change> *queue = page == p_groups  ? &dock->user_groups_page->change_queue
                                   : page == p_users ? &dock->users_page->change_queue
                                                     : &editor->content_page()->change_queue;
    return bw_change_queue::queued_value(*queue, bwid, tag, value) ? value : QString();
}

void test_pages_answers_station::save_cross(e_page page)
{
    if (page == p_groups)
        dock->user_groups_page->individual_save_button->click();
    else if (page == p_users)
        dock->users_page->individual_save_button->click();
    else
        editor->content_page()->check_for_save(false);
}

void test_pages_answers_station::another_tables_record_changes_under_the_page_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("act");
    QTest::addColumn<bool>("chosen");  // the user chose the record, unsaved
    // Renaming an account or a group, making one, and deleting a group
    // nobody chose already showed as the station holds them on the user
    // groups and users pages, and are left out here.
    struct s_case
    {
        e_page page;
        const char *table;
        e_act act;
        bool chosen;
    };
    const s_case cases[] = {
        {p_groups, "accounts", a_delete, false},        {p_groups, "accounts", a_delete, true},
        {p_groups, "content_records", a_rename, false}, {p_groups, "content_records", a_rename, true},
        {p_groups, "content_records", a_delete, false}, {p_groups, "content_records", a_delete, true},
        {p_groups, "content_records", a_create, false}, {p_users, "accounts", a_delete, false},
        {p_users, "accounts", a_delete, true},          {p_users, "usergroups", a_delete, true},
        {p_content, "accounts", a_rename, false},       {p_content, "accounts", a_rename, true},
        {p_content, "accounts", a_delete, false},       {p_content, "accounts", a_delete, true},
        {p_content, "accounts", a_create, false},
    };
    for (const s_case &c : cases)
        QTest::newRow(qPrintable(QStringLiteral("%1 page, %2 %3%4")
                                     .arg(QLatin1String(page_names[c.page]), QLatin1String(c.table),
                                          QLatin1String(act_names[c.act]),
                                          c.chosen ? QStringLiteral(", chosen unsaved") : QString())))
            << int(c.page) << QString::fromLatin1(c.table) << int(c.act) << c.chosen;
}

void test_pages_answers_station::another_tables_record_changes_under_the_page()
{
    QFETCH(int, page);
    QFETCH(QString, table);
    QFETCH(int, act);
    QFETCH(bool, chosen);
    const e_page p = e_page(page);
    const int n = ++made;
    const QString other = QStringLiteral("x-%1-%2").arg(table).arg(n);
    const QString name = QStringLiteral("Other %1").arg(n);
    if (act != a_create) {
        QVERIFY(station->create(table, referenced_record(table, other, name)));
        QVERIFY2(synced_until([&] {
                     for (const bw_widget *row : offering(p, table))
                         if (row->check_list && offered_as(*row, other) == name)
                             return true;
                     return !offering(p, table).isEmpty() && offered_as(*offering(p, table).first(), other) == name;
                 }),
                 qPrintable(other));
    }
    const QString bwid = make_cross_and_open(p, n);
    QVERIFY(!bwid.isEmpty());
    if (chosen) {
        choose(p, table, other);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(chosen_pending(p, bwid, table).contains(other), qPrintable(chosen_pending(p, bwid, table)));
    }
    const int changes_before = int(station->changes(p == p_groups ? QStringLiteral("usergroups")
                                                    : p == p_users ? QStringLiteral("users")
                                                                   : QStringLiteral("content_records"))
                                       .size());
    told.clear();
    const QString renamed = QStringLiteral("Renamed %1").arg(n);
    if (act == a_rename) {
        QVERIFY(station->amend(table, other, QStringLiteral("name"), renamed));
        // Every menu and list names it as the station does now.
        QVERIFY2(synced_until([&] {
                     for (const bw_widget *row : offering(p, table))
                         if (const QString shown = offered_as(*row, other); !shown.isNull() && shown != renamed)
                             return false;
                     return true;
                 }),
                 qPrintable(other));
        if (chosen) {
            // A rename is no conflict: the choice stays, unmarked.
            QVERIFY(chosen_pending(p, bwid, table).contains(other));
            QVERIFY(note_under(choice(p, table)->check_list ? static_cast<QWidget *>(choice(p, table)->check_list)
                                                             : choice(p, table)->combo_box)
                        .isEmpty());
        }
        return;
    }
    if (act == a_create) {
        QVERIFY(station->create(table, referenced_record(table, other, name)));
        QVERIFY2(synced_until([&] { return offered_as(*choice(p, table), other) == name; }), qPrintable(other));
        for (const bw_widget *row : offering(p, table))
            QVERIFY2(offered_as(*row, other).isNull() || offered_as(*row, other) == name, qPrintable(other));
        return;
    }
    QVERIFY(station->remove(table, other));
    // Offered nowhere once heard.
    QVERIFY2(synced_until([&] {
                 for (const bw_widget *row : offering(p, table))
                     if (!offered_as(*row, other).isNull())
                         return false;
                 return true;
             }),
             qPrintable(other));
    if (!chosen)
        return;
    const QString words = told.join(QLatin1Char('\n'));
    // The user reads which, by the name it was chosen by.
    QVERIFY2(words.contains(name), qPrintable(words));
    if (p == p_users && table == QLatin1String("usergroups")) {
        // A group tick the user may no longer give is set aside, as one of
        // another account is: told, and not pending.
        QVERIFY2(words.contains(QStringLiteral("deleted on the station")), qPrintable(words));
        QVERIFY(!chosen_pending(p, bwid, table).contains(other));
    } else {
        // The choice stays marked at its field, the save asking about it.
        QWidget *field = choice(p, table)->check_list ? static_cast<QWidget *>(choice(p, table)->check_list)
                                                      : choice(p, table)->combo_box;
        QVERIFY2(!note_under(field).isEmpty(), qPrintable(words));
        QVERIFY2(note_under(field).contains(name), qPrintable(note_under(field)));
    }
    // The save sends no id the station no longer holds.
    {
        bw_test::question_answerer yes(QMessageBox::Yes);
        save_cross(p);
    }
    QVERIFY(bw_test::wait_until([&] { return !editor->connection->sync_running; }));
    const QStringList sent = station->changes(p == p_groups ? QStringLiteral("usergroups")
                                              : p == p_users ? QStringLiteral("users")
                                                             : QStringLiteral("content_records"));
    for (qsizetype i = changes_before; i < sent.size(); ++i)
        QVERIFY2(!sent.at(i).contains(other), qPrintable(sent.at(i)));
    QVERIFY(!chosen_pending(p, bwid, table).contains(other));
}

BW_TEST_MAIN(test_pages_answers_station)
#include "test_pages_answers_station.moc"
