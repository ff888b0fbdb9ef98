#ifndef BW_PAGE_FRAME_H
#define BW_PAGE_FRAME_H

#include <QAnyStringView>
#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>
#include <utility>

#include "bw4editor/pages/bw_create_wait.h"
#include "bw4editor/pages/bw_found_order.h"
#include "bw4editor/pages/bw_found_records_model.h"
#include "bw4editor/pages/bw_global_edit_left.h"
#include "bw4editor/pages/bw_own_rights.h"
#include "bw4editor/pages/bw_page_conflicts.h"
#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/bw_record_ticks.h"
#include "bw4editor/pages/bw_save_answer.h"
#include "bw4editor/pages/bw_taken_names.h"
#include "bw4editor/widgets/bw_table_view.h"
#include "bw4editor/widgets/bw_table_widget.h"
#include "bw4editor/widgets/bw_widget.h"
#include "bw4editor/widgets/e_user_type.h"
#include "core/store/bw_table.h"
#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

// The tags and texts every page of this frame uses alike.
namespace bw_page_frame_keys {
inline const QString bwid = QStringLiteral("bwid");
inline const QString name = QStringLiteral("name");
inline const QString status = QStringLiteral("status");
inline const QString special = QStringLiteral("special");
inline const QString account_id = QStringLiteral("account_id");
inline const QString create = QStringLiteral("create");
inline const QString delete_record = QStringLiteral("delete_record");
inline const QString tags_changed = QStringLiteral("tags_changed");
inline const QString data_changed = QStringLiteral("data_changed");
inline const QString find_level = QStringLiteral("find_advanced_detail");
inline const QString view_level = QStringLiteral("individual_display_level");
inline const QString import_folder = QStringLiteral("last_import_directory");
inline const QString history_data = QStringLiteral("change_history_data");
inline const QString change_end = QStringLiteral("</change>");
inline const QString error_colour = QStringLiteral("#ff8888");
}

// The words a page of this frame is told apart by: its notices, levels,
// rights, commands and the keys of its messages.
struct s_page_frame_names
{
    QString record_type;            // the table its notices and history name
    QString levels_element;         // its element among the saved levels
    QString cannot_edit;            // the right that keeps a user from editing its records
    QString records_word;           // the records as the global edit's message keys name them
    QString nothing_shown_warning;  // the history asked for with no record on view
    QString feedback;               // the station's reply to a create command
    QString counter;                // the number created, in that reply
    QString created_message;
    int history_time_out = 0;
    const bw_change_queue::s_keeper *queue = nullptr;
    bw_page_rules::e_gate_data data = bw_page_rules::gd_user_group;  // what the rights gate knows it as
};

// The frame of a page that finds station records, shows one, creates new
// ones typed or imported and changes many at once: its three tabs, the find
// and view levels, the found table, the change queue and its save, the
// change history, the create tab's import and command, the station's notices
// and the global edit. A page gives its own controls, columns and rules.
// Members are public for the dock and the tests.
class bw_page_frame : public QWidget, protected bw_found_records_source
{
    Q_OBJECT

public:
    static constexpr int change_time_out = 20000;
    static constexpr int max_tags_read = 500;
    static constexpr int max_create_rows = 1000;
    static constexpr int import_cell_length = 100;
    static constexpr int view_max_level = 1;
    // The found table's first columns; the view button is its last.
    static constexpr int col_bwid = 0, col_select = 1, col_name = 2;

