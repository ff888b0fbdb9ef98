// Changes kept while the station cannot be reached: a save that never left
// this computer when contact was lost, or when the editor ended, waits for the
// same user's next log-on, so nothing typed is lost with the connection. They
// are kept on disk in the station's database folder, enciphered and readable
// by the owner only, one file for each connection and user name, so that
// neither a restart nor a crash loses them, and neither another user's log-on
// nor another connection to the same station ever sends them. Deleting the
// connection deletes them. A change leaves the file only once the station
// has answered it (or it was told as one that may not have arrived): until
// then a crash leaves it there for the next log-on.
#include "bw4editor/connection/bw_connect.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <utility>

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
const QString kept_connection_tag = QStringLiteral("kept_by");
const QString kept_change_tag = QStringLiteral("kept_change");
const QString kept_message_tag = QStringLiteral("message");
const QString kept_timeout_tag = QStringLiteral("timeout");
const QString cut_upload_tag = QStringLiteral("upload_cut_off");
}

bool bw_connect::keeps_when_unsent(const QString &msg)
{
    return kept_commands.contains(bw_string(msg).get_string(QStringLiteral("cmd")));
}

// A change command that carries nothing but its name changes nothing: it is
// never sent, nor kept.
bool bw_connect::empty_change(const QString &msg)
{
    if (!keeps_when_unsent(msg))
        return false;
    QString rest = msg;
    rest.remove(bw_string::element(QStringLiteral("cmd"), bw_string(msg).get_string(QStringLiteral("cmd"))));
    return rest.trimmed().isEmpty();
}

namespace {
QString hex_of(const QString &text, int digits)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(digits));
}
}

// The file names hold no part of the names as typed: only hex digits, so
// they stay in the folder whatever the names hold.
QString bw_connect::kept_file_prefix() const
{
    const QString id = connection_record.get_string(QStringLiteral("connection_id"));
    if (database_cache.database_folder.isEmpty() || id.isEmpty())
        return QString();
    return database_cache.database_folder + kept_file_start + hex_of(id, 16) + QLatin1Char('_');
}

QString bw_connect::kept_file_path(const QString &username) const
{
    const QString prefix = kept_file_prefix();
    if (prefix.isEmpty() || username.isEmpty())
        return QString();
    return prefix + hex_of(username, 32) + kept_file_end;
}

// Before files were kept per connection they were kept per user name only.
QString bw_connect::legacy_kept_file_path(const QString &username) const
{
    if (database_cache.database_folder.isEmpty() || username.isEmpty())
        return QString();
    return database_cache.database_folder + kept_file_start + hex_of(username, 32) + kept_file_end;
}

void bw_connect::forget_kept_changes()
{
    kept_changes.clear();
    upload_cut = false;
    upload_parts_held = false;
    const QString prefix = kept_file_prefix();
    if (prefix.isEmpty())
        return;
    QDir folder(database_cache.database_folder);
    const QString start = prefix.mid(database_cache.database_folder.size());
    for (const QString &name : folder.entryList({start + QLatin1Char('*') + kept_file_end}, QDir::Files))
        folder.remove(name);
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
    QString text = bw_string::element(kept_user_tag, kept_for_username)
                   + bw_string::element(kept_connection_tag, connection_record.get_string(QStringLiteral("connection_id")));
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
    const QString own = kept_file_path(username);
    QFile file(own);
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const bw_string text(cipher.decrypt_to_string(file.readAll()));
    const QString kept_by = text.get_string(kept_connection_tag);
    if (text.get_string(kept_user_tag) != username
        || (!kept_by.isEmpty() && kept_by != connection_record.get_string(QStringLiteral("connection_id"))))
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
        change.kept_key = new_kept_key();
        if (keeps_when_unsent(change.message))
            kept_changes.append(change);
    }
}

