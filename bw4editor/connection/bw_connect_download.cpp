// Download packages, the download of packs, uploads in parts and content downloads.
#include "bw4editor/connection/bw_connect.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/log/bw_private_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <zlib.h>

namespace {
const int max_chunks = 10000;
const int max_sync_entries = 10000;
const int max_tags = 500;
const int pack_time_out = 20000;
const int status_time_out = 20000;
const int progress_full = 300;
const qint64 settings_t_num = -30;
const qint64 sync_position_t_num = -20;
const qint64 missing_t_num = -10;
const int held_record_above = 40;  // a shorter current record is not held locally
const QString table_names[] = {QStringLiteral("accounts"), QStringLiteral("content_records"),
                               QStringLiteral("content_edit"), QStringLiteral("usergroups"),
                               QStringLiteral("users")};
const QString settings_name = QStringLiteral("settings");

bool is_table_name(const QString &name)
{
    for (const QString &table : table_names)
        if (name == table)
            return true;
    return false;
}

// A file name from the station: one plain name, never a path.
bool plain_file_name(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

// Enough of a record's start to hold its id, which a record puts first.
const qsizetype id_search_bytes = 120;

// A record's id from its UTF-8 bytes, read as the record's text would read
// it: the first opening tag and the first closing one, a closing one before
// the opening giving the rest of the text, no tag the null string; the text
// ends at a zero byte where to_zero says so. False when the bytes are only
// the start of the record (not whole) and the id may lie beyond them.
bool record_id(QByteArrayView bytes, bool whole, bool to_zero, bool &has_record, QString &id)
{
    if (to_zero) {
        const qsizetype zero = bytes.indexOf('\0');
        if (zero >= 0) {
            bytes = bytes.first(zero);
            whole = true;
        }
    }
    const qsizetype open = bytes.indexOf("<bwid>");
    const qsizetype close = bytes.indexOf("</bwid>");
    if (!whole && (open < 0 || close < 0 || close < open + 6))
        return false;
    has_record = !bytes.isEmpty();
    if (open < 0 || close < 0)
        id = QString();
    else if (close < open + 6)
        id = QString::fromUtf8(bytes.sliced(open + 6));
    else
        id = QString::fromUtf8(bytes.sliced(open + 6, close - open - 6));
    return true;
}

// Bytes as the text read from them gives them back: up to a zero byte, and
// what is not UTF-8 (or a leading byte-order mark) read as the text reads it.
// Cut at ASCII, such bytes give the same pieces as the text.
void as_text_reads(QByteArray &bytes)
{
    if (bytes.contains('\0') || bytes.startsWith("\xef\xbb\xbf") || !QByteArrayView(bytes).isValidUtf8())
        bytes = bw_string::from_utf8_to_zero(bytes).toUtf8();
}

// Where the bytes are first found at or after from, -1 where nowhere: the C
// library's search, faster than Qt's over a pack's megabytes.
qsizetype find_bytes(QByteArrayView text, QByteArrayView what, qsizetype from = 0)
{
    if (from > text.size() || what.isEmpty() || what.size() > text.size() - from)
        return -1;
    const void *found = ::memmem(text.data() + from, size_t(text.size() - from), what.data(), size_t(what.size()));
    return found ? static_cast<const char *>(found) - text.data() : -1;
}

// An element's value in a text's bytes, found as the text's readers find it:
// the first opening tag at or after the position and the first closing one
// at or after it, a closing tag before the opening giving the rest of the
// text. The position moves past the closing tag; nothing, the position
// where it was, when either tag is missing.
QByteArrayView element_at(QByteArrayView text, QByteArrayView open, QByteArrayView close, qsizetype &position)
{
    const qsizetype open_start = find_bytes(text, open, position);
    if (open_start < 0)
        return QByteArrayView();
    const qsizetype close_start = find_bytes(text, close, position);
    if (close_start < 0)
        return QByteArrayView();
    position = close_start + close.size();
    const qsizetype value_start = open_start + open.size();
    return close_start < value_start ? text.sliced(value_start) : text.sliced(value_start, close_start - value_start);
}

QByteArrayView element_of(QByteArrayView text, QByteArrayView open, QByteArrayView close)
{
    qsizetype position = 0;
    return element_at(text, open, close, position);
}

// Bytes cut from the pack, as the pack's text holds them: a byte-order mark
// at their start is a character there, not one to drop.
QString text_of(QByteArrayView bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (bytes.startsWith("\xef\xbb\xbf"))
        text.prepend(QChar(0xfeff));
    return text;
}

// The bytes as the whole of the file, made or emptied first; owner only, as
// every file of the table store, and through no link.
bool write_owner_only(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    bw_private_folder folder;
    if (!folder.open(target.path()))
        return false;
    const int file = folder.open_descriptor(target.fileName(), O_WRONLY | O_CREAT | O_TRUNC);
    if (file < 0)
        return false;
    bool written = ::fchmod(file, S_IRUSR | S_IWUSR) == 0;
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t made = ::write(file, bytes.constData() + done, size_t(bytes.size() - done));
        if (made < 0 && errno == EINTR)
            continue;
        written = made > 0;
        done += made;
    }
    return ::close(file) == 0 && written;
}

// A pack as qCompress makes it (the unpacked size, then a zlib stream),
// unpacked no further than the limit. Its stated size is not trusted beyond
// a first reservation of at most the limit; the stream inflates straight
// into the result.
QByteArray unpack(const QByteArray &packed, qsizetype limit, bool &too_large)
{
    too_large = false;
    if (packed.size() <= 4)
        return QByteArray();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return QByteArray();
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData() + 4));
    stream.avail_in = uInt(packed.size() - 4);
    const auto *head = reinterpret_cast<const unsigned char *>(packed.constData());
    const qsizetype stated = qsizetype(quint32(head[0]) << 24 | quint32(head[1]) << 16 | quint32(head[2]) << 8 | head[3]);
    const qsizetype step = 64 * 1024;
    QByteArray unpacked(std::min(limit, std::max(stated, step)), Qt::Uninitialized);
    qsizetype produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == unpacked.size()) {
            if (produced >= limit) {
                too_large = true;
                break;
            }
            unpacked.resize(std::min(limit, produced + std::max(step, produced / 2)));
        }
        const qsizetype room = std::min<qsizetype>(unpacked.size() - produced, std::numeric_limits<uInt>::max());
        stream.next_out = reinterpret_cast<Bytef *>(unpacked.data() + produced);
        stream.avail_out = uInt(room);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const qsizetype made = room - qsizetype(stream.avail_out);
        produced += made;
        if (status == Z_OK && made == 0 && stream.avail_in == 0)
            break;  // the stream ends before its end
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || too_large)
        return QByteArray();
    unpacked.truncate(produced);
    return unpacked;
}
}

