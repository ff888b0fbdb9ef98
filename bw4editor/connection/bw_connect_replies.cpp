// Station replies: the byte stream cut into replies, deciphered, named and acted on.
#include "bw4editor/connection/bw_connect.h"

#include "core/text/bw_request_answer.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <utility>

namespace {
const QString end_marker = QStringLiteral("<bw_ed_end>");
const QString reply_tag = QStringLiteral("bw_msg");
const int whole_database_time_out = 60000;
const int sync_database_time_out = 40000;
const int whole_database_below = 200;  // settings shorter than this are no local copy

enum e_activity : int { act_none, act_restart, act_stop };

// The replies that only hand their record to the pages, with what each does
// to the activity timer and the contact deadline.
const struct
{
    e_ed_call kind;
    const char *data_kind;
    e_activity activity;
    bool renew;
} page_replies[] = {
    {ed_db_change_data, "change_history_data", act_restart, true},
    {ed_db_user_activity_data, "user_activity_data", act_restart, true},
    {ed_db_users_created, "new_users_feedback", act_restart, true},
    {ed_db_user_groups_created, "new_user_groups_feedback", act_restart, true},
    {ed_db_accounts_created, "new_accounts_feedback", act_restart, true},
    {ed_db_content_created, "new_content_feedback", act_restart, true},
    {ed_db_individual_results, "individual_results", act_restart, true},
    {ed_new_preview_feedback, "new_preview_feedback", act_restart, true},
    {ed_new_version_feedback, "new_version_feedback", act_restart, true},
    {ed_live_result_summary_update, "live_result_summary_update", act_none, false},
    {ed_db_user_pause, "db_user_pause", act_none, false},
    {ed_db_force_pause_ruid, "db_force_pause", act_none, false},
    {ed_db_force_finish_ruid, "db_force_finish", act_none, false},
    {ed_db_user_log_on, "db_user_log_on", act_none, false},
    {ed_db_user_log_off, "db_user_log_off", act_none, false},
    {ed_db_amend_result, "db_amend_result", act_restart, true},
    {ed_db_cancel_resurrect_result, "db_cancel_resurrect_result", act_restart, true},
    {ed_log_request, "log_files", act_restart, true},
    {ed_report_request, "report_file", act_restart, true},
};

// "4.0.700" as 40700; false when what is left is no number.
bool version_number(QString version, qint64 &number)
{
    bool ok = false;
    number = version.remove(QLatin1Char('.')).toLongLong(&ok, 10);
    return ok;
}

// A web page is shown as words, never as markup. "&lt;" and "&gt;" stay as
// they are, so that no markup comes back out of the page's text.
QString plain_text(QString html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    html.remove(tags);
    html.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    html.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html.simplified();
}

// A station names a refused request's command first ("editor_new_content:
// the name is not unique"): the user reads what was refused in words, where
// the labels have words for that command.
QString explanation_in_words(const bw_connect &connection, const QString &explanation)
{
    const qsizetype colon = explanation.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return explanation;
    const QString command = explanation.left(colon);
    for (const QChar c : command)
        if (!(c.isLower() || c == QLatin1Char('_')))
            return explanation;
    const QString words = connection.label(QStringLiteral("refused_") + command);
    return words.isEmpty() ? explanation : words + explanation.mid(colon + 1);
}

// The session id goes back in a header line of every request, between the
// tags of a tagged text: a line break would start a header (or a request) of
// the station's making, an angle bracket a tag.
bool fits_session_header(const QString &id)
{
    for (const QChar c : id)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return !bw_string::holds_angle_bracket(id);
}

QString read_enciphered_file(bw_encrypt &cipher, const QString &path)
{
    bw_string file;
    if (!file.load_file(path))
        return QString();
    return cipher.decrypt_to_string(file.text.toUtf8());
}
}

void bw_connect::socket_read()
{
    const s_socket_frame frame(*this);
    if (refuse_on_personal_database("socket_read"))
        return;
    // Until the socket is empty: a slot under a reply may run an event loop
    // of its own (a question), in which the socket takes in what comes
    // without waking this again. The socket may be replaced under it too:
    // what the new one holds is read as well.
    while (socket && state != cs_deleted && state != cs_disconnected_for_quit && socket->bytesAvailable() > 0)
        receive(socket->readAll());
}