    QString connection_name;
    bw_string database_settings;
    bw_string spec;
    // The logged-on user's rights, shared by the dock's pages; the three
    // below are what the page's controls read of them, taken afresh
    // whenever they change.
    QPointer<bw_own_rights> own_rights;
    e_user_type user_type = ut_guest;
    bw_string own_record;
    bool read_only = true;
    QVBoxLayout *page_layout = nullptr;
    QTabWidget *tab_widget = nullptr;
    bw_string levels;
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
    bw_widget global_edit_status;
    bw_widget global_edit_change_button;
    int select_all_state = 0;
    // The found rows over the records the page keeps, drawn as they come into sight.
    bw_table_view *found_table = nullptr;
    bw_found_records_model *found_model = nullptr;
    bw_table *accounts_table = nullptr;
    QList<s_change> change_queue;
    bool filling = true;
    QLabel *view_title_label = nullptr;
    QPushButton *previous_button = nullptr;
    QPushButton *next_button = nullptr;
    bw_widget individual_name;
    bw_widget individual_status;
    QList<bw_widget> individual_rows;
    QPushButton *individual_show_button = nullptr;
    QPushButton *individual_hide_button = nullptr;
    QPushButton *individual_save_button = nullptr;
    QPushButton *history_button = nullptr;
    bw_widget individual_change_history;
    int individual_display_level = 0;
    bw_table_widget *create_table = nullptr;
    QPushButton *import_button = nullptr;
    QPushButton *create_button = nullptr;
    QString last_import_directory;
    bool global_edit_connected = false;
    // True while the log-on's search runs: the record on view stays open.
    bool keeping_view = false;
    // The last find, as the page's places of its records, in the found
    // table's order: the first of them are listed, so a sort orders them all.
    QList<int> found_records;
    bw_found_order found_order;
    // The records the user ticked, by id, listed or not.
    bw_record_ticks ticks;
    // The save waiting for its answer: what it sent shows until the station
    // holds it; refused or unanswered, it is the user's pending change again.
    bw_save_answer *save_answer = nullptr;
    // The create tab's rows on their way, until the station answers them.
    bw_create_wait create_wait;
    // The fields the station changed under the user's pending changes.
    bw_page_conflicts conflicts;
    // Each pending field as awaited when it was edited or last laid over a
    // notice: the "before" of the next notice, which the local table holds
    // already when the page is told. Only the fields edited, never a record.
    QMap<std::pair<QString, QString>, QString> edit_bases;
    // A field's change queued: its base is the field as stored now.
    void queue_field(const QString &bwid, const QString &tag, const QString &value);
    // The field as it stood before the notice that is being read.
    QString field_before(const QString &bwid, const QString &tag) const;

    bw_page_frame(QWidget *parent, const QString &spec, const QString &levels, const s_page_frame_names &names);
    ~bw_page_frame() override;
    QString find_display_level();
    // Back to the logged-off state.
    void clear();
    virtual bool check_for_save(bool ask);
    // Edits reach the queue only through here, each asked of the rights gate.
    void add_change_to_queue(QString bwid, QString tag, QString value);
    // The same, telling whether the change was queued.
    bool queue_change(const QString &bwid, const QString &tag, const QString &value);
    // The logged-on user as the rights gate reads them, as they stand now.
    bw_page_rules::s_asker asker() const;
    // A record of the page as the local table holds it now; empty when none.
    virtual bw_string current_record(const QString &bwid) const = 0;
    // The gate's answer to a change of a record's field, logged when refused.
    bool may_queue(const QString &bwid, const QString &tag, const QString &value) const;
    // Why the gate refuses the change now, logged; empty when it allows.
    QString queue_refusal(const QString &bwid, const QString &tag, const QString &value) const;
    // What the page shows of a field of a record: the stored value with what
    // a save sent and the station has not answered, and the user's own
    // pending change, laid over it.
    QString shown_value(const QString &bwid, const QString &tag) const;
    // The same over a stored value the caller holds already (a sort of the
    // whole find reads every record once, not by looking each one up).
    QString shown_value(const QString &bwid, const QString &tag, const QString &stored) const;
    // The field as the page's copy of the station holds it.
    virtual QString stored_value(const QString &bwid, const QString &tag) const;
    // The field as the station will hold it once the save on its way is
    // answered (bw_save_answer::awaited): what an edit is laid over and a
    // value changed back is compared with.
    QString awaited_value(const QString &bwid, const QString &tag) const;
    // Draws the field wherever the page shows it, as shown_value gives it:
    // every road (an edit refused or set aside, a notice, a rebuild, a rights
    // change) draws through here. Without `view`, the view's controls are
    // left as they are (they hold what the user is typing).
    void draw_field(const QString &bwid, const QString &tag, bool view = true);
    // Every field of the record the page draws.
    void draw_record(const QString &bwid);
    // A list edit, as a change of the stored list: the id added to the list
    // the page shows of the record's field, or taken from it; the ids it does
    // not show stay as they are. Whether the change stands.
    bool edit_list(const QString &bwid, const QString &tag, const QString &id, bool add);
    // The pending changes the user may no longer make leave the queue and
    // the view together, and the user reads which and why.
    void set_aside(const QList<bw_page_rules::s_refused> &refused);
    // The same for whatever the queue holds that the gate refuses now.
    void set_aside_refused();
    void individual_text_change(QString tag, QString value);
    void withdraw_change(const QString &bwid, const QString &tag);
    bool refuses_angle_brackets(const QString &typed, QWidget *field, const QString &tag);
    virtual void update_table(int column, QString bwid, QString value);
    // Whether the logged-on user may change the page's records at all.
    bool may_edit() const;
    // Whether the gate lets a field of the record be changed at all; nothing logged.
    bool field_open(const bw_string &record, const QString &tag) const;
    // The whole text of the key in the page specification.
    QString text(const QString &key) const;

signals:
    void call_to_connection_signal(QString msg, int timeout);
    void msg_display(QString msg);

public slots:
    virtual void update_data(QStringList type_list, QStringList data_list);
    void data_available_slot(QString type, QString data);
    virtual void view_button_slot(QString bwid);

protected slots:
    void find_button_slot(bool clicked);
    virtual void user_cell_clicked(int row, int column) = 0;
    virtual void header_clicked(int index);
    // A sort of the found table orders the whole find, the rows listed
    // being the first of it.
    void found_order_changed(int column, Qt::SortOrder order);
    void user_cell_changed(int row, int column);
    void remove_all_cell_widgets();
    void show_change_history_slot();
    void save_button_slot();
    void ic_status_slot(int value);
    virtual void create_cell_clicked(int row, int column);
    void create_table_cell_move(int new_row, int new_column, int old_row, int old_column);
    void create_import_slot();
    void global_edit_button_slot(bool clicked);
    void global_edit_what_change(int selection);
    void tab_changed(int new_tab);
    void individual_show_button_slot(bool clicked);
    void individual_hide_button_slot(bool clicked);
    void find_hide_show_minus_slot(bool clicked);
    void find_hide_show_plus_slot(bool clicked);
    // The own rights changed: the controls follow them at once, and what the
    // queue holds that they now refuse goes.
    void own_rights_changed();
    // The save's answer: refused or never answered, what it sent is the
    // user's pending change again, drawn and told.
    void save_answered(bool confirmed, const QList<s_change> &unanswered, const QList<s_change> &bases,
                       const QString &why);

protected:
    const s_page_frame_names names;
    // The global edit's value rows beside its status menu, one shown at a time.
    QList<bw_widget *> global_edit_values;
    // The found table's text column beside the name that may be typed in.
    int col_second_text = -1;
    // Whether a log-off keeps the saved levels rather than the lowest.
    bool clear_keeps_levels = false;
    // The find rows each shown from a find level on, and the level of the global edit.
    QList<std::pair<bw_widget *, int>> levelled_find_rows;
    int global_edit_level = 2;
    QHBoxLayout *view_buttons = nullptr;

