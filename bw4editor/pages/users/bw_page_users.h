#ifndef BW_PAGE_USERS_H
#define BW_PAGE_USERS_H

#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include "bw4editor/pages/bw_found_order.h"
#include "bw4editor/pages/bw_global_edit_left.h"
#include "bw4editor/pages/bw_own_rights.h"
#include "bw4editor/pages/bw_page_conflicts.h"
#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/bw_record_ticks.h"
#include "bw4editor/pages/bw_create_wait.h"
#include "bw4editor/pages/bw_save_answer.h"
#include "bw4editor/pages/bw_save_wait.h"
#include "bw4editor/pages/bw_shown_rows.h"
#include "bw4editor/pages/bw_taken_names.h"
#include "bw4editor/pages/bw_shared_texts.h"
#include "bw4editor/pages/users/bw_user_list.h"
#include "bw4editor/pages/users/bw_page_users_results.h"
#include "bw4editor/pages/users/bw_user_result_display.h"
#include "bw4editor/pages/users/bw_users_found_model.h"
#include "bw4editor/widgets/bw_label.h"
#include "bw4editor/widgets/bw_table_view.h"
#include "bw4editor/widgets/bw_table_widget.h"
#include "bw4editor/widgets/bw_widget.h"
#include "bw4editor/widgets/e_user_type.h"
#include "core/store/bw_table.h"
#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

// Which page slot a form-row builder connects its new control to.
enum e_slot_users : int {
    su_none = 0,
    su_find = 1,
    su_title = 2,
    su_first_name = 3,
    su_middle_name = 4,
    su_last_name = 5,
    su_username = 6,
    su_password = 7,
    su_email = 8,
    su_studentno = 9,
    su_address = 10,
    su_town = 11,
    su_county = 12,
    su_postcode = 13,
    su_other_line_1 = 14,
    su_other_line_2 = 15,
    su_other_line_3 = 16,
    su_extra_time = 17,
    su_user_type = 18,
    su_status = 19,
    su_account_id = 20,
    su_gender = 21,
    su_other_menu_1 = 22,
    su_other_menu_2 = 23,
    su_dob = 24,
    su_regdate = 25,
    su_email_to = 26,
    su_user_groups = 27,
    su_linked_content = 28,
    su_privileges = 29,
    su_results_type = 30,
    su_result_date = 31,
    su_results_shortcut = 32,
    su_results_cancelled = 33
};


// One content record as the users page keeps it: enough for the linked-content
// lists and for finding by linked content.
struct s_users_content
{
    QString bwid;
    int c_type = 0;
    int status = -2;
    QString name;
    QString account_id;
    bw_string record;
    int listed = 0;  // 2 once a results group has handled it
};

// The users page: finding users, editing many or one of them, and creating
// or importing new ones.
class bw_page_users : public QWidget
{
    Q_OBJECT

public:
    // The tables whose records the page shows, its own and those it names:
    // the dock hands it every notice of any of them.
    static inline const QStringList shown_tables{"users", "usergroups", "accounts", "content_records", "settings"};
    // The limits of one import, so a wrong file cannot swamp the page.
    static constexpr qint64 import_max_bytes = 5 * 1024 * 1024;
    static constexpr int import_max_rows = 10000;
    static constexpr int create_max_rows = 1000;
    static constexpr int feedback_max_users = 50000;
    static constexpr int import_field_length = 100;
    static constexpr int import_max_sections = 200;
    static constexpr int create_time_out = 20000;
    static constexpr int history_time_out = 40000;
    static constexpr int editor_close_delay = 250;

    QString connection_name;
    bw_string db_settings;
    bw_string spec;
    QString spec_source;  // the page's texts as given, role-title placeholders and all
    // The logged-on user's rights, shared by the dock's pages; own_record,
    // own_user's type and read_only are what the page's controls read of
    // them, taken afresh whenever they change.
    QPointer<bw_own_rights> own_rights;
    bw_string own_record;
    s_user_details own_user;
    int pdf_results_access = 0;
    bool read_only = true;
    bool can_verify = false;
    bool can_act_as_proxy = false;
    bool can_view_previews = false;
    QVBoxLayout *page_layout = nullptr;
    QTabWidget *users_tabs = nullptr;
    bw_string display_levels;
    QPointer<QTimer> link_glow_timer;
    int link_glow_step = 0;
    void start_link_glow();

