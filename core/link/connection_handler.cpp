#include "core/link/connection_handler.h"

#include <cstring>

connection_handler::connection_handler(QObject *parent, QTcpSocket *socket_, bool wait_for_end_)
    : QObject(parent),
      socket(socket_),
      end_matcher(QByteArray(bw_link::end_marker)),
      wait_for_end(wait_for_end_),
      authenticated(false),
      refusal_logged(false),
      unauthenticated_timer(new QTimer(this)),
      searched(0)
{
    connect(socket_, &QAbstractSocket::errorOccurred, this, &connection_handler::socket_error);
    connect(socket_, &QIODevice::readyRead, this, &connection_handler::read_socket_data);
    connect(socket_, &QAbstractSocket::disconnected, this, &connection_handler::close_connection);
    unauthenticated_timer->setSingleShot(true);
    connect(unauthenticated_timer, &QTimer::timeout, this, &connection_handler::unauthenticated_check);
    unauthenticated_timer->start(unauthenticated_time_out);
}

void connection_handler::send(QByteArray bytes)
{
    if (socket)
        socket->write(bytes);
}

void connection_handler::read_socket_data()
{
    if (!socket)
        return;
    buffer.append(socket->readAll());
    if (!wait_for_end) {
        if (buffer.size() > bw_link::max_frame_size)
            drop();
        else
            emit message_arrived(this);
        return;
    }
    // Only what came since the last search is searched, with room for a
    // marker split between two reads, so a long stream costs linear time.
    const qsizetype overlap = qsizetype(std::strlen(bw_link::end_marker)) - 1;
    if (end_matcher.indexIn(buffer, qMax<qsizetype>(0, searched - overlap)) < 0) {
        searched = buffer.size();
        if (buffer.size() > bw_link::max_frame_size)
            drop();
        return;
    }
    searched = 0;
    emit message_arrived(this);
}

QList<s_link_frame> connection_handler::take_frames(bw_encrypt &cipher)
{
    const s_link_frames taken = bw_link::read_frames(buffer, cipher);
    searched = 0;
    if (taken.refused > 0)
        bw_link::log_refused(refusal_logged, log);
    if (!taken.frames.isEmpty()) {
        authenticated = true;
        unauthenticated_timer->stop();
    }
    if (taken.too_large)
        drop();
    return taken.frames;
}

void connection_handler::drop()
{
    buffer.clear();
    if (socket)
        socket->abort();
    close_connection();
}

void connection_handler::unauthenticated_check()
{
    if (!authenticated)
        drop();
}

void connection_handler::close_connection()
{
    unauthenticated_timer->stop();
    if (socket) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->close();
        socket->deleteLater();
        socket = nullptr;
    }
    deleteLater();
}

void connection_handler::socket_error(QAbstractSocket::SocketError err)
{
    switch (err) {
    case QAbstractSocket::RemoteHostClosedError:
        break;
    case QAbstractSocket::ConnectionRefusedError:
        log.log_event(ls_plain, QStringLiteral("editor: ConnectionRefusedError"), le_editor);
        break;
    case QAbstractSocket::HostNotFoundError:
        log.log_event(ls_plain, QStringLiteral("editor: HostNotFoundError"), le_editor);
        break;
    default:
        log.log_event(ls_plain, QStringLiteral("editor: Default - unknown socket error"), le_editor);
        break;
    }
}
