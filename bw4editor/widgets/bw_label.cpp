/*
 * Decides from the id it is built with whether a label is a link; a press on a link emits that id.
 */
#include "bw4editor/widgets/bw_label.h"

#include <QMouseEvent>

bw_label::bw_label(const QString &text, QWidget *parent, const QString &id)
    : bw_name_label(text, parent), id(id)
{
    if (!id.isEmpty()) {
        is_link = true;
        setCursor(Qt::PointingHandCursor);
    }
}

void bw_label::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    if (is_link)
        emit clicked(id);
}
