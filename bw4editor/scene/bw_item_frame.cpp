/*
 * Holds the geometry and edit-panel helpers that scene items share: rounding, snapping, size
 * limits, frames, selection and the placing of controls. layout_panel picks the layout for a kind;
 * that layout places the controls, collects how far they reach and lets finish size the grey
 * panel. finish then calls keep_panel_on_screen, which shifts panel and controls by a transform,
 * and selecting or moving an item calls it again. Stored places and sizes stay with the caller and
 * are changed through references. Controls in a panel may be null, and the placing and measuring
 * helpers skip those.
 */
#include "bw4editor/scene/bw_item_frame.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_text_link.h"

namespace bw_item_frame {

namespace {
// Grid steps below this count as no grid: snap leaves values alone and key_step falls back to 1.
constexpr int snap_from = 20;
constexpr double lowest_shading = 0.5;
// Far above the layers 1 to 10 of the layer menu, so the primary selection is drawn over its
// neighbours.
constexpr int primary_z = 250;
constexpr int layer_entries = 10;
const char *const grey_fill = "#e6e6e6";
// Wider than any frame a style draws; a saved drag's picture grows by it.
constexpr long long most_line_width = 50;
}  // namespace

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. An item that crosses zero is
// thus rounded the same way throughout, where std::round would turn -2.5 into -3.
int nearest(double value)
{
    return int(std::floor(value + 0.5));
}

// Takes a long long so that an oversized value is clamped before it is narrowed to int. floor must
// not exceed the maximum, as std::clamp requires.
int bounded_side(long long value, int floor)
{
    return int(std::clamp<long long>(value, floor, bw_scene_size::maximum));
}

// A style without the key gets 1, and 0 is allowed. A stored 80 becomes 50, and the clamp comes
// before the narrowing to int.
int line_width(const bw_string &style)
{
    return int(std::clamp<long long>(style.get_int(QStringLiteral("line_width"), 1), 0, most_line_width));
}

// Adds half a step and lets the integer division drop the rest. With step 20, 29 becomes 39 / 20 *
// 20 = 20 and 30 becomes 40 / 20 * 20 = 40. The early return also keeps a step of 0 away from the
// division.
int snap(int value, int step)
{
    if (step < snap_from)
        return value;
    return ((value + (step >> 1)) / step) * step;
}

// The minimum is applied after snapping, so the result can lie off the grid: 8 with step 20 snaps
// to 0 and, with a minimum of 15, comes back as 15.
int snap_size(int value, int step, int minimum)
{
    return qMax(minimum, snap(value, step));
}

// Joins an image name to the style folder. An empty folder, or a name that is empty or holds a
// slash, a backslash or "..", gives an empty string and a warning in the log. Whether the file
// exists is not checked here, so callers still have to deal with a missing image.
QString style_file(const QString &folder, const QString &name, bw_string &log)
{
    const bool plain = !name.isEmpty() && !name.contains(QLatin1Char('/'))
                       && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
    if (!plain || folder.isEmpty()) {
        log.log_event(ls_warning, QStringLiteral("Style image name refused: ") + name, le_editor);
        return {};
    }
    const QString base = QDir(folder).absolutePath();
    const QString path = QDir(base).absoluteFilePath(name);
    // Checks the result rather than the spelling: the file's folder, once resolved, must be the
    // style folder itself.
    if (QFileInfo(path).absolutePath() != base) {
        log.log_event(ls_warning, QStringLiteral("Style image name refused: ") + name, le_editor);
        return {};
    }
    return path;
}

// The arrow keys move by a whole grid step, or by one pixel without a usable grid: a step of 20
// gives 20, a step of 10 gives 1.
int key_step(int grid_step)
{
    return grid_step >= snap_from ? grid_step : 1;
}

// Position and size are rounded separately, as in bottom(), so the two agree on an item's lower
// edge. Taking the far edge from the unrounded sum could differ by a pixel.
QRect scene_rect(const QGraphicsItem *item)
{
    const QRectF r = item->sceneBoundingRect();
    return QRect(nearest(r.x()), nearest(r.y()), nearest(r.width()), nearest(r.height()));
}

// One past the last pixel row: y 10 and height 50 give 60. Several layouts subtract 1 to get the
// last row itself.
int bottom(const QRectF &r)
{
    return nearest(r.y()) + nearest(r.height());
}

// Measured in the parent's coordinates from the control's present position, so a control has to be
// placed before it is measured. A null control gives 0, which does not raise a maximum of positive
// edges.
int right_edge(const QGraphicsItem *control)
{
    if (!control)
        return 0;
    return nearest(control->pos().x()) + int(control->boundingRect().width());
}

int bottom_edge(const QGraphicsItem *control)
{
    if (!control)
        return 0;
    return nearest(control->pos().y()) + int(control->boundingRect().height());
}

// A missing setting reads as 0 and is raised to 0.5, so the panel is at least half opaque. There
// is no upper limit here; make_grey_panel sets an opacity only when it is below 1.
double shading_opacity(const bw_string &settings)
{
    const double value = settings.get_double(QStringLiteral("shading_opacity"), 0);
    return value < lowest_shading ? lowest_shading : value;
}

QPen highlight_pen(e_highlight_type type)
{
    QPen pen;
    pen.setStyle(Qt::SolidLine);
    switch (type) {
    case ht_red:
        pen.setColor(Qt::red);
        pen.setWidth(3);
        break;
    case ht_dark_green:
        pen.setColor(Qt::darkGreen);
        pen.setWidth(3);
        break;
    case ht_magenta:
        pen.setColor(Qt::magenta);
        pen.setWidth(1);
        break;
    case ht_blue:
        pen.setColor(Qt::blue);
        pen.setWidth(1);
        break;
    default:
        // A hairline whatever the zoom, as the plain frame was drawn before.
        pen.setWidth(0);
        break;
    }
    return pen;
}

void illuminate(QGraphicsRectItem *highlight_frame, bool show, e_highlight_type type)
{
    if (!highlight_frame)
        return;
    highlight_frame->setPen(highlight_pen(type));
    highlight_frame->setVisible(show);
}

// Starts hidden with a red pen; illuminate later sets the pen for the wanted highlight type and
// shows it. With ignore_parent_opacity the frame keeps its own opacity even when the object it
// surrounds is faded.
QGraphicsRectItem *make_highlight_frame(QGraphicsItem *parent, const QRectF &r, double opacity,
                                        bool ignore_parent_opacity)
{
    auto *frame = new QGraphicsRectItem(r, parent);
    frame->setPen(QPen(QBrush(Qt::red), 3, Qt::SolidLine));
    if (opacity < 1.0)
        frame->setOpacity(opacity);
    if (ignore_parent_opacity)
        frame->setFlag(QGraphicsItem::ItemIgnoresParentOpacity);
    frame->hide();
    return frame;
}

QGraphicsRectItem *make_dotted_frame(QGraphicsItem *parent, const QRectF &r)
{
    auto *frame = new QGraphicsRectItem(r, parent);
    QPen pen(Qt::blue);
    pen.setStyle(Qt::DotLine);
    pen.setWidth(0);
    frame->setPen(pen);
    frame->hide();
    return frame;
}

namespace {
// The grey panel keeps its shading over the screen's white, but hides what
// lies under it: objects beside the selected one must not show through its
// edit panel.
class s_grey_panel : public QGraphicsRectItem
{
public:
    s_grey_panel(const QRectF &r, QGraphicsItem *parent) : QGraphicsRectItem(r, parent) {}

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        // The painter arrives with the item's opacity already set. White is first painted at full
        // opacity to cover what lies below, then the old opacity is restored for the grey. At 0.5,
        // grey 230 over white 255 comes out at about 242. Without the restore the shading setting
        // would have no effect.
        const qreal shaded = painter->opacity();
        painter->setOpacity(1.0);
        painter->fillRect(rect(), Qt::white);
        painter->setOpacity(shaded);
        QGraphicsRectItem::paint(painter, option, widget);
    }
};

const char *const see_through_name = "bw_see_through";
}  // namespace