    // What the page adds to the frame.
    virtual QList<int> matching_records() = 0;
    // The first rows of a find, each with its cells opened as the rights gate
    // answers for its record (bw_found_records_model::row_at).
    virtual QList<s_found_row> found_rows(const QList<int> &found, int rows) = 0;
    // What a found record's cell of the column shows, as the table sorts it:
    // a view of what the page keeps, or of `made` where the page makes it.
    virtual QAnyStringView found_sort_key(int at, int column, QString &made) const = 0;
    // Whether the record has a change waiting or sent and unanswered (its
    // cells show that, not the stored record).
    bool changes_pending(QAnyStringView bwid) const;
    // The view's record forgotten, once its rows are empty.
    virtual void forget_shown() = 0;
    virtual void display_individual(QString bwid) = 0;
    // The id of the record on view, empty while none is: the page reads the
    // record from its table, as every field it draws.
    virtual QString shown_id() const = 0;
    // Why the global edit leaves the record (a key of the rights gate's
    // refusals); empty when it takes it.
    virtual QString global_edit_refusal(const QString &bwid) const = 0;
    // Queues the global edit of the collected ids, each record it leaves
    // told with why; -1 when there is nothing to change.
    virtual int queue_global_edit(const QString &change, const QStringList &collected, bw_global_edit_left &left) = 0;
    // The global edit queued over the collected records once asked about,
    // what it left told, and its save asked.
    void global_edit_apply(const QString &change, const QStringList &collected, bw_global_edit_left left);
    // The record as its row shows it: the stored one with the pending
    // changes, waiting or sent, laid over each field the page draws.
    bw_string shown_record(const QString &bwid) const;
    // The records with a change waiting or sent and unanswered, each once.
    QStringList pending_ids() const;
    // A record's name as the user reads it, for what a global edit left.
    QString record_name(const QString &bwid) const;
    virtual void show_global_edit_value(const QString &change) = 0;
    virtual void record_created(const bw_string &record) = 0;
    // The page's copy of the station follows a notice of a field; it draws nothing.
    virtual void record_changed(const QString &bwid, const QString &tag, const bw_string &changed, bool open) = 0;
    // The field's controls given what they show: the found row and, when
    // `open`, the view.
    virtual void show_field(const QString &bwid, const QString &tag, const QString &value, bool open) = 0;
    // The fields the page draws of a record.
    virtual QStringList drawn_tags() const = 0;
    // Where a field stands: the view's control of it, and its found table's
    // column (-1 when none).
    virtual QWidget *view_control(const QString &tag) = 0;
    virtual int found_column(const QString &tag) const;
    // A field's value as the user reads it.
    virtual QString value_words(const QString &tag, const QString &value) const;
    // The element of a field whose value is a list of ids ("<a>ac-1</a>"); empty for other fields.
    virtual QString list_element(const QString &tag) const;
    // The name, as the page offered it, of the record of another table that
    // the id chooses in the field, when the station no longer holds it; null
    // while it does, or when the field chooses no other record.
    virtual QString gone_choice(const QString &tag, const QString &id) const;
    // A pending change that chooses records the station deleted since is a
    // conflict, marked and told: the save cannot send it as it is.
    void follow_gone_choices();
    // Notices of the other tables the page lists.
    virtual void other_notice(const QString &type, const QString &bwid, const bw_string &tags,
                              const bw_string &changed);
    // Drops the queued changes that cannot go, telling why.
    virtual void prune_queue() = 0;
    virtual void found_text_edited(const QString &bwid, int column, QString value, int row) = 0;
    // Moves the found table's current cell so that an open cell editor commits.
    virtual void commit_found_table() = 0;
    virtual void forget_cell_editor() = 0;
    // A found row's cell shows the value (a field's as the page shows it).
    virtual void write_found_cell(int row, int column, const QString &value);
    virtual void clear_page() = 0;
    // The page's find levels as the own rights give them.
    virtual void set_find_levels() = 0;
    // A found row's and the view's controls opened or closed by the rights gate.
    virtual void apply_row_rights(int row) = 0;
    virtual void apply_view_rights() = 0;
    virtual void view_level_shown() {}
    virtual void notices_read() {}
    // The records the notices put out of the page's list (deleted at the
    // station, or moved where the user may not see them), taken out of the
    // found list and the view once the notices are read.
    QStringList leaving;
    // The page's place of the record in its kept list; -1 when it keeps none.
    virtual qsizetype kept_place(const QString &bwid) const = 0;
    // The record at the place leaves the page's kept list.
    virtual void forget_place(qsizetype at) = 0;
    // Whether a record the notices put out stays listed after all (moved
    // back within the same notices); one the station no longer holds never does.
    virtual bool stays_listed(const QString &bwid) const;
    // The records leaving go from the kept list and the found rows, the
    // find's count following; the view of one of them closes, as with no
    // record on it.
    void take_out_leaving();

