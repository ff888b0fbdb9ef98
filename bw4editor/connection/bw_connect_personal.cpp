// The personal database: the editing commands of the pages applied to the
// local tables, answered with the signals a station's data would raise.
#include "bw4editor/connection/bw_connect.h"

#include "core/text/bw_request_answer.h"

namespace {
const int max_entries = 50000;
const int most_tags = 500;
// The records withdrawn since the last start, a line each: the table's name,
// a tab, the id.
const char withdrawn_file[] = "withdrawn.bwc";
const QString status_tag = QStringLiteral("status");

// Made in one buffer of its final size: a screen's record carries its
// pictures, and each step of a growing text would copy them again.
QString create_notice(const QString &bwid, const QString &record)
{
    const QLatin1String start("<bwid>");
    const QLatin1String middle("</bwid><tags_changed><tag>create</tag></tags_changed><data_changed>");
    const QLatin1String end("</data_changed>");
    QString notice;
    notice.reserve(start.size() + bwid.size() + middle.size() + record.size() + end.size());
    notice.append(start).append(bwid).append(middle).append(record).append(end);
    return notice;
}
}

// The personal database answers a change once it is applied, and what it
// holds then is in the tables already: answered and settled at once.
void bw_connect::send_to_personal_database(const QString &msg)
{
    if (apply_to_personal_database(msg)) {
        emit data_available_signal(QLatin1String(bw_request_answer::answered), msg);
        emit data_available_signal(QLatin1String(bw_request_answer::settled), msg);
    }
}

bool bw_connect::apply_to_personal_database(const QString &msg)
{
    bw_string message(msg);
    const QString command = message.get_string(QStringLiteral("cmd"));

    if (command == QLatin1String("editor_c_edit_change")) {
        apply_personal_changes(message, QStringLiteral("c_edit"), content_edit,
                               QStringLiteral("content_edit"),
                               QStringLiteral("Edit content called with inadequate bwid of bwdata "));
    } else if (command == QLatin1String("editor_content_change")) {
        apply_personal_changes(message, QStringLiteral("content"), content_records,
                               QStringLiteral("content_records"),
                               QStringLiteral("editor_content_change called with inadequate bwid "
                                              "of bwdata "));
    } else if (command == QLatin1String("editor_c_edit_create_screen")) {
        if (!content_edit)
            return false;
        // The screen as the message holds it, copied once, into its notice: it
        // carries its pictures. Borrowed for the table's write, which keeps
        // nothing of it, while the message lives.
        static const QString screen_key = QStringLiteral("new_screen_data");
        QStringView held;
        message.get_views(&screen_key, &held, 1);
        const QString screen = QString::fromRawData(held.data(), held.size());
        if (screen.isEmpty())
            return false;
        mark_unlisted(bw_string(screen).get_string(QStringLiteral("content_id")), message.get_string(QStringLiteral("bwid")));
        const QString id = content_edit->amend_record(screen);
        if (id.isEmpty())
            return false;
        note_withdrawn(QStringLiteral("content_edit"), id, bw_string(screen));
        emit data_change_signal(QStringList{QStringLiteral("content_edit")},
                                QStringList{create_notice(id, screen)});
    } else if (command == QLatin1String("editor_new_content")) {
        if (!content_records || !content_edit)
            return false;
        bw_string content(message.get_string(QStringLiteral("new_content")));
        bw_string screen(content.get_from_list(QStringLiteral("first_bw_screen")));
        const QString content_id = content_records->amend_record(content.text);
        if (content_id.isEmpty())
            return false;
        if (!content.text.contains(QStringLiteral("<bwid>")))
            content.text.prepend(QStringLiteral("\n<bwid>") + content_id + QStringLiteral("</bwid>\n"));
        QString screen_notice;
        if (!screen.is_empty()) {
            screen.text += QStringLiteral("<content_id>") + content_id + QStringLiteral("</content_id>");
            const QString screen_id = content_edit->amend_record(screen.text);
            if (!screen.text.contains(QStringLiteral("<bwid>")))
                screen.text.prepend(QStringLiteral("\n<bwid>") + screen_id + QStringLiteral("</bwid>\n"));
            content.set(QStringLiteral("screen_list"), screen_id);
            content_records->amend_record(content.text);
            screen_notice = create_notice(screen_id, screen.text);
        }
        note_withdrawn(QStringLiteral("content_records"), content_id, content);
        const QString wrapped = create_notice(content_id, content.text);
        emit data_change_signal(QStringList{QStringLiteral("content_records")}, QStringList{wrapped});
        if (!screen_notice.isEmpty())
            emit data_change_signal(QStringList{QStringLiteral("content_edit")},
                                    QStringList{screen_notice});
        emit data_available_signal(QStringLiteral("new_content_feedback"), wrapped);
    } else {
        // Only the command: a message may carry passwords.
        connection_record.log_event(ls_warning,
                                    QStringLiteral("command in send for local database was not "
                                                   "handled: ")
                                        + command,
                                    le_editor);
        return false;
    }
    return true;
}

