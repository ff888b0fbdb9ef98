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

// Where a window a widget on the scene opened lies on the scene, worked out
// from the window as its proxy works it out; it comes in from the view's far
// edges, as a list does at a screen's.
void keep_list_in_view(const QGraphicsProxyWidget *holder, QWidget *list)
{
    QWidget *opener = list->parentWidget();
    if (!opener || !holder->scene())
        return;
    for (const QGraphicsView *view : holder->scene()->views()) {
        if (!view->isVisible())
            continue;
        const QRectF seen = view->mapToScene(view->viewport()->rect()).boundingRect();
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

// Watches every widget a proxy holds, and those made in it later, for a
// window it opens: a menu makes its list, a field its context menu, when
// first asked.
class s_popup_keeper : public QObject
{
public:
    explicit s_popup_keeper(QGraphicsProxyWidget *proxy) : QObject(proxy), proxy(proxy)
    {
        setObjectName(QString::fromLatin1(name));
    }
    static constexpr const char *name = "bw_popup_keeper";

    void watch(QObject *object)
    {
        if (!object)
            return;
        object->installEventFilter(this);
        for (QObject *child : object->children())
            watch(child);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded)
            watch(static_cast<QChildEvent *>(event)->child());
        else if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()
                 && (event->type() == QEvent::Show
                     || (event->type() == QEvent::Move && static_cast<QWidget *>(watched)->isVisible())))
            // Only once the window shows: a move before would not reach its proxy.
            keep_list_in_view(proxy, static_cast<QWidget *>(watched));
        return false;
    }

private:
    QGraphicsProxyWidget *proxy;
};
}

void bw_button_holder::keep_popups_in_view(QGraphicsProxyWidget *proxy)
{
    if (!proxy)
        return;
    // The proxy's keeper, the one child of it by that name.
    auto *keeper = static_cast<s_popup_keeper *>(
        proxy->findChild<QObject *>(QString::fromLatin1(s_popup_keeper::name), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new s_popup_keeper(proxy);
    keeper->watch(proxy->widget());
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
    keep_popups_in_view(this);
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
