#include "bw4editor/exam_editor/bw_screen_file_reader.h"

#include <algorithm>
#include <utility>

#include "bw4editor/exam_editor/bw_screen_file_writer.h"
#include "core/log/bw_private_folder.h"

namespace {
// The file is read in pieces of this many bytes.
constexpr qint64 read_piece = 1024 * 1024;
constexpr QLatin1StringView older_separator(bw_screen_file_writer::separator);
// The older format shifted every character down by this much.
constexpr int older_offset = 7;

// Where the last character of the UTF-8 bytes begins when it is not whole
// yet; the bytes' size when it is.
qsizetype whole_characters(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(bytes.at(size - back));
        if ((c & 0xc0) == 0x80)
            continue;  // a byte inside a character
        const qsizetype length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}
}  // namespace

bw_screen_file_reader::bw_screen_file_reader(bw_encrypt &cipher) : cipher(cipher) {}

bool bw_screen_file_reader::open(const QString &path, bool older)
{
    older_format = older;
    file_path = path;
    // The paste file lies in the data folder: read there through no link.
    if (bw_private_folder::in_data_folder(path)) {
        if (!bw_private_folder::open_path(file, path, QIODevice::ReadOnly))
            return false;
    } else {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
    }
    file_size = file.size();
    body_size = file_size;
    if (older)
        return true;
    const qsizetype trailer_size = bw_screen_file_writer::trailer_size;
    checking = true;
    if (file_size < trailer_size || !file.seek(file_size - trailer_size)) {
        refuse();
        return true;
    }
    last_line = file.read(trailer_size);
    body_size = file_size - trailer_size;
    listed = last_line.mid(qsizetype(sizeof(bw_screen_file_writer::whole_mark)) + 1, 10).toLongLong();
    if (!file.seek(0))
        refuse();
    return true;
}

bool bw_screen_file_reader::refuse()
{
    broken = true;
    checking = false;
    file.close();
    return false;
}

// A piece more of the file summed; at its end, the file found whole, and
// read from its start for its screens.
bool bw_screen_file_reader::check_more()
{
    const QByteArray piece = file.read(std::min(read_piece, body_size - checked));
    if (piece.isEmpty() && checked < body_size)
        return refuse();
    sum.add(piece);
    checked += piece.size();
    if (checked < body_size)
        return true;
    if (bw_screen_file_writer::trailer(listed, sum.hex()) != last_line || !file.seek(0))
        return refuse();
    checking = false;
    given_last = listed == 0;
    return true;
}

bool bw_screen_file_reader::read_more()
{
    if (file_done)
        return false;
    const QByteArray piece = file.read(older_format ? read_piece : std::min(read_piece, body_size - file.pos()));
    if (piece.isEmpty()) {
        file_done = true;
        if (older_format && !older_bytes.isEmpty())
            take_older(older_bytes.size());
        return false;
    }
    if (older_format) {
        bw_encrypt::from_base64_part(piece, older_bits, older_count, older_bytes);
        take_older(whole_characters(older_bytes));
        return true;
    }
    const qsizetype from = plain.size();
    cipher.decrypt_part(piece, state, plain);
    // The text ends at a zero, as the whole text deciphered at once is read.
    const qsizetype zero = plain.indexOf('\0', from);
    if (zero >= 0) {
        plain.truncate(zero);
        file_done = true;
    }
    return true;
}

// The older text's characters from the first bytes of those read, each
// shifted back, the last of them held until another follows.
void bw_screen_file_reader::take_older(qsizetype bytes)
{
    const QString characters = QString::fromUtf8(older_bytes.constData(), bytes);
    older_bytes.remove(0, bytes);
    if (characters.isEmpty())
        return;
    if (older_holds)
        older_text += QChar((older_held.unicode() + older_offset) % 256);
    older_text.reserve(older_text.size() + characters.size());
    for (qsizetype i = 0; i + 1 < characters.size(); ++i)
        older_text += QChar((characters.at(i).unicode() + older_offset) % 256);
    older_held = characters.back();
    older_holds = true;
}

bool bw_screen_file_reader::next_older(QByteArray &record)
{
    // The records between separators, the empty ones passed over.
    for (;;) {
        if (older_taken > 0) {
            older_text.remove(0, older_taken);
            older_taken = 0;
        }
        qsizetype from = 0;
        qsizetype at = older_text.indexOf(older_separator);
        while (at < 0) {
            from = std::max<qsizetype>(0, older_text.size() - older_separator.size() + 1);
            if (!read_more())
                break;
            at = older_text.indexOf(older_separator, from);
        }
        if (at < 0) {
            record = std::exchange(older_text, QString()).toUtf8();
            return !record.isEmpty();
        }
        older_taken = at + older_separator.size();
        if (at > 0) {
            record = QStringView(older_text).first(at).toUtf8();
            return true;
        }
    }
}

bool bw_screen_file_reader::next(QByteArray &record)
{
    if (!file.isOpen())
        return false;
    if (older_format)
        return next_older(record);
    if (checking) {
        record.clear();
        if (!check_more())
            return false;
        if (checking)
            return true;
    }
    if (given_last)
        return false;
    if (taken > 0) {
        plain.remove(0, taken);
        taken = 0;
    }
    const QByteArrayView separator(bw_screen_file_writer::separator);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = plain.indexOf(separator, from);
        if (at >= 0) {
            // More screens than the file says it holds: not the file written.
            if (++given >= listed)
                return refuse();
            record = plain.first(at);
            taken = at + separator.size();
            return true;
        }
        from = std::max<qsizetype>(0, plain.size() - separator.size() + 1);
        if (!read_more())
            break;
    }
    // What follows the last separator is a screen too, as a split gives it.
    given_last = true;
    if (++given != listed)
        return refuse();
    record = std::exchange(plain, QByteArray());
    return true;
}