QStringList bw_connect::usernames_with_kept_changes()
{
    QStringList usernames;
    const QString prefix = kept_file_prefix();
    if (prefix.isEmpty())
        return usernames;
    const QDir folder(database_cache.database_folder);
    const QString start = prefix.mid(database_cache.database_folder.size());
    for (const QString &name : folder.entryList({start + QLatin1Char('*') + kept_file_end}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const bw_string text(cipher.decrypt_to_string(file.readAll()));
        const QString kept_by = text.get_string(kept_connection_tag);
        const QString username = text.get_string(kept_user_tag);
        // Named by the user's own file: another's, or an empty list, says nothing.
        if (username.isEmpty() || QFileInfo(kept_file_path(username)).fileName() != name
            || (!kept_by.isEmpty() && kept_by != connection_record.get_string(QStringLiteral("connection_id")))
            || (text.get_string(kept_change_tag).isEmpty() && text.get_int(cut_upload_tag, 0) != 1))
            continue;
        usernames << username;
    }
    usernames.sort();
    return usernames;
}

QString bw_connect::new_kept_key()
{
    return QStringLiteral("k") + QString::number(++kept_keys_made);
}

// A file of the user kept before they were kept per connection becomes the
// connection's that the editor reads first from its stored connections; a
// connection made later, once the one it was kept by is gone, never takes it.
void bw_connect::adopt_legacy_kept_file()
{
    const QString username = connection_record.get_string(QStringLiteral("username"));
    const QString own = kept_file_path(username);
    const QString legacy = legacy_kept_file_path(username);
    if (!own.isEmpty() && !QFile::exists(own) && QFile::exists(legacy))
        QFile::rename(legacy, own);
}

void bw_connect::keep_change(const s_sent_request &request)
{
    // A connection deleted keeps nothing.
    if (!keeps_when_unsent(request.message) || empty_change(request.message) || state == cs_deleting
        || state == cs_deleted)
        return;
    // One the store holds already stays there, to go again after the next log-on.
    if (!request.kept_key.isEmpty())
        for (const s_sent_request &kept : std::as_const(kept_changes))
            if (kept.kept_key == request.kept_key)
                return;
    if (kept_changes.isEmpty() && !upload_cut)
        kept_for_username = session_username;
    s_sent_request kept = request;
    kept.sends = 0;
    kept.bytes.clear();
    if (kept.kept_key.isEmpty())
        kept.kept_key = new_kept_key();
    kept_changes.append(kept);
    save_kept_changes();
}

void bw_connect::forget_kept(const QList<s_sent_request> &requests)
{
    qsizetype removed = 0;
    for (const s_sent_request &request : requests)
        if (!request.kept_key.isEmpty())
            removed += kept_changes.removeIf(
                [&request](const s_sent_request &kept) { return kept.kept_key == request.kept_key; });
    if (removed > 0)
        save_kept_changes();
}

bool bw_connect::on_its_way(const QString &kept_key) const
{
    const auto holds = [&kept_key](const s_sent_request &request) { return request.kept_key == kept_key; };
    return std::any_of(pending_requests.cbegin(), pending_requests.cend(), holds)
           || std::any_of(unanswered.cbegin(), unanswered.cend(), holds);
}

// Everything still waiting for a socket cannot have reached the station: it
// is kept. What was written on a socket that goes and never left it is kept
// too (the socket is aborted as it goes, so it never will leave); what left
// it may have arrived, and is not sent twice: it stays unanswered, for its
// reply or, once the socket goes without one, to be told as a change that
// may not have arrived.
void bw_connect::keep_unsent_changes()
{
    if (session_username.isEmpty())
        return;
    for (const s_sent_request &request : take_never_left())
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

// What went on a socket that goes and was never answered is not sent again:
// a change still this side of it is kept for the next log-on, one that left
// it is told.
void bw_connect::settle_unanswered()
{
    if (!session_username.isEmpty()) {
        const qsizetype kept_before = kept_changes.size();
        for (const s_sent_request &request : take_never_left())
            keep_change(request);
        if (kept_changes.size() > kept_before && !contact_lost)
            warn_until_log_on(warning_prefix() + label(QStringLiteral("changes_kept_warning")));
    }
    tell_unsure_changes(std::exchange(unanswered, {}));
}

// The station answers every request, and nothing it sends later ties a log
// to the request that made it: a change whose bytes left this computer and
// whose connection closed before the answer may have been made or not, and
// sent again it could be made twice. It is not sent again; the user is told
// which change it was, to look at once the station answers again.
void bw_connect::tell_unsure_changes(const QList<s_sent_request> &requests)
{
    // Told, a kept one is not sent again at the next log-on either.
    forget_kept(requests);
    QStringList changes;
    for (const s_sent_request &request : requests)
        if (!request.repeatable && keeps_when_unsent(request.message))
            changes << QStringLiteral("- ") + change_in_words(request.message);
    if (changes.isEmpty())
        return;
    connection_record.log_event(ls_warning,
                                QString::number(changes.size())
                                    + QStringLiteral(" changes went to the station unanswered before the connection "
                                                     "closed; they are not sent again."),
                                le_editor);
    emit warning_message(warning_prefix() + label(QStringLiteral("unsure_change_warning")) + QLatin1Char('\n')
                         + changes.join(QLatin1Char('\n')));
}

// What a change is, in the user's words: its kind, and the records it names
// as the local tables know them.
QString bw_connect::change_in_words(const QString &msg) const
{
    const bw_string message(msg);
    const QString command = message.get_string(QStringLiteral("cmd"));
    QString words = label(QStringLiteral("sent_") + command);
    if (words.isEmpty())
        words = command;
    const int most_names = 10;
    QStringList names;
    long long position = 0;
    for (int read = 0; read < 1000 && names.size() <= most_names; ++read) {
        const QString bwid = message.get_from_list(position, QStringLiteral("bwid"));
        if (bwid.isEmpty())
            break;
        QString name;
        for (bw_table *table : {users.data(), accounts.data(), usergroups.data(), content_records.data(),
                                content_edit.data()}) {
            if (!table)
                continue;
            const bw_string record(table->get_record(bwid));
            if (record.is_empty())
                continue;
            name = table == users.data()
                       ? (record.get_string(QStringLiteral("first_name")) + QLatin1Char(' ')
                          + record.get_string(QStringLiteral("last_name")))
                             .trimmed()
                       : record.get_string(table == content_edit.data() ? QStringLiteral("title") : QStringLiteral("name"));
            if (name.isEmpty())
                name = record.get_string(QStringLiteral("username"));
            break;
        }
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    if (names.size() > most_names) {
        names.removeLast();
        names << QStringLiteral("...");
    }
    return names.isEmpty() ? words : words + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

// The requests written last on this socket whose bytes are still this side
// of it, taken out of the unanswered ones. One whose last bytes are still
// here never reached the station whole, and never will: the socket is
// aborted now, its bytes with it, and let go once a new one is made.
QList<s_sent_request> bw_connect::take_never_left()
{
    qint64 never_left = socket ? socket->bytesToWrite() : 0;
    QList<s_sent_request> unsent;
    while (!unanswered.isEmpty() && never_left > 0) {
        never_left -= unanswered.last().bytes.size();
        unsent.prepend(unanswered.takeLast());
    }
    if (socket && socket->bytesToWrite() > 0) {
        socket->disconnect(this);
        socket->abort();
    }
    return unsent;
}

void bw_connect::warn_until_log_on(const QString &text)
{
    if (!until_log_on.contains(text))
        until_log_on << text;
    emit warning_message(text);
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
    const QString start = kept_file_prefix().mid(database_cache.database_folder.size());
    QStringList others = QDir(database_cache.database_folder)
                             .entryList({start + QLatin1Char('*') + kept_file_end}, QDir::Files);
    others.removeAll(QFileInfo(own).fileName());
    if (!others.isEmpty()) {
        connection_record.log_event(ls_warning,
                                    QStringLiteral("Changes kept for another user wait for that user's log-on."),
                                    le_editor);
        emit warning_message(warning_prefix() + label(QStringLiteral("changes_dropped_warning")));
    }
}

// Each kept change goes as any change does, and stays in the store until the
// station has answered it; one already on its way is not sent twice.
void bw_connect::send_kept_changes()
{
    if (state != cs_connected || user_type < 1)
        return;
    resume_cut_upload();
    if (kept_changes.isEmpty())
        return;
    const QList<s_sent_request> changes = kept_changes;
    // The rights may have changed since the change was kept: one the user
    // may no longer make is not sent, and the user reads which and why.
    QStringList refused;
    QList<s_sent_request> dropped;
    int sent = 0;
    for (const s_sent_request &change : changes) {
        if (on_its_way(change.kept_key))
            continue;
        const QString why = kept_change_refusal ? kept_change_refusal(change.message) : QString();
        if (!why.isEmpty()) {
            refused << change_in_words(change.message) + QStringLiteral(": ") + why;
            dropped << change;
            continue;
        }
        send_message(change.message, change.timeout, change.kept_key);
        ++sent;
    }
    forget_kept(dropped);
    if (sent == 0 && refused.isEmpty())
        return;
    connection_record.log_event(ls_plain,
                                QString::number(sent)
                                    + QStringLiteral(" changes kept while the station could not be reached were sent, ")
                                    + QString::number(refused.size())
                                    + QStringLiteral(" that the rights no longer allow were not."),
                                le_editor);
    QStringList told;
    if (sent > 0)
        told << label(QStringLiteral("changes_sent_notice"));
    if (!refused.isEmpty())
        told << label(QStringLiteral("changes_refused_warning")) + QLatin1Char('\n') + refused.join(QLatin1Char('\n'));
    emit warning_message(warning_prefix() + told.join(QLatin1Char('\n')));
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
