/*
 * Shows a name on a label without letting a long one widen the layout. The size hints cap the
 * width asked for, painting cuts each line to the room it gets, and the tool tip gives the whole
 * name when something was cut. All of this applies to plain text only; rich text, wrapped text and
 * pictures are left to QLabel.
 */
#include "bw4editor/widgets/bw_name_label.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

bw_name_label::bw_name_label(QWidget *parent) : bw_name_label(QString(), parent) {}

bw_name_label::bw_name_label(const QString &text, QWidget *parent) : QLabel(parent)
{
    // Plain text keeps markup characters in a name as typed, and lets the label elide it.
    setTextFormat(Qt::PlainText);
    setText(text);
}

bool bw_name_label::elides_at_all() const
{
    if (wordWrap() || !pixmap().isNull())
        return false;
    return textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
}

// Frame, margins and indent: what the label takes beside its text.
int bw_name_label::chrome_width() const
{
    // An unset indent is -1 in Qt and counts as 0. With width 100, contents 96 and margin 2 this
    // gives 4 + 4 + 0 = 8, and text_width() the other 92.
    return width() - contentsRect().width() + 2 * margin() + qMax(0, indent());
}

// The room the text has at the present width.
int bw_name_label::text_width() const
{
    return contentsRect().width() - 2 * margin() - qMax(0, indent());
}

QSize bw_name_label::sizeHint() const
{
    QSize size = QLabel::sizeHint();
    // A cap only: a short name keeps its natural width.
    if (elides_at_all())
        size.setWidth(qMin(size.width(), fontMetrics().averageCharWidth() * widest_characters + chrome_width()));
    return size;
}

QSize bw_name_label::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    if (elides_at_all())
        size.setWidth(qMin(size.width(), narrowest_width(fontMetrics()) + chrome_width()));
    return size;
}

QString bw_name_label::shown_text() const
{
    if (!elides_at_all())
        return text();
    // Each line is cut by itself, so a long first line does not hide the second.
    QStringList lines = text().split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = fontMetrics().elidedText(line, Qt::ElideRight, qMax(0, text_width()));
    return lines.join(QLatin1Char('\n'));
}

bool bw_name_label::elided() const
{
    return shown_text() != text();
}

QString bw_name_label::whole_name_tip(const QString &name, const QString &own)
{
    // A tool tip reads markup; the name must show as it is.
    QString tip = QStringLiteral("<qt>") + name.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (!own.isEmpty()) {
        QString below = own;
        if (!Qt::mightBeRichText(below))
            below = below.toHtmlEscaped();
        else if (below.startsWith(QLatin1String("<qt>")) && below.endsWith(QLatin1String("</qt>")))
            below = below.mid(4, below.size() - 9);
        tip += QStringLiteral("<br>") + below;
    }
    return tip + QStringLiteral("</qt>");
}

int bw_name_label::narrowest_width(const QFontMetrics &metrics)
{
    return metrics.horizontalAdvance(QString(narrowest_characters, QLatin1Char('x')) + QChar(0x2026));
}

QString bw_name_label::tool_tip_text() const
{
    return elided() ? whole_name_tip(text(), toolTip()) : toolTip();
}

void bw_name_label::paintEvent(QPaintEvent *event)
{
    // With nothing cut, QLabel draws the text itself.
    if (!elides_at_all() || !elided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (indent() > 0) {
        // The indent belongs to the edge the text is aligned to, which a right-to-left layout
        // mirrors; centred text gets none here.
        const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
        if (horizontal & Qt::AlignLeft)
            room.setLeft(room.left() + indent());
        else if (horizontal & Qt::AlignRight)
            room.setRight(room.right() - indent());
    }
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())), option.palette,
                          isEnabled(), shown_text(), foregroundRole());
}

bool bw_name_label::event(QEvent *event)
{
    // Uncut text falls through to QLabel, which shows the label's own tip.
    if (event->type() == QEvent::ToolTip && elides_at_all() && elided()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tool_tip_text(), this);
        return true;
    }
    return QLabel::event(event);
}