    bw_widget find_first_name, find_last_name, find_username, find_user_type, find_status,
        find_user_group, find_accounts, find_linked_content, find_student_number, find_any_text;
    QLabel *found_number_label = nullptr;
    // The last find's users, as positions in user_list, in the table's order:
    // the first found_at_most of them are listed.
    QList<int> found_users;
    bw_found_order found_order;
    // The users ticked, by id, listed or not.
    bw_record_ticks ticks;
    // The users with a change waiting or sent, each as their row shows them
    // (user_in_view), beside the list: what the finds and sorts read of them.
    bw_shown_rows<bw_user_list> shown_users;
    void list_shown_users();
    // The find in the table's order as far as it is listed.
    void order_found_users(int column, Qt::SortOrder order);
    QAnyStringView found_sort_key(int user, int column, QString &made) const;
    void found_order_changed(int column, Qt::SortOrder order);
    void list_found_users();
    QPushButton *find_minus_button = nullptr;
    QPushButton *find_plus_button = nullptr;
    QPushButton *find_button = nullptr;
    QPushButton *save_button = nullptr;
    int find_advanced_detail = 0;
    int find_max_level = 1;
    QFrame *global_edit_line = nullptr;
    bw_widget global_edit_what_to_change, global_edit_range, global_edit_user_groups,
        global_edit_extra_time, global_edit_yes_no, global_edit_account, global_edit_status,
        global_edit_user_type, global_edit_linked_content, global_edit_change_button;
    int select_all_state = 0;
    // The found users: a view over rows that are places in user_list.
    bw_users_found_model *users_model = nullptr;
    bw_table_view *users_table = nullptr;
    // A found row's cell changed by the page moves the row to its place in
    // a sorted table, as a table of items moves it.
    void place_changed_row(const QModelIndex &first, const QModelIndex &last, const QList<int> &roles);
    bw_table *users_db = nullptr;
    bw_table *accounts_db = nullptr;
    bw_table *usergroups_db = nullptr;
    bw_table *content_db = nullptr;
    QList<s_users_content> content_list;
    bw_user_list user_list;
    QHash<QString, QString> account_names;
    QList<QString> user_type_titles;
    QList<QString> status_labels;
    bw_table_edit_combo cell_editor;
    QList<s_change> change_queue;
    bool block_edits = true;
    bw_string shown_user;
    // The panel's text field being typed in: it keeps the user's own form of
    // the text while that stands for what the save sends; once left, or once
    // a save takes its edit, it shows the text as it is sent and stored.
    QPointer<QLineEdit> typing_field;

    QLabel *individual_title_label = nullptr;
    QPushButton *previous_user_button = nullptr;
    QPushButton *next_user_button = nullptr;
    bw_widget individual_title, individual_first_name, individual_middle_name,
        individual_last_name, individual_username, individual_password, individual_user_type,
        individual_status, individual_accounts, individual_extra_time, individual_email,
        individual_student_number, individual_address, individual_town, individual_county,
        individual_postcode, individual_gender, individual_date_of_birth,
        individual_registered_date, individual_other_menu_1, individual_other_line_1,
        individual_other_line_2, individual_other_line_3, individual_other_menu_2,
        individual_user_groups_box, individual_linked_content_box, individual_privileges_box,
        individual_email_results;
    QList<bw_widget> individual_rows;
    QPushButton *individual_show_button = nullptr;
    QPushButton *individual_hide_button = nullptr;
    QPushButton *individual_save_button = nullptr;
    QPushButton *email_details_button = nullptr;
    QPushButton *save_as_template_button = nullptr;
    QPushButton *history_button = nullptr;
    QPushButton *activity_button = nullptr;
    bw_widget individual_change_history;
    int individual_display_level = 0;
    int individual_max_level = 2;
    QPointer<QParallelAnimationGroup> animation_group;
    QList<QPointer<QWidget>> collapsing_widgets;
    QPointer<QVBoxLayout> results_layout;
    QPointer<QVBoxLayout> result_cards_layout;
    QPointer<bw_label> results_heading;
    QList<QPointer<QLabel>> result_group_labels;
    bw_widget results_display_type, results_shortcut, results_start_date, results_end_date,
        results_display_cancelled;
    QHash<QString, QString> colours;
    QString date_format_long_day, date_format_long_no_day, date_format_time_only;

