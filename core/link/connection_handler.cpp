#include "core/link/connection_handler.h"

#include <cstring>
#include <utility>

#include "core/link/bw_server.h"
#include "core/log/bw_log_limit.h"

namespace {
// Socket errors of all connections together: a peer can cause them at will.
bw_log_limit socket_error_lines(3, 60000);
}

connection_handler::connection_handler(QObject *parent, QTcpSocket *socket_, bool wait_for_end_)
    : QObject(parent),
      socket(socket_),
      end_matcher(QByteArray(bw_link::end_marker)),
      wait_for_end(wait_for_end_),
      authenticated(false),
      browser(false),
      dropped(false),
      refusal_logged(false),
      unauthenticated_timer(new QTimer(this)),
      answer_timer(new QTimer(this)),
      searched(0)
{
    // Qt reads no more from the system than an unproved peer may send.
    socket_->setReadBufferSize(bw_link::unproved_frame_size + 1);
    connect(socket_, &QAbstractSocket::errorOccurred, this, &connection_handler::socket_error);
    connect(socket_, &QIODevice::readyRead, this, &connection_handler::read_socket_data);
    connect(socket_, &QAbstractSocket::disconnected, this, &connection_handler::close_connection);
    connect(socket_, &QIODevice::bytesWritten, this, &connection_handler::answers_read);
    answer_timer->setSingleShot(true);
    answer_timer->setInterval(0);
    connect(answer_timer, &QTimer::timeout, this, [this] {
        if (!dropped)
            emit message_arrived(this);
    });
    accepted.start();
    unauthenticated_timer->setSingleShot(true);
    connect(unauthenticated_timer, &QTimer::timeout, this, &connection_handler::unauthenticated_check);
    start_timer(unauthenticated_time_out);
}

void connection_handler::start_timer(int ms)
{
    ++timer_starts;
    unauthenticated_timer->start(ms);
}

void connection_handler::send(QByteArray bytes)
{
    if (socket)
        socket->write(bytes);
}

qsizetype connection_handler::buffer_limit() const
{
    return authenticated || browser ? bw_link::max_frame_size : bw_link::unproved_frame_size;
}

bool connection_handler::over_limit() const
{
    if (buffer.size() > buffer_limit())
        return true;
    return !authenticated && server && server->unproved_bytes() > bw_server::most_unproved_bytes;
}

void connection_handler::read_socket_data()
{
    // Never more than the limit allows is taken in at a time, whatever the
    // peer sends; the owner's answer to what came (a proof, a request) may
    // raise the limit, and then the rest is read.
    while (socket && !dropped) {
        const bool request_begins = browser && buffer.isEmpty();
        QByteArray chunk = socket->read(qMax<qsizetype>(1, buffer_limit() + 1 - buffer.size()));
        if (chunk.isEmpty())
            return;
        if (closing)
            continue;
        if (passing > 0) {
            const qsizetype gone = qsizetype(qMin<qint64>(passing, chunk.size()));
            passing -= gone;
            chunk.remove(0, gone);
            if (passing > 0)
                continue;
            close_after_sending();
            continue;
        }
        buffer.append(chunk);
        if (request_begins)
            start_timer(request_time_out);
        bool whole = !wait_for_end;
        if (wait_for_end) {
            // Only what came since the last search is searched, with room for
            // a marker split between two reads, so a long stream costs linear time.
            const qsizetype overlap = qsizetype(std::strlen(bw_link::end_marker)) - 1;
            whole = end_matcher.indexIn(buffer, qMax<qsizetype>(0, searched - overlap)) >= 0;
            searched = whole ? 0 : buffer.size();
        }
        if (whole) {
            emit message_arrived(this);
            if (!socket || dropped)
                return;
        }
        if (over_limit()) {
            drop();
            return;
        }
    }
}

QList<s_link_frame> connection_handler::take_frames(bw_encrypt &cipher)
{
    const bool was_proved = authenticated;
    // The buffer never holds more than the limit: a frame too long for an
    // unproved peer cannot be in it whole.
    const s_link_frames taken = bw_link::read_frames(buffer, cipher);
    searched = 0;
    if (taken.refused > 0)
        bw_link::log_refused(refusal_logged, log);
    if (!taken.frames.isEmpty() && !authenticated) {
        authenticated = true;
        unauthenticated_timer->stop();
        if (socket)
            socket->setReadBufferSize(0);
    }
    // A peer that has proved nothing and sends what fails gets no second
    // try on this connection: each try costs a hash.
    if (taken.too_large || (!was_proved && taken.refused > 0)) {
        drop();
        return was_proved ? taken.frames : QList<s_link_frame>();
    }
    return taken.frames;
}

void connection_handler::mark_browser()
{
    if (browser)
        return;
    browser = true;
    start_timer(request_time_out);
    if (socket)
        socket->setReadBufferSize(0);
}

void connection_handler::request_answered()
{
    if (browser && !dropped)
        start_timer(buffer.isEmpty() ? idle_time_out : request_time_out);
}

void connection_handler::close_after_sending()
{
    closing = true;
    buffer.clear();
    start_timer(request_time_out);
    if (socket)
        socket->disconnectFromHost();
}

void connection_handler::pass_over(qint64 bytes, const QByteArray &answer)
{
    buffer.clear();
    // Told at once, however slowly the rest comes.
    send(answer);
    if (bytes <= 0) {
        close_after_sending();
        return;
    }
    passing = bytes;
    // However long it takes, the rest must come within a request's time.
    start_timer(request_time_out);
}

void connection_handler::drop()
{
    buffer.clear();
    if (socket)
        socket->abort();
    close_connection();
}

bool connection_handler::behind() const
{
    return socket && socket->bytesToWrite() > most_unread_bytes;
}

void connection_handler::answer_later()
{
    answer_timer->start();
}

// What was sent has left for the browser: its waiting requests may be answered.
void connection_handler::answers_read()
{
    if (browser && !dropped && !closing && !buffer.isEmpty() && !behind())
        answer_later();
}

void connection_handler::read_waiting()
{
    if (!socket || dropped)
        return;
    polling = true;
    socket->waitForReadyRead(0);
    polling = false;
}

void connection_handler::unauthenticated_check()
{
    if (authenticated || dropped)
        return;
    // What a busy event loop has not read yet is looked at first: it may
    // prove the peer, or begin a browser's next request.
    const int starts = timer_starts;
    read_waiting();
    if (authenticated || dropped || timer_starts != starts)
        return;
    drop();
}

void connection_handler::close_connection()
{
    dropped = true;
    unauthenticated_timer->stop();
    if (socket) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->close();
        socket->deleteLater();
        socket = nullptr;
    }
    deleteLater();
}

void connection_handler::socket_error(QAbstractSocket::SocketError err)
{
    QString text;
    switch (err) {
    case QAbstractSocket::RemoteHostClosedError:
        return;
    case QAbstractSocket::ConnectionRefusedError:
        text = QStringLiteral("editor: ConnectionRefusedError");
        break;
    case QAbstractSocket::HostNotFoundError:
        text = QStringLiteral("editor: HostNotFoundError");
        break;
    case QAbstractSocket::SocketTimeoutError:
        // The look at waiting data waits for none: that it found none is no error.
        if (polling)
            return;
        [[fallthrough]];
    default:
        text = bw_link::socket_error_line(QStringLiteral("editor"), int(err),
                                          socket ? socket->errorString() : QString());
        break;
    }
    QString note;
    if (socket_error_lines.admit(note))
        log.log_event(ls_plain, text + note, le_editor);
}
