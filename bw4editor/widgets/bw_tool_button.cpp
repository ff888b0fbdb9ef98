/*
 * Draws a flat button that reports its name and number on a click and, once show_as_name is
 * called, cuts a long name to the room it has. The size hints, the drawing and the tool tip then
 * build on the same measure of what the button takes beside its text, so the text drawn and the
 * text judged as cut agree. Until show_as_name is called, sizes, text and tips stay Qt's own.
 */
#include "bw4editor/widgets/bw_tool_button.h"

#include <QHelpEvent>
#include <QIcon>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolTip>

#include "bw4editor/widgets/bw_caption.h"
#include "bw4editor/widgets/bw_name_label.h"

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

void bw_tool_button::show_as_name()
{
    name_text = true;
    // A tool button holds its size; a name's button gives way to its row.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    updateGeometry();
}

// What the button takes beside its text.
int bw_tool_button::name_chrome() const
{
    QStyleOptionToolButton option;
    // The base version is called by name: the override asks shown_text, which asks for this width
    // again, and the calls would never end.
    QToolButton::initStyleOption(&option);
    const QFontMetrics metrics = fontMetrics();
    // Two spaces stand for the margin Qt itself adds to a tool button's text when it works out the
    // size hint.
    return style()
        ->sizeFromContents(QStyle::CT_ToolButton, &option,
                           QSize(metrics.horizontalAdvance(QLatin1Char(' ')) * 2, metrics.height()), this)
        .width();
}

QString bw_tool_button::shown_text() const
{
    const QString whole = bw_caption::shown(text());
    if (!name_text)
        return whole;
    // In a button 100 wide that takes 12 for itself, the name is cut to 88; a button narrower than
    // its own chrome gives 0, not a negative width.
    return fontMetrics().elidedText(whole, Qt::ElideRight, qMax(0, width() - name_chrome()));
}

QSize bw_tool_button::sizeHint() const
{
    QSize size = QToolButton::sizeHint();
    if (name_text)
        size.setWidth(qMin(size.width(),
                           fontMetrics().averageCharWidth() * bw_name_label::widest_characters + name_chrome()));
    return size;
}

QSize bw_tool_button::minimumSizeHint() const
{
    QSize size = QToolButton::minimumSizeHint();
    if (name_text)
        size.setWidth(qMin(size.width(), bw_name_label::narrowest_width(fontMetrics()) + name_chrome()));
    return size;
}

void bw_tool_button::initStyleOption(QStyleOptionToolButton *option) const
{
    QToolButton::initStyleOption(option);
    if (name_text)
        option->text = bw_caption::plain(shown_text());
}

bool bw_tool_button::event(QEvent *event)
{
    const QString whole = bw_caption::shown(text());
    if (event->type() == QEvent::ToolTip && name_text && shown_text() != whole) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           bw_name_label::whole_name_tip(whole, toolTip()), this);
        return true;
    }
    return QToolButton::event(event);
}
