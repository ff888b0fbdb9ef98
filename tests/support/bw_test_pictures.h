#ifndef BW_TEST_PICTURES_H
#define BW_TEST_PICTURES_H

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cmath>

// Pictures made in the tests and benchmarks, and where records carry them.
namespace bw_test {

// A PNG of random pixels, side pixels square, the same for the same seed:
// it keeps every byte, some three a pixel.
inline QByteArray noise_png(int side, quint32 seed)
{
    QImage image(side, side, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
        random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), image.bytesPerLine() / 4);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0);
    return png;
}

// The side of a noise picture of about the kilobytes.
inline int noise_side(int kb)
{
    return std::max(8, int(std::sqrt(kb * 1000.0 / 3.0)));
}

// The values of the "image" elements of a text, in order.
inline QStringList images_in(const QString &text)
{
    const QString open = QStringLiteral("<image>"), close = QStringLiteral("</image>");
    QStringList images;
    for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
        const qsizetype from = at + open.size();
        const qsizetype to = text.indexOf(close, from);
        if (to < 0)
            break;
        images << text.mid(from, to - from);
    }
    return images;
}

}  // namespace bw_test

#endif