qsizetype bw_connect::unpacked_pack_limit = bw_connect::default_unpacked_pack_limit;

bool bw_connect::process_download_package(QString package)
{
    if (refuse_on_personal_database("process_download_package"))
        return false;
    bool too_large = false;
    // Base64 is ASCII: its Latin-1 bytes are decoded in place, with no second buffer.
    QByteArray bytes = package.toLatin1();
    bw_encrypt::from_base64(bytes, bytes);
    bytes = unpack(bytes, unpacked_pack_limit, too_large);
    if (too_large) {
        connection_record.log_event(ls_warning,
                                    QStringLiteral("process_download_package refused a package that "
                                                   "unpacks beyond ")
                                        + QString::number(unpacked_pack_limit) + QStringLiteral(" bytes"),
                                    le_editor);
        return false;
    }
    // The chunks are cut from the bytes, not from text decoded from them:
    // only the few chunks that are not block files are read as text.
    as_text_reads(bytes);
    if (bytes.isEmpty()) {
        // The data may hold records: its size is enough to find the fault.
        connection_record.log_event(ls_warning,
                                    QStringLiteral("process_download_package sent NULL data or data that "
                                                   "failed to uncompress. Length of the data: ")
                                        + QString::number(package.length()),
                                    le_editor);
        return false;
    }
    get_database_path();
    // One entry per record changed, at the same place in both lists; a table
    // whose blocks or settings were replaced whole gets one entry with an empty notice.
    QStringList tables, notices;
    QStringList replaced;
    qsizetype position = 0;
    bool result = true;
    pending_changes.clear();
    stored_positions = database_cache.sync_state_list;
    for (int n = 0; n < max_chunks; ++n) {
        const QByteArrayView chunk_bytes = element_at(bytes, "<bw_chunk>", "</bw_chunk>", position);
        if (chunk_bytes.isEmpty())
            break;
        const QString transfer = text_of(element_of(chunk_bytes, "<transfer>", "</transfer>"));
        if (transfer == QLatin1String("sync")) {
            if (!apply_sync_chunk(bw_string(text_of(chunk_bytes)), tables, notices)) {
                result = false;
                break;
            }
            continue;
        }
        // A table chunk may replace what the changes before it would be stored over.
        if (!store_pending_changes()) {
            result = false;
            break;
        }
        if (transfer != QLatin1String("table")) {
            connection_record.log_event(ls_warning,
                                        QStringLiteral("Transfer type in data download processing not "
                                                       "recognized: ")
                                            + transfer,
                                        le_editor);
            result = false;
            break;
        }

        const QString table = text_of(element_of(chunk_bytes, "<table_type>", "</table_type>"));
        remove_table(table);
        bool numeric = false;
        qint64 t = text_of(element_of(chunk_bytes, "<t_num>", "</t_num>")).toLongLong(&numeric, 10);
        if (!numeric)
            t = missing_t_num;
        // Only a chunk that is no block file is read as text.
        const bw_string chunk(t >= 0 ? QString() : text_of(chunk_bytes));
        if (t >= 0) {
            // The name becomes a folder and a file name, the number a file
            // name and the rows of the block's records.
            if (!is_table_name(table) || t >= bw_table::max_block_files) {
                connection_record.log_event(ls_warning,
                                            is_table_name(table)
                                                ? QStringLiteral("A block beyond the table's last was refused: ") + table
                                                      + QLatin1Char(' ') + QString::number(t)
                                                : QStringLiteral("Table type in data download processing not "
                                                                 "recognized: ")
                                                      + table,
                                            le_editor);
                result = false;
                break;
            }
            if (!write_block_file(table, t, element_of(chunk_bytes, "<table_data>", "</table_data>"))) {
                result = false;
                break;
            }
            downloaded_blocks[table] = qMax(downloaded_blocks.value(table, -1), t);
        } else if (t == settings_t_num) {
            const QString station_version = database_cache.database_settings.get_string(QStringLiteral("server_version_number"));
            database_cache.database_settings.text = chunk.get_string(QStringLiteral("table_data"));
            check_for_style_update();
            save_database_settings();
            // The station's version came with the log-on reply, not with its settings: it stays.
            if (!station_version.isEmpty())
                database_cache.database_settings.set(QStringLiteral("server_version_number"), station_version);
            database_cache.database_name = database_cache.database_settings.get_string(QStringLiteral("db_name"));
            database_cache.service_name = database_cache.database_settings.get_string(QStringLiteral("service_name"));
        } else if (t == sync_position_t_num) {
            QList<s_sync_state> &list = database_cache.sync_state_list;
            for (qsizetype i = list.size() - 1; i >= 0; --i)
                if (list.at(i).table_name == table)
                    list.removeAt(i);
            for (const s_sync_state &read : get_sync_state(chunk.get_string(QStringLiteral("sync_position")))) {
                bool found = false;
                for (s_sync_state &entry : list) {
                    if (entry.db_name == read.db_name && entry.table_name == read.table_name) {
                        entry.max = read.max;
                        entry.min = read.min;
                        found = true;
                        break;
                    }
                }
                if (!found)
                    list.append(read);
                // The table's blocks hold every change up to this log: kept changes
                // as old or older would undo later ones if stored again.
                if (download_changes.contains(read.table_name)) {
                    QHash<QString, s_stored_change> &kept = download_changes[read.table_name];
                    for (auto it = kept.begin(); it != kept.end();)
                        it = it->log_number <= read.max ? kept.erase(it) : std::next(it);
                }
            }
            save_sync_cache();
            stored_positions = list;
        } else {
            connection_record.log_event(ls_warning,
                                        QStringLiteral("t_num incorrect in process download package ")
                                            + QString::number(t),
                                        le_editor);
            result = false;
            break;
        }
        if (!replaced.contains(table)) {
            replaced.append(table);
            tables.append(table);
            notices.append(QString());
        }
    }
    if (!store_pending_changes())
        result = false;
    emit data_change_signal(tables, notices);
    if (!result)
        ++failed_pack_count;
    return result;
}

