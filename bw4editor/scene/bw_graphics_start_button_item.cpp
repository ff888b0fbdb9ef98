#include "bw4editor/scene/bw_graphics_start_button_item.h"

#include <QCursor>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>

#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"

bw_graphics_start_button_item::bw_graphics_start_button_item(bw_object *owner, QString object_id,
                                                             QString record_text, s_style style,
                                                             int grid_step, QString settings_text,
                                                             bool edit_view, bool read_only)
    : QObject(), QGraphicsPixmapItem(),
      item_left(0), item_top(0), updating_style(false), owner(owner), pointer_action(0),
      left_display(nullptr), top_display(nullptr), grid(grid_step), controls_hidden(false),
      style(style), dotted_frame(nullptr), grey_panel(nullptr), highlight_frame(nullptr),
      edit_view(edit_view), over_image(nullptr), pressed_image(nullptr), read_only(read_only),
      shading_opacity(0.5)
{
    if (owner)
        owner->selected = false;
    const bw_string record(record_text);
    settings = bw_string(settings_text);
    shading_opacity = bw_item_frame::shading_opacity(settings);
    setData(0, object_id);
    item_left = int(record.get_int(QStringLiteral("position.left"), 0));
    item_top = int(record.get_int(QStringLiteral("position.top"), 0));
    setPos(item_left, item_top);
    setZValue(rest_z);
    over_image = new QGraphicsPixmapItem(this);
    over_image->setZValue(1);
    over_image->hide();
    pressed_image = new QGraphicsPixmapItem(this);
    pressed_image->setZValue(2);
    pressed_image->hide();
    // The images come with the start button's own construction.
    const QRectF r = boundingRect();
    if (edit_view) {
        setCursor(Qt::OpenHandCursor);
        setFlag(QGraphicsItem::ItemIsSelectable);
        setFlag(QGraphicsItem::ItemIsFocusable);
        const QString k = QStringLiteral("ob_graphic_start_button.");
        left_display = new bw_number_display(this, owner, settings.get_string(k + "left"), ct_left,
                                             -25, 0, item_left, settings_text, read_only);
        top_display = new bw_number_display(this, owner, settings.get_string(k + "top"), ct_top, 1,
                                            -15, item_top, settings_text, read_only);
        dotted_frame = bw_item_frame::make_dotted_frame(this, r);
        grey_panel = bw_item_frame::make_grey_panel(this, r, shading_opacity);
    }
    setAcceptHoverEvents(true);
    highlight_frame = bw_item_frame::make_highlight_frame(this, r, shading_opacity, true);
}

bw_graphics_start_button_item::~bw_graphics_start_button_item() = default;

QRect bw_graphics_start_button_item::get_rect() const
{
    // Comes with the start button's own construction.
    return {};
}

void bw_graphics_start_button_item::illuminate(bool, e_highlight_type)
{
    // Comes with the start button's own construction.
}

void bw_graphics_start_button_item::set_common_value(e_common_type, int, bool)
{
    // Comes with the start button's own construction.
}

void bw_graphics_start_button_item::set_grid(int)
{
    // Comes with the start button's own construction.
}

void bw_graphics_start_button_item::show_controls(bool, bool)
{
    // Comes with the start button's own construction.
}

void bw_graphics_start_button_item::hide_controls(bool)
{
    // Comes with the start button's own construction.
}

void bw_graphics_start_button_item::set_selected(bool, bool)
{
    // Comes with the start button's own construction.
}

void bw_graphics_start_button_item::move_object(int, int, bool)
{
    // Comes with the start button's own construction.
}

void bw_graphics_start_button_item::check_movement()
{
    // Comes with the start button's own construction.
}

void bw_graphics_start_button_item::position_edit_controls()
{
    // Comes with the start button's own construction.
}

void bw_graphics_start_button_item::update_style(s_style)
{
    // Comes with the start button's own construction.
}

void bw_graphics_start_button_item::display_button_image()
{
    // Comes with the start button's own construction.
}

void bw_graphics_start_button_item::mousePressEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mousePressEvent(event);
}

void bw_graphics_start_button_item::hoverEnterEvent(QGraphicsSceneHoverEvent * event)
{
    QGraphicsPixmapItem::hoverEnterEvent(event);
}

void bw_graphics_start_button_item::hoverLeaveEvent(QGraphicsSceneHoverEvent * event)
{
    QGraphicsPixmapItem::hoverLeaveEvent(event);
}

void bw_graphics_start_button_item::mouseMoveEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mouseMoveEvent(event);
}

void bw_graphics_start_button_item::mouseReleaseEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mouseReleaseEvent(event);
}

void bw_graphics_start_button_item::keyPressEvent(QKeyEvent * event)
{
    QGraphicsPixmapItem::keyPressEvent(event);
}
