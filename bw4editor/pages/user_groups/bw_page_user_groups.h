#ifndef BW_PAGE_USER_GROUPS_H
#define BW_PAGE_USER_GROUPS_H

#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/bw_record_details.h"
#include "bw4editor/widgets/bw_table_widget.h"
#include "bw4editor/widgets/bw_widget.h"
#include "bw4editor/widgets/e_user_type.h"
#include "core/store/bw_table.h"
#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

// The tags of group records, notices and the page's commands.
namespace bw_user_groups_keys {
inline const QString bwid = QStringLiteral("bwid");
inline const QString name = QStringLiteral("name");
inline const QString description = QStringLiteral("description");
inline const QString status = QStringLiteral("status");
inline const QString account_id = QStringLiteral("account_id");
inline const QString linked_content = QStringLiteral("linked_content");
inline const QString special = QStringLiteral("special");
inline const QString &any_account = bw_page_rules::any_account;
inline const QString account_element = QStringLiteral("a");
inline const QString content_element = QStringLiteral("c");
inline const QString create = QStringLiteral("create");
inline const QString tag = QStringLiteral("tag");
inline const QString tags_changed = QStringLiteral("tags_changed");
inline const QString data_changed = QStringLiteral("data_changed");
inline const QString levels_element = QStringLiteral("user_groups_dl");
inline const QString find_level = QStringLiteral("find_advanced_detail");
inline const QString view_level = QStringLiteral("individual_display_level");
inline const QString import_folder = QStringLiteral("last_import_directory");
inline const QString new_groups_command = QStringLiteral("<cmd>editor_new_user_groups</cmd>");
inline const QString history_command = QStringLiteral("<cmd>send_change_history</cmd><type>usergroups</type><bwid>");
inline const QString feedback = QStringLiteral("new_user_groups_feedback");
inline const QString history_data = QStringLiteral("change_history_data");
inline const QString counter = QStringLiteral("group_counter");
inline const QString change_end = QStringLiteral("</change>");
inline const QString error_colour = QStringLiteral("#ff8888");
}

// One content record that groups may link to, read at log-on.
struct s_content_record
{
    QString bwid;
    bw_string record;
};

// Which slot of the page a control built by a row builder goes to.
enum e_slot_ugroup : int {
    sg_none = 0,
    sg_find = 1,
    sg_name = 2,
    sg_description = 3,
    sg_status = 4,
    sg_account_id = 5,
    sg_linked_content = 6
};

// The user groups page: find the groups of a station, view and edit one,
// create new ones typed or imported, and change many at once. Edits wait in a
// change queue and go to the station as one command; the station's notices
// bring the stored result back. Members are public for the dock and the tests.
class bw_page_user_groups : public QWidget
{
    Q_OBJECT

public:
    static constexpr int change_time_out = 20000;
    static constexpr int max_tags_read = 500;
    static constexpr int max_create_rows = 1000;
    static constexpr int import_cell_length = 100;
    static constexpr int default_search_limit = 300;
    static constexpr int view_max_level = 1;
    static constexpr int editor_close_ms = 250;
    // Columns of the found table.
    static constexpr int col_bwid = 0, col_select = 1, col_name = 2, col_description = 3,
                         col_account = 4, col_view = 5;

    QString connection_name;
    bw_string database_settings;
    bw_string spec;
    e_user_type user_type = ut_guest;
    bw_string own_record;
    bool read_only = true;
    QVBoxLayout *page_layout = nullptr;
    QTabWidget *tab_widget = nullptr;
    bw_string levels;
    bw_widget find_ug_name;
    bw_widget find_ug_description;
    bw_widget find_ug_status;
    bw_widget find_ug_accounts;
    bw_widget find_ug_linked_content;
    bw_widget find_ug_any_text;
    QLabel *found_number_label = nullptr;
    QPushButton *find_minus_button = nullptr;
    QPushButton *find_plus_button = nullptr;
    QPushButton *find_button = nullptr;
    QPushButton *save_button = nullptr;
    int find_advanced_detail = 0;
    int find_max_detail = 1;
    QFrame *global_edit_line = nullptr;
    bw_widget global_edit_what_to_change;
    bw_widget global_edit_range;
    bw_widget global_edit_account;
    bw_widget global_edit_status;
    bw_widget global_edit_content;
    bw_widget global_edit_change_button;
    int select_all_state = 0;
    bw_table_widget *found_table = nullptr;
    bw_table *accounts_table = nullptr;
    bw_table *usergroups_table = nullptr;
    bw_table *content_records_table = nullptr;
    QList<s_usergroup_details> group_list;
    QHash<QString, QString> account_names;
    QList<s_account_details> account_list;
    bw_table_edit_combo cell_editor;
    QList<s_change> change_queue;
    bool filling = true;
    bw_string shown_group;
    QLabel *view_title_label = nullptr;
    QPushButton *previous_button = nullptr;
    QPushButton *next_button = nullptr;
    bw_widget individual_name;
    bw_widget individual_description;
    bw_widget individual_status;
    bw_widget individual_accounts_box;
    bw_widget individual_linked_content_box;
    QList<bw_widget> individual_rows;
    QPushButton *individual_show_button = nullptr;
    QPushButton *individual_hide_button = nullptr;
    QPushButton *individual_save_button = nullptr;
    QPushButton *history_button = nullptr;
    bw_widget individual_change_history;
    int individual_display_level = 0;
    bw_table_widget *create_table = nullptr;
    QPushButton *import_button = nullptr;
    bw_widget create_account_menu;
    QPushButton *create_button = nullptr;
    QString last_import_directory;
    bool global_edit_connected = false;
    // True while the log-on's search runs: the group on view stays open.
    bool keeping_view = false;

