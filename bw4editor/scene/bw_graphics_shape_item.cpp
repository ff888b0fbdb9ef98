#include "bw4editor/scene/bw_graphics_shape_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/widgets/bw_line_edit.h"

bw_graphics_shape_item::bw_graphics_shape_item(bw_object *owner, QString object_id,
                                               QString record_text, QString style_record,
                                               int grid_step, QString settings_text,
                                               bool edit_flag, bool read_only)
    : QObject(), QGraphicsRectItem(),
      item_left(0), item_top(0), item_width(0), item_height(0), left_display(nullptr),
      top_display(nullptr), width_display(nullptr), height_display(nullptr), name_label(nullptr),
      busy(false), owner(owner), hover_zone(0), mouse_action(0), grid_step(grid_step),
      controls_hidden(false), dotted_frame(nullptr), grey_panel(nullptr), style_number(0),
      edit_flag(edit_flag), show_advanced(false), layer(1), highlight_frame(nullptr),
      read_only(read_only), shading_opacity(0.5)
{
    if (owner)
        owner->selected = false;
    const bw_string record(record_text);
    settings = bw_string(settings_text);
    style.record = bw_string(style_record);
    shading_opacity = bw_item_frame::shading_opacity(settings);
    show_advanced = settings.get_int(QStringLiteral("show_advanced_controls"), 0) == 1;
    setData(0, object_id);
    item_left = int(record.get_int(QStringLiteral("position.left"), 0));
    item_top = int(record.get_int(QStringLiteral("position.top"), 0));
    item_width = qMax(15, int(record.get_int(QStringLiteral("position.width"), 100)));
    item_height = qMax(15, int(record.get_int(QStringLiteral("position.height"), 100)));
    style_number = int(record.get_int(QStringLiteral("style"), 0));
    layer = int(record.get_int(QStringLiteral("layer"), 1));
    setZValue(layer);
    setPos(item_left, item_top);
    setRect(0, 0, item_width, item_height);
    if (edit_flag) {
        setCursor(Qt::OpenHandCursor);
        setFlag(QGraphicsItem::ItemIsSelectable);
        setFlag(QGraphicsItem::ItemIsFocusable);
        setAcceptHoverEvents(true);
        setAcceptDrops(!read_only);
        const bw_item_frame::s_displays d = bw_item_frame::make_displays(
            this, owner, settings, QStringLiteral("ob_graphic_shape"), item_left, item_top,
            item_width, item_height, true, read_only);
        left_display = d.left;
        top_display = d.top;
        width_display = d.width;
        height_display = d.height;
        // The name label, the style menu and the rest of the panel come with
        // the shape item's own construction.
        dotted_frame = bw_item_frame::make_dotted_frame(this, rect());
        grey_panel = bw_item_frame::make_grey_panel(this, rect(), shading_opacity);
    }
    highlight_frame = bw_item_frame::make_highlight_frame(this, rect(), shading_opacity, false);
}

bw_graphics_shape_item::~bw_graphics_shape_item() = default;



















void bw_graphics_shape_item::update_style(QString)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::change_to_style(int)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::style_menu_changed(int)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::hoverMoveEvent(QGraphicsSceneHoverEvent * event)
{
    QGraphicsRectItem::hoverMoveEvent(event);
}

void bw_graphics_shape_item::mousePressEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mousePressEvent(event);
}

void bw_graphics_shape_item::mouseMoveEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mouseMoveEvent(event);
}

void bw_graphics_shape_item::mouseReleaseEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
}

void bw_graphics_shape_item::contextMenuEvent(QGraphicsSceneContextMenuEvent * event)
{
    QGraphicsRectItem::contextMenuEvent(event);
}

void bw_graphics_shape_item::keyPressEvent(QKeyEvent * event)
{
    QGraphicsRectItem::keyPressEvent(event);
}

void bw_graphics_shape_item::dragEnterEvent(QGraphicsSceneDragDropEvent * event)
{
    QGraphicsRectItem::dragEnterEvent(event);
}

void bw_graphics_shape_item::dragMoveEvent(QGraphicsSceneDragDropEvent * event)
{
    QGraphicsRectItem::dragMoveEvent(event);
}

void bw_graphics_shape_item::dropEvent(QGraphicsSceneDragDropEvent * event)
{
    QGraphicsRectItem::dropEvent(event);
}
int bw_graphics_shape_item::width() const
{
    return item_width;
}

int bw_graphics_shape_item::height() const
{
    return item_height;
}

