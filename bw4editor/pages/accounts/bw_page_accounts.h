#ifndef BW_PAGE_ACCOUNTS_H
#define BW_PAGE_ACCOUNTS_H

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include "bw4editor/pages/accounts/bw_account_list.h"
#include "bw4editor/pages/bw_page_frame.h"
#include "core/text/bw_date_formats.h"

// The tags of account records, notices and the page's commands.
namespace bw_accounts_keys {
using namespace bw_page_frame_keys;
inline const QString id_number = QStringLiteral("id_number");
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
inline const QString levels_element = QStringLiteral("account_dl");
inline const QString new_accounts_command = QStringLiteral("<cmd>editor_new_accounts</cmd>");
inline const QString date_digits = QStringLiteral("yyyyMMdd");
inline const QString shown_date = bw_date_formats::day;
inline const QString logo_file = QStringLiteral("bw_account_logo.");
}

// Which slot of the page a control built by a row builder goes to.
enum e_slot_accounts : int {
    sa_none = 0,
    sa_expiry = 5,
    sa_max_users = 6,
    sa_max_logged_on_users = 7,
    sa_max_results = 8
};

// The accounts page: find the accounts of a station, view and edit one with
// its logo and icon, create new ones typed or imported, and change many at
// once, in the frame of the record pages. Members are public for the dock and
// the tests.
class bw_page_accounts : public bw_page_frame
{
    Q_OBJECT

public:
    // The tables whose records the page shows; the dock hands it their notices.
    static inline const QStringList shown_tables{"accounts"};
    static constexpr int history_time_out = 40000;
    static constexpr int soon_days = 40;
    static constexpr int default_new_accounts_period = 365;
    static constexpr int logo_width = 200;
    static constexpr int logo_height = 90;
    // Columns of the found table beside the frame's.
    static constexpr int col_users = 3, col_results = 4, col_id_number = 5, col_expiry = 6, col_view = 7;

    bw_widget find_acn_name;
    bw_widget find_acn_id_number;
    bw_widget find_acn_status;
    bw_widget find_acn_any_text;
    bw_widget global_edit_numbers;
    bw_widget global_edit_expiry_date;
    bw_account_list account_list;
    // The special accounts (the station's own) as the log-on read them: a
    // station's change of one shows only while it is open. Every other
    // account is read from the table when it is drawn.
    QHash<QString, bw_string> special_records;
    int cell_editor_row = -1;
    int cell_editor_column = -1;
    QString cell_editor_id;  // the account being edited: rows move when the table sorts
    QPointer<QDateEdit> cell_editor;
    int shown_account = -1;
    // The id of the account on view: the list is rebuilt under the index.
    QString shown_account_id;
    bw_widget individual_id_number;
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
    bw_widget create_import_end_date;

    bw_page_accounts(QWidget *parent, QString spec, QString levels);
    void update_settings(QString settings, e_user_type type, QString user, bw_table *accounts);
    bool check_name(QString bwid, QString name, int row);
    void update_fav_icon(QString name);
    void update_logo(QString value);
    // An expiry as the found table shows it: yyyy-MM-dd, or empty when it
    // is no date of eight digits.
    static QString expiry_text(qint64 expiry);
    // A date still being typed in the expiry is read first: a text that
    // reads as no date is told and nothing is saved.
    bool check_for_save(bool ask) override;
    // A date typed that reads as no date: the expiry drawn as the save sends
    // it (the field has told why); false when nothing was refused.
    bool refuse_expiry(const QString &typed);
    // The logo value stored for an image file's bytes; empty when they are no picture.
    static QString logo_value(const QByteArray &bytes);

private slots:
    void account_expiry_edit_slot(QDate selection);
    void display_previous_account(bool clicked);
    void display_next_account(bool clicked);
    void ic_expiry_slot(QDate selection);
    // The expiry typed and left: a text that reads as no date is told, and
    // the field shows the expiry the save sends.
    void expiry_edit_ended();
    void ic_max_users_slot(int value);
    void ic_max_logged_on_users_slot(int value);
    void ic_max_results_slot(int value);
    void change_fav_icon();
    void change_logo();
    void create_accounts_slot();

protected:
    // The view and its queue.
    void display_individual(QString bwid) override;
    QString shown_id() const override;
    bw_string current_record(const QString &bwid) const override;
    void prune_queue() override;
    void view_level_shown() override;
    // The find and the found table.
    void user_cell_clicked(int row, int column) override;
    void header_clicked(int index) override;
    QList<int> matching_records() override;
    QList<s_found_row> found_rows(const QList<int> &found, int rows) override;
    QString found_text(int at, int column) const override;
    void found_look(int at, int column, QBrush &background, QString &tip) const override;
    QAnyStringView found_sort_key(int at, int column, QString &made) const override;
    void forget_shown() override;
    void found_text_edited(const QString &bwid, int column, QString value, int row) override;
    void write_found_cell(int row, int column, const QString &value) override;
    void commit_found_table() override;
    void forget_cell_editor() override;
    // The notices, the global edit, the create tab and the log-off.
    void record_created(const bw_string &record) override;
    void record_changed(const QString &bwid, const QString &tag, const bw_string &changed, bool open) override;
    void show_field(const QString &bwid, const QString &tag, const QString &value, bool open) override;
    QStringList drawn_tags() const override;
    QWidget *view_control(const QString &tag) override;
    int found_column(const QString &tag) const override;
    void notices_read() override;
    // An account deleted at the station leaves the list, special or not.
    qsizetype kept_place(const QString &bwid) const override;
    void forget_place(qsizetype at) override;
    bool stays_listed(const QString &bwid) const override;
    QString global_edit_refusal(const QString &bwid) const override;
    int queue_global_edit(const QString &change, const QStringList &collected, bw_global_edit_left &left) override;
    bool name_stored(const QString &name, const QString &except_bwid) override;
    void show_global_edit_value(const QString &change) override;
    void create_cell_clicked(int row, int column) override;
    void clear_page() override;
    void set_find_levels() override;
    void apply_row_rights(int row) override;
    void apply_view_rights() override;

private:
    void add_date_edit_box(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column, int span,
                           e_slot_accounts slot);
    void add_spin_edit_box(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column, int span,
                           e_slot_accounts slot);
    // What the rights gate reads of an account (its id and whether it is
    // special), as a record, from what the page keeps of it.
    static bw_string gate_record(const QString &bwid, bool special);
    // A found row's cells open or closed.
    void set_row_flags(int row, bool open);
    // The counts of the view, hidden while no account fills them.
    void hide_empty_numbers();
    // The days and tips an expiry cell is coloured by, worked out once for
    // the cells of a find.
    struct s_expiry_marks
    {
        qint64 today = 0;
        qint64 soon = 0;
        QString expired_tip;
        QString soon_tip;
    };
    s_expiry_marks expiry_marks() const;
    // Those of the last find, for the cells of its rows.
    s_expiry_marks found_marks;
    static void colour_expiry(qint64 expiry, const s_expiry_marks &marks, QBrush &background, QString &tip);
    void find_shown_account();
    // An account's kept fields, read from its record's bytes, added to the
    // list: a log-on makes no text of them.
    void append_account(const QByteArrayView *fields, bw_account_list &list);
    void append_account(const bw_string &record, bw_account_list &list);
    // The keys append_account reads, in their order.
    static const QByteArrayView account_keys[];
    // A picture file chosen for the account on view, bounded; empty when none.
    QByteArray chosen_picture(const QString &title_key, const QString &type_text, QString *path);
};

#endif
