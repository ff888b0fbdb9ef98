#ifndef BW_SCENE_ITEM_H
#define BW_SCENE_ITEM_H

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_scene_types.h"
#include "bw4editor/widgets/bw_picture_decode.h"
#include "core/text/bw_string.h"

#include <map>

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

namespace bw_media_events {
struct s_mover;
}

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
    int drag_state = 0;  // 1 while the item itself is moved; other values by kind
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
    QPointer<bw_button_holder> image_button_holder;  // a picture's or text's image choice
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
    // The parts of the screen's picture budget that the pictures the item
    // shows from outside hold, by their place: main_picture (a picture's or a
    // drag's image, a face set's first), a face's number, tick_cross_picture,
    // scaled_picture.
    // Each goes back when its picture goes, the rest with the item.
    std::map<int, bw_picture_share> picture_shares;
    static constexpr int tick_cross_picture = 0;
    static constexpr int main_picture = 1;
    static constexpr int scaled_picture = -1;  // a picture's copy at the size its record asks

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
    // The budget its pictures from outside are decoded in: its screen's, or
    // none for an item of no screen.
    bw_picture_budget *picture_budget() const;
    // Why a picture the author chose was not taken, in the words of the
    // item kind's texts (texts.too_many_pixels, .no_room_for_picture,
    // .cannot_open_image), its size and the limit filled in.
    static QString refused_picture_text(const bw_string &settings, const QString &texts,
                                        const bw_picture_decode::s_picture &picture);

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
    // The frames alone; a kind with panel controls shows them too.
    virtual void show_controls(bool show, bool full);
    virtual void hide_controls(bool hide);
    virtual void set_selected(bool selected, bool full);
    virtual void set_show_text_links(int value);
    virtual void set_show_advanced(int state);
    // Lays out the panel of fill_panel; a kind with controls of its own adds them.
    virtual void position_edit_controls();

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
    // The answer's size its score panel stands beside, in the layout as in
    // the preview.
    virtual QSize answer_size() const { return QSize(item_width, item_height); }

    // The number displays the item shows, the missing ones null.
    QList<bw_number_display *> displays() const;
    // The panel layout's frame members: kind, bounds, size, frames, numbers,
    // link icon and the common menus and boxes; the kind adds its own controls.
    void fill_panel(bw_item_frame::s_panel &p);
    // set_selected's common steps (bw_item_frame::select) at the item's layer.
    void select(bool selected, bool primary);
    // Applies one common value by the kind's size rule to the stored place
    // and the given size, and shows a new place.
    bw_item_frame::s_common_result take_common_value(e_common_type type, int value, bool apply,
                                                     int &width, int &height);

protected:
    // Whether a drag of the item itself is under way.
    virtual bool dragged() const;
    // What the mouse steps of bw_media_events move.
    bw_media_events::s_mover mover();
    // Whether the author has locked the item in place.
    bool locked() const;
    // show_controls' common steps: the frames, the kind's panel holders, and
    // the advanced ones while advanced controls show. False while the
    // controls are hidden and stay so.
    bool show_panel(bool show, bool panel, const QList<bw_button_holder *> &holders);
    // set_show_advanced's common steps: the advanced holders follow the
    // switch while the item is selected, and the panel is laid out again.
    void switch_advanced(int state);
    // The construction steps of a kind sized by its record (at least 15 px):
    // place, size, layer and switches, and in the layout the cursor, flags
    // and the number displays captioned by the kind's texts.
    void read_frame(const QString &object_id, const bw_string &record, const QString &kind_texts);
    // The layout's layer menu and lock box, at x to the right of the item.
    void add_layer_and_lock(const QString &kind_texts, const bw_string &record, int x);
};

#endif
