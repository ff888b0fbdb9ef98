/*
 * Shows a pixmap as a child of its drag item and hands the mouse on to that item, with 0 for a
 * press, 1 for a move and 2 for a release, unless the image is read-only.
 */
#include "bw4editor/scene/bw_drag_image.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>

#include "bw4editor/scene/bw_graphics_drag_item.h"

bw_drag_image::bw_drag_image(bw_graphics_drag_item *drag_item, QPixmap pixmap, bool read_only)
    : QGraphicsPixmapItem(drag_item), drag_item(drag_item), read_only(read_only)
{
    // A narrow image keeps the object's width; a wider one sets it.
    if (pixmap.width() >= smallest_width_taken && drag_item)
        drag_item->set_common_value(ct_width, pixmap.width(), true);
    setPixmap(pixmap);
    // Children are normally painted over their parent; with this flag the parent's own text stays
    // on top.
    setFlag(QGraphicsItem::ItemStacksBehindParent);
    setZValue(1);
    setCursor(Qt::OpenHandCursor);
}

void bw_drag_image::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!read_only && drag_item)
        drag_item->proxy_mouse_event(0, event);
}

void bw_drag_image::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!read_only && drag_item)
        drag_item->proxy_mouse_event(1, event);
}

void bw_drag_image::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!read_only && drag_item)
        drag_item->proxy_mouse_event(2, event);
}