bool bw_connect::write_block_file(const QString &table_name, qint64 block, QByteArrayView table_data)
{
    const QString folder = database_cache.database_folder + table_name + QLatin1Char('/');
    const QByteArrayView marker(bw_table::cipher_marker);
    const QByteArrayView separator(bw_table::block_separator);
    // Views into the pack's bytes: the block's bytes are built in one buffer
    // kept from block to block, each line as it came unless it must be
    // enciphered anew.
    QList<QByteArrayView> lines;
    for (qsizetype from = 0;;) {
        const qsizetype at = find_bytes(table_data, separator, from);
        if (at < 0) {
            lines.append(table_data.sliced(from));
            break;
        }
        lines.append(table_data.sliced(from, at - from));
        from = at + separator.size();
    }
    const qint64 rows_per_block = rows_per_block_of(table_name);
    if (lines.size() > rows_per_block) {
        // Its extra lines would take the rows of the next block.
        connection_record.log_event(ls_warning,
                                    QStringLiteral("A block with more lines than the table has rows per block "
                                                   "was refused: ")
                                        + table_name + QString::number(block),
                                    le_editor);
        return false;
    }
    // The ids are read on the way, unless a sync chunk has made the table's
    // own index the one to trust.
    const bool indexed = downloaded_ids.contains(table_name) || !downloaded_blocks.contains(table_name);
    s_block_ids block_ids;
    QByteArray record;
    block_bytes.resize(0);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QByteArrayView line = lines.at(k);
        if (k > 0)
            block_bytes += separator;
        QString bwid;
        bool has_record = false;
        if (bw_table::ciphered_line(line)) {
            block_bytes += line;
            if (indexed) {
                // The id is near the start of a record: the start is
                // deciphered first, the whole line only when it is not there.
                const QByteArrayView enciphered = line.sliced(marker.size());
                bool whole = false;
                const QByteArray start = cipher.decrypt_start(enciphered, id_search_bytes, whole);
                if (!record_id(start, whole, true, has_record, bwid))
                    record_id(cipher.decrypt_to_array(enciphered.toByteArray()), true, true, has_record, bwid);
            }
        } else {
            QByteArrayView plain = line;
            if (find_bytes(line, "<bwid>") >= 0) {
                record_id(line, true, false, has_record, bwid);
            } else {
                // Decoded into a buffer kept from line to line; the bytes are
                // the record's own text once read as text reads them.
                bw_encrypt::from_base64(line, record);
                as_text_reads(record);
                record_id(record, true, true, has_record, bwid);
                plain = record;
            }
            block_bytes += marker;
            cipher.append_encrypted(block_bytes, plain);
        }
        if (!indexed)
            continue;
        const qint64 row = block * rows_per_block + k;
        if (!has_record) {
            block_ids.free_rows.append(row);
            continue;
        }
        if (bwid.isEmpty())
            block_ids.every_line_has_an_id = false;
        bw_table::append_index_entry(block_ids.entries, bwid, row);
        ++block_ids.count;
    }
    // The table is stale until the download ends: its index files and a
    // journal describe the old blocks and go first, so that the table rebuilds
    // them from the new blocks when it opens, unless the download writes them
    // at its end; and its sync position leaves the saved cache, so that after
    // a crash half-way the station sends the whole table again. The blocks
    // are then written in place, with no temporary file each.
    if (!stale_tables.contains(table_name)) {
        bw_string::make_folder(folder);
        if (!bw_table::mark_blocks_replaced(folder.chopped(1))) {
            connection_record.log_event(ls_warning,
                                        QStringLiteral("The index files of a table could not be removed before its "
                                                       "download: ")
                                            + table_name,
                                        le_editor);
            return false;
        }
        stale_tables.insert(table_name);
        save_sync_cache();
    }
    const QString path = folder + table_name + QString::number(block) + QStringLiteral(".bwdb");
    // The folder is made with the table's first block, and again should it have gone since.
    if (!write_owner_only(path, block_bytes) && !(bw_string::make_folder(folder) && write_owner_only(path, block_bytes))) {
        // The pack is asked for again, rather than taken with a block missing.
        connection_record.log_event(ls_warning, QStringLiteral("unable to open file for writing: ") + path,
                                    le_editor);
        return false;
    }
    if (indexed)
        downloaded_ids[table_name].insert(block, block_ids);
    return true;
}

