#include "bw4editor/scene/bw_protective_screen.h"

#include <QGraphicsSceneMouseEvent>

bw_protective_screen::bw_protective_screen(QRectF rectangle, QString texts)
    : QGraphicsRectItem(rectangle), texts(texts)
{
    // The look comes with the cheat view.
}

void bw_protective_screen::mousePressEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mousePressEvent(event);
}
