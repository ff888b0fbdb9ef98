/*
 * Relays each click of the button as click_signal, carrying the name and number the button holds
 * just then.
 */
#include "bw4editor/widgets/bw_push_button.h"

bw_push_button::bw_push_button(const QString &text, QWidget *parent, const QString &name,
                               int number)
    : QPushButton(text, parent), name(name), number(number)
{
    connect(this, &QPushButton::clicked, this, &bw_push_button::bw_triggered);
}

void bw_push_button::bw_triggered()
{
    emit click_signal(name, number);
}
