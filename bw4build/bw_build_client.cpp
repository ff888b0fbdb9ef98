/*
 * Keeps one TCP socket to the editor and carries bytes both ways without looking into them. A send
 * writes at once when the socket already stands at the wanted peer; otherwise the text waits in
 * pending until connected() writes it. Errors and disconnects both end in tell_link_closed().
 */
#include "bw4build/bw_build_client.h"

#include <QSignalBlocker>

#include "core/link/bw_link.h"
#include "core/text/bw_string.h"

bw_build_client::bw_build_client(QObject *parent)
    : QObject(parent), port(default_port)
{
    socket = new QTcpSocket(this);
    connect(socket, &QAbstractSocket::errorOccurred, this, &bw_build_client::error);
    connect(socket, &QIODevice::readyRead, this, &bw_build_client::read);
    connect(socket, &QAbstractSocket::connected, this, &bw_build_client::connected);
    connect(socket, &QAbstractSocket::disconnected, this, &bw_build_client::disconnected);
}

bool bw_build_client::connected_to_peer() const
{
    return socket->state() == QAbstractSocket::ConnectedState && socket->peerName() == host
           && socket->peerPort() == port;
}

void bw_build_client::send(const QString &host_, quint16 port_, const QString &text)
{
    host = host_.isEmpty() ? QStringLiteral("127.0.0.1") : host_;
    port = port_;
    if (connected_to_peer()) {
        socket->write(text.toUtf8());
        return;
    }
    pending = text;
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        // Given up for another peer: not a link that was lost.
        const QSignalBlocker quiet(socket);
        socket->abort();
    }
    socket->connectToHost(host, port, QIODevice::ReadWrite);
}

void bw_build_client::send(const QString &text)
{
    send(host, port, text);
}

void bw_build_client::send_frame(const QByteArray &frame)
{
    if (connected_to_peer())
        socket->write(frame);
    else
        send(QString::fromUtf8(frame));
}

bool bw_build_client::wait_for_room()
{
    // Each pass has the whole wait_ms again, so a slow editor that still takes bytes is not given
    // up.
    while (socket->bytesToWrite() > bw_link::most_unsent_bytes) {
        if (closing || socket->state() != QAbstractSocket::ConnectedState || !socket->waitForBytesWritten(wait_ms))
            return false;
    }
    return true;
}

void bw_build_client::close()
{
    // Set before the socket closes, since closing can emit disconnected, which would otherwise be
    // told as a lost link.
    closing = true;
    socket->close();
}

void bw_build_client::tell_link_closed()
{
    // One lost link can arrive here twice, from error() and from disconnected(); the flag lets the
    // first through.
    if (closing || link_closed)
        return;
    link_closed = true;
    emit link_closed_signal();
}

void bw_build_client::disconnected()
{
    tell_link_closed();
}

void bw_build_client::connected()
{
    if (!pending.isEmpty()) {
        socket->write(pending.toUtf8());
        pending.clear();
    }
}

void bw_build_client::read()
{
    // A block may hold part of a frame or several; the receiver joins them.
    emit finished(socket->readAll());
}

void bw_build_client::error(QAbstractSocket::SocketError socketError)
{
    QString text;
    switch (socketError) {
    // The editor ending the link is no fault to log, but is still told below.
    case QAbstractSocket::RemoteHostClosedError: break;
    case QAbstractSocket::ConnectionRefusedError: text = QStringLiteral("bw_client: ConnectionRefusedError"); break;
    case QAbstractSocket::HostNotFoundError: text = QStringLiteral("bw_client: HostNotFoundError"); break;
    default: text = bw_link::socket_error_line(QStringLiteral("bw_client"), int(socketError), socket->errorString()); break;
    }
    if (!text.isEmpty()) {
        bw_string log;
        log.log_event(ls_plain, text, le_editor);
    }
    socket->close();
    tell_link_closed();
}
