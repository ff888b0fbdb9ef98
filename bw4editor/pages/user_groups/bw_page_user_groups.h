#ifndef BW_PAGE_USER_GROUPS_H
#define BW_PAGE_USER_GROUPS_H

#include <QGridLayout>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

#include "bw4editor/pages/bw_page_frame.h"
#include "bw4editor/pages/bw_names_by_id.h"
#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/bw_record_details.h"
#include "bw4editor/pages/user_groups/bw_group_list.h"

// The tags of group records, notices and the page's commands.
namespace bw_user_groups_keys {
using namespace bw_page_frame_keys;
inline const QString description = QStringLiteral("description");
inline const QString linked_content = QStringLiteral("linked_content");
inline const QString &any_account = bw_page_rules::any_account;
inline const QString account_element = QStringLiteral("a");
inline const QString content_element = QStringLiteral("c");
inline const QString levels_element = QStringLiteral("user_groups_dl");
inline const QString new_groups_command = QStringLiteral("<cmd>editor_new_user_groups</cmd>");
}

// Which slot of the page a control built by a row builder goes to.
enum e_slot_ugroup : int {
    sg_account_id = 5,
    sg_linked_content = 6
};

// The user groups page: find the groups of a station, view and edit one,
// create new ones typed or imported, and change many at once, in the frame of
// the record pages. Members are public for the dock and the tests.
class bw_page_user_groups : public bw_page_frame
{
    Q_OBJECT

public:
    // The tables whose records the page shows: its groups, their accounts
    // and linked content. The dock hands it every notice of any of them.
    static inline const QStringList shown_tables{"usergroups", "accounts", "content_records"};
    static constexpr int editor_close_ms = 250;
    // Columns of the found table beside the frame's.
    static constexpr int col_description = 3, col_account = 4, col_view = 5;

    bw_widget find_ug_name;
    bw_widget find_ug_description;
    bw_widget find_ug_status;
    bw_widget find_ug_accounts;
    bw_widget find_ug_linked_content;
    bw_widget find_ug_any_text;
    bw_widget global_edit_account;
    bw_widget global_edit_content;
    bw_table *usergroups_table = nullptr;
    bw_table *content_records_table = nullptr;
    bw_group_list group_list;
    bw_names_by_id account_names;
    bw_table_edit_combo cell_editor;
    // The group on view, read from the table whenever it is drawn; empty while none is.
    QString shown_group_id;
    bw_widget individual_description;
    bw_widget individual_accounts_box;
    bw_widget individual_linked_content_box;
    bw_widget create_account_menu;
    QString spec_source;  // the page's texts as given, role-title placeholders and all

    bw_page_user_groups(QWidget *parent, QString spec, QString levels);
    void update_settings(QString settings, e_user_type type, QString user, bw_table *accounts,
                         bw_table *usergroups, bw_table *content_records);
    // What the found table shows for a group's accounts: the one account's
    // name, or the text for none or several.
    QString account_display_of(QStringView accounts) const;

private slots:
    void find_user_groups_slot();
    void account_edit(int selection);
    void display_previous_group(bool clicked);
    void display_next_group(bool clicked);
    void ic_account_id_slot(int row, int column);
    void ic_linked_content_slot(int row, int column);
    void create_user_groups_slot();

protected:
    // The view and its queue.
    void display_individual(QString bwid) override;
    QString shown_id() const override;
    bw_string current_record(const QString &bwid) const override;
    void prune_queue() override;
    // The find and the found table.
    void user_cell_clicked(int row, int column) override;
    QList<int> matching_records() override;
    QList<s_found_row> found_rows(const QList<int> &found, int rows) override;
    QString found_text(int at, int column) const override;
    QAnyStringView found_sort_key(int at, int column, QString &made) const override;
    void forget_shown() override;
    void found_text_edited(const QString &bwid, int column, QString value, int row) override;
    void write_found_cell(int row, int column, const QString &value) override;
    void commit_found_table() override;
    void forget_cell_editor() override;
    // The notices, the global edit and the log-off.
    void record_created(const bw_string &record) override;
    void record_changed(const QString &bwid, const QString &tag, const bw_string &changed, bool open) override;
    void show_field(const QString &bwid, const QString &tag, const QString &value, bool open) override;
    // A scoped user's groups follow every notice: one moved out of the own
    // accounts leaves the list, the found rows and the view once the
    // notices are read, as a deleted one does; one moved in joins the list.
    qsizetype kept_place(const QString &bwid) const override;
    void forget_place(qsizetype at) override;
    bool stays_listed(const QString &bwid) const override;
    QStringList drawn_tags() const override;
    QWidget *view_control(const QString &tag) override;
    int found_column(const QString &tag) const override;
    QString list_element(const QString &tag) const override;
    QString stored_value(const QString &bwid, const QString &tag) const override;
    void other_notice(const QString &type, const QString &bwid, const bw_string &tags,
                      const bw_string &changed) override;
    QString gone_choice(const QString &tag, const QString &id) const override;
    // The menus and lists of accounts or content drawn again from the tables
    // once the notices that made or deleted some are read (a choice of a
    // deleted one being told first, by the name it was offered by).
    void notices_read() override;
    QString global_edit_refusal(const QString &bwid) const override;
    int queue_global_edit(const QString &change, const QStringList &collected, bw_global_edit_left &left) override;
    bool name_stored(const QString &name, const QString &except_bwid) override;
    void show_global_edit_value(const QString &change) override;
    void clear_page() override;
    void set_find_levels() override;
    void apply_row_rights(int row) override;
    void apply_view_rights() override;

private:
    void add_check_box_list(bw_widget &row, QGridLayout *grid, QString spec_text, int row_index,
                            int column, e_slot_ugroup slot);
    // The group of the record joins the list given.
    static void list_group(QStringView record, bw_group_list &list);
    // The id of a check list's row; empty when it names none.
    static QString row_id(const bw_widget &box, int row);
    // The place of the listed group of the id; -1 when the page lists none.
    qsizetype cached_group(const QString &bwid) const;
    bool visible_to_user(const QString &text) const;
    // The same of a record's "account_id".
    bool account_visible(QStringView account_id) const;
    // A found row's cells open or closed.
    void set_row_flags(int row, bool open);
    // Accounts the station has announced since the log-on, by bwid: the
    // menus list them before the local table holds them.
    QHash<QString, QString> heard_accounts;
    void fill_account_menus();
    // The accounts offered, (id, name) by name: the menus', and the view's
    // list, thousands of rows at a large station that nobody sees before a
    // group is shown, filled then.
    bw_name_list offered_accounts;
    bool accounts_box_filled = false;
    void fill_accounts_box();
    void fill_content_menus();
    void account_created(const QString &bwid, const QString &record);
    bool account_menus_owed = false;
    QStringList accounts_deleted;
    bool content_menus_owed = false;
    // The found rows of the groups of the account alone, named again.
    void draw_account_cells(const QString &account);
};

#endif