void bw_connect::receive(const QByteArray &bytes)
{
    if (refuse_on_personal_database("receive") || state == cs_deleted
        || state == cs_disconnected_for_quit)
        return;
    // A marker may be split between two reads: look again at the last bytes
    // of the buffer together with the new ones.
    const qsizetype overlap = qMin<qsizetype>(receive_buffer.size(), end_marker.size() - 1);
    const qsizetype scan_from = receive_buffer.size() - overlap;
    receive_buffer += bytes;
    if (receive_buffer.size() > reply_limit()) {
        // What the station sends is bounded like every size from outside:
        // the connection that carries more is ended, and the silence that
        // follows is noticed as any other.
        connection_record.log_event(ls_warning,
                                    QStringLiteral("A reply of the station went beyond ") + QString::number(reply_limit())
                                        + QStringLiteral(" bytes without its end; the connection was closed."),
                                    le_editor);
        receive_buffer.clear();
        create_new_socket();
        return;
    }
    if (reply_timer)
        reply_timer->stop();
    // The station tells when it closes its end after this reply.
    if (bytes.toLower().contains("\r\nconnection: close\r\n"))
        station_closes = true;

    if (state == cs_checking) {
        state = cs_connected;
        stop_visible_timer();
        display.status_text = label(QStringLiteral("connected_label"));
        emit connection_changed(state, connection_number);
        emit connection_update();
    }
    if (state == cs_logging_on && web_page_matcher.indexIn(receive_buffer, scan_from) >= 0)
        web_page_while_logging_on();
    if (end_marker_matcher.indexIn(receive_buffer, scan_from) < 0)
        return;

    // What a marker has ended is whole replies or nothing: text of it that is
    // no whole reply is dropped, never kept to be read again with every later
    // reply (a station that sent only such text would make each read cost
    // more than the one before). Only what follows the last marker waits.
    const qsizetype ended_size = receive_buffer.lastIndexOf(end_marker_matcher.pattern()) + end_marker_matcher.pattern().size();
    QByteArray ended = receive_buffer.first(ended_size);
    receive_buffer.remove(0, ended_size);
    const QStringList envelopes = bw_string().process_message_queue(ended, end_marker, reply_tag);
    if (!ended.isEmpty())
        connection_record.log_event(ls_warning,
                                    QStringLiteral("Text of the station that was no whole reply was dropped: ")
                                        + QString::number(ended.size()) + QStringLiteral(" bytes."),
                                    le_editor);
    QList<bw_string> replies;
    replies.reserve(envelopes.size());
    for (const QString &envelope : envelopes)
        replies.append(bw_string(decipher_envelope(envelope)));
    for (const bw_string &reply : std::as_const(replies))
        take_reply(reply);
    // The station is heard: what it has still to answer is awaited from now.
    if (!unanswered.isEmpty())
        await_answer(unanswered.first().timeout);
}

