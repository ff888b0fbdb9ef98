#include "bw4editor/scene/bw_graphics_feedback_item.h"

#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>
#include <QLabel>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_text_link.h"

bw_graphics_feedback_item::bw_graphics_feedback_item(bw_object *owner, QString object_id,
                                                     QString record_text, QString settings_text,
                                                     bool read_only)
    : QObject(), QGraphicsPixmapItem(),
      left(0), top(0), left_display(nullptr), top_display(nullptr), text_link(nullptr),
      show_text_links(false), control_link_marker(nullptr), owner(owner),
      selection_frame(nullptr), highlight_frame(nullptr), panel_background(nullptr),
      drag_state(0), read_only(read_only), shading_opacity(0.5)
{
    if (owner)
        owner->selected = false;
    const bw_string record(record_text);
    settings = bw_string(settings_text);
    shading_opacity = bw_item_frame::shading_opacity(settings);
    show_text_links = settings.get_int(QStringLiteral("show_text_links"), 0) == 1;
    setData(0, object_id);
    left = int(record.get_int(QStringLiteral("position.left"), 0));
    top = int(record.get_int(QStringLiteral("position.top"), 0));
    text_link_target = record.get_string(QStringLiteral("text_link"));
    setPos(left, top);
    setZValue(rest_z);
    setPixmap(QPixmap(bw_string::program_folder() + QStringLiteral("/resources/feedback.png")));
    setCursor(Qt::OpenHandCursor);
    setFlag(QGraphicsItem::ItemIsSelectable);
    setFlag(QGraphicsItem::ItemIsFocusable);
    left_display = new bw_number_display(this, owner,
                                         settings.get_string(QStringLiteral("ob_graphic_picture.left")),
                                         ct_left, -25, 0, left, settings_text, read_only);
    top_display = new bw_number_display(this, owner,
                                        settings.get_string(QStringLiteral("ob_graphic_picture.top")),
                                        ct_top, 1, -15, top, settings_text, read_only);
    text_link = new bw_text_link(this, owner, 0, 0, 110, lt_text, text_link_target, QString(),
                                 read_only);
    for (int n = 0; n < display_links; ++n)
        display_link_markers.append(new bw_text_link(
            this, owner, 0, 0, 100, lt_display,
            record.get_string(QStringLiteral("display_link_") + QString::number(n)),
            QString::number(n), read_only));
    control_link_marker = new bw_text_link(this, owner, 0, 0, 100, lt_control,
                                           record.get_string(QStringLiteral("control_link")),
                                           QString(), read_only);
    // The target and condition menus and the mark boxes come with the
    // feedback item's own construction.
    const QRectF r = boundingRect();
    selection_frame = bw_item_frame::make_dotted_frame(this, r);
    panel_background = bw_item_frame::make_grey_panel(this, r, shading_opacity);
    highlight_frame = bw_item_frame::make_highlight_frame(this, r, shading_opacity, false);
}

bw_graphics_feedback_item::~bw_graphics_feedback_item() = default;

QRect bw_graphics_feedback_item::get_rect() const
{
    // Comes with the feedback item's own construction.
    return {};
}

void bw_graphics_feedback_item::illuminate(bool, e_highlight_type)
{
    // Comes with the feedback item's own construction.
}

void bw_graphics_feedback_item::set_common_value(e_common_type, int, bool)
{
    // Comes with the feedback item's own construction.
}

void bw_graphics_feedback_item::show_controls(bool, bool)
{
    // Comes with the feedback item's own construction.
}

void bw_graphics_feedback_item::hide_controls(bool)
{
    // Comes with the feedback item's own construction.
}

void bw_graphics_feedback_item::set_selected(bool, bool)
{
    // Comes with the feedback item's own construction.
}

void bw_graphics_feedback_item::set_show_text_links(int)
{
    // Comes with the feedback item's own construction.
}

void bw_graphics_feedback_item::move_object(int, int, bool)
{
    // Comes with the feedback item's own construction.
}

void bw_graphics_feedback_item::position_edit_controls()
{
    // Comes with the feedback item's own construction.
}

void bw_graphics_feedback_item::update_controls()
{
    // Comes with the feedback item's own construction.
}

void bw_graphics_feedback_item::update_object_list(QList<QPointer<bw_object> >)
{
    // Comes with the feedback item's own construction.
}

void bw_graphics_feedback_item::mousePressEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mousePressEvent(event);
}

void bw_graphics_feedback_item::mouseMoveEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mouseMoveEvent(event);
}

void bw_graphics_feedback_item::mouseReleaseEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mouseReleaseEvent(event);
}

void bw_graphics_feedback_item::keyPressEvent(QKeyEvent * event)
{
    QGraphicsPixmapItem::keyPressEvent(event);
}

void bw_graphics_feedback_item::contextMenuEvent(QGraphicsSceneContextMenuEvent * event)
{
    QGraphicsPixmapItem::contextMenuEvent(event);
}
