#include "bw4editor/scene/bw_item_frame.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QTimer>

#include <cmath>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_text_link.h"

namespace bw_item_frame {

namespace {
constexpr int snap_from = 20;
constexpr double lowest_shading = 0.5;
constexpr int primary_z = 250;
constexpr int layer_entries = 10;
const char *const grey_fill = "#e6e6e6";
}  // namespace

int nearest(double value)
{
    return int(std::floor(value + 0.5));
}

int snap(int value, int step)
{
    if (step < snap_from)
        return value;
    return ((value + (step >> 1)) / step) * step;
}

int key_step(int grid_step)
{
    return grid_step >= snap_from ? grid_step : 1;
}

QRect scene_rect(const QGraphicsItem *item)
{
    const QRectF r = item->sceneBoundingRect();
    return QRect(nearest(r.x()), nearest(r.y()), nearest(r.width()), nearest(r.height()));
}

int bottom(const QRectF &r)
{
    return nearest(r.y()) + nearest(r.height());
}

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

QGraphicsRectItem *make_grey_panel(QGraphicsItem *parent, const QRectF &r,
                                   double shading_opacity)
{
    auto *panel = new QGraphicsRectItem(r, parent);
    QPen pen(Qt::blue);
    pen.setWidth(0);
    panel->setPen(pen);
    panel->setBrush(QBrush(QColor(QString::fromLatin1(grey_fill))));
    panel->setFlag(QGraphicsItem::ItemStacksBehindParent);
    if (shading_opacity < 1.0)
        panel->setOpacity(shading_opacity);
    panel->hide();
    return panel;
}

bw_button_holder *hold(QGraphicsItem *parent, QWidget *widget, int x, int y, int z)
{
    auto *holder = new bw_button_holder(parent, widget, nullptr, x, y, 1.0, z);
    holder->hide();
    return holder;
}

QComboBox *make_layer_menu(const bw_string &settings, const QString &kind, int layer, int width)
{
    auto *menu = new QComboBox();
    menu->setMaxVisibleItems(layer_entries);
    const QString label = settings.get_string(kind + QStringLiteral(".layer")) + QLatin1Char(' ');
    for (int n = 1; n <= layer_entries; ++n) {
        QString entry = label + QString::number(n);
        if (n == 1)
            entry += QLatin1Char(' ') + settings.get_string(kind + QStringLiteral(".back"));
        if (n == layer_entries)
            entry += QLatin1Char(' ') + settings.get_string(kind + QStringLiteral(".front"));
        menu->addItem(entry);
    }
    menu->setCurrentIndex(qBound(0, layer - 1, layer_entries - 1));
    menu->resize(width, menu->height());
    return menu;
}

QCheckBox *make_check_box(const bw_string &settings, const QString &key, int state)
{
    auto *box = new QCheckBox(settings.get_string(key));
    box->setStyleSheet(QStringLiteral("background: transparent;"));
    box->setCheckState(Qt::CheckState(qBound(0, state, 2)));
    return box;
}

void set_box_state(QCheckBox *box, bool edit_view, int state)
{
    if (!edit_view || !box)
        return;
    box->setCheckState(Qt::CheckState(qBound(0, state, 2)));
}

void set_layer(QGraphicsItem *item, bool edit_view, QComboBox *layer_menu, int &stored_layer,
               int layer)
{
    if (!edit_view || !layer_menu)
        return;
    stored_layer = layer;
    item->setZValue(layer);
    layer_menu->setCurrentIndex(layer - 1);
}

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
        width = qMax(rule.min_width, apply ? value : width);
        result.known = result.width = true;
        break;
    case ct_height_delta:
        value += height;
        [[fallthrough]];
    case ct_height:
        if (!rule.takes_height)
            break;
        height = qMax(rule.min_height, apply ? value : height);
        result.known = result.height = true;
        break;
    default:
        break;
    }
    return result;
}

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
    item->setPos(left, top);
    if (left_display)
        left_display->set_value(left);
    if (top_display)
        top_display->set_value(top);
    return true;
}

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

void show_holders(const QList<bw_button_holder *> &holders, bool show)
{
    for (bw_button_holder *holder : holders)
        if (holder)
            holder->setVisible(show);
}

void select(QGraphicsItem *item, bw_object *owner, bool selected, bool primary, int rest_z,
            bool make_visible, const QList<bw_number_display *> &displays,
            bool controls_hidden)
{
    item->setZValue(primary ? primary_z : rest_z);
    owner->selected = selected;
    if (selected && primary && make_visible)
        item->setVisible(true);
    item->setFlag(QGraphicsItem::ItemIsFocusable, selected);
    item->setSelected(selected);
    item->setFocus(Qt::OtherFocusReason);
    if (!controls_hidden)
        show_displays(displays, selected);
}

QRectF panel_rect(const QRectF &r, int right, int bottom)
{
    const double w = qMax(r.width(), double(right));
    const double h = qMax(r.height(), double(bottom));
    return QRectF(r.x() - 32, r.y() - 20, w + 32, h + 20);
}

void layout_panel(const s_panel &panel)
{
    if (panel.highlight_frame)
        panel.highlight_frame->setRect(panel.r);
    if (panel.dotted_frame)
        panel.dotted_frame->setRect(panel.r);
    // The per-kind placement comes with the edit controls' layout.
}

}  // namespace bw_item_frame
