// The transport: the socket and its proxy, and the four timers that turn the
// station's silence into states and warnings.
#include "bw4editor/connection/bw_connect.h"

#include <QNetworkProxy>

#include <utility>

#include <sys/socket.h>

namespace {
const int default_proxy_port = 8080;
const int stay_alive_time_out = 20000;
const int max_sends = 2;  // a request whose connection closes unanswered goes once more
}

QString bw_connect::warning_prefix() const
{
    return connection_record.get_string(QStringLiteral("connection_name")) + QStringLiteral(" - ");
}

bool bw_connect::contact_deadline_passed() const
{
    return contact_deadline < QDateTime::currentDateTime();
}

void bw_connect::renew_contact_deadline()
{
    contact_deadline = QDateTime::currentDateTime().addSecs(contact_seconds);
}

void bw_connect::restart_activity_timer()
{
    if (activity_timer)
        activity_timer->start();
}

void bw_connect::stop_activity_timer()
{
    if (activity_timer)
        activity_timer->stop();
}

void bw_connect::pulse(int value)
{
    progress_value = value;
    emit time_out_pulse(value);
}

bw_connect::s_socket_frame::s_socket_frame(bw_connect &c) : connection(c)
{
    ++connection.socket_frames;
}

bw_connect::s_socket_frame::~s_socket_frame()
{
    if (--connection.socket_frames == 0)
        connection.release_retired_sockets();
}

void bw_connect::release_retired_sockets()
{
    const QList<QPointer<QTcpSocket>> retired = std::exchange(retired_sockets, {});
    for (const QPointer<QTcpSocket> &old : retired)
        if (old)
            old->deleteLater();
}

// The socket a slot of ours runs under is only let go here: it is aborted at
// once and deleted once that slot has returned.
void bw_connect::create_new_socket()
{
    if (refuse_on_personal_database("create_new_socket"))
        return;
    settle_unanswered();
    if (socket) {
        socket->disconnect(this);
        // What is still in its buffer was settled above, kept for the next
        // log-on or sent again on the new socket: it must never leave this one.
        socket->abort();
        retired_sockets.append(socket);
        socket = nullptr;
        if (socket_frames == 0)
            release_retired_sockets();
    }
    station_closes = false;
    socket_carried_requests = false;
    socket = new QTcpSocket(this);
    connect(socket, &QAbstractSocket::stateChanged, this, &bw_connect::socket_state_change);
    connect(socket, &QAbstractSocket::connected, this, &bw_connect::socket_state_connected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &bw_connect::socket_error);
    connect(socket, &QIODevice::readyRead, this, &bw_connect::socket_read);
    connect(socket, &QIODevice::bytesWritten, this, &bw_connect::data_sent);
}

void bw_connect::make_connection()
{
    if (refuse_on_personal_database("make_connection"))
        return;
    if (state == cs_not_set || state == cs_deleted || state == cs_disconnecting_for_quit
        || state == cs_disconnected) {
        connection_record.log_event(ls_warning,
                                    QStringLiteral("Make connection called while the connection "
                                                   "state was not in an appropriate state."),
                                    le_editor);
        return;
    }
    open_connection();
}

void bw_connect::open_connection()
{
    create_new_socket();
    socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    const QString proxy_address = connection_record.get_string(QStringLiteral("proxy_address")).trimmed();
    const long long proxy_type = connection_record.get_int(QStringLiteral("proxy_type"), 0);
    if (!proxy_address.isEmpty() && proxy_type != 0) {
        QNetworkProxy proxy;
        if (proxy_type == 1)
            proxy.setType(QNetworkProxy::HttpProxy);
        else if (proxy_type == 2)
            proxy.setType(QNetworkProxy::HttpCachingProxy);
        else if (proxy_type == 3)
            proxy.setType(QNetworkProxy::Socks5Proxy);
        proxy.setHostName(proxy_address);
        proxy.setPort(quint16(connection_record.get_int(QStringLiteral("proxy_port"), default_proxy_port)));
        proxy.setUser(connection_record.get_string(QStringLiteral("proxy_username")));
        proxy.setPassword(connection_record.get_string(QStringLiteral("proxy_password")));
        socket->setProxy(proxy);
    }
    socket->connectToHost(connection_record.get_string(QStringLiteral("address")),
                          quint16(connection_record.get_int(QStringLiteral("port"), default_port)),
                          QIODevice::ReadWrite);
}

