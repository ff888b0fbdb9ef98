#ifndef BW_PAGE_CONTENT_H
#define BW_PAGE_CONTENT_H

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <utility>
#include <vector>

#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/pages/bw_create_wait.h"
#include "bw4editor/pages/bw_global_edit_left.h"
#include "bw4editor/pages/bw_own_rights.h"
#include "bw4editor/pages/bw_page_conflicts.h"
#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/bw_record_ticks.h"
#include "bw4editor/pages/bw_save_answer.h"
#include "bw4editor/pages/bw_taken_names.h"
#include "bw4editor/pages/bw_record_details.h"
#include "bw4editor/pages/bw_report_browsers.h"
#include "bw4editor/pages/content/bw_content_found_model.h"
#include "bw4editor/pages/content/bw_content_list.h"
#include "bw4editor/widgets/bw_splitter.h"
#include "bw4editor/widgets/bw_table_view.h"
#include "bw4editor/widgets/bw_table_widget.h"
#include "bw4editor/widgets/bw_widget.h"
#include "bw4editor/widgets/e_user_type.h"
#include "core/store/bw_table.h"
#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

// Which page slot a form-row builder connects the new control to.
enum e_slot_content : int {
    sc_none = 0,
    sc_find = 1,
    sc_sort_by_course = 2,
    sc_name = 3,
    sc_description = 4,
    sc_status = 5,
    sc_type = 6,
    sc_account_id = 7,
    sc_resume = 8,
    sc_sort_order = 9,
    sc_proxy = 10,
    sc_valid_for_type = 11,
    sc_valid_for = 12,
    sc_valid_from = 13,
    sc_valid_until = 14,
    sc_pass_category = 15,
    sc_dependent_content = 16,
    sc_access_value = 17,
    sc_access_external = 18,
    sc_result_external = 19,
    sc_amend_external = 20,
    sc_availability_c = 21,
    sc_availability_m = 22,
    sc_availability_s = 23,
    sc_available_value = 24,
    sc_lend_settings = 25
};

// Texts, tags and numbers of the content page that its tests share.
namespace bw_content_page_keys {
inline const QString content_dl = QStringLiteral("content_dl");
inline const QString last_content_tab = QStringLiteral("last_content_tab");
inline const QString find_advanced_detail = QStringLiteral("find_advanced_detail");
inline const QString individual_display_level = QStringLiteral("individual_display_level");
inline const QString individual_access_display_level = QStringLiteral("individual_access_display_level");
inline const QString sort_by_course = QStringLiteral("sort_by_course");
inline const QString screens_tab = QStringLiteral("screens_tab");
inline const QString change_command = QStringLiteral("editor_content_change");
inline const QString new_content_command = QStringLiteral("editor_new_content");
inline const QString create_screen_command = QStringLiteral("editor_c_edit_create_screen");
inline const QString new_content_feedback = QStringLiteral("new_content_feedback");
// A refusal of the station's: its "explanation" names the refused command first.
inline const QString station_error = QStringLiteral("station_error");
inline const QString cuid_alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
constexpr int cuid_length = 6;
constexpr int save_timeout_ms = 20000;
constexpr int create_timeout_ms = 20000;
constexpr int history_timeout_ms = 40000;
inline const QString history_entry_end = QStringLiteral("</change>");
constexpr int most_tags_compared = 500;
constexpr int most_tags_applied = 500;
constexpr int new_version_settings_timeout_ms = 180000;
constexpr int most_group_members = 1000;
constexpr int not_in_course_row = -99;
// Tabs of the page.
constexpr int find_tab = 0;
constexpr int view_tab_index = 1;
constexpr int access_tab_index = 2;
constexpr int screens_tab_index = 3;
constexpr int results_tab_index = 4;
}  // namespace bw_content_page_keys

