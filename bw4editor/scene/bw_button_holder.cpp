#include "bw4editor/scene/bw_button_holder.h"

#include <QChildEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>
#include <QtMath>

#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_scene_item.h"

#include <cmath>

namespace {
constexpr double moved_tolerance = 1e-12;

// A menu's list or a context menu, opened from a widget on the scene, lies
// on the scene too: the view's edge cuts off what passes it, and no scroll
// bar reaches there. It comes in from the view's far edges, as a list does
// at a screen's.
void keep_list_in_view(const QGraphicsProxyWidget *holder, QWidget *list)
{
    QWidget *opener = list->parentWidget();
    if (!opener || !holder->scene())
        return;
    for (const QGraphicsView *view : holder->scene()->views()) {
        if (!view->isVisible())
            continue;
        const QRectF seen = view->mapToScene(view->viewport()->rect()).boundingRect();
        // Where the list's proxy puts it, worked out from the list as the
        // proxy works it out.
        const QRectF r = holder->mapRectToScene(
            QRectF(holder->subWidgetRect(opener).topLeft() + opener->mapFromGlobal(list->pos()), list->size()));
        // Past the far edge it comes in, but never past the near one.
        const auto inward = [](double far_past, double near_room) {
            return far_past > 0 ? qCeil(qMax(0.0, qMin(far_past, near_room))) : 0;
        };
        const QPoint shift(inward(r.right() - seen.right(), r.left() - seen.left()),
                           inward(r.bottom() - seen.bottom(), r.top() - seen.top()));
        if (!shift.isNull())
            list->move(list->pos() - shift);
        return;
    }
}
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
    watch_for_popups(widget);
}

void bw_button_holder::watch_for_popups(QObject *object)
{
    // A menu makes its list, a field its context menu, when first asked; a
    // list made already is among the children.
    if (!object)
        return;
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch_for_popups(child);
}

bool bw_button_holder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded)
        watch_for_popups(static_cast<QChildEvent *>(event)->child());
    else if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()
             && (event->type() == QEvent::Show
                 || (event->type() == QEvent::Move && static_cast<QWidget *>(watched)->isVisible())))
        // Only once the list shows: a move before would not reach its proxy.
        keep_list_in_view(this, static_cast<QWidget *>(watched));
    return QGraphicsProxyWidget::eventFilter(watched, event);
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
