#ifndef CONNECTION_HANDLER_H
#define CONNECTION_HANDLER_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QByteArrayMatcher>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "core/link/bw_link.h"
#include "core/text/bw_string.h"

class bw_encrypt;
class bw_server;

// One accepted connection of a local server: collects what arrives and tells
// the server's owner when a frame may be complete. The owner reads and cuts
// the buffer itself (take_frames) and answers through send. Any local process
// can connect, so until a peer has proved the token it may buffer no more
// than a short first frame, a frame that fails the check ends it, and it is
// closed when it has not proved the token within unauthenticated_time_out.
// A browser's connection (mark_browser) proves nothing: each request must be
// whole within request_time_out of its first bytes, and an idle connection
// is closed after idle_time_out.
class connection_handler : public QObject
{
    Q_OBJECT

public:
    static const int unauthenticated_time_out = 2000;
    static const int request_time_out = 5000;
    static const int idle_time_out = 15000;
    // What a browser may leave unread of its answers before no more of its
    // requests are answered: one that sends many and reads none holds no
    // more of the owner's memory than this.
    static const qint64 most_unread_bytes = 256 * 1024;

    QPointer<QTcpSocket> socket;
    QPointer<bw_server> server;  // the server that accepted it, which bounds what unproved peers hold
    QByteArray buffer;
    QByteArrayMatcher end_matcher;
    bool wait_for_end;
    bool authenticated;   // a frame of this peer passed the check
    bool browser;         // a browser's connection, timed per request
    bool dropped;         // ended; gone at the next turn of the event loop
    bool refusal_logged;  // the one line for a frame that failed it is written

    connection_handler(QObject *parent, QTcpSocket *socket, bool wait_for_end);
    void send(QByteArray bytes);
    // Cuts the frames out of the buffer and checks them (bw_link::read_frames).
    // Frames that fail are dropped, with one log line for this peer; a peer
    // that has proved nothing yet is ended with them.
    QList<s_link_frame> take_frames(bw_encrypt &cipher);
    // Marks the connection as a browser's: its request has begun now.
    void mark_browser();
    // A browser's request was answered: the connection may now wait idle.
    void request_answered();
    // Ends the connection once what was sent has left; nothing more is read.
    void close_after_sending();
    // Sends the answer at once, then lets the next bytes go unread as they
    // come and ends the connection: a request too large to take is told so
    // as soon as its size is known, and never held; reading the rest lets
    // a browser that sends on read the answer.
    void pass_over(qint64 bytes, const QByteArray &answer);
    // Ends the connection at once.
    void drop();
    // Whether the browser has left more than most_unread_bytes of its
    // answers unread: its next requests wait until it reads them.
    bool behind() const;
    // Tells the owner again, on the next turn of the event loop, that
    // requests wait: an owner answers a few at a time, between its other work.
    void answer_later();
    // Reads what the system holds for this connection now, without waiting.
    void read_waiting();
    // How long ago the connection was accepted.
    qint64 age_ms() const { return accepted.elapsed(); }
    // What the buffer may hold: a short first frame until the peer has proved the token.
    qsizetype buffer_limit() const;

signals:
    void message_arrived(connection_handler *socket);

protected slots:
    void read_socket_data();
    void close_connection();
    void socket_error(QAbstractSocket::SocketError err);
    void unauthenticated_check();
    void answers_read();

private:
    QElapsedTimer accepted;
    bw_string log;
    QTimer *unauthenticated_timer;
    QTimer *answer_timer;  // answer_later's turn: one at a time, however often asked
    qsizetype searched;  // how much of the buffer holds no end marker
    int timer_starts = 0;  // how often the timer was started: a late read may start it again
    bool polling = false;  // a look at waiting data that waits for none: its time-out is no error
    bool closing = false;  // ends once what was sent has left
    qint64 passing = 0;    // bytes still to let go unread
    void start_timer(int ms);
    bool over_limit() const;
};

#endif