void one_line(QWidget *widget, int width)
{
    if (widget)
        widget->resize(width, widget->sizeHint().height());
}

void see_through(QWidget *widget)
{
    widget->setObjectName(QString::fromLatin1(see_through_name));
    // The rule selects by object name, so the transparent background applies to this widget and
    // does not spread to its children, as a bare rule would. Any object name the widget had before
    // is replaced.
    widget->setStyleSheet(QLatin1Char('#') + QString::fromLatin1(see_through_name)
                          + QStringLiteral(" { background: transparent; }"));
}

QGraphicsRectItem *make_grey_panel(QGraphicsItem *parent, const QRectF &r,
                                   double shading_opacity)
{
    // Has to be an s_grey_panel, since keep_panel_on_screen finds the panel by that type.
    auto *panel = new s_grey_panel(r, parent);
    QPen pen(Qt::blue);
    pen.setWidth(0);
    panel->setPen(pen);
    panel->setBrush(QBrush(QColor(QString::fromLatin1(grey_fill))));
    // A child is normally drawn over its parent; this flag puts the panel behind, so that it
    // surrounds the object without covering it.
    panel->setFlag(QGraphicsItem::ItemStacksBehindParent);
    if (shading_opacity < 1.0)
        panel->setOpacity(shading_opacity);
    panel->hide();
    return panel;
}

bw_button_holder *hold(QGraphicsItem *parent, QWidget *widget, int x, int y, int z)
{
    // A widget never shown nor sized still has the default window size.
    if (!widget->testAttribute(Qt::WA_Resized))
        widget->adjustSize();
    auto *holder = new bw_button_holder(parent, widget, nullptr, x, y, 1.0, z);
    holder->hide();
    return holder;
}

