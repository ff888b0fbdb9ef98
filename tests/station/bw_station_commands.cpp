// The stand-in station's answers to the editor's commands.
#include "bw_station.h"

#include <QCryptographicHash>
#include <QDate>

namespace {
// Parts of one upload, numbered 0 to 99. In upload_part it is the bound for a part number, the
// size of a session's list once an upload has begun, and, less one, the number that completes the
// upload.
const int upload_parts = 100;

// The value goes in as it stands, unescaped, so a whole tagged record can be nested as a value, as
// log_on does with the user's record.
QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

// Writes the bytes in hexadecimal without padding, so only the space tells where one ends: 10, 5
// and 255 become "a 5 ff".
QString key_text(const QList<unsigned char> &key)
{
    QStringList bytes;
    for (unsigned char byte : key)
        bytes << QString::number(byte, 16);
    return bytes.join(QLatin1Char(' '));
}
}

// Gives the session whose id came with the request. When there is none it has already added the
// error reply, so a caller only has to return. The pointer leads into the sessions hash and must
// not be kept past an insertion or removal there.
s_station_session *bw_station::session_of(s_station_request &request)
{
    const auto found = sessions.find(request.session_id);
    if (request.session_id.isEmpty() || found == sessions.end()) {
        request.replies << QStringLiteral("<cmd>error</cmd><explanation>Not logged on</explanation>");
        return nullptr;
    }
    return &found.value();
}

// Finds the user by name, runs the checks in turn and registers a session only when all of them
// pass. Accepted or refused, the reply carries the two new keys; the session id goes out only on
// success, and later requests are matched to their session by it through session_of.
void bw_station::log_on(s_station_request &request)
{
    const QString username = request.message.get_string(QStringLiteral("username"));
    const QString password = request.message.get_string(QStringLiteral("password"));
    // The first reply of a log-on goes with the default keys and brings the new ones.
    request.session_id.clear();
    s_station_session session;
    session.id = bw_string().generate_unique_id(QStringLiteral("session"));
    session.key_1 = new_key();
    session.key_2 = new_key();
    const QString keys = element(QStringLiteral("qqverk"), QString::fromLatin1(cipher.encrypt_string(key_text(session.key_1))))
                         + element(QStringLiteral("qqhozk"), QString::fromLatin1(cipher.encrypt_string(key_text(session.key_2))));

    const s_station_table *users = table(QStringLiteral("users"));
    const s_station_table *accounts = table(QStringLiteral("accounts"));
    bw_string user;
    // The first record in row order with this username is taken. If none matches, user stays
    // empty, the account lookup that follows counts for nothing, and the first check refuses the
    // log-on.
    for (const QString &bwid : users->order) {
        const bw_string record(users->records.value(bwid));
        if (!record.is_empty() && record.get_string(QStringLiteral("username")) == username) {
            user = record;
            break;
        }
    }
    const bw_string account(accounts->records.value(user.get_string(QStringLiteral("account_id"))));
    // The first check that fails names the refusal, so an inactive user with a wrong password gets
    // plain "log_on_failed". The limit counts users, not sessions: at a maximum of 3 with three
    // users on, a fourth is refused, while one of the three may open another session. An unset
    // maximum reads as 0 and refuses everyone not already on.
    QString refusal;
    if (user.is_empty() || passwords.value(username) != password)
        refusal = QStringLiteral("log_on_failed");
    else if (user.get_int(QStringLiteral("status"), 0) != 1)
        refusal = QStringLiteral("log_on_failed_user_inactive");
    else if (account.get_int(QStringLiteral("status"), 0) != 1)
        refusal = QStringLiteral("log_on_failed_account_inactive");
    else if (user.get_int(QStringLiteral("user_type"), 0) < options.value(QStringLiteral("lowest_log_on_type")).toInt())
        refusal = QStringLiteral("log_on_failed_too_low");
    else if (!logged_on_users().contains(user.get_string(QStringLiteral("bwid")))
             && logged_on_users().size() >= options.value(QStringLiteral("max_logged_on_users")).toInt())
        refusal = QStringLiteral("log_on_failed_too_many_users");
    // The new session is dropped here: it was never put in the hash, so the keys just sent belong
    // to no session.
    if (!refusal.isEmpty()) {
        request.replies << element(QStringLiteral("cmd"), refusal) + keys;
        return;
    }

    session.user_bwid = user.get_string(QStringLiteral("bwid"));
    // The hash keeps a copy, so the keys and user_bwid must be set before this line; later changes
    // to the local session would be lost.
    sessions.insert(session.id, session);
    // The two summaries, lrs and prs, are worked out from the simulated attempts while the home
    // simulation is on, and are otherwise the fixed texts of the options.
    request.replies << element(QStringLiteral("cmd"), QStringLiteral("log_on_successful")) + keys
                           + element(QStringLiteral("session_id"), session.id)
                           + element(QStringLiteral("user_type"), user.get_string(QStringLiteral("user_type")))
                           + element(QStringLiteral("user_details"), user.text)
                           + element(QStringLiteral("version_number"), options.value(QStringLiteral("version_number")))
                           + element(QStringLiteral("editor_minimum_version"),
                                     options.value(QStringLiteral("editor_minimum_version")))
                           + element(QStringLiteral("lrs"), home_simulation ? live_summaries(false) : options.value(QStringLiteral("lrs")))
                           + element(QStringLiteral("prs"), home_simulation ? live_summaries(true) : options.value(QStringLiteral("prs")));
}

