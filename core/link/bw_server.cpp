#include "core/link/bw_server.h"

#include "core/link/connection_handler.h"

#include <QTimer>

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
    bool refused = false;
    while (QTcpSocket *socket = nextPendingConnection()) {
        handlers.removeAll(nullptr);
        int active = 0;
        for (const QPointer<connection_handler> &handler : std::as_const(handlers))
            active += handler->dropped ? 0 : 1;
        connection_handler *handler = new connection_handler(owner, socket, wait_for_end);
        handler->server = this;
        ++live_connections;
        connect(handler, &QObject::destroyed, this, [this] { --live_connections; });
        connect(handler, SIGNAL(message_arrived(connection_handler *)), owner,
                SLOT(message_from_local_client(connection_handler *)));
        // What the peer sent with its connection counts at once: a proof
        // that has come takes a place before peers that have said nothing.
        handler->read_waiting();
        if (active >= max_connections && !make_room(handler)) {
            handler->drop();
            refused = true;
            continue;
        }
        handlers.append(handler);
    }
    // Peers that reconnect the moment they are closed would keep the event
    // loop busy: new connections wait in the system's queue a moment, where
    // a peer's proof arrives with its connection and is read at once.
    if (refused && isListening()) {
        pauseAccepting();
        QTimer::singleShot(refused_pause_ms, this, [this] {
            if (isListening())
                resumeAccepting();
        });
    }
}

// A place for a new peer when every place is taken: the oldest connection
// that has not proved the token gives way (a proof waiting to be read is read
// first). A new peer that has sent nothing yet takes only the place of one
// that has said nothing for idle_grace_ms: a connection just made has time to
// send its proof, however fast other peers keep connecting.
bool bw_server::make_room(connection_handler *newcomer)
{
    if (!newcomer->socket || newcomer->dropped)
        return false;
    const bool said_something = newcomer->authenticated || !newcomer->buffer.isEmpty();
    const QList<QPointer<connection_handler>> held = handlers;
    for (const QPointer<connection_handler> &handler : held) {
        if (!handler || handler->authenticated || handler->dropped)
            continue;
        handler->read_waiting();
        if (!handler || handler->authenticated || handler->dropped)
            continue;
        if (!said_something && (!handler->buffer.isEmpty() || handler->age_ms() < idle_grace_ms))
            continue;
        handler->drop();
        return true;
    }
    return false;
}
