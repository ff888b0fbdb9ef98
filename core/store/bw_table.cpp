#include "core/store/bw_table.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <functional>

const char *const bw_table::block_separator = "bwv66qk\n\n";
const char *const bw_table::cipher_marker = "bw8e334bjn";
const char *const bw_table::hash_file = "dbhash";
const char *const bw_table::unused_file = "dbunused";

namespace {
const qint64 max_block_files = 1000000;
const QString bwid_tag = QStringLiteral("bwid");
}

bw_table::bw_table(QObject *parent, QString folder, qint64 rows_per_block_, QString id_prefix_,
                   e_encryption_type type)
    : QObject(parent),
      max_records(0),
      bwid_matcher(QStringLiteral("<bwid>")),
      marker_matcher(QLatin1String(cipher_marker)),
      block_extension(QStringLiteral(".bwdb")),
      id_prefix(id_prefix_),
      rows_per_block(rows_per_block_ < 1 ? 1 : rows_per_block_),
      current_block(-1),
      encryption_type(type),
      index_image_valid(false),
      index_written(false)
{
    cipher.initialize();

    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    if (!QDir(folder).exists()) {
        log.log_event(ls_fatal,
                      QStringLiteral("Database table does not exist, and cannot be created ")
                          + folder,
                      le_shared_classes);
        qFatal("Database stopped because table does not exist");
    }
    table_path = folder + QLatin1Char('/') + folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);

    qint64 blocks = 0;
    while (blocks < max_block_files && QFile::exists(block_file(blocks)))
        ++blocks;
    if (blocks > 0) {
        read_block(blocks - 1);
        max_records = (blocks - 1) * rows_per_block + block_lines.size();
    }

    // Reads one index file with the stream defaults of the files' first writer.
    const auto read_index = [this](const char *name, const QString &unreadable,
                                   const std::function<void(QDataStream &)> &read) {
        QFile file(table_path + QLatin1String(name));
        if (!file.exists())
            return;
        if (!file.open(QIODevice::ReadOnly)) {
            log_critical(unreadable + table_path);
            return;
        }
        QDataStream in(&file);
        in.setVersion(QDataStream::Qt_4_8);
        read(in);
    };
    read_index(hash_file, QStringLiteral("The hash file was found but could not be read: "),
               [this](QDataStream &in) {
                   in >> id_hash;
                   if (in.status() != QDataStream::Ok)
                       id_hash.clear();
                   index_written = !id_hash.isEmpty();
               });
    read_index(unused_file, QStringLiteral("The unused file was found but could not be read: "),
               [this](QDataStream &in) { in >> unused_rows; });

    for (qint64 row : std::as_const(unused_rows)) {
        if (row >= (blocks + 1) * rows_per_block) {
            log_critical(QStringLiteral("The hash file failed a check of unused rows and has been "
                                        "recreated: ")
                         + table_path);
            id_hash.clear();
            unused_rows.clear();
            index_written = false;
            break;
        }
    }

    if (id_hash.isEmpty()) {
        unused_rows.clear();
        for (qint64 b = 0; b < blocks; ++b) {
            read_block(b);
            for (qint64 k = 0; k < block_lines.size(); ++k) {
                const qint64 row = b * rows_per_block + k;
                if (block_lines.at(k).isEmpty()) {
                    unused_rows.append(row);
                    continue;
                }
                const bw_string record(decrypt(block_lines.at(k)));
                if (record.is_empty()) {
                    unused_rows.append(row);
                    continue;
                }
                const QString bwid = record.get_string(bwid_tag);
                if (bwid.isEmpty()) {
                    delete_record(row, QString());
                    // The record may carry passwords: only its place goes to the log.
                    log_critical(QStringLiteral("Line in table found without bwid. Path: ")
                                 + table_path + QStringLiteral(" Row: ") + QString::number(row));
                    continue;
                }
                index_insert(bwid, row);
            }
        }
        save_hash();
    }
}

QString bw_table::block_file(qint64 block) const
{
    return table_path + QString::number(block) + block_extension;
}

