#ifndef BW_EDIT_H
#define BW_EDIT_H

#include <QElapsedTimer>
#include <QAction>
#include <QByteArray>
#include <QByteArrayMatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QModelIndex>
#include <QMultiHash>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRectF>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

#include "bw4editor/calc/bw_exam_calc.h"
#include "bw4editor/exam_editor/bw_paste_box.h"
#include "bw4editor/exam_editor/bw_saves_sent.h"
#include "bw4editor/exam_editor/bw_screen_file_reader.h"
#include "bw4editor/exam_editor/bw_screen_file_writer.h"
#include "bw4editor/exam_editor/bw_shaded_rect.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_scene_types.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/widgets/bw_asked_act.h"
#include "bw4editor/widgets/bw_check_box.h"
#include "bw4editor/widgets/bw_screen_tree.h"
#include "bw4editor/widgets/bw_splitter.h"
#include "bw4editor/widgets/bw_table_widget.h"
#include "bw4editor/widgets/bw_tree_item.h"
#include "bw4editor/widgets/bw_widget.h"
#include "bw4editor/widgets/e_user_type.h"
#include "core/crypto/bw_encrypt.h"
#include "core/link/bw_link.h"
#include "core/link/bw_server.h"
#include "core/log/bw_log_limit.h"
#include "core/log/bw_private_folder.h"
#include "core/link/connection_handler.h"
#include "core/store/bw_table.h"
#include "core/text/bw_overtaken.h"
#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

class QGraphicsItem;
class QGraphicsLineItem;
class QPrinter;
class QTreeWidgetItem;

// One version of the shown content: -1 the next version, the one being
// edited; otherwise an older version's index with its own content record.
struct s_screen_list
{
    int number = -1;
    QList<QPointer<bw_screen> > screens;
    bw_string version_record;
};

// The state of the running preview or publication, for the editor's life.
// A build has a folder of its own in the user's data folder: the editor
// leaves the screens there for the build program to read ("in/"), and writes
// the files the build sends, piece by piece, beside them ("out/", and
// "style/" for a publication's style), so that neither program holds the
// whole exam. A finished preview's pages are served from its folder.
struct s_build
{
    QPointer<QProcess> build_process;
    QPointer<QProgressDialog> progress_dialog;
    QPointer<bw_server> build_server;
    QByteArray receive_buffer;
    QByteArrayMatcher end_matcher;
    QByteArrayMatcher get_matcher;
    QByteArrayMatcher post_matcher;
    QHash<QString, e_editor_comms> command_table;
    bool cancel_flag = false;
    QString progress_label_key;
    e_pub publish_type = ep_none;
    // The pages of the last finished preview: their names ("/index.html"),
    // in the order they came, and the folder that holds them.
    QStringList file_names;
    QString pages_folder;
    // The build under way: its folder, the files it has sent whole so far,
    // and the one whose pieces are arriving.
    QString work_folder;
    // Each of the two folders held in use while it is: a sweep of old build
    // folders, by this editor or another, passes it by.
    std::shared_ptr<bw_private_folder> work_held;
    std::shared_ptr<bw_private_folder> pages_held;
    QStringList arriving_names;
    QStringList arriving_style;  // a publication's style files
    s_link_piece arriving;       // its name, part and size; data empty
    qint64 arriving_written = 0;
    int screens_left = 0;        // how many screens were left for the build, as "in/screen_<n>"
    QString refusal;             // why the build's result is not taken, in the author's words
    QElapsedTimer progress_moved;  // when the build's progress bar last moved
    quint16 preview_port = 0;
    // The secret the preview's address carries below its port: made with the
    // server, known only to the browser the editor sends there. A request
    // without it is answered with nothing, whoever on this machine sends it.
    QString preview_key;
    QString browser_path;
    int screen_index = -1;
    bool save_asked = false;
    QString pending_item_id;
    bool publish_pending = false;
    // A publication's built pages went to the connection: its progress
    // window waits for the upload's end.
    bool upload_handed_on = false;
    QString pending_settings_message;
    QString export_folder;
    // The link to the running build: the token it was given, the connection
    // that proved it with a build_ready, and that build_ready, which the start
    // answers. Only this connection hears from the editor.
    QString build_token;
    QPointer<connection_handler> build_handler;
    s_link_frame ready_frame;
    bool build_answered = false;  // a build_finished or build_failed arrived
    QPointer<QTimer> browser_timer;  // opens the browser on a preview's pages once they have come
    QString program_folder;       // where bw4build lies; empty: beside the editor
    // The screens written for the build's start, one on each turn of the
    // event loop, so that the progress window is drawn and Cancel is heard
    // meanwhile: those gathered, how many are written, their ids so far, and
    // the exam and version they are of.
    bool preparing_start = false;
    QList<QPointer<bw_screen>> preparing;
    qsizetype prepared = 0;
    QString prepared_ids;
    QString preparing_content;
    int preparing_version = 0;
    QTimer prepare_step;
};

// A copy of screens under way (a duplicate, a paste, an import): the screens
// go to the station one at a time, each on a turn of the event loop of its
// own, so that the window stays drawn and the author can stop the copy.
// Every id of the copied screens and of their objects has its fresh id from
// the start, so a screen that names another of the copy names its copy.
// A paste or an import reads its file first, a screen on each turn, each
// screen's pictures taken into the editor's store as it is read: what the
// copy holds of the file is the screens' records, their pictures by key.
struct s_screen_copy
{
    bool running = false;
    QString content_id;             // the exam the copies go into
    std::unique_ptr<bw_screen_file_reader> reader;  // the file being read; null once read
    QString progress_key;           // the progress shown while it is read and copied; none when empty
    bool dropped_some = false;      // a screen of the file was not taken
    QStringList screens;            // the records as they came, in order
    qsizetype next = 0;             // the first not yet sent
    QHash<QString, QString> fresh;  // every old id of the copy and its fresh one
    QStringList new_ids;            // the screens' fresh ids, in order
    QStringList sent;               // those sent so far
    QStringList names;              // the screen names in use
    bool older_format = false;
    QList<QPair<QString, QStringList> > categories;  // an older file's, with the copies' ids
    QTimer step;
};

