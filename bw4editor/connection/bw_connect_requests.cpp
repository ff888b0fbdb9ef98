// Station requests: the HTTP POST framing, the enciphered body and uploads in parts.
#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/connection/bw_station_commands.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>

namespace {
const int upload_part_time_out = 40000;
const char prefix_alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
const int prefix_alphabet_size = 36;
const QString next_part_message = QStringLiteral("next");
// The requests that only read: sent twice they change nothing at the station.
const QSet<QString> repeatable_commands = {
    QStringLiteral("database_log_on"), QStringLiteral("server_log_on"),    QStringLiteral("log_off"),
    QStringLiteral("stay_alive"),      QStringLiteral("send_whole_database"), QStringLiteral("sync_database"),
    QStringLiteral("send_pack"),       QStringLiteral("send_status_info"), QStringLiteral("editor_log_request")};

int draw()
{
    return int(QRandomGenerator::global()->generate() & 0x7fffffffu);
}
}

// Letters and digits only, so the message still starts at the first "<" once
// deciphered. Five to 105 draws; a draw of 36 adds nothing.
QString bw_connect::random_prefix() const
{
    const int steps = draw() / 21474836 + 5;
    QString prefix;
    prefix.reserve(steps);
    for (int i = 0; i < steps; ++i) {
        const int index = (draw() / 59652323) & 0xffff;
        if (index < prefix_alphabet_size)
            prefix += QLatin1Char(prefix_alphabet[index]);
    }
    return prefix;
}

// The body goes into the request as it is made: an upload's part is read
// from its source into the plain message, and enciphered from there into the
// request, so a part is held once as it is and once enciphered, never more.
void bw_connect::append_request_body(QByteArray &request, const QString &msg, int timeout, qsizetype tail)
{
    const auto add = [&request, tail](const QByteArray &body) {
        request.reserve(request.size() + body.size() + tail);
        request += body;
    };
    if (!enciphering_on) {
        add(msg.toUtf8());
        return;
    }
    if (!keys_received) {
        add(cipher.encrypt_string(random_prefix() + msg));
        return;
    }
    QByteArray plain;
    const bool uploading = upload_part_counter >= 0 && upload_part_counter < upload_parts_count;
    if (uploading && (timeout == upload_time_out || msg == next_part_message)) {
        const QByteArray head = "<cmd>editor_c_edit_upload_part</cmd><part_number>"
                                + QByteArray::number(upload_part_counter) + "</part_number><bw44pack>";
        const QByteArray end = "</bw44pack>";
        if (upload_source) {
            plain.reserve(head.size() + upload_source->part_bytes(upload_part_counter) + end.size());
            plain += head;
            // A part that cannot be read goes empty, as a part held whole that was lost would.
            upload_source->append_part(plain, upload_part_counter);
        } else {
            plain = head + upload_parts[upload_part_counter].toUtf8();
        }
        plain += end;
    } else {
        plain = msg.toUtf8();
    }
    request.reserve(request.size() + bw_encrypt::encrypted_size(plain.size()) + tail);
    cipher.append_encrypted(request, plain, session_key_1, session_key_2);
}

// The station may close its end right after a reply (as a server with short
// keep-alives does). A request written then would be lost, so a socket whose
// peer has closed takes no more requests: they go on a new connection.
// A request that changes data is never written behind one that waits for its
// answer (the reads are answered; a change may not be): a station that closes
// after that answer would drop it unread, and it could not be sent again. It
// waits for the answer, and what comes after it waits with it, in order.
void bw_connect::write_request(const s_sent_request &request)
{
    if (socket && socket->state() == QAbstractSocket::ConnectedState) {
        if (!station_closes && !peer_has_closed(socket)) {
            pending_requests.append(request);
            write_pending();
            return;
        }
        if (send_unanswered_again(&request))
            return;
    }
    pending_requests.append(request);
    make_connection();
}

void bw_connect::write_pending()
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    const auto awaits_answer = [this] {
        return std::any_of(unanswered.cbegin(), unanswered.cend(),
                           [](const s_sent_request &written) { return written.repeatable; });
    };
    while (!pending_requests.isEmpty()) {
        if (!pending_requests.first().repeatable && awaits_answer())
            return;
        // A kept change is written only once everything before it is
        // answered: the next reply is then its own answer, or comes after it,
        // and it leaves the kept store on that reply and no earlier one.
        if (!pending_requests.first().kept_key.isEmpty() && !unanswered.isEmpty())
            return;
        s_sent_request request = pending_requests.takeFirst();
        // Every change the store holds while it is on its way, by the same
        // rule, whatever else is on its way: each leaves the store on its
        // own answer only.
        const bool held = !request.kept_key.isEmpty() || holds_while_on_its_way(request);
        // Marked on the disk as having left before a byte of it goes.
        if (!request.kept_key.isEmpty()) {
            if (!mark_kept_left(request.kept_key, request.sends > 0))
                continue;
        } else if (held) {
            keep_leaving(request);
        }
        socket_carried_requests = true;
        socket->write(request.bytes);
        // A held change's bytes go to the system at once: between its mark
        // and its leaving, nothing else runs.
        if (held)
            socket->flush();
        unanswered.append(request);
        ++unanswered.last().sends;
        // One held back while an answer came (which stops the wait) is
        // awaited from now.
        await_answer(request.timeout);
    }
}