// Layer 1 gets the "back" word and layer 10 the "front" word after its number; the layers between
// show the number alone.
QString layer_entry(const bw_string &settings, const QString &kind, int layer)
{
    QString entry = settings.get_string(kind + QStringLiteral(".layer")) + QLatin1Char(' ') + QString::number(layer);
    if (layer == 1)
        entry += QLatin1Char(' ') + settings.get_string(kind + QStringLiteral(".back"));
    if (layer == layer_entries)
        entry += QLatin1Char(' ') + settings.get_string(kind + QStringLiteral(".front"));
    return entry;
}

QComboBox *make_layer_menu(const bw_string &settings, const QString &kind, int layer, int width)
{
    auto *menu = new QComboBox();
    menu->setMaxVisibleItems(layer_entries);
    for (int n = 1; n <= layer_entries; ++n)
        menu->addItem(layer_entry(settings, kind, n));
    // Layers count from 1 and menu entries from 0. A stored layer out of range still selects an
    // entry: 0 gives the first and 12 gives index 9, the last.
    menu->setCurrentIndex(qBound(0, layer - 1, layer_entries - 1));
    // A widget without parent starts window-sized; a menu is one line high.
    menu->resize(width, menu->sizeHint().height());
    return menu;
}

QCheckBox *make_check_box(const bw_string &settings, const QString &key, int state)
{
    auto *box = new QCheckBox(settings.get_string(key));
    // The panel shows through round the box, not through the box itself: a
    // transparent style sheet would take the unticked box's outline too.
    box->setAttribute(Qt::WA_TranslucentBackground);
    // Qt's check states run from 0 (unchecked) over 1 (partial) to 2 (checked), so other stored
    // numbers are bounded before the cast.
    box->setCheckState(Qt::CheckState(qBound(0, state, 2)));
    return box;
}

void grab_by_rectangle(QGraphicsItem *item)
{
    // By default a pixmap item is hit only where its mask is opaque. The bounding rectangle lets
    // the user grab an image by its transparent parts too. Items that are not pixmaps are left as
    // they are.
    if (auto *image = dynamic_cast<QGraphicsPixmapItem *>(item))
        image->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
}

void set_box_state(QCheckBox *box, bool edit_view, int state)
{
    if (!edit_view || !box)
        return;
    box->setCheckState(Qt::CheckState(qBound(0, state, 2)));
}

// The layer serves as the item's z value and, less one, as the menu index, so the three are
// changed together. Outside the edit view, or without a menu, nothing changes, stored_layer
// included. The layer is not bounded here; callers pass 1 to 10.
void set_layer(QGraphicsItem *item, bool edit_view, QComboBox *layer_menu, int &stored_layer,
               int layer)
{
    if (!edit_view || !layer_menu)
        return;
    stored_layer = layer;
    item->setZValue(layer);
    layer_menu->setCurrentIndex(layer - 1);
}

// Tells which sides a kind lets the user set, for both typed values and shifted arrow keys. Text
// and drag items take a width but no height. Kinds not listed keep the defaults of s_size_rule.
s_size_rule size_rule(e_bwob kind)
{
    s_size_rule rule;
    switch (kind) {
    case bwob_text:
    case bwob_drag:
        rule.takes_width = true;
        break;
    case bwob_shape:
    case bwob_picture:
    case bwob_hotspot:
        rule.takes_width = rule.takes_height = true;
        break;
    case bwob_menu:
        rule.takes_width = rule.takes_height = true;
        rule.min_width = bw_scene_size::menu_width;
        break;
    case bwob_field:
        rule.takes_width = rule.takes_height = true;
        rule.min_width = bw_scene_size::field_width;
        break;
    default:
        break;
    }
    return rule;
}

// Writes one typed or stepped value into the caller's place or size and reports which part it was.
// The delta cases add the present value and fall through to the absolute case: width 100 with a
// width delta of 5 becomes 105, then is bounded. A side the rule does not take is left unchanged,
// and the result stays as constructed.
s_common_result apply_common_value(int &left, int &top, int &width, int &height,
                                   const s_size_rule &rule, e_common_type type, int value,
                                   bool apply)
{
    s_common_result result;
    switch (type) {
    case ct_left_delta:
        value += left;
        [[fallthrough]];
    case ct_left:
        left = value;
        result.known = result.left_top = true;
        break;
    case ct_top_delta:
        value += top;
        [[fallthrough]];
    case ct_top:
        top = value;
        result.known = result.left_top = true;
        break;
    case ct_width_delta:
        value += width;
        [[fallthrough]];
    case ct_width:
        if (!rule.takes_width)
            break;
        // With apply false the value is ignored, but the present width is still brought within its
        // limits and reported as known. Left and top do not look at apply.
        width = bounded_side(apply ? value : width, rule.min_width);
        result.known = result.width = true;
        break;
    case ct_height_delta:
        value += height;
        [[fallthrough]];
    case ct_height:
        if (!rule.takes_height)
            break;
        height = bounded_side(apply ? value : height, rule.min_height);
        result.known = result.height = true;
        break;
    default:
        break;
    }
    return result;
}