// Screens written to a file (an export, a copy to the paste file): one on
// each turn of the event loop, its pictures put back and enciphered as it
// goes, so that the window stays drawn, the author can stop it, and no more
// than a screen is held beyond what the exam holds. The screens are those
// shown when it began, their pictures by key; nothing is at the file's name
// until the last is written.
struct s_screen_write
{
    std::unique_ptr<bw_screen_file_writer> writer;  // null when none is under way
    QStringList records;            // each let go once written
    qsizetype next = 0;
    QHash<QString, QString> fresh;  // a copy's fresh object ids; none for an export
    bool progress_shown = false;
    QString failure_key;            // what the author reads when the file is not written
    QTimer step;
};

// A field of a screen whose stored value the station changed while the
// author's own edit of it waited: the screen, the field's tag, and for an
// answer list the row (else -1). Its two values are the stored record's and
// the author's; it stands while they differ, until the save asks which to keep.
struct s_screen_conflict
{
    QString bwid;
    QString tag;
    int row = -1;
};

// Tags, texts and numbers the editor shares with the station, the content
// page and its tests.
namespace bw_edit_keys {
inline const QString special_template = QStringLiteral("bw_special_template");
inline const QString screen_list = QStringLiteral("screen_list");
inline const QString current_version = QStringLiteral("current_version");
inline const QString version = QStringLiteral("version");
inline const QString version_file = QStringLiteral("version_file");
inline const QString version_file_extension = QStringLiteral(".bwef");
inline const QString content_folder = QStringLiteral("bwcontent/");
// Told when a publication ends before the station has it.
inline const QString publish_stopped_warning = QStringLiteral("publish_stopped_warning");
inline const QString publish_busy_warning = QStringLiteral("publish_busy_warning");
inline const QString styles_folder = QStringLiteral("styles/");
inline const QString orphan_removed = QStringLiteral(
    "A record in content edit did not belong to any item of content. It has been removed: ");
// The elements a content's own results template is kept in, in the record
// and in the change that carries it: the template names none of them.
inline const QStringList custom_template_kept_in{QStringLiteral("custom_results_template"),
                                                 QStringLiteral("options_and_buttons"), QStringLiteral("change_data"),
                                                 QStringLiteral("content")};
constexpr int most_versions = 1000;
constexpr int most_results_templates = 49;
constexpr int tree_icon_size = 20;
constexpr int save_timeout_ms = 20000;
// The keys of the commands on the screen's objects ("ob_edit.cut" and the
// like): the main window's Edit menu acts on them, and the layout toolbar's
// Edit menu shows them beside the same commands. None for other commands.
QList<QKeySequence> command_keys(const QString &command);
}  // namespace bw_edit_keys