    void find_records();
    // The first rows of the find listed, the pending changes drawn over them.
    void list_found_records();
    // The find in the table's order as far as it is listed.
    void order_found_records(int column, Qt::SortOrder order);
    bool listing = false;
    // The view emptied and closed, no record on it.
    void close_view();
    void adjust_find_display();
    void individual_hide_show();
    // The view's title, hidden while there is none.
    void show_title(const QString &title);
    void set_save_buttons();
    // Whether two values of the field are the same: lists as their ids.
    bool same_value(const QString &tag, const QString &a, const QString &b) const;
    // A pending change of a field whose stored value the station has just
    // changed from `before`: a list keeps what the user added and removed
    // over the station's new list; a change that is the station's value now
    // is no change.
    // A change the station made under a pending one that is not the user's
    // is a conflict (unless `own`: the answer to the user's save), marked and told.
    void follow_station(const QString &bwid, const QString &tag, const QString &before, bool own);
    // The pending changes, waiting or sent and unanswered, drawn over what
    // the page shows of the stored records.
    void draw_pending();
    // The field's conflict marked where it stands, or its mark taken away.
    void draw_conflict(const QString &bwid, const QString &tag, bool view);
    // The record as the user reads it, for what a conflict says.
    QString record_words(const QString &bwid) const;
    // The conflicts among what is to be saved asked about; false when nothing is to go now.
    bool settle_conflicts();
    // Builders of the frame's controls, for the page's constructor.
    void place(bw_widget &row, QGridLayout *grid, QWidget *control, int grid_row, int column, int span);
    QWidget *add_row(bw_widget &row, e_bww kind, QGridLayout *grid, const QString &spec_text,
                     int grid_row, int column, int span);
    void add_find_level_buttons(QGridLayout *grid);
    // A find field with the look of a search, Enter starting the find.
    void add_find_field(bw_widget &row, QGridLayout *grid, const QString &key, int grid_row, int column, int span);
    // The view's first row: the name, a second text field and the status,
    // each change queued.
    void add_view_texts(QGridLayout *view_grid, bw_widget &second, const QString &key, const QString &tag,
                        bool capitalised);
    // A view field whose typed text is queued, the first letter a capital where asked.
    void add_typed_field(bw_widget &row, QGridLayout *view_grid, const QString &key, const QString &tag,
                         bool capitalised, int grid_row, int column);
    // The found count, the find button, the global edit's line, first two menus and status.
    void add_find_controls(QGridLayout *grid, int grid_row);
    void add_global_edit_button(QGridLayout *grid, int grid_row);
    // A table of records: id, tick, then the columns of the header keys given.
    bw_table_widget *new_record_table(const QStringList &header_keys, e_tt kind, const QString &widths_key);
    QGridLayout *begin_find_tab();
    // The found table of the header keys given, below the find controls.
    QWidget *finish_find_tab(QGridLayout *grid, const QStringList &header_keys, e_tt kind, const QString &widths_key);
    QGridLayout *begin_view_tab(const QString &previous_key, const QString &next_key);
    QWidget *finish_view_tab(QGridLayout *view_grid, int foot_row);
    QGridLayout *begin_create_tab();
    // The tabs by the keys of their labels and the view's tool tip.
    void finish_frame(QWidget *find_tab, QWidget *view_tab, QWidget *create_tab, const QStringList &tab_keys);

