#ifndef BW_SERVER_H
#define BW_SERVER_H

#include <QObject>
#include <QTcpServer>

// A local server that wraps every accepted connection in a connection_handler
// and tells its owner's message_from_local_client(connection_handler*) slot
// about what arrives. The owner listens on 127.0.0.1 itself. Any local process
// can connect: beyond max_connections at once, new connections are closed.
class bw_server : public QTcpServer
{
    Q_OBJECT

public:
    static const int max_connections = 16;

    bool wait_for_end;
    QObject *owner;
    int live_connections;

    explicit bw_server(QObject *owner);

protected slots:
    void new_connection();
};

#endif
