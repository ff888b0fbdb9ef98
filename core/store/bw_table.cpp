#include "core/store/bw_table.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const bw_table::block_separator = "bwv66qk\n\n";
const char *const bw_table::cipher_marker = "bw8e334bjn";
const char *const bw_table::cipher_once_marker = "bw9e334bjn";
const char *const bw_table::pictures_marker = "bw7e334bjn";
const char *const bw_table::picture_extension = ".bwpic";
const char *const bw_table::pictures_check_file = "dbpicturescheck";
const char *const bw_table::hash_file = "dbhash";
const char *const bw_table::unused_file = "dbunused";
const char *const bw_table::journal_file = "dbjournal";
const char *const bw_table::redo_file = "dbredo";
const qsizetype bw_table::kept_bytes_limit = 4 * 1024 * 1024;
void (*bw_table::file_step_hook)(const char *step, const QString &path) = nullptr;

namespace {
// Changes reach the block and index files this long after the last of them,
// or once the journal holds this many bytes.
const int index_flush_delay_ms = 1000;
const qint64 journal_limit = 16 * 1024 * 1024;
const QString bwid_tag = QStringLiteral("bwid");
}

bw_table::bw_table(QObject *parent, QString folder, qint64 rows_per_block_, QString id_prefix_,
                   e_encryption_type type)
    : QObject(parent),
      max_records(0),
      block_as_in_file(true),
      last_row_read(-2),
      block_extension(QStringLiteral(".bwdb")),
      id_prefix(id_prefix_),
      rows_per_block(rows_per_block_ < 1 ? 1 : rows_per_block_),
      current_block(-1),
      known_blocks(0),
      encryption_type(type),
      index_current(false),
      batch_depth(0),
      batch_failed(false),
      journal_size(0),
      journal_applied(0),
      journal_broken(false),
      redo_fd(-1),
      redo_clear(false)
{
    cipher.initialize();
    idle_flush.setSingleShot(true);
    idle_flush.setInterval(index_flush_delay_ms);
    connect(&idle_flush, &QTimer::timeout, this, [this]() {
        const qint64 since = last_change.isValid() ? last_change.elapsed() : index_flush_delay_ms;
        if (since < index_flush_delay_ms)
            idle_flush.start(int(index_flush_delay_ms - since));
        else
            apply_changes(false);
    });

    table_path = path_of(folder);
    table_name = table_path.mid(table_path.lastIndexOf(QLatin1Char('/')) + 1);
    // A folder that may not be used (a link, another user's) leaves the table
    // empty, its records untouched where they are, and the program running;
    // the refusal is logged, and told where another user may have caused it.
    if (!this->folder.open(folder, true)) {
        log.log_event(ls_critical, QStringLiteral("Database table cannot be opened: ") + this->folder.why(),
                      le_shared_classes);
        return;
    }
    remove_temporary_files();
    // Before anything is read: a block a crash left half written is whole again.
    replay_redo();

    qint64 blocks = 0;
    while (blocks < max_block_files && this->folder.exists(block_name(blocks)))
        ++blocks;
    known_blocks = blocks;
    // The last block's lines are counted without its records read: a block
    // of screens of pictures may be hundreds of megabytes.
    if (blocks > 0) {
        qsizetype lines = 0;
        if (scan_block(blocks - 1)) {
            lines = known_spans.value(blocks - 1).size();
        } else {
            read_block(blocks - 1);
            lines = line_count();
        }
        max_records = (blocks - 1) * rows_per_block + lines;
    }
    holds_pictures = !kept_pictures(this->folder, table_name).isEmpty();
    pictures_unsure = holds_pictures && this->folder.exists(table_name + QLatin1String(pictures_check_file));
    // Made before a first picture a crash then kept from being written.
    if (!holds_pictures)
        this->folder.remove(table_name + QLatin1String(pictures_check_file));

    if (load_index() && index_agrees_with_blocks(blocks))
        index_current = true;
    else
        rebuild_index(blocks);
    replay_journal();
    let_go_of_large_buffers(true);
}

bw_table::~bw_table()
{
    batch_depth = 0;
    apply_changes(true);
    remove_unnamed_pictures();
    remove_redo_file();
    if (redo_fd >= 0)
        ::close(redo_fd);
}