namespace {
// The reply kinds that answer each request, by the request's command: a
// reply answers the oldest request still unanswered whose command it
// answers, as the station answers in the order it reads. Every other kind
// is a notice, answering nothing: how candidates fare (23-28), warnings, a
// session ended elsewhere, and a sync update no sync asked for.
const QHash<e_ed_call, QSet<QString>> &answered_commands()
{
    static const QHash<e_ed_call, QSet<QString>> table = [] {
        const QSet<QString> log_on = {QStringLiteral("database_log_on"), QStringLiteral("server_log_on")};
        const QSet<QString> syncs = {QStringLiteral("sync_database"), QStringLiteral("send_whole_database")};
        QHash<e_ed_call, QSet<QString>> t;
        for (const e_ed_call kind : {ed_host_not_found, ed_log_on_successful, ed_log_on_failed_account_inactive,
                                     ed_log_on_failed_user_inactive, ed_log_on_failed, ed_log_on_failed_too_low,
                                     ed_log_on_failed_too_many_users})
            t.insert(kind, log_on);
        t.insert(ed_stay_alive_acknowleged, {QStringLiteral("stay_alive")});
        t.insert(ed_sync_update, syncs + QSet<QString>{QStringLiteral("stay_alive")});
        t.insert(ed_sync_request_being_prepared, syncs);
        t.insert(ed_download_packets_available, syncs);
        t.insert(ed_data_package, {QStringLiteral("send_pack")});
        t.insert(ed_db_change_data, {QStringLiteral("send_change_history")});
        t.insert(ed_db_user_activity_data, {QStringLiteral("send_user_activity")});
        t.insert(ed_db_users_created, {QStringLiteral("editor_new_users")});
        t.insert(ed_db_user_groups_created, {QStringLiteral("editor_new_user_groups")});
        t.insert(ed_db_accounts_created, {QStringLiteral("editor_new_accounts")});
        t.insert(ed_db_content_created, {QStringLiteral("editor_new_content")});
        t.insert(ed_db_individual_results, {QStringLiteral("editor_get_user_results")});
        t.insert(ed_new_preview_feedback, {QStringLiteral("editor_c_edit_new_version_settings")});
        t.insert(ed_new_version_feedback, {QStringLiteral("editor_c_edit_new_version_settings")});
        t.insert(ed_content_download, {QStringLiteral("editor_content_download")});
        t.insert(ed_db_amend_result, {QStringLiteral("amend_result")});
        t.insert(ed_db_cancel_resurrect_result, {QStringLiteral("cancel_resurrect_result")});
        t.insert(ed_status_information, {QStringLiteral("send_status_info")});
        t.insert(ed_log_request, {QStringLiteral("editor_log_request")});
        t.insert(ed_report_request, {QStringLiteral("report_request")});
        t.insert(ed_log_off_accepted, {QStringLiteral("log_off")});
        t.insert(ed_command_received,
                 {QStringLiteral("db_settings_change"), QStringLiteral("editor_users_change"),
                  QStringLiteral("editor_user_groups_change"), QStringLiteral("editor_accounts_change"),
                  QStringLiteral("editor_content_change"), QStringLiteral("editor_c_edit_change"),
                  QStringLiteral("editor_c_edit_create_screen"), QStringLiteral("email_user_details"),
                  QStringLiteral("force_pause"), QStringLiteral("force_finish"),
                  QStringLiteral("set_server_reject_message")});
        return t;
    }();
    return table;
}

QString command_of(const s_sent_request &request)
{
    return bw_string(request.message).get_string(QStringLiteral("cmd"));
}
}  // namespace

bool bw_connect::is_upload_part(const s_sent_request &request)
{
    return request.timeout == upload_time_out || request.message == QLatin1String("next");
}

qsizetype bw_connect::answered_request(e_ed_call kind, const bw_string &reply) const
{
    if (unanswered.isEmpty())
        return -1;
    // A refusal answers the request it names, the oldest one when it names
    // none: the station refuses what it read, in order.
    if (kind == ed_error) {
        const QString explanation = reply.get_string(QStringLiteral("explanation"));
        for (qsizetype i = 0; i < unanswered.size(); ++i) {
            const QString command = command_of(unanswered.at(i));
            if (!command.isEmpty()
                && explanation.contains(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(command)
                                                           + QStringLiteral("\\b"))))
                return i;
        }
        return 0;
    }
    if (kind == ed_part_received) {
        for (qsizetype i = 0; i < unanswered.size(); ++i)
            if (is_upload_part(unanswered.at(i)))
                return i;
        return -1;
    }
    const auto commands = answered_commands().constFind(kind);
    if (commands == answered_commands().constEnd())
        return -1;
    for (qsizetype i = 0; i < unanswered.size(); ++i)
        if (!is_upload_part(unanswered.at(i)) && commands->contains(command_of(unanswered.at(i))))
            return i;
    return -1;
}

