// Changes kept while the station cannot be reached: a save that never left
// this computer when contact was lost, or when the editor ended, waits for the
// same user's next log-on, so nothing typed is lost with the connection. They
// are kept on disk in the station's database folder, enciphered and readable
// by the owner only, one file for each user name: they belong to the station
// and the user they were made for, so a connection made again for them (or
// another one to them) finds them, and neither another user's log-on nor
// another station ever sends them. The file is the store: every change to it
// is made on the file as it stands, whichever connection makes it.
//
// A change leaves the file only once the station has answered it. Before its
// bytes are written to the socket it is marked there as having left, on the
// disk: an editor that ends before the answer leaves it marked, and at the
// next log-on it is told as one the station may hold, never sent again. A
// save on its way when the editor is closed joins the store so marked.
#include "bw4editor/connection/bw_connect.h"

#include "core/text/bw_request_answer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

#include "core/log/bw_private_folder.h"

#include <algorithm>
#include <memory>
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

// A publication's settings go once its upload is complete and are never
// kept for a later log-on (its upload may not be there): gone unanswered,
// they are told all the same.
const QString publication_settings = QStringLiteral("editor_c_edit_new_version_settings");

const QString kept_file_start = QStringLiteral("kept_changes_");
const QString kept_file_end = QStringLiteral(".bwc");
const QString kept_user_tag = QStringLiteral("kept_for");
const QString kept_connection_tag = QStringLiteral("kept_by");
const QString kept_change_tag = QStringLiteral("kept_change");
const QString kept_message_tag = QStringLiteral("message");
const QString kept_timeout_tag = QStringLiteral("timeout");
const QString kept_key_tag = QStringLiteral("key");
const QString kept_left_tag = QStringLiteral("left");
const QString kept_sender_tag = QStringLiteral("sender");
const QString cut_upload_tag = QStringLiteral("upload_cut_off");
const QString kept_lock_start = QStringLiteral("kept_lock_");

// Two editors on one station and user share its store: each reading of the
// file that ends in a writing of it is made under this lock, so that
// neither writes over what the other changed meanwhile, and a change is
// marked as gone by one of them only. The lock is the system's lock of the
// open lock file, which goes with its holder however it ends: a file left
// by an editor killed holding it, empty or not, holds nothing. It is waited
// for no longer than a moment: an editor that holds it longer is stuck, and
// the store is written all the same (each writing is whole), as the log
// says. Taken again within a change already holding it (a reading that
// writes back), it is the same lock: a second lock of this process would
// wait on itself.
const int kept_lock_limit_ms = 2000;

class kept_store_lock
{
public:
    explicit kept_store_lock(const QString &kept_path)
        : path(kept_path.isEmpty() ? QString()
                                   : QFileInfo(kept_path).path() + QLatin1Char('/') + kept_lock_start
                                         + QFileInfo(kept_path).completeBaseName().mid(kept_file_start.size()))
    {
        if (path.isEmpty() || held()[path]++ > 0)
            return;
        QString why;
        bw_private_folder folder;
        if (!folder.open(QFileInfo(path).path(), true)
            || !lock.take(folder, QFileInfo(path).fileName(), kept_lock_limit_ms, &why))
            bw_string().log_event(ls_warning,
                                  QStringLiteral("The kept changes were read and written without their lock: ")
                                      + (why.isEmpty() ? folder.why() : why),
                                  le_editor);
    }
    ~kept_store_lock()
    {
        if (!path.isEmpty() && --held()[path] == 0)
            held().remove(path);
    }
    kept_store_lock(const kept_store_lock &) = delete;
    kept_store_lock &operator=(const kept_store_lock &) = delete;

private:
    QString path;
    bw_file_lock lock;
    static QHash<QString, int> &held()
    {
        static QHash<QString, int> paths;
        return paths;
    }
};
}

