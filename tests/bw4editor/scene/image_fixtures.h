#ifndef IMAGE_FIXTURES_H
#define IMAGE_FIXTURES_H

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include "bw_test_pictures.h"

// Small images made in the tests, as files of a style folder or as record data.
namespace image_fixtures {

inline QByteArray png(int width, int height, QColor colour = Qt::red)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

using bw_test::noise_png;

inline QString base64_png(int width, int height, QColor colour = Qt::red)
{
    return QString::fromLatin1(png(width, height, colour).toBase64());
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A small picture padded after its end to the given size: a file of exactly
// that many bytes that still loads.
inline QByteArray padded_png(int size)
{
    QByteArray bytes = png(30, 20);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

inline bool write_padded_png(const QString &path, int size)
{
    return write(path, padded_png(size));
}

inline QImage decode_base64_png(const QString &text)
{
    return QImage::fromData(QByteArray::fromBase64(text.toLatin1()), "PNG");
}

// The text between <tag> and </tag>.
inline QString between(const QString &text, const QString &tag)
{
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const int start = text.indexOf(open);
    const int end = text.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'));
    if (start < 0 || end < 0)
        return {};
    return text.mid(start + open.size(), end - start - open.size());
}

}  // namespace image_fixtures

#endif