// The content page: finds and lists the station's content records, shows and
// edits one of them, creates new ones, and embeds the exam editor on its
// screens tab. It never writes a record itself: every change is queued and
// sent as one message, and the station's data change brings it back.
// Operations live in topic files (bw_page_content_<topic>.cpp); members keep
// the order the design lists them in. What the dock calls is virtual, so that
// a test page can stand in for it.
class bw_page_content : public QWidget
{
    Q_OBJECT

public:
    // The tables whose records the page shows, its own and those it names:
    // the dock hands it every notice of any of them.
    static inline const QStringList shown_tables{"content_records", "content_edit", "accounts", "usergroups", "settings"};
    QString title_suffix;
    QPointer<bw_edit> editor;
    bool sync_edit_data_flag = false;
    bool editor_live_flag = false;
    bw_string database_settings;
    bw_string spec;
    // The logged-on user's rights, shared by the dock's pages; the three
    // below are what the page's controls read of them, taken afresh
    // whenever they change.
    QPointer<bw_own_rights> own_rights;
    int user_type = ut_guest;  // an e_user_type
    bw_string user_record;
    bool read_only = true;
    QVBoxLayout *main_layout = nullptr;
    QTabWidget *content_tabs = nullptr;
    QPointer<QWidget> access_tab;
    QPointer<QWidget> view_tab;
    bw_string display_levels;
    int last_content_tab = 1;
    bw_widget find_name;
    bw_widget find_description;
    bw_widget find_type;
    bw_widget find_account;
    bw_widget find_availability;
    bw_widget find_status;
    bw_widget find_any_text;
    bw_widget find_sort_by_course;
    QLabel *found_number_label = nullptr;
    QPushButton *find_minus_button = nullptr;
    QPushButton *find_plus_button = nullptr;
    QPushButton *save_button = nullptr;
    int find_advanced_detail = 0;
    int find_max_level = 1;
    QList<int> found_indexes;
    QList<QString> found_bwids;
    int found_position = -1;
    // The records the user ticked, by id, listed or not.
    bw_record_ticks ticks;
    // The kinds' icons by file, read from disk once rather than at every find.
    QHash<QString, QIcon> kind_icons;
    QFrame *find_separator = nullptr;
    bw_widget global_edit_what_to_change;
    bw_widget global_edit_range;
    bw_widget global_edit_status;
    bw_widget global_edit_type;
    bw_widget global_edit_account;
    bw_widget global_edit_change_button;
    int select_all_state = 0;
    bw_content_found_model *found_content_model = nullptr;
    bw_table_view *found_content_table = nullptr;
    QPointer<bw_table> content_records_table;
    QPointer<bw_table> usergroups_table;
    QPointer<bw_table> accounts_table;
    // The records in the user's scope, of each what the page finds by and shows.
    bw_content_list content_list;
    // Each cached record's name's rank among them all, in the one order of
    // the record tables: made at the first find after a change of the
    // records, so that the finds after it sort numbers. Emptied whenever a
    // record comes or its name changes.
    std::vector<int> name_ranks;
    void rank_names();
    // A record's name has changed, or a record has come in place of another.
    void names_changed();
    QHash<QString, QString> account_names;
    QList<s_account_details> accounts;
    QList<s_usergroup_details> usergroups;
    bw_table_edit_combo status_cell_editor;
    bw_table_edit_combo account_cell_editor;
    bw_table_edit_combo type_cell_editor;
    QList<s_change> change_queue;
    bool filling_widgets = true;
    int shown_record = -1;
    QLabel *shown_record_title = nullptr;
    QPushButton *previous_button = nullptr;
    QPushButton *next_button = nullptr;
    bw_widget individual_name;
    bw_widget individual_sort_order;
    bw_widget individual_description;
    bw_widget individual_status;
    bw_widget individual_type;
    bw_widget individual_accounts_box;
    bw_widget individual_course_content_box;
    bw_widget individual_advanced_label;
    bw_widget individual_proxy;
    bw_widget individual_valid_for_type;
    bw_widget individual_valid_for;
    bw_widget individual_valid_until;
    bw_widget individual_valid_from;
    bw_widget valid_for_default_label;
    bw_widget valid_from_default_label;
    bw_widget valid_until_default_label;
    bw_widget individual_access_tabs;
    bw_widget individual_pass_category_label;
    bw_widget individual_pass_category;
    bw_table_edit_combo pass_category_cell_editor;
    bw_widget individual_inherited_label;
    bw_widget individual_lend_settings;
    bw_widget individual_availability_borrow;
    bw_widget individual_access_borrow;
    bw_widget individual_advanced_borrow;
    bw_widget individual_pass_categories_borrow;
    bw_widget individual_pass_rules_borrow;
    bw_widget individual_options_and_buttons_borrow;
    QList<bw_widget> advanced_borrow_rows;
    QList<bw_widget> availability_borrow_rows;
    QList<bw_widget> pass_categories_borrow_rows;
    QList<bw_widget> lockable_rows;
    QList<bw_widget> individual_rows;
    QList<bw_widget> individual_level_rows;
    QPushButton *individual_show_button = nullptr;
    QPushButton *individual_hide_button = nullptr;
    QPushButton *individual_save_button = nullptr;
    QPushButton *individual_history_button = nullptr;
    bw_widget individual_change_history;
    QPointer<QListWidget> linked_user_groups_list;
    int individual_display_level = 0;
    int individual_max_level = 3;
    QPushButton *create_button = nullptr;
    QPushButton *individual_create_button = nullptr;
    QLabel *access_record_title = nullptr;
    QPushButton *access_previous_button = nullptr;
    QPushButton *access_next_button = nullptr;
    QPushButton *individual_access_show_button = nullptr;
    QPushButton *individual_access_hide_button = nullptr;
    QPushButton *access_save_button = nullptr;
    QList<bw_widget> access_level_rows;
    int individual_access_display_level = 0;
    bw_widget individual_available_label;
    // Sunday first, as the day fields of a record.
    bw_widget individual_available_day[7];
    bw_widget individual_available_start[7];
    bw_widget individual_available_end[7];
    bw_widget individual_course_c_availability;
    bw_widget individual_course_m_availability;
    bw_widget individual_course_s_availability;
    // The access rows of one role: index 0 candidate ("C"), 1 tutor ("M"),
    // 2 learning manager ("S").
    bw_widget individual_ca_available[3];
    bw_widget individual_ca_view_result[3];
    bw_widget individual_ca_pdf_display_results_text[3];
    bw_widget individual_ca_pdf_results_text_detail[3];
    bw_widget individual_ca_verification[3];
    bw_widget individual_ca_verification_options[3];
    bw_widget individual_ca_ap_override[3];
    bw_widget individual_ca_override_options[3];
    bw_widget individual_ca_pdf_certificate[3];
    bw_widget individual_ca_dependent[3];
    bw_widget individual_ca_dependent_level[3];
    bw_widget individual_ca_dependent_time_number[3];
    bw_widget individual_ca_dependent_time_period[3];
    bw_widget individual_ca_content_box[3];
    bw_widget individual_ca_external_access[3];
    bw_widget individual_ca_external_result[3];
    bw_widget individual_ca_external_amend[3];
    QPointer<QWidget> results_tab;
    QPointer<QLabel> results_title;
    QPointer<QStackedWidget> results_stack;
    QPointer<QComboBox> report_selector;
    // ---- Results tab and reports (bw_page_content_results.cpp) ----
    QPointer<bw_results> results_builder;
    QPointer<bw_splitter> results_splitter;
    s_results_browser results_browser;
    QPointer<QParallelAnimationGroup> results_animation;
    s_qa_browser qa_browser;
    QPointer<bw_splitter> qa_splitter;
    void reset_results_view();
    QString report_html(const QString &body) const;
    QString shown_request_id() const;
    void show_report_reply(const bw_string &reply);
    bool may_view_change_history() const;
    bool may_see_question_analysis() const;
    bool may_list_panel_results() const;
    void clear_results_view();

