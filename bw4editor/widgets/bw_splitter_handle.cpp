/*
 * Draws a splitter handle as a plain shaded strip or, once it has been given a colour and a name,
 * as a caption bar. Both looks depend on extra: the size hint adds it to the style's thickness,
 * and the plain shading is shortened by it. The first caption painted replaces it with the
 * measured text height plus a margin.
 */
#include "bw4editor/widgets/bw_splitter_handle.h"

#include <QFont>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

namespace {
const QColor first_colour(QStringLiteral("#e8e8e8"));
const QColor top_line(145, 145, 145);
const QColor bottom_line(142, 142, 142);
const QColor shade_start(252, 252, 252);
const QColor shade_end(223, 223, 223);
const QColor caption_text(55, 55, 55);
const QColor caption_fade(255, 255, 255);

// The caption is measured as one line in this box, and gets this much room around it.
const QRect caption_box(0, 20, 500, 100);
constexpr int caption_margin = 6;
constexpr int caption_minimum_width = 10;
}  // namespace

bw_splitter_handle::bw_splitter_handle(Qt::Orientation orientation, QSplitter *parent)
    : QSplitterHandle(orientation, parent), colour(first_colour), extra(first_extra)
{
}

// Changes the text alone: a plain handle stays plain, because named is not touched here.
void bw_splitter_handle::set_name(const QString &new_name)
{
    name = new_name;
    update();
}

void bw_splitter_handle::set_colour_and_name(const QString &new_name, const QString &new_colour)
{
    name = new_name;
    named = true;
    // The colour arrives as hex digits without the hash, so "ff8800" is read as "#ff8800".
    colour = QColor(QLatin1Char('#') + new_colour);
}

QSize bw_splitter_handle::sizeHint() const
{
    // The handle of a vertical splitter lies flat, so its thickness is its height; otherwise it is
    // its width.
    QSize size = QSplitterHandle::sizeHint();
    if (orientation() == Qt::Vertical)
        size.rheight() += extra;
    else
        size.rwidth() += extra;
    return size;
}

void bw_splitter_handle::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (named)
        paint_named();
    else
        paint_plain();
}

void bw_splitter_handle::paint_plain()
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (orientation() == Qt::Vertical) {
        painter.setPen(top_line);
        painter.drawLine(0, 0, w, 0);
        painter.setPen(bottom_line);
        painter.drawLine(0, h - 1, w, h - 1);
        // With h at 10 and extra at 3, the gradient spans 7 pixels and the fill covers rows 1 to
        // 8, leaving the lines at rows 0 and 9 visible.
        QLinearGradient shade(0, 0, 0, h - extra);
        shade.setColorAt(0, shade_start);
        shade.setColorAt(1, shade_end);
        painter.fillRect(QRect(QPoint(0, 1), QPoint(w - 1, h + 1 - extra)), shade);
    } else {
        painter.setPen(top_line);
        painter.drawLine(0, 0, 0, h);
        painter.setPen(bottom_line);
        painter.drawLine(w - 1, 0, w - 1, h - 1);
        QLinearGradient shade(0, 0, w - extra, 0);
        shade.setColorAt(0, shade_start);
        shade.setColorAt(1, shade_end);
        painter.fillRect(QRect(QPoint(1, 0), QPoint(w + 1 - extra, h - 1)), shade);
    }
}

void bw_splitter_handle::paint_named()
{
    // Beside a panel a caption has no room: the handle stays blank.
    if (orientation() != Qt::Vertical)
        return;
    QPainter painter(this);
    QFont font = painter.font();
    font.setWeight(QFont::Bold);
    painter.setFont(font);

    // Measured once: the thickness stays when the name changes later.
    if (extra == first_extra) {
        // A text 16 pixels high gives 22. The margin alone exceeds first_extra, so the condition
        // above cannot hold again.
        extra = painter.boundingRect(caption_box, Qt::TextSingleLine, name).height()
                + caption_margin;
        setMinimumSize(caption_minimum_width, extra);
    }

    const int w = width();
    const int h = height();
    QLinearGradient band(0, 0, w, 0);
    band.setColorAt(0, colour);
    band.setColorAt(1, caption_fade);
    painter.fillRect(QRect(QPoint(0, 1), QPoint(w - 1, h - 4)), band);
    painter.setPen(caption_text);
    // The point is the left end of the text's baseline, not its top: with extra at 22 the baseline
    // lies at 19.
    painter.drawText(QPoint(4, extra - 3), name);
}
