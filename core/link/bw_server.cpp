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

// QTcpServer accepts in one loop for as long as connections come and its
// pending list has room: taken at once, peers that reconnect the moment they
// are closed would hold the event loop there. They are taken at the next turn.
void bw_server::new_connection()
{
    if (taking)
        return;
    taking = true;
    QMetaObject::invokeMethod(this, &bw_server::take_connections, Qt::QueuedConnection);
}

void bw_server::take_connections()
{
    taking = false;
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
        handler->read_waiting();
        if (active >= max_connections && !make_room(handler)) {
            handler->drop();
            refused = true;
            continue;
        }
        handlers.append(handler);
    }
    // Refused peers may come straight back: they wait in the system's queue
    // a moment, where a proving peer's proof arrives with its connection.
    if (refused && isListening()) {
        pauseAccepting();
        QTimer::singleShot(refused_pause_ms, this, [this] {
            if (isListening())
                resumeAccepting();
        });
    }
}

// The oldest connection that has not proved the token gives way, what it
// brought read first. A newcomer that has said nothing passes over those
// that are young or have begun a frame, except a browser's.
bool bw_server::make_room(connection_handler *newcomer)
{
    if (newcomer->dropped)
        return false;
    const bool said_something = newcomer->authenticated || !newcomer->buffer.isEmpty();
    const QList<QPointer<connection_handler>> held = handlers;
    for (const QPointer<connection_handler> &handler : held) {
        if (!handler || handler->authenticated || handler->dropped)
            continue;
        handler->read_waiting();
        if (!handler || handler->authenticated || handler->dropped)
            continue;
        if (!said_something && !handler->browser
            && (!handler->buffer.isEmpty() || handler->age_ms() < idle_grace_ms))
            continue;
        handler->drop();
        return true;
    }
    return false;
}