// A killed write leaves its temporary file behind; only this table's own are
// removed (the folder is the table's alone).
void bw_table::remove_temporary_files()
{
    const QRegularExpression own(QStringLiteral("^(") + QRegularExpression::escape(table_name)
                                 + QStringLiteral("(\\d+\\.bwdb|dbhash|dbunused)\\.bwtmp\\.[A-Za-z0-9]{6}|\\.bw_write_[a-z0-9]+)$"));
    for (const QString &file : folder.names(QString(), false))
        if (own.match(file).hasMatch())
            folder.remove(file);
}

namespace {
quint32 be32_at(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3];
}

qint64 be64_at(const char *p)
{
    return qint64(quint64(be32_at(p)) << 32 | be32_at(p + 4));
}

// The index file taken a piece at a time, so that its bytes and the index
// made from them are never both held whole.
struct s_index_reader
{
    static constexpr qsizetype piece = 1024 * 1024;
    QFile &file;
    qint64 left;  // bytes of the file not yet taken
    QByteArray window;  // bytes read; those from at on are not yet taken
    qsizetype at = 0;

    // The next n bytes, null when the file does not hold them.
    const char *take(qsizetype n)
    {
        if (n > left)
            return nullptr;
        if (window.size() - at < n) {
            // What is left moves to the front of the same buffer, which is
            // filled again: no fresh memory a piece.
            const qsizetype had = window.size() - at;
            std::memmove(window.data(), window.constData() + at, size_t(had));
            at = 0;
            const qsizetype more = qsizetype(std::min<qint64>(left - had, std::max<qsizetype>(n - had, piece)));
            window.resize(had + more);
            if (file.read(window.data() + had, more) != more)
                return nullptr;
        }
        const char *bytes = window.constData() + at;
        at += n;
        left -= n;
        return bytes;
    }
};

// Both readers bound every count by the bytes that are there, so a damaged
// count cannot make them reserve more than the file could hold.
bool read_index(QFile &file, QHash<QString, qint64> &index)
{
    s_index_reader in{file, file.size(), QByteArray(), 0};
    const qint64 size = in.left;
    const char *p = in.take(4);
    if (!p)
        return false;
    const quint32 count = be32_at(p);
    if (count > quint64(size - 4) / 12)
        return false;
    index.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        if (!(p = in.take(4)))
            return false;
        const quint32 length = be32_at(p);
        QString id;
        if (length != 0xffffffffu) {
            if (length % 2 != 0 || quint64(in.left) < quint64(length) + 8)
                return false;
            p = in.take(length);
            if (!p)
                return false;
            id.resize(length / 2);
            // A whole id at a time: the swap of every character's bytes is Qt's own vector loop.
            qFromBigEndian<quint16>(p, length / 2, id.data());
        }
        if (!(p = in.take(8)))
            return false;
        index.insert(id, be64_at(p));
    }
    // An id listed twice is not an index this table wrote.
    return in.left == 0 && quint32(index.size()) == count;
}

bool parse_rows(const QByteArray &bytes, QList<qint64> &rows)
{
    if (bytes.size() < 4)
        return false;
    const quint32 count = be32_at(bytes.constData());
    if (quint64(bytes.size() - 4) != quint64(count) * 8)
        return false;
    rows.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        rows.append(be64_at(bytes.constData() + 4 + 8 * i));
    return true;
}
}

// False when the index files are missing (a change was under way), unreadable or damaged.
bool bw_table::load_index()
{
    id_hash.clear();
    unused_rows.clear();
    QFile hash;
    if (!folder.open_file(hash, table_name + QLatin1String(hash_file), QIODevice::ReadOnly)) {
        if (!folder.was_missing())
            log_critical(QStringLiteral("The hash file was found but could not be read: ") + table_path);
        return false;
    }
    if (!read_index(hash, id_hash))
        return false;
    QFile unused;
    if (!folder.open_file(unused, table_name + QLatin1String(unused_file), QIODevice::ReadOnly)) {
        if (folder.was_missing())
            return true;
        log_critical(QStringLiteral("The unused file was found but could not be read: ") + table_path);
        return false;
    }
    return parse_rows(unused.readAll(), unused_rows);
}

