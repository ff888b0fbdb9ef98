#include "core/link/bw_server.h"

#include "core/link/connection_handler.h"

bw_server::bw_server(QObject *owner_)
    : QTcpServer(owner_), wait_for_end(true), owner(owner_), live_connections(0)
{
    connect(this, &QTcpServer::newConnection, this, &bw_server::new_connection);
}

void bw_server::new_connection()
{
    QTcpSocket *socket = nextPendingConnection();
    if (!socket)
        return;
    if (live_connections >= max_connections) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    connection_handler *handler = new connection_handler(owner, socket, wait_for_end);
    ++live_connections;
    connect(handler, &QObject::destroyed, this, [this] { --live_connections; });
    connect(handler, SIGNAL(message_arrived(connection_handler *)), owner,
            SLOT(message_from_local_client(connection_handler *)));
}
