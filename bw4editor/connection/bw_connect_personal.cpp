// The personal database: the editing commands of the pages applied to the
// local tables, answered with the signals a station's data would raise.
#include "bw4editor/connection/bw_connect.h"

#include "core/text/bw_request_answer.h"

namespace {
const int max_entries = 50000;
const int most_tags = 500;

QString create_notice(const QString &bwid, const QString &record)
{
    return QStringLiteral("<bwid>") + bwid
           + QStringLiteral("</bwid><tags_changed><tag>create</tag></tags_changed><data_changed>")
           + record + QStringLiteral("</data_changed>");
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
        const QString screen = message.get_string(QStringLiteral("new_screen_data"));
        if (screen.isEmpty())
            return false;
        const QString id = content_edit->amend_record(screen);
        if (id.isEmpty())
            return false;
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
        // The notice is made afresh, so that values that hold the entry's own
        // element names are passed on as they are.
        const QString notice = QStringLiteral("<bwid>") + id + QStringLiteral("</bwid><tags_changed>")
                               + changed.text + QStringLiteral("</tags_changed><data_changed>")
                               + data.text + QStringLiteral("</data_changed>");
        emit data_change_signal(QStringList{table_name}, QStringList{notice});
    }
}