void bw_connect::apply_personal_changes(const bw_string &message, const QString &entry_prefix,
                                        QPointer<bw_table> &table, const QString &table_name,
                                        const QString &refusal)
{
    if (!table)
        return;
    for (int n = 0; n < max_entries; ++n) {
        const bw_string entry(message.get_string(entry_prefix + QString::number(n)));
        if (entry.is_empty())
            break;
        const QString id = entry.get_string(QStringLiteral("bwid"));
        const bw_string data(entry.get_string(QStringLiteral("change_data")));
        const bw_string changed(entry.get_string(QStringLiteral("change_list")));
        if (id.length() <= 3 || data.text.length() <= 5) {
            connection_record.log_event(ls_warning, refusal + entry_prefix + QString::number(n),
                                        le_editor);
            continue;
        }
        bw_string record(table->get_record(id));
        // A change to a record that is not there would be stored as a new record
        // under another id: skip it instead.
        if (record.is_empty()) {
            connection_record.log_event(ls_warning,
                                        QStringLiteral("A change to an unknown record was skipped: ")
                                            + table_name + QLatin1Char(' ') + id,
                                        le_editor);
            continue;
        }
        long long position = 0;
        for (int t = 0; t < most_tags; ++t) {
            const QString tag = changed.get_from_list(position, QStringLiteral("tag"));
            if (tag.isEmpty())
                break;
            record.set(tag, data.get_string(tag));
        }
        if (changed.is_empty())
            continue;
        if (table->amend_record(record.text).isEmpty())
            continue;
        if (changed.text.contains(QStringLiteral("<tag>status</tag>")))
            note_withdrawn(table_name, id, record);
        // The notice is made afresh, so that values that hold the entry's own
        // element names are passed on as they are.
        const QString notice = QStringLiteral("<bwid>") + id + QStringLiteral("</bwid><tags_changed>")
                               + changed.text + QStringLiteral("</tags_changed><data_changed>")
                               + data.text + QStringLiteral("</data_changed>");
        emit data_change_signal(QStringList{table_name}, QStringList{notice});
    }
}

void bw_connect::note_withdrawn(const QString &table_name, const QString &bwid, const bw_string &record)
{
    const QString entry = table_name + QLatin1Char('\t') + bwid;
    const bool now = record.get_int(status_tag, -2) == -1;
    if (now == withdrawn.contains(entry))
        return;
    if (now)
        withdrawn.insert(entry);
    else
        withdrawn.remove(entry);
    save_withdrawn();
}

bool bw_connect::save_withdrawn()
{
    QString text;
    for (const QString &entry : std::as_const(withdrawn))
        text += entry + QLatin1Char('\n');
    const QString path = database_cache.database_folder + QLatin1String(withdrawn_file);
    if (bw_string::write_private_file(path, cipher.encrypt_string(text)))
        return true;
    connection_record.log_event(ls_warning, QStringLiteral("The list of withdrawn records could not be written: ") + path,
                                le_editor);
    return false;
}

void bw_connect::delete_withdrawn_records()
{
    withdrawn.clear();
    const QString path = database_cache.database_folder + QLatin1String(withdrawn_file);
    QByteArray bytes;
    QString why;
    const bw_private_folder::e_read read = bw_private_folder::read_path(path, bytes, &why);
    if (read == bw_private_folder::rd_refused) {
        // Neither taken as empty nor written over: its records wait.
        connection_record.log_event(ls_warning, QStringLiteral("The list of withdrawn records was not read: ") + why,
                                    le_editor);
        return;
    }
    if (read == bw_private_folder::rd_missing) {
        // Made by an older editor: every record is looked at, this once.
        for (const auto &[name, table] : {std::pair{QStringLiteral("content_records"), content_records.data()},
                                          std::pair{QStringLiteral("content_edit"), content_edit.data()}}) {
            for (qint64 row = 0; table && row < table->max_records; ++row) {
                const bw_string record(table->get_record_at(row));
                if (!record.is_empty() && record.get_int(status_tag, -2) == -1)
                    withdrawn.insert(name + QLatin1Char('\t') + record.get_string(QStringLiteral("bwid")));
            }
        }
    } else {
        const QString text = cipher.decrypt_to_string(bytes);
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            withdrawn.insert(line);
    }
    for (const QString &entry : std::as_const(withdrawn)) {
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        const QString name = entry.left(tab);
        QPointer<bw_table> *table = tab > 0 && (name == QLatin1String("content_records") || name == QLatin1String("content_edit"))
                                        ? table_handle(name)
                                        : nullptr;
        if (!table || !*table)
            continue;
        const QString bwid = entry.mid(tab + 1);
        // Set back since, it stays: only a record still withdrawn goes.
        const qint64 row = (*table)->find_row_number(bwid);
        if (row >= 0 && bw_string((*table)->get_record_at(row)).get_int(status_tag, -2) == -1)
            (*table)->delete_record(row, bwid);
    }
    withdrawn.clear();
    save_withdrawn();
}