// Arrow keys move the item; with shift they resize it, if the rule takes that side. On a grid of
// 20, Left gives a left delta of -20 and shift with Left a width delta of -20. Page Up and Page
// Down act as Up and Down. On false, type and value are left untouched, so the caller must not
// read them.
bool key_to_common(int key, bool shift, const s_size_rule &rule, int grid_step,
                   e_common_type &type, int &value)
{
    const int step = key_step(grid_step);
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (shift && !rule.takes_width)
            return false;
        type = shift ? ct_width_delta : ct_left_delta;
        value = key == Qt::Key_Left ? -step : step;
        return true;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (shift && !rule.takes_height)
            return false;
        type = shift ? ct_height_delta : ct_top_delta;
        value = (key == Qt::Key_Up || key == Qt::Key_PageUp) ? -step : step;
        return true;
    default:
        return false;
    }
}

// dx and dy are offsets from the stored place, not from the last call: until finished, left and
// top stay as they were. From left 100, an offset of 7 shows 107. Finishing stores 107, or 100
// when it snaps to a grid of 20. True tells the caller that a new place was stored.
bool group_move(QGraphicsItem *item, int &left, int &top, int dx, int dy, bool finished,
                int grid_step, bool snaps, bw_number_display *left_display,
                bw_number_display *top_display)
{
    if (!finished) {
        item->setPos(left + dx, top + dy);
        if (left_display)
            left_display->set_value(nearest(item->pos().x()));
        if (top_display)
            top_display->set_value(nearest(item->pos().y()));
        return false;
    }
    left += dx;
    top += dy;
    if (snaps) {
        left = snap(left, grid_step);
        top = snap(top, grid_step);
    }
    // Set again after snapping, because the dragged position may lie off the grid. The panel is
    // fitted afterwards, since it is measured from the item's new place.
    item->setPos(left, top);
    keep_panel_on_screen(item);
    if (left_display)
        left_display->set_value(left);
    if (top_display)
        top_display->set_value(top);
    return true;
}

// While the item moves, the displays follow its live position. Once it rests, the owner's timer is
// stopped.
void check_movement(QGraphicsItem *item, bool moving, bw_object *owner,
                    bw_number_display *left_display, bw_number_display *top_display)
{
    if (moving) {
        if (left_display)
            left_display->set_value(nearest(item->pos().x()));
        if (top_display)
            top_display->set_value(nearest(item->pos().y()));
        return;
    }
    if (owner && owner->movement_timer)
        owner->movement_timer->stop();
}

void show_displays(const QList<bw_number_display *> &displays, bool show)
{
    for (bw_number_display *display : displays)
        if (display)
            display->setVisible(show);
}

s_displays make_displays(QGraphicsItem *parent, bw_object *owner, const bw_string &settings,
                         const QString &kind, int left, int top, int width, int height,
                         bool sized, bool read_only)
{
    const auto caption = [&](const char *name) {
        return settings.get_string(kind + QLatin1Char('.') + QLatin1String(name));
    };
    s_displays d;
    // The left display stands 25 to the left and the top display 15 above, inside the margins of
    // 32 and 20 that panel_rect leaves for them.
    d.left = new bw_number_display(parent, owner, caption("left"), ct_left, -25, 0, left,
                                   settings.text, read_only);
    d.top = new bw_number_display(parent, owner, caption("top"), ct_top, 1, -15, top,
                                  settings.text, read_only);
    // An unsized kind leaves here with the width and height displays not created; the helpers that
    // take displays accept null.
    if (!sized)
        return d;
    d.width = new bw_number_display(parent, owner, caption("width"), ct_width, width + 5, 0, width,
                                    settings.text, read_only);
    d.height = new bw_number_display(parent, owner, caption("height"), ct_height, 1, height + 5,
                                     height, settings.text, read_only);
    return d;
}

void show_place(QGraphicsItem *item, int left, int top, bw_number_display *left_display,
                bw_number_display *top_display, bool apply)
{
    if (left_display)
        left_display->set_value(left);
    if (top_display)
        top_display->set_value(top);
    // Without apply only the numbers change and the item stays where it is.
    if (!apply)
        return;
    item->setPos(left, top);
    keep_panel_on_screen(item);
}

void hide_controls(bool &controls_hidden, bool hide, bw_object *owner,
                   const std::function<void(bool, bool)> &show_controls,
                   const QList<bw_number_display *> &displays)
{
    // Kept even without an owner, because select is given this flag and leaves the displays alone
    // while it is set.
    controls_hidden = hide;
    if (!owner)
        return;
    if (hide) {
        show_controls(false, false);
        show_displays(displays, false);
    } else if (owner->selected) {
        show_controls(true, false);
        show_displays(displays, true);
    }
}

void show_holders(const QList<bw_button_holder *> &holders, bool show)
{
    for (bw_button_holder *holder : holders)
        if (holder)
            holder->setVisible(show);
}

