#include "bw4editor/widgets/bw_tip_width.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>

bw_tip_width::bw_tip_width(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

bw_tip_width::~bw_tip_width()
{
    qApp->removeEventFilter(this);
}

namespace {
// Where Qt puts a tip of that size beside the pointer: below and right of it,
// else above or left of it, and inside the screen.
QPoint beside(const QPoint &pointer, const QSize &size, const QRect &screen)
{
    QPoint at = pointer + QPoint(2, 16);
    if (at.x() + size.width() > screen.x() + screen.width())
        at.rx() -= 4 + size.width();
    if (at.y() + size.height() > screen.y() + screen.height())
        at.ry() -= 24 + size.height();
    at.setX(qMax(screen.x(), qMin(at.x(), screen.x() + screen.width() - size.width())));
    at.setY(qMax(screen.y(), qMin(at.y(), screen.y() + screen.height() - size.height())));
    return at;
}
}  // namespace

bool bw_tip_width::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        asked_at = static_cast<QHelpEvent *>(event)->globalPos();
        asked = true;
        return false;
    }
    // Qt's tip is a label of its own name, sized to its text as it shows, and
    // again when it takes another text while shown.
    if ((event->type() != QEvent::Show && event->type() != QEvent::Resize)
        || watched->objectName() != QLatin1String("qtooltip_label"))
        return false;
    auto *tip = qobject_cast<QLabel *>(watched);
    if (!tip)
        return false;
    const QMargins around = tip->contentsMargins();
    const int widest = tip->fontMetrics().averageCharWidth() * characters + around.left() + around.right();
    // A tip in markup wraps already.
    if (tip->wordWrap() || tip->width() <= widest)
        return false;
    tip->setWordWrap(true);
    tip->resize(widest, tip->heightForWidth(widest));
    if (asked && tip->screen())
        tip->move(beside(asked_at, tip->size(), tip->screen()->geometry()));
    return false;
}