void bw_graphics_shape_item::set_width(int value)
{
    set_common_value(ct_width, value, true);
}

void bw_graphics_shape_item::set_height(int value)
{
    set_common_value(ct_height, value, true);
}

QRect bw_graphics_shape_item::get_rect() const
{
    return bw_item_frame::scene_rect(this);
}

void bw_graphics_shape_item::illuminate(bool show, e_highlight_type type)
{
    bw_item_frame::illuminate(highlight_frame, show, type);
}

void bw_graphics_shape_item::set_locked(int state)
{
    bw_item_frame::set_box_state(lock_box, edit_flag, state);
}

void bw_graphics_shape_item::set_hidden(int state)
{
    bw_item_frame::set_box_state(hide_box, edit_flag, state);
}

void bw_graphics_shape_item::set_layer(int new_layer)
{
    bw_item_frame::set_layer(this, edit_flag, layer_menu, layer, new_layer);
}

void bw_graphics_shape_item::set_common_value(e_common_type type, int value, bool apply)
{
    const bw_item_frame::s_common_result done = bw_item_frame::apply_common_value(
        item_left, item_top, item_width, item_height, bw_item_frame::size_rule(bwob_shape), type,
        value, apply);
    if (done.left_top)
        bw_item_frame::show_place(this, item_left, item_top, left_display, top_display, apply);
    if ((done.width || done.height) && apply)
        setRect(0, 0, item_width, item_height);
    if (done.width && width_display) {
        width_display->set_value(item_width);
        width_display->setPos(item_width + 5, 0);
    }
    position_edit_controls();
}

void bw_graphics_shape_item::set_grid(int step)
{
    grid_step = step;
}

void bw_graphics_shape_item::show_controls(bool show, bool panel)
{
    if (controls_hidden && show)
        return;
    const bool both = show && panel;
    if (dotted_frame)
        dotted_frame->setVisible(show);
    if (grey_panel)
        grey_panel->setVisible(panel);
    bw_item_frame::show_holders({style_menu_holder, name_box_holder}, both);
    if (show_advanced)
        bw_item_frame::show_holders({layer_menu_holder, lock_box_holder, hide_box_holder}, both);
    if (name_label)
        name_label->setVisible(!both && isVisible());
    if (both && name_box)
        name_box->clearFocus();
}

void bw_graphics_shape_item::hide_controls(bool hide)
{
    bw_item_frame::hide_controls(
        controls_hidden, hide, owner, [this](bool show, bool panel) { show_controls(show, panel); },
        {left_display, top_display, width_display,
                                                 height_display});
}

void bw_graphics_shape_item::set_selected(bool selected, bool primary)
{
    if (!owner)
        return;
    bw_item_frame::select(this, owner, selected, primary, layer, true,
                          {left_display, top_display, width_display, height_display},
                          controls_hidden);
    show_controls(selected, primary);
}

void bw_graphics_shape_item::move_object(int dx, int dy, bool finished)
{
    if (!owner)
        return;
    if (bw_item_frame::group_move(this, item_left, item_top, dx, dy, finished, grid_step, true,
                                  left_display, top_display))
        owner->check_position();
}

void bw_graphics_shape_item::check_movement()
{
    bw_item_frame::check_movement(this, mouse_action == 1, owner, left_display, top_display);
}

void bw_graphics_shape_item::position_edit_controls()
{
    bw_item_frame::s_panel p;
    p.kind = bwob_shape;
    p.r = boundingRect();
    p.width = item_width;
    p.height = item_height;
    p.advanced = show_advanced;
    p.highlight_frame = highlight_frame;
    p.dotted_frame = dotted_frame;
    p.grey_panel = grey_panel;
    p.width_display = width_display;
    p.height_display = height_display;
    p.style_menu = style_menu_holder;
    p.layer_menu = layer_menu_holder;
    p.lock_box = lock_box_holder;
    p.hide_box = hide_box_holder;
    p.name_box = name_box_holder;
    p.name_widget = name_box;
    bw_item_frame::layout_panel(p);
}

void bw_graphics_shape_item::set_show_advanced(int state)
{
    show_advanced = state == 1;
    const QList<bw_button_holder *> advanced = {layer_menu_holder, lock_box_holder,
                                                hide_box_holder};
    if (!show_advanced)
        bw_item_frame::show_holders(advanced, false);
    else if (dotted_frame && dotted_frame->isVisible())
        bw_item_frame::show_holders(advanced, true);
    position_edit_controls();
}

