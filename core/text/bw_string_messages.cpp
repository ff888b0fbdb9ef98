// The message cutter and the form reader of bw_string.
#include "core/text/bw_string.h"

#include <QUrl>

namespace {
// The length of a character cut off by the end of the read, 0 when the bytes
// end on a character boundary.
qsizetype cut_character(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const uchar byte = uchar(bytes.at(size - back));
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back for the lead byte
        const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? back : 0;
    }
    return 0;
}
}

QStringList bw_string::process_message_queue(QByteArray &buffer, const QString &end_marker,
                                             const QString &message_tag) const
{
    // The bytes of a character that has not fully arrived wait, undecoded, for the rest.
    const QByteArray cut = buffer.contains('\0') ? QByteArray() : buffer.right(cut_character(buffer));
    buffer.chop(cut.size());
    const QStringList pieces =
        from_utf8_to_zero(buffer).split(end_marker, Qt::KeepEmptyParts, Qt::CaseSensitive);
    buffer.clear();
    QStringList messages;
    for (const QString &piece : pieces) {
        const bw_string cut(piece);
        long long position = 0;
        for (;;) {
            const long long before = position;
            const QString value = cut.get_from_list(position, message_tag);
            if (position == before)
                break;
            // An empty element is passed over: it must not hold up the messages behind it.
            if (!value.isEmpty())
                messages.append(value);
        }
        if (piece.length() > position)
            buffer.append(piece.mid(position).toUtf8());
    }
    buffer.append(cut);
    return messages;
}

QString bw_string::process_form(QString request) const
{
    QString result;
    if (request.contains(QStringLiteral("boundary="))) {
        request = request.mid(request.indexOf(QStringLiteral("boundary=")) + 9);
        const QString boundary = request.left(request.indexOf(QStringLiteral("\r\n")));
        const int header_end = request.indexOf(QStringLiteral("\r\n\r\n"));
        request = header_end < 0 ? QString() : request.mid(header_end + 4);
        const QString name_marker = QStringLiteral("name=\"");
        for (QString piece : request.split(boundary, Qt::KeepEmptyParts, Qt::CaseSensitive)) {
            const int name_at = piece.indexOf(name_marker);
            if (name_at < 0)
                continue;
            piece = piece.mid(name_at + name_marker.length());
            const QString name = piece.left(piece.indexOf(QLatin1Char('"')));
            const int part_header_end = piece.indexOf(QStringLiteral("\r\n\r\n"));
            QString value = part_header_end < 0 ? QString() : piece.mid(part_header_end + 4);
            const int last_break = value.lastIndexOf(QStringLiteral("\r\n"));
            if (last_break >= 0)
                value = value.left(last_break);
            result += QLatin1Char('<') + name + QLatin1Char('>') + value + QStringLiteral("</")
                      + name + QLatin1Char('>');
        }
    } else {
        const int header_end = request.indexOf(QStringLiteral("\r\n\r\n"));
        // Without the blank line that ends a header, the whole text is taken as the body.
        QString body = QLatin1Char('&') + (header_end < 0 ? request : request.mid(header_end + 4));
        for (int field = 0; field < 200; ++field) {
            const int amp = body.indexOf(QLatin1Char('&'));
            if (amp < 0)
                break;
            body = body.mid(amp);
            const int equals = body.indexOf(QLatin1Char('='));
            if (equals < 0)
                break;
            const QString name = body.mid(1, equals - 1);
            body = body.mid(equals);
            const int next = body.indexOf(QLatin1Char('&'));
            const QString raw = next < 0 ? body.mid(1) : body.mid(1, next - 1);
            const QString value = QUrl::fromPercentEncoding(raw.toUtf8());
            result += QLatin1Char('<') + name + QLatin1Char('>') + value + QStringLiteral("</")
                      + name + QLatin1Char('>');
            if (next < 0)
                break;
            body = body.mid(next);
        }
    }
    result.replace(QLatin1Char('+'), QLatin1Char(' '));
    return result;
}
