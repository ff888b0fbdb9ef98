/*
 * Passes a tick box's state changes and focus gains on as signals carrying its id, and stays
 * silent while the id is empty.
 */
#include "bw4editor/widgets/bw_check_box.h"

#include <QFocusEvent>

bw_check_box::bw_check_box(const QString &text, QWidget *parent, const QString &id,
                           Qt::CheckState state)
    : QCheckBox(text, parent), id(id)
{
    setStyleSheet(QStringLiteral("background-color: transparent;"));
    // Set before the connection below, so the starting state is not reported.
    setCheckState(state);
    connect(this, &QCheckBox::stateChanged, this, &bw_check_box::state_changed);
}

void bw_check_box::state_changed(int state)
{
    if (!id.isEmpty())
        emit state_value_changed(id, state);
}

void bw_check_box::focusInEvent(QFocusEvent *event)
{
    if (!id.isEmpty())
        emit mouse_press(id);
    QCheckBox::focusInEvent(event);
}