    bw_page_content(QWidget *parent, QString spec, QString levels);
    ~bw_page_content() override;

    // ---- Frame (bw_page_content_frame.cpp) ----
    void clear();
    QString get_widget_name(const QString &prefix) const;
    void show_results_splitters(bool show);  // in bw_page_content_results.cpp
    int get_tree_selection_type() const;
    // "application_title: title_suffix", the title of the page's questions.
    QString question_title() const;
    void set_titles(const QString &name);
    // True for a typed text that a tagged message cannot carry ("<" or ">");
    // the refusal, naming the field, stands beside the given field, else in
    // the message window.
    bool refuse_markup(const QString &text, const QString &field_key, QWidget *field = nullptr);
    // The change history names the fields by the captions of the rows that
    // show them (bw_page_content_tabs.cpp, bw_page_content_pass.cpp).
    void name_history_fields();
    void name_pass_category_fields();

    // ---- Form-row builders (bw_page_content_builders.cpp) ----
    void add_label(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column, int span);
    void add_line_edit(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column, int span,
                       e_slot_content slot);
    void add_line_edit(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column,
                       e_slot_content slot);
    void add_text_edit(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column, int span,
                       e_slot_content slot);
    void add_combo_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column, int span,
                       e_slot_content slot, const QString &name, bool caption_above);
    void add_combo_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column, int span,
                       e_slot_content slot, const QString &name);
    void add_date_edit_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column,
                           int span, e_slot_content slot);
    void add_spin_edit_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column,
                           int span, e_slot_content slot, const QString &name);
    void add_check_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column, int span,
                       e_slot_content slot);
    void add_check_box_list(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column,
                            int row_span, int column_span, e_slot_content slot);
    void add_result_cat_list(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column,
                             e_slot_content slot);

    // ---- Tabs (bw_page_content_tabs.cpp) ----
    QWidget *build_find_tab();
    void build_view_tab();
    void build_access_tab();
    void build_results_tab();
    QMenu *build_create_menu();

    // ---- Display levels (bw_page_content_levels.cpp) ----
    QString find_display_level();
    void adjust_find_display();
    void individual_access_hide_show();
    void hide_show_time_edits();
    void individual_hide_show();
    // Whether a row tagged so shows for the kind at all.
    static bool tagged_for_kind(int tagged, int c_type);

    // ---- Log-on settings and cached lists (bw_page_content_settings.cpp) ----
    void update_settings(QString settings, e_user_type type, QString user, bw_table *content_records_db,
                         bw_table *content_edit_db, bw_table *usergroups_db, bw_table *accounts_db);
    // The cached content records, accounts and user groups in the user's
    // scope, with the menus that list them; the ids of the content records
    // read and left out of the scope into the list given.
    void read_scoped_lists(QStringList *hidden_ids);
    // The same after the own account or scope changed: the find shown again
    // over them, and the record on view where it is still in scope.
    void reread_scoped_lists();
    // The accounts the menus and the view's list offer, read from the table.
    void read_accounts();
    // A pending account list that ticks one of the accounts the station
    // deleted is a conflict, marked and told: the save cannot send it.
    void follow_gone_accounts(const QStringList &deleted);
    void enable_edit_buttons();
    // Whether the rights gate lets the user change any content at all.
    bool may_edit_content() const;
    // The logged-on user as the rights gate reads them, as they stand now.
    bw_page_rules::s_asker asker() const;
    // A content record as the local table holds it now, the station's
    // notices applied: the page keeps only what its rows show. Empty when
    // the table holds none.
    bw_string current_record(const QString &bwid) const;
    // The gate's answer to a change of a record's field, logged when refused.
    bool may_queue(const QString &bwid, const QString &tag, const QString &value) const;
    // Why the gate refuses the change now, logged; empty when it allows.
    QString queue_refusal(const QString &bwid, const QString &tag, const QString &value) const;
    // Whether a record of this account is in the user's scope: a learning
    // manager or tutor sees the content of the own account alone, at log-on
    // and at every notice after it.
    bool in_scope(const QString &account_id) const;
    // The own rights as the page's controls read them.
    void take_own_rights();
    // The find and view levels as the own rights give them.
    void set_levels();
    // A found row's controls as the rights gate opens them to the user: the
    // question whether a record's fields are closed (locked_question), asked
    // once for the rows.
    void set_row_rights(s_found_content_row &row, int index, const bw_page_rules::content_question &locked) const;
    bw_page_rules::content_question locked_question() const;
    // A field as stored again, where the gate refused a change of it
    // (bw_page_rules::tell_refused, drop_refused_changes).
    void show_stored(const QString &bwid, const QString &tag);
    // The editor's screen changes of content the gate keeps from the user go, and the user is told why.
    void drop_refused_screen_changes();
    // Queued changes of settings their record now borrows (a notice, or a
    // lender chosen) go, with their rows, and the user is told which and why;
    // those of one record alone where `only` names it. Every change queued or
    // withdrawn that touches_borrowing passes it.
    void drop_borrowed_changes(const QString &only = QString());
    // A kind, lend switch, borrow flag or borrowed block: a change of it may
    // make a record borrow what it changes.
    static bool touches_borrowing(const QString &tag);

    // ---- Find (bw_page_content_find.cpp) ----
    // The course's linked-content list and the three roles' dependent-content
    // lists, filled from the cached records.
    void populate_content_boxes();
    // The ticks of the four lists drawn from the shown record as edited; the
    // shown record's own row hidden from its dependent-content lists.
    void draw_content_lists();
    void hide_own_rows();
    // They are thousands of rows at a large station and nobody sees them
    // before a record is shown: a log-on empties them, and the first record
    // shown after it fills them.
    bool content_boxes_filled = false;
    void forget_content_boxes();
    // Fills them if a log-on has emptied them, the course's list with the
    // shown record's ticks and lock.
    void fill_content_boxes(bool locked);
    // Whether one cached record passes the find's tests; one with a change
    // waiting or sent by the fields its row shows (`shown`, when given).
    bool record_found(int index, int status, int kind, int availability, const QString &name,
                      const QByteArray &account, const QString &any_text, const bw_string *shown = nullptr);

    // ---- Found-content table (bw_page_content_table.cpp) ----
    void display_search_result();
    // The found rows' cell of a record's field (name, kind, status or
    // account) drawn from it as stored with the user's queued change over it;
    // in_place keeps the rows where they are, a sorted column too, as after
    // a choice in a cell, which stays under the pointer until the next sort.
    void draw_found_cell(const QString &bwid, const QString &tag, bool in_place = false);
    // A record that has left the user's scope goes from the page.
    void forget_record(int index);
    // The record view emptied, no record shown.
    void forget_shown();
    void update_table(int column, QString bwid, QString text, bool in_place = false);
    // One walk of the table for every row of the records marked by their
    // places among the cached records: a row's record is known by its
    // place, without its id read and looked up for each row.
    void update_table(int column, const std::vector<bool> &marked, const QString &text, bool in_place = false);
    QString kind_name(int c_type) const;
    QIcon kind_icon(int c_type, bool grouped);
    QString status_name(int status) const;
    QString account_text(const QString &account_id) const;
    // The row list of the course-grouped view.
    QList<int> course_grouped_rows() const;

    // ---- Change queue and save (bw_page_content_queue.cpp) ----
    void individual_text_change(const QString &tag, const QString &text);
    // A change of a record's field to the value: queued, or taken back out
    // of the queue when the value is the stored one.
    void queue_field(const QString &bwid, const QString &tag, const QString &value);
    // The shown record's tags whose edits wait in the queue, and the shown
    // record as the user sees it: the station's values with those edits over
    // them, and the settings it borrows from its lender. Every field, tick and
    // list of the view and access tabs is drawn from it.
    QStringList waiting_tags() const;
    bw_string shown_as_edited() const;
    // A record as stored with the user's queued changes of it laid over it.
    bw_string record_as_edited(int index) const;
    // A notice changed a record's tag from `before` to `after`: a waiting edit
    // of a list under it keeps the user's ticks and unticks, laid over the
    // list as it is now; one that comes to the stored list leaves the queue.
    void rebase_list_edits(const QString &bwid, const QString &tag, const bw_string &before, const bw_string &after);
    // The stored fields under the user's waiting edits, by record, as they
    // were when last edited or laid over a notice: the "before" of the next
    // notice, which the local table holds already when it is told (a list's
    // ticks are laid over it; another field changed under an edit is a
    // conflict). Of a record only the fields edited, never the record.
    QHash<QString, bw_string> edit_bases;
    // The fields of a record that wait in the queue.
    QStringList waiting_tags_of(const QString &bwid) const;
    // The field as the station will hold it once the save on its way is
    // answered (bw_save_answer::awaited): what an edit is laid over and a
    // value changed back is compared with.
    QString awaited_value(const QString &bwid, const QString &tag) const;
    // The field's base is the field as awaited now.
    void keep_edit_base(const QString &bwid, const QString &tag);
    // Takes a queued change of one record's tag back out of the queue; the
    // data left is made afresh from the tags still listed.
    void withdraw_change(const QString &bwid, const QString &tag);
    // The same, without the check of what the record borrows after it.
    void take_out_change(const QString &bwid, const QString &tag);
    bool check_name(const QString &bwid, const QString &name, int row);
    // The queue as one message for the station.
    QString change_message() const;
    // The record's save waiting for its answer: what it sent shows until the
    // station holds it; refused or unanswered, it is the user's pending
    // change again.
    bw_save_answer *save_answer = nullptr;
    void draw_view_field(const QString &bwid, const QString &tag);
    void save_settled(const QList<s_change> &fields);
    void save_answered(bool confirmed, const QList<s_change> &unanswered, const QList<s_change> &bases,
                       const QString &why);
    // The fields the station changed under the user's pending changes, marked
    // where the view shows them, and asked about at the save.
    bw_page_conflicts conflicts;
    void follow_pending(const QString &bwid, const QString &tag, const QString &now);
    void draw_conflicts();
    bool settle_conflicts();
    // The view's control of a field a conflict is marked on; null for none.
    QWidget *conflict_control(const QString &tag) const;
    // A field of a content record as the user knows it, for every message
    // that names one: the exam's settings by the exam editor's controls, the
    // page's own fields by the captions its history lists them with.
    QString field_words(const QString &tag) const;
    // A value of such a field as its control shows it: a tick ticked or
    // not, a menu's choice by its name.
    QString value_words(const QString &tag, const QString &value) const;
    // A record by its name, for the same messages.
    QString record_words(const QString &bwid) const;

    // ---- Shown record (bw_page_content_view.cpp) ----
    void display_individual_content(QString bwid);
    // The record is read-only for this user.
    bool record_locked(int index) const;
    bool record_locked(int index, const bw_page_rules::content_question &locked) const;
    int find_record(const QString &bwid) const;

    // ---- Creating content (bw_page_content_create.cpp) ----
    // Six characters of the id alphabet, each drawn on its own.
    static QString new_cuid();
    // The name for new content: the kind's own, or with the first number
    // from 2 on that makes it a name no record takes.
    QString free_content_name(const QString &name);
    // Content names, which the station keeps unique whatever their case,
    // against every name taken (bw_taken_names): the records the page holds,
    // the names the queue, or a save not yet answered, gives other records,
    // the content created in this session until its record comes, and the
    // names the station refused to create (taken by content of an account
    // the user does not see).
    bw_taken_names taken_names{Qt::CaseInsensitive};
    bw_taken_names::s_sources name_sources();
    // The name of the content being created, until the station's answer.
    QString name_on_its_way;
    bool name_known(const QString &name, const QString &except_bwid);

