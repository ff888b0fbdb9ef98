/*
 * Forwards an object's animated properties to the scene item that the same object also is. Each
 * getter and setter looks that other side up anew through scene_item(), so no value is kept here
 * that could go stale. Place, opacity, turn and scale go on to the Qt graphics item, while the
 * size goes through the scene item's own width and height functions.
 */
#include "bw4editor/scene/bw_item_object.h"

#include <QGraphicsItem>

#include "bw4editor/scene/bw_scene_item.h"

bw_item_object::bw_item_object() = default;

// The cast crosses to a sibling base class, which works only once the whole item is constructed.
bw_scene_item *bw_item_object::scene_item() const
{
    // Every item that has this side is a scene item too.
    return dynamic_cast<bw_scene_item *>(const_cast<bw_item_object *>(this));
}

QPointF bw_item_object::shown_pos() const
{
    return scene_item()->graphics_item()->pos();
}

void bw_item_object::set_shown_pos(const QPointF &pos)
{
    scene_item()->graphics_item()->setPos(pos);
}

int bw_item_object::shown_width() const
{
    return scene_item()->width();
}

void bw_item_object::set_shown_width(int value)
{
    scene_item()->set_width(value);
}

int bw_item_object::shown_height() const
{
    return scene_item()->height();
}

void bw_item_object::set_shown_height(int value)
{
    scene_item()->set_height(value);
}

qreal bw_item_object::shown_opacity() const
{
    return scene_item()->graphics_item()->opacity();
}

void bw_item_object::set_shown_opacity(qreal value)
{
    scene_item()->graphics_item()->setOpacity(value);
}

qreal bw_item_object::shown_rotation() const
{
    return scene_item()->graphics_item()->rotation();
}

void bw_item_object::set_shown_rotation(qreal value)
{
    scene_item()->graphics_item()->setRotation(value);
}

qreal bw_item_object::shown_scale() const
{
    return scene_item()->graphics_item()->scale();
}

void bw_item_object::set_shown_scale(qreal value)
{
    scene_item()->graphics_item()->setScale(value);
}