namespace {
// This process, as no other process ever is: its number and the moment it
// started, in the system's clock ticks since boot. A number taken again by
// a later process has another start.
QString process_start(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/") + QString::number(pid) + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = stat.read(4096);
    // The name, in brackets, may hold spaces: the fields are counted after it.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return QString();
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // The start time is field 22 of the whole line, the 20th after the name.
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}

const QString &own_process_tag()
{
    static const QString tag = QString::number(QCoreApplication::applicationPid()) + QLatin1Char('/')
                               + process_start(QCoreApplication::applicationPid());
    return tag;
}

bool process_alive(const QString &tag)
{
    const qsizetype slash = tag.indexOf(QLatin1Char('/'));
    bool ok = false;
    const qint64 pid = tag.left(slash).toLongLong(&ok);
    if (slash <= 0 || !ok || pid <= 0)
        return false;
    const QString start = process_start(pid);
    return !start.isEmpty() && start == tag.mid(slash + 1);
}
}  // namespace

QList<bw_connect *> &bw_connect::live_connections()
{
    static QList<bw_connect *> connections;
    return connections;
}

bool bw_connect::sent_by_another_alive(const s_sent_request &change) const
{
    if (!change.left)
        return false;
    if (change.sender.isEmpty() || change.sender == own_process_tag()) {
        for (const bw_connect *other : std::as_const(live_connections()))
            if (other != this && other->on_its_way(change.kept_key))
                return true;
        return false;
    }
    return process_alive(change.sender);
}

bool bw_connect::keeps_when_unsent(const QString &msg)
{
    return kept_commands.contains(bw_string(msg).get_string(QStringLiteral("cmd")));
}

bool bw_connect::told_when_unsure(const QString &msg)
{
    return keeps_when_unsent(msg) || bw_string(msg).get_string(QStringLiteral("cmd")) == publication_settings;
}

// A change command that carries nothing but its name changes nothing: it is
// never sent, nor kept. Read in place: a change of a screen carries its
// pictures, megabytes that a copy of the message would cost at every send.
bool bw_connect::empty_change(const QString &msg)
{
    if (!keeps_when_unsent(msg))
        return false;
    const QString name = bw_string::element(QStringLiteral("cmd"), bw_string(msg).get_string(QStringLiteral("cmd")));
    for (QStringView rest(msg); !rest.isEmpty();) {
        if (rest.startsWith(name))
            rest = rest.sliced(name.size());
        else if (rest.front().isSpace())
            rest = rest.sliced(1);
        else
            return false;
    }
    return true;
}

namespace {
QString hex_of(const QString &text, int digits)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(digits));
}
}

// The file names hold no part of the names as typed: only hex digits, so
// they stay in the folder whatever the names hold.
QString bw_connect::kept_file_path(const QString &username) const
{
    if (database_cache.database_folder.isEmpty() || username.isEmpty())
        return QString();
    return database_cache.database_folder + kept_file_start + hex_of(username, 32) + kept_file_end;
}

// Files were once kept for each connection and user name.
QString bw_connect::connection_kept_file_prefix() const
{
    const QString id = connection_record.get_string(QStringLiteral("connection_id"));
    if (database_cache.database_folder.isEmpty() || id.isEmpty())
        return QString();
    return database_cache.database_folder + kept_file_start + hex_of(id, 16) + QLatin1Char('_');
}

bw_connect::s_kept_file bw_connect::read_kept_file(const QString &path)
{
    s_kept_file kept;
    QByteArray bytes;
    if (path.isEmpty() || bw_private_folder::read_path(path, bytes) != bw_private_folder::rd_read)
        return kept;
    const bw_string text(cipher.decrypt_to_string(bytes));
    kept.username = text.get_string(kept_user_tag);
    kept.kept_by = text.get_string(kept_connection_tag);
    kept.upload_cut = text.get_int(cut_upload_tag, 0) == 1;
    long long position = 0;
    for (;;) {
        const bw_string entry(text.get_from_list(position, kept_change_tag));
        if (entry.is_empty())
            break;
        s_sent_request change;
        change.message = QString::fromUtf8(QByteArray::fromBase64(entry.get_string(kept_message_tag).toLatin1()));
        change.timeout = int(entry.get_int(kept_timeout_tag, 20000));
        change.kept_key = entry.get_string(kept_key_tag);
        change.left = entry.get_int(kept_left_tag, 0) == 1;
        change.sender = entry.get_string(kept_sender_tag);
        if (keeps_when_unsent(change.message))
            kept.changes.append(change);
    }
    return kept;
}