// Every row may be indexed or free once at most, inside the table; and the
// last block, where appends land, must match the index line by line.
bool bw_table::index_agrees_with_blocks(qint64 blocks)
{
    std::vector<unsigned char> seen(size_t(max_records), 0);
    const QString mismatch = QStringLiteral("The hash file does not match the blocks and has been "
                                            "recreated: ")
                             + table_path;
    for (auto it = id_hash.cbegin(); it != id_hash.cend(); ++it) {
        const qint64 row = it.value();
        if (row < 0 || row >= max_records || seen[size_t(row)]) {
            log_critical(mismatch);
            return false;
        }
        seen[size_t(row)] = 1;
    }
    for (qint64 row : std::as_const(unused_rows)) {
        if (row < 0 || row >= max_records || seen[size_t(row)]) {
            log_critical(QStringLiteral("The hash file failed a check of unused rows and has been "
                                        "recreated: ")
                         + table_path);
            return false;
        }
        seen[size_t(row)] = 2;
    }
    // Each line's id is read from its start, its pictures never.
    for (qint64 row = (blocks - 1) * rows_per_block; blocks > 0 && row < max_records; ++row) {
        QString bwid;
        bool empty = false;
        // A block that cannot be read leaves the index as it is.
        if (!row_id(row, bwid, empty))
            return true;
        const bool agrees = empty ? seen[size_t(row)] != 1 : id_hash.value(bwid, -1) == row;
        if (!agrees) {
            log_critical(mismatch);
            return false;
        }
    }
    return true;
}

void bw_table::rebuild_index(qint64 blocks)
{
    id_hash.clear();
    unused_rows.clear();
    index_current = false;
    // Lines written by others may name pictures no longer, or none.
    pictures_unsure = holds_pictures;
    for (qint64 b = 0; b < blocks; ++b) {
        // Each line's id from its start: a block too large to keep is not
        // read whole, a small one is, once.
        know_large_block(b);
        if (!large_block(b)) {
            read_block(b);
            if (current_block != b)
                continue;  // unreadable: its rows are neither indexed nor free
        }
        QList<qint64> without_id;
        const qsizetype lines = current_block == b ? line_count() : known_spans.value(b).size();
        for (qint64 k = 0; k < lines; ++k) {
            const qint64 row = b * rows_per_block + k;
            QString bwid;
            bool empty = false;
            if (!row_id(row, bwid, empty))
                break;  // unreadable from here on: neither indexed nor free
            if (empty) {
                unused_rows.append(row);
                continue;
            }
            if (bwid.isEmpty()) {
                without_id.append(k);
                unused_rows.append(row);
                continue;
            }
            id_hash.insert(bwid, row);
        }
        if (without_id.isEmpty())
            continue;
        QList<std::pair<qsizetype, QByteArray>> emptied;
        for (qint64 k : std::as_const(without_id))
            emptied.append({k, QByteArray()});
        read_block(b);
        const bool written = current_block == b && write_block(emptied);
        // The record may carry passwords: only its place goes to the log.
        for (qint64 k : std::as_const(without_id)) {
            const qint64 row = b * rows_per_block + k;
            if (written) {
                log_critical(QStringLiteral("Line in table found without bwid. Path: ") + table_path
                             + QStringLiteral(" Row: ") + QString::number(row));
            } else {
                unused_rows.removeOne(row);
                log_critical(QStringLiteral("Table could not empty a line without bwid. Path: ") + table_path
                             + QStringLiteral(" Row: ") + QString::number(row));
            }
        }
        if (!written)
            drop_block();
    }
    save_hash();
}

QString bw_table::block_file(qint64 block) const
{
    return table_path + QString::number(block) + block_extension;
}

QString bw_table::block_name(qint64 block) const
{
    return table_name + QString::number(block) + block_extension;
}