    bw_table_widget *create_table = nullptr;
    QPushButton *import_button = nullptr;
    bw_widget create_account_menu;
    bw_widget create_email_users;
    QPushButton *create_button = nullptr;
    QString last_import_directory;

    // Live exam status, amending a result and the station's replies to the users page
    static constexpr int live_time_out = 20000;
    static constexpr int result_action_time_out = 2000;
    static constexpr int explanation_minimum = 15;
    bw_user_result_display live_display;
    void replace_live_panel();
    void build_live_panel();
    void release_live_panel();
    bool may_force(bool paused) const;
    // A colour of the station's table by its label, whatever its case.
    QString named_colour(const QString &label) const;
    QString result_colour(const bw_string &content, int level, bool cancelled) const;
    static int live_progress(const QString &progress);
    static QString last_contact_text(const QString &stamp, const QDate &today, const QString &today_text,
                                     const QString &yesterday_text, const QString &time_format,
                                     const QString &date_format);
    // A typed explanation as it is sent: blanks simplified; empty when it is
    // too short or holds an angle bracket (why, in refusal).
    static QString explanation_to_send(const QString &typed, QString &refusal);
    // The amended percentage in hundredths, rounded to the nearest.
    static qint64 hundredths(double percent);
    static QString percent_text(double percent);
    // An amended percentage as the computed ones are shown: two decimals.
    static QString percent_shown(qint64 hundredths);
    // A pass level's name in its content; "level 3" where it has none.
    QString pass_level_name(const bw_string &content, int level) const;
    // The amendment record of one result: what changed, and the outside
    // system's call when its content asks for one.
    struct s_amend_input
    {
        double percent = 0;
        int level = 0;  // the menu's entry + 1
        qint64 percent_int = 0, percent_int_manual = -1;
        int pass_level = 0, pass_level_manual = -1;
        QString ruid;
        bw_string content;  // empty when the content record is not cached
        bw_string user;     // the shown user
        bw_string account;  // the shown user's account
    };
    static bw_string amendment(const s_amend_input &input);
    static QString external_call(const QString &call_template, const QHash<QString, QString> &values);
    static int external_port(const QString &text);
    static QString access_prefix(int user_type);
    QString amend_command(const QString &user_bwid, const QString &ruid, const QString &explanation,
                          const bw_string &amendment_record) const;
    QString cancel_resurrect_command(const QString &action, const QString &user_bwid, const QString &ruid,
                                     const QString &explanation) const;
    static QString person_name(const bw_string &person);
    // The shown user as the heading names them: first and last name, and the username.
    QString shown_user_name() const;
    QString stamp_text(const QString &stamp) const;
    QString amendment_change_text(bool percent_changed, bool level_changed, const QString &percent_str,
                                  const QString &percent_str_manual, int pass_level, int pass_level_manual,
                                  const bw_string &content) const;
    void change_history_reply(const QString &data);
    void user_activity_reply(const QString &data);
    void amend_result_reply(const QString &data);
    void results_reply(const QString &data);
    void cancel_resurrect_result_reply(const QString &data);
    // Over the result records and cards, whose types the results column
    // gives (bw_page_users_replies.h)
    static int card_at(const QString &link, qsizetype cards);
    template <class R, class C>
    void amend_from_card(const QString &link, QList<R> &records, QList<C> &cards);
    template <class R, class C>
    void apply_amend_reply(const bw_string &reply, QList<R> &records, QList<C> &cards);
    template <class R, class C>
    void apply_cancel_resurrect_reply(const bw_string &reply, QList<R> &records, QList<C> &cards);
    // The result a successful reply names, or null (a failure is told with the text of that key).
    template <class R>
    R *replied_result(const bw_string &reply, QList<R> &records, const char *failure_key);

    bw_page_users(QWidget *parent, QString spec_text, QString settings);
    ~bw_page_users() override;

    void clear();
    QString find_display_level();
    void update_settings(QString settings, e_user_type type, QString user, bw_table *users,
                         bw_table *accounts, bw_table *usergroups, bw_table *content_records);
    // What the dock calls is virtual, so that a test page can stand in for it.
    virtual bool check_for_save(bool ask);

