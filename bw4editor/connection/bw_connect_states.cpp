// The states of a connection: log-on, log-off, quit and delete requests.
#include "bw4editor/connection/bw_connect.h"

namespace {
const int log_on_time_out = 20000;
const int log_off_time_out = 20000;
const QString log_off_message = QStringLiteral("<cmd>log_off</cmd>");
const QString station_log_on_mark = QStringLiteral("(s)");
}

// A station is its address and its port: two stations on one host are two,
// and may be open at once. An address holding colons is bracketed, so that
// its port reads apart from it.
QString bw_connect::station_key() const
{
    const QString address = connection_record.get_string(QStringLiteral("address"));
    const QString port = QString::number(connection_record.get_int(QStringLiteral("port"), default_port));
    if (address.contains(QLatin1Char(':')))
        return QLatin1Char('[') + address + QStringLiteral("]:") + port;
    return address + QLatin1Char(':') + port;
}

// The live list holds whole station keys joined by blanks: a key that is
// only part of a longer live one is not live.
bool bw_connect::is_live(const QString &key) const
{
    return live_addresses.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(key);
}

void bw_connect::change_state(e_cs__status requested)
{
    if (refuse_on_personal_database("change_state"))
        return;

    switch (requested) {
    case cs_connected: {
        const QString address = connection_record.get_string(QStringLiteral("address"));
        if (address.length() <= 3)
            return;
        // The log-on message is tagged text: a record typed or read from disk
        // with an angle bracket in what it sends is never sent.
        const QString username_as_kept = connection_record.get_string(QStringLiteral("username"));
        const QString password_as_kept = connection_record.get_string(QStringLiteral("password"));
        if (bw_string::holds_angle_bracket(address) || bw_string::holds_angle_bracket(username_as_kept)
            || bw_string::holds_angle_bracket(password_as_kept)) {
            connection_record.log_event(ls_warning,
                                        QStringLiteral("A log-on holding an angle bracket was refused: ")
                                            + connection_record.get_string(QStringLiteral("connection_name")),
                                        le_editor);
            emit warning_message(warning_prefix() + label(QStringLiteral("log_on_angle_brackets_warning")));
            return;
        }
        const QString key = station_key();
        if (is_live(key)) {
            emit warning_message(label(QStringLiteral("single_connection_only_warning")) + key);
            return;
        }
        if (state == cs_deleted || state == cs_disconnected_for_quit)
            return;
        pending_requests.clear();
        receive_buffer.clear();
        const QString password = connection_record.get_string(QStringLiteral("password"));
        if (password.isEmpty()) {
            emit need_log_on_details(connection_number);
            return;
        }
        state = cs_logging_on;
        QString username = connection_record.get_string(QStringLiteral("username"));
        QString command = QStringLiteral("database_log_on");
        if (username.contains(station_log_on_mark)) {
            username = username.remove(station_log_on_mark).trimmed();
            command = QStringLiteral("server_log_on");
        }
        host = address.toUtf8();
        keys_received = false;
        // An upload cut off by a lost connection must not block the next one.
        upload_part_counter = -1;
        held_live_address = key;
        emit update_live_connections(true, key);
        renew_contact_deadline();
        send(QStringLiteral("<cmd>") + command + QStringLiteral("</cmd><username>") + username
                 + QStringLiteral("</username><password>") + password
                 + QStringLiteral("</password><host>") + address + QStringLiteral("</host>"),
             log_on_time_out);
        // A log-on may wait long for a station that does not answer: the
        // button stops it meanwhile.
        button_enabled = true;
        display.button_text = label(QStringLiteral("stop_connecting_label"));
        display.status_text = label(QStringLiteral("connecting_label"));
        start_visible_timer();
        make_connection();
        break;
    }
    case cs_disconnected: {
        if (sync_running)
            end_download();
        if (user_type >= 1) {
            start_visible_timer();
            log_off_behind_the_changes(log_off_message);
            state = cs_disconnecting;
            button_enabled = false;
            display.button_text = label(QStringLiteral("disconnect_label"));
            display.status_text = label(QStringLiteral("disconnecting_label"));
        } else {
            keep_unsent_changes();
            pending_requests.clear();
            receive_buffer.clear();
            button_enabled = true;
            display.button_text = label(QStringLiteral("connect_label"));
            display.status_text = label(QStringLiteral("disconnected_label"));
            state = cs_disconnected;
            end_connection();
        }
        break;
    }
    case cs_disconnected_for_quit:
        quitting = true;
        if (sync_running)
            end_download();
        button_enabled = false;
        if (user_type < 1) {
            // A save still waiting for the socket is kept for the next
            // log-on, not dropped with the editor.
            keep_unsent_changes();
            pending_requests.clear();
            receive_buffer.clear();
            display.status_text = label(QStringLiteral("disconnected_label"));
            display.button_text = label(QStringLiteral("about_to_quit_label"));
            state = cs_disconnected_for_quit;
            end_connection();
        } else {
            // Saves on the wire, and those waiting for it, go before the
            // log-off, whose answer comes after theirs; the editor may end
            // before they are answered, so they are kept on the disk first.
            keep_unanswered_changes();
            log_off_behind_the_changes(log_off_message);
            sync_running = false;
            state = cs_disconnecting_for_quit;
            start_visible_timer();
            display.status_text = label(QStringLiteral("disconnecting_label"));
            display.button_text = display.status_text;
        }
        break;
    case cs_deleted:
        // What it kept and the question named goes with it, on disk too,
        // unless the user chose to keep it for the station and user it was
        // made for.
        if (!delete_keeps_changes)
            forget_kept_changes();
        receive_buffer.clear();
        button_enabled = false;
        if (user_type < 1) {
            pending_requests.clear();
            state = cs_deleted;
            end_connection();
            display.status_text = label(QStringLiteral("deleted_label"));
        } else {
            // Saves on their way go before the log-off, answered as any
            // save; one contact lost under leaves for the same user's next
            // log-on to the station, as at every end of a session.
            log_off_behind_the_changes(log_off_message);
            state = cs_deleting;
            start_visible_timer();
            display.status_text = label(QStringLiteral("deleting_label"));
        }
        display.button_text = display.status_text;
        break;
    default:
        connection_record.log_event(ls_warning,
                                    QStringLiteral("Connection Object: Unhandled switch in change_state: ")
                                        + QString::number(int(requested)),
                                    le_editor);
        break;
    }
    emit connection_changed(state, connection_number);
    emit connection_update();
}

void bw_connect::log_off_behind_the_changes(const QString &log_off)
{
    pending_requests.removeIf([](const s_sent_request &request) { return !keeps_when_unsent(request.message); });
    send(log_off, log_off_time_out);
}

void bw_connect::tell_password_wanted()
{
    if (database_cache.personal_database || state != cs_disconnected)
        return;
    display.status_text = label(QStringLiteral("password_wanted_label"));
    emit connection_update();
}

void bw_connect::end_lost_session()
{
    if (database_cache.personal_database || !contact_lost || state != cs_disconnected)
        return;
    contact_lost = false;
    remove_table(QStringLiteral("all"));
    emit connection_changed(state, connection_number);
    emit connection_update();
}