// One reply: the request it answers, if any, leaves the unanswered ones
// and the kept store before the reply is acted on; the page that sent it
// hears its end once the reply's own notices are out.
void bw_connect::take_reply(const bw_string &reply)
{
    const e_ed_call kind = reply_names.value(reply.get_string(QStringLiteral("cmd")), ed_none);
    const qsizetype index = answered_request(kind, reply);
    QList<s_sent_request> answered;
    if (index >= 0) {
        answered << unanswered.takeAt(index);
    } else if (kind == ed_none && !unanswered.isEmpty()
               && std::all_of(unanswered.cbegin(), unanswered.cend(),
                              [](const s_sent_request &r) { return command_of(r) == QLatin1String("log_off"); })) {
        // Whatever a station says to a log-off that was all it had to
        // answer answers it (a station started again knows the session no
        // more, and says so in words this one cannot read).
        answered = std::exchange(unanswered, {});
    }
    forget_kept(answered);
    if (!answered.isEmpty() && !pending_requests.isEmpty())
        QTimer::singleShot(0, this, &bw_connect::write_held_requests);
    const bool log_off_answered = !answered.isEmpty() && command_of(answered.first()) == QLatin1String("log_off")
                                  && kind != ed_log_off_accepted;
    dispatch_reply(reply);
    for (const s_sent_request &request : std::as_const(answered)) {
        request_ended(request, kind, reply);
        // A sync's update applied, the changes answered before it went are
        // settled: the stored records show what the station holds of them.
        // An update with a gap before it settles nothing: the sync asked to
        // fill the gap, sent after it, settles them once it is answered.
        if ((kind == ed_sync_update || kind == ed_stay_alive_acknowleged)
            && command_of(request) == QLatin1String("stay_alive") && !gap_sync_asked)
            settle_before(request.id);
    }
    // The log-off that got another answer ends the session as its own would.
    if (log_off_answered)
        end_unanswered_log_off();
}

void bw_connect::request_ended(const s_sent_request &request, e_ed_call kind, const bw_string &reply)
{
    // The pages wait for the answers of their changes; reads are answered
    // by their replies' own kinds.
    if (request.repeatable || is_upload_part(request) || !told_when_unsure(request.message))
        return;
    if (kind == ed_error) {
        emit data_available_signal(QLatin1String(bw_request_answer::refused),
                                   bw_request_answer::refused_data(
                                       request.message,
                                       explanation_in_words(*this, reply.get_string(QStringLiteral("explanation")))));
        return;
    }
    emit data_available_signal(QLatin1String(bw_request_answer::answered), request.message);
    // What the station now holds comes with its data: the next sync sent
    // after the change brings it, and the change is settled then. None is
    // asked for here: a read waiting for its answer holds back the changes
    // behind it.
    if (keeps_when_unsent(request.message))
        awaiting_settle.append({request.id, request.message});
}

void bw_connect::settle_before(quint64 sync_id)
{
    while (!awaiting_settle.isEmpty() && awaiting_settle.first().first < sync_id)
        emit data_available_signal(QLatin1String(bw_request_answer::settled), awaiting_settle.takeFirst().second);
}

QString bw_connect::decipher_envelope(const QString &envelope)
{
    if (!enciphering_on)
        return envelope;
    if (!keys_received) {
        bw_string record(bw_string(cipher.decrypt_to_string(envelope.toUtf8())).get_string(reply_tag));
        const auto key = [&](const QString &tag) {
            const QByteArray text = cipher.decrypt_to_array(record.get_from_list(tag).toUtf8());
            return text.isEmpty() ? QList<unsigned char>() : cipher.convert_key(text);
        };
        session_key_1 = key(QStringLiteral("qqverk"));
        session_key_2 = key(QStringLiteral("qqhozk"));
        keys_received = true;
        return record.text;
    }
    const QString plain = bw_string::from_utf8_to_zero(cipher.decrypt(envelope.toUtf8(), session_key_1, session_key_2));
    return bw_string(plain).get_string(reply_tag);
}

