// A table's lines found and read without reading their blocks whole: the
// places of a block's lines from its file read a piece at a time, and a
// record's id from the start of its line.
#include "core/store/bw_table.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const qsizetype bw_table::head_bytes = 16 * 1024;

namespace {
const qsizetype scan_piece = 1024 * 1024;

// The id a record's text (or its start) names, and whether it names one whole.
bool id_in(const QByteArray &text, QString &bwid)
{
    const qsizetype open = text.indexOf("<bwid>");
    if (open < 0)
        return false;
    const qsizetype close = text.indexOf("</bwid>", open);
    if (close < 0)
        return false;
    bwid = bw_string(QString::fromUtf8(text.first(close + 7))).get_string(QStringLiteral("bwid"));
    return true;
}
}  // namespace

void bw_table::line_plain(QByteArrayView line, QByteArray &bytes)
{
    const QByteArrayView pictures(pictures_marker);
    if (line.startsWith(pictures)) {
        cipher.decipher_once_into(line.sliced(pictures.size()), bytes);
        return;
    }
    decrypt_bytes(line, bytes);
}

void bw_table::line_text(QByteArrayView line, QByteArray &text)
{
    line_plain(line, text);
    if (!line.startsWith(QByteArrayView(pictures_marker)))
        return;
    const qsizetype text_at = pictures_text_at(text);
    text = text_at >= 0 && text_at <= text.size() ? text.sliced(text_at) : QByteArray();
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
}

qsizetype bw_table::pictures_text_at(QByteArrayView plain)
{
    if (plain.size() < 4)
        return -1;
    const quint32 count = quint32(quint8(plain[0])) << 24 | quint32(quint8(plain[1])) << 16
                          | quint32(quint8(plain[2])) << 8 | quint8(plain[3]);
    if (quint64(count) > quint64(std::numeric_limits<qsizetype>::max() / 64))
        return -1;
    return 4 + qsizetype(count) * (8 + 8 + 32);
}

bool bw_table::scan_block(qint64 block)
{
    if (known_spans.contains(block))
        return true;
    if (block == current_block && block_as_in_file) {
        known_spans.insert(block, line_spans);
        return true;
    }
    const int fd = open_in_folder(block_name(block), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    // The separator is found across the pieces: the last bytes of one piece
    // stay for the next. A carriage return, which read_block drops, leaves
    // the places to it.
    const QByteArrayView separator(block_separator);
    const qsizetype keep = separator.size() - 1;
    QByteArray window(scan_piece + keep, Qt::Uninitialized);
    QList<std::pair<qsizetype, qsizetype>> spans;
    qsizetype held = 0;
    qint64 window_at = 0;  // the file's byte at window[0]
    qint64 line_from = 0;
    bool read = true;
    for (;;) {
        ssize_t n = 0;
        do
            n = ::read(fd, window.data() + held, size_t(scan_piece));
        while (n < 0 && errno == EINTR);
        if (n < 0 || (n > 0 && std::memchr(window.constData() + held, '\r', size_t(n)))) {
            read = false;
            break;
        }
        if (n == 0)
            break;
        qsizetype at = std::max<qsizetype>(0, std::max<qint64>(held - keep, line_from - window_at));
        held += n;
        for (;;) {
            const qsizetype found = QByteArrayView(window.constData() + at, held - at).indexOf(separator);
            if (found < 0)
                break;
            const qint64 end = window_at + at + found;
            spans.append({qsizetype(line_from), qsizetype(end - line_from)});
            line_from = end + separator.size();
            at += found + separator.size();
        }
        const qsizetype tail = std::min(keep, held);
        std::memmove(window.data(), window.constData() + held - tail, size_t(tail));
        window_at += held - tail;
        held = tail;
    }
    ::close(fd);
    if (!read || window_at + held != status.st_size)
        return false;
    spans.append({qsizetype(line_from), qsizetype(status.st_size - line_from)});
    if (spans.size() > rows_per_block) {
        log_critical(QStringLiteral("Table block has more lines than rows per block; the lines beyond "
                                    "are not part of the table: ")
                     + table_path + QString::number(block));
        spans.resize(rows_per_block);
    }
    known_spans.insert(block, spans);
    return true;
}

bool bw_table::row_id(qint64 row, QString &bwid, bool &empty)
{
    bwid.clear();
    empty = false;
    QByteArray text;
    const auto pending = pending_lines.constFind(row);
    if (pending != pending_lines.constEnd()) {
        empty = line_is_empty(*pending);
        if (!empty) {
            line_text(*pending, text);
            id_in(text, bwid);
        }
        return true;
    }
    const qint64 block = row / rows_per_block;
    const qint64 k = row - block * rows_per_block;
    if (block != current_block && !scan_block(block))
        read_block(block);
    if (block == current_block && k < line_count()) {
        const QByteArrayView line = line_at(k);
        empty = line_is_empty(line);
        if (!empty) {
            line_text(line, text);
            id_in(text, bwid);
        }
        return true;
    }
    const auto spans = known_spans.constFind(block);
    if (spans == known_spans.constEnd() || k >= spans->size())
        return false;
    const qsizetype length = spans->at(k).second;
    if (length == 0) {
        empty = true;
        return true;
    }
    // The start of the line first: a line of the ciphered forms made once,
    // or a plain one, tells its record's start; the whole line where that
    // holds no id.
    QByteArray head;
    if (length > head_bytes) {
        head.resize(head_bytes);
        const int fd = open_in_folder(block_name(block), O_RDONLY);
        ssize_t got = -1;
        if (fd >= 0) {
            do
                got = ::pread(fd, head.data(), size_t(head.size()), off_t(spans->at(k).first));
            while (got < 0 && errno == EINTR);
            ::close(fd);
        }
        if (got != head.size())
            return false;
        const QByteArrayView pictures(pictures_marker);
        const QByteArrayView once(cipher_once_marker);
        const qsizetype marker = pictures.size();
        if (head.startsWith(pictures) || head.startsWith(once)) {
            // Whole groups of Base64 give the start of the deciphered bytes;
            // a pictures line's list of pictures comes before its text.
            cipher.decipher_once_into(QByteArrayView(head).sliced(marker, (head.size() - marker) / 4 * 4), text);
            if (head.startsWith(pictures)) {
                const qsizetype text_at = pictures_text_at(text);
                text = text_at >= 0 && text_at < text.size() ? text.sliced(text_at) : QByteArray();
            }
        } else if (ciphered_line(head)) {
            bool whole = false;
            text = cipher.decrypt_start(QByteArrayView(head).sliced(marker), head_bytes / 2, whole);
        } else if (head.contains("<bwid>")) {
            text = head;
        }
        // A text that ends within the start is whole.
        const qsizetype zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        if (id_in(text, bwid) || (zero > 0 && !head.startsWith(pictures)))
            return true;
    }
    QByteArray line;
    if (!read_line(block, k, line))
        return false;
    empty = line_is_empty(line);
    if (!empty) {
        line_text(line, text);
        id_in(text, bwid);
    }
    return true;
}
