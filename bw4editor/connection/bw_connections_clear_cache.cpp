// Clearing part or all of the local copy that a station connection keeps of
// the station's tables.
#include "bw4editor/connection/bw_connections.h"
#include "core/log/bw_private_folder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>

#include "bw4editor/widgets/bw_question.h"

namespace {
const char *const option_none = "opt_none";
const char *const option_all = "opt_all";

// In the order the box shows them; each option's text is "clear_cache." + its key.
const char *const clear_cache_options[] = {option_none,    option_all, "accounts",   "content_records",
                                           "content_edit", "results",  "usergroups", "users"};

// What "opt_all" clears, folder by folder.
const char *const all_cleared[] = {"accounts", "content_edit", "content_records", "usergroups",
                                   "users",    "results",      "bwcontent"};

// The whole-database files; ".txt" and ".bwset" are old names that are
// removed when found.
const char *const database_files[] = {"cache.bwc", "cache.txt", "db.bweset", "db.bwset"};

// Drops every "<sync_log>" block of the table, with the line break after it,
// so the station sends the table whole again.
void drop_sync_logs(bw_string &cache, const QString &table)
{
    const QString open = QStringLiteral("<sync_log>");
    const QString close = QStringLiteral("</sync_log>");
    QString kept;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = cache.text.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype end = cache.text.indexOf(close, start);
        if (end < 0)
            break;
        qsizetype after = end + close.size();
        const bw_string block(cache.text.mid(start, after - start));
        if (block.get_string(QStringLiteral("table_name")) == table) {
            if (after < cache.text.size() && cache.text.at(after) == QLatin1Char('\n'))
                ++after;
            kept += cache.text.mid(from, start - from);
        } else {
            kept += cache.text.mid(from, after - from);
        }
        from = after;
    }
    cache.text = kept + cache.text.mid(from);
}
}

void bw_connections::fill_clear_cache_options(QComboBox *combo)
{
    for (const char *key : clear_cache_options)
        combo->addItem(text(QStringLiteral("clear_cache.") + QLatin1String(key)), QLatin1String(key));
    combo->setCurrentIndex(0);
}

void bw_connections::clear_cache_clicked(bool)
{
    bw_connect *connection = shown();
    auto *combo = findChild<QComboBox *>(QStringLiteral("clear_cache_combo"));
    if (!connection || !combo)
        return;
    const QString option = combo->currentData().toString();
    // Without a database folder every path below would fall in the current folder.
    const QString folder = connection->database_cache.database_folder;
    if (option.isEmpty() || folder.isEmpty() || connection->database_cache.personal_database)
        return;
    if (option == QLatin1String(option_none)) {
        emit warning_message(text(QStringLiteral("clear_cache.none_warning")));
        return;
    }
    const QPointer<bw_connect> asked(connection);
    if (bw_question::question(this, text(QStringLiteral("application_title")),
                              text(QStringLiteral("clear_cache_warning")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The connection may have logged on while the question was open: a live
    // session's files are never cleared under it.
    if (!asked || shown() != asked || asked->database_cache.database_folder != folder)
        return;
    if (asked->state != cs_disconnected && asked->state != cs_not_set) {
        emit warning_message(text(QStringLiteral("clear_cache.logged_on_warning")));
        return;
    }
    // Another connection to the same station shares the folder: while it is
    // logged on, or keeps a lost session open for its pages, the files are
    // that session's.
    for (const bw_connect *other : std::as_const(connections)) {
        if (!other || other == asked || other->database_cache.personal_database
            || other->database_cache.database_folder != folder)
            continue;
        const bool idle = (other->state == cs_disconnected || other->state == cs_not_set || other->state == cs_deleted
                           || other->state == cs_disconnected_for_quit)
                          && !other->contact_lost;
        if (!idle) {
            emit warning_message(bw_string::filled(
                text(QStringLiteral("clear_cache.shared_warning")),
                {{QStringLiteral("__connection__"),
                  other->connection_record.get_string(QLatin1String(bw_record_tag::connection_name))}}));
            return;
        }
    }
    // A session kept open since contact was lost ends first: its pages read these files.
    connection->end_lost_session();

    const bool everything = option == QLatin1String(option_all);
    QStringList tables;
    if (everything)
        for (const char *name : all_cleared)
            tables << QLatin1String(name);
    else
        tables << option;

    s_database_cache &cache = connection->database_cache;
    QStringList doomed;
    if (everything) {
        cache.sync_cache_text.text.clear();
        cache.database_settings.text.clear();
        for (const char *name : database_files)
            doomed << folder + QLatin1String(name);
        bw_connect::remove_subfolders(folder + QStringLiteral("styles/"));
        bw_connect::remove_subfolders(folder + QStringLiteral("bwcontent/"));
    }

    const QString cache_file = folder + QStringLiteral("cache.bwc");
    if (cache.sync_cache_text.is_empty()) {
        bw_string stored;
        stored.load_file(cache_file);
        cache.sync_cache_text.text = connection->cipher.decrypt_to_string(stored.text.toUtf8());
    }

    QStringList forgotten = tables;
    // The settings go with everything else, so their position goes too.
    if (everything)
        forgotten << QStringLiteral("settings");
    for (const QString &table : forgotten) {
        cache.sync_cache_text.remove(table + QStringLiteral("_position"));
        cache.sync_cache_text.remove(table + QStringLiteral("_missing"));
        drop_sync_logs(cache.sync_cache_text, table);
    }
    bw_string(QString::fromUtf8(connection->cipher.encrypt_string(cache.sync_cache_text.text)))
        .save_file(cache_file);

    for (const QString &table : tables)
        bw_connect::remove_files_in(folder + table);
    for (const QString &path : doomed)
        bw_private_folder::remove_path(path);

    emit warning_message(text(QStringLiteral("clear_cache.completed_message")));
}
