/*
 * Turns Qt's triggered signal into view_signal, which carries the name and number given at
 * construction.
 */
#include "bw4editor/widgets/bw_action.h"

bw_action::bw_action(const QString &text, QWidget *parent, const QString &name, int number)
    : QAction(text, parent), name(name), number(number)
{
    connect(this, &QAction::triggered, this, &bw_action::bw_triggered);
}

void bw_action::bw_triggered()
{
    emit view_signal(name, number);
}
