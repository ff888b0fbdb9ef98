#ifndef BW_OBJECT_H
#define BW_OBJECT_H

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsItem;
class QGraphicsScene;
class QLineEdit;
class QParallelAnimationGroup;
class QPushButton;
class QTextEdit;
class QTimer;
class QWidget;

class bw_check_box;
class bw_double_spin;
class bw_line_edit;
class bw_scene_item;
class bw_graphics_text_item;
class bw_graphics_shape_item;
class bw_graphics_picture_item;
class bw_graphics_button_item;
class bw_graphics_hotspot_item;
class bw_graphics_true_false_item;
class bw_graphics_menu_item;
class bw_graphics_field_item;
class bw_graphics_drag_item;
class bw_graphics_feedback_item;
class bw_graphics_start_button_item;
class bw_picture_budget;
class bw_picture_store;

// The marking of an object's preview answer, in hundredths; percent in
// hundredths of a percent.
struct s_object_mark
{
    int maximum = 0;
    int minimum = 0;
    int score = 0;
    long long percent = 0;
    bool answered = false;  // the kind's answer allows a tick or cross
};

// One object on an exam screen: its record, the scene items that show it in
// the layout and the preview scene, and the road of its changes up to the
// screen, which hears it only through the signals below.
class bw_object : public QObject
{
    Q_OBJECT

public:
    QString object_id;
    e_bwob object_type;
    bool selected;
    int answer_number;
    QString answer_text;
    QString second_answer_text;  // the targets that drag objects occupy in the preview
    bw_string saved_record;
    bw_string record;
    QPointer<bw_graphics_text_item> edit_text_item;
    int object_number;
    bool blocked;
    bool read_only;
    // Made when first started: an exam holds thousands of objects, few of them ever moved.
    QPointer<QTimer> key_timer;
    QPointer<QTimer> movement_timer;
    s_style style;
    QGraphicsScene *layout_scene;
    QGraphicsScene *preview_scene;
    QPointer<bw_graphics_text_item> preview_text_item;
    bw_graphics_shape_item *edit_shape_item;
    bw_graphics_shape_item *preview_shape_item;
    bw_graphics_picture_item *edit_picture_item;
    bw_graphics_picture_item *preview_picture_item;
    bw_graphics_button_item *edit_button_item;
    bw_graphics_button_item *preview_button_item;
    bw_graphics_hotspot_item *edit_hotspot_item;
    bw_graphics_hotspot_item *preview_hotspot_item;
    bw_graphics_true_false_item *edit_true_false_item;
    bw_graphics_true_false_item *preview_true_false_item;
    bw_graphics_menu_item *edit_menu_item;
    bw_graphics_menu_item *preview_menu_item;
    bw_graphics_field_item *edit_field_item;
    bw_graphics_field_item *preview_field_item;
    bw_graphics_drag_item *edit_drag_item;
    bw_graphics_drag_item *preview_drag_item;
    bw_graphics_feedback_item *feedback_item;
    bw_graphics_start_button_item *edit_start_button_item;
    bw_graphics_start_button_item *preview_start_button_item;
    int grid_step;
    QPointer<QParallelAnimationGroup> animation_group;
    QPointer<QTimer> display_again_timer;
    bw_string settings;
    int drag_mark;
    // The editor's pictures, which the record names by key; null where the
    // record carries its pictures' Base64 itself.
    bw_picture_store *pictures = nullptr;
    // The room of its screen's pictures, which its items decode theirs in;
    // null for an object of no screen, whose pictures have one picture's limit.
    bw_picture_budget *picture_budget = nullptr;
    // The author's typed texts that no save may send yet, each holding an
    // angle bracket: the shape's name (refused_name) or an answer row's
    // answer (its row). Each is the author's latest edit of its field, drawn
    // over the record wherever the field shows, by every road, until it is
    // corrected; every save waits for it.
    QMap<int, QString> refused_texts;
    static constexpr int refused_name = -1;

