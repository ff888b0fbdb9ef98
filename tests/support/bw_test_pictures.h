#ifndef BW_TEST_PICTURES_H
#define BW_TEST_PICTURES_H

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cmath>

// Pictures made in the tests and benchmarks, and where records carry them.
namespace bw_test {

// A PNG of random pixels, side pixels square, the same for the same seed:
// it keeps every byte, some three a pixel. Its quality is QImage::save's:
// noise keeps its size at any, and 100, which compresses nothing, is made
// the fastest.
inline QByteArray noise_png(int side, quint32 seed, int quality = 0)
{
    QImage image(side, side, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
        random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), image.bytesPerLine() / 4);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", quality);
    return png;
}

inline QByteArray png_of(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A picture of one bit a pixel: a file of a few kilobytes that holds four
// bytes a pixel once shown.
inline QByteArray one_bit_png(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    return png_of(image);
}

// A picture of four pixels whose header declares the size given, as a crafted
// file's does: what a reader learns before it decodes.
inline QByteArray png_declaring(int width, int height)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png = png_of(image);
    // The signature (8), the header's length (4), "IHDR", then its width and height.
    constexpr int type_at = 12, width_at = 16, height_at = 20, crc_at = 29;
    qToBigEndian<quint32>(quint32(width), png.data() + width_at);
    qToBigEndian<quint32>(quint32(height), png.data() + height_at);
    // The chunk's CRC-32 runs over its type and data.
    quint32 crc = 0xffffffffu;
    for (int at = type_at; at < crc_at; ++at) {
        crc ^= uchar(png.at(at));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    qToBigEndian<quint32>(~crc, png.data() + crc_at);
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
