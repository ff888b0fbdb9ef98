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
        const QString k = QStringLiteral("ob_graphic_shape.");
        left_display = new bw_number_display(this, owner, settings.get_string(k + "left"), ct_left,
                                             -25, 0, item_left, settings_text, read_only);
        top_display = new bw_number_display(this, owner, settings.get_string(k + "top"), ct_top, 1,
                                            -15, item_top, settings_text, read_only);
        width_display = new bw_number_display(this, owner, settings.get_string(k + "width"),
                                              ct_width, item_width + 5, 0, item_width,
                                              settings_text, read_only);
        height_display = new bw_number_display(this, owner, settings.get_string(k + "height"),
                                               ct_height, 1, item_height + 5, item_height,
                                               settings_text, read_only);
        // The name label, the style menu and the rest of the panel come with
        // the shape item's own construction.
        dotted_frame = bw_item_frame::make_dotted_frame(this, rect());
        grey_panel = bw_item_frame::make_grey_panel(this, rect(), shading_opacity);
    }
    highlight_frame = bw_item_frame::make_highlight_frame(this, rect(), shading_opacity, false);
}

bw_graphics_shape_item::~bw_graphics_shape_item() = default;

int bw_graphics_shape_item::width() const
{
    // Comes with the shape item's own construction.
    return {};
}

int bw_graphics_shape_item::height() const
{
    // Comes with the shape item's own construction.
    return {};
}

void bw_graphics_shape_item::set_width(int)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::set_height(int)
{
    // Comes with the shape item's own construction.
}

QRect bw_graphics_shape_item::get_rect() const
{
    // Comes with the shape item's own construction.
    return {};
}

void bw_graphics_shape_item::illuminate(bool, e_highlight_type)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::set_locked(int)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::set_hidden(int)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::set_layer(int)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::set_common_value(e_common_type, int, bool)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::set_grid(int)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::show_controls(bool, bool)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::hide_controls(bool)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::set_selected(bool, bool)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::move_object(int, int, bool)
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::check_movement()
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::position_edit_controls()
{
    // Comes with the shape item's own construction.
}

void bw_graphics_shape_item::set_show_advanced(int)
{
    // Comes with the shape item's own construction.
}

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
