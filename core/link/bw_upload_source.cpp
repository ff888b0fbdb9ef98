/*
 * Cuts one long text into parts without holding its file in memory. open scans the file twice,
 * first to count its UTF-16 units, then to turn each part's start into a byte offset. The part
 * methods rely on those offsets, so open must succeed before they give anything. part and
 * append_part open the file again to read their share, so it must stay unchanged until the source
 * is destroyed.
 */
#include "core/link/bw_upload_source.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include "core/log/bw_private_folder.h"

#include <algorithm>

const char *const bw_upload_source::key_tag = "bw_upload_source";

namespace {
// A source that is never taken stays here, and its file on disk, for as long as the table lives.
QHash<QString, std::shared_ptr<bw_upload_source>> &kept()
{
    static QHash<QString, std::shared_ptr<bw_upload_source>> sources;
    return sources;
}

constexpr qint64 read_size = 1024 * 1024;

// The upload lies in the builds' folder: read through no link, as the user's own.
bool open_upload(QFile &file, const QString &path)
{
    return bw_private_folder::open_path(file, path, QIODevice::ReadOnly);
}
}

bw_upload_source::~bw_upload_source()
{
    // open stores the path before it tries the file, so a source whose open failed still removes
    // it.
    if (!path.isEmpty())
        bw_private_folder::remove_path(path);
}

bool bw_upload_source::open(const QString &head_, const QString &path_, const QString &tail_, int parts_)
{
    head = head_;
    tail = tail_;
    path = path_;
    count = std::max(1, parts_);
    QFile file;
    if (!open_upload(file, path))
        return false;
    // The text's length in UTF-16 units: a character of four bytes takes two.
    file_units = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped, so one split between two
    // chunks is still counted once.
    for (QByteArray chunk = file.read(read_size); !chunk.isEmpty(); chunk = file.read(read_size))
        for (const char c : chunk)
            if ((uchar(c) & 0xc0) != 0x80)
                file_units += uchar(c) >= 0xf0 ? 2 : 1;
    total = head.size() + file_units + tail.size();
    const qint64 step = total / count;
    // Where each part's share of the file begins, in units, then in bytes.
    QList<qint64> targets;
    // With a head of 10, a file of 100, a tail of 5 and 4 parts, the step is 115 / 4 = 28 and the
    // starts are 0 (clamped from -10), 18, 46 and 74.
    for (int i = 0; i < count; ++i)
        targets << std::clamp<qint64>(i * step - head.size(), 0, file_units);
    targets << file_units;
    bytes_at.clear();
    if (!file.seek(0))
        return false;
    // If a four-byte character covers units 1 and 2, a start at 2 is recorded at the next
    // character, unit 3, so the earlier part keeps it whole.
    qint64 units = 0;
    qint64 at = 0;
    int next = 0;
    for (QByteArray chunk = file.read(read_size); !chunk.isEmpty(); chunk = file.read(read_size)) {
        for (const char c : chunk) {
            if ((uchar(c) & 0xc0) != 0x80) {
                // A part begins at a character's first byte, never inside it.
                while (next < targets.size() && targets.at(next) <= units) {
                    bytes_at << at;
                    ++next;
                }
                units += uchar(c) >= 0xf0 ? 2 : 1;
            }
            ++at;
        }
    }
    // Starts at the file's end meet no further character; they and the closing entry get the
    // file's size here.
    while (next++ < targets.size())
        bytes_at << at;
    return true;
}

QString bw_upload_source::part(int i) const
{
    if (i < 0 || i >= count || bytes_at.size() != count + 1)
        return QString();
    const qint64 step = total / count;
    const qint64 from = i * step;
    const qint64 to = i == count - 1 ? total : (i + 1) * step;
    QString text;
    if (from < head.size())
        text += head.mid(from, std::min<qint64>(to, head.size()) - from);
    QFile file;
    // A part that lies wholly in the head or tail has equal offsets and needs no file.
    if (bytes_at.at(i + 1) > bytes_at.at(i)) {
        if (!open_upload(file, path) || !file.seek(bytes_at.at(i)))
            return QString();
        text += QString::fromUtf8(file.read(bytes_at.at(i + 1) - bytes_at.at(i)));
    }
    const qint64 tail_from = head.size() + file_units;
    if (to > tail_from) {
        // In the example above, the last part runs from 84 to 115 and the tail begins at 110, so
        // start is 0 and all 5 units are taken.
        const qint64 start = std::max(from, tail_from) - tail_from;
        text += tail.mid(start, to - tail_from - start);
    }
    return text;
}

// Makes the same cuts as part without reading the file; the head and tail pieces are encoded just
// to be measured.
qsizetype bw_upload_source::part_bytes(int i) const
{
    if (i < 0 || i >= count || bytes_at.size() != count + 1)
        return 0;
    const qsizetype step = total / count;
    const qsizetype from = i * step;
    const qsizetype to = i == count - 1 ? total : (i + 1) * step;
    qsizetype size = bytes_at.at(i + 1) - bytes_at.at(i);
    if (from < head.size())
        size += head.mid(from, std::min<qint64>(to, head.size()) - from).toUtf8().size();
    const qint64 tail_from = head.size() + file_units;
    if (to > tail_from) {
        const qint64 start = std::max<qint64>(from, tail_from) - tail_from;
        size += tail.mid(start, to - tail_from - start).toUtf8().size();
    }
    return size;
}

bool bw_upload_source::append_part(QByteArray &out, int i) const
{
    if (i < 0 || i >= count || bytes_at.size() != count + 1)
        return false;
    const qsizetype step = total / count;
    const qsizetype from = i * step;
    const qsizetype to = i == count - 1 ? total : (i + 1) * step;
    const qsizetype before = out.size();
    const qsizetype end = before + part_bytes(i);
    if (out.capacity() < end)
        out.reserve(end);
    if (from < head.size())
        out += head.mid(from, std::min<qint64>(to, head.size()) - from).toUtf8();
    const qsizetype file_bytes = bytes_at.at(i + 1) - bytes_at.at(i);
    if (file_bytes > 0) {
        QFile file;
        const qsizetype at = out.size();
        out.resize(at + file_bytes);
        if (!open_upload(file, path) || !file.seek(bytes_at.at(i))
            || file.read(out.data() + at, file_bytes) != file_bytes) {
            // Takes back the head's piece too; a short read counts as a failure.
            out.truncate(before);
            return false;
        }
    }
    const qint64 tail_from = head.size() + file_units;
    if (to > tail_from) {
        const qint64 start = std::max<qint64>(from, tail_from) - tail_from;
        out += tail.mid(start, to - tail_from - start).toUtf8();
    }
    return true;
}

QString bw_upload_source::deposit(std::shared_ptr<bw_upload_source> source)
{
    QString key;
    // Four 32-bit numbers, each padded to 8 hex digits, make a key of 32 characters.
    for (int i = 0; i < 4; ++i)
        key += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    kept().insert(key, std::move(source));
    return key;
}

std::shared_ptr<bw_upload_source> bw_upload_source::take(const QString &key)
{
    // The entry leaves the table, so a second take of the same key gives a null pointer.
    return kept().take(key);
}