void bw_station::log_off(s_station_request &request)
{
    if (!session_of(request))
        return;
    request.replies << QStringLiteral("<cmd>log_off_accepted</cmd>");
    // Only a flag, since the session's keys are still needed to encipher the reply added above.
    request.end_session = true;
}

// Changes the editor lacks travel inside this one reply, joined into a single package, instead of
// being left in the session for send_pack as the two download commands do.
void bw_station::stay_alive(s_station_request &request)
{
    if (!session_of(request))
        return;
    const bw_string sync_data(request.message.get_string(QStringLiteral("editor_sync_data")));
    const QStringList chunks = sync_chunks(sync_data, true, false);
    if (chunks.isEmpty())
        request.replies << QStringLiteral("<cmd>stay_alive_acknowleged</cmd>");
    else
        request.replies << QStringLiteral("<cmd>sync_update</cmd>")
                               + element(QStringLiteral("bw_data"), QString::fromLatin1(package(chunks.join(QString()))));
    // Comes last, so the acknowledgement or the sync update is already the first reply when the
    // notices are dealt with.
    add_home_notices(request);
}

// Sends no data itself: the packs are put in the session, replacing those of an earlier download,
// and the editor is told how many there are. It then fetches them one by one through send_pack.
void bw_station::send_whole_database(s_station_request &request)
{
    s_station_session *session = session_of(request);
    if (!session)
        return;
    const bw_string sync_data(request.message.get_string(QStringLiteral("editor_sync_data")));
    // Only the exact text "0" leaves the edits out; any other value, or none, includes them.
    session->packs = whole_database_packs(sync_data.get_string(QStringLiteral("sync_edit_data")) != QLatin1String("0"));
    request.replies << QStringLiteral("<cmd>sync_request_being_prepared</cmd>")
                    << QStringLiteral("<cmd>download_packets_available</cmd>")
                           + element(QStringLiteral("number_of_packs"), QString::number(session->packs.size()));
}

// Hands over its packs in the same way as send_whole_database, but builds them for this request
// from the sync positions the editor sent.
void bw_station::sync_database(s_station_request &request)
{
    s_station_session *session = session_of(request);
    if (!session)
        return;
    const bw_string sync_data(request.message.get_string(QStringLiteral("editor_sync_data")));
    const bool with_edits = sync_data.get_string(QStringLiteral("sync_edit_data")) != QLatin1String("0");
    // The settings always come again; the tables by what the editor lacks.
    session->packs = packs_of(QStringList{settings_chunk()} + sync_chunks(sync_data, with_edits, true));
    request.replies << QStringLiteral("<cmd>sync_request_being_prepared</cmd>")
                    << QStringLiteral("<cmd>download_packets_available</cmd>")
                           + element(QStringLiteral("number_of_packs"), QString::number(session->packs.size()));
}

