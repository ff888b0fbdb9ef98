#ifndef BW_SCREEN_H
#define BW_SCREEN_H

#include <QGraphicsScene>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_picture_store.h"
#include "bw4editor/scene/bw_scene_types.h"
#include "bw4editor/widgets/bw_picture_decode.h"
#include "core/crypto/bw_encrypt.h"
#include "core/text/bw_string.h"

class QGraphicsItem;
class QTextEdit;
class bw_background;
class bw_protective_screen;
class bw_score;

// One undo or redo step of a screen.
struct s_undo_change
{
    QString bwid;
    QString tag;
    QString data;
    QString undo_tag;
    QString undo_data;
    bool edit_point = false;
};

// One candidate of the search for the best pattern of selections and drops.
struct s_ob_mark
{
    QPointer<bw_object> object;
    int unselected_mark = 0;
    int best_mark = 0;
    int gain = 0;
    bool chosen = false;
    QStringList target_ids;
    QList<int> target_marks;
    QString chosen_target;
    QString chosen_position;
};

// One entry of a context menu: a data text read after the menu closes, or a
// slot of the clicked object that the entry calls at once.
struct s_menu_entry
{
    QString text;
    QString data;
    void (bw_object::*call)() = nullptr;
    bool checkable = false;
    bool checked = false;
    bool separator = false;
};

// A candidate of the tab order of answer fields.
struct s_text_object
{
    int place = 0;
    int left = 0;
    int top = 0;
};

// One screen of an exam in the editor's two scenes: its objects, selection,
// layout commands, undo and redo, and the marking of its preview.
class bw_screen : public QObject
{
    Q_OBJECT

public:
    // Whether a clipboard text is objects (copied by an editor, or written
    // plain), which a text being typed never takes.
    static bool holds_objects(const QString &clipboard_text);
    // The start of every object id the screen makes.
    static constexpr const char *object_prefix = "bw_object";

    bw_string saved_record;
    bw_string live_record;
    // A name typed for the screen in the tree that no save may send yet (it
    // holds an angle bracket): the author's latest edit of the name, drawn
    // in the tree over the live record until it is corrected there.
    QString refused_name;
    // The refused texts of objects that left the screen, by object id: one
    // made again (an undo of its deletion) holds them again.
    QHash<QString, QMap<int, QString>> refused_set_aside;
    QString screen_bwid;
    int file_type;
    bool is_selected;
    bool is_blocked;
    QPointer<QGraphicsScene> layout_scene;
    QList<s_undo_change> undo_list;
    int undo_position;
    int screen_type;
    QString screen_label;
    bw_string settings_record;
    bw_string user_record;
    QPointer<QGraphicsScene> preview_scene;
    bw_background *layout_background;
    bw_background *preview_background;
    bw_score *overall_score;
    QString style_folder;
    QString style_settings;
    QStringList groups;
    QStringList results_text_order;
    bw_protective_screen *cover;
    QList<QPointer<bw_object> > objects;
    QList<QPointer<bw_object> > selected_buttons;
    QList<QPointer<bw_object> > answered_drags;
    int grid_size;
    bool read_only;
    // How many s_one_step are held.
    int steps_held = 0;
    // The object whose change is the latest of the step still open: only its
    // pause ends the step. Null once a step ended otherwise (a command, an
    // undo, a save), when no object's late pause may end a later one.
    QPointer<bw_object> last_changed;
    QList<QGraphicsItem *> items_to_remove;
    // The editor's pictures, which the screen's records name by key; null
    // where the records carry their pictures' Base64 themselves.
    bw_picture_store *pictures;
    // The room of the pixels of the pictures its objects and backgrounds show
    // from outside: each item holds its pictures' parts and gives them back as
    // they go, so a screen shown, changed or closed again and again keeps it.
    bw_picture_budget picture_budget{bw_picture_decode::most_screen_bytes};

    static constexpr int most_objects = 500;
    // The characters of a screen's name in the publish warnings.
    static constexpr int publish_name_most = 60;
    // The mark of a drag target that is not ticked, and the seed of the best drag total.
    static constexpr int no_target_mark = -100000;

    bw_screen(QObject *parent, QString record_text, QString settings_text, QString user_text,
              QGraphicsScene *layout_scene, QGraphicsScene *preview_scene, QString label,
              bool read_only, bw_picture_store *pictures = nullptr);
    ~bw_screen() override;

    // Record, objects and scene
    void select(bool show);
    void cleanup();
    void update_screen_id(QString label);
    bool check_object_ids(QSet<QString> &ids);
    void broadcast_results_text_list();
    // The place in objects of the text or drag object that the tab from the
    // given one moves to; -1 for none.
    int next_text_object(QString obid) const;