void bw_connect::dispatch_reply(bw_string record)
{
    const e_ed_call kind = reply_names.value(record.get_from_list(QStringLiteral("cmd")), ed_none);
    const QString address = connection_record.get_string(QStringLiteral("address"));

    for (const auto &row : page_replies) {
        if (row.kind != kind)
            continue;
        // The live notices are kept for a page wired later (a dock that
        // switches to this connection after they came).
        if (row.activity == act_none) {
            if (server_status.live_notices.size() >= most_live_notices)
                server_status.live_notices.removeFirst();
            server_status.live_notices.append({QLatin1String(row.data_kind), record.text});
        }
        emit data_available_signal(QLatin1String(row.data_kind), record.text);
        if (row.activity == act_restart)
            restart_activity_timer();
        if (row.renew)
            renew_contact_deadline();
        return;
    }

    switch (kind) {
    case ed_none:
        if (contact_deadline_passed())
            lose_contact(warning_prefix() + label(QStringLiteral("machine_asleep_warning")) + address);
        return;
    case ed_host_not_found:
    case ed_log_off_accepted:
    case ed_logged_on_elsewhere:
        session_ended(kind);
        return;
    case ed_log_on_successful:
        if (log_on_accepted(record))
            renew_contact_deadline();
        return;
    case ed_log_on_failed_account_inactive:
    case ed_log_on_failed_user_inactive:
    case ed_log_on_failed:
    case ed_log_on_failed_too_low:
    case ed_log_on_failed_too_many_users:
        log_on_refused(kind);
        return;
    case ed_stay_alive_acknowleged:
    case ed_command_received:
        break;
    case ed_sync_update: {
        // A first gap is changes not yet asked for: a sync brings them. One
        // that comes again before an update without one is told.
        gap_may_wait = !sync_running && !gap_sync_asked;
        sync_gap = false;
        process_download_package(record.get_string(QStringLiteral("bw_data")));
        if (!sync_gap) {
            gap_sync_asked = false;
        } else if (gap_may_wait) {
            gap_sync_asked = true;
            QTimer::singleShot(0, this, &bw_connect::activity_timer_slot);
        }
        gap_may_wait = false;
        // The log-on sync answered with one update instead of packs ends here.
        if (sync_running && !sync_awaits_packs) {
            end_download();
            send_kept_changes();
        }
        break;
    }
    case ed_sync_request_being_prepared:
        sync_awaits_packs = true;
        sync_being_prepared();
        break;
    case ed_download_packets_available:
        sync_awaits_packs = true;
        packets_available(record);
        renew_contact_deadline();
        return;
    case ed_data_package:
        data_package(record);
        break;
    case ed_content_download:
        content_download(record);
        break;
    case ed_status_information:
        server_status.status_information = record.text;
        emit data_available_signal(QStringLiteral("status_information"), server_status.status_information);
        renew_contact_deadline();
        return;
    case ed_part_received:
        part_received(record);
        return;
    case ed_db_warning:
        station_warning(record);
        renew_contact_deadline();
        return;
    case ed_error:
        station_error(record);
        renew_contact_deadline();
        return;
    default:
        return;
    }
    restart_activity_timer();
    renew_contact_deadline();
}