// The messages travel as Base64: they are tagged text themselves, and may
// hold any tag.
bool bw_connect::write_kept_file(const QString &path, const s_kept_file &kept)
{
    if (path.isEmpty())
        return false;
    if (kept.changes.isEmpty() && !kept.upload_cut)
        return bw_private_folder::remove_path(path);
    QString text = bw_string::element(kept_user_tag, kept.username) + bw_string::element(kept_connection_tag, kept.kept_by);
    if (kept.upload_cut)
        text += bw_string::element(cut_upload_tag, QStringLiteral("1"));
    for (const s_sent_request &change : kept.changes)
        text += bw_string::element(kept_change_tag,
                                   bw_string::element(kept_key_tag, change.kept_key)
                                       + bw_string::element(kept_timeout_tag, QString::number(change.timeout))
                                       + (change.left ? bw_string::element(kept_left_tag, QStringLiteral("1"))
                                                            + bw_string::element(kept_sender_tag, change.sender)
                                                      : QString())
                                       + bw_string::element(kept_message_tag,
                                                            QString::fromLatin1(change.message.toUtf8().toBase64())));
    bw_string::make_folder(database_cache.database_folder);
    if (bw_string::write_private_file_durably(path, cipher.encrypt_string(text)))
        return true;
    connection_record.log_event(ls_warning, QStringLiteral("The changes kept for the next log-on could not be written."),
                                le_editor);
    emit warning_message(warning_prefix() + label(QStringLiteral("kept_store_not_written_warning")));
    return false;
}

// "Drop them": only the changes the question named go, from the store as it
// stands now; what another connection to the same station and user keeps
// there stays, and so does a change kept since the question, or one another
// live connection or editor has on its way (that one's to hear answered).
void bw_connect::forget_kept_changes()
{
    const QString path = kept_file_path(connection_record.get_string(QStringLiteral("username")));
    const kept_store_lock lock(path);
    s_kept_file kept = read_kept_file(path);
    const auto named = [this](const s_sent_request &change) {
        return kept_keys_named.contains(change.kept_key) && !sent_by_another_alive(change);
    };
    if (kept.changes.removeIf(named) > 0)
        write_kept_file(path, kept);
    kept_keys_named.clear();
    kept_changes.clear();
    upload_cut = false;
    upload_parts_held = false;
}

// The store as this connection holds it, as its file is written.
bool bw_connect::write_kept_changes()
{
    s_kept_file kept;
    kept.username = kept_for_username;
    kept.kept_by = connection_record.get_string(QStringLiteral("connection_id"));
    kept.upload_cut = upload_cut;
    kept.changes = kept_changes;
    return write_kept_file(kept_file_path(kept_for_username), kept);
}

void bw_connect::save_kept_changes()
{
    write_kept_changes();
    emit kept_store_changed();
}

// The list kept for this user name, from disk: what an earlier run of the
// editor kept, another connection to the same station and user, or this one
// before another user logged on. A change of an older file without a key of
// its own gets one, written back at once, so that it is the same change at
// every reading.
void bw_connect::load_kept_changes(const QString &username)
{
    kept_for_username = username;
    const QString path = kept_file_path(username);
    const kept_store_lock lock(path);
    s_kept_file kept = read_kept_file(path);
    if (kept.username != username)
        kept = s_kept_file();
    bool keyed = false;
    for (s_sent_request &change : kept.changes)
        if (change.kept_key.isEmpty()) {
            change.kept_key = new_kept_key();
            keyed = true;
        }
    kept_changes = kept.changes;
    upload_cut = kept.upload_cut;
    if (keyed)
        save_kept_changes();
}

