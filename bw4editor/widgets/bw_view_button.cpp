#include "bw4editor/widgets/bw_view_button.h"

#include <QMouseEvent>

bw_view_button::bw_view_button(const QString &text, QWidget *parent, const QString &id)
    : QCommandLinkButton(text, parent), id(id)
{
    // A click opens the record; the keyboard, passing by, does not stop on
    // it, which would draw it as the chosen cell.
    setFocusPolicy(Qt::NoFocus);
}

void bw_view_button::mouseReleaseEvent(QMouseEvent *event)
{
    // The button's own release handling would add a clicked(); only the id goes
    // out. The press left the button down, so let it up again.
    setDown(false);
    event->accept();
    emit view_user_signal(id);
}