bool bw_connect::apply_sync_chunk(const bw_string &chunk, QStringList &tables, QStringList &notices)
{
    const QString type = chunk.get_string(QStringLiteral("sync_type"));
    const QString db_name = chunk.get_string(QStringLiteral("bw_db_name"));
    const bool table = is_table_name(type);
    // A table chunk earlier in the download may have closed the table: its
    // changes must be stored, not only counted.
    if (table) {
        downloaded_ids.remove(type);
        create_table(type);
    }
    QPointer<bw_table> *handle = table ? table_handle(type) : nullptr;

    qsizetype index = -1;
    QList<s_sync_state> &list = database_cache.sync_state_list;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).table_name == type && list.at(i).db_name == db_name)
            index = i;
    if (index < 0) {
        s_sync_state fresh;
        fresh.table_name = type;
        fresh.db_name = db_name;
        list.append(fresh);
        index = list.size() - 1;
    }
    QHash<QString, s_stored_change> &changes = pending_changes[type];
    bool own_user_inactive = false;
    long long position = 0;
    for (int n = 0; n < max_sync_entries; ++n) {
        const bw_string entry(chunk.get_from_list(position, QStringLiteral("bw_sync_data")));
        if (entry.is_empty())
            break;
        const QString bwid = entry.get_string(QStringLiteral("bwid"));
        if (bwid.isEmpty())
            continue;
        if (bwid == QLatin1String("min")) {
            list[index].min = entry.get_int(QStringLiteral("min"), 0);
            continue;
        }
        bw_string record;
        if (table) {
            const auto earlier = changes.constFind(bwid);
            if (earlier != changes.constEnd())
                record.text = earlier->deleted ? QString() : earlier->record;
            else if (*handle)
                record.text = (*handle)->get_record(bwid);
        } else if (type == settings_name) {
            record = database_cache.database_settings;
        } else {
            continue;
        }
        const qint64 log_number = entry.get_int(QStringLiteral("log_num"), -1);
        // A log already applied comes again when a sync is asked for from
        // positions older than a change just made: it is passed over. Only a
        // gap means changes went missing.
        if (log_number <= list.at(index).max)
            continue;
        if (log_number != list.at(index).max + 1) {
            // Passed over, the position kept: the next sync sends it again after the logs missing.
            sync_gap = true;
            if (gap_may_wait)
                continue;
            connection_record.log_event(ls_warning,
                                        QStringLiteral("Sync log number for ") + type + QStringLiteral(" at ")
                                            + db_name + QStringLiteral(" is: ") + QString::number(log_number)
                                            + QStringLiteral(" - it should be equal to this max plus 1: ")
                                            + QString::number(list.at(index).max) + QLatin1Char('\n'),
                                        le_editor);
            emit warning_message(warning_prefix() + label(QStringLiteral("sync_problem_warning")));
            continue;
        }
        list[index].max = log_number;
        if (record.text.length() <= held_record_above && !entry.text.contains(QStringLiteral("<tag>create</tag>")))
            continue;

        const bw_string changed(entry.get_string(QStringLiteral("tags_changed")));
        const bw_string data(entry.get_string(QStringLiteral("data_changed")));
        bool deleted = false;
        long long tag_position = 0;
        for (int t = 0; t < max_tags; ++t) {
            const QString tag = changed.get_from_list(tag_position, QStringLiteral("tag"));
            if (tag.isEmpty())
                break;
            if (tag == QLatin1String("create")) {
                record.text = data.text;
                break;
            }
            if (tag == QLatin1String("delete_record")) {
                deleted = true;
                break;
            }
            record.set(tag, data.get_string(tag));
        }

        if (table) {
            if (*handle) {
                s_stored_change &change = changes[bwid];
                change.log_number = log_number;
                change.record = record.text;
                change.deleted = deleted;
            }
        } else {
            const QString station_version = database_cache.database_settings.get_string(QStringLiteral("server_version_number"));
            database_cache.database_settings.text = record.text;
            check_for_style_update();
            save_database_settings();
            // The station's version came with the log-on reply, not with its settings: it stays.
            if (!station_version.isEmpty())
                database_cache.database_settings.set(QStringLiteral("server_version_number"), station_version);
            database_cache.database_name = database_cache.database_settings.get_string(QStringLiteral("db_name"));
            database_cache.service_name = database_cache.database_settings.get_string(QStringLiteral("service_name"));
        }
        tables.append(type);
        notices.append(entry.text);

        if (type == QLatin1String("users") && bwid == user_details.get_string(QStringLiteral("bwid")))
            own_user_inactive = !deleted && record.get_int(QStringLiteral("status"), 1) != 1;
    }

    if (!own_user_inactive)
        return true;
    // Logging off closes the tables: what the package changed is stored first.
    const bool stored = store_pending_changes();
    emit warning_message(warning_prefix() + label(QStringLiteral("status_changed_warning")) + QLatin1Char(' ')
                         + connection_record.get_string(QStringLiteral("address")));
    change_state(cs_disconnected);
    return stored;
}