// The exam editor: one per content page. Its operations live in topic files
// (bw_edit_<topic>.cpp); the members keep the order the design lists them in.
class bw_edit : public QWidget
{
    Q_OBJECT

public:
    bool filling;
    bool live;
    QString data_path;
    bw_string content_record;
    s_build build_state;
    QString caption;  // the name of the connection the editor is on
    QPointer<QMenu> publish_menu;
    QPointer<QPushButton> publish_button;
    QPointer<QPushButton> save_button;
    bool show_ticks;
    int show_percent_or_score;  // an e_show_ps
    bool show_overall_score;
    bool show_feedback_rules;
    bw_widget control_mark_button_row;
    bw_widget control_cheat_button_row;
    bw_widget control_pause_button_row;
    QPointer<QPushButton> mark_button;
    bw_widget control_finish_button_row;
    bw_widget control_confidence_menu_row;
    bw_widget control_unfinished_menu_row;
    bw_widget feedback_show_ticks_button_row;
    bw_widget feedback_show_overall_score_button_row;
    bw_widget feedback_show_feedback_rules_button_row;
    bw_widget feedback_percent_or_score_row;
    QPointer<bw_table_widget> rules_table;
    QByteArray rules_header_state;
    bw_widget time_limit_group_box_row;
    bw_widget time_limit_number_row;
    bw_widget time_limit_countdown_row;
    bw_widget time_limit_warning_row;
    bw_widget try_again_group_box_row;
    bw_widget try_again_keep_result_row;
    bw_widget try_again_wipe_answers_row;
    bw_widget try_again_extra_time_row;
    bw_widget show_all_screens_row;
    bw_widget randomly_select_screens_row;
    bw_widget random_select_number_row;
    bw_widget forward_only_row;
    bw_widget random_screen_order_row;
    bw_widget category_label_row;
    QPointer<bw_table_widget> categories_table;
    QByteArray categories_header_state;
    bw_widget visual_style_row;
    bw_widget screen_size_row;
    bw_widget results_template_row;
    bw_widget cuid_row;
    QPointer<QPlainTextEdit> custom_results_template_edit;
    bw_widget controls_group_box_row;
    bw_widget feedback_group_box_row;
    bw_widget screen_selection_group_box_row;
    bw_widget screen_options_group_box_row;
    bw_widget visual_appearance_group_box_row;
    int current_version;
    QPointer<bw_screen_tree> tree;
    QList<s_screen_list> versions;
    bw_string db_settings;
    QString content_id;
    QList<QString> screen_templates;
    QList<QGraphicsLineItem *> grid_lines;
    QIcon icon_settings;
    QIcon icon_previous_version;
    QIcon icon_screen_edit_prep;
    QIcon icon_screen_edit_prep_flagged;
    QIcon icon_screen_edit_first;
    QIcon icon_screen_edit_first_flagged;
    QIcon icon_screen_edit;
    QIcon icon_screen_edit_flagged;
    QIcon icon_screen_edit_last;
    QIcon icon_screen_edit_last_flagged;
    QPointer<bw_table> content_edit_table;
    bw_string settings;
    QList<s_change> change_queue;
    // The fields the station changed under an edit of the author's.
    QList<s_screen_conflict> conflicts;
    // The fields whose note now tells of a conflict, and the notes standing
    // at objects on the layout scene.
    QList<QPointer<QWidget> > conflict_fields;
    QList<QPointer<QGraphicsProxyWidget> > conflict_item_notes;
    // The saves on their way, each until its own answer settles it: a notice
    // that brings back a value a save sent is no conflict, and a refused save
    // puts its own fields back into change_queue.
    bw_saves_sent awaiting_answer;
    // The fields of the saves on their way, each over the value it was sent
    // over: another author's value the station took before the author's is
    // told once the author's is held, and what the last save's answers told.
    bw_overtaken save_overtaken;
    QStringList replaced_told;
    // The fields put back after a save never answered, as sent: the station
    // may hold them, so they go again only by the author's own save.
    QList<s_change> unsure_put_back;
    // The names of the screens asked for and not yet heard of, by id: a
    // name the station must hold unique is checked against them too.
    QHash<QString, QString> screens_awaited;
    s_individual_result preview_result;
    bw_encrypt cipher;
    QPointer<QScrollArea> categories_scroll;
    QPointer<QGroupBox> categories_box;
    QPointer<bw_splitter> main_splitter;
    QPointer<bw_splitter> left_splitter;
    QList<int> left_splitter_sizes;
    QPointer<bw_splitter> settings_splitter;
    QPointer<QTabWidget> tab_widget;
    int last_screen_tab;  // an e_screen_tab_type
    int screen_tab;
    bool old_version_shown;
    QPointer<QWidget> advanced_tab;
    bw_string user_record;
    int user_type;  // an e_user_type
    // No edit of the content may be made: the user is read-only, or the
    // rights give no change of the content shown (content_locked, the
    // gate's last answer).
    bool read_only;
    bool content_locked = true;
    // Why the content may not be changed, in the author's words, while it is locked.
    QString locked_words;
    // The dock's word on contact with the station, as the content page hands it on.
    QPointer<bw_station_contact> contact;
    // values(content id) gives the latest table row first.
    QMultiHash<QString, QString> content_screens;
    QList<QString> screen_order;
    QPointer<QAction> advanced_controls_action;
    QPointer<QAction> text_links_action;
    QPointer<QAction> feedback_display_action;
    QPointer<QAction> hide_controls_action;
    QPointer<QAction> auto_save_action;
    QList<QPointer<QAction> > edit_actions;
    int shown_version;  // -2 none, -1 the next version, else an older version's index
    int import_progress_total;
    int import_progress_count;
    bool import_progress_active;
    s_screen_copy screen_copy;
    s_screen_write screen_write;
    // The pictures of the screens the editor holds, each once; the records
    // name them by key, and whatever leaves the editor carries them whole.
    bw_picture_store pictures;
    bw_table_edit_combo rule_type_combo;
    bw_table_edit_combo rule_category_combo;
    bw_table_edit_combo rule_comparison_combo;
    bw_table_edit_combo rule_level_combo;
    bw_table_edit_combo rule_number_spin;
    bw_table_edit_combo rule_try_again_combo;
    bw_table_edit_combo category_type_combo;
    bw_table_edit_combo category_force_spin;
    s_style style;
    QPointer<QWidget> layout_tab;
    QPointer<QGraphicsView> layout_view;
    QPointer<QGraphicsScene> layout_scene;
    QList<bw_shaded_rect *> layout_shading;
    QPointer<QFrame> layout_toolbar_frame;
    QPointer<QFrame> preview_toolbar_frame;
    QPointer<bw_button_holder> settings_panel_holder;
    QPointer<QFrame> settings_panel;
    QPointer<QPushButton> screen_button;
    QPointer<QPushButton> edit_button;
    QPointer<QPushButton> create_button;
    QPointer<QPushButton> align_button;
    QPointer<QPushButton> undo_button;
    QPointer<QPushButton> redo_button;
    QPointer<QCheckBox> flagged_box;
    QPointer<QComboBox> screen_type_menu;
    QPointer<QSpinBox> max_selections_spin;
    QPointer<QLabel> score_max_type_label;
    QPointer<QComboBox> score_max_type_menu;
    QPointer<QLabel> max_score_label;
    QPointer<QDoubleSpinBox> max_score_spin;
    QPointer<QLabel> min_score_label;
    QPointer<QDoubleSpinBox> min_score_spin;
    QList<QPointer<bw_check_box> > category_tick_boxes;
    QPointer<QWidget> preview_tab;
    QPointer<QGraphicsView> preview_view;
    QPointer<QGraphicsScene> preview_scene;
    QList<bw_shaded_rect *> preview_shading;
    QPointer<bw_button_holder> preview_controls_holder;
    QPointer<QFrame> preview_controls;
    QPointer<QCheckBox> cheat_box;
    QPointer<QTextEdit> results_view;
    QPointer<bw_paste_box> paste_box;
    QPointer<QStackedWidget> pane_stack;
    QPointer<QTextEdit> content_report_window;
    QPointer<bw_action> preview_screen_action;
    QPointer<QMenu> preview_screen_menu;
    QList<QGraphicsItem *> items_to_remove;

    bw_edit(QWidget *parent, QString specification, QString preferences);
    ~bw_edit() override;

    // ---- Frame (bw_edit.cpp) ----
    // "application_title: caption", the title of every question box.
    QString question_title() const;
    // True when the name is one plain file or folder name (no separator, not
    // "." or ".."); otherwise logs what was refused and gives false.
    bool plain_name(const QString &name, const QString &what);
    // True for a read-only user, after logging the operation refused.
    bool refuse_read_only(const char *operation);
    // The one road of every act the author is asked about first (a question,
    // a text box, a file dialog, a menu) that reaches the station: it goes
    // once what the station said under the question has been taken in, and
    // only when why_not then finds nothing against it; else the author reads why.
    void once_answered(bw_asked_act::e_reach reach, const std::function<QString()> &why_not,
                       const std::function<void()> &act);
    // Why an act on the exam that was shown when the author was asked may
    // not go now: the exam is shown no longer, or (for a change) the author
    // may not change it; empty when it may.
    QString exam_refusal(const QString &exam, bool change) const;
    // Why no change may be made now (read-only, or the rights give none); empty when one may.
    QString lock_refusal() const;
    // The words of a refusal of the rights' texts ("no_record").
    QString refusal_words(const QString &why) const;
    // The next version's entry of versions; null when none is loaded.
    s_screen_list *next_version();
    // The loaded version with that number; null when none.
    s_screen_list *find_version(int number);
    // The shown screen: the selected screen of the shown version; null when none.
    bw_screen *shown_screen();
    // The message to the connection, with the pictures its records name put
    // back; gives it as it went, by which the connection names its answer.
    QString send_to_connection(const QString &message, int timeout_ms);
    // Lets go of the pictures that nothing the editor holds names any more.
    void drop_unnamed_pictures();