    // The log-on's steps the pages share.
    void take_settings(const QString &settings, e_user_type type, const QString &user);
    // The own rights as the page's controls read them.
    void take_own_rights();
    void set_edit_controls();
    // A field as stored again, where the gate refused a change of it.
    void show_stored(const QString &bwid, const QString &tag);
    template <class P>
    friend void bw_page_rules::tell_refused(P &page, const QList<bw_page_rules::s_refused> &refused);
    void read_levels();
    void show_rights(bw_widget &find_status);
    void find_keeping_view(bool was_filling);

    // The find's and view's steps the pages share.
    static constexpr int any_status = -1000;
    // The status a find menu asks for; any_status when it names none.
    static int wanted_status(const bw_widget &row);
    static QString typed_lower(const bw_widget &row);
    // Whether a text asked for is missing from the record.
    static bool lacks_text(bw_table *table, const QString &bwid, const QString &wanted);
    // The any-text search after the user has said yes to its slowness; empty otherwise.
    QString asked_any_text(const bw_widget &row);
    // A found row's cells opened or closed: the tick and those typed in take
    // a table's own flags, those chosen in an editor take clicks alone; the
    // tick keeps its state.
    void set_found_row_open(int row, bool open, std::initializer_list<int> typed, std::initializer_list<int> chosen);
    // The page's list of records is to be read anew: the rows, which show
    // it by its places, go; the ticks stay with their records.
    void forget_found_rows();
    void begin_display();
    void step_view(int step);

    // The create tab's steps the pages share.
    // The create's first step, the new records as the rights gate reads them
    // (their accounts): false when nothing is to be created.
    bool begin_create(const bw_string &new_record);
    // The create command once no row is refused; else the message why. The
    // names of the records created are taken from then on.
    void finish_create(const QString &body, bool failed, const QString &none_key, const QString &command,
                       const QStringList &names);
    // The names of the page's records, checked against every name taken;
    // whether a stored record other than the one of the id holds the name
    // is the page's.
    bw_taken_names taken_names{Qt::CaseInsensitive};
    bw_taken_names::s_sources name_sources();
    virtual bool name_stored(const QString &name, const QString &except_bwid) = 0;
    // Why the name is taken, in words after the page's own, with the
    // record a waiting rename gives it; empty when it is free.
    QString taken_words(const QString &name, const QString &except_bwid);
    void enable_create(bool on);
    void clear_create_row(int row, const QList<int> &columns);
    bool name_refused(QTableWidgetItem *name_cell, const QString &name);
    bool text_refused(QTableWidgetItem *cell, const QString &value);
    QString question_title() const;
    static QString cell_text(const QTableWidget *table, int row, int column);
    static void mark(QTableWidgetItem *item, const QColor &colour, const QString &tip);
    static QString current_value(const bw_widget &row);
    void hide_history();
};

#endif