// Each table's changes go in as one batch in row order, so a block is written
// once however many of its records changed; the sync cache follows.
bool bw_connect::store_pending_changes()
{
    if (pending_changes.isEmpty())
        return true;
    bool all_stored = true;
    for (auto pending = pending_changes.cbegin(); pending != pending_changes.cend(); ++pending) {
        const QString &name = pending.key();
        const QHash<QString, s_stored_change> &changes = pending.value();
        QPointer<bw_table> *handle = table_handle(name);
        if (changes.isEmpty() || !handle)
            continue;
        bool stored = *handle;
        if (stored) {
            bw_table *target = *handle;
            QList<std::pair<qint64, QString>> by_row;
            for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
                const qint64 row = target->find_row_number(it.key());
                by_row.append({row < 0 ? std::numeric_limits<qint64>::max() : row, it.key()});
            }
            std::sort(by_row.begin(), by_row.end());
            target->begin_batch();
            for (const auto &item : std::as_const(by_row)) {
                const s_stored_change &change = changes[item.second];
                if (change.deleted) {
                    if (target->find_row_number(item.second) >= 0 && !target->delete_record(item.second))
                        stored = false;
                } else if (target->amend_record(change.record).isEmpty()) {
                    stored = false;
                }
            }
            stored = target->end_batch() && stored;
        }
        if (!stored) {
            // The position goes back, so the station sends these logs again;
            // the table opens afresh from its blocks.
            QList<s_sync_state> &list = database_cache.sync_state_list;
            for (qsizetype i = list.size() - 1; i >= 0; --i)
                if (list.at(i).table_name == name)
                    list.removeAt(i);
            for (const s_sync_state &kept : std::as_const(stored_positions))
                if (kept.table_name == name)
                    list.append(kept);
            remove_table(name);
            all_stored = false;
        } else if (sync_running) {
            QHash<QString, s_stored_change> &kept = download_changes[name];
            for (auto it = changes.cbegin(); it != changes.cend(); ++it)
                kept.insert(it.key(), it.value());
        }
    }
    pending_changes.clear();
    save_sync_cache();
    stored_positions = database_cache.sync_state_list;
    return all_stored;
}

