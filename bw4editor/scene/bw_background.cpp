#include "bw4editor/scene/bw_background.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneEvent>
#include <QGraphicsSimpleTextItem>

#include "bw4editor/scene/bw_screen.h"

bw_background::bw_background(bw_screen *screen, QRectF rectangle, bool editable)
    : QGraphicsRectItem(rectangle), label(nullptr), screen(screen), image(nullptr),
      rubber_band(nullptr), editable(editable)
{
    // The style, the label and the rubber band come with the screen's background.
}

void bw_background::add_to_scene(QGraphicsScene *)
{
    // Comes with the screen's background.
}

void bw_background::remove_from_scene()
{
    // Comes with the screen's background.
}

QList<QGraphicsItem *> bw_background::clean_up()
{
    // Comes with the screen's background.
    return {};
}

void bw_background::update_style(QString, QString)
{
    // Comes with the screen's background.
}

void bw_background::contextMenuEvent(QGraphicsSceneContextMenuEvent * event)
{
    QGraphicsRectItem::contextMenuEvent(event);
}

void bw_background::mousePressEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mousePressEvent(event);
}

void bw_background::mouseMoveEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mouseMoveEvent(event);
}

void bw_background::mouseReleaseEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
}
