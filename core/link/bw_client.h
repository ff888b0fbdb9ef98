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

    // A server that holds every place may close a new connection before it
    // has read it (a local peer may keep opening connections): the text goes
    // again on a new connection, this many times, before the connection
    // counts as failed.
    static const int default_retries = 0;
    static const int retry_delay_ms = 20;

    QPointer<QTcpSocket> socket;
    QString pending;
    QString host;
    quint16 port;
    bool closing;
    int retries_left = default_retries;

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
    QString sent_text;      // the last text sent, for a retry
    bool answered = false;  // something came back on this connection
    void retry();
};

#endif