    bw_object(QObject *parent, QString id, QString record_text, QString settings_text,
              QGraphicsScene *layout_scene, QGraphicsScene *preview_scene, bool read_only);
    ~bw_object() override;

    // The kind's item in the layout scene, its item in the preview scene
    // (null where there is none), and both of them.
    bw_scene_item *layout_item() const;
    bw_scene_item *preview_item() const;
    QList<bw_scene_item *> items() const;
    // The layout item of a text or drag object, else null.
    bw_graphics_text_item *layout_text() const;

    // Lifetime
    void set_blocked_state(bool state);
    void hide();
    void destroy_all_objects(bool delete_object);
    void display(e_edit_animation_type animation, e_screen_type screen_type);
    void animate(e_edit_animation_type animation);
    void cleanup(bool animated);
    // What cleanup does at once: out of the scenes, its timers stopped. Whoever
    // retires it destroys it (destroy_all_objects) a little later.
    void retire();
    // Starts the timer that follows a drag while the object is selected.
    void start_movement_timer();
    void reset(e_screen_tab_type tab);
    void update_data(QString path, QString value, bool also_saved);
    void change_paragraph_style(QString style_number);
    void paste_text(QString text);
    // The layout shape's name label and box show the name, or the default one.
    void show_shape_name(const QString &name);
    // A shape's name goes into tagged text: one holding an angle bracket is
    // refused beside its box and stays there to be corrected.
    bool name_refused(const QString &name);
    // An answer of a menu or field goes into tagged text too: one holding an
    // angle bracket stands refused in its row of the marks area, beside its
    // note, and is not kept until it is corrected.
    bool answer_refused(int row, const QString &text);
    // Lays refused_texts over the fields that show, each with its note: every
    // road that draws the name box or the answer rows ends here.
    void draw_refused_texts();
    // The notes of its refused texts go from its fields: an object that has
    // left its screen holds no save of the page.
    void clear_refusal_notes();
    // The answer line of the layout item's marks area at the row, or null.
    QLineEdit *answer_line(int row) const;
    // An object's record taken from outside the screen (a paste, an imported
    // screen), with its typed texts made as typing them would make them:
    // names and answers without angle brackets, a text's runs stored as
    // typed. Empty when the record holds an object's element of its own,
    // which would cut or add to the screen's list of objects.
    static QString taken_record(const QString &record_text);
    void show_hide_display_objects(bool show);
    void update_object_list(QList<QPointer<bw_object> > objects);

    // Movement, position and size
    void register_move(int dx, int dy, bool finished);
    // A drag or resize let go is whole: its step ends now, not at a pause
    // that a change coming quickly after it would fall before.
    void action_done();
    void move_object(int dx, int dy, bool finished);
    void check_position();
    void check_size();
    // Its place is in the author's hand: a drag held, or a number dialog of
    // its place or size open.
    bool place_in_hand() const;
    // The place and size a held drag shows now become its edit, as a key
    // move's do at their pause: what meets it then meets the author's edit.
    void record_place_in_hand();
    // A number dialog of its place or size is open (the dialog's own loop runs).
    bool place_dialog_open = false;
    void key_action(e_common_type type, int value);
    void move_to_key(e_common_type type, int value);
    QRect get_rect();
    void set_grid(int step);
    void broadcast_common_value(e_common_type type, int value);

