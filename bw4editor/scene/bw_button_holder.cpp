#include "bw4editor/scene/bw_button_holder.h"

#include <QGraphicsScene>
#include <QWidget>

#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_scene_item.h"

#include <cmath>

namespace {
constexpr double moved_tolerance = 1e-12;
}

bw_button_holder::bw_button_holder(QGraphicsItem *parent, QWidget *widget, QGraphicsScene *scene,
                                   int x, int y, double opacity, int z)
    : QGraphicsProxyWidget(parent), position_x(0), position_y(0), base_opacity(opacity)
{
    if (scene)
        scene->addItem(this);
    setWidget(widget);
    setZValue(z);
    if (opacity < 1.0)
        setOpacity(opacity);
    setAcceptHoverEvents(true);
    setPosition(x, y);
}

void bw_button_holder::setPosition(int x, int y)
{
    position_x = x;
    position_y = y;
    setPos(x, y);
}

bool bw_button_holder::put_panel_forward()
{
    for (QGraphicsItem *item = parentItem(); item; item = item->parentItem()) {
        auto *panel = dynamic_cast<bw_scene_item *>(item);
        if (!panel)
            continue;
        if (!panel->layout_view || !panel->owner)
            return false;
        panel->owner->come_forward();
        return isVisible();
    }
    return false;
}

void bw_button_holder::moveEvent(QGraphicsSceneMoveEvent *)
{
    // Layouts and the proxy itself move holders about; only setPosition may.
    if (std::abs(pos().x() - position_x) > moved_tolerance
        || std::abs(pos().y() - position_y) > moved_tolerance)
        setPos(position_x, position_y);
}

void bw_button_holder::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    if (base_opacity != 1.0)
        setOpacity(base_opacity);
}

void bw_button_holder::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    if (base_opacity != 1.0)
        setOpacity(1.0);
}