// Changes that sync logs of this download stored may have been overwritten
// by a table chunk since; storing them again over the new blocks is harmless
// where they were not.
void bw_connect::store_changes_again(const QString &table_name)
{
    QPointer<bw_table> *handle = table_handle(table_name);
    const auto kept = download_changes.constFind(table_name);
    if (!handle || !*handle || kept == download_changes.constEnd() || kept->isEmpty())
        return;
    bw_table *target = *handle;
    target->begin_batch();
    for (auto it = kept->cbegin(); it != kept->cend(); ++it) {
        if (!it->deleted)
            target->amend_record(it->record);
        else if (target->find_row_number(it.key()) >= 0)
            target->delete_record(it.key());
    }
    target->end_batch();
}

// A table whose every block this download wrote gets its index files from
// what the blocks held; a record without an id leaves it to the table's rebuild.
void bw_connect::save_downloaded_indexes()
{
    for (auto table = downloaded_ids.begin(); table != downloaded_ids.end(); ++table) {
        const qint64 last = downloaded_blocks.value(table.key(), -1);
        // The blocks' entries are written one after the other, never gathered
        // in one buffer: at a million records that is tens of megabytes of
        // fresh memory.
        QList<QByteArray> entries;
        quint32 count = 0;
        QList<qint64> free_rows;
        bool complete = last >= 0;
        for (qint64 block = 0; block <= last && complete; ++block) {
            // Taken block by block, so that the whole index is held only once.
            const s_block_ids ids = table->take(block);
            complete = !ids.entries.isEmpty() || !ids.free_rows.isEmpty();
            complete = complete && ids.every_line_has_an_id;
            entries.append(ids.entries);
            count += ids.count;
            free_rows += ids.free_rows;
        }
        if (complete)
            bw_table::save_index(database_cache.database_folder + table.key(), count, entries, free_rows);
    }
    downloaded_ids.clear();
}

// After a download, blocks numbered above those it wrote belong to the old
// copy: left in place, the records deleted since would come back.
void bw_connect::remove_blocks_beyond_download()
{
    for (auto it = downloaded_blocks.cbegin(); it != downloaded_blocks.cend(); ++it) {
        // A sync chunk may have opened it again: it must not outlive its files.
        remove_table(it.key());
        bw_private_folder table;
        const QString stem = it.key();
        if (!table.open(database_cache.database_folder + it.key())
            || !table.exists(stem + QString::number(it.value() + 1) + QStringLiteral(".bwdb")))
            continue;
        // The index goes first: a stop half-way leaves a table that rebuilds it.
        table.remove(stem + QLatin1String(bw_table::hash_file));
        // From the last down, so that a stop half-way leaves no gap that a
        // later block could close again.
        qint64 last = it.value() + 1;
        while (table.exists(stem + QString::number(last + 1) + QStringLiteral(".bwdb")))
            ++last;
        for (qint64 block = last; block > it.value(); --block)
            table.remove(stem + QString::number(block) + QStringLiteral(".bwdb"));
    }
}

