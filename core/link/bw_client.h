#ifndef BW_CLIENT_H
#define BW_CLIENT_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

// A client of a local server on 127.0.0.1: sends a text and hands on every
// block of bytes read. When the connection fails it hands on a
// "no_server_connection" frame of its own making, as if a server had sent it.
class bw_client : public QObject
{
    Q_OBJECT

public:
    static const quint16 default_port = 5857;

    QPointer<QTcpSocket> socket;
    QString pending;
    QString host;
    quint16 port;
    bool closing;

    bw_client(QObject *parent, bool flag);
    void client_send(QString host, unsigned short port, QString text);

signals:
    void finished(QByteArray bytes);

public slots:
    void close_down();

private slots:
    void read();
    void disconnect();
    void connected();
    void error(QAbstractSocket::SocketError socketError);

private:
    bool flag;
};

#endif
