// The stand-in station's users: creating users, their changes, e-mailed
// details and their histories. New and changed users reach the editor as
// sync logs, as a station's do.
#include "bw_station.h"

#include <QRegularExpression>

namespace {
// No escaping here either, so users_settings can pass a whole block of tags as the value.
QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}
}

// Each new user is created unless the username is taken; the refused ones
// come back in the reply with the station's reason.
void bw_station::new_users(s_station_request &request)
{
    if (!session_of(request))
        return;
    s_station_table *users = table(QStringLiteral("users"));
    // The log counts are taken before the first user is made, so that send_new_logs at the end can
    // tell this request's logs from older ones. The accounts need their own count because a new
    // user also changes a number on the account.
    const qint64 before = users->logs.size();
    const qint64 accounts_before = table(QStringLiteral("accounts"))->logs.size();
    QString refused;
    int created = 0;
    long long position = 0;
    for (;;) {
        const bw_string user(request.message.get_from_list(position, QStringLiteral("user")));
        if (user.is_empty())
            break;
        const QString username = user.get_string(QStringLiteral("username"));
        bool taken = false;
        // The scan also covers users made earlier in this same request, so of two blocks with one
        // username the second is refused. The comparison is exact: "Anna" and "anna" count as two
        // names.
        for (const QString &bwid : std::as_const(users->order))
            if (bw_string(users->records.value(bwid)).get_string(QStringLiteral("username")) == username)
                taken = true;
        if (taken) {
            // The block comes back whole with the warning added inside it. A refused user gets no
            // record, log or count, and the loop goes on with the next one.
            refused += QStringLiteral("<user>") + user.text
                       + element(QStringLiteral("warning"), QStringLiteral("username_not_unique"))
                       + QStringLiteral("</user>");
            continue;
        }
        // The number is the count of users so far: with 4 in the table the new one is u-made-4 and
        // the next u-made-5. This stays unique only as long as the order list never shrinks.
        const QString bwid = QStringLiteral("u-made-%1").arg(users->order.size());
        bw_string record(element(QStringLiteral("bwid"), bwid));
        // Only these tags reach the record and so the sync log. The password is not among them; it
        // is kept apart in passwords, under the username.
        for (const char *tag : {"username", "first_name", "last_name", "account_id", "user_email_address", "status",
                                "user_type", "user_groups", "linked_content", "extra_time", "edit_rs"}) {
            const QString value = user.get_string(QLatin1String(tag));
            if (!value.isEmpty())
                record.set(QLatin1String(tag), value);
        }
        // Order and records have to grow together, as the username scan walks the order and looks
        // each id up in the records.
        users->order.append(bwid);
        users->records.insert(bwid, record.text);
        passwords.insert(username, user.get_string(QStringLiteral("password")));
        add_log(*users, bwid, QStringLiteral("<tag>create</tag>"), record.text);
        count_on_account(record.get_string(QStringLiteral("account_id")), QStringLiteral("number_of_users"));
        ++created;
    }
    // Nothing is mailed here; the printed flag, 1 only when email_users is exactly "1", lets a
    // test see what was asked for.
    print(QStringLiteral("new_users created %1 email %2")
              .arg(created)
              .arg(request.message.get_string(QStringLiteral("email_users")) == QLatin1String("1") ? 1 : 0));
    // The answer to the command is queued before the logs are sent, first those of the users, then
    // those of the accounts. With no name taken it is the bare command.
    request.replies << QStringLiteral("<cmd>db_users_created</cmd>") + refused;
    send_new_logs(request, QStringLiteral("users"), before);
    send_new_logs(request, QStringLiteral("accounts"), accounts_before);
}

