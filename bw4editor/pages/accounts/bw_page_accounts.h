#ifndef BW_PAGE_ACCOUNTS_H
#define BW_PAGE_ACCOUNTS_H

#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "bw4editor/pages/bw_record_details.h"
#include "bw4editor/widgets/bw_table_widget.h"
#include "bw4editor/widgets/bw_widget.h"
#include "bw4editor/widgets/e_user_type.h"
#include "core/store/bw_table.h"
#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

// The tags of account records, notices and the page's commands.
namespace bw_accounts_keys {
inline const QString bwid = QStringLiteral("bwid");
inline const QString name = QStringLiteral("name");
inline const QString id_number = QStringLiteral("id_number");
inline const QString status = QStringLiteral("status");
inline const QString special = QStringLiteral("special");
inline const QString expiry = QStringLiteral("expiry");
inline const QString maximum_users = QStringLiteral("maximum_users");
inline const QString maximum_logged_on_users = QStringLiteral("maximum_logged_on_users");
inline const QString maximum_results = QStringLiteral("maximum_results");
inline const QString number_of_users = QStringLiteral("number_of_users");
inline const QString number_of_results = QStringLiteral("number_of_results");
inline const QString service_display_name = QStringLiteral("service_display_name");
inline const QString fav_icon_name = QStringLiteral("fav_icon_name");
inline const QString fav_icon_data = QStringLiteral("fav_icon_data");
inline const QString logo_data = QStringLiteral("logo_data");
inline const QString logo_html = QStringLiteral("lhtml");
inline const QString logo_bytes = QStringLiteral("flogo_data");
inline const QString account_id = QStringLiteral("account_id");
inline const QString create = QStringLiteral("create");
inline const QString tag = QStringLiteral("tag");
inline const QString tags_changed = QStringLiteral("tags_changed");
inline const QString data_changed = QStringLiteral("data_changed");
inline const QString levels_element = QStringLiteral("account_dl");
inline const QString find_level = QStringLiteral("find_advanced_detail");
inline const QString view_level = QStringLiteral("individual_display_level");
inline const QString import_folder = QStringLiteral("last_import_directory");
inline const QString new_accounts_command = QStringLiteral("<cmd>editor_new_accounts</cmd>");
inline const QString history_command = QStringLiteral("<cmd>send_change_history</cmd><type>accounts</type><bwid>");
inline const QString feedback = QStringLiteral("new_accounts_feedback");
inline const QString history_data = QStringLiteral("change_history_data");
inline const QString counter = QStringLiteral("account_counter");
inline const QString change_end = QStringLiteral("</change>");
inline const QString error_colour = QStringLiteral("#ff8888");
inline const QString date_digits = QStringLiteral("yyyyMMdd");
inline const QString shown_date = QStringLiteral("yyyy-MM-dd");
inline const QString logo_file = QStringLiteral("bw_account_logo.");
}

// Which slot of the page a control built by a row builder goes to.
enum e_slot_accounts : int {
    sa_none = 0,
    sa_find = 1,
    sa_name = 2,
    sa_id_number = 3,
    sa_status = 4,
    sa_expiry = 5,
    sa_max_users = 6,
    sa_max_logged_on_users = 7,
    sa_max_results = 8,
    sa_service_display_name = 9
};

// The accounts page: find the accounts of a station, view and edit one with
// its logo and icon, create new ones typed or imported, and change many at
// once. Edits wait in a change queue and go to the station as one command;
// the station's notices bring the stored result back. Members are public for
// the dock and the tests.
class bw_page_accounts : public QWidget
{
    Q_OBJECT

public:
    static constexpr int change_time_out = 20000;
    static constexpr int history_time_out = 40000;
    static constexpr int max_tags_read = 500;
    static constexpr int max_create_rows = 1000;
    static constexpr int import_cell_length = 100;
    static constexpr int default_search_limit = 300;
    static constexpr int view_max_level = 1;
    static constexpr int soon_days = 40;
    static constexpr int default_new_accounts_period = 365;
    static constexpr int logo_width = 200;
    static constexpr int logo_height = 90;
    // Columns of the found table.
    static constexpr int col_bwid = 0, col_select = 1, col_name = 2, col_users = 3, col_results = 4,
                         col_id_number = 5, col_expiry = 6, col_view = 7;