    // ---- Settings and advanced tabs (bw_edit_settings_tabs.cpp) ----
    // Reads the settings splitter's sizes from the preferences.
    void build_settings_tabs(const bw_string &preferences);

    // ---- Options panel (bw_edit_options.cpp) ----
    void update_live_controls(bool live);
    // The version's settings drawn from the record; the screen shown stays
    // shown (a notice of the exam's settings redraws them under it).
    void display_version_settings();
    void display_version_settings(QString record_text);
    // No screen of any version shown: a version's own settings are.
    void hide_screens();
    void enable_or_disable_edit_controls();

    // ---- Preferences and splitters (bw_edit_preferences.cpp) ----
    QString grab_settings();

    // ---- Pass rules (bw_edit_rules.cpp) ----
    void display_pass_rules(QString record_text, bool scroll_to_top);
    void read_in_rule_order();
    // A table's list pops up through this; tests replace it.
    std::function<void(QComboBox *)> combo_popup = [](QComboBox *combo) { combo->showPopup(); };
    // The item data of a cell editor's entry: the value and the record it is for.
    static QString choice_data(const QString &value, const QString &id);
    // A comma list of the interface texts, empty entries kept.
    QStringList spec_list(const QString &key) const;
    // Rules and categories are locked for an older version or a borrowed rule set.
    bool rules_locked() const;
    // Queues a content-record change and keeps it in content_record.
    void queue_content_change(const QString &tag, const QString &value);
    // True, after a log line, for a typed text that would break its element.
    // A refusal is told beside the field (a table, once its cell editor has
    // closed), or in the message window when the field is gone.
    bool typed_text_refused(const QString &text, QWidget *field, const QString &message_key);
    QString level_colour(const bw_string &pass_category, const QString &level) const;
    static QIcon colour_swatch(const QColor &colour);
    QComboBox *open_cell_combo(QTableWidget *table, bw_table_edit_combo &editor, int row, int column,
                               const QList<std::pair<QString, QString>> &entries, const QString &id,
                               bool none_when_unmatched);
    QSpinBox *open_cell_spin(QTableWidget *table, bw_table_edit_combo &editor, int row, int column, int minimum,
                             int maximum, const QString &id);
    // The record id of a clicked row, made when the row has none; empty when
    // the cell takes no click.
    QString clicked_record_id(QTableWidget *table, int row, int column, const QString &prefix);
    void rule_choice(bw_table_edit_combo &editor, int selection, const char *field);
    // The ids of the ticked rows of a rules or categories table, by visual
    // row, then the stored ids that have no row of the table.
    static QStringList ticked_order(QTableWidget *table, const QString &stored);

    // ---- Categories (bw_edit_categories.cpp) ----
    void display_categories(QString record_text, bool scroll_to_top);
    void display_category_tick_boxes(QString record_text);
    void read_in_category_order();
    void display_selected_category_screens(QString cat_id);
    void update_category_selections();
    // The record ids of the tree's next-version screens, in tree order.
    QStringList next_version_screen_ids() const;

    // ---- Loading (bw_edit_loading.cpp) ----
    void clear(bool full);
    void update_settings(e_user_type type, QString user, QString database_settings,
                         bw_table *content_edit, QStringList content_ids);
    // The same, the ids of every content record the station holds made by
    // `content_ids` at the first screen met, if any: a screen whose content
    // is none of them is an orphan (none is when it makes none).
    void update_settings_by(e_user_type type, QString user, QString database_settings, bw_table *content_edit,
                            const std::function<QStringList()> &content_ids);
    // The rights of the content with the id: whether the user may change it
    // now. A content that may not be changed is read-only in every control;
    // when that comes while its edits wait, they leave the queue and the view
    // together (the view shows the stored record again) and the author reads
    // which screens lost them and why. Another content's rights are kept for
    // its display to come.
    void set_may_change(const QString &bwid, bool may, const QString &why, const QString &stored_record);
    // The content page's edits were discarded: the copy of the content record
    // is the stored one again, and the exam's settings are drawn from it.
    void discard_content_edits(const QString &stored_record);
    // Every control drawn again from the content record (the stored one,
    // when given) and the screens' records, with the item chosen kept.
    void draw_again(const QString &stored_record);

    // ---- Versions-and-screens tree (bw_edit_tree.cpp) ----
    void display_versions_and_questions(QString record_text);
    void get_screen_icon(bw_string screen_record, bw_tree_item *item);
    // "screen_list" split at ","; an empty list names no screen.
    static QStringList split_screen_list(const QString &list);
    // Puts the next version's screen items into the order of the content
    // record's "screen_list"; items it no longer names go with their screens.
    void apply_screen_list();
    // An older version whose file gave no content is not kept, so that it
    // opens once its file can be read.
    void forget_unread_version(bw_tree_item *item);
    // Makes a screen of the next version and wires its signals to the editor.
    bw_screen *make_next_version_screen(const QString &record_text);
    // Gives every screen in the tree the caption over its canvas: the
    // content's name and the screen's place in its version, counted from 1.
    void caption_screens();
    // A screen's caption from the settings' pattern, read once for many screens.
    static QString screen_caption(QString caption, const QString &content_name, int number);

    // ---- Older versions download (bw_edit_download.cpp) ----
    // The question and request for a version whose file is not held locally.
    void offer_download(bw_tree_item *item);
    void download_information(QString reply);

