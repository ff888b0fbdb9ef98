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
class bw_build_client : public QObject
{
    Q_OBJECT

public:
    static const quint16 default_port = 2000;

    QTcpSocket *socket;
    QString pending;  // waits for the connection; empty when nothing waits
    QString host;
    quint16 port;

    explicit bw_build_client(QObject *parent);
    void send(const QString &host, quint16 port, const QString &text);
    void send(const QString &text);
    void close();

signals:
    void finished(QByteArray bytes);

public slots:
    void read();
    void connected();
    void error(QAbstractSocket::SocketError socketError);

private:
    bool connected_to_peer() const;
};

#endif
