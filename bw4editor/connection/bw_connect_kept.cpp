// Changes kept while the station cannot be reached: a save that never left
// this computer when contact was lost waits for the same user's next log-on,
// so nothing typed is lost with the connection.
#include "bw4editor/connection/bw_connect.h"

#include <QSet>

namespace {
// The requests that change the station's data. Reads, uploads and server
// commands are not kept: a report or a shutdown asked for long ago is not wanted later.
const QSet<QString> kept_commands = {
    QStringLiteral("editor_c_edit_change"),      QStringLiteral("editor_content_change"),
    QStringLiteral("editor_users_change"),       QStringLiteral("editor_user_groups_change"),
    QStringLiteral("editor_accounts_change"),    QStringLiteral("editor_new_content"),
    QStringLiteral("editor_new_users"),          QStringLiteral("editor_new_user_groups"),
    QStringLiteral("editor_new_accounts"),       QStringLiteral("editor_c_edit_create_screen"),
    QStringLiteral("db_settings_change"),        QStringLiteral("amend_result"),
    QStringLiteral("cancel_resurrect_result")};
}

bool bw_connect::keeps_when_unsent(const QString &msg)
{
    return kept_commands.contains(bw_string(msg).get_string(QStringLiteral("cmd")));
}

void bw_connect::keep_change(const s_sent_request &request)
{
    if (!keeps_when_unsent(request.message))
        return;
    if (kept_changes.isEmpty())
        kept_for_username = session_username;
    kept_changes.append(request);
    kept_changes.last().sends = 0;
}

// Everything still waiting for a socket, and what was written but never left
// this one, cannot have reached the station; what left it may have, and is
// not sent twice.
void bw_connect::keep_unsent_changes()
{
    if (session_username.isEmpty())
        return;
    qint64 never_left = socket ? socket->bytesToWrite() : 0;
    QList<s_sent_request> unsent;
    for (qsizetype i = unanswered.size() - 1; i >= 0 && never_left > 0; --i) {
        const s_sent_request &request = unanswered.at(i);
        if (never_left < request.bytes.size())
            break;
        never_left -= request.bytes.size();
        unsent.prepend(request);
    }
    for (const s_sent_request &request : std::as_const(unsent))
        keep_change(request);
    for (const s_sent_request &request : std::as_const(pending_requests))
        keep_change(request);
}

QString bw_connect::lost_contact_text(const QString &warning)
{
    if (kept_changes.isEmpty())
        return warning;
    return warning + QLatin1Char('\n') + label(QStringLiteral("changes_kept_warning"));
}

// Kept changes belong to the user who made them: another user's log-on
// must not carry them to the station under its own name.
void bw_connect::check_kept_changes_user()
{
    const QString username = connection_record.get_string(QStringLiteral("username"));
    if (!kept_changes.isEmpty() && username != kept_for_username) {
        connection_record.log_event(ls_warning,
                                    QString::number(kept_changes.size())
                                        + QStringLiteral(" changes kept for another user were dropped at log-on."),
                                    le_editor);
        kept_changes.clear();
        emit warning_message(warning_prefix() + label(QStringLiteral("changes_dropped_warning")));
    }
    session_username = username;
}

void bw_connect::send_kept_changes()
{
    if (kept_changes.isEmpty() || state != cs_connected || user_type < 1)
        return;
    const QList<s_sent_request> changes = kept_changes;
    kept_changes.clear();
    connection_record.log_event(ls_plain,
                                QString::number(changes.size())
                                    + QStringLiteral(" changes kept while the station could not be reached were sent."),
                                le_editor);
    for (const s_sent_request &change : changes)
        send(change.message, change.timeout);
    emit warning_message(warning_prefix() + label(QStringLiteral("changes_sent_notice")));
}