    // ---- Change queue and saving (bw_edit_queue.cpp) ----
    // unattended: handed on with no save of the author's (a session
    // ending): a field put back after a save never answered stays here.
    bool check_for_save(bool ask, bool unattended = false);
    // The edits of the shown screen and of the listed ones are dropped: each
    // shows its saved state again, in the layout, the tree and the settings.
    void wipe_screens(const QStringList &changed);
    // The help topic of the tab in view.
    QString help_topic() const;

    // ---- Station updates (bw_edit_updates.cpp) ----
    void update_data(QString record_text);
    // Brings what shows the tag of the screen up to date after a station update.
    void refresh_after_update(bw_screen *screen, const QString &tag, const QString &value);
    // The one road to the controls that show a screen's own record (its tree
    // item's name and icon, its kind, the settings panel while it is shown)
    // and to the notes of its conflicts: each is drawn from the live record,
    // which is the stored record with the author's pending changes laid
    // over it, and a refused name over that. A notice, an undo or redo, a
    // screen change and a rights change all pass here.
    void draw_screen(bw_screen *screen);
    // A notice's value of a tag the author has a pending change of (queued,
    // or a refused text): the stored record takes it, the pending change
    // stays in view and in the queue. An answer list keeps the rows the
    // author changed over the notice's other rows. A field the notice
    // changes to another value than the author's is a conflict; what the
    // last save sent, brought back, is its answer. True when the tag was pending.
    bool notice_under_pending(bw_screen *screen, const QString &tag, const QString &value);
    // The same, the field having held stored_before until the notice: a
    // refused save's field that another author's value came under.
    bool notice_under_pending(bw_screen *screen, const QString &tag, const QString &value,
                              const QString &stored_before);

    // ---- Conflicts and refused texts (bw_edit_conflicts.cpp) ----
    // The next version's screen with the id; null when none.
    bw_screen *next_screen(const QString &bwid);
    // The object of an object's field ("bw_object-1.name"); null when none.
    static bw_object *field_object(bw_screen *screen, const QString &tag);
    // An answer list, met, told and settled row by row; a drag's targets and
    // their marks, kept in the same field, are one value.
    static bool is_answer_list(bw_screen *screen, const QString &tag);
    // The author's refused typed texts of a field: the screen's name (row
    // -1), a shape's name (row -1) or the rows of an answer list.
    static QMap<int, QString> refused_texts_of(bw_screen *screen, const QString &tag);
    // The author's value of the conflict's field and the stored one, as the
    // field shows them.
    QString conflict_value(bw_screen *screen, const s_screen_conflict &conflict, bool authors);
    bool conflict_stands(const s_screen_conflict &conflict);
    // The author's value of a field: the one waiting to be saved (an edit
    // the record shown may not hold yet, a size typed into its dialog),
    // else the record shown.
    QString authors_value(bw_screen *screen, const QString &tag);
    // Every standing conflict told under its field where the editor shows
    // one: a screen's name in the tree, the shown screen's panel and fields.
    void draw_conflicts();
    // The control that shows the conflict's field, and its cell in a tree;
    // null when none shows it now.
    QWidget *conflict_field(bw_screen *screen, const s_screen_conflict &conflict, QModelIndex &cell);
    // The object whose field the conflict is: the field's own, or for the
    // results text's order the first object the two orders place apart;
    // null for a screen's own field.
    bw_object *conflict_object(bw_screen *screen, const s_screen_conflict &conflict);
    // Before a save: the author chooses whether the conflicts' fields send
    // the author's values or keep the station's. False when nothing may be
    // sent now (cancelled, or not asked).
    bool settle_conflicts();
    // A refused typed text waits in a screen: it comes into view with its
    // note and true is given, so that nothing is saved.
    bool withhold_refused();
    // A screen the station deleted: it goes, and an edit of it that waited
    // is taken from the queue with the author told, never sent.
    void screen_deleted(bw_screen *screen);
    // An object that left a screen with the author's edits of it (the queued
    // tags, the refused texts): another author's deletion takes them with
    // it; the author's own (by_author) sets the refused texts aside for an
    // undo. The author reads which object and which fields.
    void tell_object_gone(bw_screen *screen, const s_object_known &object, const QString &object_id,
                          const QStringList &tags, const QMap<int, QString> &refused, bool by_author);
    // The objects a notice's object list took from the screen (listed
    // before it, by id): their waiting edits and refused texts go, told.
    void objects_deleted(bw_screen *screen, const QHash<QString, s_object_known> &listed_before);
    // An object as the author reads it: its name, a text area by its words, else
    // its number among its kind or its place on its screen.
    QString object_words(const bw_object *object);
    // The names the station must keep unique among the next version's
    // screens, as the editor knows them by every road: the screens' names
    // with the pending renames, and those asked for and not yet heard of.
    QStringList known_screen_names(const QString &except_id);
    // The connection's word on a save of the screens, by its message
    // (bw_request_answer): answered, the station holds its fields as sent;
    // refused or never to be answered, its own fields wait in the queue
    // again and the author is told; kept, the kept store has it; its data
    // read, its fields show the stored record. True when it was a save of
    // this editor's.
    bool request_answer(const QString &kind, const QString &data);
    // A save refused or never to be answered: each of its fields no later
    // edit or save holds waits to be saved again, a conflict where another
    // author's value reached the station under it.
    void put_back(const bw_saves_sent::s_save &save);
    // A save's answered fields show the stored record, where nothing newer
    // of the author's stands over them.
    void show_settled(const bw_saves_sent::s_save &save);
    // Edits still being made on the screen shown become waiting edits.
    void end_edits_before_answer();
    // The fields whose other author's value a save replaced, answered since
    // last told, told with those the same save told before.
    void tell_replaced();
    // A field's value as the author reads it in a message: a menu's entry,
    // a tick, an answer row's text, a place; empty when it is no short text.
    // An object's field: a style, background or layer as its panel's menu
    // names it, a link by the object it leads to, a picture by its size. An
    // answer row tells its mark too where the other side's (other, the
    // value it is told beside) differs.
    QString value_words(bw_screen *screen, const QString &tag, const QString &value, int row,
                        const QString &other);
    // A drag's targets as the author reads them: each by its shape's name,
    // with its mark, or as not ticked.
    QString drag_words(bw_screen *screen, const QString &value);
    // An image value as the author reads it: a picture, or the button's own
    // pictures, by their size; never a key.
    QString picture_words(const QString &value);
    // A field of the content record that the settings change, as the author
    // knows it: its control's label after its group's, a text of its own
    // where the control has none, a pass rule or category and its column.
    // Empty for a field the editor does not show.
    QString content_field_words(const QString &tag) const;
    // A value of such a field as its control shows it, by the rule of
    // value_words: a tick ticked or not, a menu's choice by its name; empty
    // when it is no short text.
    QString content_value_words(const QString &tag, const QString &value) const;