// Raises a primary item, gives others their resting z, and passes the selected state to owner,
// scene and displays. owner must not be null here, unlike in hide_controls. make_visible reveals a
// hidden item only if it is the primary selection.
void select(QGraphicsItem *item, bw_object *owner, bool selected, bool primary, int rest_z,
            bool make_visible, const QList<bw_number_display *> &displays,
            bool controls_hidden)
{
    item->setZValue(primary ? primary_z : rest_z);
    owner->selected = selected;
    if (selected)
        keep_panel_on_screen(item);
    if (selected && primary && make_visible)
        item->setVisible(true);
    // Comes before setFocus, because Qt gives keyboard focus only to items with this flag. Showing
    // the item first matters for the same reason: a hidden item cannot take focus.
    item->setFlag(QGraphicsItem::ItemIsFocusable, selected);
    item->setSelected(selected);
    item->setFocus(Qt::OtherFocusReason);
    if (!controls_hidden)
        show_displays(displays, selected);
}

// right and bottom are the furthest control edges in item coordinates. For r at 0, 0 of 100 by 50
// with edges 180 and 90, the panel starts at -32, -20 and is 212 by 110, so it ends at exactly 180
// and 90. An object larger than its controls sets the size instead.
QRectF panel_rect(const QRectF &r, int right, int bottom)
{
    const double w = qMax(r.width(), double(right));
    const double h = qMax(r.height(), double(bottom));
    return QRectF(r.x() - 32, r.y() - 20, w + 32, h + 20);
}

// The scene may reach above y 0, but that strip does not count as screen. Moving the top leaves
// the bottom edge where it was.
QRectF screen_area(const QGraphicsScene *scene)
{
    QRectF r = scene->sceneRect();
    r.setTop(qMax(r.top(), 0.0));
    return r;
}

// Shifts the grey panel with its controls so that they do not run off the right or bottom of the
// screen. It depends on the item's place and the panel's rectangle, so it is called after either
// changes. Items without a grey panel are left alone.
void keep_panel_on_screen(QGraphicsItem *item)
{
    if (!item)
        return;
    QGraphicsItem *grey = nullptr;
    QList<QGraphicsItem *> controls;
    // Controls are recognised by type. Highlight and dotted frames match none of these types and
    // so stay on the object while the panel shifts.
    for (QGraphicsItem *child : item->childItems()) {
        if (dynamic_cast<s_grey_panel *>(child))
            grey = child;
        else if (dynamic_cast<bw_button_holder *>(child) || dynamic_cast<bw_number_display *>(child)
                 || dynamic_cast<bw_text_link *>(child))
            controls.append(child);
    }
    if (!grey)
        return;
    QPointF shift;
    // Without a scene the shift stays zero, and the transforms below then undo an earlier shift.
    if (const QGraphicsScene *scene = item->scene()) {
        const QRectF screen = screen_area(scene);
        // Mapped through the item and not through the panel, so a shift set by an earlier call is
        // not counted in the new one.
        const QRectF panel = item->mapRectToScene(static_cast<QGraphicsRectItem *>(grey)->rect());
        const QRectF own = item->sceneBoundingRect();
        // How far in the panel must come, held by the screen's far side and
        // by the object: a panel never leaves the object it edits.
        const auto inward = [](double past, double to_object, double to_far_side) {
            // Say the screen ends at 1000 and the panel runs from 800 to 1100. With the object
            // ending at 900 the limits are 200 and 800, so the panel moves in by the full 100.
            // With the object ending at 1050 it moves in by 50 only. The outer qMax keeps a
            // negative limit from pushing the panel outward.
            return past > 0 ? qMax(0.0, qMin(past, qMin(to_object, to_far_side))) : 0.0;
        };
        shift.setX(-inward(panel.right() - screen.right(), panel.right() - own.right(),
                           panel.left() - screen.left()));
        shift.setY(-inward(panel.bottom() - screen.bottom(), panel.bottom() - own.bottom(),
                           panel.top() - screen.top()));
    }
    // A transform, not a new place: the layout's places stay as they are, so
    // this rule never adds up over several calls.
    const QTransform moved = QTransform::fromTranslate(shift.x(), shift.y());
    grey->setTransform(moved);
    for (QGraphicsItem *control : std::as_const(controls))
        control->setTransform(moved);
}