// Files numbered beyond the table's last block are not part of it, but would
// join it at the next opening once a new block closes the gap before them,
// bringing back old lines and ids. They are renamed, not removed, so their
// lines stay for whoever wants them.
bool bw_table::set_aside_blocks_from(qint64 block)
{
    for (qint64 b = block; b < max_block_files; ++b) {
        const QString path = block_file(b);
        const QString name = block_name(b);
        if (!folder.exists(name)) {
            if (b == block)
                continue;
            return true;
        }
        if (b == current_block)
            drop_block();
        known_spans.remove(b);
        bool moved = false;
        for (int n = 0; n < 100 && !moved; ++n) {
            const QString aside = name + QStringLiteral(".aside") + (n ? QString::number(n) : QString());
            moved = !folder.exists(aside) && folder.rename(name, aside);
        }
        if (!moved) {
            log_critical(QStringLiteral("Table could not set aside a block file beyond its end: ") + path);
            return false;
        }
        log_critical(QStringLiteral("Table set aside a block file beyond its end: ") + path);
    }
    return true;
}

void bw_table::log_critical(const QString &message)
{
    log.log_event(ls_critical, message, le_shared_classes);
}

QByteArray bw_table::encrypt(const QString &record)
{
    switch (encryption_type) {
    case et_plain:
        return record.toUtf8();
    case et_encrypted: {
        // The marker and the cipher's text made once, in one buffer: a record
        // holding pictures' Base64 is not coded into Base64 twice more; its
        // pictures are kept apart, each once.
        const QByteArray text = record.toUtf8();
        QByteArray line;
        if (take_pictures_out(text, line))
            return line;
        line = cipher_once_marker;
        cipher.append_enciphered_once(line, text);
        return line;
    }
    default:
        return record.toUtf8().toBase64();
    }
}

QString bw_table::decrypt(QByteArrayView line)
{
    const QByteArrayView once(cipher_once_marker);
    if (line.startsWith(QByteArrayView(pictures_marker))) {
        QByteArray bytes;
        decrypt_bytes(line, bytes);
        return QString::fromUtf8(bytes);
    }
    if (line.startsWith(once))
        return bw_string::from_utf8_to_zero(cipher.decipher_once(line.sliced(once.size())));
    if (ciphered_line(line))
        return cipher.decrypt_to_string(line.sliced(10).toByteArray());
    if (line.indexOf(QByteArrayView("<bwid>")) < 0)
        return bw_string::from_utf8_to_zero(QByteArray::fromBase64(line.toByteArray()));
    return QString::fromUtf8(line);
}

void bw_table::decrypt_bytes(QByteArrayView line, QByteArray &bytes)
{
    const QByteArrayView once(cipher_once_marker);
    if (line.startsWith(QByteArrayView(pictures_marker))) {
        QByteArray plain;
        cipher.decipher_once_into(line.sliced(once.size()), plain);
        put_pictures_back(plain, bytes);
        return;
    }
    if (line.startsWith(once)) {
        cipher.decipher_once_into(line.sliced(once.size()), bytes);
    } else if (ciphered_line(line)) {
        cipher.decrypt_into(line.sliced(10), bytes);
    } else if (line.indexOf(QByteArrayView("<bwid>")) < 0) {
        bw_encrypt::from_base64(line, bytes);
    } else {
        // A plain line is its text whole, a zero byte too.
        bytes.resize(line.size());
        if (!line.isEmpty())
            std::memcpy(bytes.data(), line.data(), size_t(line.size()));
        return;
    }
    // A deciphered text ends at its first zero byte.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
}