    // ---- Layout view, grid and zoom (bw_edit_layout.cpp) ----
    void apply_screen_size();
    // The content's screen size into style's width and height.
    void read_screen_size();
    void grid_size_change(int size);
    // The layout view's reach made afresh for what is selected; the places
    // of the selected objects that fit in sight, to scroll to.
    QList<QRectF> selection_reach();
    // The Preview tab's marks, answers shown and Mark button back to a
    // screen just reset: every road that resets the screen passes here.
    void clear_preview_marks();
    void clear_layout_selections();

    // ---- Layout commands and pasteboard (bw_edit_commands.cpp) ----
    void edit_call(QString letter);
    void end_text_editing();
    void create_screen_item(QString key);
    QList<std::pair<QString, QString>> get_pasteboard_menu_items();
    void paste_text(QString object_id, QString text);
    // The shown screen for a command, null when a guard stops it.
    bw_screen *command_screen(bool stop_while_filling, bool next_version_only);

    // ---- Screens: creation, templates, deletion (bw_edit_screens.cpp) ----
    void create_screen_menu();
    void remove_screen(QString id);
    QString get_unique_screen_id(QString wanted, int skip);
    // The wanted name, or, when another screen has it, the name with the copy
    // word added until none has.
    QString unique_screen_name(QString wanted, const QStringList &used) const;
    // Whether the station holds the screen template of that name, as the table has it now.
    bool template_held(const QString &name) const;
    // The next version's screen size, as the screen menu and templates name it.
    QString version_screen_size() const;
    // The next version's tree item while it is shown and may be edited; else null.
    bw_tree_item *editable_version_item();
    // The record with fresh ids for its objects, and every reference renewed.
    static QString renew_object_ids(const QString &record_text);
    // The text with every id the map names put in its fresh one, in one pass:
    // an id is a whole run of id characters, so an old id that begins a
    // longer one, or a fresh id put in, is never touched. Every road that
    // renews ids (a copy, a paste, an import, a template) passes it.
    static QString renewed_ids(const QString &text, const QHash<QString, QString> &fresh);
    void send_create_screen(const QString &id, const QString &record_text,
                            int timeout_ms = bw_edit_keys::save_timeout_ms);
    // Screens and templates asked of the station and not yet answered, in the
    // order asked, and the categories of an older file that name them: the
    // screen list and the categories name a screen only once the station
    // holds it, so one it refuses is named in no later message.
    QStringList creations_awaited;
    // Screens made here whose records have come back, until a screen list of
    // the content's names them: a list that does not name them yet (another
    // author's, or the one before ours) is no deletion of them.
    QStringList screens_joining;
    QList<QPair<QString, QStringList> > categories_awaited;
    bool screen_list_due = false;
    // Screens and templates whose creation went and was told unsure (the
    // connection closed before the answer): the station may hold them or
    // not. One whose record comes after all, now or after a log-on, joins
    // its exam as an answered one does; none is asked for again.
    QStringList creations_unsure;
    // The station refused the oldest creations still unanswered, or they
    // may not have reached it (unsure): they are waited for no longer, and
    // named nowhere until a record of one comes.
    void screen_creation_refused(int count, bool unsure = false);
    // One more screen of an import or a copy is made, or refused: the
    // progress moves on, and ends with the last the window waits for.
    void count_import_progress();
    // Once none is awaited, the author's pending edits are asked about, then
    // the list of the screens the station holds, with the categories, is
    // queued and saved.
    void settle_awaited_screens();

    // ---- Screen copy, paste, import and export (bw_edit_copy.cpp) ----
    // The listed screens (all when none is listed) written to the paste file.
    void copy_screens(QStringList ids);
    void paste_screens(bool show_progress);
    // True, with the author told, while screens are copied, read or written:
    // one such work at a time.
    bool screens_busy();
    // Starts writing the listed screens (all when none is listed), as they
    // are shown, to the file, each on a turn of the event loop; a copy
    // (fresh_ids) with fresh object ids, owner-only. More than one shows
    // progress under the key; the failure key's words tell a file not written.
    void write_screens_file(const QString &path, const QStringList &ids, bool fresh_ids, const QString &progress_key,
                            const QString &failure_key);
    // The next screen goes into the file; after the last, the file is put at its name.
    void write_next_screen();
    // The file of screens under way written to its end at once.
    void finish_screen_write();
    // The file under way is let go, nothing put at its name; told, with
    // why, when it failed rather than the author stopping it.
    void drop_screen_write(bool failed = false, const QString &why = QString());
    // Starts reading a file of screens for a copy into the exam shown (a
    // paste, an import), a screen on each turn; the copy starts once it is read.
    void read_screens_file(const QString &path, bool older_format, const QString &progress_key);
    // The next screen of the file is read; after the last, the copy starts.
    void read_next_screen();
    // The copy into the exam under way (its file being read, or its screens
    // being sent) stops: nothing more is read or sent.
    void stop_copy_into_exam();
    // The tree's context menu: its entries for the item at pos, then what the
    // chosen entry's data asks for.
    void build_tree_menu(QMenu *menu, const QPoint &pos);
    void apply_tree_menu_choice(const QVariant &data);
    // The screen copy file, in a folder of the data folder, held as it is:
    // the user's own, shut to others, on the disk.
    static QString paste_file_path();
    // Why the paste file's folder cannot be used; empty when it can (or
    // when nothing was copied yet).
    static QString paste_folder_refusal();
    // The export and the two imports, each starting with its file dialog.
    void export_screens();
    void import_screens();
    void import_v3_screens();
    // Starts a copy of the screens: gives them and their objects fresh ids and
    // asks the station to create them, one on each turn of the event loop;
    // each joins the screen list (and older-format screens bring their
    // categories) once its record comes back. An empty progress key shows no
    // progress. None starts while another copy runs.
    void attach_screens(QStringList screens, bool older_format, const QString &progress_key);
    // The next screen of the copy under way goes to the station.
    void copy_next_screen();
    // The copy ends: the screens sent so far are listed, the others are not sent.
    void end_screen_copy();
    void merge_older_categories(const QList<QPair<QString, QStringList> > &entries);

