#ifndef BW_FONT_H
#define BW_FONT_H

#include <QFont>
#include <QtGlobal>

namespace bw_font {

// The font made larger (or, with a negative number, smaller) by points. A
// font set in pixels has no point size: it changes by as many pixels (at 96
// to the inch), and no font ever goes below one point or one pixel.
inline QFont resized(QFont font, qreal points)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(qMax<qreal>(1.0, font.pointSizeF() + points));
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, font.pixelSize() + qRound(points * 96.0 / 72.0)));
    return font;
}

}  // namespace bw_font

#endif
