#include "bw4editor/widgets/bw_wheel_rule.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace {
QPointer<bw_wheel_rule> &the_rule()
{
    static QPointer<bw_wheel_rule> rule;
    return rule;
}

bool is_field(const QObject *object)
{
    return qobject_cast<const QComboBox *>(object) || qobject_cast<const QAbstractSpinBox *>(object)
           || qobject_cast<const QTabBar *>(object);
}

// The nearest scroll area around the field; for a field on a scene, held
// there by a proxy however deep within it, the view that shows the scene.
QAbstractScrollArea *view_around(QWidget *field)
{
    QWidget *at = field;
    for (; !at->isWindow(); at = at->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(at->parentWidget()))
            return area;
    if (const QGraphicsProxyWidget *proxy = at->graphicsProxyWidget())
        if (const QGraphicsScene *scene = proxy->scene())
            for (QGraphicsView *view : scene->views())
                if (view->isVisible())
                    return view;
    return nullptr;
}
}  // namespace

bw_wheel_rule::bw_wheel_rule(QObject *parent) : QObject(parent) {}

void bw_wheel_rule::install()
{
    if (the_rule() || !qApp)
        return;
    the_rule() = new bw_wheel_rule(qApp);
    qApp->installEventFilter(the_rule());
}

bool bw_wheel_rule::installed()
{
    return !the_rule().isNull();
}

bool bw_wheel_rule::eventFilter(QObject *watched, QEvent *event)
{
    if (!is_field(watched))
        return false;
    auto *field = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::Polish) {
        // Chosen by a click or Tab, never by the wheel passing over it.
        if (field->focusPolicy() == Qt::WheelFocus)
            field->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel || field->hasFocus())
        return false;
    // The view around scrolls as its own bars take the wheel; where none
    // is, the wheel does nothing: the field is passed by either way.
    if (QAbstractScrollArea *view = view_around(field)) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const bool across = qAbs(wheel->angleDelta().x()) > qAbs(wheel->angleDelta().y());
        QCoreApplication::sendEvent(across ? view->horizontalScrollBar() : view->verticalScrollBar(), event);
    }
    return true;
}