void bw_table::log_critical(const QString &message)
{
    log.log_event(ls_critical, message, le_shared_classes);
}

QString bw_table::encrypt(const QString &record)
{
    switch (encryption_type) {
    case et_plain:
        return record;
    case et_encrypted:
        return QLatin1String(cipher_marker) + QString::fromLatin1(cipher.encrypt_string(record));
    default:
        return QString::fromLatin1(record.toUtf8().toBase64());
    }
}

QString bw_table::decrypt(const QString &line)
{
    if (marker_matcher.indexIn(line) >= 0)
        return cipher.decrypt_to_string(line.mid(10).toUtf8());
    if (bwid_matcher.indexIn(line) < 0)
        return bw_string::from_utf8_to_zero(QByteArray::fromBase64(line.toUtf8()));
    return line;
}

void bw_table::read_block(qint64 block)
{
    if (block == current_block)
        return;
    current_block = -1;
    block_lines.clear();
    const QString path = block_file(block);
    if (!QFile::exists(path)) {
        current_block = block;
        return;
    }
    QFile file(path);
    // Read as bytes and drop carriage returns ourselves: Qt's text mode does it
    // a character at a time.
    if (!file.open(QIODevice::ReadOnly)) {
        log_critical(QStringLiteral("Table read_file asked to read a file that could not be read ")
                     + table_path + QString::number(block));
        return;
    }
    QByteArray bytes = file.readAll();
    if (bytes.contains('\r'))
        bytes.removeIf([](char c) { return c == '\r'; });
    // The separator is ASCII, so cutting the UTF-8 bytes before decoding is the same
    // as cutting the text, and faster.
    // The separator is "bwv66qk" and two line feeds: look for line feeds, which
    // enciphered lines never hold, rather than for the whole pattern.
    const char *const end = bytes.constData() + bytes.size();
    const char *from = bytes.constData();
    const char *scan = from;
    for (;;) {
        if (end - scan < 9)
            break;
        const char *feed = static_cast<const char *>(std::memchr(scan + 7, '\n', size_t(end - scan - 7)));
        if (!feed || feed + 1 >= end)
            break;
        if (feed[1] == '\n' && std::memcmp(feed - 7, "bwv66qk", 7) == 0) {
            block_lines.append(QString::fromUtf8(from, feed - 7 - from));
            from = scan = feed + 2;
        } else {
            scan = feed - 6;
        }
    }
    block_lines.append(QString::fromUtf8(from, end - from));
    current_block = block;
}

bool bw_table::write_block()
{
    if (current_block == -1)
        return true;
    if (!bw_string::write_file_atomically(block_file(current_block),
                                          block_lines.join(QLatin1String(block_separator)).toUtf8())) {
        log_critical(QStringLiteral("Table write_block asked to write a file that could not be "
                                    "written: ")
                     + table_path + QString::number(current_block));
        return false;
    }
    save_hash();
    return true;
}