bool bw_connect::peer_has_closed(QTcpSocket *socket)
{
    // Through a proxy there is no socket of our own to look at.
    const qintptr descriptor = socket->socketDescriptor();
    if (descriptor < 0)
        return false;
    char byte;
    return ::recv(int(descriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// The requests written on a connection that closed before it brought their
// replies go once more on a new connection, with the next one if given. One
// that changes data goes again only when the station cannot have received it:
// its bytes had not left this socket. False when nothing goes again.
bool bw_connect::send_unanswered_again(const s_sent_request *next)
{
    if (state == cs_not_set || state == cs_deleted || state == cs_disconnected
        || state == cs_disconnected_for_quit) {
        settle_unanswered();
        return false;
    }
    const QList<s_sent_request> unsent = take_never_left();
    QList<s_sent_request> again;
    QList<s_sent_request> unsure;
    const auto sort = [&](const s_sent_request &request, bool never_left) {
        if (request.sends < max_sends && (request.repeatable || never_left)) {
            again.append(request);
            return;
        }
        connection_record.log_event(ls_warning,
                                    QStringLiteral("The station closed the connection before it "
                                                   "answered a request; the request is not sent again."),
                                    le_editor);
        unsure.append(request);
    };
    for (const s_sent_request &request : std::exchange(unanswered, {}))
        sort(request, false);
    for (const s_sent_request &request : unsent)
        sort(request, true);
    tell_unsure_changes(unsure);
    if (next)
        again.append(*next);
    if (again.isEmpty())
        return false;
    pending_requests = again + pending_requests;
    open_connection();
    return true;
}

void bw_connect::end_connection()
{
    if (refuse_on_personal_database("end_connection"))
        return;
    contact_deadline = QDateTime::currentDateTime().addSecs(-contact_seconds);
    // A session that ends keeps what never reached the station: what still
    // waits for the socket, and what never left it.
    keep_unsent_changes();
    pending_requests.clear();
    create_new_socket();
    // After a lost contact the pages keep what they show: the tables stay
    // open for them until the next log-on.
    if (!(contact_lost && state == cs_disconnected))
        remove_table(QStringLiteral("all"));
    user_type = 0;
    sync_running = false;
    stop_visible_timer();
    if (sleep_timer)
        sleep_timer->stop();
    if (reply_timer)
        reply_timer->stop();
    session_id.clear();
    // What a later session's syncs bring settles nothing of this one.
    awaiting_settle.clear();
    // Only acknowledgements move the upload on: once the connection is gone
    // none will come, and a stuck counter would refuse every later upload.
    end_upload();
    // Only the connection that made an address live takes it off: an idle
    // duplicate of a live connection ends without touching the list.
    if (!held_live_address.isEmpty()) {
        const QString address = held_live_address;
        held_live_address.clear();
        emit update_live_connections(false, address);
    }
}

void bw_connect::start_visible_timer()
{
    if (refuse_on_personal_database("start_visible_timer"))
        return;
    visible_ticks = 0;
    if (visible_timer)
        visible_timer->start();
}

void bw_connect::stop_visible_timer()
{
    if (refuse_on_personal_database("stop_visible_timer"))
        return;
    visible_ticks = 0;
    if (visible_timer)
        visible_timer->stop();
    pulse(0);
}

void bw_connect::socket_state_connected()
{
    const s_socket_frame frame(*this);
    if (refuse_on_personal_database("socket_state_connected"))
        return;
    // The log-off at quit is queued while a closed socket reconnects, and the
    // state is "disconnecting for quit" by the time it connects: it must still go out.
    if (state == cs_not_set || state == cs_deleted || state == cs_disconnected) {
        connection_record.log_event(ls_warning,
                                    QStringLiteral("Socket state connected called while the "
                                                   "connection state was not in an appropriate state."),
                                    le_editor);
        return;
    }
    write_pending();
    if (sleep_timer && state != cs_disconnecting_for_quit)
        sleep_timer->start();
}

void bw_connect::socket_state_change(QAbstractSocket::SocketState socket_state)
{
    const s_socket_frame frame(*this);
    if (refuse_on_personal_database("socket_state_change"))
        return;
    if (state == cs_deleted || state == cs_disconnected_for_quit)
        return;
    if (socket_state == QAbstractSocket::UnconnectedState && send_unanswered_again(nullptr)) {
        emit connection_changed(state, connection_number);
        emit connection_update();
        return;
    }
    // The station closed the connection with nothing left to answer: a
    // station that stopped refuses the next one at once, so a new connection
    // is opened and a stopped station is noticed now, not at the user's next
    // request. One that only closes idle connections leaves the new one open;
    // an idle one it closed is tried again a little later, so a station that
    // closes every connection at once is not tried without pause.
    if (socket_state == QAbstractSocket::UnconnectedState && (state == cs_connected || state == cs_checking)
        && user_type > 0) {
        if (socket_carried_requests) {
            open_connection();
        } else {
            QTimer::singleShot(idle_probe_delay, this, [this] {
                if ((state == cs_connected || state == cs_checking) && user_type > 0 && socket
                    && socket->state() == QAbstractSocket::UnconnectedState && pending_requests.isEmpty())
                    open_connection();
            });
        }
    }
    // The log-off's socket closed and it does not go again: the session ends
    // here, the button and the status with it.
    if (socket_state == QAbstractSocket::UnconnectedState && end_unanswered_log_off())
        return;
    emit connection_changed(state, connection_number);
    emit connection_update();
}

void bw_connect::socket_error(QAbstractSocket::SocketError sock_error)
{
    const s_socket_frame frame(*this);
    if (refuse_on_personal_database("socket_error"))
        return;
    if (state == cs_deleted || state == cs_disconnected_for_quit)
        return;
    // A log-off sent again that finds no station ends as its answer would:
    // the user asked for the end. A close is seen as the socket's state.
    if (sock_error != QAbstractSocket::RemoteHostClosedError && end_unanswered_log_off())
        return;
    const QString name = connection_record.get_string(QStringLiteral("connection_name"));
    const QString address = connection_record.get_string(QStringLiteral("address"));
    const bool live = state == cs_connected || state == cs_checking;
    QString key;
    switch (sock_error) {
    case QAbstractSocket::RemoteHostClosedError:
        return;
    case QAbstractSocket::HostNotFoundError:
        key = live ? QStringLiteral("connection_lost_warning") : QStringLiteral("address_not_found_warning");
        break;
    case QAbstractSocket::ConnectionRefusedError:
        key = live ? QStringLiteral("connection_lost_warning")
                   : QStringLiteral("address_found_service_not_found");
        break;
    default:
        emit warning_message(name + QStringLiteral(": ") + label(QStringLiteral("connection_problem_warning"))
                             + address);
        return;
    }
    if (live) {
        lose_contact(name + QStringLiteral(" - ") + label(key) + address);
        return;
    }
    user_type = 0;
    change_state(cs_disconnected);
    warn_until_log_on(lost_contact_text(name + QStringLiteral(" - ") + label(key) + address));
}

// Contact with the station is gone while logged on: the user is told once,
// the changes not yet sent are kept, and the pages stay as they are.
void bw_connect::lose_contact(const QString &warning)
{
    const bool told = contact_lost;
    contact_lost = true;
    stop_visible_timer();
    user_type = 0;
    change_state(cs_disconnected);
    if (!told)
        warn_until_log_on(lost_contact_text(warning));
}

// An upload that ended before the station had all of it frees the publication
// waiting on it; one kept goes again after the next log-on.
void bw_connect::end_upload()
{
    if (upload_part_counter < 0)
        return;
    upload_part_counter = -1;
    emit upload_change(upload_cut && upload_parts_held ? bw_upload_end::held : bw_upload_end::stopped);
}

void bw_connect::data_sent(qint64)
{
    const s_socket_frame frame(*this);
    if (refuse_on_personal_database("data_sent"))
        return;
    // An upload's part takes its time to leave: its answer is awaited from
    // when it has. Other requests are answered within their time from when
    // they were sent, whatever was written after them.
    if (reply_timer && upload_part_counter >= 0)
        reply_timer->start();
}

void bw_connect::call_timer_slot()
{
    if (refuse_on_personal_database("call_timer_slot"))
        return;
    if (reply_timer)
        reply_timer->stop();
    if (state != cs_connected || user_type == 0)
        return;
    state = cs_checking;
    start_visible_timer();
    display.status_text = label(QStringLiteral("checking_connection_label"));
    emit connection_changed(state, connection_number);
    emit connection_update();
}

void bw_connect::visible_timer_slot()
{
    if (refuse_on_personal_database("visible_timer_slot"))
        return;
    ++visible_ticks;
    pulse(visible_ticks);
    if (visible_ticks < visible_ticks_limit)
        return;
    stop_visible_timer();

    QString key;
    switch (state) {
    case cs_deleting:
        state = cs_deleted;
        key = QStringLiteral("failed_to_disconnect_for_delete_warning");
        break;
    case cs_disconnecting_for_quit:
        state = cs_disconnected_for_quit;
        key = QStringLiteral("failed_to_disconnect_for_quit_warning");
        break;
    case cs_disconnecting:
        state = cs_disconnected;
        key = QStringLiteral("failed_to_disconnect_warning");
        break;
    case cs_logging_on:
        state = cs_disconnected;
        key = QStringLiteral("failed_to_connect_warning");
        break;
    case cs_checking:
        lose_contact(warning_prefix() + label(QStringLiteral("lost_contact_warning")) + QLatin1Char(' ')
                     + connection_record.get_string(QStringLiteral("address")));
        return;
    default:
        connection_record.log_event(ls_warning,
                                    QStringLiteral("Unhandled switch in visible_timer_slot: ")
                                        + QString::number(int(state)),
                                    le_editor);
        break;
    }
    if (!key.isEmpty()) {
        warn_until_log_on(lost_contact_text(warning_prefix() + label(key) + QLatin1Char(' ')
                                               + connection_record.get_string(QStringLiteral("address"))));
        button_enabled = true;
        display.button_text = label(QStringLiteral("connect_label"));
        display.status_text = label(QStringLiteral("disconnected_label"));
        end_connection();
    }
    emit connection_changed(state, connection_number);
    emit connection_update();
}

void bw_connect::sleep_timer_slot()
{
    if (!contact_deadline_passed())
        return;
    lose_contact(warning_prefix() + label(QStringLiteral("machine_asleep_warning"))
                 + connection_record.get_string(QStringLiteral("address")));
}

void bw_connect::activity_timer_slot()
{
    if (refuse_on_personal_database("activity_timer_slot"))
        return;
    if (state != cs_connected || user_type == 0 || !activity_timer)
        return;
    send(QStringLiteral("<cmd>stay_alive</cmd><editor_sync_data>") + database_cache.sync_cache_text.text
             + QStringLiteral("</editor_sync_data>"),
         stay_alive_time_out);
}
