#include "bw4editor/widgets/bw_tool_button.h"

#include <QIcon>

bw_tool_button::bw_tool_button(const QString &text, QWidget *parent, const QString &icon_path,
                               int icon_width, int icon_height, const QString &name, int number)
    : QToolButton(parent), name(name), number(number)
{
    setArrowType(Qt::NoArrow);
    setAutoRaise(true);
    if (!icon_path.isEmpty()) {
        setIconSize(QSize(icon_width, icon_height));
        setIcon(QIcon(icon_path));
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    setText(text);
    connect(this, &QToolButton::clicked, this, &bw_tool_button::bw_triggered);
}

void bw_tool_button::set_colour(const QString &colour)
{
    setStyleSheet(QStringLiteral("bw_tool_button { color: ") + colour + QStringLiteral(";}"));
}

void bw_tool_button::bw_triggered()
{
    emit click_signal(name, number);
}