// Unique across connections and runs of the editor: a key names its change
// in the file whoever reads it.
QString bw_connect::new_kept_key()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// The files this connection kept per connection and user name, from before
// they were kept per station and user, join the station's files of their users.
void bw_connect::adopt_connection_kept_files()
{
    const QString prefix = connection_kept_file_prefix();
    if (prefix.isEmpty())
        return;
    const QString folder = database_cache.database_folder;
    const QString start = prefix.mid(folder.size());
    for (const QString &name : bw_private_folder::names_in(folder, false)) {
        if (!name.startsWith(start) || !name.endsWith(kept_file_end))
            continue;
        const s_kept_file old = read_kept_file(folder + name);
        if (!old.username.isEmpty()) {
            // Read and written whole under the store's lock, as every change of it.
            const kept_store_lock lock(kept_file_path(old.username));
            s_kept_file joined = read_kept_file(kept_file_path(old.username));
            if (joined.username != old.username)
                joined = s_kept_file();
            joined.username = old.username;
            joined.kept_by = old.kept_by;
            joined.upload_cut = joined.upload_cut || old.upload_cut;
            for (s_sent_request change : old.changes) {
                if (change.kept_key.isEmpty())
                    change.kept_key = new_kept_key();
                joined.changes.append(change);
            }
            if (!write_kept_file(kept_file_path(old.username), joined))
                continue;
        }
        bw_private_folder::remove_path(folder + name);
    }
}

// What this connection holds of the store is read again from the file before
// it is changed: another connection to the same station and user may have
// sent or kept changes since.
void bw_connect::refresh_kept_changes()
{
    if (!kept_for_username.isEmpty())
        load_kept_changes(kept_for_username);
}

// The station's stores, whichever connection kept them: a file counts when it
// is the one named by the user it says it is for (a file of the older naming
// waits for its connection to adopt it), and when it holds a change still to
// go or an upload cut off. A change marked as gone is told at the log-on, not
// sent: alone, it waits for nothing. Only read: each file is written whole,
// so it is read as it stood before or after any writing, never half.
QStringList bw_connect::usernames_with_kept_changes()
{
    QStringList usernames;
    if (database_cache.personal_database || database_cache.database_folder.isEmpty())
        return usernames;
    const QString folder = database_cache.database_folder;
    for (const QString &name : kept_file_names()) {
        const s_kept_file kept = read_kept_file(folder + name);
        if (kept.username.isEmpty() || QFileInfo(kept_file_path(kept.username)).fileName() != name)
            continue;
        const bool waiting = kept.upload_cut
                             || std::any_of(kept.changes.cbegin(), kept.changes.cend(),
                                            [](const s_sent_request &change) { return !change.left; });
        if (waiting)
            usernames << kept.username;
    }
    usernames.sort();
    return usernames;
}

void bw_connect::keep_change(const s_sent_request &request)
{
    // A connection deleted keeps nothing; one logging off to be deleted
    // keeps what its session had on the way, as every end of a session does.
    if (!keeps_when_unsent(request.message) || empty_change(request.message) || state == cs_deleted)
        return;
    const kept_store_lock lock(kept_file_path(session_username.isEmpty() ? kept_for_username : session_username));
    if (kept_for_username != session_username && !session_username.isEmpty()) {
        if (upload_cut)
            upload_parts_held = false;
        load_kept_changes(session_username);
    } else {
        refresh_kept_changes();
    }
    // One the store holds already stays there, to go again after the next
    // log-on: it never left this computer. Its mark as gone is taken back
    // only where this connection made it (it wrote it): one waiting here
    // unwritten and marked was sent by another editor on the same store.
    if (!request.kept_key.isEmpty())
        for (s_sent_request &kept : kept_changes)
            if (kept.kept_key == request.kept_key) {
                if (kept.left && request.sends > 0) {
                    kept.left = false;
                    // To go again whole: what was held while it was on its
                    // way was what telling it needs.
                    kept.message = request.message;
                    save_kept_changes();
                    tell_kept_for_later(request.message);
                }
                return;
            }
    s_sent_request kept = request;
    kept.sends = 0;
    kept.bytes.clear();
    kept.left = false;
    if (kept.kept_key.isEmpty())
        kept.kept_key = new_kept_key();
    kept_changes.append(kept);
    save_kept_changes();
    tell_kept_for_later(request.message);
}

// No answer to it comes in this session: the page that saved it stops
// waiting, and leaves it to the store (it never goes from the page again).
// One kept behind a running sync of a live session goes at its end, answered
// as any save.
void bw_connect::tell_kept_for_later(const QString &msg)
{
    const bool live = (state == cs_connected || state == cs_checking || state == cs_logging_on)
                      && !contact_lost && !contact_deadline_passed();
    if (!live)
        emit data_available_signal(QStringLiteral("change_kept"), msg);
}

