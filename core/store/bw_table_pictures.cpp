// The pictures a ciphered table keeps apart from its lines, each once.
//
// A pictures line is "bw7e334bjn" and the cipher's text (made once, as a
// "bw9e334bjn" line's) of: the count of pictures as quint32, then for each
// its place in the record's text and its size in bytes (qint64 each) and the
// 32 bytes of its name, in the order of their places; then the record's text
// without the pictures' Base64. Numbers are big-endian, as in the journal.
// A picture's file, "<table>pic<name>.bwpic" beside the blocks, holds its
// bytes shifted by the cipher's default keys from the first on; its name is
// the SHA-256 digest of those bytes, so the same picture is one file
// whoever holds it, and the name tells nothing the file does not.
#include "core/store/bw_table.h"

#include "core/crypto/bw_base64.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <utility>
#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const qsizetype place_size = 8 + 8 + 32;
const qsizetype name_bytes = 32;
const char picture_infix[] = "pic";

// Whether the Base64 (letters, then at most two '=') is what
// QByteArray::toBase64 writes for the bytes it stands for: only such a
// value, put back from its bytes, is the text taken out.
bool reads_back_the_same(const char *text, qsizetype size)
{
    if (size == 0 || size % 4 != 0)
        return false;
    qsizetype padding = 0;
    while (padding < 2 && text[size - 1 - padding] == '=')
        ++padding;
    if (text[size - 1 - padding] == '=')
        return false;
    const int last = bw_base64::values[quint8(text[size - 1 - padding])];
    return padding == 0 || (padding == 1 && (last & 3) == 0) || (padding == 2 && (last & 15) == 0);
}

void put_64(char *p, qint64 value)
{
    for (int i = 0; i < 8; ++i)
        p[i] = char(quint64(value) >> (56 - 8 * i));
}

qint64 get_64(const char *p)
{
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | quint8(p[i]);
    return qint64(value);
}

quint32 get_32(const char *p)
{
    return quint32(quint8(p[0])) << 24 | quint32(quint8(p[1])) << 16 | quint32(quint8(p[2])) << 8 | quint8(p[3]);
}

bool read_all_at(int fd, char *data, qsizetype size)
{
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, data + got, size_t(size - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}
}  // namespace

QString bw_table::picture_name(QByteArrayView name) const
{
    return table_name + QLatin1String(picture_infix) + QLatin1String(name) + QLatin1String(picture_extension);
}

QString bw_table::picture_path(QByteArrayView name) const
{
    return table_path + QLatin1String(picture_infix) + QLatin1String(name) + QLatin1String(picture_extension);
}

QList<QByteArray> bw_table::kept_pictures(bw_private_folder &folder, const QString &table_name)
{
    const QString prefix = table_name + QLatin1String(picture_infix);
    const QLatin1String extension(picture_extension);
    QList<QByteArray> names;
    for (const QString &file : folder.names(QString(), false))
        if (file.size() > prefix.size() + extension.size() && file.startsWith(prefix) && file.endsWith(extension))
            names.append(file.mid(prefix.size(), file.size() - prefix.size() - extension.size()).toLatin1());
    return names;
}

bool bw_table::picture_places(QByteArrayView plain, QList<s_picture_place> &places, qsizetype &text_at)
{
    places.clear();
    if (plain.size() < 4)
        return false;
    const quint32 count = get_32(plain.data());
    if (quint64(count) > quint64(plain.size() - 4) / place_size)
        return false;
    text_at = 4 + qsizetype(count) * place_size;
    places.reserve(count);
    qint64 last = 0;
    for (quint32 i = 0; i < count; ++i) {
        const char *p = plain.data() + 4 + qsizetype(i) * place_size;
        s_picture_place place{get_64(p), get_64(p + 8), QByteArrayView(p + 16, name_bytes).toByteArray().toHex()};
        // In order, within the text, of a size a file may have.
        if (place.at < last || place.at > plain.size() - text_at || place.size <= 0 || place.size > (qint64(1) << 40))
            return false;
        last = place.at;
        places.append(place);
    }
    return true;
}

