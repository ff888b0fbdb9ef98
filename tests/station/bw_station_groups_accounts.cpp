// The stand-in station's answers to the user groups and accounts pages:
// their changes, their new records and the change histories, with the
// data-change notices sent back through sync as a station sends them.
#include "bw_station.h"

#include <QDateTime>

namespace {
// The value goes in unescaped, so a finished element can be passed as a value and nests inside the
// new one; a plain text holding "<" would be read as markup.
QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}
}

// The sync update of the logs a command has just written to the table.
void bw_station::send_new_logs(s_station_request &request, const QString &table_name, qint64 logs_before)
{
    // logs_before is the table's log count taken before the command wrote anything. If the count
    // has not grown since then, no sync_update is added at all.
    s_station_table *target = table(table_name);
    if (!target || target->logs.size() <= logs_before)
        return;
    // The second argument is the index of the last log that was there before the command: 4 where
    // the table held five logs, and -1 where it held none.
    request.replies << QStringLiteral("<cmd>sync_update</cmd>")
                           + element(QStringLiteral("bw_data"),
                                     QString::fromLatin1(package(sync_chunk(*target, logs_before - 1).join(QString()))));
}

// A change record of the history: who made it, when and which fields.
void bw_station::add_history(s_station_request &request, const QString &table_name, const QString &bwid,
                             const QString &tags)
{
    // A request without a session leaves no history, because the record has to name the user who
    // made the change.
    s_station_session *session = session_of(request);
    if (!session)
        return;
    const bw_string user(table(QStringLiteral("users"))->records.value(session->user_bwid));
    // The key is the table name, a slash and the record's id, for example "accounts/ac-1".
    // send_change_history builds the same key from the request's "type" and "bwid", so both must
    // keep this form. Changes are appended, so the oldest comes first.
    change_history[table_name + QLatin1Char('/') + bwid]
        << QStringLiteral("<change>") + element(QStringLiteral("in_id"), session->user_bwid)
               + element(QStringLiteral("in_username"), user.get_string(QStringLiteral("username")))
               + element(QStringLiteral("in_first_name"), user.get_string(QStringLiteral("first_name")))
               + element(QStringLiteral("in_last_name"), user.get_string(QStringLiteral("last_name")))
               + element(QStringLiteral("change_date"),
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")))
               + tags + QStringLiteral("</change>");
}

// "<group0>" or "<account0>" blocks, each one record's changed fields.
void bw_station::change_records(s_station_request &request, const QString &table_name, const QString &block)
{
    // No acknowledgement of its own is sent: the caller's only answer from here is the sync_update
    // at the end, and that is left out when no log was written.
    if (!session_of(request))
        return;
    s_station_table *target = table(table_name);
    // Taken once before the loop, so that a single sync_update at the end covers the logs of all
    // the blocks.
    const qint64 before = target->logs.size();
    // The blocks are numbered from 0 without gaps, and the first missing or empty one ends the
    // loop: with "group0" and "group2" in the message, only "group0" is handled.
    for (int n = 0;; ++n) {
        const bw_string changes(request.message.get_string(block + QString::number(n)));
        if (changes.is_empty())
            break;
        const QString bwid = changes.get_string(QStringLiteral("bwid"));
        // Printed before the record is looked up, so the output also shows a change sent for an id
        // the table does not hold.
        print_change(table_name, changes.text);
        // An unknown id skips this block only; the blocks after it are still applied.
        if (!target->records.contains(bwid))
            continue;
        const QString list = changes.get_string(QStringLiteral("change_list"));
        const bw_string data(changes.get_string(QStringLiteral("change_data")));
        bw_string record(target->records.value(bwid));
        const bw_string tags(list);
        // get_from_list moves this on from one tag to the next, so it must start at 0 for each
        // block and live outside the inner loop.
        long long position = 0;
        QString logged;
        for (;;) {
            const QString tag = tags.get_from_list(position, QStringLiteral("tag"));
            if (tag.isEmpty())
                break;
            // Only fields named in change_list are written; anything else in change_data is
            // ignored. The log gets the same pairs, so a list of "<tag>name</tag>" with the data
            // "<name>B</name>" logs just "<name>B</name>".
            record.set(tag, data.get_string(tag));
            logged += element(tag, data.get_string(tag));
        }
        // The edits were made on a copy, so the table takes the changed record in one step, after
        // all its tags are set. The log then carries the changed fields, and the history only
        // their tags.
        target->records.insert(bwid, record.text);
        add_log(*target, bwid, list, logged);
        add_history(request, table_name, bwid, list);
    }
    send_new_logs(request, table_name, before);
}

void bw_station::print_change(const QString &table_name, const QString &block)
{
    // Base64 turns the block into a single ASCII word, so line breaks, spaces and accented letters
    // in it cannot split or alter the printed line.
    print(QStringLiteral("changed ") + table_name + QLatin1Char(' ') + QString::fromLatin1(block.toUtf8().toBase64()));
}

void bw_station::user_groups_change(s_station_request &request)
{
    change_records(request, QStringLiteral("usergroups"), QStringLiteral("group"));
}

void bw_station::accounts_change(s_station_request &request)
{
    change_records(request, QStringLiteral("accounts"), QStringLiteral("account"));
}

// Each "<user_group>" or "<account>" becomes a record of a new id; the reply
// counts them and the notices bring them.
void bw_station::create_records(s_station_request &request, const QString &table_name, const QString &element_name,
                                const QString &reply, const QString &counter)
{
    if (!session_of(request))
        return;
    s_station_table *target = table(table_name);
    // The count before any record is made; it marks where the logs for the closing sync_update
    // begin.
    const qint64 before = target->logs.size();
    long long position = 0;
    int created = 0;
    for (;;) {
        QString fields = request.message.get_from_list(position, element_name);
        if (fields.isEmpty())
            break;
        // Done before the record is stored and logged, so the table and the log hold the same
        // text, free of tabs and line feeds.
        fields.remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
        // The number is the length of order at this moment: with seven records in the usergroups
        // table the id is "usergroups-made-7". The append below must happen in every round, or the
        // next record would get the same id.
        const QString bwid = QStringLiteral("%1-made-%2").arg(table_name).arg(target->order.size());
        const QString record = element(QStringLiteral("bwid"), bwid) + fields;
        target->order.append(bwid);
        target->records.insert(bwid, record);
        add_log(*target, bwid, QStringLiteral("<tag>create</tag>"), record);
        add_history(request, table_name, bwid, QStringLiteral("<tag>create</tag>"));
        ++created;
    }
    // The count goes out ahead of the sync_update that carries the records, and it is sent with 0
    // when the message held none.
    request.replies << element(QStringLiteral("cmd"), reply) + element(counter, QString::number(created));
    send_new_logs(request, table_name, before);
}

void bw_station::new_user_groups(s_station_request &request)
{
    create_records(request, QStringLiteral("usergroups"), QStringLiteral("user_group"),
                   QStringLiteral("db_user_groups_created"), QStringLiteral("group_counter"));
}

void bw_station::new_accounts(s_station_request &request)
{
    create_records(request, QStringLiteral("accounts"), QStringLiteral("account"), QStringLiteral("db_accounts_created"),
                   QStringLiteral("account_counter"));
}

void bw_station::send_change_history(s_station_request &request)
{
    if (!session_of(request))
        return;
    const QString type = request.message.get_string(QStringLiteral("type"));
    const QString bwid = request.message.get_string(QStringLiteral("bwid"));
    // A key with no history gives an empty list, and so an empty text, which selects the built-in
    // change below. Once a real change is recorded, the built-in one is no longer sent for that
    // record.
    QString changes = change_history.value(type + QLatin1Char('/') + bwid).join(QString());
    // A record no change of the run touched: one change by the first user, as
    // a station keeps (a user's amended, anything else created).
    if (changes.isEmpty())
        changes = QStringLiteral("<change><in_username>admin</in_username><in_first_name>admin</in_first_name>"
                                 "<in_last_name>Fixture</in_last_name><in_id>u-admin</in_id>"
                                 "<change_date>20260102093000</change_date>")
                  + (type == QLatin1String("users") ? QStringLiteral("<tag>first_name</tag><tag>user_type</tag>")
                                                    : QStringLiteral("<tag>create</tag>"))
                  + QStringLiteral("</change>");
    request.replies << QStringLiteral("<cmd>db_change_data</cmd>") + element(QStringLiteral("type"), type)
                           + element(QStringLiteral("bwid"), bwid) + changes;
}
