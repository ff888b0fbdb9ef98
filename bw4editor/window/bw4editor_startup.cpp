// Start-up actions, the single-instance handshake and the question for a
// first connection.
#include "bw4editor/window/bw4editor.h"

#include <QDir>
#include <QHostAddress>

#include <utility>

#include "bw4editor/widgets/bw_question.h"

void bw4editor::message_from_local_server(QByteArray msg)
{
    if (local_server)
        return;  // the start is decided
    // Only the new bytes, and a marker split between two reads, are searched.
    const qsizetype searched = qMax<qsizetype>(0, receive_buffer.size() - end_matcher.pattern().size() + 1);
    receive_buffer.append(msg);
    // The answer is short: what holds the port may not make this editor hold more.
    if (end_matcher.indexIn(receive_buffer, searched) < 0 && receive_buffer.size() <= bw_link::unproved_frame_size)
        return;
    const s_link_frames taken = bw_link::read_frames(receive_buffer, cipher, bw_link::unproved_frame_size);
    bool foreign = taken.refused > 0 || taken.too_large;
    for (const s_link_frame &frame : taken.frames) {
        switch (local_commands.value(frame.command())) {
        case ec_no_server_connection:
            if (local_client) {
                local_client->close_down();
                local_client = nullptr;
            }
            start_up_actions();
            return;
        case ec_shut_down:
            if (!bw_link::is_reply_to(frame, starting_nonce)) {
                foreign = true;
                break;
            }
            // Another editor runs and has come to the front.
            quit_application();
            return;
        default:
            break;
        }
    }
    if (!foreign)
        return;
    // What holds the port cannot prove it knows this user's token: none of
    // its text is logged, and the start goes on as if no editor ran.
    bw_string().log_event(ls_warning,
                          QStringLiteral("Local link: the program on port ") + QString::number(server_port())
                              + QStringLiteral(" did not prove it is this user's editor; starting as if "
                                               "no editor were running."),
                          le_editor);
    receive_buffer.clear();
    start_up_actions();
}

void bw4editor::start_up_actions()
{
    if (local_client) {
        local_client->close_down();
        local_client = nullptr;
    }
    if (local_server)
        return;
    local_server = new bw_server(this);
    const quint16 port = server_port();
    if (!local_server->listen(QHostAddress::LocalHost, port)) {
        bw_string().log_event(ls_fatal,
                              QStringLiteral("Editor internal server failed to listen on localhost, port ")
                                  + QString::number(port) + QStringLiteral(", Error: ")
                                  + local_server->errorString(),
                              le_editor);
        if (message_window)
            message_window->display(QString());
        const bool in_use = local_server->serverError() == QAbstractSocket::AddressInUseError;
        const QString words = bw_string::filled(
            specification.get_string(in_use ? QStringLiteral("server_port_in_use_warning")
                                            : QStringLiteral("server_cannot_listen_warning")),
            {{QStringLiteral("__port__"), QString::number(port)},
             {QStringLiteral("__file__"), QLatin1String(ports_file)},
             {QStringLiteral("__folder__"), QDir::toNativeSeparators(program_folder())},
             {QStringLiteral("__why__"), local_server->errorString()}});
        // The end waits for the user to have read why: under a question open
        // now (a page's save question) the message comes once that closes.
        bw_question::when_free(this, [this, words] {
            bw_question::message(this, QMessageBox::Critical,
                                 specification.get_string(QStringLiteral("application_title")), words);
            end_program();
        });
        return;
    }
    started_listening();
}

void bw4editor::started_listening()
{
    // No other editor runs: this one's personal database opens now.
    for (bw_connect *connection : std::as_const(connections))
        connection->open_personal_database();
    if (connections_action)
        connections_action->setEnabled(true);
    for (bw_dock *dock : std::as_const(docks))
        dock->connection_button->setEnabled(true);
    reset_size_minimum(QSize(740, 440));
    // The start may come under a question (a page's save question on the
    // personal database): the log-ons, which change the docks' views, wait
    // for it, and are of the connections there are now: one that goes
    // meanwhile is passed over.
    QList<QPointer<bw_connect>> stored;
    for (bw_connect *connection : std::as_const(connections))
        stored << connection;
    bw_question::when_free(this, [this, stored] { log_on_at_start(stored); });
    if (std::exchange(connection_question_due, false))
        ask_about_connection();
}

