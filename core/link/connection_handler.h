#ifndef CONNECTION_HANDLER_H
#define CONNECTION_HANDLER_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QByteArrayMatcher>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include "core/text/bw_string.h"

// One accepted connection of a local server: collects what arrives and tells
// the server's owner when a frame may be complete. The owner reads and cuts
// the buffer itself and answers through send.
class connection_handler : public QObject
{
    Q_OBJECT

public:
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    QByteArrayMatcher end_matcher;
    bool wait_for_end;

    connection_handler(QObject *parent, QTcpSocket *socket, bool wait_for_end);
    void send(QByteArray bytes);

signals:
    void message_arrived(connection_handler *socket);

protected slots:
    void read_socket_data();
    void close_connection();
    void socket_error(QAbstractSocket::SocketError err);

private:
    bw_string log;
};

#endif