// Each numbered block changes one user; every changed tag becomes a sync log.
void bw_station::users_change(s_station_request &request)
{
    if (!session_of(request))
        return;
    s_station_table *users = table(QStringLiteral("users"));
    // Blocks are numbered from user0 without gaps: the first empty one ends the loop, so with
    // user0 and user2 only user0 is changed.
    for (int n = 0; n < 10000; ++n) {
        const bw_string block(request.message.get_string(QStringLiteral("user") + QString::number(n)));
        if (block.is_empty())
            break;
        const QString bwid = block.get_string(QStringLiteral("bwid"));
        // An unknown user is passed over silently, and the blocks after it are still handled.
        if (!users->records.contains(bwid))
            continue;
        const QString tags = block.get_string(QStringLiteral("change_list"));
        const bw_string data(block.get_string(QStringLiteral("change_data")));
        bw_string record(users->records.value(bwid));
        // What the station holds, in its own form where the test asks for one.
        bw_string stored;
        // Starts again at zero for each user, since every block has its own list of tags.
        long long position = 0;
        for (;;) {
            const QString tag = bw_string(tags).get_from_list(position, QStringLiteral("tag"));
            if (tag.isEmpty())
                break;
            // The converted value goes into both the record and the log, so the editor gets back
            // the station's form and not what it sent.
            const QString value = stored_form(tag, data.get_string(tag));
            record.set(tag, value);
            stored.set(tag, value);
        }
        users->records.insert(bwid, record.text);
        // The log carries only the changed tags and their values, not the whole record. This
        // handler puts no reply of its own in the request.
        add_log(*users, bwid, tags, stored.text);
        print(QStringLiteral("users_change ") + bwid);
    }
}

QString bw_station::stored_form(const QString &tag, const QString &value) const
{
    const QString form = options.value(QStringLiteral("stored_form"));
    // Values with nested tags stay as they are, since capitals or doubled spaces would damage the
    // tags themselves; a password must stay exactly as typed.
    if (value.contains(QLatin1Char('<')) || tag == QLatin1String("password"))
        return value;
    if (form == QLatin1String("capitals"))
        return value.toUpper();
    // Doubles each inner space and adds one at both ends: "Anna Lee" becomes " Anna  Lee ".
    if (form == QLatin1String("spaces"))
        return QLatin1Char(' ') + QString(value).replace(QLatin1Char(' '), QStringLiteral("  ")) + QLatin1Char(' ');
    // Matches eight digits and nothing else, so 20240131 becomes 2024-01-31, while a date with a
    // time after it is left alone. Being static, the expression is built once.
    static const QRegularExpression date(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    if (form == QLatin1String("dashed_dates") && date.match(value).hasMatch())
        return value.left(4) + QLatin1Char('-') + value.mid(4, 2) + QLatin1Char('-') + value.mid(6, 2);
    return value;
}

void bw_station::email_user_details(s_station_request &request)
{
    if (!session_of(request))
        return;
    print(QStringLiteral("email ") + request.message.get_string(QStringLiteral("user.username")));
}

// One change a history, by the logged-on administrator.
void bw_station::send_user_activity(s_station_request &request)
{
    if (!session_of(request))
        return;
    request.replies << QStringLiteral("<cmd>db_user_activity_data</cmd>")
                           + element(QStringLiteral("bwid"), request.message.get_string(QStringLiteral("bwid")));
}

// Returns the pairs for the caller to register, unlike add_result_change_commands, which inserts
// its handlers itself.
QList<std::pair<QString, bw_station::handler>> bw_station::users_commands()
{
    return {{QStringLiteral("editor_new_users"), &bw_station::new_users},
            {QStringLiteral("editor_users_change"), &bw_station::users_change},
            {QStringLiteral("email_user_details"), &bw_station::email_user_details},
            {QStringLiteral("send_user_activity"), &bw_station::send_user_activity}};
}

QString bw_station::users_settings()
{
    QString text = element(QStringLiteral("guest_title"), QStringLiteral("Guest"))
                   + element(QStringLiteral("user_title"), QStringLiteral("Student"))
                   + element(QStringLiteral("tutor_title"), QStringLiteral("Teacher"))
                   + element(QStringLiteral("learning_manager_title"), QStringLiteral("Head of year"))
                   + element(QStringLiteral("database_manager_title"), QStringLiteral("Administrator"))
                   + element(QStringLiteral("super_user_title"), QStringLiteral("Principal"));
    const char *const templates[] = {"candidate_template", "tutor_template", "learning_manager_template",
                                     "database_manager_template", "super_user_template"};
    // User types count from 1 and the array from 0, so type 1 gets candidate_template and type 5
    // super_user_template. A new template needs both its place in the array and the loop's upper
    // limit changed.
    for (int type = 1; type <= 5; ++type)
        text += element(QLatin1String(templates[type - 1]),
                        QStringLiteral("\n\t<status>1</status>\n\t<user_type>%1</user_type>\n").arg(type));
    return text;
}
