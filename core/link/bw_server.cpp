#include "core/link/bw_server.h"

#include "core/link/connection_handler.h"

bw_server::bw_server(QObject *owner_)
    : QTcpServer(owner_), wait_for_end(true), owner(owner_), live_connections(0)
{
    connect(this, &QTcpServer::newConnection, this, &bw_server::new_connection);
}

qsizetype bw_server::unproved_bytes() const
{
    qsizetype total = 0;
    for (const QPointer<connection_handler> &handler : handlers)
        if (handler && !handler->authenticated)
            total += handler->buffer.size();
    return total;
}

void bw_server::new_connection()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        handlers.removeAll(nullptr);
        int active = 0;
        for (const QPointer<connection_handler> &handler : std::as_const(handlers))
            active += handler->dropped ? 0 : 1;
        if (active >= max_connections) {
            connection_handler *oldest = nullptr;
            for (const QPointer<connection_handler> &handler : std::as_const(handlers))
                if (!handler->authenticated && !handler->dropped) {
                    oldest = handler;
                    break;
                }
            if (!oldest) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            oldest->drop();
        }
        connection_handler *handler = new connection_handler(owner, socket, wait_for_end);
        handler->server = this;
        handlers.append(handler);
        ++live_connections;
        connect(handler, &QObject::destroyed, this, [this] { --live_connections; });
        connect(handler, SIGNAL(message_arrived(connection_handler *)), owner,
                SLOT(message_from_local_client(connection_handler *)));
    }
}
