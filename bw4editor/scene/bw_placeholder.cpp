/*
 * Paints plain pictures of the item kinds with shapes worked out from the rectangle given, so the
 * same code serves any size, and reads style colours with a fallback. image makes a transparent
 * pixmap of the kind's own size and has paint fill it, while a caller with a painter of its own
 * can use paint directly. The state changes only fills and the dot of a chosen button, never the
 * layout.
 */
#include "bw4editor/scene/bw_placeholder.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace bw_placeholder {

// The extern declarations in the header give these constants external linkage; without that
// include each would be private to this file.
const QColor frame_colour(0x80, 0x80, 0x80);
const QColor fill_colour(0xff, 0xff, 0xff);
const QColor chosen_colour(0x9a, 0xb8, 0xe0);
const QColor hover_colour(0xdd, 0xe8, 0xf6);

namespace {
const QColor sign_colour(0x40, 0x40, 0x40);

QSize image_size(e_bwob kind)
{
    switch (kind) {
    case bwob_button: return {28, 28};
    case bwob_true_false: return {64, 28};
    case bwob_start_button: return {96, 32};
    default: return {40, 40};
    }
}

// The points are fractions of r: in a 100 by 100 square at 0, 0 they are (20, 55), (42, 75) and
// (80, 25). drawPath also fills with the current brush, so the caller must clear the brush first.
void tick(QPainter *painter, const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
    path.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.75);
    path.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.25);
    painter->drawPath(path);
}

void cross(QPainter *painter, const QRectF &r)
{
    const QRectF c = r.adjusted(r.width() * 0.28, r.height() * 0.25, -r.width() * 0.28,
                                -r.height() * 0.25);
    painter->drawLine(c.topLeft(), c.bottomRight());
    painter->drawLine(c.topRight(), c.bottomLeft());
}
}  // namespace

QColor colour(const bw_string &record, const QString &key, const QColor &fallback)
{
    // The record holds the digits without the sign: "ff0000" gives red. An empty value leaves a
    // bare "#" and a value with its own "#" gets two, neither of them a colour, so both end in the
    // fallback.
    const QColor named(QLatin1Char('#') + record.get_string(key));
    return named.isValid() ? named : fallback;
}

void paint(QPainter *painter, const QRectF &r, e_bwob kind, int state)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A line one unit wide reaches half a unit to each side of its path; drawn on r itself, its
    // outer half would be cut off at a pixmap's edge.
    const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QPen frame(frame_colour, 1);
    QPen sign(sign_colour, 2);
    sign.setCapStyle(Qt::RoundCap);
    switch (kind) {
    case bwob_button: {
        // A round choice: ring, lit when hovered, dotted when chosen.
        painter->setPen(frame);
        painter->setBrush(state == 2 ? hover_colour : fill_colour);
        const QRectF ring = inner.adjusted(3, 3, -3, -3);
        painter->drawEllipse(ring);
        // In the 28 by 28 image the ring is 21 across and the dot 44% of that, about 9.
        if (state == 3) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(sign_colour);
            painter->drawEllipse(ring.adjusted(ring.width() * 0.28, ring.height() * 0.28,
                                               -ring.width() * 0.28, -ring.height() * 0.28));
        }
        break;
    }
    case bwob_true_false: {
        // Two halves, true (a tick) on the left and false (a cross) on the right.
        const QRectF left(inner.left(), inner.top(), inner.width() / 2, inner.height());
        const QRectF right(left.right(), inner.top(), inner.width() / 2, inner.height());
        // States 2 and 3 hover over true and false, 4 and 5 have one chosen, and 6 and 7 have one
        // chosen with the other hovered. State 6 thus fills the left half as chosen and the right
        // as hovered.
        const bool true_chosen = state == 4 || state == 6;
        const bool false_chosen = state == 5 || state == 7;
        const bool true_hover = state == 2 || state == 7;
        const bool false_hover = state == 3 || state == 6;
        painter->setPen(Qt::NoPen);
        painter->setBrush(true_chosen ? chosen_colour : true_hover ? hover_colour : fill_colour);
        painter->drawRect(left);
        painter->setBrush(false_chosen ? chosen_colour : false_hover ? hover_colour : fill_colour);
        painter->drawRect(right);
        painter->setPen(frame);
        // The outline comes after the fills so that they don't cover it, and needs an empty brush
        // so that it doesn't cover them.
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(inner);
        painter->drawLine(QPointF(left.right(), inner.top()), QPointF(left.right(), inner.bottom()));
        painter->setPen(sign);
        tick(painter, left);
        cross(painter, right);
        break;
    }
    case bwob_start_button: {
        // A play sign on a rounded key: lighter when hovered, darker when pressed.
        painter->setPen(frame);
        painter->setBrush(state == 2 ? hover_colour : state == 3 ? chosen_colour : fill_colour);
        painter->drawRoundedRect(inner, 6, 6);
        const double h = inner.height() * 0.5;
        const QPointF c = inner.center();
        QPolygonF play;
        play << QPointF(c.x() - h * 0.4, c.y() - h / 2) << QPointF(c.x() + h * 0.5, c.y())
             << QPointF(c.x() - h * 0.4, c.y() + h / 2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(sign_colour);
        painter->drawPolygon(play);
        break;
    }
    default: {
        // A text without words: a dashed frame around three grey lines.
        QPen dashed(frame_colour, 1, Qt::DashLine);
        dashed.setCosmetic(true);
        painter->setPen(dashed);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(inner);
        QPen lines(frame_colour.lighter(130), 2);
        painter->setPen(lines);
        // Low items draw the lines closer, to keep all three inside: an inner height of 15 gives a
        // step of 3.75, the last line at 11.25.
        const double step = qMin(6.0, inner.height() / 4);
        for (int n = 1; n <= 3; ++n) {
            const double y = inner.top() + step * n;
            const double end = n == 3 ? inner.width() * 0.4 : inner.width() * 0.7;
            painter->drawLine(QPointF(inner.left() + 4, y),
                              QPointF(inner.left() + 4 + qMax(4.0, end - 8), y));
        }
        break;
    }
    }
    painter->restore();
}

QPixmap image(e_bwob kind, int state)
{
    QPixmap pixmap(image_size(kind));
    // A new pixmap's content is undefined, and the shapes leave parts of it unpainted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())), kind, state);
    // The painter object outlives the return statement, so it has to let go of the pixmap before
    // that is handed out.
    painter.end();
    return pixmap;
}

}  // namespace bw_placeholder