void bw_station::send_pack(s_station_request &request)
{
    s_station_session *session = session_of(request);
    if (!session)
        return;
    // Packs count from 0, so three packs answer to 0, 1 and 2. A missing number becomes -1 and is
    // refused, as is every number before a download has been prepared. Packs stay in the session
    // after sending, so the same one can be asked for again.
    const qint64 number = request.message.get_int(QStringLiteral("pack_number"), -1);
    if (number < 0 || number >= session->packs.size()) {
        request.replies << QStringLiteral("<cmd>error</cmd><explanation>No such pack</explanation>");
        return;
    }
    // The fault falsifies only the number: a request for pack 4 gets the data of pack 4 labelled
    // as 5.
    const qint64 said = request.misbehaviour.kind == QLatin1String("wrong_pack") ? number + 1 : number;
    request.replies << QStringLiteral("<cmd>data_package</cmd>")
                           + element(QStringLiteral("pack_number"), QString::number(said))
                           + element(QStringLiteral("bw_data"), QString::fromLatin1(session->packs.at(number)));
}

void bw_station::send_status_info(s_station_request &request)
{
    if (!session_of(request))
        return;
    request.replies << status_information_reply();
}

// Each part is acknowledged; the whole upload is reported to the test as its
// length and digest.
void bw_station::upload_part(s_station_request &request)
{
    s_station_session *session = session_of(request);
    if (!session)
        return;
    const qint64 number = request.message.get_int(QStringLiteral("part_number"), -1);
    if (number < 0 || number >= upload_parts) {
        request.replies << QStringLiteral("<cmd>error</cmd><explanation>No such part</explanation>");
        return;
    }
    // The station stops as this part comes, once, without answering it.
    if (options.contains(QStringLiteral("stop_at_part"))
        && options.value(QStringLiteral("stop_at_part")) == QString::number(number)) {
        // Taken out before stopping, so that the same part is accepted when the editor sends it
        // again. The part is not stored this time, because the method returns before reaching the
        // list.
        options.remove(QStringLiteral("stop_at_part"));
        print(QStringLiteral("stopped at part ") + QString::number(number));
        stop_listening(request);
        return;
    }
    // Stored by number, a new upload starting at part 0: a part that comes
    // again (its answer was lost) leaves the same upload.
    if (number == 0 || session->upload_parts.size() != upload_parts)
        session->upload_parts = QStringList(QList<QString>(upload_parts));
    // The index is in range: the number was checked above, and the list has just been made 100
    // long if it was not already.
    session->upload_parts[number] = request.message.get_string(QStringLiteral("bw44pack"));
    request.replies << QStringLiteral("<cmd>part_received</cmd>")
                           + element(QStringLiteral("part_number"), QString::number(number));
    // Part 99 alone triggers the report, so it has to be sent last. If it is sent again, the
    // report is printed again.
    if (number == upload_parts - 1) {
        // Joined by part number, whatever the order of arrival; the length reported is in UTF-8
        // bytes, not characters.
        const QByteArray whole = session->upload_parts.join(QString()).toUtf8();
        print(QStringLiteral("upload %1 %2")
                  .arg(whole.size())
                  .arg(QString::fromLatin1(QCryptographicHash::hash(whole, QCryptographicHash::Md5).toHex())));
    }
}