public slots:
    // The own rights changed: the controls follow them at once, and what the
    // queue holds that they now refuse goes.
    void own_rights_changed();
    virtual bool check_for_save(bool ask);
    // The help topic of the tab in view, the exam editor's own tabs included.
    QString help_topic() const;
    void remove_all_cell_widgets();
    virtual void update_data(QStringList type_list, QStringList data_list);
    void data_available_slot(QString type, QString data);
    void add_change_to_queue(QString bwid, QString tag, QString data);
    void join_screen(QString bwid, QString screen);
    void upload_update(int value);
    void find_button_slot(bool clicked);
    void sort_by_course_change(int state);
    void find_content_slot();
    // The find as set, over the cached records, without the save question.
    void run_find();
    void found_content_cell_clicked(int row, int column);
    void save_button_slot();
    void content_tab_changed(int new_tab);
    void view_button_slot(QString bwid);
    void individual_show_button_slot(bool clicked);
    void individual_hide_button_slot(bool clicked);
    void individual_access_show_button_slot(bool clicked);
    void individual_access_hide_button_slot(bool clicked);
    void find_hide_show_minus_slot(bool clicked);
    void find_hide_show_plus_slot(bool clicked);
    // Sorts the found rows again when the table is sorted by the column.
    void header_clicked(int index);
    void display_previous_content(bool clicked);
    void display_next_content(bool clicked);
    // ---- Results tab and reports (bw_page_content_results.cpp) ----
    void show_linked_user_groups_slot();
    // The shown record's name and user groups into their window.
    void fill_linked_user_groups();
    // The history and user groups of the record shown so far emptied and hidden.
    void hide_history_and_user_groups();
    void show_change_history_slot();
    void results_report_select(int index);
    void individual_results(QString selection, int type);
    // ---- end of results tab and reports ----
    void ic_name_slot(QString text);
    void ic_description_slot();
    void ic_status_slot(int value);
    void ic_type_slot(int value);
    void ic_resume_slot(int value);
    void ic_sort_order_slot(int value);
    void ic_proxy_slot(int value);
    void ic_valid_for_type_slot(int value);
    void ic_valid_for_slot(int value);
    void ic_valid_from_slot(QDate selection);
    void ic_valid_until_slot(QDate selection);
    void ic_available_value_slot(int value);
    void create_content(QString which, int type);
    void call_to_connection_slot(QString message, int timeout);

    // ---- In-cell editing and global edit (bw_page_content_cells.cpp) ----
    void type_edit(int selection);
    void status_edit(int selection);
    void account_edit(int selection);
    void found_content_cell_changed(int row, int column);
    void global_edit_what_change(int selection);
    void global_edit_button_slot(bool clicked);

