// Changes kept while the station cannot be reached: a save that never left
// this computer when contact was lost waits for the same user's next log-on,
// so nothing typed is lost with the connection. They are kept on disk in the
// station's database folder, enciphered and readable by the owner only, one
// file for each user name, so that neither a restart nor a crash loses them
// and no other user's log-on ever sends them.
#include "bw4editor/connection/bw_connect.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

const QString kept_file_start = QStringLiteral("kept_changes_");
const QString kept_file_end = QStringLiteral(".bwc");
const QString kept_user_tag = QStringLiteral("kept_for");
const QString kept_change_tag = QStringLiteral("kept_change");
const QString kept_message_tag = QStringLiteral("message");
const QString kept_timeout_tag = QStringLiteral("timeout");
const QString cut_upload_tag = QStringLiteral("upload_cut_off");
}

bool bw_connect::keeps_when_unsent(const QString &msg)
{
    return kept_commands.contains(bw_string(msg).get_string(QStringLiteral("cmd")));
}

// The file name holds no part of the user name as typed: only hex digits,
// so it stays in the folder whatever the name holds.
QString bw_connect::kept_file_path(const QString &username) const
{
    if (database_cache.database_folder.isEmpty() || username.isEmpty())
        return QString();
    const QByteArray hash = QCryptographicHash::hash(username.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return database_cache.database_folder + kept_file_start + QString::fromLatin1(hash) + kept_file_end;
}

// The messages travel as Base64: they are tagged text themselves, and may
// hold any tag.
void bw_connect::save_kept_changes()
{
    const QString path = kept_file_path(kept_for_username);
    if (path.isEmpty())
        return;
    if (kept_changes.isEmpty() && !upload_cut) {
        QFile::remove(path);
        return;
    }
    QString text = bw_string::element(kept_user_tag, kept_for_username);
    if (upload_cut)
        text += bw_string::element(cut_upload_tag, QStringLiteral("1"));
    for (const s_sent_request &change : std::as_const(kept_changes))
        text += bw_string::element(kept_change_tag,
                                   bw_string::element(kept_timeout_tag, QString::number(change.timeout))
                                       + bw_string::element(kept_message_tag,
                                                            QString::fromLatin1(change.message.toUtf8().toBase64())));
    bw_string::make_folder(database_cache.database_folder);
    if (!bw_string::write_private_file(path, cipher.encrypt_string(text)))
        connection_record.log_event(ls_warning,
                                    QStringLiteral("The changes kept for the next log-on could not be written."),
                                    le_editor);
}

// The list kept for this user name, from disk: what an earlier run of the
// editor kept, or what was set aside when another user logged on.
void bw_connect::load_kept_changes(const QString &username)
{
    kept_changes.clear();
    upload_cut = false;
    kept_for_username = username;
    QFile file(kept_file_path(username));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const bw_string text(cipher.decrypt_to_string(file.readAll()));
    if (text.get_string(kept_user_tag) != username)
        return;
    upload_cut = text.get_int(cut_upload_tag, 0) == 1;
    long long position = 0;
    for (;;) {
        const bw_string entry(text.get_from_list(position, kept_change_tag));
        if (entry.is_empty())
            break;
        s_sent_request change;
        change.message = QString::fromUtf8(QByteArray::fromBase64(entry.get_string(kept_message_tag).toLatin1()));
        change.timeout = int(entry.get_int(kept_timeout_tag, 20000));
        if (keeps_when_unsent(change.message))
            kept_changes.append(change);
    }
}

void bw_connect::keep_change(const s_sent_request &request)
{
    if (!keeps_when_unsent(request.message))
        return;
    if (kept_changes.isEmpty() && !upload_cut)
        kept_for_username = session_username;
    kept_changes.append(request);
    kept_changes.last().sends = 0;
    save_kept_changes();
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
    // An upload cut off goes again from its first part after the next log-on.
    if (contact_lost && upload_part_counter >= 0 && !upload_cut) {
        if (kept_changes.isEmpty())
            kept_for_username = session_username;
        upload_cut = true;
        upload_parts_held = true;
        save_kept_changes();
    }
}

QString bw_connect::lost_contact_text(const QString &warning)
{
    QString text = warning;
    if (!kept_changes.isEmpty())
        text += QLatin1Char('\n') + label(QStringLiteral("changes_kept_warning"));
    if (upload_cut && upload_parts_held)
        text += QLatin1Char('\n') + label(QStringLiteral("upload_kept_warning"));
    return text;
}

// Kept changes belong to the user who made them: another user's log-on
// leaves them on disk for that user, and takes up its own.
void bw_connect::check_kept_changes_user()
{
    const QString username = connection_record.get_string(QStringLiteral("username"));
    if (username != kept_for_username) {
        if (upload_cut)
            upload_parts_held = false;
        load_kept_changes(username);
    }
    session_username = username;
    const QString own = kept_file_path(username);
    if (own.isEmpty())
        return;
    QStringList others = QDir(database_cache.database_folder)
                             .entryList({kept_file_start + QLatin1Char('*') + kept_file_end}, QDir::Files);
    others.removeAll(QFileInfo(own).fileName());
    if (!others.isEmpty()) {
        connection_record.log_event(ls_warning,
                                    QStringLiteral("Changes kept for another user wait for that user's log-on."),
                                    le_editor);
        emit warning_message(warning_prefix() + label(QStringLiteral("changes_dropped_warning")));
    }
}

void bw_connect::send_kept_changes()
{
    if (state != cs_connected || user_type < 1)
        return;
    resume_cut_upload();
    if (kept_changes.isEmpty())
        return;
    const QList<s_sent_request> changes = kept_changes;
    kept_changes.clear();
    save_kept_changes();
    connection_record.log_event(ls_plain,
                                QString::number(changes.size())
                                    + QStringLiteral(" changes kept while the station could not be reached were sent."),
                                le_editor);
    for (const s_sent_request &change : changes)
        send(change.message, change.timeout);
    emit warning_message(warning_prefix() + label(QStringLiteral("changes_sent_notice")));
}

// The station stores the parts of an upload by number and starts a new one
// at part 0: the parts still held go again from the first. An upload cut off
// in an earlier run of the editor left nothing to send: its author is told.
void bw_connect::resume_cut_upload()
{
    if (!upload_cut)
        return;
    upload_cut = false;
    save_kept_changes();
    if (!upload_parts_held) {
        emit warning_message(warning_prefix() + label(QStringLiteral("upload_lost_warning")));
        return;
    }
    upload_parts_held = false;
    upload_part_counter = 0;
    send(QStringLiteral("next"), next_part_time_out);
}