// The file is opened without a look for it first: a block that is not there
// reads as empty.
void bw_table::read_block(qint64 block)
{
    if (block == current_block)
        return;
    drop_block();
    if (block_owed(block))
        return;
    // Read as bytes and drop carriage returns ourselves: Qt's text mode does it
    // a character at a time. Into the bytes kept from the block before,
    // without fresh memory.
    const int fd = open_in_folder(block_name(block), O_RDONLY);
    if (fd < 0 && folder.was_missing()) {
        current_block = block;
        return;
    }
    struct stat status;
    bool read = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (read) {
        block_bytes.resize(qsizetype(status.st_size));
        qsizetype got = 0;
        while (got < block_bytes.size()) {
            const ssize_t n = ::read(fd, block_bytes.data() + got, size_t(block_bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        read = got == block_bytes.size();
    }
    if (fd >= 0)
        ::close(fd);
    if (!read) {
        block_bytes.resize(0);
        log_critical(QStringLiteral("Table read_file asked to read a file that could not be read ")
                     + table_path + QString::number(block));
        return;
    }
    const bool carriage_returns = block_bytes.contains('\r');
    if (carriage_returns)
        block_bytes.removeIf([](char c) { return c == '\r'; });
    // The separator is "bwv66qk" and two line feeds: look for line feeds, which
    // enciphered lines never hold, rather than for the whole pattern.
    const char *const start = block_bytes.constData();
    const char *const end = start + block_bytes.size();
    const char *from = start;
    const char *scan = from;
    // Room for a block's lines at once: the places are kept, not grown into.
    line_spans.reserve(qMin<qsizetype>(qsizetype(rows_per_block) + 1, 4096));
    for (;;) {
        if (end - scan < 9)
            break;
        const char *feed = static_cast<const char *>(std::memchr(scan + 7, '\n', size_t(end - scan - 7)));
        if (!feed || feed + 1 >= end)
            break;
        if (feed[1] == '\n' && std::memcmp(feed - 7, "bwv66qk", 7) == 0) {
            line_spans.append({from - start, feed - 7 - from});
            from = scan = feed + 2;
        } else {
            scan = feed - 6;
        }
    }
    line_spans.append({from - start, end - from});
    if (line_spans.size() > rows_per_block) {
        // Its extra lines would take the row numbers of the next block.
        log_critical(QStringLiteral("Table block has more lines than rows per block; the lines beyond "
                                    "are not part of the table: ")
                     + table_path + QString::number(block));
        line_spans.resize(rows_per_block);
    }
    current_block = block;
    block_as_in_file = !carriage_returns;
    // Where the carriage returns were dropped the places are not the file's.
    if (carriage_returns)
        known_spans.remove(block);
    else
        known_spans.insert(block, line_spans);
}

// One line of a block whose places are known, read alone: false, and the
// places forgotten, unless the separators stand where they were.
bool bw_table::read_line(qint64 block, qint64 k, QByteArray &line)
{
    const auto spans = known_spans.constFind(block);
    if (spans == known_spans.constEnd() || k >= spans->size() || !blocks_owed.isEmpty())
        return false;
    const qsizetype separator = qsizetype(std::strlen(block_separator));
    const auto [start, length] = spans->at(k);
    const bool last = k == spans->size() - 1;
    const qsizetype before = start > 0 ? separator : 0;
    const qsizetype wanted = before + length + separator;
    line.resize(wanted);
    const int fd = open_in_folder(block_name(block), O_RDONLY);
    ssize_t got = -1;
    if (fd >= 0) {
        do
            got = ::pread(fd, line.data(), size_t(wanted), off_t(start - before));
        while (got < 0 && errno == EINTR);
        ::close(fd);
    }
    const char *bytes = line.constData();
    const bool in_place = got == (last ? wanted - separator : wanted)
                          && (before == 0 || std::memcmp(bytes, block_separator, size_t(separator)) == 0)
                          && (last || std::memcmp(bytes + before + length, block_separator, size_t(separator)) == 0);
    if (!in_place) {
        known_spans.remove(block);
        return false;
    }
    line.truncate(before + length);
    line.remove(0, before);
    return true;
}

bool bw_table::large_block(qint64 block) const
{
    const auto spans = known_spans.constFind(block);
    return spans != known_spans.constEnd() && !spans->isEmpty()
           && spans->last().first + spans->last().second > kept_bytes_limit;
}

void bw_table::drop_block()
{
    current_block = -1;
    block_as_in_file = true;
    block_bytes.resize(0);
    // The places are kept for the block (known_spans): let go of, not
    // emptied, which would make a copy of their whole room first.
    line_spans = {};
}

qsizetype bw_table::line_count() const
{
    return line_spans.size();
}

QByteArrayView bw_table::line_at(qsizetype k) const
{
    const auto &span = line_spans.at(k);
    return QByteArrayView(block_bytes.constData() + span.first, span.second);
}

bool bw_table::line_is_empty(QByteArrayView line)
{
    if (line.isEmpty())
        return true;
    // A pictures line's list is never empty; its pictures need not be read.
    QByteArray plain;
    line_plain(line, plain);
    return plain.isEmpty();
}

bool bw_table::write_block(const QList<std::pair<qsizetype, QByteArray>> &changed)
{
    return stage_block(changed) && commit_blocks();
}

namespace {
void put_32(unsigned char *&p, quint32 value)
{
    p[0] = value >> 24;
    p[1] = value >> 16;
    p[2] = value >> 8;
    p[3] = value;
    p += 4;
}

void put_64(unsigned char *&p, qint64 value)
{
    put_32(p, quint32(quint64(value) >> 32));
    put_32(p, quint32(quint64(value)));
}

// The index as a Qt 4.8 QDataStream writes a QHash<QString, qint64>: the count,
// then each id (byte length, UTF-16 big-endian) and its row. Written by hand
// because the stream swaps bytes one character at a time.
qsizetype entry_size(const QString &id)
{
    return 12 + (id.isNull() ? 0 : 2 * id.size());
}

void put_entry(unsigned char *&p, const QString &id, qint64 row)
{
    if (id.isNull()) {
        put_32(p, 0xffffffffu);
    } else {
        put_32(p, quint32(id.size() * 2));
        qToBigEndian<quint16>(id.utf16(), id.size(), p);
        p += 2 * id.size();
    }
    put_64(p, row);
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

QByteArray serialize_rows(const QList<qint64> &rows)
{
    QByteArray out(4 + 8 * rows.size(), Qt::Uninitialized);
    unsigned char *p = reinterpret_cast<unsigned char *>(out.data());
    put_32(p, quint32(rows.size()));
    for (qint64 row : rows)
        put_64(p, row);
    return out;
}


// "dbhash" goes last: while it is missing, the next opening rebuilds both files.
bool write_index_files(bw_private_folder &folder, const QString &table_path, const QList<QByteArrayView> &index,
                       const QList<qint64> &free_rows)
{
    bw_string log;
    const QString name = table_path.mid(table_path.lastIndexOf(QLatin1Char('/')) + 1);
    if (bw_table::file_step_hook)
        bw_table::file_step_hook("index", table_path + QLatin1String(bw_table::unused_file));
    if (!bw_table::replace_file(folder, name + QLatin1String(bw_table::unused_file), serialize_rows(free_rows))) {
        log.log_event(ls_critical,
                      QStringLiteral("Table save_hash asked to write an unused rows file that could not be written ")
                          + table_path + QLatin1String(bw_table::unused_file),
                      le_shared_classes);
        return false;
    }
    if (bw_table::file_step_hook)
        bw_table::file_step_hook("index", table_path + QLatin1String(bw_table::hash_file));
    if (!bw_table::replace_file(folder, name + QLatin1String(bw_table::hash_file), index)) {
        log.log_event(ls_critical,
                      QStringLiteral("Table save_hash asked to write a hash file that could not be written ")
                          + table_path + QLatin1String(bw_table::hash_file),
                      le_shared_classes);
        return false;
    }
    return true;
}
}

QString bw_table::path_of(const QString &folder)
{
    return folder + QLatin1Char('/') + folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
}

void bw_table::append_index_entry(QByteArray &entries, const QString &bwid, qint64 row)
{
    const qsizetype at = entries.size();
    entries.resize(at + entry_size(bwid));
    unsigned char *p = reinterpret_cast<unsigned char *>(entries.data()) + at;
    put_entry(p, bwid, row);
}

bool bw_table::save_index(const QString &folder, quint32 count, const QList<QByteArray> &entries,
                          const QList<qint64> &free_rows)
{
    QByteArray head(4, Qt::Uninitialized);
    unsigned char *p = reinterpret_cast<unsigned char *>(head.data());
    put_32(p, count);
    QList<QByteArrayView> index{head};
    for (const QByteArray &piece : entries)
        index.append(piece);
    bw_private_folder table_folder;
    return table_folder.open(folder) && write_index_files(table_folder, path_of(folder), index, free_rows);
}

bool bw_table::save_hash()
{
    if (!write_index_files(folder, table_path, {serialize_index(id_hash)}, unused_rows))
        return false;
    index_current = true;
    return true;
}

void bw_table::changed()
{
    // Past its limit the journal's changes go into the blocks one group at a
    // change until all are there: writing them all at once held one change
    // for most of a second at a million records.
    if (journal_size - journal_applied + journal_waiting.size() > journal_limit)
        apply_changes(false, true);
    if (batch_depth == 0) {
        // The timer is not started again at each change, which would cost
        // more than the change's own bookkeeping: when it ends before a
        // second has passed since the last change, it waits the rest.
        last_change.start();
        if (!idle_flush.isActive())
            idle_flush.start(index_flush_delay_ms);
    }
}

bool bw_table::flush()
{
    return apply_changes(true);
}

void bw_table::begin_batch()
{
    if (batch_depth++ == 0)
        batch_failed = false;
}

bool bw_table::end_batch()
{
    if (batch_depth > 1) {
        --batch_depth;
        return true;
    }
    batch_depth = 0;
    return apply_changes(false) && !batch_failed;
}

bool bw_table::line_of_row(qint64 row, QByteArrayView &line)
{
    if (row < 0)
        return false;
    if (row > max_records) {
        log_critical(QStringLiteral("Table asked for a record beyond the maximum number of "
                                    "records: ")
                     + table_path + QStringLiteral(" Row: ") + QString::number(row));
        return false;
    }
    const auto pending = pending_lines.constFind(row);
    if (pending != pending_lines.constEnd()) {
        line = *pending;
        return true;
    }
    const qint64 block = row / rows_per_block;
    const qint64 k = row - block * rows_per_block;
    const bool next_row = row == last_row_read + 1;
    last_row_read = row;
    know_large_block(block);
    // A record at random is read alone; rows read one after the other read
    // their block once, unless it is too large to keep.
    if (block != current_block && (!next_row || large_block(block)) && read_line(block, k, line_read)) {
        line = line_read;
        return true;
    }
    read_block(block);
    if (k >= line_count()) {
        log_critical(QStringLiteral("Table asked for a record beyond the number of lines in the "
                                    "block: ")
                     + table_path + QStringLiteral(" Line number: ") + QString::number(k));
        return false;
    }
    line = line_at(k);
    return true;
}

QString bw_table::get_record_at(qint64 row)
{
    QByteArrayView line;
    const QString record = line_of_row(row, line) ? decrypt(line) : QString();
    let_go_of_large_buffers(false);
    return record;
}

void bw_table::get_record_bytes_at(qint64 row, QByteArray &bytes)
{
    QByteArrayView line;
    if (line_of_row(row, line))
        decrypt_bytes(line, bytes);
    else
        bytes.truncate(0);
    let_go_of_large_buffers(false);
}

QString bw_table::get_record(QString bwid)
{
    const auto found = id_hash.constFind(bwid);
    if (found == id_hash.constEnd())
        return QString();
    return get_record_at(found.value());
}

void bw_table::get_record_bytes(const QString &bwid, QByteArray &bytes)
{
    const auto found = id_hash.constFind(bwid);
    if (found == id_hash.constEnd())
        bytes.truncate(0);
    else
        get_record_bytes_at(found.value(), bytes);
}

qint64 bw_table::find_row_number(QString bwid) const
{
    return id_hash.value(bwid, -1);
}

// The stored line of a row, from the changes not yet in its block or from the
// block; false when the row has no line (beyond its block, or unreadable).
// A block too large to keep has its lines' places found first, none of it
// kept, and is never read whole.
void bw_table::know_large_block(qint64 block)
{
    if (block == current_block || known_spans.contains(block))
        return;
    struct stat status;
    if (::fstatat(folder.descriptor(), QFile::encodeName(block_name(block)).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(status.st_mode) && status.st_size > off_t(kept_bytes_limit))
        scan_block(block);
}

bool bw_table::stored_line(qint64 row, QByteArray &line)
{
    const auto pending = pending_lines.constFind(row);
    if (pending != pending_lines.constEnd()) {
        line = *pending;
        return true;
    }
    const qint64 block = row / rows_per_block;
    const qint64 k = row - block * rows_per_block;
    // A large block's line alone.
    know_large_block(block);
    if (block != current_block && large_block(block) && read_line(block, k, line))
        return true;
    read_block(block);
    if (current_block != block || k >= line_count())
        return false;
    line = line_at(k).toByteArray();
    return true;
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
    // A row indexed under the id holds its record: no need to read it.
    if (bwid.isEmpty() || id_hash.value(bwid, -1) != row) {
        QByteArray line;
        if (!stored_line(row, line)) {
            log_critical(QStringLiteral("Table asked for a record beyond the number of lines in the "
                                        "block: ")
                         + table_path);
            return false;
        }
        // A row that reads as nothing is already free; listing it twice would let two records share it.
        QByteArray stored;
        line_text(line, stored);
        if (stored.isEmpty()) {
            log_critical(QStringLiteral("Table asked to delete a row that is already empty: ")
                         + table_path + QStringLiteral(" Row: ") + QString::number(row));
            return false;
        }
        if (bwid.isEmpty())
            bwid = bw_string(QString::fromUtf8(stored)).get_string(bwid_tag);
    }
    note_dropped_pictures(row, QByteArrayView());
    if (!journal_change('d', row, bwid, QByteArray())) {
        drop_block();
        return false;
    }
    // An id indexed at another row keeps that row.
    if (id_hash.value(bwid, -1) == row)
        id_hash.remove(bwid);
    unused_rows.append(row);
    index_current = false;
    changed();
    let_go_of_large_buffers(false);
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
    const QString unreadable = QStringLiteral("Table amend_record refused to write into a block that could "
                                              "not be read: ");

    // What the row choice changes in memory, so that a failure can undo it.
    bool took_unused = false;
    bool raised_max = false;
    qint64 row = -1;
    const auto found = id_hash.constFind(bwid);
    const bool indexed = found != id_hash.constEnd();
    if (indexed) {
        row = found.value();
    } else {
        while (!unused_rows.isEmpty()) {
            const qint64 candidate = unused_rows.first();
            if (candidate >= 0 && candidate < max_records) {
                const qint64 block = candidate / rows_per_block;
                QByteArray line;
                if (stored_line(candidate, line)) {
                    if (line_is_empty(line)) {
                        row = unused_rows.takeFirst();
                        took_unused = true;
                        break;
                    }
                } else if (current_block != block || !folder.exists(block_name(block))) {
                    // Gone or unreadable for now, perhaps not for good: keep the row listed.
                    log_critical(unreadable + table_path + QString::number(block));
                    drop_block();
                    return QString();
                }
            }
            // Listed as free but holding a record, or outside the table: never usable.
            log_critical(QStringLiteral("Table dropped a free row that cannot be used: ") + table_path
                         + QStringLiteral(" Row: ") + QString::number(candidate));
            unused_rows.removeFirst();
            index_current = false;
        }
        if (row < 0) {
            row = max_records++;
            raised_max = true;
        }
    }
    auto undo = [&]() {
        if (took_unused)
            unused_rows.prepend(row);
        if (raised_max)
            --max_records;
    };

    const qint64 block = row / rows_per_block;
    const qint64 k = row - block * rows_per_block;
    if (block >= known_blocks) {
        if (!set_aside_blocks_from(block)) {
            undo();
            return QString();
        }
        known_blocks = block + 1;
    }
    // An append goes after the last line of the last block; only the first
    // line of a block whose file is there needs a look, in case the file
    // could not be read when the table opened.
    if (raised_max && k == 0 && block < known_blocks && folder.exists(block_name(block))) {
        read_block(block);
        if (current_block != block) {
            // The block file exists but cannot be read: writing it would lose its records.
            log_critical(unreadable + table_path + QString::number(block));
            undo();
            return QString();
        }
        if (line_count() > 0 && !(line_count() == 1 && line_at(0).isEmpty())) {
            log_critical(QStringLiteral("Table attempted to write to a block beyond its current size:  ")
                         + table_path);
            undo();
            return QString();
        }
    }
    const QByteArray line = encrypt(record);
    if (line.isEmpty() && !record.isEmpty()) {
        undo();
        return QString();
    }
    if (indexed)
        note_dropped_pictures(row, line);
    if (!journal_change('a', row, bwid, line)) {
        // Pictures it wrote that no line names go at the close.
        for (const QByteArray &name : line_pictures(line))
            pictures_dropped.insert(name);
        undo();
        drop_block();
        return QString();
    }
    // An id already indexed keeps its row: a second look in a large index costs more than the change.
    // Only then do the index files no longer match: a run of changes to
    // records already there never writes them again.
    if (!indexed) {
        id_hash.insert(bwid, row);
        index_current = false;
    }
    changed();
    let_go_of_large_buffers(false);
    return bwid;
}