    // Form-row builders: caption at (row, column), control beside it.
    void add_line_edit(bw_widget &row, QGridLayout *grid, const QString &row_spec, int grid_row,
                       int column, int span, int slot);
    void add_line_edit(bw_widget &row, QGridLayout *grid, const QString &row_spec, int grid_row,
                       int column, int slot);
    void add_combo_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int grid_row,
                       int column, int span, int slot);
    void add_spin_edit_box(bw_widget &row, QGridLayout *grid, const QString &row_spec,
                           int grid_row, int column, int span, int slot);
    void add_date_edit_box(bw_widget &row, QGridLayout *grid, const QString &row_spec,
                           int grid_row, int column, int slot);
    void add_check_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int grid_row,
                       int column, int span, int slot);
    void add_check_box_list(bw_widget &row, QGridLayout *grid, const QString &row_spec,
                            int grid_row, int column, int slot);
    void add_text_list(bw_widget &row, QGridLayout *grid, const QString &row_spec, int grid_row,
                       int column, int slot);

    void adjust_find_display();
    void individual_hide_show();

    void add_change_to_queue(QString bwid, QString tag, QString value);
    void create_table_activate_cell(int row, int column);
    void create_users_feedback(QString data);

    void display_individual_user(QString bwid);
    void update_individual_user_group(QString account_id);
    void update_linked_content(QString account_id, e_user_type type);
    void update_privileges_options(e_user_type type);
    // A row of a card rolls open to its full height, or shut: sideways it
    // keeps its width, so its words are never cut while it moves.
    void animate_change(QWidget *widget, int collapsed, int full, bool expand);
    // A form of a card opening or closing, each of its widgets to its own height.
    void animate_form(const QList<QPointer<QWidget>> &form, bool expand);

    // The logged-on user as the rights gate reads them, as they stand now.
    bw_page_rules::s_asker asker() const;
    // A user's record as the local table holds it now.
    bw_string user_record(const QString &bwid) const;
    // The gate's answer to a change of a user's field, logged when refused.
    bool may_queue(const QString &bwid, const QString &tag, const QString &value) const;
    // Why the gate refuses the change now, logged; empty when it allows.
    QString queue_refusal(const QString &bwid, const QString &tag, const QString &value) const;
    // The own rights as the page's controls read them.
    void take_own_rights();
    // The find levels as the own rights give them.
    void set_find_levels();
    // A field as stored again, where the gate refused a change of it
    // (bw_page_rules::tell_refused, drop_refused_changes).
    void show_stored(const QString &bwid, const QString &tag);
    // Whether the gate lets the field of the user be changed at all; nothing logged.
    bool field_open(const bw_string &user, const QString &tag) const;
    bool may_act_on_shown_user() const;
    bool may_create_users() const;
    QString create_refusal() const;
    // Whether a record belongs to the logged-on user's accounts, by whole ids.
    bool in_own_accounts(const bw_string &record, bool any_account_counts) const;
    // Whether the panel offers this privilege for a user of this type.
    bool privilege_offered(int type, const QString &key) const;
    // A message for the log with every password element's value blanked.
    static QString redacted(QString message);
    // The import file's lines cut into fields, quotes and commas understood.
    static QList<QStringList> parse_import(const QString &text);

    // Panel field edits and data-change notices.
    // A save waits for the station's notices of what it sent: sent and not
    // yet answered, it is the record as the station will hold it, under the
    // pending changes; the station holding it (in its own form too) confirms
    // it. Unanswered by the next sync, or refused, it is told, and what it
    // sent shows as changes still to be saved.
    static constexpr int save_wait_time = bw_save_wait::wait_time(create_time_out);
    bw_save_answer *save_answer = nullptr;
    // The create tab's rows on their way, until the station answers them.
    bw_create_wait create_wait;
    void enable_create();
    // The fields the station changed under the user's pending changes.
    bw_page_conflicts conflicts;
    void individual_text_change(QString tag, QString value);
    // Whether the logged-on user may change this field of the shown user.
    bool panel_field_locked(const QString &tag) const;
    void enable_save_buttons();
    void apply_panel_rights();
    // The change history names the panel's fields by the panel's captions.
    void name_history_fields();
    void update_individual_heading();
    void panel_text_edit(const QString &tag, const QString &value);
    // A panel field left (focus gone, Return): drawn as the save sends it.
    void panel_field_left(QLineEdit *field);
    void panel_menu_edit(const bw_widget &row, const QString &tag, int index);
    void drop_queued(const QString &bwid, const QString &tag);

    // What the page shows of a user is what a save sends: the stored record
    // with the user's own pending changes laid over it. One function draws
    // it into the user's row and, when the user is shown, into the panel, and
    // every road passes it: an edit, a notice of any field, of the account,
    // the type or the rights, a find, a re-sort, a save question's No.
    bw_string user_in_view(const QString &bwid) const;
    // An action that tells what the station holds of a user (the e-mail of
    // the details, a template made of them) waits for the answer to a save
    // of that user: it runs once the station holds what was sent, and not at
    // all when the save is refused or never answered, which the user reads.
    struct s_after_save
    {
        QString bwid;
        const char *not_done_key = nullptr;
        std::function<void()> action;
    };
    QList<s_after_save> after_save;
    bool user_awaited(const QString &bwid) const;
    void after_user_saved(const QString &bwid, const char *not_done_key, std::function<void()> action);
    // The answer to a save: confirmed runs the actions whose user the
    // station now holds as sent; not confirmed drops them all.
    void settle_after_save(bool confirmed);
    // What an action that follows a save first asks: the shown user's edits
    // not yet saved are saved (the user agreeing); false when they stay.
    bool saved_first(const QString &bwid, const char *question_key, const char *not_saved_key);
    // The shown user's edits saved first, then the act once the station
    // holds them.
    void act_on_saved_user(const char *question_key, const char *not_saved_key,
                           void (bw_page_users::*act)(const QString &bwid));
    void email_details_of(const QString &bwid);
    // The global edit's action applied to the users found, once asked about.
    void global_edit_apply(const QString &action, const QStringList &targets, bw_global_edit_left left);
    // A user as the page names one to the user reading: first and last
    // name as the row shows them, or the username.
    QString shown_user_words(const QString &bwid) const;
    void save_template_of(const QString &bwid);
    bw_string user_base(const QString &bwid) const;
    // The marks of the user's fields the station changed under pending
    // changes, where the row and the panel show them.
    void draw_conflicts(const QString &bwid, bool panel);
    // The conflicts among what is to be saved asked about; false when nothing is to go now.
    bool settle_conflicts();
    // The words of a field's value as the row and the panel show it.
    QString value_words(const QString &tag, const QString &value) const;
    void follow_pending(const QString &bwid, const QString &tag, const QString &now);
    // A pending account that names one of the accounts the station deleted
    // is a conflict, marked and told: the save cannot send it.
    void follow_gone_accounts(const QStringList &deleted);
    // A user as the page names one: first and last name, and the username.
    QString user_words(const QString &bwid) const;
    // Usernames, which the station keeps unique: checked against every
    // username taken (bw_taken_names), stored or on its way.
    bw_taken_names taken_usernames{Qt::CaseSensitive};
    bw_taken_names::s_sources username_sources() const;
    // Why the username is taken for the user of the id; empty when it is free.
    QString username_taken(const QString &username, const QString &bwid) const;
    // The station renamed a role title: every menu, cell and text that names
    // a type follows it.
    void follow_role_titles();
    // The user's type titles and the page's texts made from this station's
    // settings.
    void take_role_titles();
    void show_user(const QString &bwid);
    void draw_row(const QString &bwid, const bw_string &view);
    void draw_panel(const bw_string &view);
    // The value a panel field's typed text stands for, as its slot queues it.
    static QString panel_value(const QString &tag, const QString &typed);
    // A list edit is a change to the stored list: the ids ticked on and off.
    // Ids the list does not show stay as stored. An edit lives while the
    // queue holds its tag, whose value it keeps in step with the stored list.
    struct s_list_edit
    {
        QStringList added;
        QStringList removed;
    };
    QHash<QString, s_list_edit> list_edits;  // by list_key
    static QString list_key(const QString &bwid, const QString &tag);
    static QString edited_list(const QString &stored, const QString &run_tag, const s_list_edit &edit);
    void list_edit(const QString &bwid, const QString &tag, const QString &id, bool on);
    // The result addresses: the rows show only the first of the list, so an
    // edit of them changes the entries whose rows changed, and no other.
    static constexpr int address_rows = 10;
    static QStringList addresses_shown(const QString &list);
    void addresses_edit(const QString &bwid, const QStringList &rows);
    // A change sent and not answered is pending again, over the field as the
    // station holds it now: a list as what the sent list added to and took
    // out of the list it was sent over (`base`, when known), another field
    // as sent, a conflict where the station changed it since.
    void pend_again(const QString &bwid, const QString &tag, const QString &sent, const QString *base);
    // The (id, name) rows the panel's lists offer: the groups of an account,
    // the content a user of the account and type may be linked to.
    QList<std::pair<QString, QString>> group_rows(const QString &account_id) const;
    QList<std::pair<QString, QString>> content_rows(const QString &account_id, int type) const;
    // The rows made of the tables, until a notice of groups or content.
    mutable QHash<QString, QList<std::pair<QString, QString>>> list_rows_cache;
    // A pending change set aside, and why: a key of the gate's refusals or of
    // the page's own reasons; a list's id where one entry of it went.
    struct s_set_aside
    {
        QString bwid;
        QString tag;
        QString id;
        QString why;
        // The name the list offered the id by, for one the station deleted.
        QString name;
    };
    // The list edits and privilege ticks of a user that the user as shown no
    // longer takes (a group of an account not theirs, content or a privilege
    // not offered to their type) leave the queue; the lists follow the stored ones.
    QList<s_set_aside> settle_pending(const QString &bwid);
    // Every pending change the gate refuses now leaves the queue, with those
    // given; the rows and the panel show what stays, and the user reads which
    // changes went and why.
    void set_aside(QList<s_set_aside> set_aside_too = {});
    QString set_aside_words(const QList<s_set_aside> &set_aside) const;
    // A field's caption; with an id, the name of its record, or the name
    // given (the list's, for a record the station deleted), or the id.
    QString field_caption(const QString &tag, const QString &id, const QString &shown_name = QString()) const;
    // Set while a cell's typed text reaches the page: the cell is drawn, not
    // left to its editor.
    bool committing_cell = false;
    // The cell whose typed text is refused for its angle brackets: it keeps the text.
    QString refused_cell_id;
    int refused_cell_column = -1;
    // The cells of a found row open only where the gate lets the user change
    // their fields, from the user's record as it stands.
    void apply_row_rights(int row);
    // The flags the gate gives a found row's tick and its cells of the
    // first name, last name, user name, password and type.
    struct s_row_flags
    {
        Qt::ItemFlags tick;
        Qt::ItemFlags fields[5];
    };
    // The gate's questions of a found row's tick and cells, made once for all
    // the rows a list draws: each row is answered from its id and type.
    class row_rights
    {
    public:
        explicit row_rights(const bw_page_rules::s_asker &asking);
        s_row_flags of(QByteArrayView bwid, int user_type) const;

    private:
        std::vector<bw_page_rules::user_question> questions;  // the tick's, then the cells' in order
    };
    // A press on a locked cell leaves no cell current: keys typed next go
    // into no other user's row.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // User results: the shown user's result records and their cards
    static constexpr int user_results_time_out = 20000;
    static constexpr int cancel_resurrect_time_out = 2000;
    QList<s_result_details> result_records;
    QList<s_result_display> result_cards;
    static QList<s_result_details> parse_individual_results(const QString &data);
    void individual_results_reply(const QString &data);
    void request_user_results(const bw_string &user);
    void update_results_display();
    // The results column's heading as the options set it, before any result is counted.
    QString results_heading_text() const;
    void clear_results_display();
    void list_course_results(QList<int> contents, QString heading, QString style, qint64 first, qint64 last,
                             bool show_cancelled, e_result_type type);
    int card_index(const QString &link) const;
    void finish_animations();
    void open_close_panel(const QString &link, int which);
    QString amendment_text(const s_result_details &result, const bw_string &content, bool hide_numbers) const;
    void show_cancellation(s_result_display &card, const s_result_details &result, bool open);