    // Selection, groups, alignment and distribution
    void group_selected();
    void ungroup_selected();
    void align_left();
    void align_right();
    void align_top();
    void align_bottom();
    void align_h_center();
    void align_v_center();
    void distribute_h();
    void distribute_v();
    void grid_size_change(int step);
    void select_all();
    void select_items(QStringList ids);

    // Ends the step of the undo list still open (objects moved by keys
    // record their places now, a pause not yet come is taken as come), so
    // that what comes next, a command, an undo or a save, starts after it.
    void end_step();
    // Every edit still being made becomes an edit of the record, as shown:
    // objects moved by keys record their places (their pause taken as
    // come), a text editor open gives its text typed so far (staying open).
    // A notice or a save then meets it as any waiting edit.
    void end_edits_in_progress();
    // Whether the object's place is in the author's hand (a drag held, a
    // dialog of its place open), alone or with the others selected.
    bool place_in_hand(const QString &object_id) const;
    void end_key_moves();
    // The ids of the objects an "object_list" text holds, in its order.
    static QStringList listed_object_ids(const QString &list);
    // Held while a command of the author's runs: the step open before it
    // ends first, the edit points its objects set meanwhile wait, and all
    // it changed is one step when the last one held goes.
    struct s_one_step
    {
        explicit s_one_step(bw_screen *screen);
        ~s_one_step();
        s_one_step(const s_one_step &) = delete;
        s_one_step &operator=(const s_one_step &) = delete;
        bw_screen *screen;
    };

    // Data updates, undo and redo
    void update_data(QString tag, QString data, bool also_saved);
    // The station's value of a field the author has a change of waiting:
    // the stored record takes it, and nothing shown changes (no object made
    // again, none let go, no selection lost).
    void update_saved(const QString &tag, const QString &data);
    // Drops every edit since the last save, on screen too.
    void wipe_changes();
    void undo();
    void redo();

    // Creating, deleting, copy and paste
    QPointer<bw_object> create_object(QString record_text, QString object_id, bool edit);
    void delete_object();
    void copy_or_cut_object(bool cut);
    void paste_object();
    void duplicate_object();
    void paste_text(QString object_id, QString text);
    // The objects text may be pasted into, as (object id, label) pairs.
    QList<std::pair<QString, QString>> get_pasteboard_menu_items();

    // Context menus and display switches
    void show_screen_context_menu(QPoint screen_position);
    // The menus are built and applied apart so that a choice can be made
    // without a menu on screen; apply returns whether the choice went ahead.
    QList<s_menu_entry> object_menu_entries(bw_object *ob, e_bwob_type type) const;
    bool apply_object_menu_choice(bw_object *ob, e_bwob_type type, QString data);
    QList<s_menu_entry> screen_menu_entries() const;
    void apply_screen_menu_choice(QString data);
    void set_hide_object_controls(int value);
    void set_show_text_links(int value);
    // The exam's mark display: the room of each answer's score panel in the
    // layout. Before and after: the editor's settings as they were and once
    // they keep it.
    void set_score_space(int show_ps, const bw_string *before = nullptr, const bw_string *after = nullptr);
    void set_advanced_controls(int value);
    void set_show_feedbacks(int value);
    void update_last_import_dir(QString folder);
    void hide_all_feedback_areas();
    void update_style(QString folder, QString settings);

