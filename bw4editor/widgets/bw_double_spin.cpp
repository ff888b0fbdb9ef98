/*
 * Turns a record's text in hundredths into the mark shown, then reports each change by id or,
 * without one, by index.
 */
#include "bw4editor/widgets/bw_double_spin.h"

#include <QFocusEvent>

bw_double_spin::bw_double_spin(QWidget *parent, int index, const QString &id,
                               const QString &value_text)
    : QDoubleSpinBox(parent), id(id), index(index)
{
    // The range must come before the value: under Qt's default maximum of 99.99, a stored "15000"
    // would show as 99.99 instead of 150.
    setMaximum(max_mark);
    setMinimum(min_mark);
    bool ok = false;
    const double value = value_text.toDouble(&ok);
    if (ok)
        setValue(value / hundredths);
    // Connected after the first value, so building a box reports nothing.
    connect(this, &QDoubleSpinBox::valueChanged, this, &bw_double_spin::value_changed);
}

// The mark goes out as shown, not in hundredths.
void bw_double_spin::value_changed(double mark)
{
    if (id.isEmpty())
        emit mark_value_changed(index, mark);
    else
        emit mark_value_changed(id, mark);
}

void bw_double_spin::focusInEvent(QFocusEvent *event)
{
    if (!id.isEmpty())
        emit mouse_press(id);
    QDoubleSpinBox::focusInEvent(event);
}