bool bw_table::take_pictures_out(const QByteArray &text, QByteArray &line)
{
    if (text.size() < shortest_picture)
        return false;
    // The values of Base64 long enough to take out: between a tag's '>' and
    // the next '<', and reading back the same.
    struct s_run
    {
        qsizetype at, size;
    };
    QList<s_run> runs;
    const char *const p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype from = 0; from < n;) {
        const char *open = static_cast<const char *>(std::memchr(p + from, '>', size_t(n - from)));
        if (!open)
            break;
        const qsizetype start = open - p + 1;
        qsizetype end = start;
        while (end < n && bw_base64::values[quint8(p[end])] < 64)
            ++end;
        while (end < n && p[end] == '=' && end - start > 0)
            ++end;
        if (end < n && p[end] == '<' && end - start >= shortest_picture && reads_back_the_same(p + start, end - start))
            runs.append({start, end - start});
        from = end > start ? end : start;
    }
    if (runs.isEmpty())
        return false;
    // The pictures' files first: a line never names a picture not on disk.
    QByteArray plain(4 + runs.size() * place_size, Qt::Uninitialized);
    const quint32 count = quint32(runs.size());
    for (int i = 0; i < 4; ++i)
        plain[i] = char(count >> (24 - 8 * i));
    qsizetype taken = 0;
    QList<QByteArray> written;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const s_run &run = runs.at(i);
        bw_encrypt::from_base64(QByteArrayView(p + run.at, run.size), picture_bytes);
        cipher.shift_once(picture_bytes.data(), picture_bytes.size(), 1);
        // A picture the table holds already is neither digested nor written again.
        QByteArray file_name = known_picture_name(picture_bytes);
        const bool known = !file_name.isEmpty();
        if (!known)
            file_name = QCryptographicHash::hash(picture_bytes, QCryptographicHash::Sha256).toHex();
        if (!known && !write_picture(file_name, picture_bytes)) {
            // The line keeps its pictures; those written for it go at the close.
            for (const QByteArray &name : std::as_const(written))
                pictures_dropped.insert(name);
            holds_pictures = holds_pictures || !written.isEmpty();
            if (picture_bytes.capacity() > kept_bytes_limit)
                picture_bytes = QByteArray();
            return false;
        }
        if (!known)
            known_pictures.insert(qHash(QByteArrayView(picture_bytes)), file_name);
        written.append(file_name);
        char *place = plain.data() + 4 + i * place_size;
        put_64(place, run.at - taken);
        put_64(place + 8, picture_bytes.size());
        std::memcpy(place + 16, QByteArray::fromHex(file_name).constData(), name_bytes);
        taken += run.size;
    }
    if (picture_bytes.capacity() > kept_bytes_limit)
        picture_bytes = QByteArray();
    plain.reserve(plain.size() + n - taken);
    qsizetype done = 0;
    for (const s_run &run : std::as_const(runs)) {
        plain.append(p + done, run.at - done);
        done = run.at + run.size;
    }
    plain.append(p + done, n - done);
    line = pictures_marker;
    cipher.append_enciphered_once(line, plain);
    holds_pictures = true;
    return true;
}