    // Images for the build and editing hooks
    QString get_picture_image();
    QString get_drag_image();
    void edit_change(QString value);
    // A new image value (a picture's Base64, or a button's faces) into the
    // record, taken in by the editor's pictures.
    void check_new_image(QString data);
    void end_editing(bool deselect);
    void select_items(QStringList ids);
    void item_mouse_press(bool deselect_others);
    // The object selected alone with its whole panel on top, as a click on
    // it gives, so that a control of the panel is seen.
    void come_forward();
    void import_directory_set(QString folder);
    void update_last_import_dir(QString folder);
    void set_advanced_controls(int state);
    void set_show_text_links(int state);
    void hide_object_controls(bool hide_controls);
    void feedback_hide(bool hide_object, bool keep_in_layout);
    QString short_object_id() const;
    // A value as the object's panel shows it: a style, background, layer,
    // field type or feedback menu by its entry, a mark as its box shows it;
    // empty where the panel has no entry for it.
    QString panel_words(const QString &field, const QString &value) const;
    // The control of its layout panel that shows a field of its record (a
    // tick box, a menu, a mark box, the name box); null where the panel
    // has none for it, or has not built it.
    QWidget *field_control(const QString &field) const;
    // The caption of a kind's panel control of a field (a box's or a mark's
    // label); empty where the control has none.
    static QString panel_caption(const bw_string &settings, e_bwob kind, const QString &field);
    // A mark kept in hundredths as its mark box shows it; empty for no number.
    static QString mark_words(const QString &hundredths);

    // Style, animation and common values
    void update_style(QString folder, QString style_record);
    void animate_change();
    void set_common_value(e_common_type type, int value);

    // Property panel bindings
    void link_up_menu(QComboBox const *menu);
    void link_up_menus(QComboBox const *paragraph_menu, QComboBox const *character_menu);
    void link_up_background_shape_style_menu(QComboBox const *menu);
    void link_up_layer_menu(QComboBox const *menu);
    void link_up_results_text_menu(QComboBox const *menu);
    void link_up_field_type_menu(QComboBox const *menu);
    void link_up_lock_box(QCheckBox const *box);
    void link_up_hide_box(QCheckBox const *box);
    void link_up_note_box(QCheckBox const *box);
    void link_up_name_box(QLineEdit const *box);
    void link_up_edit_button(QPushButton const *button);
    void link_up_image_button(QPushButton const *button);
    void link_up_editor(QTextEdit const *editor);
    void link_up_answer_change(QComboBox const *drop_down);
    void link_up_answer_change(QLineEdit const *entry_line);
    void show_context_menu(QPoint screen_position);
    void ask_for_paste_text();

    // Links and highlights
    void update_link(QString target, e_link_type type, QString name);
    void highlight_object(bool on, e_highlight_type type);
    void ask_for_object_area_update();
    void ask_for_shape_positions();

    // Mark boxes and answer lists
    void link_up_marks_boxes(QDoubleSpinBox const *not_selected, QDoubleSpinBox const *selected);
    void link_up_marks_boxes(QDoubleSpinBox const *not_selected, QDoubleSpinBox const *true_selected,
                             QDoubleSpinBox const *false_selected);
    void link_up_mark_boxes_for_fields(QDoubleSpinBox const *not_selected,
                                       QDoubleSpinBox const *unmatched);
    void link_up_mark_box_not_selected(QDoubleSpinBox const *box);
    void link_up_feedback_menus(QComboBox const *target_menu, QComboBox const *condition_menu);
    void link_up_feedback_mark_boxes(QDoubleSpinBox const *mark_1, QDoubleSpinBox const *mark_2);
    void link_up_entry_box(QPointer<bw_line_edit> box);
    void link_up_mark_list_box(QPointer<bw_double_spin> box);
    void link_up_mark_list_box_select(QPointer<bw_double_spin> box);
    void link_up_drag_check_box(bw_check_box const *box);
    void insert_answer_list(QString marks_array);
    void sort_object_answers();
    void gather_drag_marks_array();
    void here_is_the_shape_object_list(QList<bw_object *> shapes);
    void highlight_drag_targets();

