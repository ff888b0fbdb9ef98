#include "bw4editor/scene/bw_drag_image.h"

#include <QGraphicsSceneMouseEvent>

#include "bw4editor/scene/bw_graphics_drag_item.h"

bw_drag_image::bw_drag_image(bw_graphics_drag_item *drag_item, QPixmap pixmap, bool read_only)
    : QGraphicsPixmapItem(pixmap, drag_item), drag_item(drag_item), read_only(read_only)
{
}

void bw_drag_image::mousePressEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mousePressEvent(event);
}

void bw_drag_image::mouseMoveEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mouseMoveEvent(event);
}

void bw_drag_image::mouseReleaseEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mouseReleaseEvent(event);
}