public slots:
    // The own rights changed: the controls follow them at once, and what the
    // queue holds that they now refuse goes.
    void own_rights_changed();
    void individual_result_expand(QString link);
    void individual_result_cancel_expand(QString link);
    void individual_result_resurrect_expand(QString link);
    void individual_result_amend_expand(QString link);
    void individual_result_cancel_resurrect(QString link);
    // User results end

signals:
    void msg_display(QString msg);
    void call_to_connection_signal(QString msg, int timeout);
    void get_live_user_info(QString bwid);
    // A save of the users' changes has its answer: the station holds all it
    // sent (confirmed), or it refused the save or never answered it; then
    // what was sent is shown as changes still to be saved.
    void save_answered_signal(bool confirmed);

public slots:
    virtual void update_data(QStringList type_list, QStringList data_list);
    virtual void view_button_slot(QString bwid);
    void find_button_slot(bool clicked);
    void find_users_slot();
    void user_cell_changed(int row, int column);
    void user_type_edit(int selection);
    void save_button_slot();
    void users_tab_changed(int new_tab);
    void global_edit_button_slot(bool clicked);
    void display_previous_user(bool clicked);
    void display_next_user(bool clicked);

    void ic_title_slot(QString text);
    void ic_first_name_slot(QString text);
    void ic_middle_name_slot(QString text);
    void ic_last_name_slot(QString text);
    void ic_username_slot(QString text);
    void ic_password_slot(QString text);
    void ic_email_slot(QString text);
    void ic_studentno_slot(QString text);
    void ic_address_slot(QString text);
    void ic_town_slot(QString text);
    void ic_county_slot(QString text);
    void ic_postcode_slot(QString text);
    void ic_other_line_1_slot(QString text);
    void ic_other_line_2_slot(QString text);
    void ic_other_line_3_slot(QString text);
    void ic_extra_time_slot(int value);
    void ic_user_type_slot(int value);
    void ic_status_slot(int value);
    void ic_account_id_slot(int value);
    void ic_gender_slot(int value);
    void ic_other_menu_1_slot(int value);
    void ic_other_menu_2_slot(int value);
    void ic_dob_slot(QDate date);
    void ic_regdate_slot(QDate date);
    void ic_email_to_slot(int row, int column);
    void ic_user_groups_slot(int row, int column);
    void ic_linked_content_slot(int row, int column);
    void ic_privileges_slot(int row, int column);

    // The one place a save's answer reaches the page (save_answered_signal follows).
    void save_answered(bool confirmed, const QList<s_change> &unanswered, const QList<s_change> &bases,
                       const QString &why);
    void animation_finished();
    void link_glow_slot();
    void data_available_slot(QString type, QString data);
    void live_user_info_slot(QString bwid, QString data);
    void ic_results_type_slot(int value);
    void results_shortcut_slot(int value);
    void ic_result_date_slot(QDate date);
    void results_display_cancelled_slot(int state);
    void results_display_expand(QString link);
    // Live exam status of the shown user
    void live_result_pause_finish(QString type);
    void individual_result_amend(QString link);
    // The cards' view and pdf buttons: no control offers them; each says so.
    void individual_result_view_button_slot(QString link);
    void individual_result_pdf_button_slot(QString link);

    void user_cell_clicked(int row, int column);
    void header_clicked(int index);
    void global_edit_what_change(int index);
    void remove_all_cell_widgets();
    void show_change_history_slot();
    void show_activity_history_slot();
    void save_as_template_slot();
    void email_details_slot();
    void create_table_cell_move(int new_row, int new_column, int old_row, int old_column);
    void create_user_type_edit(int selection);
    void create_users_slot();
    void create_import_slot();
    void find_hide_show_minus_slot(bool clicked);
    void find_hide_show_plus_slot(bool clicked);
    void individual_hide_button_slot(bool clicked);
    void individual_show_button_slot(bool clicked);

private:
    void build_view_tab(QWidget *tab);
    void connect_line_edit(QLineEdit *edit, int slot);
    void connect_combo_box(QComboBox *combo, int slot);
    QString text(const char *key) const;
    QString question_title() const;
    bool ask(const QString &question);
    void set_candidate_cell(int row);
    void close_individual_view();
    // Users deleted at the station leave the list, the found rows and the
    // view, the find's count following.
    void take_out_deleted(const QStringList &deleted);
    // The fields the list keeps of a user's record (in the order of
    // bw_user_list::e_field), as views into its text, and its type and status.
    static void user_fields(QStringView text, QStringView *fields, int &user_type, int &status);
    s_user_details user_details(const bw_string &record) const;
    // The list of users read from the users table.
    void read_users();
    void fill_type_menus();
    void fill_group_menus();
    void fill_account_menus();
    void fill_content();
    void fill_results_options();
};

#endif