// On the disk before its bytes go: an editor that ends before the answer
// leaves it marked, and it is never sent again.
bool bw_connect::mark_kept_left(const QString &kept_key, bool written_here)
{
    const kept_store_lock lock(kept_file_path(kept_for_username));
    refresh_kept_changes();
    for (s_sent_request &kept : kept_changes)
        if (kept.kept_key == kept_key) {
            // Marked already: by this connection, which wrote it on a socket
            // that went before its bytes left and writes it again now; else
            // another editor on the same store has sent it, and it is that one's.
            if (kept.left)
                return written_here;
            kept.left = true;
            kept.sender = own_process_tag();
            // Unwritten, it goes all the same: a change is not held back
            // for a full disk; the log says so.
            write_kept_changes();
            return true;
        }
    // Gone from the store meanwhile: it is no longer the store's to send.
    return false;
}

void bw_connect::forget_kept(const QList<s_sent_request> &requests)
{
    if (std::none_of(requests.cbegin(), requests.cend(), [](const s_sent_request &r) { return !r.kept_key.isEmpty(); }))
        return;
    const kept_store_lock lock(kept_file_path(kept_for_username));
    refresh_kept_changes();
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

// An empty change never reaches the queue (send_message drops it).
bool bw_connect::holds_while_on_its_way(const s_sent_request &request) const
{
    return request.kept_key.isEmpty() && !request.repeatable && !session_username.isEmpty()
           && !database_cache.personal_database && !database_cache.database_folder.isEmpty()
           && keeps_when_unsent(request.message);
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
        const kept_store_lock lock(kept_file_path(session_username));
        open_kept_store();
        upload_cut = true;
        upload_parts_held = true;
        save_kept_changes();
    }
}

