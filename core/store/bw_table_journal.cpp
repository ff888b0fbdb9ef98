// The table's journal: each change is appended as one entry, and the changes
// held in memory are brought into the block and index files in batches.
//
// An entry: quint32 length of the body, quint32 CRC-32 of the body, then the
// body: one byte 'a' (a record stored) or 'd' (a row emptied), the row as
// qint64, the id's UTF-8 length as quint32 and its bytes, then the stored
// line's UTF-8 bytes (none for 'd'). Numbers are big-endian, as in the index
// files. Every entry sets a row to a line whatever the row held, so applying
// a journal again over files that already hold some of it does no harm.
//
// The redo file: a page of 4096 bytes that begins with the length of the
// body as qint64, then the body: for each block, the block, the place in its
// file where its new bytes go, the file's size after and the bytes' length
// (qint64 each, big-endian), then the bytes. The body is written and synced
// first, then its length: a length other than 0 stands only before a whole
// body, and 0 marks a redo done. Bytes past the body are left from a longer
// one and mean nothing. Writing a redo again over blocks that already hold it
// does no harm. The file is written past the page cache where the file
// system allows it, in whole pages: it is read only after a crash.
#include "core/store/bw_table.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <zlib.h>

namespace {
const qint64 journal_index_limit = 64 * 1024 * 1024;
const qsizetype entry_head = 8;       // length and checksum
const qsizetype body_fixed = 1 + 8 + 4;  // kind, row, id length
const qsizetype redo_head = 8;        // the body's length
const qsizetype redo_page = 4096;
alignas(redo_page) const char redo_done[redo_page] = {};
const qsizetype redo_record_head = 4 * 8;
// The blocks' new bytes go through the redo file in groups of about this
// size, so that neither the file nor the memory holds a whole large batch.
const qsizetype redo_group_limit = 8 * 1024 * 1024;
// A journal taken in after a crash goes into the blocks when its changes in
// memory pass a group's size.
const qint64 replay_group_limit = redo_group_limit;

// The CRC-32 of zlib and of the file formats that use it.
quint32 crc32_of(const char *data, qsizetype size)
{
    uLong c = crc32(0L, Z_NULL, 0);
    for (qsizetype at = 0; at < size;) {
        const uInt piece = uInt(std::min<qsizetype>(size - at, 1 << 30));
        c = crc32(c, reinterpret_cast<const Bytef *>(data + at), piece);
        at += piece;
    }
    return quint32(c);
}

void append_32(QByteArray &out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

quint32 read_32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3];
}

qint64 read_64(const char *p)
{
    return qint64(quint64(read_32(p)) << 32 | read_32(p + 4));
}

void step(const char *kind, const QString &path)
{
    if (bw_table::file_step_hook)
        bw_table::file_step_hook(kind, path);
}

bool write_all_at(int fd, const char *data, qsizetype size, qint64 at)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(size), off_t(at));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
        at += written;
    }
    return true;
}

struct s_redo_record
{
    qint64 block;
    qint64 from;
    qint64 size;
    QByteArrayView bytes;
};

// The records of a redo body; false when it is not one this table could have written.
bool parse_redo(QByteArrayView body, qint64 max_blocks, QList<s_redo_record> &records)
{
    const char *p = body.data();
    for (qsizetype at = 0; at < body.size();) {
        if (body.size() - at < redo_record_head)
            return false;
        s_redo_record record{read_64(p + at), read_64(p + at + 8), read_64(p + at + 16), {}};
        const qint64 length = read_64(p + at + 24);
        at += redo_record_head;
        if (record.block < 0 || record.block >= max_blocks || record.from < 0 || length < 0
            || length > body.size() - at || record.size < record.from || record.size - record.from < length)
            return false;
        record.bytes = QByteArrayView(p + at, qsizetype(length));
        records.append(record);
        at += qsizetype(length);
    }
    return true;
}
}

bool bw_table::journal_change(char op, qint64 row, const QString &bwid, const QByteArray &line)
{
    if (journal_broken) {
        log_critical(QStringLiteral("Table refused a change while its journal cannot be trusted: ") + table_path);
        return false;
    }
    const QByteArray id = bwid.toUtf8();
    const QByteArray &stored = line;
    QByteArray &entry = journal_entry;
    entry.resize(0);
    entry.reserve(entry_head + body_fixed + id.size() + stored.size());
    append_32(entry, quint32(body_fixed + id.size() + stored.size()));
    append_32(entry, 0);
    entry.append(op);
    append_32(entry, quint32(quint64(row) >> 32));
    append_32(entry, quint32(quint64(row)));
    append_32(entry, quint32(id.size()));
    entry.append(id);
    entry.append(stored);
    const quint32 crc = crc32_of(entry.constData() + entry_head, entry.size() - entry_head);
    for (int i = 0; i < 4; ++i)
        entry[4 + i] = char(crc >> (24 - 8 * i));
    if (batch_depth > 0)
        journal_waiting.append(entry);
    else if (!write_journal(entry))
        return false;
    pending_lines.insert(row, line);
    return true;
}

