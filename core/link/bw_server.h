#ifndef BW_SERVER_H
#define BW_SERVER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class connection_handler;

// A local server that wraps every accepted connection in a connection_handler
// and tells its owner's message_from_local_client(connection_handler*) slot
// about what arrives. The owner listens on 127.0.0.1 itself. Any local process
// can connect: at max_connections, a new connection takes the place of the
// oldest one that has not proved the token (a browser's never does), so
// peers that hold or keep opening connections cannot keep a proving peer out.
// What a new connection brought is read first: one that has said nothing yet
// takes only the place of a browser's or of one idle for idle_grace_ms, so a
// proving peer has time to send its proof however fast others connect. A new
// connection that finds no place is closed, and no connection is taken for
// refused_pause_ms. What unproved peers may buffer is bounded all together by
// most_unproved_bytes.
class bw_server : public QTcpServer
{
    Q_OBJECT

public:
    static const int max_connections = 16;
    static const int idle_grace_ms = 50;
    static const int refused_pause_ms = 25;
    static const qsizetype most_unproved_bytes = 8 * 1024 * 1024;

    bool wait_for_end;
    QObject *owner;
    int live_connections;

    explicit bw_server(QObject *owner);
    // What the connections that have not proved the token hold in their buffers.
    qsizetype unproved_bytes() const;

protected slots:
    void new_connection();
    void take_connections();

private:
    QList<QPointer<connection_handler>> handlers;  // in the order they came
    bool taking = false;  // take_connections is due
    bool make_room(connection_handler *newcomer);
};

#endif
