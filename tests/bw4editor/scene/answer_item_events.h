/*
 * Builds mouse and hover events by hand and sends them through the scene straight to one item, so
 * neither a view nor the item under the cursor plays a part. The item must already be in a scene.
 * Delivery is immediate: its handlers have run when a call returns.
 */
#ifndef ANSWER_ITEM_EVENTS_H
#define ANSWER_ITEM_EVENTS_H

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

// Mouse events handed to one item of a scene, in the item's coordinates.
namespace answer_item_events {

inline void mouse(QGraphicsItem *item, QEvent::Type type, QPointF at,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(type);
    event.setPos(at);
    event.setScenePos(item->mapToScene(at));
    // The last and button-down positions are those of this same event, so a move doesn't carry the
    // point of an earlier press.
    event.setLastScenePos(item->mapToScene(at));
    event.setButtonDownPos(Qt::LeftButton, at);
    event.setButtonDownScenePos(Qt::LeftButton, item->mapToScene(at));
    event.setButton(Qt::LeftButton);
    // Qt reports here the buttons still held, so a release has none, while button() still names
    // the left one.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setModifiers(modifiers);
    item->scene()->sendEvent(item, &event);
}

inline void press(QGraphicsItem *item, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(item, QEvent::GraphicsSceneMousePress, at, modifiers);
}

inline void move(QGraphicsItem *item, QPointF at)
{
    mouse(item, QEvent::GraphicsSceneMouseMove, at);
}

inline void release(QGraphicsItem *item, QPointF at)
{
    mouse(item, QEvent::GraphicsSceneMouseRelease, at);
}

inline void hover(QGraphicsItem *item, QEvent::Type type, QPointF at)
{
    QGraphicsSceneHoverEvent event(type);
    event.setPos(at);
    event.setScenePos(item->mapToScene(at));
    item->scene()->sendEvent(item, &event);
}

inline void hover_move(QGraphicsItem *item, QPointF at)
{
    hover(item, QEvent::GraphicsSceneHoverMove, at);
}

}  // namespace answer_item_events

#endif