void bw_connect::keep_unanswered_changes()
{
    if (session_username.isEmpty())
        return;
    const kept_store_lock lock(kept_file_path(session_username));
    open_kept_store();
    bool added = false;
    const auto keep = [this, &added](s_sent_request &request, bool left) {
        if (!request.kept_key.isEmpty() || request.repeatable || !keeps_when_unsent(request.message)
            || empty_change(request.message))
            return;
        request.kept_key = new_kept_key();
        s_sent_request kept = request;
        kept.bytes.clear();
        kept.sends = 0;
        kept.left = left;
        if (left)
            kept.sender = own_process_tag();
        kept_changes.append(kept);
        added = true;
    };
    for (s_sent_request &request : unanswered)
        keep(request, true);
    for (s_sent_request &request : pending_requests)
        keep(request, false);
    if (added)
        save_kept_changes();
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
void bw_connect::tell_unsure_changes(const QList<s_sent_request> &requests, const QString &key)
{
    // Told, a kept one is not sent again at the next log-on either. Told as
    // the editor ends, it stays to be told again then: the message window
    // goes with the editor.
    if (!quitting)
        forget_kept(requests);
    QStringList changes;
    QStringList messages;
    for (const s_sent_request &request : requests)
        if (!request.repeatable && told_when_unsure(request.message)) {
            changes << QStringLiteral("- ") + change_in_words(request.message);
            messages << request.message;
        }
    if (changes.isEmpty())
        return;
    // A page waiting for the answer to its save stops waiting: none will come.
    emit data_available_signal(QLatin1String(bw_request_answer::unsure), bw_request_answer::unsure_data(messages));
    connection_record.log_event(ls_warning,
                                QString::number(changes.size())
                                    + QStringLiteral(" changes went to the station unanswered before the connection "
                                                     "closed; they are not sent again."),
                                le_editor);
    emit warning_message(warning_prefix() + label(key) + QLatin1Char('\n') + changes.join(QLatin1Char('\n')));
}

namespace {
// A record's name as the pages show it: a person's name, a screen's, or the
// record's own; its user name where it has no other.
QString record_name(const bw_string &record)
{
    QString name = (record.get_string(QStringLiteral("first_name")) + QLatin1Char(' ')
                    + record.get_string(QStringLiteral("last_name")))
                       .trimmed();
    for (const char *tag : {"name", "title", "screen_id", "username"})
        if (name.isEmpty())
            name = record.get_string(QLatin1String(tag));
    return name;
}

// The blocks of a change that each make a new record.
const char *const new_record_blocks[] = {"user", "user_group", "account", "new_content", "new_screen_data"};
// The numbered blocks of a change that each change one stored record.
const char *const changed_record_blocks[] = {"user", "group", "account", "content", "c_edit"};
const int most_told_blocks = 1000;
const int most_told_tags = 200;
const int longest_told_value = 60;

// A value told in words: short plain text as it is; a password never; a
// list, a picture or a long text only as being there.
bool told_value(const QString &tag, const QString &value)
{
    return !tag.contains(QStringLiteral("password")) && value.size() <= longest_told_value
           && !value.contains(QLatin1Char('<')) && !value.contains(QLatin1Char('\n'));
}

// Each changed record's block of a change: its id, and its fields with
// the values sent, whichever command carries them.
struct s_told_block
{
    QString bwid;
    QList<std::pair<QString, QString>> fields;  // tag, value as sent
};

QList<s_told_block> changed_blocks(const bw_string &message)
{
    QList<s_told_block> blocks;
    const auto read = [](const bw_string &block) {
        s_told_block told;
        told.bwid = block.get_string(QStringLiteral("bwid"));
        const bw_string data(block.get_string(QStringLiteral("change_data")));
        for (const QString &tag :
             bw_change_queue::listed_tags(block.get_string(QStringLiteral("change_list")), most_told_tags))
            told.fields.append({tag, data.get_string(tag)});
        return told;
    };
    if (message.get_string(QStringLiteral("cmd")) == QLatin1String("db_settings_change")) {
        blocks << read(message);
        return blocks;
    }
    for (const char *prefix : changed_record_blocks)
        for (int n = 0; n < most_told_blocks; ++n) {
            const bw_string block(message.get_string(QLatin1String(prefix) + QString::number(n)));
            if (block.is_empty())
                break;
            blocks << read(block);
        }
    return blocks;
}
}

QString bw_connect::field_in_words(const QString &tag, const QString &value) const
{
    QString field = bw_string(label(QStringLiteral("field_words"))).get_string(tag);
    if (field.isEmpty()) {
        field = tag;
        field.replace(QLatin1Char('_'), QLatin1Char(' '));
        field.replace(QLatin1Char('.'), QLatin1Char(' '));
    }
    if (!told_value(tag, value))
        return field;
    return field + QStringLiteral(" \"") + value + QLatin1Char('"');
}

// What a change is, in the user's words: its kind; the records it changes as
// the local tables know them, each with its fields and the values sent; or
// the new records it makes by the names it gives them.
QString bw_connect::change_in_words(const QString &msg) const
{
    const bw_string message(msg);
    const QString command = message.get_string(QStringLiteral("cmd"));
    QString words = label(QStringLiteral("sent_") + command);
    if (words.isEmpty())
        words = command;
    const int most_names = 10;
    QStringList names;
    const auto add = [&names](const QString &name) {
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    };
    for (const s_told_block &block : changed_blocks(message)) {
        if (names.size() > most_names)
            break;
        QString name;
        for (bw_table *table : {users.data(), accounts.data(), usergroups.data(), content_records.data(),
                                content_edit.data()}) {
            const bw_string record(table && !block.bwid.isEmpty() ? table->get_record(block.bwid) : QString());
            if (!record.is_empty()) {
                name = record_name(record);
                break;
            }
        }
        QStringList fields;
        for (const auto &[tag, value] : block.fields)
            fields << field_in_words(tag, value);
        if (!fields.isEmpty())
            name = name.isEmpty() ? fields.join(QStringLiteral(", "))
                                  : name + QStringLiteral(" (") + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
        add(name);
    }
    long long position = 0;
    for (int read = 0; read < most_told_blocks && names.isEmpty(); ++read) {
        const QString bwid = message.get_from_list(position, QStringLiteral("bwid"));
        if (bwid.isEmpty())
            break;
        for (bw_table *table : {users.data(), accounts.data(), usergroups.data(), content_records.data(),
                                content_edit.data()}) {
            const bw_string record(table ? table->get_record(bwid) : QString());
            if (!record.is_empty()) {
                add(record_name(record));
                break;
            }
        }
    }
    for (const char *block : new_record_blocks) {
        position = 0;
        for (int read = 0; read < most_told_blocks && names.size() <= most_names; ++read) {
            const bw_string record(message.get_from_list(position, QLatin1String(block)));
            if (record.is_empty())
                break;
            add(record_name(record));
        }
    }
    if (names.size() > most_names) {
        names = names.mid(0, most_names);
        names << QStringLiteral("...");
    }
    return names.isEmpty() ? words : words + QStringLiteral(": ") + names.join(QStringLiteral("; "));
}

namespace {
// Of a change, what telling it in words needs: its command, the records it
// changes with their fields and the short values sent (never a password),
// and the names of the records it makes, read as change_in_words reads
// them. The rest (a screen's pictures among it) never goes again.
QString told_part(const QString &msg)
{
    const bw_string message(msg);
    const QString command = message.get_string(QStringLiteral("cmd"));
    QString part = bw_string::element(QStringLiteral("cmd"), command);
    const QList<s_told_block> blocks = changed_blocks(message);
    const auto told_block = [](const s_told_block &block) {
        QString list;
        QString data;
        for (const auto &[tag, value] : block.fields) {
            list += bw_string::element(QStringLiteral("tag"), tag);
            if (told_value(tag, value))
                data += bw_string::element(tag, value);
        }
        return bw_string::element(QStringLiteral("bwid"), block.bwid) + bw_string::element(QStringLiteral("change_list"), list)
               + bw_string::element(QStringLiteral("change_data"), data);
    };
    if (command == QLatin1String("db_settings_change") && !blocks.isEmpty()) {
        part += told_block(blocks.first());
    } else {
        int n = 0;
        for (const char *prefix : changed_record_blocks)
            for (int i = 0; i < most_told_blocks; ++i) {
                const QString name = QLatin1String(prefix) + QString::number(i);
                if (message.get_string(name).isEmpty())
                    break;
                part += bw_string::element(name, told_block(blocks.at(n++)));
            }
    }
    long long position = 0;
    for (int read = 0; read < most_told_blocks && blocks.isEmpty(); ++read) {
        const QString bwid = message.get_from_list(position, QStringLiteral("bwid"));
        if (bwid.isEmpty())
            break;
        part += bw_string::element(QStringLiteral("bwid"), bwid);
    }
    for (const char *block : new_record_blocks) {
        if (!blocks.isEmpty())
            break;
        position = 0;
        for (int read = 0; read < most_told_blocks; ++read) {
            const bw_string record(message.get_from_list(position, QLatin1String(block)));
            if (record.is_empty())
                break;
            QString names;
            for (const char *tag : {"first_name", "last_name", "name", "title", "screen_id", "username"})
                if (const QString value = record.get_string(QLatin1String(tag)); !value.isEmpty())
                    names += bw_string::element(QLatin1String(tag), value);
            // A block without a name still makes a record: it stays, empty of the rest.
            part += bw_string::element(QLatin1String(block), names.isEmpty() ? QStringLiteral("<made>1</made>") : names);
        }
    }
    return part;
}
}  // namespace

void bw_connect::keep_leaving(s_sent_request &request)
{
    const kept_store_lock lock(kept_file_path(session_username));
    open_kept_store();
    request.kept_key = new_kept_key();
    s_sent_request kept;
    kept.message = told_part(request.message);
    kept.timeout = request.timeout;
    kept.kept_key = request.kept_key;
    kept.left = true;
    kept.sender = own_process_tag();
    kept_changes.append(kept);
    // Unwritten, it goes all the same: a change is not held back for a full
    // disk; the log says so.
    write_kept_changes();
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
    if (std::any_of(kept_changes.cbegin(), kept_changes.cend(), [](const s_sent_request &change) { return !change.left; }))
        text += QLatin1Char('\n') + label(QStringLiteral("changes_kept_warning"));
    if (upload_cut && upload_parts_held)
        text += QLatin1Char('\n') + label(QStringLiteral("upload_kept_warning"));
    return text;
}

// Kept changes belong to the user who made them: another user's log-on
// leaves them on disk for that user, and takes up its own. The user is told
// of those this connection kept for another user name.
void bw_connect::check_kept_changes_user()
{
    const QString username = connection_record.get_string(QStringLiteral("username"));
    session_username = username;
    open_kept_store();
    const QString own = kept_file_path(username);
    if (own.isEmpty())
        return;
    const QString id = connection_record.get_string(QStringLiteral("connection_id"));
    for (const QString &name : kept_file_names()) {
        const QString path = database_cache.database_folder + name;
        if (path == own || read_kept_file(path).kept_by != id)
            continue;
        connection_record.log_event(ls_warning,
                                    QStringLiteral("Changes kept for another user wait for that user's log-on."),
                                    le_editor);
        emit warning_message(warning_prefix() + label(QStringLiteral("changes_dropped_warning")));
        return;
    }
}

// The store of this session's user, as its file holds it now.
void bw_connect::open_kept_store()
{
    if (!session_username.isEmpty() && session_username != kept_for_username) {
        if (upload_cut)
            upload_parts_held = false;
        load_kept_changes(session_username);
        return;
    }
    refresh_kept_changes();
}

// What the kept changes of this connection's user are, in the user's words,
// as the file holds them; empty when it holds none.
QStringList bw_connect::kept_changes_in_words()
{
    QStringList words;
    kept_keys_named.clear();
    const QString username = connection_record.get_string(QStringLiteral("username"));
    const s_kept_file kept = read_kept_file(kept_file_path(username));
    if (kept.username != username || kept.changes.isEmpty())
        return words;
    // Named by the records they change as the station's tables here hold
    // them, also when nobody has logged on in this run.
    const bool opened_here = !users && state == cs_disconnected && !contact_lost;
    if (opened_here)
        create_table(QStringLiteral("all"));
    for (const s_sent_request &change : kept.changes) {
        // One another live connection or editor has on its way is not this
        // connection's to drop: it is that one's to hear answered.
        if (sent_by_another_alive(change))
            continue;
        words << QStringLiteral("- ") + change_in_words(change.message);
        kept_keys_named << change.kept_key;
    }
    if (opened_here)
        remove_table(QStringLiteral("all"));
    return words;
}

// The store's files in the station's folder, by name, read through no link.
QStringList bw_connect::kept_file_names() const
{
    QStringList names;
    for (const QString &name : bw_private_folder::names_in(database_cache.database_folder, false))
        if (name.startsWith(kept_file_start) && name.endsWith(kept_file_end))
            names << name;
    return names;
}

// Each kept change goes as any change does, and stays in the store until the
// station has answered it; one already on its way is not sent twice. One
// that left when the editor last ran and was never answered is told as one
// the station may hold, and leaves the store unsent.
void bw_connect::send_kept_changes()
{
    if (state != cs_connected || user_type < 1)
        return;
    open_kept_store();
    resume_cut_upload();
    if (kept_changes.isEmpty())
        return;
    const QList<s_sent_request> changes = kept_changes;
    QList<s_sent_request> unsure;
    // One another connection or another running editor has on its way is
    // that one's to hear answered or to tell.
    for (const s_sent_request &change : changes)
        if (change.left && !on_its_way(change.kept_key) && !sent_by_another_alive(change))
            unsure << change;
    tell_unsure_changes(unsure, QStringLiteral("kept_unsure_warning"));
    // The rights may have changed since the change was kept: one the user
    // may no longer make is not sent, and the user reads which and why.
    QStringList refused;
    QList<s_sent_request> dropped;
    int sent = 0;
    for (const s_sent_request &change : changes) {
        if (change.left || on_its_way(change.kept_key))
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
    {
        // Another editor on the same store may have resumed it meanwhile.
        const kept_store_lock lock(kept_file_path(kept_for_username));
        refresh_kept_changes();
        if (!upload_cut)
            return;
        upload_cut = false;
        save_kept_changes();
    }
    if (!upload_parts_held) {
        emit warning_message(warning_prefix() + label(QStringLiteral("upload_lost_warning")));
        return;
    }
    upload_parts_held = false;
    upload_part_counter = 0;
    send(QStringLiteral("next"), next_part_time_out);
}