void bw4editor::log_on_at_start(const QList<QPointer<bw_connect>> &stored)
{
    // Their passwords may still be on their way from the keyring.
    if (kept_secrets_unread > 0) {
        log_on_waits_for_keyring = true;
        log_ons_waiting = stored;
        return;
    }
    bw_connect *logging_on = nullptr;
    bw_connect *wanting = nullptr;
    for (bw_connect *connection : stored) {
        if (!connection || !connections.contains(connection)
            || connection->connection_record.get_int(QStringLiteral("auto_log_on"), 1) != 0)
            continue;
        // The user may have logged it on from the connections dialog while
        // these actions waited: it is left as it is.
        const e_cs_state state = connection->state;
        if (state == cs_logging_on || state == cs_connected || state == cs_checking)
            continue;
        // No password kept (no keyring, or none that answered): nothing opens
        // over the author's work to ask for it. Its status line says so, and
        // Connect asks for it when the author chooses.
        if (connection->connection_record.get_string(QStringLiteral("password")).isEmpty()) {
            connection->tell_password_wanted();
            if (!wanting)
                wanting = connection;
            continue;
        }
        connection->change_state(cs_connected);
        if (!logging_on && connection->state == cs_logging_on)
            logging_on = connection;
    }
    if (logging_on)
        show_connection_logging_on(logging_on);
    else
        show_connection_logging_on(wanting, true);
}

// A dock that shows a station being logged on tells its state, and its pages
// take the station's first notices; the first dock left on the personal
// database or on a connection that stays logged off shows it instead.
void bw4editor::show_connection_logging_on(bw_connect *connection, bool waits_for_the_author)
{
    if (!connection)
        return;
    bw_dock *free_dock = nullptr;
    for (bw_dock *dock : std::as_const(docks)) {
        const qint16 index = dock->current_connection_index;
        bw_connect *shown = index >= 0 && index < dock->connections.size() ? dock->connections.at(index) : nullptr;
        if (shown && !shown->database_cache.personal_database && shown->state != cs_disconnected)
            return;
        // The keyring may answer long after the start, when the author is
        // at work in the view: a connection that only waits for Connect
        // does not take it from them.
        if (waits_for_the_author && dock->in_use())
            continue;
        if (!free_dock)
            free_dock = dock;
    }
    const int index = free_dock ? int(free_dock->connections.indexOf(connection)) : -1;
    if (index >= 0)
        free_dock->connection_list->setCurrentIndex(index);
}

void bw4editor::message_from_local_client(connection_handler *socket)
{
    for (const s_link_frame &frame : socket->take_frames(cipher)) {
        if (local_commands.value(frame.command()) == ec_editor_starting) {
            if (isMaximized())
                showMaximized();
            else
                showNormal();
            activateWindow();
            raise();
            socket->send(bw_link::make_reply(cipher, QStringLiteral("<cmd>shut_down</cmd>"), frame));
        } else {
            // The sender's text stays out of the log.
            bw_string().log_event(ls_warning, QStringLiteral("Unrecognized local message."), le_editor);
        }
    }
}

// From a timer: it waits for a question open then, and for the start to be
// decided: an editor that cannot start asks nothing before it says so.
void bw4editor::ask_about_connection()
{
    if (!local_server || !local_server->isListening()) {
        connection_question_due = true;
        return;
    }
    bw_question::when_free(this, [this] {
        const QMessageBox::StandardButton answer = bw_question::question(
            this, specification.get_string(QStringLiteral("application_title")),
            specification.get_string(QStringLiteral("create_connection_question")),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Ignore, QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            display_connections();
            create_first_connection();
        } else if (answer == QMessageBox::Ignore) {
            // Kept at once, as the choice says "not asked again", whether or not this run ends cleanly.
            configuration.set(QStringLiteral("ignore_connection_size"), QStringLiteral("1"));
            save_configuration();
        }
    });
}
