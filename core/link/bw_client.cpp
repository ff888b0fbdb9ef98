/*
 * Carries texts to a local server over one reused TCP socket and passes the answering bytes on
 * through a signal. A text goes out at once on a matching open connection; otherwise it waits in
 * pending until the connected signal. Socket failures reach the receiver by the same signal, as an
 * enciphered notice.
 */
#include "core/link/bw_client.h"

#include "core/crypto/bw_encrypt.h"
#include "core/link/bw_link.h"

bw_client::bw_client(QObject *parent, bool flag_)
    : QObject(parent), port(default_port), closing(false), flag(flag_)
{
    socket = new QTcpSocket(this);
    connect(socket, &QAbstractSocket::errorOccurred, this, &bw_client::error);
    connect(socket, &QAbstractSocket::disconnected, this, &bw_client::disconnect);
    connect(socket, &QIODevice::readyRead, this, &bw_client::read);
    connect(socket, &QAbstractSocket::connected, this, &bw_client::connected);
}

void bw_client::client_send(QString host_, unsigned short port_, QString text)
{
    host = host_;
    if (!socket)
        return;
    if (host.isEmpty())
        host = QStringLiteral("127.0.0.1");
    // Port 0 keeps the port last used, at first 5857.
    if (port_ != 0)
        port = port_;
    if (socket->state() == QAbstractSocket::ConnectedState && socket->peerName() == host
        && socket->peerPort() == port) {
        socket->write(text.toUtf8());
        return;
    }
    pending = text;
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    socket->connectToHost(host, port, QIODevice::ReadWrite);
}

void bw_client::connected()
{
    if (socket && !pending.isEmpty()) {
        socket->write(pending.toUtf8());
        pending.clear();
    }
}

void bw_client::read()
{
    // Blocks follow TCP's timing, not frame borders: one may hold half a frame or several.
    if (socket)
        emit finished(socket->readAll());
}

void bw_client::error(QAbstractSocket::SocketError)
{
    bw_encrypt cipher;
    cipher.initialize();
    // Also reached when the server closes the connection.
    emit finished(bw_link::make_local_notice(cipher, QStringLiteral("<cmd>no_server_connection</cmd>")));
}

void bw_client::disconnect()
{
    // The abort in client_send lands here too, and must not delete the client.
    if (!closing)
        return;
    if (socket) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->close();
        // Deleted later, since the socket's own signal may still be running.
        socket->deleteLater();
        socket = nullptr;
    }
    deleteLater();
}

void bw_client::close_down()
{
    closing = true;
    if (socket)
        socket->close();
}