void bw_connect::save_database_settings()
{
    bw_string::make_folder(database_cache.database_folder);
    bw_string enciphered(QString::fromLatin1(cipher.encrypt_string(database_cache.database_settings.text)));
    enciphered.save_file(database_cache.database_folder + QStringLiteral("db.bweset"));
}

void bw_connect::save_sync_cache()
{
    QList<s_sync_state> list = database_cache.sync_state_list;
    list.removeIf([this](const s_sync_state &entry) { return stale_tables.contains(entry.table_name); });
    database_cache.sync_cache_text.text = write_sync_state(list);
    bw_string::make_folder(database_cache.database_folder);
    bw_string enciphered(QString::fromLatin1(cipher.encrypt_string(database_cache.sync_cache_text.text)));
    enciphered.save_file(database_cache.database_folder + QStringLiteral("cache.bwc"));
}

void bw_connect::end_download()
{
    if (refuse_on_personal_database("end_download"))
        return;
    remove_blocks_beyond_download();
    save_downloaded_indexes();
    if (!stale_tables.isEmpty()) {
        stale_tables.clear();
        save_sync_cache();
    }
    create_table(QStringLiteral("all"));
    download_changes.clear();
    downloaded_blocks.clear();
    block_bytes = QByteArray();
    sync_running = false;
    display.status_text = label(QStringLiteral("connected_label"));
    emit connection_changed(state, connection_number);
    emit connection_update();
    pulse(0);
    progress_text.clear();
    emit text_pulse(progress_text);
}

void bw_connect::fail_download(QString log_text, QString warning_text)
{
    if (refuse_on_personal_database("fail_download"))
        return;
    sync_running = false;
    display.status_text = label(QStringLiteral("download_failed_label"));
    emit connection_changed(state, connection_number);
    emit connection_update();
    pulse(0);
    progress_text = display.status_text;
    emit text_pulse(progress_text);
    connection_record.log_event(ls_warning, log_text, le_editor);
    emit warning_message(warning_text);
    change_state(cs_disconnected);
}

void bw_connect::sync_being_prepared()
{
    next_pack_number = 0;
    failed_pack_count = 0;
    display.status_text = label(QStringLiteral("preparing_label"));
    progress_text = label(QStringLiteral("preparing_advice"));
    emit text_pulse(progress_text);
    emit connection_changed(state, connection_number);
    emit connection_update();
}

void bw_connect::ask_for_pack()
{
    send(QStringLiteral("<cmd>send_pack</cmd><pack_number>") + QString::number(next_pack_number)
             + QStringLiteral("</pack_number>"),
         pack_time_out);
}

void bw_connect::packets_available(const bw_string &record)
{
    downloaded_blocks.clear();
    downloaded_ids.clear();
    stale_tables.clear();
    pack_count = record.get_int(QStringLiteral("number_of_packs"), 0);
    if (pack_count == 0) {
        end_download();
        send(QStringLiteral("<cmd>send_status_info</cmd>"), status_time_out);
        send_kept_changes();
        return;
    }
    download_clock = QTime::currentTime();
    display.status_text = label(QStringLiteral("downloading_label"));
    emit connection_changed(state, connection_number);
    emit connection_update();
    if (state != cs_connected)
        return;
    ask_for_pack();
    restart_activity_timer();
    progress_text = label(QStringLiteral("downloading_advice"));
    emit text_pulse(progress_text);
}