// The change to the content record is reported to the test as it arrived,
// stored and announced by a sync log; the reply says which publication it was.
void bw_station::new_version_settings(s_station_request &request)
{
    if (!session_of(request))
        return;
    const bw_string entry(request.message.get_string(QStringLiteral("content0")));
    // Printed before any check, so the test sees the entry even when the record is unknown or the
    // change list is empty. In those cases nothing is stored or logged, but the editor still gets
    // its reply.
    print(QStringLiteral("settings ") + element(QStringLiteral("content0"), entry.text));
    const QString bwid = entry.get_string(QStringLiteral("bwid"));
    const QString list = entry.get_string(QStringLiteral("change_list"));
    s_station_table *target = table(QStringLiteral("content_records"));
    if (target && target->records.contains(bwid) && !list.isEmpty()) {
        const bw_string data(entry.get_string(QStringLiteral("change_data")));
        bw_string record(target->records.value(bwid));
        // Collects only the tags named in the change list, so the sync log carries those and not
        // whatever else the data held.
        bw_string changed;
        const bw_string tags(list);
        // Carries the place in the list from one call to the next; the loop ends at the first
        // empty tag.
        long long position = 0;
        for (QString tag = tags.get_from_list(position, QStringLiteral("tag")); !tag.isEmpty();
             tag = tags.get_from_list(position, QStringLiteral("tag"))) {
            record.set(tag, data.get_string(tag));
            changed.set(tag, data.get_string(tag));
        }
        // The loop worked on a copy of the record, so it has to be written back to the table.
        target->records.insert(bwid, record.text);
        add_log(*target, bwid, list, changed.text);
    }
    // A change list that names current_version counts as a new version, alone or among other tags;
    // any other list, even an empty one, counts as a preview.
    request.replies << (list.contains(QStringLiteral("<tag>current_version</tag>"))
                            ? QStringLiteral("<cmd>new_version_feedback</cmd>")
                            : QStringLiteral("<cmd>new_preview_feedback</cmd>"));
}

// The folder and the file name are carried back as the editor sent them.
void bw_station::content_download(s_station_request &request)
{
    if (!session_of(request))
        return;
    const bw_string &message = request.message;
    const QString cid = message.get_string(QStringLiteral("cid"));
    const QString version = message.get_string(QStringLiteral("version"));
    // The package holds no content, only a small enciphered record that repeats the cid and
    // version asked for.
    request.replies << QStringLiteral("<cmd>ed_content_download</cmd>") + element(QStringLiteral("cid"), cid)
                           + element(QStringLiteral("version"), version)
                           + element(QStringLiteral("client_db_path"), message.get_string(QStringLiteral("client_db_path")))
                           + element(QStringLiteral("ctnt_file"), message.get_string(QStringLiteral("ctnt_file")))
                           + element(QStringLiteral("package"),
                                     QString::fromLatin1(cipher.encrypt_string(QStringLiteral("<content_version><cid>")
                                                                               + cid + QStringLiteral("</cid><version>")
                                                                               + version
                                                                               + QStringLiteral("</version></content_version>"))));
}

// Every day asked for has three entries of the day, one of each kind of
// severity but fatal; a day in the future has none.
void bw_station::log_request(s_station_request &request)
{
    if (!session_of(request))
        return;
    QStringList files;
    const QStringList names = request.message.get_string(QStringLiteral("bwlogs"))
                                  .split(QStringLiteral("bwlg55"), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        // The day is read from the last eight characters of the name. A name that does not end in
        // a valid date gets empty text, as a future day does.
        const QDate day = QDate::fromString(name.right(8), QStringLiteral("yyyyMMdd"));
        QString text;
        if (day.isValid() && day <= QDate::currentDate()) {
            // Joined, not arg(): "%1080000" would read as the placeholder %10.
            const QString stamp = QStringLiteral("\nbwlogbrk") + day.toString(QStringLiteral("yyyyMMdd"));
            // Each entry is a line break, the marker bwlogbrk, fourteen digits of day and time,
            // then the severity and the message, each after a bwlogsep. Today's log has all three
            // entries whatever the hour.
            text = stamp + QStringLiteral("080000bwlogsep0bwlogsepStation started") + stamp
                   + QStringLiteral("091500bwlogsep1bwlogsepSlow reply from the database") + stamp
                   + QStringLiteral("170000bwlogsep2bwlogsepDisk space is running low");
        }
        // Added even when the text is empty, so the reply has one file for each name asked for.
        files << element(QStringLiteral("fname"), name) + element(QStringLiteral("fdata"), text);
    }
    request.replies << element(QStringLiteral("cmd"), QStringLiteral("ed_log_request"))
                           + element(QStringLiteral("log_tag"), request.message.get_string(QStringLiteral("log_tag")))
                           + element(QStringLiteral("log_file_data"), files.join(QStringLiteral("bw_lgfile_65_bw")));
}