    // ---- Content report (bw_edit_report.cpp) ----
    void display_content_report();
    void build_report_menu(QMenu *menu);
    void apply_report_menu_choice(const QVariant &data);

    // ---- Screen settings panel (bw_edit_screen_settings.cpp) ----
    void display_screen_settings(bw_string screen_record);
    // Queues the field of the edited screen as a step of its own to undo,
    // back to the value it showed, and sets the text in the live record.
    void queue_screen_setting(const QString &field, const QString &text, const QVariant &value);
    // The one road of an author's edit of a screen's own field (a setting of
    // its panel, its name in the tree): the step open before it ends, the
    // edit is queued as one undo step of its own that puts back the value
    // the field had, and the live record takes it. Nothing when the value is
    // the one the field has.
    void queue_screen_edit(bw_screen *screen, const QString &field, const QString &value);
    // The menu entry's value as a small integer; false when it has none.
    static bool menu_choice(QComboBox *menu, int index, int &value);

    // ---- Tabs and styles (bw_edit_tabs.cpp) ----
    void load_style(QString name);

    // ---- Older version files (bw_edit_old_versions.cpp) ----
    QString display_in_tree(int version_number, bw_tree_item *item);

    // ---- Toolbars, panel and preview controls (bw_edit_toolbar.cpp) ----
    void build_toolbars();
    void build_settings_panel();
    void build_preview_controls();
    // A menu entry captioned from settings under the key, triggering the slot.
    QAction *add_menu_entry(QMenu *menu, const QString &key, void (bw_edit::*slot)());
    // The entries of a settings record's "opt" elements: "name" shown, "value" as data.
    void fill_option_menu(QComboBox *menu, const QString &key);

    // ---- Preview and publishing (bw_edit_publish.cpp) ----
    void create_publish_menu();
    void publish(e_pub type, QString item_id, QString browser_path);
    // The build asked for starts, its export folder chosen first.
    void start_build(e_pub type);
    void publish();
    bool check_for_duplicate_objects_across_screens();
    // The screens the build about to start is given, in the order it gets them.
    QList<bw_screen *> screens_to_build();
    // The folder that holds each build's own folder, in the user's data folder.
    static QString builds_folder();
    // Lets go of the running build's folder, and of the last preview's pages
    // with it when asked: a build that ends by any road leaves nothing behind.
    void drop_build_folder(bool pages_too);
    // Sends the running build a message, as an answer to its build_ready.
    void tell_build(const QString &body);
    // The next screen for the build's start is written; after the last, the
    // start goes to the build.
    void prepare_next_build_screen();
    // No more screens are written for a build's start.
    void stop_build_preparation();
    // A new folder for the build about to start; false when none can be made.
    bool start_build_folder();
    // Where the last preview's page of this name ("/index.html") lies.
    QString page_path(const QString &name) const;

    // ---- Preview HTTP server (bw_edit_preview_server.cpp) ----
    // A request larger than this is refused and its connection dropped.
    static constexpr qsizetype most_http_request_bytes = 4 * 1024 * 1024;
    // A built file's name ("/" and a path below the build's folder) cleaned;
    // empty when it would lead out of that folder or is none.
    static QString built_name(const QString &name);
    // The built file a request's target names: its query and fragment
    // dropped, its escapes decoded; empty when it leads out of the folder.
    static QString requested_name(const QString &target);
    // The content type a built file of this name is served as; null when it
    // is not served. Every answer's body passes it.
    QByteArray served_type(const QString &name) const;
    // The address the author's browser is sent to: the server's own address
    // (not a name another program could answer for) and the preview's key.
    QString preview_address() const;
    // The preview's server, listening on the port asked for or, when that is
    // taken, another; false when none is to be had.
    bool start_preview_server(quint16 wanted_port);
    // Answers the browser requests that wait in the handler's own buffer, in
    // order, each once it is whole; a part of one waits for the next read.
    // A few are answered at a time, the rest on a later turn of the event
    // loop, and none while the browser leaves its answers unread.
    static constexpr int answers_a_turn = 8;
    void http_request(connection_handler *handler);
    // Answers the first of them; false when none is whole yet, or the
    // connection takes no more.
    bool answer_request(connection_handler *handler);
    // The last preview's page of this name, read from its folder; empty when it made none.
    QByteArray page_bytes(const QString &name) const;
    // The exam's first page as the preview serves it to the attempt as it stands.
    QByteArray served_index(QByteArray page) const;
    // A new attempt at the preview the build just delivered: its screens
    // chosen from the build's screens_info, nothing posted yet. Only a new
    // preview starts one; serving a page never does, so another window or
    // another site that loads the preview's address ends no attempt.
    void start_preview_attempt();
    // A log line caused by a local connection's request, bounded with all
    // others of its kind: a page may send requests as fast as it likes.
    void log_request_line(const QString &text);
    bw_log_limit request_lines{10, 60000};

    // ---- Publishing to the station (bw_edit_publish_station.cpp) ----
    // The number the next published version gets: the first free one from
    // "current_version" on; -1 when every number is taken.
    int new_version_number() const;
    // Hands the pages of a finished publication to the station as an upload
    // and keeps the settings message; false when refused. The build's
    // build_finished brings the content record the version keeps.
    bool publish_to_station(const bw_string &message);
    // The pack of the pages of these names (each "/" and the name) in the
    // folder, written at out's position: a head, the files' Base64, an index.
    static bool write_pack(QIODevice &out, const QString &folder, const QStringList &names);
    // The upload's text: the pack of the build's pages, then the version's
    // own files (the record, the style's files, the screens as left for the
    // build); edit_from and edit_to mark the version's files in it.
    bool write_upload(QIODevice &out, const QString &record, qint64 &edit_from, qint64 &edit_to);
    bool upload_not_kept(const QString &reason);