// True when the log-on stands; false when the editor is too old for the station.
bool bw_connect::log_on_accepted(const bw_string &record)
{
    stop_visible_timer();
    const QString offered_session = record.get_string(QStringLiteral("session_id"));
    if (!fits_session_header(offered_session)) {
        connection_record.log_event(ls_warning,
                                    QStringLiteral("A log-on reply whose session id no request can carry was "
                                                   "refused; the connection was ended."),
                                    le_editor);
        stop_activity_timer();
        // No log-off goes: it would carry the session id.
        user_type = 0;
        change_state(cs_disconnected);
        emit warning_message(warning_prefix() + label(QStringLiteral("connection_problem_warning"))
                             + connection_record.get_string(QStringLiteral("address")));
        return false;
    }
    state = cs_connected;
    button_enabled = true;
    display.button_text = label(QStringLiteral("disconnect_label"));
    display.status_text = label(QStringLiteral("connected_label"));
    user_type = int(record.get_int(QStringLiteral("user_type"), 0));
    user_details.text = record.get_string(QStringLiteral("user_details"));
    session_id = offered_session.toUtf8();
    // The folder first: the kept changes of this user lie in it. Without one
    // (the list of folders may not be read or written), nothing of the
    // station is kept: the session ends, and the user reads why.
    get_database_path();
    if (database_cache.database_folder.isEmpty()) {
        connection_record.log_event(ls_warning, QStringLiteral("No folder for the station's data: ") + database_list_refusal,
                                    le_editor);
        change_state(cs_disconnected);
        emit warning_message(warning_prefix()
                             + bw_string::filled(label(QStringLiteral("database_folder_refused_warning")),
                                                 {{QStringLiteral("__why__"), database_list_refusal}}));
        return false;
    }
    check_kept_changes_user();
    // What was said of the lost contact and of changes kept for this log-on
    // is no longer so.
    if (!until_log_on.isEmpty())
        emit warnings_outdated(std::exchange(until_log_on, {}));
    // The tables kept open for the pages since contact was lost are read
    // afresh for this session.
    if (contact_lost) {
        contact_lost = false;
        remove_table(QStringLiteral("all"));
    }
    server_status.live_notices.clear();

    get_database_path();
    // A file that cannot be read counts as none, never as the previous log-on's text.
    const QString folder = database_cache.database_folder;
    database_cache.database_settings.text = read_enciphered_file(cipher, folder + QStringLiteral("db.bweset"));
    database_cache.sync_state_list = get_sync_state(read_enciphered_file(cipher, folder + QStringLiteral("cache.bwc")));
    // What is sent is written afresh from the positions read, by the one
    // writer that keeps a station's names from adding tags to the request.
    database_cache.sync_cache_text.text = write_sync_state(database_cache.sync_state_list);
    database_cache.database_settings.set(QStringLiteral("server_version_number"),
                                         record.get_string(QStringLiteral("version_number")));
    database_cache.database_name = database_cache.database_settings.get_string(QStringLiteral("db_name"));
    database_cache.service_name = database_cache.database_settings.get_string(QStringLiteral("service_name"));

    qint64 minimum = 0, own = 0;
    if (version_number(record.get_string(QStringLiteral("editor_minimum_version")), minimum)
        && version_number(QLatin1String(editor_version), own) && minimum > own) {
        stop_visible_timer();
        stop_activity_timer();
        change_state(cs_disconnected);
        emit warning_message(warning_prefix() + label(QStringLiteral("editor_too_old_warning")));
        return false;
    }

    server_status.live_result_summary = record.get_string(QStringLiteral("lrs"));
    server_status.paused_result_summary = record.get_string(QStringLiteral("prs"));
    emit data_available_signal(QStringLiteral("live_result_info"),
                               QStringLiteral("<lrs>") + server_status.live_result_summary
                                   + QStringLiteral("</lrs><prs>") + server_status.paused_result_summary
                                   + QStringLiteral("</prs>"));
    sync_running = true;
    sync_awaits_packs = false;
    gap_sync_asked = false;
    emit connection_changed(state, connection_number);
    emit connection_update();
    restart_activity_timer();

    QString sync_edit = connection_record.get_string(QStringLiteral("sync_edit_data"));
    if (sync_edit.isEmpty())
        sync_edit = QStringLiteral("2");
    const QString sync_data = QStringLiteral("<editor_sync_data>") + database_cache.sync_cache_text.text
                              + QStringLiteral("<sync_edit_data>") + sync_edit
                              + QStringLiteral("</sync_edit_data></editor_sync_data>");
    if (database_cache.database_settings.text.length() < whole_database_below) {
        send(QStringLiteral("<cmd>send_whole_database</cmd>") + sync_data, whole_database_time_out);
    } else {
        create_table(QStringLiteral("all"));
        send(QStringLiteral("<cmd>sync_database</cmd>") + sync_data, sync_database_time_out);
    }
    return true;
}

void bw_connect::log_on_refused(e_ed_call kind)
{
    stop_visible_timer();
    stop_activity_timer();
    change_state(cs_disconnected);
    QString key;
    switch (kind) {
    case ed_log_on_failed_account_inactive: key = QStringLiteral("account_inactive_warning"); break;
    case ed_log_on_failed_user_inactive: key = QStringLiteral("user_account_inactive"); break;
    case ed_log_on_failed: key = QStringLiteral("username_not_recognized_warning"); break;
    case ed_log_on_failed_too_low: key = QStringLiteral("log_on_too_low_warning"); break;
    default: key = QStringLiteral("log_on_too_many_users_warning"); break;
    }
    // Too many users is the station's limit: the user's details cannot mend it.
    if (kind != ed_log_on_failed_too_many_users)
        emit need_log_on_details(connection_number);
    emit warning_message(warning_prefix() + label(key) + connection_record.get_string(QStringLiteral("address")));
}