// After a reply, from the event loop: a close that came with the reply is
// seen first, and what waited goes on a new connection then.
void bw_connect::write_held_requests()
{
    if (pending_requests.isEmpty() || !socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (station_closes || peer_has_closed(socket)) {
        make_connection();
        return;
    }
    write_pending();
}

void bw_connect::send(QString msg, int timeout)
{
    send_message(msg, timeout, QString());
}

void bw_connect::send_message(const QString &msg, int timeout, const QString &kept_key)
{
    if (msg.isEmpty())
        return;
    if (empty_change(msg)) {
        connection_record.log_event(ls_warning,
                                    QStringLiteral("An empty change was not sent: ")
                                        + bw_string(msg).get_string(QStringLiteral("cmd")),
                                    le_editor);
        return;
    }
    // An upload too long to hold names its source, which is let go with the
    // upload whatever road the upload takes from here.
    std::shared_ptr<bw_upload_source> source;
    if (timeout == upload_time_out)
        source = bw_upload_source::take(bw_string(msg).get_string(QLatin1String(bw_upload_source::key_tag)));
    if (database_cache.personal_database) {
        send_to_personal_database(msg);
        return;
    }
    if (const QString command = bw_string(msg).get_string(QStringLiteral("cmd"));
        !bw_station_commands::all().contains(command))
        connection_record.log_event(ls_critical,
                                    QStringLiteral("A command the editor does not list among its station commands "
                                                   "was sent: ")
                                        + command,
                                    le_editor);
    // An upload that cannot go frees the publication waiting on it.
    const auto refuse_upload = [this, timeout] {
        if (timeout == upload_time_out)
            emit upload_change(bw_upload_end::stopped);
    };
    if (state == cs_disconnected && !session_username.isEmpty() && keeps_when_unsent(msg)) {
        // Contact was lost: the change waits for the same user's next log-on.
        s_sent_request kept;
        kept.message = msg;
        kept.timeout = timeout;
        kept.kept_key = kept_key;
        keep_change(kept);
        warn_until_log_on(warning_prefix() + label(QStringLiteral("changes_kept_warning")));
        return;
    }
    // Only changes still to go come before it: one gone is told, not sent.
    const bool kept_to_go = std::any_of(kept_changes.cbegin(), kept_changes.cend(),
                                        [](const s_sent_request &change) { return !change.left; });
    if (((state == cs_connected && sync_running && kept_to_go)
         || (state == cs_logging_on && !session_username.isEmpty()))
        && keeps_when_unsent(msg)) {
        // A change made while the log-on and its download run goes after
        // them, and after the changes kept from before, in the order made.
        s_sent_request kept;
        kept.message = msg;
        kept.timeout = timeout;
        kept.kept_key = kept_key;
        keep_change(kept);
        return;
    }
    if (state == cs_not_set || state == cs_deleted || state == cs_disconnecting_for_quit
        || state == cs_disconnected) {
        connection_record.log_event(ls_warning,
                                    QStringLiteral("Send called while the connection was not in an "
                                                   "appropriate state."),
                                    le_editor);
        // The command only: a message may carry a password.
        qDebug() << bw_string(msg).get_string(QStringLiteral("cmd"));
        refuse_upload();
        return;
    }
    if (contact_deadline_passed()) {
        s_sent_request kept;
        kept.message = msg;
        kept.timeout = timeout;
        kept.kept_key = kept_key;
        keep_change(kept);
        lose_contact(warning_prefix() + label(QStringLiteral("machine_asleep_warning"))
                     + connection_record.get_string(QStringLiteral("address")));
        refuse_upload();
        return;
    }
    if (timeout == upload_time_out) {
        if (upload_part_counter >= 0) {
            connection_record.log_event(ls_warning,
                                        QStringLiteral("Error. Upload called when an upload has yet "
                                                       "to complete."),
                                        le_editor);
            // The publication that handed it on is not left waiting for it.
            emit upload_change(bw_upload_end::busy);
            return;
        }
        upload_part_counter = 0;
        upload_source = std::move(source);
        const qsizetype length = msg.length() / upload_parts_count;
        for (int i = 0; i < upload_parts_count; ++i)
            upload_parts[i] = upload_source ? QString() : msg.mid(i * length, i == upload_parts_count - 1 ? -1 : length);
    }

    QByteArray request;
    request += "POST /bw_station.bw HTTP/1.1\r\n";
    request += "Host: " + host + "\r\n";
    request += "User-Agent: Brenwick-Editor-4.0 <agent_type>bw_editor</agent_type><platform>"
               + platform_text + "</platform>\r\n";
    request += "Accept: text/xml, text/plain, \r\n";
    request += "Session: <session_id>" + session_id + "</session_id>\r\n";
    request += "Connection: keep-alive\r\n\r\n<bw_msg>";
    const QByteArray request_end = "</bw_msg><bwend><bwend>";
    append_request_body(request, msg, timeout, request_end.size());
    request += request_end;
    s_sent_request sent;
    sent.id = next_request_id++;
    sent.bytes = request;
    sent.message = msg;
    sent.timeout = timeout;
    sent.kept_key = kept_key;
    // A part carries its number and is stored under it, so a part sent twice
    // leaves the station with the same upload: parts may go again.
    const bool upload_part = enciphering_on && keys_received && upload_part_counter >= 0
                             && upload_part_counter < upload_parts_count
                             && (timeout == upload_time_out || msg == next_part_message);
    sent.repeatable = upload_part
                      || (timeout != upload_time_out && msg != next_part_message
                          && repeatable_commands.contains(bw_string(msg).get_string(QStringLiteral("cmd"))));
    write_request(sent);

    await_answer(timeout);
}

// The station's silence is counted from the oldest request it has not
// answered: a later request does not put off the moment it is noticed.
void bw_connect::await_answer(int timeout)
{
    const int interval = timeout == upload_time_out ? upload_part_time_out : timeout;
    if (reply_timer && interval >= 0 && (!reply_timer->isActive() || reply_timer->remainingTime() > interval))
        reply_timer->start(interval);
}