// One write; a short one is cut off again, since an entry after a torn one
// would never be read back.
bool bw_table::write_journal(const QByteArray &entries)
{
    if (entries.isEmpty())
        return true;
    if (journal_broken)
        return false;
    const QString path = table_path + QLatin1String(journal_file);
    if (!journal.isOpen()) {
        if (!folder.open_file(journal, table_name + QLatin1String(journal_file),
                              QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            log_critical(QStringLiteral("Table could not open its journal: ") + path);
            return false;
        }
        // Tables hold the station's users and results: readable by the owner only.
        ::fchmod(journal.handle(), S_IRUSR | S_IWUSR);
        journal_size = journal.size();
    }
    step("journal", path);
    if (journal.write(entries) == entries.size()) {
        journal_size += entries.size();
        return true;
    }
    log_critical(QStringLiteral("Table could not write to its journal: ") + path);
    if (!journal.resize(journal_size)) {
        journal_broken = true;
        log_critical(QStringLiteral("Table could not cut a torn entry off its journal: ") + path);
    }
    return false;
}

bool bw_table::write_waiting_entries()
{
    const QByteArray entries = journal_waiting;
    journal_waiting.clear();
    return write_journal(entries);
}

// Applies the entries of a journal that a crash left behind, in order, up to
// the first that is torn or does not fit the table, then brings the files up
// to date. Runs once the index has been loaded or rebuilt. The journal is
// read a piece at a time, and its changes go into the blocks a group at a
// time: after a burst of large records it may be larger than memory should
// hold at once. The file stays whole until the index files are written.
void bw_table::replay_journal()
{
    const QString path = table_path + QLatin1String(journal_file);
    QFile file;
    if (!folder.open_file(file, table_name + QLatin1String(journal_file), QIODevice::ReadOnly)) {
        if (folder.was_missing())
            return;
        // Its changes cannot be applied, and must not be overwritten either.
        journal_broken = true;
        log_critical(QStringLiteral("Table could not read its journal and takes no changes: ") + path);
        return;
    }
    const qint64 size = file.size();
    QByteArray window;  // the bytes read and not yet taken, from window_at in the file
    qint64 at = 0;      // the next entry's place in the file
    const auto take = [&](qsizetype n) -> const char * {
        // The entry's bytes at its place, read on from where the window ends.
        if (window.size() < n) {
            const qsizetype had = window.size();
            window.resize(n);
            if (file.read(window.data() + had, n - had) != n - had)
                return nullptr;
        }
        return window.constData();
    };
    QSet<qint64> free_rows(unused_rows.cbegin(), unused_rows.cend());
    qint64 applied = 0;
    qint64 waiting_bytes = 0;  // of the lines taken in since the blocks were last written
    while (size - at >= entry_head + body_fixed) {
        const char *head = take(entry_head);
        if (!head)
            break;
        const quint32 length = read_32(head);
        const quint32 checksum = read_32(head + 4);
        if (length < body_fixed || quint64(length) > quint64(size - at - entry_head))
            break;
        const char *entry = take(entry_head + qsizetype(length));
        if (!entry)
            break;
        const char *body = entry + entry_head;
        if (crc32_of(body, length) != checksum)
            break;
        const char op = body[0];
        const qint64 row = qint64(quint64(read_32(body + 1)) << 32 | read_32(body + 5));
        const quint32 id_length = read_32(body + 9);
        if (quint64(id_length) > quint64(length - body_fixed))
            break;
        const QString bwid = QString::fromUtf8(body + body_fixed, id_length);
        const QByteArray line(body + body_fixed + id_length, length - body_fixed - id_length);
        if ((op != 'a' && op != 'd') || (op == 'a' && (bwid.isEmpty() || line.isEmpty()))
            || (op == 'd' && !line.isEmpty()) || row < 0 || row > max_records
            || row / rows_per_block >= max_block_files)
            break;
        const qint64 block = row / rows_per_block;
        const qint64 k = row - block * rows_per_block;
        if (!pending_lines.contains(row)) {
            // The block's lines counted without reading it whole.
            if (!scan_block(block))
                read_block(block);
            const bool readable = known_spans.contains(block) || current_block == block;
            if (!readable || blocks_owed.contains(block)) {
                // Applied later, once the block can be read; until then nothing is taken.
                journal_broken = true;
                log_critical(QStringLiteral("Table could not apply its journal to a block that could not be "
                                            "read: ")
                             + table_path + QString::number(block));
                return;
            }
            qint64 lines_now = known_spans.contains(block) ? known_spans.value(block).size() : line_count();
            while (lines_now < rows_per_block && pending_lines.contains(block * rows_per_block + lines_now))
                ++lines_now;
            if (k > lines_now || (k == lines_now && op == 'd'))
                break;
        }
        if (row == max_records) {
            if (op != 'a')
                break;
            if (block >= known_blocks) {
                if (!set_aside_blocks_from(block))
                    break;
                known_blocks = block + 1;
            }
            ++max_records;
        }
        // A record the row held before loses its index entry, so that no two
        // ids share the row; only the start of its line is read for its id.
        QString before;
        bool was_empty = true;
        if (op == 'a' && row < max_records && row_id(row, before, was_empty) && !before.isEmpty() && before != bwid
            && id_hash.value(before, -1) == row)
            id_hash.remove(before);
        pending_lines.insert(row, line);
        waiting_bytes += line.size();
        if (op == 'a') {
            id_hash.insert(bwid, row);
            if (free_rows.remove(row))
                unused_rows.removeOne(row);
        } else {
            if (id_hash.value(bwid, -1) == row)
                id_hash.remove(bwid);
            if (!free_rows.contains(row)) {
                free_rows.insert(row);
                unused_rows.append(row);
            }
        }
        index_current = false;
        ++applied;
        at += entry_head + length;
        window.remove(0, entry_head + qsizetype(length));
        // A group's worth of changes goes into the blocks now, the journal
        // kept until all are there.
        if (waiting_bytes > replay_group_limit) {
            apply_changes(false);
            waiting_bytes = 0;
        }
    }
    window = QByteArray();
    file.close();
    if (at < size)
        log_critical(QStringLiteral("Table dropped the torn end of its journal: ") + path
                     + QStringLiteral(" Bytes: ") + QString::number(size - at));
    if (applied > 0) {
        log_critical(QStringLiteral("Table applied changes from its journal: ") + path
                     + QStringLiteral(" Changes: ") + QString::number(applied));
        // The session cut short may have left pictures no line names.
        pictures_unsure = holds_pictures;
    }
    apply_changes(true);
}

// The changes in memory go into their block files, each block written once.
// The index files follow, and only then is the journal emptied, when asked
// or when the journal has grown past its limit: at a million records the id
// index is some 90 MB, too much to write after every batch. A block that
// cannot be read or written keeps its changes, and the journal stays for them.
bool bw_table::apply_changes(bool with_index, bool one_group)
{
    idle_flush.stop();
    // A group of a journal past its limit keeps the redo body and the
    // journal entry's buffer for the changes that follow: a screen of
    // pictures is some ten megabytes, and fresh memory for each would cost a
    // page fault every four kilobytes. The apply that ends the burst (the
    // idle one, a batch's end, a flush) lets them go.
    const auto let_go = qScopeGuard([this, one_group] { let_go_of_large_buffers(!one_group); });
    bool result = true;
    if (!write_waiting_entries()) {
        batch_failed = true;
        result = false;
    }
    bool blocks_written = settle_redo();
    if (blocks_written && !pending_lines.isEmpty()) {
        // The changes in row order, taken from the hash in one pass.
        std::vector<std::pair<qint64, QByteArray>> rows;
        rows.reserve(size_t(pending_lines.size()));
        for (auto it = pending_lines.cbegin(); it != pending_lines.cend(); ++it)
            rows.emplace_back(it.key(), it.value());
        std::sort(rows.begin(), rows.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        drop_block();
        QList<std::pair<qsizetype, QByteArray>> changed;
        std::vector<std::pair<size_t, size_t>> group;      // ranges of rows the redo under way holds
        std::vector<std::pair<size_t, size_t>> committed;  // ranges of rows now in their blocks
        for (size_t i = 0; i < rows.size();) {
            const qint64 block = rows[i].first / rows_per_block;
            size_t end = i;
            changed.clear();
            // One group of a journal past its limit stops at the group's size,
            // even within a block: large records (a screen of pictures) would
            // otherwise all wait for one change, which holds the window for
            // them all. The rest stay for the changes that follow.
            qsizetype group_bytes = 0;
            while (end < rows.size() && rows[end].first / rows_per_block == block
                   && (!one_group || end == i || group_bytes < redo_group_limit)) {
                changed.append({qsizetype(rows[end].first - block * rows_per_block), rows[end].second});
                group_bytes += rows[end].second.size();
                ++end;
            }
            migrate_block_lines(block, changed);
            // New rows follow on from the block's last line, with no gap.
            const auto without_gap = [&changed](qsizetype lines_now) {
                for (const auto &line : std::as_const(changed)) {
                    if (line.first == lines_now)
                        ++lines_now;
                    if (line.first >= lines_now)
                        return false;
                }
                return true;
            };
            const auto spans = known_spans.constFind(block);
            bool staged = spans != known_spans.constEnd() && current_block != block && without_gap(spans->size())
                          && stage_known_block(block, changed);
            if (!staged) {
                read_block(block);
                staged = current_block == block && without_gap(line_count()) && stage_block(changed);
            }
            if (staged) {
                group.emplace_back(i, end);
            } else {
                log_critical(QStringLiteral("Table kept changes in its journal for a block it could not bring "
                                            "up to date: ")
                             + table_path + QString::number(block));
                drop_block();
                blocks_written = false;
            }
            i = end;
            if (redo_body.size < redo_group_limit && i < rows.size())
                continue;
            if (commit_blocks()) {
                committed.insert(committed.end(), group.cbegin(), group.cend());
            } else {
                blocks_written = false;
                if (!redo_owed.isEmpty())
                    break;  // no other redo may take the file's place
            }
            group.clear();
            if (one_group)
                break;
        }
        // Each committed row leaves memory; when all did, at once.
        size_t taken = 0;
        for (const auto &range : committed)
            taken += range.second - range.first;
        if (taken == rows.size() && pending_lines.size() == qsizetype(rows.size())) {
            pending_lines.clear();
        } else {
            for (const auto &range : committed)
                for (size_t j = range.first; j < range.second; ++j)
                    pending_lines.remove(rows[j].first);
        }
    }
    if (!blocks_written)
        return false;
    // Changes left for the next group: the journal still holds them.
    if (!pending_lines.isEmpty())
        return result;
    journal_applied = journal_size;
    if (!with_index && journal_size < journal_index_limit)
        return result;
    if (!index_current && !save_hash())
        return false;
    remove_redo_file();
    const QString path = table_path + QLatin1String(journal_file);
    journal.close();
    journal_size = 0;
    journal_applied = 0;
    if (!journal_broken && folder.exists(table_name + QLatin1String(journal_file))) {
        step("journal removed", path);
        if (!folder.remove(table_name + QLatin1String(journal_file))) {
            log_critical(QStringLiteral("Table could not empty its journal: ") + path);
            return false;
        }
    }
    return result;
}

// Only the lines that changed are taken from the changes; the others are
// copied as they are in the file. The redo takes the new bytes from the first
// changed line to the end of the file; to the end of the last changed line
// only, when the file keeps its length and so the lines after it their
// places. A block read with carriage returns dropped is written whole. The
// block leaves the cache, its lines' new places known.
bool bw_table::stage_block(const QList<std::pair<qsizetype, QByteArray>> &changed)
{
    if (current_block == -1 || changed.isEmpty())
        return true;
    const QByteArrayView separator(block_separator);
    const qsizetype count = std::max(line_count(), changed.last().first + 1);
    const qsizetype old_end = line_spans.isEmpty() ? 0 : line_spans.last().first + line_spans.last().second;
    const qsizetype first = block_as_in_file ? changed.first().first : 0;
    const qsizetype from = first < line_count() ? line_spans.at(first).first : old_end;
    QList<std::pair<qsizetype, qsizetype>> spans(count);
    std::pair<qsizetype, qsizetype> *const span = spans.data();
    std::copy(line_spans.cbegin(), line_spans.cbegin() + first, span);
    const qsizetype record = redo_body.size;
    bool room = redo_body.append(QByteArrayView(redo_done, redo_record_head));
    const qsizetype bytes = redo_body.size;
    qsizetype next = 0;
    for (qsizetype k = first; k < count && room; ++k) {
        // The separator before the first line taken is in the file, unless that line is new.
        if (k > 0 && (k > first || first >= line_count()))
            room = redo_body.append(separator);
        const bool is_changed = next < changed.size() && changed.at(next).first == k;
        const QByteArrayView line = is_changed ? QByteArrayView(changed.at(next++).second) : line_at(k);
        span[k] = {from + redo_body.size - bytes, line.size()};
        room = room && redo_body.append(line);
    }
    if (!room) {
        redo_body.size = record;
        return false;
    }
    const qsizetype new_size = from + redo_body.size - bytes;
    if (block_as_in_file && block_bytes.size() == old_end && new_size == old_end) {
        const auto &last = spans.at(changed.last().first);
        redo_body.size = bytes + last.first + last.second - from;
    }
    char *head = redo_body.data.get() + record;
    for (const qint64 value : {current_block, qint64(from), qint64(new_size), qint64(redo_body.size - bytes)}) {
        for (int i = 0; i < 8; ++i)
            head[i] = char(quint64(value) >> (56 - 8 * i));
        head += 8;
    }
    redo_blocks.append(current_block);
    known_spans.insert(current_block, spans);
    drop_block();
    return true;
}

// Where the places are known, a batch's block costs its changed lines and
// the unchanged ones after the first, read once, from the file into the redo
// body at their new places: the lines before stay unread. The separators
// between the lines read come with them, and must all stand where the places
// say; so must the file's end.
bool bw_table::stage_known_block(qint64 block, const QList<std::pair<qsizetype, QByteArray>> &changed)
{
    const auto found = known_spans.constFind(block);
    if (found == known_spans.constEnd() || changed.isEmpty() || !blocks_owed.isEmpty())
        return false;
    const QList<std::pair<qsizetype, qsizetype>> &old = *found;
    const qsizetype separator_size = qsizetype(std::strlen(block_separator));
    const qsizetype old_count = old.size();
    const qsizetype count = std::max(old_count, changed.last().first + 1);
    const qsizetype first = changed.first().first;
    const qsizetype old_end = old.isEmpty() ? 0 : old.last().first + old.last().second;
    const qsizetype from = first < old_count ? old.at(first).first : old_end;

    // The new places, and the redo body's room for the bytes from the first changed line on.
    QList<std::pair<qsizetype, qsizetype>> spans(count);
    std::pair<qsizetype, qsizetype> *const span = spans.data();
    std::copy(old.cbegin(), old.cbegin() + first, span);
    qsizetype at = from;
    qsizetype next = 0;
    qsizetype longest_changed = 0;
    for (qsizetype k = first; k < count; ++k) {
        if (k > 0 && (k > first || first >= old_count))
            at += separator_size;
        const bool is_changed = next < changed.size() && changed.at(next).first == k;
        const qsizetype length = is_changed ? changed.at(next++).second.size() : old.at(k).second;
        if (is_changed && k < old_count)
            longest_changed = std::max(longest_changed, old.at(k).second);
        span[k] = {at, length};
        at += length;
    }
    const qsizetype new_size = at;
    // Changed lines that keep their lengths leave the lines after the last
    // of them where they are: those are neither read nor written.
    bool lengths_kept = changed.last().first < old_count;
    for (qsizetype c = 0; c < changed.size() && lengths_kept; ++c)
        lengths_kept = changed.at(c).second.size() == old.at(changed.at(c).first).second;
    const qsizetype read_count = lengths_kept ? changed.last().first + 1 : old_count;
    const qsizetype read_end = lengths_kept ? old.at(read_count - 1).first + old.at(read_count - 1).second : old_end;

    const int fd = open_in_folder(block_name(block), O_RDONLY);
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != old_end) {
        if (fd >= 0)
            ::close(fd);
        known_spans.remove(block);
        return false;
    }
    const qsizetype record = redo_body.size;
    char *const head_room = redo_body.extend(redo_record_head + ((lengths_kept ? read_end : new_size) - from));
    if (!head_room) {
        ::close(fd);
        return false;
    }
    char *const bytes = head_room + redo_record_head;  // the byte of the file at from

    // The old bytes from the first changed line to the end, in file order:
    // each separator and unchanged line to its new place, each changed line
    // into a sink.
    if (sink.size() < longest_changed)
        sink.resize(longest_changed);
    std::vector<iovec> pieces;
    pieces.reserve(size_t(2 * (old_count - first) + 1));
    const auto take = [&pieces](char *to, qsizetype length) {
        if (length == 0)
            return;
        if (!pieces.empty() && static_cast<char *>(pieces.back().iov_base) + pieces.back().iov_len == to)
            pieces.back().iov_len += size_t(length);
        else
            pieces.push_back({to, size_t(length)});
    };
    // The separator before the first changed line is read too, to be checked.
    char before[16];
    const qsizetype checked_before = first > 0 && first < old_count ? separator_size : 0;
    if (checked_before > 0)
        pieces.push_back({before, size_t(checked_before)});
    next = 0;
    bool in_place = first >= old_count || first == 0
                    || old.at(first).first - (old.at(first - 1).first + old.at(first - 1).second) == separator_size;
    for (qsizetype k = first; k < read_count && in_place; ++k) {
        if (k > first) {
            in_place = old.at(k).first - (old.at(k - 1).first + old.at(k - 1).second) == separator_size;
            take(bytes + span[k].first - separator_size - from, separator_size);
        }
        const bool is_changed = next < changed.size() && changed.at(next).first == k;
        if (is_changed) {
            ++next;
            // Never merged with what follows: the sink is not the redo body.
            if (old.at(k).second > 0)
                pieces.push_back({sink.data(), size_t(old.at(k).second)});
        } else {
            take(bytes + span[k].first - from, old.at(k).second);
        }
    }
    const qint64 read_from = from - checked_before;
    const qsizetype wanted = read_end - read_from;
    qsizetype got = 0;
    while (in_place && got < wanted) {
        // Whole pieces are dropped from the front as they are read.
        ssize_t n = ::preadv(fd, pieces.data(), int(std::min<size_t>(pieces.size(), IOV_MAX)), off_t(read_from + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
        size_t done = 0;
        while (done < pieces.size() && size_t(n) >= pieces[done].iov_len)
            n -= ssize_t(pieces[done++].iov_len);
        pieces.erase(pieces.begin(), pieces.begin() + qsizetype(done));
        if (n > 0) {
            pieces.front().iov_base = static_cast<char *>(pieces.front().iov_base) + n;
            pieces.front().iov_len -= size_t(n);
        }
    }
    ::close(fd);
    if (checked_before > 0 && got == wanted)
        in_place = in_place && std::memcmp(before, block_separator, size_t(separator_size)) == 0;
    for (qsizetype k = first + 1; k < read_count && in_place; ++k)
        in_place = std::memcmp(bytes + span[k].first - separator_size - from, block_separator,
                               size_t(separator_size))
                   == 0;
    if (!in_place || got != wanted) {
        redo_body.size = record;
        known_spans.remove(block);
        return false;
    }
    // The changed lines, and the separators before new lines.
    next = 0;
    for (qsizetype k = first; k < count; ++k) {
        if (k >= old_count && k > 0)
            std::memcpy(bytes + span[k].first - separator_size - from, block_separator, size_t(separator_size));
        if (next < changed.size() && changed.at(next).first == k) {
            const QByteArray &line = changed.at(next++).second;
            if (!line.isEmpty())
                std::memcpy(bytes + span[k].first - from, line.constData(), size_t(line.size()));
        }
    }
    qsizetype length = new_size - from;
    // A block that keeps its length keeps its lines after the last changed one where they are.
    if (new_size == old_end) {
        const auto &last = span[changed.last().first];
        length = last.first + last.second - from;
        redo_body.size = record + redo_record_head + length;
    }
    char *head = head_room;
    for (const qint64 value : {block, qint64(from), qint64(new_size), qint64(length)}) {
        for (int i = 0; i < 8; ++i)
            head[i] = char(quint64(value) >> (56 - 8 * i));
        head += 8;
    }
    redo_blocks.append(block);
    known_spans.insert(block, spans);
    if (current_block == block)
        drop_block();
    return true;
}

// The places of a large block's lines stay known, so that each is read alone
// (into the one line's buffer kept from read to read: fresh memory for each
// line would cost a page fault every few kilobytes). The redo body is kept
// at the size a group of changes needs, not at that of the largest block it
// ever held.
void bw_table::let_go_of_large_buffers(bool writing_ones_too)
{
    if (block_bytes.capacity() > kept_bytes_limit) {
        drop_block();
        block_bytes = QByteArray();
    }
    if (sink.capacity() > kept_bytes_limit)
        sink = QByteArray();
    if (writing_ones_too && journal_entry.capacity() > kept_bytes_limit)
        journal_entry = QByteArray();
    if (writing_ones_too && redo_body.size == 0 && redo_body.capacity > redo_group_limit + 2 * kept_bytes_limit)
        redo_body.release();
}

void bw_table::s_page_bytes::release()
{
    data.reset();
    capacity = 0;
}

bool bw_table::s_page_bytes::room_for(qsizetype n)
{
    if (size + n <= capacity)
        return true;
    const qsizetype wanted = std::max<qsizetype>(2 * capacity, redo_group_limit + 2 * (size + n));
    void *memory = nullptr;
    if (::posix_memalign(&memory, redo_page, size_t(wanted)) != 0)
        return false;
    if (size > 0)
        std::memcpy(memory, data.get(), size_t(size));
    data.reset(static_cast<char *>(memory));
    capacity = wanted;
    return true;
}

bool bw_table::s_page_bytes::append(QByteArrayView bytes)
{
    if (!room_for(bytes.size()))
        return false;
    if (!bytes.isEmpty())
        std::memcpy(data.get() + size, bytes.data(), size_t(bytes.size()));
    size += bytes.size();
    return true;
}

char *bw_table::s_page_bytes::extend(qsizetype n)
{
    if (!room_for(n))
        return nullptr;
    char *const at = data.get() + size;
    size += n;
    return at;
}

// The gathered blocks go through the redo file into the block files. A redo
// that could not be written leaves the blocks as they were; one written but
// not into every block is owed.
bool bw_table::commit_blocks()
{
    if (redo_blocks.isEmpty())
        return true;
    const QList<qint64> blocks = std::exchange(redo_blocks, QList<qint64>());
    const qsizetype length = redo_body.size;
    const bool written = settle_redo() && write_redo_file()
                         && settle_redo(QByteArrayView(redo_body.data.get(), length));
    if (!written) {
        for (qint64 block : blocks) {
            known_spans.remove(block);
            log_critical(QStringLiteral("Table write_block asked to write a file that could not be "
                                        "written: ")
                         + table_path + QString::number(block));
        }
        drop_block();
    }
    redo_body.size = 0;
    return written;
}

void bw_table::open_redo_file(bool create)
{
    if (redo_fd >= 0)
        return;
    const QString name = table_name + QLatin1String(redo_file);
    const int flags = O_RDWR | (create ? O_CREAT : 0);
    redo_fd = open_in_folder(name, flags | O_DIRECT);
    if (redo_fd < 0 && errno == EINVAL)
        redo_fd = open_in_folder(name, flags);
}

// The body, synced, then its length, synced, before any block is touched: a
// block half written has its whole new bytes on the disk.
bool bw_table::write_redo_file()
{
    const QString path = table_path + QLatin1String(redo_file);
    const qint64 length = redo_body.size;
    const qsizetype pages = qsizetype((length + redo_page - 1) / redo_page);
    // Whole pages: the bytes past the body, never read, are zeros.
    if (!redo_body.append(QByteArray(pages * redo_page - length, '\0')))
        return false;
    redo_body.size = length;
    alignas(redo_page) char head[redo_page] = {};
    for (int i = 0; i < redo_head; ++i)
        head[i] = char(quint64(length) >> (56 - 8 * i));
    bool written = false;
    // A file system that takes no writes past the page cache takes them through it.
    for (int attempt = 0; attempt < 2 && !written; ++attempt) {
        open_redo_file(true);
        // A length left standing would cover the new body before it is whole.
        written = redo_fd >= 0
                  && (redo_clear || (write_all_at(redo_fd, redo_done, redo_page, 0) && ::fdatasync(redo_fd) == 0));
        redo_clear = written;
        if (written) {
            step("redo", path);
            written = write_all_at(redo_fd, redo_body.data.get(), pages * redo_page, redo_page)
                      && ::fdatasync(redo_fd) == 0;
        }
        if (written) {
            step("redo length", path);
            redo_clear = false;
            written = write_all_at(redo_fd, head, redo_page, 0) && ::fdatasync(redo_fd) == 0;
        }
        if (!written && redo_fd >= 0 && errno == EINVAL && (::fcntl(redo_fd, F_GETFL) & O_DIRECT)) {
            ::fcntl(redo_fd, F_SETFL, ::fcntl(redo_fd, F_GETFL) & ~O_DIRECT);
            redo_clear = false;
            continue;
        }
        break;
    }
    if (!written)
        log_critical(QStringLiteral("Table could not write its redo file: ") + path);
    return written;
}

// The redo's records written into their block files, in order; false at the
// first that cannot be, and the redo owed. A redo that does not fit the
// files (a block's file shorter than the place its bytes go) is dropped.
bool bw_table::settle_redo(QByteArrayView body)
{
    QList<s_redo_record> records;
    bool fits = parse_redo(body, max_block_files, records);
    bool applied = true;
    for (qsizetype i = 0; i < records.size() && fits && applied; ++i) {
        const s_redo_record &record = records.at(i);
        const QString path = block_file(record.block);
        step("block", path);
        // Made only when missing: an open that may create takes the folder's lock.
        int fd = open_in_folder(block_name(record.block), O_WRONLY);
        if (fd < 0 && folder.was_missing())
            fd = open_in_folder(block_name(record.block), O_WRONLY | O_CREAT);
        struct stat status;
        applied = fd >= 0 && ::fstat(fd, &status) == 0;
        const qint64 end = record.from + record.bytes.size();
        fits = !applied || (record.from <= status.st_size && (end == record.size || status.st_size == record.size));
        if (applied && fits) {
            applied = write_all_at(fd, record.bytes.data(), record.bytes.size(), record.from);
            if (applied && end == record.size && status.st_size > record.size) {
                step("truncate", path);
                applied = ::ftruncate(fd, off_t(record.size)) == 0;
            }
        }
        if (fd >= 0)
            ::close(fd);
        if (!applied)
            log_critical(QStringLiteral("Table could not write a block from its redo file: ") + path);
    }
    if (!fits)
        log_critical(QStringLiteral("Table dropped a redo file that does not fit its blocks: ") + table_path
                     + QLatin1String(redo_file));
    if (!applied) {
        if (redo_owed.isEmpty()) {
            redo_owed = body.toByteArray();
            for (const s_redo_record &record : std::as_const(records))
                blocks_owed.insert(record.block);
        }
        drop_block();
        return false;
    }
    redo_owed.clear();
    blocks_owed.clear();
    retire_redo();
    return true;
}

bool bw_table::settle_redo()
{
    return redo_owed.isEmpty() || settle_redo(QByteArray(redo_owed));
}

void bw_table::retire_redo()
{
    const QString path = table_path + QLatin1String(redo_file);
    open_redo_file(false);
    step("retire", path);
    redo_clear = redo_fd >= 0 && write_all_at(redo_fd, redo_done, redo_page, 0);
    if (!redo_clear)
        log_critical(QStringLiteral("Table could not mark its redo file done: ") + path);
}

// A redo file that a crash left with its length written may have been
// written into its blocks in part: it is written again.
void bw_table::replay_redo()
{
    const QString path = table_path + QLatin1String(redo_file);
    QFile file;
    if (!folder.open_file(file, table_name + QLatin1String(redo_file), QIODevice::ReadOnly)) {
        redo_clear = folder.was_missing();
        return;
    }
    const QByteArray head = file.read(redo_head);
    const qint64 length = head.size() < redo_head ? 0 : read_64(head.constData());
    if (length == 0) {
        redo_clear = true;
        return;
    }
    if (length < 0 || length > file.size() - redo_page || !file.seek(redo_page)) {
        log_critical(QStringLiteral("Table dropped a redo file that does not fit its blocks: ") + path);
        retire_redo();
        return;
    }
    const QByteArray body = file.read(length);
    file.close();
    if (body.size() == length && settle_redo(body))
        log_critical(QStringLiteral("Table wrote its blocks again from the redo file a crash left: ") + path);
}

// Marked done, it goes with the journal: a flushed table has only the files an
// older program knows.
void bw_table::remove_redo_file()
{
    if (!redo_owed.isEmpty())
        return;
    if (redo_fd >= 0)
        ::close(redo_fd);
    redo_fd = -1;
    redo_clear = folder.remove(table_name + QLatin1String(redo_file));
}

bool bw_table::block_owed(qint64 block)
{
    if (blocks_owed.isEmpty() || !blocks_owed.contains(block) || settle_redo())
        return false;
    log_critical(QStringLiteral("Table could not read a block its redo file has yet to write: ") + table_path
                 + QString::number(block));
    return true;
}

bool bw_table::mark_blocks_replaced(const QString &folder)
{
    const QString path = path_of(folder);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    bw_private_folder table_folder;
    if (!table_folder.open(folder))
        return table_folder.was_missing();
    bool removed = true;
    for (const char *file : {journal_file, redo_file, hash_file, unused_file})
        if (!table_folder.remove(name + QLatin1String(file)))
            removed = false;
    // The new lines may name none of the pictures kept apart.
    if (!kept_pictures(table_folder, name).isEmpty()
        && !replace_file(table_folder, name + QLatin1String(pictures_check_file), QByteArray()))
        removed = false;
    return removed;
}

bool bw_table::replace_file(bw_private_folder &folder, const QString &name, const QByteArray &bytes)
{
    return replace_file(folder, name, QList<QByteArrayView>{bytes});
}

bool bw_table::replace_file(bw_private_folder &folder, const QString &name, const QList<QByteArrayView> &pieces,
                            bool durable)
{
    return folder
        .write_file(
            name,
            [&pieces](QIODevice &file) {
                return std::all_of(pieces.cbegin(), pieces.cend(),
                                   [&file](QByteArrayView bytes) { return file.write(bytes.data(), bytes.size()) == bytes.size(); });
            },
            true, durable)
        .ok();
}