public:
    // The global edit queued over the taken records once asked about, what
    // it left told, and its save asked.
    void global_edit_apply(const QString &what, const QStringList &taken, bw_global_edit_left left);
    // A field of a found record as its row shows it: the stored value under
    // what a save sent and the user's own pending change.
    QString shown_field(const QString &bwid, const QString &tag) const;
    // A choice of a cell editor shown in every row of the record, wherever a
    // re-sort has moved it, and queued when it changes what the row showed.
    void show_cell_choice(const QString &bwid, int column, const QString &text, const QString &tag,
                          const QString &value);

    // ---- Lending and borrowing, availability times, external links
    // (bw_page_content_lend.cpp, _times.cpp, _external.cpp) ----
public:
    // The six borrow menus of the view tab, in one order: availability,
    // access, pass categories, advanced, pass rules, options and buttons.
    std::array<bw_widget *, 6> borrow_rows();
    void populate_borrow_menus();
    void borrow_options_hide_show();
    // Enables the lending, borrow, day-time and link rows of a shown record
    // as the lock and its borrowed groups allow, and fills the link texts.
    void enable_lend_rows(bool locked);
    void enable_time_edits(const bw_string &shown, bool locked);
    void display_external_links(const bw_string &shown, bool locked);
    // A station change of the shown record's borrow, day or link field (or a
    // whole role block) shows in its own row; a field with an edit waiting
    // keeps what the user typed.
    void refresh_lend_time_link_row(const QString &tag);
    // The object name of the widget that sent the signal, or of its parent
    // or grandparent, whichever first starts with the prefix.
    QString sender_name(const QString &prefix) const;
    // The values of a link text, one per label, in label order; empty when
    // the text holds too few. Values may hold ":" and ",".
    static QStringList read_external_text(const QString &text, const QStringList &labels);
    static bool valid_external_host(const QString &host);
    static bool valid_external_port(const QString &port);
