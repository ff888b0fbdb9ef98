#include "bw4editor/scene/bw_graphics_text_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextDocument>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_drag_image.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_score.h"
#include "bw4editor/widgets/bw_text_edit.h"

bw_graphics_text_item::bw_graphics_text_item(bw_object *owner, QString object_id,
                                             QString record_text, s_style style, int grid_step,
                                             QString settings_text, bool edit_view,
                                             bool read_only)
    : QGraphicsTextItem(),
      item_width(100), item_left(0), item_top(0), left_display(nullptr), top_display(nullptr),
      width_display(nullptr), hide_box_offered(true), tick_cross_image(nullptr),
      percentage_text(nullptr), percentage_back(nullptr), score_panel(nullptr),
      drag_image(nullptr), edit_view(edit_view), owner(owner), updating_menus(false),
      item_style(style), background_rect(nullptr), background_index(0), read_only(read_only),
      in_resize_zone(false), pointer_action(0), grid(grid_step), controls_hidden(false),
      dotted_frame(nullptr), highlight_frame(nullptr), grey_panel(nullptr), show_advanced(false),
      item_layer(1), shading_opacity(0.5)
{
    if (owner)
        owner->selected = false;
    const bw_string record(record_text);
    if (!edit_view && owner && owner->object_type == bwob_drag) {
        tick_cross_image = new QGraphicsPixmapItem(this);
        tick_cross_image->setZValue(3);
        tick_cross_image->hide();
    }
    if (edit_view)
        setAcceptDrops(!read_only);
    bwml_text = record.get_string(QStringLiteral("bwml"));
    settings = bw_string(settings_text);
    shading_opacity = bw_item_frame::shading_opacity(settings);
    setData(0, object_id);
    item_width = int(record.get_int(QStringLiteral("position.width"), 100));
    item_left = int(record.get_int(QStringLiteral("position.left"), 0));
    item_top = int(record.get_int(QStringLiteral("position.top"), 0));
    setPos(item_left, item_top);
    show_advanced = settings.get_int(QStringLiteral("show_advanced_controls"), 0) == 1;
    background_index = int(record.get_int(QStringLiteral("background_style"), 0));
    item_layer = int(record.get_int(QStringLiteral("layer"), 1));
    setZValue(item_layer);
    if (edit_view) {
        setCursor(Qt::OpenHandCursor);
        setFlag(QGraphicsItem::ItemIsSelectable);
        setFlag(QGraphicsItem::ItemIsFocusable);
        setAcceptHoverEvents(true);
    }
    document()->setTextWidth(item_width);
    const QRectF r = QGraphicsTextItem::boundingRect();
    if (edit_view) {
        left_display = new bw_number_display(this, owner, settings.get_string(QStringLiteral("ob_graphic_text.left")),
                                             ct_left, -25, 0, item_left, settings_text, read_only);
        top_display = new bw_number_display(this, owner, settings.get_string(QStringLiteral("ob_graphic_text.top")),
                                            ct_top, 1, -15, item_top, settings_text, read_only);
        width_display = new bw_number_display(this, owner, settings.get_string(QStringLiteral("ob_graphic_text.width")),
                                              ct_width, item_width + 5, 0, item_width, settings_text,
                                              read_only);
        // The edit panel's widgets come with the text item's own construction.
        dotted_frame = bw_item_frame::make_dotted_frame(this, r);
        grey_panel = bw_item_frame::make_grey_panel(
            this, QRectF(r.x() - 32, r.y() - 20, r.width() + 182, r.height() + 120),
            shading_opacity);
        grey_panel->setZValue(-5);
    }
    highlight_frame = bw_item_frame::make_highlight_frame(this, r, 0.5, false);
}

bw_graphics_text_item::~bw_graphics_text_item() = default;

int bw_graphics_text_item::width() const
{
    // Comes with the text item's own construction and editing.
    return {};
}

void bw_graphics_text_item::set_width(int)
{
    // Comes with the text item's own construction and editing.
}

QRect bw_graphics_text_item::get_rect() const
{
    // Comes with the text item's own construction and editing.
    return {};
}

void bw_graphics_text_item::illuminate(bool, e_highlight_type)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::set_locked(int)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::set_hidden(int)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::set_note(int)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::set_layer(int)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::set_common_value(e_common_type, int, bool)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::set_grid(int)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::show_controls(bool, bool)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::hide_controls(bool)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::set_selected(bool, bool)
{
    // Comes with the text item's own construction and editing.
}

QRectF bw_graphics_text_item::boundingRect()
{
    // Comes with the text item's own construction and editing.
    return {};
}

void bw_graphics_text_item::proxy_mouse_event(int, QGraphicsSceneMouseEvent *)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::move_object(int, int, bool)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::check_movement()
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::position_edit_controls()
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::set_show_advanced(int)
{
    // Comes with the text item's own construction and editing.
}

QString bw_graphics_text_item::get_html_from_bwml(QString)
{
    // Comes with the text item's own construction and editing.
    return {};
}

void bw_graphics_text_item::set_bwml(QString)
{
    // Comes with the text item's own construction and editing.
}

QString bw_graphics_text_item::get_bwml_from_editor()
{
    // Comes with the text item's own construction and editing.
    return {};
}

void bw_graphics_text_item::start_editing()
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::end_editing(bool)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::selection_changed()
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::update_style(s_style)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::style_change(int)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::paragraph_menu_changed(int)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::character_menu_changed(int)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::change_to_background_style(int)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::show_tick_cross(QString)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::display_percentage(QString)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::display_score(int, int, int, int, e_show_ps)
{
    // Comes with the text item's own construction and editing.
}

void bw_graphics_text_item::mousePressEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsTextItem::mousePressEvent(event);
}

void bw_graphics_text_item::mouseMoveEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsTextItem::mouseMoveEvent(event);
}

void bw_graphics_text_item::mouseReleaseEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsTextItem::mouseReleaseEvent(event);
}

void bw_graphics_text_item::mouseDoubleClickEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsTextItem::mouseDoubleClickEvent(event);
}

void bw_graphics_text_item::contextMenuEvent(QGraphicsSceneContextMenuEvent * event)
{
    QGraphicsTextItem::contextMenuEvent(event);
}

void bw_graphics_text_item::keyPressEvent(QKeyEvent * event)
{
    QGraphicsTextItem::keyPressEvent(event);
}

void bw_graphics_text_item::dragEnterEvent(QGraphicsSceneDragDropEvent * event)
{
    QGraphicsTextItem::dragEnterEvent(event);
}

void bw_graphics_text_item::dragMoveEvent(QGraphicsSceneDragDropEvent * event)
{
    QGraphicsTextItem::dragMoveEvent(event);
}

void bw_graphics_text_item::dropEvent(QGraphicsSceneDragDropEvent * event)
{
    QGraphicsTextItem::dropEvent(event);
}

void bw_graphics_text_item::hoverMoveEvent(QGraphicsSceneHoverEvent * event)
{
    QGraphicsTextItem::hoverMoveEvent(event);
}