    QString connection_name;
    bw_string database_settings;
    bw_string spec;
    int user_type = ut_guest;
    bw_string own_record;
    bool read_only = true;
    QVBoxLayout *page_layout = nullptr;
    QTabWidget *tab_widget = nullptr;
    bw_string levels;
    bw_widget find_acn_name;
    bw_widget find_acn_id_number;
    bw_widget find_acn_status;
    bw_widget find_acn_any_text;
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
    bw_widget global_edit_numbers;
    bw_widget global_edit_expiry_date;
    bw_widget global_edit_status;
    bw_widget global_edit_change_button;
    int select_all_state = 0;
    bw_table_widget *found_table = nullptr;
    bw_table *accounts_table = nullptr;
    QList<s_account_details> account_list;
    int cell_editor_row = -1;
    int cell_editor_column = -1;
    QString cell_editor_id;  // the account being edited: rows move when the table sorts
    QPointer<QDateEdit> cell_editor;
    QList<s_change> change_queue;
    bool filling = true;
    int shown_account = -1;
    // The id of the account on view: the list is rebuilt under the index.
    QString shown_account_id;
    QLabel *view_title_label = nullptr;
    QPushButton *previous_button = nullptr;
    QPushButton *next_button = nullptr;
    bw_widget individual_name;
    bw_widget individual_id_number;
    bw_widget individual_status;
    bw_widget individual_expiry;
    bw_widget individual_max_users;
    bw_widget individual_max_logged_on_users;
    bw_widget individual_max_results;
    bw_widget individual_numer_of_users;
    bw_widget individual_numer_of_results;
    bw_widget individual_service_display_name;
    QLabel *icon_label = nullptr;
    QPushButton *icon_button = nullptr;
    QLabel *logo_label = nullptr;
    QPushButton *logo_button = nullptr;
    QList<bw_widget> individual_rows;
    QPushButton *individual_show_button = nullptr;
    QPushButton *individual_hide_button = nullptr;
    QPushButton *individual_save_button = nullptr;
    QPushButton *history_button = nullptr;
    bw_widget individual_change_history;
    int individual_display_level = 0;
    bw_table_widget *create_table = nullptr;
    QPushButton *import_button = nullptr;
    bw_widget create_import_end_date;
    QPushButton *create_button = nullptr;
    QString last_import_directory;
    bool global_edit_connected = false;
    // True while the log-on's search runs: the account on view stays open.
    bool keeping_view = false;

    bw_page_accounts(QWidget *parent, QString spec, QString levels);
    QString find_display_level();
    void clear();
    void update_settings(QString settings, e_user_type type, QString user, bw_table *accounts);
    virtual bool check_for_save(bool ask);

    void add_change_to_queue(QString bwid, QString tag, QString value);
    void individual_text_change(QString tag, QString value);
    void display_individual_account(QString bwid);
    bool check_name(QString bwid, QString name, int row);
    void update_table(int column, QString bwid, QString value);
    void update_fav_icon(QString name);
    void update_logo(QString value);
    bool may_edit() const;
    QString text(const QString &key) const;
    // An expiry as the found table shows it: yyyy-MM-dd, or empty when it
    // is no date of eight digits.
    static QString expiry_text(qint64 expiry);
    // The logo value stored for an image file's bytes; empty when they are no picture.
    static QString logo_value(const QByteArray &bytes);

signals:
    void call_to_connection_signal(QString msg, int timeout);
    void msg_display(QString msg);

public slots:
    virtual void update_data(QStringList type_list, QStringList data_list);
    void data_available_slot(QString type, QString data);
    virtual void view_button_slot(QString bwid);

private slots:
    void find_button_slot(bool clicked);
    void find_accounts_slot();
    void user_cell_clicked(int row, int column);
    void user_cell_changed(int row, int column);
    void account_expiry_edit_slot(QDate selection);
    void save_button_slot();
    void accounts_tab_changed(int new_tab);
    void individual_show_button_slot(bool clicked);
    void individual_hide_button_slot(bool clicked);
    void find_hide_show_minus_slot(bool clicked);
    void find_hide_show_plus_slot(bool clicked);
    void header_clicked(int index);
    void global_edit_button_slot(bool clicked);
    void global_edit_what_change(int selection);
    void display_previous_account(bool clicked);
    void display_next_account(bool clicked);
    void show_change_history_slot();
    void ic_name_slot(QString text);
    void ic_id_number_slot(QString text);
    void ic_status_slot(int value);
    void ic_expiry_slot(QDate selection);
    void ic_max_users_slot(int value);
    void ic_max_logged_on_users_slot(int value);
    void ic_max_results_slot(int value);
    void ic_service_display_name_slot(QString text);
    void change_fav_icon();
    void change_logo();
    void create_cell_clicked(int row, int column);
    void create_table_cell_move(int new_row, int new_column, int old_row, int old_column);
    void create_accounts_slot();
    void create_import_slot();
    void remove_all_cell_widgets();

private:
    void add_label(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column);
    void add_line_edit(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column, int span,
                       e_slot_accounts slot);
    void add_line_edit(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column,
                       e_slot_accounts slot);
    void add_combo_box(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column, int span,
                       e_slot_accounts slot);
    void add_date_edit_box(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column, int span,
                           e_slot_accounts slot);
    void add_spin_edit_box(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column, int span,
                           e_slot_accounts slot);
    void place(bw_widget &row, QGridLayout *grid, QWidget *control, int grid_row, int column, int span);
    void adjust_find_display();
    void individual_hide_show();
    // The view's title, hidden while there is none.
    void show_title(const QString &title);
    // The counts of the view, hidden while no account fills them.
    void hide_empty_numbers();
    void set_save_buttons();
    void colour_expiry(QTableWidgetItem *cell, qint64 expiry);
    void find_shown_account();
    bool refuses_angle_brackets(const QString &value, QWidget *field, const QString &tag);
    void withdraw_change(const QString &bwid, const QString &tag);
    s_account_details account_from(const bw_string &record) const;
};

#endif