public slots:
    void ic_lend_settings_slot(int value);
    void ic_available_time_slot(const QTime &time);
    void ic_access_external_slot(QString text);
    void ic_result_external_slot(QString text);
    void ic_amend_external_slot(QString text);
private:
    // The keys of the five kinds' names, in the order of the kinds.
    static constexpr const char *kind_keys[5] = {"course_name", "exam_name", "survey_name", "lesson_name",
                                                 "message_name"};
    // The days of the availability rows, as their keys name them.
    static constexpr const char *day_names[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    void queue_external_text(const QString &text, int link, int role);

public:
    // The user may run a global edit: a super user, or a database manager
    // given the right.
    bool may_global_edit() const;
    // The user may turn the record into kind `to`: courses and messages are
    // a super user's alone, on either side.
    bool may_set_kind(int index, int to) const;
    // Active (1) and active but closed (2) need a published version of an
    // exam, survey or lesson.
    bool needs_publishing(int index, int status) const;
    QString publishing_refusal(int index) const;

    // ---- Role access, pass categories, accounts and linked content
    //      (bw_page_content_access*.cpp, bw_page_content_pass*.cpp) ----
public slots:
    void ic_access_value_slot(int value);
    void ic_access_dep_content_slot(int row, int column);
    void ic_availability_c_slot(int value);
    void ic_availability_m_slot(int value);
    void ic_availability_s_slot(int value);
    void ic_account_id_slot(int row, int column);
    void ic_course_content_slot(int row, int column);
    void ic_result_pass_cat_clicked_slot(int row, int column);
    void ic_result_pass_cat_slot(int row, int column);
    void ic_result_pass_cat_col_change_slot(int selection);
    void ic_result_pass_cat_retake_access_slot(int selection);
    void ic_result_pass_cat_retake_period_slot(int selection);
    void ic_result_pass_cat_retake_time_slot(int value);

public:
    // The role block of the access tab's current sub-tab ("candidate_access",
    // "tutor_access", "learning_manager_access"); empty for any other tab.
    QString access_block() const;
    int access_role() const;
    // The selector, number and list rows of one role's sub-tab.
    QList<bw_widget *> role_rows(int role);
    // The role rows, the course availability and the dependent-content lists
    // filled from a record, locked while the record borrows its access.
    void display_access_settings(const bw_string &record, bool locked);
    // One role's rows filled from a record: every row, or only the rows that
    // show `field` of the role's block; a row showing one of the `keep` tags
    // (edits waiting) stays as it is. Values only, no locks.
    void display_access_role(const bw_string &record, int role, const QString &field, const QStringList &keep);
    // A station change of a role access field (or a whole role block) shows
    // in the rows of that field; false when the tag is no role's.
    bool refresh_access_row(const QString &tag, const bw_string &record, const QStringList &keep);
    // The list field as edited with one row's tick applied to it: a tick adds
    // the row's id, an untick takes it out; ids the list does not show stay.
    QString list_edit(const QString &tag, const QString &run_tag, QTableWidget *list, int row) const;
    // The record with the settings it borrows laid over its own, from a
    // lender that lends now: what its borrowed rows show. The cached record
    // keeps its own, as the station does.
    bw_string lent_settings(bw_string record) const;
    // The place of the lender the record borrows the group of the borrow
    // flag from, where it lends now; -1 when it borrows none of it.
    int lender_of(const bw_string &record, const QString &borrow_tag) const;
    // The tags of the shown record that a change of the tag of another
    // record changes, where that record is its lender.
    QStringList lent_tags(const QString &lender, const QString &tag) const;
    // The usergroups' cache follows a notice of one group: created, changed,
    // deleted or out of the user's scope.
    void take_usergroup(const QString &bwid);

signals:
    void call_to_connection_signal(QString msg, int timeout);
    void call_to_sync_update();
    void msg_display(QString msg);
    void show_progress(int range, QString title);
    void move_progress(int position);
    // The author stopped what the progress window showed.
    void stop_progress();

private:
    bool redisplaying = false;  // a data change shows the record again; the editor keeps its state

    // Data changes and station replies.
    bool data_change_waiting = false;  // a data change's closing steps wait for the open question to close
    bool redisplay_waiting = false;  // and they include showing the record again
    bool question_waiter_armed = false;  // finish_waiting_data_change is due
    QString new_content_reply_waiting;  // a "content created" reply heard under the question
    QString new_content_find_waiting;  // the name of a new record that arrived under the question
    QString awaited_new_content;  // a created record the station announced before sending it
    bw_create_wait create_wait{"content_create"};  // new content was asked for and the station has not answered
    // The create buttons enabled again, as far as the user's rights allow.
    void enable_create_buttons();
    // A record as the page caches it.
    static s_content_record_details cached(const bw_string &record);
    void wait_for_open_question();
    void finish_data_change(bool redisplay);
    void finish_waiting_data_change();
    // Finds the new record by its name on the find tab, an open edit saved first.
    void find_new_content(const QString &name);
    bool refresh_shown_editor(const QString &tag);  // true: the record view must be shown again
    // While edits of the shown record wait in the queue, the view is not shown
    // again whole: the row of a changed field follows on its own, unless that
    // field is among the waiting edits.
    void refresh_view_row(const QString &tag);
    void step_shown(int direction);
    void view_display_step(int &level, int step);
};

#endif