void bw_connect::data_package(const bw_string &record)
{
    const qint64 number = record.get_int(QStringLiteral("pack_number"), -1);
    const QString failed_advice = warning_prefix() + label(QStringLiteral("download_failed_advice"))
                                  + QLatin1Char(' ') + connection_record.get_string(QStringLiteral("address"));
    if (number != next_pack_number) {
        if (failed_pack_count >= 5) {
            fail_download(label(QStringLiteral("wrong_package_warning"))
                              + record.get_string(QStringLiteral("pack_number")) + QLatin1Char(' ')
                              + label(QStringLiteral("wrong_package_n_text")) + QLatin1Char(' ')
                              + QString::number(next_pack_number),
                          failed_advice);
            return;
        }
        if (sync_running)
            ask_for_pack();
        connection_record.log_event(ls_warning,
                                    QStringLiteral("The wrong number package was sent. Number received:")
                                        + record.get_string(QStringLiteral("pack_number"))
                                        + QStringLiteral(", Number wanted: ")
                                        + QString::number(next_pack_number),
                                    le_editor);
        ++failed_pack_count;
        return;
    }

    if (process_download_package(record.get_string(QStringLiteral("bw_data"))))
        ++next_pack_number;
    if (next_pack_number == pack_count || !sync_running) {
        end_download();
        send(QStringLiteral("<cmd>send_status_info</cmd>"), status_time_out);
        send_kept_changes();
        return;
    }
    if (failed_pack_count > 4) {
        fail_download(label(QStringLiteral("download_failed_warning")), failed_advice);
        return;
    }
    ask_for_pack();
    // No packs announced gives no progress, never a division by nought.
    pulse(pack_count >= 1 ? int(next_pack_number * (progress_full / pack_count)) : 0);
    progress_text = label(QStringLiteral("downloading_advice"));
    if (next_pack_number > 0) {
        int elapsed = download_clock.msecsTo(QTime::currentTime());
        if (elapsed < 0)
            elapsed += 24 * 60 * 60 * 1000;
        const qint64 remaining = (pack_count - next_pack_number) * (elapsed / next_pack_number);
        if (remaining >= 0)
            progress_text += QTime(0, 0).addMSecs(int(remaining)).toString(QStringLiteral("h:mm:ss"))
                             + QLatin1Char(' ') + label(QStringLiteral("download_packs_remaining"));
    }
    emit text_pulse(progress_text);
}

void bw_connect::part_received(const bw_string &record)
{
    // Only the part in flight is acknowledged. A number the station makes up
    // starts no upload (the parts of one ended are still held, and would go,
    // after a change of address to another station), skips no part, and
    // never reads as one of an upload's ends (held, busy) on the content page.
    if (upload_part_counter < 0) {
        connection_record.log_event(ls_warning,
                                    QStringLiteral("An upload part was acknowledged while no upload ran; "
                                                   "nothing was sent."),
                                    le_editor);
        return;
    }
    bool numbered = false;
    const qint64 number = record.get_string(QStringLiteral("part_number")).toLongLong(&numbered, 10);
    if (!numbered || number != upload_part_counter) {
        connection_record.log_event(ls_warning,
                                    QStringLiteral("The station acknowledged another upload part than the one "
                                                   "sent; the upload was stopped."),
                                    le_editor);
        upload_part_counter = -1;
        upload_source.reset();
        emit upload_change(bw_upload_end::stopped);
        return;
    }
    upload_part_counter = int(number) + 1;
    emit upload_change(upload_part_counter);
    if (upload_part_counter >= upload_parts_count) {
        upload_part_counter = -1;
        upload_source.reset();
        emit data_available_signal(QStringLiteral("upload_complete"), QString());
    }
    if (upload_part_counter >= 0) {
        send(QStringLiteral("next"), next_part_time_out);
        restart_activity_timer();
    }
}

void bw_connect::content_download(const bw_string &record)
{
    // The folder and the name come back from the station: only this
    // connection's own folder is written, under a plain name.
    const QString folder = record.get_string(QStringLiteral("client_db_path"));
    const QString name = record.get_string(QStringLiteral("ctnt_file"));
    const QString own = database_cache.database_folder;
    if (own.isEmpty() || QDir::cleanPath(folder) != QDir::cleanPath(own) || !plain_file_name(name)) {
        connection_record.log_event(ls_warning,
                                    QStringLiteral("A content download outside the connection's database "
                                                   "folder was refused: ")
                                        + name,
                                    le_editor);
        return;
    }
    const QString content_folder = own + QStringLiteral("bwcontent/");
    const QString path = content_folder + name + QStringLiteral(".bwef");
    const bw_string package(record.get_string(QStringLiteral("package")));
    if (!package.save_file(path)) {
        if (!bw_string::make_folder(content_folder))
            return;
        if (!package.save_file(path)) {
            connection_record.log_event(ls_warning, QStringLiteral("download for content version failed."),
                                        le_editor);
            return;
        }
    }
    emit data_available_signal(QStringLiteral("content_download"), record.text);
}