bool bw_table::write_picture(const QByteArray &name, QByteArrayView enciphered)
{
    const QString file = picture_name(name);
    const QString path = picture_path(name);
    // Named by its bytes: one there already of their size is the same picture.
    struct stat status;
    if (::fstatat(folder.descriptor(), QFile::encodeName(file).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(status.st_mode) && status.st_size == off_t(enciphered.size()))
        return true;
    if (!pictures_marked) {
        if (!replace_file(folder, table_name + QLatin1String(pictures_check_file), QByteArray()))
            return false;
        pictures_marked = true;
    }
    if (file_step_hook)
        file_step_hook("picture", path);
    // On the disk before any line names it: synced, then renamed into place.
    if (!replace_file(folder, file, {enciphered}, true)) {
        log_critical(QStringLiteral("Table could not write a picture file: ") + path);
        return false;
    }
    return true;
}

QByteArray bw_table::known_picture_name(QByteArrayView enciphered)
{
    const auto found = known_pictures.constFind(qHash(enciphered));
    // The quick hash only points at a file: the bytes themselves decide.
    return found != known_pictures.constEnd() && picture_file_holds(found.value(), enciphered) ? found.value()
                                                                                                : QByteArray();
}

bool bw_table::picture_file_holds(const QByteArray &name, QByteArrayView enciphered)
{
    const int fd = open_in_folder(picture_name(name), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat status;
    bool same = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == off_t(enciphered.size());
    // A piece at a time: no second copy of the picture is made.
    char piece[65536];
    for (qsizetype at = 0; same && at < enciphered.size();) {
        const ssize_t n = ::pread(fd, piece, size_t(std::min<qsizetype>(sizeof piece, enciphered.size() - at)), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        same = n > 0 && std::memcmp(piece, enciphered.data() + at, size_t(n)) == 0;
        at += n > 0 ? n : 0;
    }
    ::close(fd);
    return same;
}

void bw_table::put_pictures_back(QByteArrayView plain, QByteArray &bytes)
{
    QList<s_picture_place> places;
    qsizetype text_at = 0;
    if (!picture_places(plain, places, text_at)) {
        log_critical(QStringLiteral("Table read a pictures line whose list of pictures is damaged: ") + table_path);
        bytes.truncate(0);
        return;
    }
    // The text ends at its first zero byte, as a deciphered text does.
    QByteArrayView text = plain.sliced(text_at);
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text = text.first(zero);
    qsizetype size = text.size();
    for (const s_picture_place &place : std::as_const(places))
        if (place.at <= text.size())
            size += bw_base64::size(place.size);
    bytes.resize(size);
    char *out = bytes.data();
    qsizetype done = 0;
    for (const s_picture_place &place : std::as_const(places)) {
        if (place.at > text.size())
            break;
        std::memcpy(out, text.data() + done, size_t(place.at - done));
        out += place.at - done;
        done = place.at;
        const int fd = open_in_folder(picture_name(place.name), O_RDONLY);
        struct stat status;
        bool read = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == place.size;
        if (read) {
            picture_bytes.resize(qsizetype(place.size));
            read = read_all_at(fd, picture_bytes.data(), picture_bytes.size());
        }
        if (fd >= 0)
            ::close(fd);
        const qsizetype written = bw_base64::size(place.size);
        if (read) {
            known_pictures.insert(qHash(QByteArrayView(picture_bytes)), place.name);
            cipher.shift_once(picture_bytes.data(), picture_bytes.size(), -1);
            bw_encrypt::write_base64(picture_bytes.constData(), picture_bytes.size(), out);
            out += written;
        } else {
            // The record's text stays whole; the picture it lost reads as none.
            log_critical(QStringLiteral("Table could not read a picture file: ") + picture_path(place.name));
            bytes.chop(written);
        }
    }
    std::memcpy(out, text.data() + done, size_t(text.size() - done));
    if (picture_bytes.capacity() > kept_bytes_limit)
        picture_bytes = QByteArray();
}

void bw_table::migrate_block_lines(qint64 block, QList<std::pair<qsizetype, QByteArray>> &changed)
{
    if (encryption_type != et_encrypted || block == current_block || !large_block(block) || !blocks_owed.isEmpty())
        return;
    const QList<std::pair<qsizetype, qsizetype>> spans = known_spans.value(block);
    QList<std::pair<qsizetype, QByteArray>> merged;
    qsizetype next = 0;
    QByteArray line;
    QByteArray text;
    for (qsizetype k = 0; k < spans.size(); ++k) {
        if (next < changed.size() && changed.at(next).first == k) {
            merged.append(changed.at(next++));
            continue;
        }
        if (spans.at(k).second < shortest_picture)
            continue;
        // A line that cannot be read alone leaves the block as it was.
        if (!read_line(block, k, line))
            return;
        if (line.startsWith(QByteArrayView(pictures_marker)))
            continue;
        decrypt_bytes(line, text);
        QByteArray taken;
        if (!text.isEmpty() && take_pictures_out(text, taken) && taken.size() < line.size())
            merged.append({k, taken});
    }
    while (next < changed.size())
        merged.append(changed.at(next++));
    changed = merged;
    let_go_of_large_buffers(false);
}

QList<QByteArray> bw_table::line_pictures(QByteArrayView line)
{
    QList<QByteArray> names;
    if (!line.startsWith(QByteArrayView(pictures_marker)))
        return names;
    QByteArray plain;
    line_plain(line, plain);
    QList<s_picture_place> places;
    qsizetype text_at = 0;
    if (picture_places(plain, places, text_at))
        for (const s_picture_place &place : std::as_const(places))
            names.append(place.name);
    return names;
}

void bw_table::note_dropped_pictures(qint64 row, QByteArrayView new_line)
{
    if (!holds_pictures || row < 0 || row >= max_records)
        return;
    // Only a pictures line names pictures: its marker is read first.
    QByteArrayView old;
    if (!line_of_row(row, old) || !old.startsWith(QByteArrayView(pictures_marker)))
        return;
    const QList<QByteArray> kept = line_pictures(new_line);
    for (const QByteArray &name : line_pictures(old))
        if (!kept.contains(name))
            pictures_dropped.insert(name);
}

void bw_table::remove_unnamed_pictures()
{
    if (!holds_pictures)
        return;
    const QString check = table_name + QLatin1String(pictures_check_file);
    if (pictures_dropped.isEmpty() && !pictures_unsure) {
        // Every picture written names a line in the blocks now.
        if (std::exchange(pictures_marked, false) && pending_lines.isEmpty())
            folder.remove(check);
        return;
    }
    // Every line that names pictures, read: one line that cannot be read
    // might name any, and then none is removed.
    QSet<QByteArray> named;
    bool every_line_read = pending_lines.isEmpty();
    for (qint64 block = 0; block < known_blocks && every_line_read; ++block) {
        if (!scan_block(block)) {
            every_line_read = false;
            break;
        }
        const qsizetype lines = known_spans.value(block).size();
        for (qsizetype k = 0; k < lines && every_line_read; ++k) {
            QByteArrayView line;
            every_line_read = line_of_row(block * rows_per_block + k, line) || block * rows_per_block + k >= max_records;
            if (every_line_read && line.startsWith(QByteArrayView(pictures_marker))) {
                const QList<QByteArray> names = line_pictures(line);
                named.unite(QSet<QByteArray>(names.cbegin(), names.cend()));
            }
        }
    }
    if (!every_line_read) {
        log_critical(QStringLiteral("Table kept its pictures: a line could not be read to tell which it names: ")
                     + table_path);
        return;
    }
    QSet<QByteArray> candidates = pictures_dropped;
    if (pictures_unsure)
        for (const QByteArray &picture : kept_pictures(folder, table_name))
            candidates.insert(picture);
    for (const QByteArray &picture : std::as_const(candidates)) {
        if (named.contains(picture))
            continue;
        if (file_step_hook)
            file_step_hook("picture removed", picture_path(picture));
        folder.remove(picture_name(picture));
    }
    pictures_dropped.clear();
    pictures_unsure = false;
    pictures_marked = false;
    folder.remove(check);
    let_go_of_large_buffers(true);
}