namespace {
// The controls that count for the grey panel's extent.
struct s_extent
{
    int right;
    int bottom;
    void add_right(const QGraphicsItem *control)
    {
        if (control)
            right = qMax(right, right_edge(control));
    }
    // extra leaves more room below one control, on top of the margin that finish adds.
    void add_bottom(const QGraphicsItem *control, int extra = 0)
    {
        if (control)
            bottom = qMax(bottom, bottom_edge(control) + extra);
    }
};

template <typename T> void place(T *control, int x, int y)
{
    if (control)
        control->setPosition(x, y);
}

void place_display(QGraphicsItem *display, int x, int y)
{
    if (display)
        display->setPos(x, y);
}

int height_of(const QGraphicsItem *control)
{
    return control ? int(control->boundingRect().height()) : 0;
}

int width_of(const QGraphicsItem *control)
{
    return control ? int(control->boundingRect().width()) : 0;
}

void resize_width(QWidget *widget, int width)
{
    if (widget)
        widget->resize(width, widget->height());
}

// Has to come after the controls are placed, because the extent is read from their positions. It
// adds 10 beyond the furthest right and bottom edge, then fits the panel to the screen with its
// new size.
void finish(const s_panel &p, s_extent e)
{
    if (!p.grey_panel)
        return;
    p.grey_panel->setRect(panel_rect(p.r, e.right + 10, e.bottom + 10));
    keep_panel_on_screen(p.grey_panel->parentItem());
}

void layout_button(const s_panel &p)
{
    const int iw = p.image_width;
    // With r at y 0 and 60 high, b is 59 and the first row below is 74. A style menu 24 high
    // placed there puts the results menu at 74 + 24 + 6 = 104.
    const int b = bottom(p.r) - 1;
    place(p.link, iw - 8, b + 2);
    int col = iw;
    int row = b + 15;
    // With a marks panel to the right of the image, the menus start below the panel and the layer
    // column moves past it.
    if (p.marks_panel) {
        place(p.marks_panel, iw + 15, 0);
        col = iw + 15 + width_of(p.marks_panel);
        row = bottom_edge(p.marks_panel) + 15;
    }
    // The menus swap places: results stands above style in the advanced panel and below it
    // otherwise.
    if (p.advanced) {
        place(p.results_menu, 0, row);
        place(p.style_menu, 0, row + height_of(p.results_menu) + 6);
        place(p.layer_menu, col + 15, 0);
        place(p.lock_box, col + 15, 30);
    } else {
        place(p.style_menu, 0, row);
        place(p.results_menu, 0, row + height_of(p.style_menu) + 6);
    }
    s_extent e{20, 20};
    e.add_right(p.marks_panel);
    if (p.advanced)
        e.add_right(p.layer_menu);
    e.add_bottom(p.style_menu);
    finish(p, e);
}

void layout_true_false(const s_panel &p)
{
    const int iw = p.image_width;
    const int b = bottom(p.r) - 1;
    place(p.link, iw - 8, b + 2);
    const int row = b + 15;
    int col = iw + 15;
    int next = row;
    if (p.marks_panel) {
        place(p.marks_panel, iw + 15, 0);
        col = iw + 15 + width_of(p.marks_panel) + 15;
        // Clears whichever reaches lower, the image or the marks panel. With row 74 and a marks
        // panel 90 high, the menus start at 96. This applies to the advanced order; the plain one
        // starts at row.
        next = qMax(row, height_of(p.marks_panel)) + 6;
    }
    if (p.advanced) {
        place(p.results_menu, 0, next);
        place(p.style_menu, 0, next + height_of(p.results_menu) + 6);
    } else {
        place(p.style_menu, 0, row);
        place(p.results_menu, 0, row + height_of(p.style_menu) + 6);
    }
    place(p.layer_menu, col, 0);
    place(p.lock_box, col, 30);
    s_extent e{20, 20};
    e.add_right(p.marks_panel);
    e.add_bottom(p.style_menu);
    if (p.advanced) {
        e.add_right(p.layer_menu);
        e.add_bottom(p.results_menu);
    }
    finish(p, e);
}

void layout_hotspot(const s_panel &p)
{
    // A hotspot can be tiny, so the controls are placed as if it were at least 15 each way. One
    // that is 8 by 8 gives b 15, row 21 and column 21.
    const int b = qMax(bottom(p.r) - 1, 15);
    int row = b + 6;
    int col = qMax(p.width, 15) + 6;
    place(p.link, p.width - 8, b + 2);
    if (p.height_display) {
        place_display(p.height_display, 0, row);
        row += height_of(p.height_display) + 6;
    }
    if (p.width_display) {
        place_display(p.width_display, col, 0);
        col += width_of(p.width_display) + 6;
    }
    if (p.marks_panel) {
        place(p.marks_panel, col, 0);
        col += width_of(p.marks_panel) + 15;
        // The menus below must also clear the marks panel, which can hang lower than a small
        // hotspot.
        row = qMax(row, bottom_edge(p.marks_panel) + 6);
    }
    place(p.layer_menu, col, 0);
    place(p.lock_box, col, 30);
    if (p.advanced) {
        place(p.results_menu, 0, row);
        // The second menu reads the bottom edge of the first, so the first has to be placed before
        // it. If the first is missing, the second takes its row.
        place(p.style_menu, 0, p.results_menu ? bottom_edge(p.results_menu) + 6 : row);
    } else {
        place(p.style_menu, 0, row);
        place(p.results_menu, 0, p.style_menu ? bottom_edge(p.style_menu) + 6 : row);
    }
    s_extent e{20, 20};
    e.add_right(p.marks_panel);
    if (p.advanced)
        e.add_right(p.layer_menu);
    // The menus below are wider than a small hotspot.
    for (const bw_button_holder *menu : {p.style_menu, p.results_menu}) {
        e.add_right(menu);
        e.add_bottom(menu);
    }
    finish(p, e);
}

void layout_menu(const s_panel &p)
{
    int b = bottom(p.r) - 1;
    int w = int(p.r.width());
    place(p.link, w - 8, b + 4);
    // Resized before the edges are read, as the width display and the right-hand column are placed
    // by them.
    resize_width(p.results_widget, w + 20);
    if (p.height_display) {
        place_display(p.height_display, 0, b + 6);
        // From here b and w track the lowest and rightmost edge so far, and each further control
        // is placed beyond them.
        b = qMax(b, bottom_edge(p.height_display));
    }
    if (p.advanced && p.results_menu) {
        place(p.results_menu, 0, b + 15);
        w = qMax(w, right_edge(p.results_menu));
    }
    if (p.width_display) {
        place_display(p.width_display, w + 6, 0);
        w = qMax(w, right_edge(p.width_display));
    }
    int col = w + 15;
    if (p.marks_panel) {
        place(p.marks_panel, col, 0);
        col += width_of(p.marks_panel) + 15;
    }
    place(p.layer_menu, col, 0);
    place(p.lock_box, col, 30);
    s_extent e{20, 20};
    e.add_right(p.marks_panel);
    e.add_bottom(p.marks_panel);
    e.add_bottom(p.height_display);
    if (p.advanced) {
        e.add_right(p.layer_menu);
        e.add_bottom(p.lock_box);
        e.add_bottom(p.results_menu);
    }
    finish(p, e);
}

void layout_field(const s_panel &p)
{
    // Narrow fields still get usable menus: a field 90 wide gives a field type menu of 160 and a
    // results menu of 180.
    const int fw = qMax(p.width, 160);
    resize_width(p.results_widget, fw + 20);
    resize_width(p.field_type_widget, fw);
    const int rw = nearest(p.r.width());
    place_display(p.width_display, rw + 6, 0);
    int col = qMax(rw, qMax(right_edge(p.width_display), right_edge(p.field_type_menu)));
    if (p.advanced)
        col = qMax(col, right_edge(p.results_menu));
    col += 15;
    if (p.marks_panel) {
        place(p.marks_panel, col, 0);
        col += width_of(p.marks_panel) + 15;
    }
    if (p.advanced) {
        place(p.layer_menu, col, 0);
        place(p.lock_box, col, 30);
    }
    const int b = bottom(p.r) - 1;
    place(p.link, p.width - 8, b + 4);
    // Starts below the field or its height display, whichever reaches lower.
    const int row = qMax(b, bottom_edge(p.height_display)) + 15;
    place(p.field_type_menu, 0, row);
    if (p.advanced)
        place(p.results_menu, 0, row + height_of(p.field_type_menu) + 6);
    s_extent e{20, 20};
    e.add_right(p.marks_panel);
    e.add_bottom(p.field_type_menu);
    e.add_bottom(p.marks_panel);
    if (p.advanced) {
        e.add_right(p.layer_menu);
        e.add_bottom(p.lock_box);
        e.add_bottom(p.results_menu);
    }
    finish(p, e);
}

void layout_picture(const s_panel &p)
{
    if (p.width_display) {
        // The displays are given their numbers here as well as their places, so laying out again
        // after a resize also refreshes the figures.
        p.width_display->set_value(p.width);
        place_display(p.width_display, p.width + 5, 0);
    }
    place(p.layer_menu, p.width + 5, 20);
    place(p.lock_box, p.width + 5, 50);
    if (p.height_display) {
        p.height_display->set_value(p.height);
        place_display(p.height_display, 0, p.height + 5);
    }
    // The buttons must clear the picture, the lock box and the height display. With the picture's
    // bottom at 40, the lock box ending at 70 and the display at 60, the row is max(54, 70, 60) +
    // 6 = 76.
    const int row = qMax(bottom(p.r) + 14,
                         qMax(bottom_edge(p.lock_box), bottom_edge(p.height_display)))
                    + 6;
    place(p.image_button, 0, row);
    place(p.style_menu, width_of(p.image_button) + 6, row);
    s_extent e{20, 20};
    e.add_right(p.width_display);
    e.add_right(p.style_menu);
    e.add_bottom(p.image_button);
    if (p.advanced) {
        e.add_right(p.layer_menu);
        e.add_bottom(p.lock_box);
    }
    finish(p, e);
}

void layout_shape(const s_panel &p)
{
    resize_width(p.name_widget, p.width - 10);
    if (p.height_display) {
        p.height_display->set_value(p.height);
        place_display(p.height_display, 0, p.height + 5);
    }
    const int row = qMax(p.height, bottom_edge(p.height_display)) + 6;
    place(p.style_menu, 0, row);
    // The right-hand column clears the style menu as well as the shape, so the menu has to be
    // placed first.
    const int col = qMax(p.width, right_edge(p.style_menu)) + 15;
    place(p.layer_menu, col, 20);
    place(p.lock_box, col, 50);
    place(p.hide_box, col, 72);
    s_extent e{20, 20};
    e.add_right(p.width_display);
    e.add_right(p.style_menu);
    e.add_bottom(p.style_menu);
    if (p.advanced) {
        e.add_right(p.layer_menu);
        // The hide box is the lowest control of the right-hand column, so it stands for the
        // column's height.
        e.add_bottom(p.hide_box);
    }
    finish(p, e);
}

void layout_text(const s_panel &p)
{
    const int row_start = bottom(p.r) + 14;
    int row = row_start;
    // Stacks the holders downwards and leaves no gap for a missing one. With the text ending at 40
    // the first stands at 54; if that is 24 high, the next stands at 84.
    const auto below = [&row](bw_button_holder *holder) {
        if (!holder)
            return;
        holder->setPosition(0, row);
        row += height_of(holder) + 6;
    };
    // What stands right of the item clears its width number and every
    // control below it.
    const auto clear_column = [&p]() {
        int col = qMax(p.width, right_edge(p.width_display));
        for (const bw_button_holder *holder :
             {p.results_menu, p.background_menu, p.edit_button, p.image_button})
            col = qMax(col, right_edge(holder));
        return col + 15;
    };
    if (p.advanced) {
        below(p.results_menu);
        below(p.background_menu);
        below(p.edit_button);
        below(p.image_button);
        int col = clear_column();
        if (p.drag_panel) {
            place(p.drag_panel, col, 0);
            // The layer column moves past the drag panel where there is one; otherwise it starts
            // right at the cleared column.
            col = qMax(col, right_edge(p.drag_panel) + 15);
        }
        place(p.layer_menu, col, 20);
        place(p.lock_box, col, 50);
        place(p.note_box, col, 72);
        place(p.hide_box, col, 94);
    } else {
        below(p.background_menu);
        below(p.edit_button);
        below(p.image_button);
        below(p.results_menu);
        place(p.drag_panel, clear_column(), 0);
    }
    // The paragraph and character menus have a row of their own, not tied to the stack: text
    // ending at 40 puts them at 100, text ending at 120 at 134.
    const int srow = qMax(row_start, 100);
    place(p.paragraph_menu, 0, srow);
    place(p.character_menu, 165, srow);
    if (p.dotted_frame)
        p.dotted_frame->setRect(p.r);
    // While the text is being edited the grey panel keeps its last rectangle, because finish is
    // not reached.
    if (p.editing)
        return;
    // Starts from the text's own size, not from 20, so that a long text with few controls is still
    // surrounded.
    s_extent e{p.width, int(p.r.height())};
    e.add_right(p.drag_panel);
    e.add_right(p.image_button);
    e.add_right(p.width_display);
    e.add_right(p.background_menu);
    if (p.advanced) {
        e.add_right(p.layer_menu);
        e.add_right(p.results_menu);
    }
    e.add_bottom(p.edit_button, 10);
    e.add_bottom(p.drag_panel);
    e.add_bottom(p.image_button);
    finish(p, e);
}
}  // namespace

