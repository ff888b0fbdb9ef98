#ifndef BW_ITEM_FRAME_H
#define BW_ITEM_FRAME_H

#include <QList>
#include <QPen>
#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>

#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class QCheckBox;
class QComboBox;
class QGraphicsItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QWidget;
class bw_button_holder;
class bw_number_display;
class bw_object;
class bw_text_link;

// What the eleven item classes share: their frames, highlight, layer, geometry
// rules, selection and the layout of their edit panels. The classes keep their
// own members; these functions are the one copy of the rules they apply.
namespace bw_item_frame {

// Nearest whole pixel with halves up, for negative coordinates too.
int nearest(double value);
// Snaps to the grid step only when the step is 20 or more.
int snap(int value, int step);
// Snaps a size like a place, then keeps the kind's minimum, which snapping
// alone could undercut (down to 0).
int snap_size(int value, int step, int minimum);
// A side taken from outside (a record, a station's change, a style), bounded
// before any item draws or reserves a picture by it: at most the largest an
// item takes, at least the floor given.
int bounded_side(long long value, int floor = -bw_scene_size::maximum);
// A style's line width, so bounded.
int line_width(const bw_string &style);
// An arrow key's step: the grid step when 20 or more, else 1.
int key_step(int grid_step);
// The item's scene bounding rectangle in whole pixels.
QRect scene_rect(const QGraphicsItem *item);
// The file of an image that a style record names, inside the style folder.
// The name comes from station data: anything but a plain file name is logged
// and counts as missing (an empty path).
QString style_file(const QString &folder, const QString &name, bw_string &log);
// nearest(r.y) + nearest(r.height).
int bottom(const QRectF &r);
// A control's right and bottom edges in its parent's coordinates; 0 without one.
int right_edge(const QGraphicsItem *control);
int bottom_edge(const QGraphicsItem *control);
// "shading_opacity", raised to 0.5.
double shading_opacity(const bw_string &settings);

QPen highlight_pen(e_highlight_type type);
void illuminate(QGraphicsRectItem *highlight_frame, bool show, e_highlight_type type);
QGraphicsRectItem *make_highlight_frame(QGraphicsItem *parent, const QRectF &r, double opacity,
                                        bool ignore_parent_opacity);
QGraphicsRectItem *make_dotted_frame(QGraphicsItem *parent, const QRectF &r);
// A layout image is grabbed anywhere inside its rectangle, its transparent
// pixels too; any other item keeps its shape.
void grab_by_rectangle(QGraphicsItem *item);
QGraphicsRectItem *make_grey_panel(QGraphicsItem *parent, const QRectF &r,
                                   double shading_opacity);

// A panel widget made without a parent starts window-sized; a menu or a line
// is one line high.
void one_line(QWidget *widget, int width);
// A frame of a panel that lets the grey panel show through, while the widgets
// in it keep their own look: a plain "background: transparent" reaches every
// child and draws the buttons of the mark boxes as black squares.
void see_through(QWidget *widget);

// A hidden holder for one edit-panel widget, child of the item.
bw_button_holder *hold(QGraphicsItem *parent, QWidget *widget, int x, int y, int z);
// A layer's entry of the layer menu: "<kind>.layer" n, with "back" on 1 and
// "front" on 10.
QString layer_entry(const bw_string &settings, const QString &kind, int layer);
// The layer menu, an entry for each layer.
QComboBox *make_layer_menu(const bw_string &settings, const QString &kind, int layer, int width);
// A check box of the panel with its record state.
QCheckBox *make_check_box(const bw_string &settings, const QString &key, int state);
// set_locked, set_hidden, set_note: the layout item's box follows the state.
void set_box_state(QCheckBox *box, bool edit_view, int state);
// set_layer: the layout item's z, layer and menu entry.
void set_layer(QGraphicsItem *item, bool edit_view, QComboBox *layer_menu, int &stored_layer,
               int layer);

// Size limits of a kind for typed and keyed values.
struct s_size_rule
{
    bool takes_width = false;
    bool takes_height = false;
    int min_width = bw_scene_size::minimum;
    int min_height = bw_scene_size::minimum;
};
s_size_rule size_rule(e_bwob kind);

// What set_common_value did to the stored values.
struct s_common_result
{
    bool known = false;  // one of the kind's types
    bool left_top = false;
    bool width = false;
    bool height = false;
};
// Applies one common value to the stored geometry by the kind's rule. Deltas
// add to the stored value; without apply a new size is not taken.
s_common_result apply_common_value(int &left, int &top, int &width, int &height,
                                   const s_size_rule &rule, e_common_type type, int value,
                                   bool apply);

// An arrow key as a key_action; false for keys that do nothing.
bool key_to_common(int key, bool shift, const s_size_rule &rule, int grid_step,
                   e_common_type &type, int &value);

// The group-move step of an item that is not dragged itself. True when the
// move finished and the item keeps its new place.
bool group_move(QGraphicsItem *item, int &left, int &top, int dx, int dy, bool finished,
                int grid_step, bool snaps, bw_number_display *left_display,
                bw_number_display *top_display);
// While dragged the numbers follow; otherwise the owner's movement timer stops.
void check_movement(QGraphicsItem *item, bool moving, bw_object *owner,
                    bw_number_display *left_display, bw_number_display *top_display);

void show_displays(const QList<bw_number_display *> &displays, bool show);

// The number displays of a layout item, captioned by the kind's texts
// ("<kind>.left" and so on); width and height only when sized.
struct s_displays
{
    bw_number_display *left = nullptr;
    bw_number_display *top = nullptr;
    bw_number_display *width = nullptr;
    bw_number_display *height = nullptr;
};
s_displays make_displays(QGraphicsItem *parent, bw_object *owner, const bw_string &settings,
                         const QString &kind, int left, int top, int width, int height,
                         bool sized, bool read_only);
// A new left or top in the numbers, and on the scene when applied.
void show_place(QGraphicsItem *item, int left, int top, bw_number_display *left_display,
                bw_number_display *top_display, bool apply);
// hide_controls of the items: the flag, then the controls and the numbers.
void hide_controls(bool &controls_hidden, bool hide, bw_object *owner,
                   const std::function<void(bool, bool)> &show_controls,
                   const QList<bw_number_display *> &displays);
void show_holders(const QList<bw_button_holder *> &holders, bool show);

// set_selected's common steps: owner's flag, z, visibility, focus, numbers.
void select(QGraphicsItem *item, bw_object *owner, bool selected, bool primary, int rest_z,
            bool make_visible, const QList<bw_number_display *> &displays,
            bool controls_hidden);

// The controls one item lays out around itself; missing ones stay null.
struct s_panel
{
    e_bwob kind = bwob_none;
    QRectF r;  // the item's bounding rectangle
    int width = 0;
    int height = 0;
    int image_width = 0;
    bool advanced = false;
    bool editing = false;  // a text item edited in place
    bool drag_image_shown = false;
    QGraphicsRectItem *highlight_frame = nullptr;
    QGraphicsRectItem *dotted_frame = nullptr;
    QGraphicsRectItem *grey_panel = nullptr;
    QGraphicsRectItem *background_rect = nullptr;
    bw_number_display *width_display = nullptr;
    bw_number_display *height_display = nullptr;
    bw_text_link *link = nullptr;
    bw_button_holder *marks_panel = nullptr;
    bw_button_holder *style_menu = nullptr;
    bw_button_holder *results_menu = nullptr;
    bw_button_holder *layer_menu = nullptr;
    bw_button_holder *lock_box = nullptr;
    bw_button_holder *hide_box = nullptr;
    bw_button_holder *note_box = nullptr;
    bw_button_holder *name_box = nullptr;
    bw_button_holder *image_button = nullptr;
    bw_button_holder *edit_button = nullptr;
    bw_button_holder *background_menu = nullptr;
    bw_button_holder *paragraph_menu = nullptr;
    bw_button_holder *character_menu = nullptr;
    bw_button_holder *drag_panel = nullptr;
    bw_button_holder *field_type_menu = nullptr;
    QWidget *name_widget = nullptr;
    QWidget *results_widget = nullptr;
    QWidget *field_type_widget = nullptr;
};
// position_edit_controls of every kind but feedback: places the frames,
// numbers, link icon and holders, and sizes the grey panel to hold them.
void layout_panel(const s_panel &panel);
// The grey panel around r reaching 10 px beyond the counted extent.
QRectF panel_rect(const QRectF &r, int right, int bottom);
// The screen the author edits: the scene's rect without the label strip above it.
QRectF screen_area(const QGraphicsScene *scene);
// Moves the item's whole edit panel (grey panel, holders, numbers and link
// icons) up and left as far as it passes the screen's bottom and right edges,
// so nothing of it hangs over what lies beyond; never past the screen's top
// or left, nor further in than the object's own edges. Each call starts from
// the layout's places, so it runs again after every layout and move.
void keep_panel_on_screen(QGraphicsItem *item);

}  // namespace bw_item_frame

#endif