void bw_connect::session_ended(e_ed_call kind)
{
    user_details.text.clear();
    user_type = 0;
    switch (state) {
    case cs_disconnecting_for_quit:
        end_connection();
        change_state(cs_disconnected_for_quit);
        break;
    case cs_disconnecting:
        end_connection();
        change_state(cs_disconnected);
        break;
    case cs_deleting:
        end_connection();
        change_state(cs_deleted);
        break;
    default:
        state = cs_disconnecting;
        emit connection_update();
        end_connection();
        change_state(cs_disconnected);
        if (kind == ed_logged_on_elsewhere)
            emit warning_message(warning_prefix() + label(QStringLiteral("logged_on_elsewhere")));
        else if (kind == ed_host_not_found)
            emit warning_message(warning_prefix() + label(QStringLiteral("host_not_found")));
        else
            connection_record.log_event(ls_warning,
                                        QStringLiteral("A log off accepted command was received from the "
                                                       "server. A log off had not been requested."),
                                        le_editor);
        break;
    }
    stop_activity_timer();
}

bool bw_connect::end_unanswered_log_off()
{
    if (state != cs_disconnecting && state != cs_disconnecting_for_quit && state != cs_deleting)
        return false;
    connection_record.log_event(ls_warning,
                                QStringLiteral("The log-off got no answer of its own before its connection "
                                               "went; the session ends here."),
                                le_editor);
    session_ended(ed_log_off_accepted);
    return true;
}

void bw_connect::station_warning(const bw_string &record)
{
    emit warning_message(label(QStringLiteral("warning_label")) + QLatin1Char(' ')
                         + explanation_in_words(*this, record.get_string(QStringLiteral("explanation")))
                         + QStringLiteral(" - ")
                         + connection_record.get_string(QStringLiteral("address")));
    if (record.get_string(QStringLiteral("notify")) == QLatin1String("users"))
        emit data_change_signal(QStringList{QStringLiteral("users")}, QStringList());
}

void bw_connect::station_error(const bw_string &record)
{
    const QString text = label(QStringLiteral("error_label")) + QLatin1Char(' ')
                         + explanation_in_words(*this, record.get_string(QStringLiteral("explanation")))
                         + QStringLiteral(" - ")
                         + connection_record.get_string(QStringLiteral("address"));
    if (sync_running) {
        fail_download(text, text);
        return;
    }
    connection_record.log_event(ls_warning, text, le_editor);
    emit warning_message(text);
    // The page whose request was refused stops waiting for its answer.
    emit data_available_signal(QStringLiteral("station_error"), record.text);
    restart_activity_timer();
}

void bw_connect::web_page_while_logging_on()
{
    QString text = bw_string::from_utf8_to_zero(receive_buffer);
    const qsizetype start = text.indexOf(QStringLiteral("<p>"));
    if (start >= 0)
        text.remove(0, start + 3);
    const qsizetype end = text.lastIndexOf(QStringLiteral("</p>"));
    text = end >= 0 ? text.left(end) : QString();
    if (text.isEmpty())
        text = bw_string::from_utf8_to_zero(receive_buffer);
    stop_visible_timer();
    stop_activity_timer();
    change_state(cs_disconnected);
    emit warning_message(warning_prefix() + plain_text(text));
}

void bw_connect::update_live_result_info()
{
    emit data_available_signal(QStringLiteral("live_result_info"),
                               QStringLiteral("<lrs>") + server_status.live_result_summary
                                   + QStringLiteral("</lrs><prs>") + server_status.paused_result_summary
                                   + QStringLiteral("</prs>"));
    const QList<QPair<QString, QString>> notices = server_status.live_notices;
    for (const QPair<QString, QString> &notice : notices)
        emit data_available_signal(notice.first, notice.second);
    emit data_available_signal(QStringLiteral("status_information"), server_status.status_information);
}
