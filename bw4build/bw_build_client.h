#ifndef BW_BUILD_CLIENT_H
#define BW_BUILD_CLIENT_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>

// The build program's own end of the local link: it connects back to the
// editor, writes whole frames and hands on every block of bytes it reads.
// Frames are made and read by the link's shared functions, not here.
// When the link ends without its own close (the editor closed it or is gone,
// or was never there) it says so once.
class bw_build_client : public QObject
{
    Q_OBJECT

public:
    static const quint16 default_port = 2000;
    static const int wait_ms = 60000;

    QTcpSocket *socket;
    QString pending;  // waits for the connection; empty when nothing waits
    QString host;
    quint16 port;

    explicit bw_build_client(QObject *parent);
    void send(const QString &host, quint16 port, const QString &text);
    void send(const QString &text);
    // A frame as it goes on the link, to the peer of the last send: a build's
    // files are not turned into text and back on their way.
    void send_frame(const QByteArray &frame);
    // Waits while more than bw_link::most_unsent_bytes wait to be written,
    // so that the build holds a few pieces at most; false when the editor
    // takes nothing for a whole wait_ms, or the link has ended.
    bool wait_for_room();
    void close();

signals:
    void finished(QByteArray bytes);
    void link_closed_signal();

public slots:
    void read();
    void connected();
    void error(QAbstractSocket::SocketError socketError);
    void disconnected();

private:
    bool closing = false;      // our own close: not the editor's going
    bool link_closed = false;  // link_closed_signal was sent
    bool connected_to_peer() const;
    void tell_link_closed();
};

#endif