    // Answers shown and marking
    bool select_button_pressed();
    void ask_for_drag_selected_update(QString target, double mark);
    void drag_move(int x, int y);
    void hide_tick_and_crosses();
    void show_select_answer(bool chosen);
    void show_drag_answer(QString target);
    void show_answer(int mode);
    void update_results_text_setting(QStringList order);
    void mark(bool show_ticks, e_show_ps show_ps);
    // Outlines on the layout item where the published page shows the answer's
    // score panel once it is marked, with the panel's shade and numbers; no
    // outline for a mark display without a panel. Before and after: the
    // screen's settings as they were and once they keep the mark display.
    void show_score_space(int show_ps, const bw_string *before = nullptr, const bw_string *after = nullptr);
    // False when the object has no preview answer to mark.
    bool marking(s_object_mark &result) const;

signals:
    void add_to_change_queue(QString tag, QString data, QString undo_tag, QString undo_data);
    void set_edit_point();
    void is_focussed(QString id, bool deselect);
    void object_move(const bw_object *object, int x, int y, bool finished);
    void broadcast_value(e_common_value type, int value);
    void key_move(e_common_value type, int value);
    void set_last_import_directory(QString folder);
    void object_info_update_needed();
    void results_text_order_change(QString id, int place);
    void select_button_toggled(bw_object *object, bool selected);
    void drag_is_moved(bw_object *object, bool on_target);
    void context_menu_call(bw_object *object, e_bwob_type type, QPoint point);
    void ask_for_text_paste(QString id);
    void ask_for_shape_objects();
    void hide_show_fb_obs(bool hide, QStringList ids);
    void hide_overall_score();
    void remove_graphic_item(QGraphicsItem *item);
    void forbid_hide(QString id);
    void mouse_press(QString id, e_highlight_type type);
    void tab_to_next_control(QString id);
    // Its items have come to rest at the end of a change, an undo or its
    // coming-in: where they stand now is where they stay.
    void came_to_rest();

public slots:
    void register_key_action();
    void display_again();
    void editing_tab();
    void cleanup();

    // Change slots of the edit panels
    void paragraph_menu_changed(int index);
    void character_menu_changed(int index);
    void style_menu_changed(int index);
    void background_style_menu_changed(int index);
    void layer_menu_changed(int index);
    void fb_target_changed(int index);
    void fb_condition_changed(int index);
    void lock_changed(int state);
    void hide_changed(int state);
    void note_changed(int state);
    void name_change(QString const &text);
    void field_type_changed(int index);
    void results_text_change(int index);
    void edit_button_pressed();
    void image_button_pressed();
    void selection_changed();
    void mark_if_not_selected_change(double mark);
    void mark_if_selected_change(double mark);
    void mark_if_true_selected_change(double mark);
    void mark_if_false_selected_change(double mark);
    void mark_if_unmatched_change(double mark);
    void feedback_mark_1_change(double mark);
    void feedback_mark_2_change(double mark);
    void set_to_correct_call();
    void set_false_to_correct_call();
    void set_to_incorrect_call();
    void entry_changed(int array_position, QString const &text);
    void entry_changed(int array_position, double mark);
    void entry_changed(QString shape_id, double mark);
    void drag_check_box_entry_changed(QString shape_id, int state);
    void drag_target_pressed(QString id);
    void field_answer_change(QString const &text);
    void menu_answer_change(int index);
    void field_cursor_move(int old_position, int new_position);

private slots:
    void destroy_all_objects();
    void timed_set_edit_point();
    void track_movement();

private:
    // The change report every record change makes before the record is written.
    void report_change(const QString &key, const QString &value);
    // A single shot of its own to timed_set_edit_point.
    void start_edit_point(int delay_ms);
    // Starts the timer, made at its first start.
    void start_timer(QPointer<QTimer> &timer, int interval_ms, void (bw_object::*slot)());
    // A cleaned-up object's key timers are gone and start no more.
    bool key_timers_ended = false;
    // Records the place given where the record holds another.
    void record_place(int left, int top);
    // Queues and stores a record field when it differs; true when it did.
    bool queue_field(const QString &key, const QString &value);
    // The record change of a number field whose absence reads as absent;
    // nothing while blocked; true when it recorded.
    bool record_number(const QString &key, long long value, long long absent);
    // The object's one animation group, its earlier animations run to their end and removed.
    QParallelAnimationGroup *restart_animation_group();
    // Stores a menu's or field's answer list with one row changed, in its
    // place, and refills the candidate's side.
    void store_answer_row(int row, const QString *answer, const QString *mark);
};

#endif