    bw_page_user_groups(QWidget *parent, QString spec, QString levels);
    QString find_display_level();
    void clear();
    void update_settings(QString settings, e_user_type type, QString user, bw_table *accounts,
                         bw_table *usergroups, bw_table *content_records);
    virtual bool check_for_save(bool ask);

    // Edits reach the queue only through here.
    void add_change_to_queue(QString bwid, QString tag, QString value);
    void individual_text_change(QString tag, QString value);
    void withdraw_change(const QString &bwid, const QString &tag);
    bool refuses_angle_brackets(const QString &typed, QWidget *field, const QString &tag);
    void display_individual_group(QString bwid);
    void update_table(int column, QString bwid, QString value);
    // Whether the logged-on user may change groups at all.
    bool may_edit() const;
    // The whole text of the key in the page specification.
    QString text(const QString &key) const;

signals:
    void call_to_connection_signal(QString msg, int timeout);
    void msg_display(QString msg);

public slots:
    virtual void update_data(QStringList type_list, QStringList data_list);
    void data_available_slot(QString type, QString data);

private slots:
    void find_button_slot(bool clicked);
    void find_user_groups_slot();
    void user_cell_clicked(int row, int column);
    void user_cell_changed(int row, int column);
    void account_edit(int selection);
    void view_button_slot(QString bwid);
    void header_clicked(int index);
    void remove_all_cell_widgets();
    void show_change_history_slot();
    void save_button_slot();
    void display_previous_group(bool clicked);
    void display_next_group(bool clicked);
    void ic_name_slot(QString text);
    void ic_description_slot(QString text);
    void ic_status_slot(int value);
    void ic_account_id_slot(int row, int column);
    void ic_linked_content_slot(int row, int column);
    void create_cell_clicked(int row, int column);
    void create_table_cell_move(int new_row, int new_column, int old_row, int old_column);
    void create_user_groups_slot();
    void create_import_slot();
    void global_edit_button_slot(bool clicked);
    void global_edit_what_change(int selection);
    void user_groups_tab_changed(int new_tab);
    void individual_show_button_slot(bool clicked);
    void individual_hide_button_slot(bool clicked);
    void find_hide_show_minus_slot(bool clicked);
    void find_hide_show_plus_slot(bool clicked);

private:
    void add_line_edit(bw_widget &row, QGridLayout *grid, QString spec_text, int row_index, int column,
                       int span, e_slot_ugroup slot);
    void add_line_edit(bw_widget &row, QGridLayout *grid, QString spec_text, int row_index, int column,
                       e_slot_ugroup slot);
    void add_combo_box(bw_widget &row, QGridLayout *grid, QString spec_text, int row_index, int column,
                       int span, e_slot_ugroup slot);
    void add_check_box_list(bw_widget &row, QGridLayout *grid, QString spec_text, int row_index,
                            int column, e_slot_ugroup slot);
    void adjust_find_display();
    void individual_hide_show();
    // The view's title, hidden while there is none.
    void show_title(const QString &title);
    void set_save_buttons();
    void create_feedback(const QString &data);
    QString account_display_of(const QString &accounts) const;
    bool visible_to_user(const QString &text) const;
    bool may_edit_group(const QString &bwid, const QString &tag) const;
    // Accounts the station has announced since the log-on, by bwid: the
    // menus list them before the local table holds them.
    QHash<QString, QString> heard_accounts;
    void fill_account_menus();
    void account_created(const QString &bwid, const QString &record);
};

#endif
