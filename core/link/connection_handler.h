#ifndef CONNECTION_HANDLER_H
#define CONNECTION_HANDLER_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QByteArrayMatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "core/link/bw_link.h"
#include "core/text/bw_string.h"

class bw_encrypt;

// One accepted connection of a local server: collects what arrives and tells
// the server's owner when a frame may be complete. The owner reads and cuts
// the buffer itself (take_frames) and answers through send. Any local process
// can connect, so a peer that sends more than a frame's cap without an end is
// dropped, and one that has not proved the token within
// unauthenticated_time_out is closed.
class connection_handler : public QObject
{
    Q_OBJECT

public:
    static const int unauthenticated_time_out = 10000;

    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    QByteArrayMatcher end_matcher;
    bool wait_for_end;
    bool authenticated;   // a frame of this peer passed the check
    bool refusal_logged;  // the one line for a frame that failed it is written

    connection_handler(QObject *parent, QTcpSocket *socket, bool wait_for_end);
    void send(QByteArray bytes);
    // Cuts the frames out of the buffer and checks them (bw_link::read_frames).
    // Frames that fail are dropped, with one log line for this peer.
    QList<s_link_frame> take_frames(bw_encrypt &cipher);
    // Ends the connection at once.
    void drop();

signals:
    void message_arrived(connection_handler *socket);

protected slots:
    void read_socket_data();
    void close_connection();
    void socket_error(QAbstractSocket::SocketError err);
    void unauthenticated_check();

private:
    bw_string log;
    QTimer *unauthenticated_timer;
    qsizetype searched;  // how much of the buffer holds no end marker
};

#endif