    // ---- Style graphic sizes (bw_edit_style_sizes.cpp) ----
    void get_style_graphic_sizes();

protected:
    // The undo and redo keys are the editor's in every field of the layout's
    // panels: a box's own undo of its text would be an edit of its own, which
    // the editor's next undo would take back in its stead, and the step the
    // author meant would stay. A text being written in place keeps them.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void call_to_connection_signal(QString, int);
    void add_change_to_content_record_queue(QString, QString, QString);
    // A screen made here came back for content no longer shown: its list takes it.
    void join_screen_to_content(QString content, QString screen);
    void check_for_content_save(bool);
    void msg_display(QString);
    void show_progress(int, QString);
    void move_progress(int);

public slots:
    // The author stops the copy under way: the screens not yet sent are not
    // made, and a file being written is not written.
    void stop_screen_copy();
    void remove_all_cell_widgets();
    void add_change_to_queue(QString bwid, QString tag, QString data, QString undo_tag,
                             QString undo_data);
    void set_undo_and_redo();
    void ask_for_pasteboard(QString object_id);
    void set_last_import_directory(QString dir);
    void content_report_context(QPoint pos);
    void print_content_report(QPrinter *printer);
    void call_browser();
    void zoom_layout(e_scale_type scale_type);
    // An object near the screen's edge has its panel beyond it: the view
    // takes the panel in and scrolls to it, rather than cut it off.
    void keep_selection_in_view();
    // The view's reach follows the selected objects as their changes reach
    // the queue (a size, a place, an undo) and as their glides end, without
    // scrolling under the user.
    void reach_selection();

private slots:
    // Pass rules
    void results_cell_clicked(int row, int column);
    void rule_type_edit(int selection);
    void rule_category_edit(int selection);
    void rule_comparison_edit(int selection);
    void rule_try_again_edit(int selection);
    void rule_level_edit(int selection);
    void rule_number_edit(int value);
    void rule_text_changed(int row, int column);
    void rule_row_moved(int logical, int iold, int inew);
    // Layout commands
    void align_left();
    void align_top();
    void align_right();
    void align_bottom();
    void align_h_center();
    void align_v_center();
    void distribute_h();
    void distribute_v();
    void create_text_area();
    void create_shape();
    void create_picture();
    void create_field();
    void create_select_button();
    void create_hotspot_button();
    void create_true_false_button();
    void create_drag();
    void create_menu();
    void create_feedback();
    void create_start_button();
    void undo();
    void redo();
    void cut_object();
    void copy_object();
    void paste_object();
    void duplicate_object();
    void select_all();
    void group_objects();
    void ungroup_objects();
    void delete_object();
    void reset_call();
    void cheat_call(int state);
    void mark_call();
    // Preferences and splitters
    void setting_splitter_move(int pos, int index);
    void set_advanced_controls();
    void set_text_links();
    void set_feedback_display();
    void set_object_controls_display();
    void set_auto_save();
    void left_splitter_move(int pos, int index);
    // Preview and publishing
    void preview_screen_slot();
    void publish_slot(QString browser_path, int type);
    void build_process_error(QProcess::ProcessError process_error);
    void build_process_finished(int exitCode, QProcess::ExitStatus ext_status);
    void build_process_output();
    void message_from_local_client(connection_handler *handler);
    void build_cancel();
    // Layout view and grid
    void grid_none();
    void grid_20();
    void grid_30();
    void grid_40();
    void grid_50();
    void grid_100();
    void grid_custom();
    void remove_graphic_items();
    // Versions-and-screens tree
    void tree_item_activated(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void tree_item_clicked(QTreeWidgetItem *item, int column);
    void tree_item_changed(QTreeWidgetItem *item, int column);
    void tree_selection_changed();
    void drop_slot(bw_tree_item *item);
    void tree_content_menu(const QPoint &pos);
    // Tabs
    void screens_tab_changed(int value);
    // Options panel
    void control_mark_button_slot(int state);
    void control_cheat_button_slot(int state);
    void control_pause_button_slot(int state);
    void control_finish_button_slot(int state);
    void control_confidence_menu_slot(int selection);
    void feedback_show_ticks_button_slot(int state);
    void feedback_show_overall_score_button_slot(int state);
    void feedback_show_feedback_rules_button_slot(int state);
    void control_show_percent_or_score_slot(int selection);
    void control_show_unfinised_menu_slot(int state);
    void time_limit_slot(bool checked);
    void time_limit_number_slot(int value);
    void time_limit_show_countdown_slot(int state);
    void time_limit_warning_slot(int value);
    void try_again_keep_result_slot(int state);
    void try_again_wipe_slot(int state);
    void try_again_extra_time_slot(int value);
    void select_screens_show_all_slot(bool checked);
    void select_screens_random_slot(bool checked);
    void select_screens_adaptive_slot(bool checked);
    void select_screens_random_number_slot(int value);
    void select_screens_adaptive_number_slot(int value);
    void screen_options_forward_only_slot(int state);
    void screen_options_random_order_slot(int state);
    void unique_id_slot(QString value);
    void visual_style_slot(int selection);
    void screen_size_slot(int selection);
    void results_template_slot(int selection);
    void custom_results_template_slot();
    // Categories
    void categories_cell_clicked(int row, int column);
    void category_text_changed(int row, int column);
    void category_row_moved(int logical, int iold, int inew);
    void cat_type_edit(int selection);
    void cat_force_select_edit(int value);
    void category_tick_box_slot(QString cat_id, int state);
    // Screen settings panel
    void flagged_changed(int value);
    void screen_type_change(int value);
    void score_max_type_change(int value);
    void min_score_changed(double value);
    void max_score_changed(double value);
    void max_selections_changed(int value);
    // Screens
    void create_screen(QString which, int type);
    void duplicate_screen(QString which, int type);
    void delete_screen();
    void save_as_template();
};

#endif
