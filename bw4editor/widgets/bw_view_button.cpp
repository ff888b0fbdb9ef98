#include "bw4editor/widgets/bw_view_button.h"

#include <QIcon>
#include <QMouseEvent>
#include <QStyle>

namespace {
QIcon link_arrow(const QStyle *style)
{
    static const QIcon arrow = style->standardIcon(QStyle::SP_CommandLink);
    return arrow;
}
}  // namespace

bw_view_button::bw_view_button(const QString &text, QWidget *parent, const QString &id)
    : QToolButton(parent), id(id)
{
    setIcon(link_arrow(style()));
    setIconSize(QSize(20, 20));
    setAutoRaise(true);
    if (!text.isEmpty()) {
        setText(text);
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
