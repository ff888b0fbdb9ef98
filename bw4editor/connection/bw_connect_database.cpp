// The station's database folder, its tables, its sync state and its styles.
#include "bw4editor/connection/bw_connect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/log/bw_private_folder.h"

namespace {
const struct
{
    const char *name;
    qint64 rows_per_block;
    const char *id_prefix;
} table_kinds[] = {
    {"accounts", 1000, "ac"},
    {"content_records", 100, "c"},
    {"content_edit", 100, "screen"},
    {"usergroups", 100, "ug"},
    {"users", 100, "u"},
};

const int max_sync_logs = 500;
const int max_style_files = 20000;

// A path from the station, relative to "styles/": it may not leave it.
bool safe_relative_path(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return false;
    for (const QString &part : path.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}
}

QPointer<bw_table> *bw_connect::table_handle(const QString &name)
{
    if (name == QLatin1String("accounts"))
        return &accounts;
    if (name == QLatin1String("content_records"))
        return &content_records;
    if (name == QLatin1String("content_edit"))
        return &content_edit;
    if (name == QLatin1String("usergroups"))
        return &usergroups;
    if (name == QLatin1String("users"))
        return &users;
    return nullptr;
}

// A station is its address and its port: two stations on one address keep
// folders of their own.
QString bw_connect::database_tag() const
{
    const QString address = connection_record.get_string(QStringLiteral("address")).trimmed();
    if (address.isEmpty())
        return QString();
    return QString(address).replace(QLatin1Char('.'), QLatin1Char('_')) + QStringLiteral("_p")
           + QString::number(connection_record.get_int(QStringLiteral("port"), default_port));
}

// The list of the stations' folders as the disk holds it, into
// database_list; false when a file stands there that may not be read (not
// the user's own, a link): it is then neither taken as empty nor written
// over, and the reason is kept to be told.
bool bw_connect::read_database_list()
{
    QByteArray bytes;
    QString why;
    const bw_private_folder::e_read read =
        bw_private_folder::read_path(database_cache.databases_folder + QStringLiteral("db_list.bwc"), bytes, &why);
    if (read == bw_private_folder::rd_refused) {
        database_list_refusal = why;
        connection_record.log_event(ls_warning, QStringLiteral("The list of the stations' folders was not read: ") + why,
                                    le_editor);
        return false;
    }
    database_list_refusal.clear();
    if (read == bw_private_folder::rd_read)
        database_list.text = cipher.decrypt_to_string(bytes);
    return true;
}

void bw_connect::get_database_path()
{
    if (!database_cache.database_folder.isEmpty())
        return;
    const QString tag = database_tag();
    if (tag.isEmpty())
        return;
    QString folder = database_list.get_string(tag);
    if (folder.isEmpty()) {
        // Another connection may have added addresses since this one read the
        // list: read it again, so that its entries are kept. A list that may
        // not be read gets no folder made over it.
        if (!read_database_list())
            return;
        folder = database_list.get_string(tag);
        if (folder.isEmpty()) {
            // A list written before folders were kept by port names the
            // address alone: its folder becomes that of the first port asked
            // for, and of no other.
            const QString address_alone = connection_record.get_string(QStringLiteral("address"))
                                              .trimmed()
                                              .replace(QLatin1Char('.'), QLatin1Char('_'));
            bw_string list = database_list;
            folder = list.get_string(address_alone);
            if (!folder.isEmpty())
                list.remove(address_alone);
            if (folder.isEmpty())
                folder = list.generate_unique_id(QStringLiteral("db"));
            list.set(tag, folder);
            bw_string::make_folder(database_cache.databases_folder);
            // A folder the list does not hold would be lost at the next start,
            // with what is kept in it: none is taken unless the list is written.
            const bw_string::s_written written = bw_private_folder::write_path(
                database_cache.databases_folder + QStringLiteral("db_list.bwc"),
                [this, &list](QIODevice &file) {
                    const QByteArray bytes = cipher.encrypt_string(list.text);
                    return file.write(bytes) == bytes.size();
                },
                true);
            if (!written.ok()) {
                database_list_refusal = database_cache.databases_folder + QStringLiteral("db_list.bwc: ")
                                        + (written.words.isEmpty() ? QStringLiteral("a link stands in its way") : written.words);
                connection_record.log_event(ls_warning,
                                            QStringLiteral("The list of the stations' folders could not be written: ")
                                                + database_list_refusal,
                                            le_editor);
                return;
            }
            database_list = list;
        }
    }
    database_cache.database_folder = database_cache.databases_folder + folder + QLatin1Char('/');
}

void bw_connect::address_changed()
{
    if (database_cache.personal_database)
        return;
    const QString before = database_cache.database_folder;
    database_cache.database_folder.clear();
    // Only a list entry made already is taken now: the address is still
    // being typed, and the log-on makes the entry of the one it ends with.
    const QString tag = database_tag();
    read_database_list();
    const QString folder = tag.isEmpty() ? QString() : database_list.get_string(tag);
    if (!folder.isEmpty())
        database_cache.database_folder = database_cache.databases_folder + folder + QLatin1Char('/');
    if (database_cache.database_folder == before)
        return;
    // A session kept open since contact was lost reads the old folder: it ends.
    end_lost_session();
    remove_table(QStringLiteral("all"));
    // What was kept for the old station waits in the old folder for it.
    kept_changes.clear();
    kept_for_username.clear();
    session_username.clear();
    upload_cut = false;
    upload_parts_held = false;
    database_cache.database_settings.text.clear();
    database_cache.sync_cache_text.text.clear();
    database_cache.sync_state_list.clear();
    database_cache.database_name.clear();
    database_cache.service_name.clear();
}

qint64 bw_connect::rows_per_block_of(const QString &table_name)
{
    for (const auto &kind : table_kinds)
        if (table_name == QLatin1String(kind.name))
            return kind.rows_per_block;
    return 0;
}

void bw_connect::create_table(QString name)
{
    get_database_path();
    for (const auto &kind : table_kinds) {
        if (name != QLatin1String("all") && name != QLatin1String(kind.name))
            continue;
        QPointer<bw_table> *handle = table_handle(QLatin1String(kind.name));
        if (*handle)
            continue;
        *handle = new bw_table(this, database_cache.database_folder + QLatin1String(kind.name),
                               kind.rows_per_block, QLatin1String(kind.id_prefix), et_encrypted);
        store_changes_again(QLatin1String(kind.name));
    }
}

void bw_connect::remove_table(QString name)
{
    for (const auto &kind : table_kinds) {
        if (name != QLatin1String("all") && name != QLatin1String(kind.name))
            continue;
        QPointer<bw_table> *handle = table_handle(QLatin1String(kind.name));
        if (*handle) {
            // Its index goes to disk now: after this, others may replace its files.
            (*handle)->flush();
            (*handle)->deleteLater();
            *handle = nullptr;
        }
    }
}

QList<s_sync_state> bw_connect::get_sync_state(QString text)
{
    QList<s_sync_state> list;
    const bw_string logs(text);
    long long position = 0;
    for (int i = 0; i < max_sync_logs; ++i) {
        const bw_string block(logs.get_from_list(position, QStringLiteral("sync_log")));
        if (block.is_empty())
            break;
        s_sync_state entry;
        entry.db_name = block.get_string(QStringLiteral("db_name"));
        entry.table_name = block.get_string(QStringLiteral("table_name"));
        bool known = false;
        for (const s_sync_state &other : std::as_const(list))
            known = known || (other.db_name == entry.db_name && other.table_name == entry.table_name);
        if (known)
            continue;
        entry.max = block.get_int(QStringLiteral("max"), -1);
        entry.min = block.get_int(QStringLiteral("min"), 0);
        list.append(entry);
    }
    return list;
}

// The text goes to the station in every sync and stay-alive request: a name
// the station gave that holds an angle bracket would add tags of its own
// making there, so its position is not kept and the station sends it whole.
QString bw_connect::write_sync_state(QList<s_sync_state> list)
{
    QString text;
    for (const s_sync_state &entry : std::as_const(list)) {
        if (bw_string::holds_angle_bracket(entry.db_name) || bw_string::holds_angle_bracket(entry.table_name)) {
            connection_record.log_event(ls_warning,
                                        QStringLiteral("A sync position whose name holds an angle bracket was "
                                                       "not kept."),
                                        le_editor);
            continue;
        }
        text += QStringLiteral("<sync_log>\n<db_name>") + entry.db_name
                + QStringLiteral("</db_name>\n<table_name>") + entry.table_name
                + QStringLiteral("</table_name>\n<max>") + QString::number(entry.max)
                + QStringLiteral("</max>\n<min>") + QString::number(entry.min)
                + QStringLiteral("</min>\n</sync_log>\n");
    }
    return text;
}

// Through no link: a folder the user linked in is removed as a link, and
// what it leads to stays.
void bw_connect::remove_files_in(const QString &folder)
{
    bw_private_folder inner;
    if (!inner.open(folder))
        return;
    for (const QString &file : inner.names(QString(), false))
        inner.remove(file);
}

void bw_connect::remove_subfolders(const QString &folder)
{
    bw_private_folder top;
    if (!top.open(folder))
        return;
    for (const QString &name : top.names(QString(), true))
        top.remove_tree(name);
}

void bw_connect::check_for_style_update()
{
    const bw_string update(database_cache.database_settings.get_from_list(QStringLiteral("bw_update_style")));
    if (update.is_empty())
        return;
    ++database_cache.style_sets_applied;
    const QString styles = database_cache.database_folder + QStringLiteral("styles/");

    remove_subfolders(styles);

    // Folder and file names come from the station: nothing may be written outside "styles/".
    const QString refused = QStringLiteral("A style path from the station was refused: ");
    for (const QString &folder : update.get_string(QStringLiteral("bw_folders"))
                                     .split(QStringLiteral("<bwfolder>"), Qt::KeepEmptyParts)) {
        if (!safe_relative_path(folder)) {
            connection_record.log_event(ls_warning, refused + folder, le_editor);
            continue;
        }
        bw_string::make_folder(styles + folder);
    }

    long long position = 0;
    for (int i = 0; i < max_style_files; ++i) {
        const long long before = position;
        const bw_string file(update.get_from_list(position, QStringLiteral("bwf")));
        if (position == before)
            break;
        const QString folder = file.get_string(QStringLiteral("bw_fldr"));
        const QString name = file.get_string(QStringLiteral("bw_nme"));
        if (name.isEmpty() || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
            || !safe_relative_path(folder)) {
            connection_record.log_event(ls_warning, refused + folder + QLatin1Char('/') + name,
                                        le_editor);
            continue;
        }
        bw_string::write_file_atomically(styles + folder + QLatin1Char('/') + name,
                                         QByteArray::fromBase64(file.get_bytes(QStringLiteral("bw_fdata"))));
    }
}
