#include "bw4editor/scene/bw_graphics_hotspot_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "bw4editor/scene/bw_answer_frame.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_score.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_line_edit.h"

bw_graphics_hotspot_item::bw_graphics_hotspot_item(bw_object *owner, QString object_id,
                                             QString record_text, s_style style, int grid_step,
                                             QString settings_text, bool layout_view,
                                             bool read_only)
    : QObject(), QGraphicsRectItem(),
      left(0), top(0), item_width(100), item_height(100), left_display(nullptr),
      top_display(nullptr), width_display(nullptr), height_display(nullptr),
      show_text_links(false), text_link(nullptr), tick_cross(nullptr), percentage_text(nullptr),
      percentage_box(nullptr), score_panel(nullptr), owner(owner), hover_zone(0), drag_state(0),
      grid_step(grid_step), controls_hidden(false), selection_frame(nullptr),
      highlight_frame(nullptr), panel_background(nullptr), layout_view(layout_view),
      show_advanced(false), layer(1), style(style), read_only(read_only), shading_opacity(0.5)
{
    const bw_string record(record_text);
    settings = bw_string(settings_text);
    busy = false;
    current_style = int(record.get_int(QStringLiteral("style"), 0));
    bw_answer_frame::build(this, bwob_hotspot, object_id, record, QStringLiteral("ob_graphic_hotspot"), true);
    if (layout_view)
        setAcceptHoverEvents(true);
    // The candidate's widget, the style and the edit panel's widgets come
    // with the hotspot item's own construction.
}

bw_graphics_hotspot_item::~bw_graphics_hotspot_item() = default;



















void bw_graphics_hotspot_item::update_style(s_style)
{
    // Comes with the hotspot item's own construction.
}

void bw_graphics_hotspot_item::change_to_style(int)
{
    // Comes with the hotspot item's own construction.
}

void bw_graphics_hotspot_item::style_menu_changed(int)
{
    // Comes with the hotspot item's own construction.
}

void bw_graphics_hotspot_item::set_visual_state(QString)
{
    // Comes with the hotspot item's own construction.
}

void bw_graphics_hotspot_item::show_tick_cross(QString)
{
    // Comes with the hotspot item's own construction.
}

void bw_graphics_hotspot_item::display_percentage(QString)
{
    // Comes with the hotspot item's own construction.
}

void bw_graphics_hotspot_item::display_score(int, int, int, int, e_show_ps)
{
    // Comes with the hotspot item's own construction.
}

void bw_graphics_hotspot_item::hoverMoveEvent(QGraphicsSceneHoverEvent * event)
{
    QGraphicsRectItem::hoverMoveEvent(event);
}

void bw_graphics_hotspot_item::hoverEnterEvent(QGraphicsSceneHoverEvent * event)
{
    QGraphicsRectItem::hoverEnterEvent(event);
}

void bw_graphics_hotspot_item::hoverLeaveEvent(QGraphicsSceneHoverEvent * event)
{
    QGraphicsRectItem::hoverLeaveEvent(event);
}

void bw_graphics_hotspot_item::mousePressEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mousePressEvent(event);
}

void bw_graphics_hotspot_item::mouseMoveEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mouseMoveEvent(event);
}

void bw_graphics_hotspot_item::mouseReleaseEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
}

void bw_graphics_hotspot_item::keyPressEvent(QKeyEvent * event)
{
    QGraphicsRectItem::keyPressEvent(event);
}

void bw_graphics_hotspot_item::contextMenuEvent(QGraphicsSceneContextMenuEvent * event)
{
    QGraphicsRectItem::contextMenuEvent(event);
}
QRect bw_graphics_hotspot_item::get_rect() const
{
    return bw_item_frame::scene_rect(this);
}

void bw_graphics_hotspot_item::illuminate(bool show, e_highlight_type type)
{
    bw_item_frame::illuminate(highlight_frame, show, type);
}

void bw_graphics_hotspot_item::set_locked(int state)
{
    bw_item_frame::set_box_state(lock_box, layout_view, state);
}

void bw_graphics_hotspot_item::set_layer(int new_layer)
{
    bw_item_frame::set_layer(this, layout_view, layer_menu, layer, new_layer);
}

void bw_graphics_hotspot_item::set_common_value(e_common_type type, int value, bool apply)
{
    bw_answer_frame::set_common_value(this, bwob_hotspot, type, value, apply);
}

void bw_graphics_hotspot_item::set_grid(int step)
{
    grid_step = step;
}

void bw_graphics_hotspot_item::show_controls(bool show, bool full)
{
    bw_answer_frame::show_controls(this, show, full, {marks_frame_holder, style_menu_holder});
}

void bw_graphics_hotspot_item::hide_controls(bool hide)
{
    bw_answer_frame::hide_controls(this, hide);
}

void bw_graphics_hotspot_item::set_show_text_links(int value)
{
    bw_answer_frame::set_show_text_links(this, value);
}

void bw_graphics_hotspot_item::move_object(int dx, int dy, bool finished)
{
    bw_answer_frame::move_object(this, dx, dy, finished);
}

void bw_graphics_hotspot_item::check_movement()
{
    bw_answer_frame::check_movement(this);
}

void bw_graphics_hotspot_item::set_show_advanced(int state)
{
    bw_answer_frame::set_show_advanced(this, state, selection_frame != nullptr);
}

int bw_graphics_hotspot_item::width() const
{
    return item_width;
}

int bw_graphics_hotspot_item::height() const
{
    return item_height;
}

void bw_graphics_hotspot_item::set_width(int value)
{
    set_common_value(ct_width, value, true);
}

void bw_graphics_hotspot_item::set_height(int value)
{
    set_common_value(ct_height, value, true);
}

void bw_graphics_hotspot_item::set_selected(bool selected, bool full)
{
    bw_answer_frame::set_selected(this, selected, full);
}

void bw_graphics_hotspot_item::position_edit_controls()
{
    bw_item_frame::s_panel p;
    bw_answer_frame::fill_panel(this, p, bwob_hotspot);
    p.style_menu = style_menu_holder;
    bw_item_frame::layout_panel(p);
}