namespace {
void append_be32(QByteArray &out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void append_be64(QByteArray &out, quint64 value)
{
    append_be32(out, quint32(value >> 32));
    append_be32(out, quint32(value));
}

// The index as a Qt 4.8 QDataStream writes a QHash<QString, qint64>: the count,
// then each id (byte length, UTF-16 big-endian) and its row. Written by hand
// because the stream swaps bytes one character at a time, and the index is
// rewritten on every change.
qsizetype entry_size(const QString &id)
{
    return 12 + (id.isNull() ? 0 : 2 * id.size());
}

void put_32(unsigned char *&p, quint32 value)
{
    p[0] = value >> 24;
    p[1] = value >> 16;
    p[2] = value >> 8;
    p[3] = value;
    p += 4;
}

void put_entry(unsigned char *&p, const QString &id, qint64 row)
{
    if (id.isNull()) {
        put_32(p, 0xffffffffu);
    } else {
        put_32(p, quint32(id.size() * 2));
        const ushort *source = id.utf16();
        for (qsizetype i = 0, n = id.size(); i < n; ++i) {
            *p++ = source[i] >> 8;
            *p++ = source[i] & 0xff;
        }
    }
    put_32(p, quint32(quint64(row) >> 32));
    put_32(p, quint32(quint64(row)));
}

QByteArray serialize_index(const QHash<QString, qint64> &index)
{
    qsizetype size = 4;
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        size += entry_size(it.key());
    QByteArray out(size, Qt::Uninitialized);
    unsigned char *p = reinterpret_cast<unsigned char *>(out.data());
    put_32(p, quint32(index.size()));
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        put_entry(p, it.key(), it.value());
    return out;
}
}

// The file's image is kept and grown with each new id, so that adding a record
// to a large table does not walk the whole index; a removal rebuilds it.
void bw_table::index_insert(const QString &bwid, qint64 row)
{
    const bool known = id_hash.contains(bwid);
    id_hash.insert(bwid, row);
    index_written = false;
    if (!index_image_valid || known) {
        index_image_valid = false;
        return;
    }
    const qsizetype at = index_image.size();
    index_image.resize(at + entry_size(bwid));
    unsigned char *p = reinterpret_cast<unsigned char *>(index_image.data());
    put_32(p, quint32(id_hash.size()));
    p = reinterpret_cast<unsigned char *>(index_image.data()) + at;
    put_entry(p, bwid, row);
}

void bw_table::index_remove(const QString &bwid)
{
    if (!id_hash.remove(bwid))
        return;
    index_written = false;
    if (!index_image_valid)
        return;
    // Walk the image's entries for the id and cut it out.
    QByteArray wanted(entry_size(bwid), Qt::Uninitialized);
    unsigned char *w = reinterpret_cast<unsigned char *>(wanted.data());
    put_entry(w, bwid, 0);
    wanted.chop(8);
    const char *image = index_image.constData();
    qsizetype at = 4;
    while (at + 4 <= index_image.size()) {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(image + at);
        const quint32 length = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
        const qsizetype size = 12 + (length == 0xffffffffu ? 0 : qsizetype(length));
        if (size == wanted.size() + 8 && std::memcmp(image + at, wanted.constData(), wanted.size()) == 0) {
            index_image.remove(at, size);
            unsigned char *count = reinterpret_cast<unsigned char *>(index_image.data());
            put_32(count, quint32(id_hash.size()));
            return;
        }
        at += size;
    }
    index_image_valid = false;
}

bool bw_table::save_hash()
{
    // An index that has not changed since it was written is not written again.
    if (!index_written) {
        if (!index_image_valid) {
            index_image = serialize_index(id_hash);
            index_image_valid = true;
        }
        if (!bw_string::write_file_atomically(table_path + QLatin1String(hash_file), index_image)) {
            log_critical(QStringLiteral("Table save_hash asked to write a hash file that could not "
                                        "be written ")
                         + table_path + QLatin1String(hash_file));
            return false;
        }
        index_written = true;
    }
    QByteArray unused_bytes;
    unused_bytes.reserve(4 + 8 * unused_rows.size());
    append_be32(unused_bytes, quint32(unused_rows.size()));
    for (qint64 row : std::as_const(unused_rows))
        append_be64(unused_bytes, quint64(row));
    if (!bw_string::write_file_atomically(table_path + QLatin1String(unused_file), unused_bytes)) {
        log_critical(QStringLiteral("Table save_hash asked to write an unused rows file that could "
                                    "not be written ")
                     + table_path + QLatin1String(unused_file));
        return false;
    }
    return true;
}

QString bw_table::get_record_at(qint64 row)
{
    if (row < 0)
        return QString();
    if (row > max_records) {
        log_critical(QStringLiteral("Table asked for a record beyond the maximum number of "
                                    "records: ")
                     + table_path + QStringLiteral(" Row: ") + QString::number(row));
        return QString();
    }
    const qint64 block = row / rows_per_block;
    read_block(block);
    const qint64 k = row - block * rows_per_block;
    if (k >= block_lines.size()) {
        log_critical(QStringLiteral("Table asked for a record beyond the number of lines in the "
                                    "block: ")
                     + table_path + QStringLiteral(" Line number: ") + QString::number(k));
        return QString();
    }
    return decrypt(block_lines.at(k));
}

QString bw_table::get_record(QString bwid)
{
    const auto found = id_hash.constFind(bwid);
    if (found == id_hash.constEnd())
        return QString();
    return get_record_at(found.value());
}

qint64 bw_table::find_row_number(QString bwid) const
{
    return id_hash.value(bwid, -1);
}

bool bw_table::delete_record(qint64 row, QString bwid)
{
    if (row < 0)
        return false;
    if (row >= max_records) {
        log_critical(QStringLiteral("Table asked to delete a record beyond the maximum number of "
                                    "records: ")
                     + table_path);
        return false;
    }
    const qint64 block = row / rows_per_block;
    read_block(block);
    const qint64 k = row - block * rows_per_block;
    if (k >= block_lines.size()) {
        log_critical(QStringLiteral("Table asked for a record beyond the number of lines in the "
                                    "block: ")
                     + table_path);
        return false;
    }
    // An empty row is already free; listing it twice would let two records share it.
    if (block_lines.at(k).isEmpty()) {
        log_critical(QStringLiteral("Table asked to delete a row that is already empty: ")
                     + table_path + QStringLiteral(" Row: ") + QString::number(row));
        return false;
    }
    if (bwid.isEmpty())
        bwid = bw_string(decrypt(block_lines.at(k))).get_string(bwid_tag);
    const auto indexed = id_hash.constFind(bwid);
    const bool was_indexed = indexed != id_hash.constEnd();
    const qint64 indexed_row = was_indexed ? indexed.value() : -1;
    index_remove(bwid);
    block_lines[k].clear();
    if (!write_block()) {
        // Nothing changed on disk, so nothing may change in memory.
        if (was_indexed)
            index_insert(bwid, indexed_row);
        current_block = -1;
        block_lines.clear();
        return false;
    }
    unused_rows.append(row);
    return true;
}

bool bw_table::delete_record(qint64 row)
{
    return delete_record(row, QString());
}

bool bw_table::delete_record(QString bwid)
{
    const auto found = id_hash.constFind(bwid);
    if (found == id_hash.constEnd())
        return false;
    return delete_record(found.value(), bwid);
}

QString bw_table::amend_record(QString record)
{
    QString bwid = bw_string(record).get_string(bwid_tag);
    if (bwid.isEmpty()) {
        bwid = log.generate_unique_id(id_prefix);
        record.prepend(QStringLiteral("\n<bwid>") + bwid + QStringLiteral("</bwid>\n"));
    }

    // What the row choice changes in memory, so that a failure can undo it.
    bool new_id = false;
    bool took_unused = false;
    bool raised_max = false;
    qint64 row;
    const auto found = id_hash.constFind(bwid);
    if (found != id_hash.constEnd()) {
        row = found.value();
    } else {
        if (!unused_rows.isEmpty()) {
            row = unused_rows.takeFirst();
            took_unused = true;
        } else {
            row = max_records++;
            raised_max = true;
        }
        index_insert(bwid, row);
        new_id = true;
    }
    auto undo = [&]() {
        if (new_id)
            index_remove(bwid);
        if (took_unused)
            unused_rows.prepend(row);
        if (raised_max)
            --max_records;
    };

    const qint64 block = row / rows_per_block;
    read_block(block);
    if (current_block != block) {
        // The block file exists but cannot be read: writing it would lose its records.
        log_critical(QStringLiteral("Table amend_record refused to write into a block that could "
                                    "not be read: ")
                     + table_path + QString::number(block));
        undo();
        return QString();
    }
    const qint64 k = row - block * rows_per_block;
    const qint64 n = block_lines.size();
    if (k < n) {
        block_lines[k] = encrypt(record);
    } else if (k == n) {
        block_lines.append(encrypt(record));
    } else {
        log_critical(QStringLiteral("Table attempted to write to a block beyond its current size:  ")
                     + table_path);
        undo();
        return QString();
    }
    if (!write_block()) {
        undo();
        current_block = -1;
        block_lines.clear();
        return QString();
    }
    return bwid;
}