    // Preview: drags, marking, cheat view, reset and images for the build
    QList<s_ob_mark> find_optimal_drag_pattern(int &best, int &worst, int limit);
    // The groups of interface texts a results text and its warnings are made
    // of, by name, taken out of the long settings record once for many screens.
    using s_result_texts = QHash<QString, bw_string>;
    static s_result_texts result_texts(const bw_string &settings);
    // A publish check's warnings name the screen by its number in the version
    // when one is given; the texts are taken from the screen's settings unless given.
    QString mark_call(bool show_ticks, e_show_ps show_ps, bool show_overall_score,
                      bool show_feedback_rules, bool publish_check, int screen_number = 0,
                      const s_result_texts *texts = nullptr);
    void cheat_call(int state);
    void reset_call(e_screen_tab_type tab);
    QString get_resized_images();
    QString get_drag_images();

signals:
    void add_change_to_queue(QString, QString, QString, QString, QString);
    void object_came_to_rest();
    void set_undo_and_redo();
    void set_last_import_directory(QString);
    void ask_for_pasteboard_action(QString);
    void msg_display(QString);
    // An object holding refused texts left the screen (a deletion, a cut, an
    // undo, a notice): its texts are set aside under its id.
    void refused_texts_left(QString object_id);
    void zoom(e_scale_type);

public slots:
    void object_focus_call(QString caller, bool deselect);
    void object_change(QString tag, QString data, QString undo_tag, QString undo_data);
    void object_group_move(const bw_object *ob, int x, int y, bool finished);
    void object_common_value(e_common_value type, int value);
    void set_edit_point();
    void key_move(e_common_value type, int value);
    void update_object_area_info();
    void update_results_text(QString id, int position);
    void select_button_play_toggled(bw_object *button, bool selected);
    void drag_moved(bw_object *button, bool selected);
    void context_menu_slot(bw_object *ob, e_bwob_type type, QPoint point);
    void broadcast_shape_objects();
    void hide_show_feedback_objects(bool hide, QStringList object_ids);
    void hide_onscreen_score();
    void add_items_to_remove_list(QGraphicsItem *item);
    // What a build drew of a screen that is not shown, let go.
    void free_preview_background();
    void forbid_hide_slot(QString obid);
    void tab_to_next_control_slot(QString obid);
    void highlight_object_slot(QString obid, e_highlight_type highlight_type);
    void highlight_all_objects(bool display);

private slots:
    void remove_graphic_items();
    // An object's step end: its pause after its last change came, or it
    // ended its action. A pause of an object whose change is no longer the
    // latest falls inside a later action, which ends its step itself.
    void object_edit_point();
    void remove_all_highlights();


private:
    // The objects a clipboard text holds, as an editor copied them, deciphered;
    // empty when it holds none.
    static QString objects_in(const QString &clipboard_text);
    // The object's 20 signals to the screen, in their fixed order.
    void wire_object(bw_object *object);
    // The objects of the live record's list, numbered by kind in its order,
    // with its groups and results-text order.
    void make_objects();
    // The screen's objects that still exist.
    QList<bw_object *> live_objects() const;
    // The "object_list" text of the objects, one element on a line each.
    QString object_list_text() const;
    // Makes an object of the record, numbered and wired, last in the screen's
    // list and, where it answers, in the results-text order; the list's
    // change is the caller's to queue, once for all the objects it makes.
    // It takes the number given where no other of its kind has it.
    bw_object *place_object(const QString &record_text, const QString &object_id, int number = 0);
    // An object leaves the live list: the texts it held refused are set
    // aside, told, and it goes.
    void object_leaves(bw_object *object);
    // The objects in the order of the list's ids: the next list the screen
    // sends keeps the order the record holds.
    void put_in_list_order(const QStringList &listed);
    // After objects were placed: the record takes the new list, and the list
    // and results-text order are queued. An edit is one undo step holding
    // the list and order before it once, however many objects it made.
    void queue_made_objects(bool edit, const QString &list_before, const QString &order_before);
    void drop_missing_from_results_text_order();
    // An undo or redo that gives an object's field another value is the
    // author's latest edit of it: a refused text typed there goes.
    void forget_refused_text(const QString &tag, const QString &data);
    // Tells the objects the new results-text order, queues it with the order
    // before the change as its undo value and ends the step.
    void queue_results_text_order(const QString &order_before);
    void repair_duplicate_ids();
    void queue_groups();
    enum e_align_edge { ae_left, ae_top, ae_right, ae_bottom, ae_h_center, ae_v_center };
    void align(e_align_edge edge);
    void distribute(bool horizontal);
    // The text object whose text editor is open in the layout view, if any.
    QTextEdit *in_place_editor() const;
    // The short text that names a text or drag object in menus.
    static QString text_excerpt(const bw_object *object);
    // The kinds a candidate answers with, which carry marks.
    static bool is_answer_kind(e_bwob type);
    // Runs a built menu and gives the chosen entry's data; connects the entries
    // that call a slot of ob.
    QString run_menu(const QList<s_menu_entry> &entries, QPoint at, bw_object *ob);
    // Makes the preview background, or puts it back into the preview scene.
    void place_preview_background();
    // Inserts the record before the first whose gain is strictly smaller:
    // highest gain first, equal gains in the order they came.
    static void insert_by_gain(QList<s_ob_mark> &list, const s_ob_mark &record);
    // Puts the object last in the list when answered, takes it out otherwise,
    // and takes back the oldest answers over the screen's selection limit.
    void keep_newest_answers(QList<QPointer<bw_object> > &answers, bw_object *object, bool answered);
    // The image records of the screen's objects of one kind, for the build.
    QString build_images(e_bwob kind);
    // Takes the cheat view's cover out of its scene and deletes it soon.
    void remove_cover();
    // The ids that feedback objects display, selected feedbacks included or not.
    QStringList feedback_display_links(bool with_selected) const;
};

#endif