// Sets the frames to the item's rectangle and hands over to the layout of its kind. The order of
// the checks matters: pictures and shapes lacking their layout-view parts stop before anything
// changes, while other kinds still get their highlight frame resized.
void layout_panel(const s_panel &panel)
{
    // Which kinds lay out anything at all without their layout-view parts.
    switch (panel.kind) {
    case bwob_picture:
        if (!panel.dotted_frame || !panel.image_button)
            return;
        break;
    case bwob_shape:
        if (!panel.dotted_frame)
            return;
        break;
    default:
        break;
    }
    if (panel.highlight_frame)
        panel.highlight_frame->setRect(panel.r);
    switch (panel.kind) {
    // Text and drag items leave before the check for a dotted frame, since layout_text copes
    // without one. Their background reaches 2 pixels past the text on each side.
    case bwob_text:
    case bwob_drag:
        if (panel.background_rect)
            panel.background_rect->setRect(panel.r.adjusted(-2, -2, 2, 2));
        layout_text(panel);
        return;
    case bwob_button:
    case bwob_true_false:
        if (!panel.style_menu)
            return;
        break;
    default:
        break;
    }
    // The remaining kinds are laid out only with a dotted frame, so their layouts need not check
    // for it.
    if (!panel.dotted_frame)
        return;
    panel.dotted_frame->setRect(panel.r);
    switch (panel.kind) {
    case bwob_start_button:
        // No controls are placed here, so the rectangle comes from the item alone: the usual 32
        // and 20 before it and 6 after it. An item 100 wide at x 0 gets a panel from -32 to 106.
        if (panel.grey_panel)
            panel.grey_panel->setRect(panel.r.x() - 32, panel.r.y() - 20, panel.r.width() + 38,
                                      panel.r.height() + 26);
        // Passing null is fine, as keep_panel_on_screen returns at once.
        keep_panel_on_screen(panel.grey_panel ? panel.grey_panel->parentItem() : nullptr);
        break;
    case bwob_picture:
        layout_picture(panel);
        break;
    case bwob_shape:
        layout_shape(panel);
        break;
    case bwob_button:
        layout_button(panel);
        break;
    case bwob_true_false:
        layout_true_false(panel);
        break;
    case bwob_hotspot:
        layout_hotspot(panel);
        break;
    case bwob_menu:
        layout_menu(panel);
        break;
    case bwob_field:
        layout_field(panel);
        break;
    default:
        break;
    }
}

}  // namespace bw_item_frame
