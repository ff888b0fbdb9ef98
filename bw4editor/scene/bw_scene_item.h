#ifndef BW_SCENE_ITEM_H
#define BW_SCENE_ITEM_H

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class bw_button_holder;
class bw_graphics_text_item;
class bw_number_display;
class bw_object;
class bw_score;
class bw_text_link;

// What every scene item is, whatever Qt item draws it: the frame members of
// an object's item in the layout or the preview scene (place, size, numbers,
// frames, edit controls, marks panel, selection, highlight, the common
// values), written once. A kind overrides only what it does differently;
// the object calls its items through this class. A kind leaves null what it
// lacks (a picture has no marks panel, a button no size of its own).
class bw_scene_item
{
public:
    bw_string settings;
    QPointer<bw_object> owner;
    int left = 0;
    int top = 0;
    int item_width = 0;
    int item_height = 0;
    bw_number_display *left_display = nullptr;
    bw_number_display *top_display = nullptr;
    bw_number_display *width_display = nullptr;
    bw_number_display *height_display = nullptr;
    int grid_step = 0;
    bool layout_view = false;  // the layout scene's item, with its edit controls
    bool read_only = false;
    bool busy = false;  // a change of its own under way: the panel's signals wait
    bool controls_hidden = false;
    bool show_advanced = false;
    int layer = 1;
    double shading_opacity = 0.5;
    s_style style;
    int drag_state = 0;
    int hover_zone = 0;
    QGraphicsRectItem *highlight_frame = nullptr;
    QGraphicsRectItem *selection_frame = nullptr;  // dotted, round the selected item
    QGraphicsRectItem *panel_background = nullptr;  // grey, behind the edit controls
    QPointer<bw_button_holder> layer_menu_holder;
    QPointer<QComboBox> layer_menu;
    QPointer<bw_button_holder> lock_box_holder;
    QPointer<QCheckBox> lock_box;
    QPointer<bw_button_holder> hide_box_holder;
    QPointer<QCheckBox> hide_box;
    QPointer<bw_button_holder> style_menu_holder;
    QPointer<QComboBox> style_menu;
    QPointer<bw_button_holder> results_text_menu_holder;
    QPointer<QComboBox> results_text_menu;
    QPointer<bw_button_holder> marks_frame_holder;
    QPointer<QFrame> marks_frame;
    QPointer<QDoubleSpinBox> mark_if_not_selected_box;
    QPointer<QDoubleSpinBox> mark_if_selected_box;
    bw_text_link *text_link = nullptr;
    QString text_link_target;
    bool show_text_links = false;
    QGraphicsPixmapItem *tick_cross = nullptr;
    QGraphicsSimpleTextItem *percentage_text = nullptr;
    QGraphicsRectItem *percentage_box = nullptr;
    bw_score *score_panel = nullptr;
    QPixmap main_image;  // the item's own image, where it shows one

    bw_scene_item(bw_object *owner, const QString &settings_text, int grid_step, bool layout_view,
                  bool read_only, const s_style &style = s_style());
    virtual ~bw_scene_item();
    bw_scene_item(const bw_scene_item &) = delete;
    bw_scene_item &operator=(const bw_scene_item &) = delete;

    // The Qt item that draws this one.
    virtual QGraphicsItem *graphics_item() = 0;
    const QGraphicsItem *graphics_item() const;
    // The kind the item shows.
    virtual e_bwob kind() const = 0;
    // The item as a text item (text and drag kinds), else null.
    virtual bw_graphics_text_item *as_text();

    // Frame, geometry and selection
    int width() const;
    int height() const;
    void set_width(int value);
    void set_height(int value);
    virtual QRect get_rect() const;
    virtual void illuminate(bool show, e_highlight_type type);
    virtual void set_locked(int state);
    virtual void set_hidden(int state);
    virtual void set_layer(int layer);
    virtual void set_common_value(e_common_type type, int value, bool apply) = 0;
    virtual void set_grid(int step);
    virtual void show_controls(bool show, bool full) = 0;
    virtual void hide_controls(bool hide);
    virtual void set_selected(bool selected, bool full) = 0;
    virtual void set_show_text_links(int value);
    virtual void set_show_advanced(int state);
    virtual void position_edit_controls() = 0;

    // Moving
    virtual void move_object(int dx, int dy, bool finished);
    // While the item is dragged its numbers follow it.
    virtual void check_movement();

    // Style and images; a kind without them ignores the call.
    virtual void update_style(s_style new_style);
    virtual void change_to_style(int number);
    virtual void style_menu_changed(int index);
    virtual void change_image(QString data);
    // Asks the author for an image from disk.
    virtual void select_image();

    // The answers and marks of the record's "marks_array".
    virtual void fill_answers(QString marks_array);
    // The mark box of the panel that shows the record's mark of that key, or null.
    virtual QDoubleSpinBox *mark_box(const QString &key);

    // The preview answer and its marking display.
    virtual void reset();
    virtual void show_tick_cross(QString name);
    virtual void display_percentage(QString text);
    virtual void display_score(int maximum, int minimum, int score, int percent,
                               e_show_ps placement);

    // The number displays the item shows, the missing ones null.
    QList<bw_number_display *> displays() const;
    // The panel layout's frame members: kind, bounds, size, frames, numbers,
    // layer menu and lock box; the kind adds its own controls.
    void fill_panel(bw_item_frame::s_panel &p);
    // set_selected's common steps (bw_item_frame::select) at the item's layer.
    void select(bool selected, bool primary);

protected:
    // Whether a drag of the item itself is under way.
    virtual bool dragged() const;
};

#endif
