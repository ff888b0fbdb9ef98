#include "bw4editor/widgets/bw_tip_width.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

bw_tip_width::bw_tip_width(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

bw_tip_width::~bw_tip_width()
{
    qApp->removeEventFilter(this);
}

bool bw_tip_width::eventFilter(QObject *watched, QEvent *event)
{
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
    return false;
}
