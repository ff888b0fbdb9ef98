#include "core/log/bw_style_files.h"

#include <QHash>

#include <algorithm>

namespace {
const QHash<QString, QByteArray> &style_kinds()
{
    static const QHash<QString, QByteArray> kinds{
        {QStringLiteral(".css"), QByteArrayLiteral("text/css")},
        {QStringLiteral(".jpg"), QByteArrayLiteral("image/jpg")},
        {QStringLiteral(".jpeg"), QByteArrayLiteral("image/jpeg")},
        {QStringLiteral(".gif"), QByteArrayLiteral("image/gif")},
        {QStringLiteral(".png"), QByteArrayLiteral("image/png")},
        {QStringLiteral(".bmp"), QByteArrayLiteral("image/bmp")},
        {QStringLiteral(".ico"), QByteArrayLiteral("image/x-icon")},
        // Fonts its style sheet may name.
        {QStringLiteral(".woff"), QByteArrayLiteral("font/woff")},
        {QStringLiteral(".woff2"), QByteArrayLiteral("font/woff2")},
        {QStringLiteral(".ttf"), QByteArrayLiteral("font/ttf")},
        {QStringLiteral(".otf"), QByteArrayLiteral("font/otf")}};
    return kinds;
}
}

bool bw_style_files::plain_name(const QString &name)
{
    // A hidden file is no part of a style, and may be a web server's own
    // settings (".htaccess"). A separator, of either system, would place
    // the file elsewhere; a control character or a line's end breaks a
    // line of a log or a message, and no page names a file by one.
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.'))
           && std::none_of(name.cbegin(), name.cend(), [](QChar c) {
                  return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
                         || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
              });
}

QByteArray bw_style_files::type_of(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return !plain_name(name) || dot < 0 ? QByteArray() : style_kinds().value(name.mid(dot).toLower());
}
