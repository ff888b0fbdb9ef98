#include "core/link/connection_handler.h"

#include "core/link/bw_link.h"

connection_handler::connection_handler(QObject *parent, QTcpSocket *socket_, bool wait_for_end_)
    : QObject(parent),
      socket(socket_),
      end_matcher(QByteArray(bw_link::end_marker)),
      wait_for_end(wait_for_end_)
{
    connect(socket_, &QAbstractSocket::errorOccurred, this, &connection_handler::socket_error);
    connect(socket_, &QIODevice::readyRead, this, &connection_handler::read_socket_data);
    connect(socket_, &QAbstractSocket::disconnected, this, &connection_handler::close_connection);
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
    // The whole buffer is searched, so a marker split between two reads is found.
    if (!wait_for_end || end_matcher.indexIn(buffer) >= 0)
        emit message_arrived(this);
}

void connection_handler::close_connection()
{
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
