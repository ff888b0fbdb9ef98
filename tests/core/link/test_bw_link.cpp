#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include "bw_test.h"
#include "core/crypto/bw_encrypt.h"
#include "core/link/bw_client.h"
#include "core/link/bw_link.h"
#include "core/link/bw_server.h"
#include "core/link/connection_handler.h"

// A server's owner, as the main window and the exam editor are: it cuts the
// frames out of the handler's buffer each time it is told.
class link_owner : public QObject
{
    Q_OBJECT

public:
    bw_encrypt cipher;
    bw_string log;
    int arrivals = 0;
    QStringList bodies;
    QString answer;

    link_owner() { cipher.initialize(); }

public slots:
    void message_from_local_client(connection_handler *handler)
    {
        ++arrivals;
        const QStringList received = bw_link::read_frames(handler->buffer, cipher, log);
        bodies << received;
        if (!answer.isEmpty() && !received.isEmpty())
            handler->send(bw_link::make_frame(cipher, answer));
    }
};

class test_bw_link : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void token_is_private_and_kept();
    void end_marker_split_between_reads();
    void two_frames_in_one_read();
    void every_read_without_waiting();
    void client_and_server_talk();
    void closed_port_gives_one_notice();
    void wrong_token_is_ignored();
    void client_closes_down_and_goes();

private:
    bw_test::fresh_home *home = nullptr;
    link_owner *owner = nullptr;
    bw_server *server = nullptr;
    QTcpSocket *connect_raw();
};

void test_bw_link::init()
{
    home = new bw_test::fresh_home;
    bw_link::forget_token();
    owner = new link_owner;
    server = new bw_server(owner);
    QVERIFY(server->listen(QHostAddress::LocalHost, 0));
}

void test_bw_link::cleanup()
{
    delete owner;
    delete home;
    bw_link::forget_token();
}

QTcpSocket *test_bw_link::connect_raw()
{
    QTcpSocket *socket = new QTcpSocket(owner);
    socket->connectToHost(QHostAddress::LocalHost, server->serverPort());
    if (!socket->waitForConnected(5000))
        return nullptr;
    return socket;
}

void test_bw_link::token_is_private_and_kept()
{
    const QString token = bw_link::token();
    QCOMPARE(token.length(), 64);
    const QString path = home->data_folder() + QLatin1String(bw_link::token_file);
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    bw_link::forget_token();
    QCOMPARE(bw_link::token(), token);
}

void test_bw_link::end_marker_split_between_reads()
{
    QTcpSocket *socket = connect_raw();
    QVERIFY(socket);
    const QByteArray frame = bw_link::make_frame(owner->cipher, QStringLiteral("<cmd>editor_starting</cmd>"));
    QVERIFY(frame.endsWith("</bw_message><bwend>"));
    socket->write(frame.left(frame.size() - 4));
    QVERIFY(socket->waitForBytesWritten(5000));
    // Let the first part arrive on its own.
    QTest::qWait(200);
    QCOMPARE(owner->arrivals, 0);
    socket->write(frame.right(4));
    QTRY_COMPARE(owner->arrivals, 1);
    QCOMPARE(owner->bodies, QStringList{"<cmd>editor_starting</cmd>"});
}

void test_bw_link::two_frames_in_one_read()
{
    QTcpSocket *socket = connect_raw();
    QVERIFY(socket);
    socket->write(bw_link::make_frame(owner->cipher, QStringLiteral("<cmd>first</cmd>"))
                  + bw_link::make_frame(owner->cipher, QStringLiteral("<cmd>second</cmd><n>2</n>")));
    QTRY_COMPARE(owner->bodies.size(), 2);
    QCOMPARE(owner->arrivals, 1);
    QCOMPARE(owner->bodies, QStringList({"<cmd>first</cmd>", "<cmd>second</cmd><n>2</n>"}));
}

void test_bw_link::every_read_without_waiting()
{
    server->wait_for_end = false;
    QTcpSocket *socket = connect_raw();
    QVERIFY(socket);
    socket->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QTRY_COMPARE(owner->arrivals, 1);
    QVERIFY(owner->bodies.isEmpty());
}

void test_bw_link::client_and_server_talk()
{
    owner->answer = QStringLiteral("<cmd>shut_down</cmd>");
    bw_client client(nullptr, false);
    QCOMPARE(client.port, quint16(5857));
    QSignalSpy finished(&client, &bw_client::finished);
    // Only the last text waiting for the connection is written.
    client.client_send(QString(), server->serverPort(),
                       QString::fromLatin1(bw_link::make_frame(owner->cipher, QStringLiteral("<cmd>dropped</cmd>"))));
    client.client_send(QString(), 0,
                       QString::fromLatin1(bw_link::make_frame(owner->cipher, QStringLiteral("<cmd>editor_starting</cmd>"))));
    QCOMPARE(client.host, QStringLiteral("127.0.0.1"));
    QTRY_COMPARE(owner->bodies, QStringList{"<cmd>editor_starting</cmd>"});
    QTRY_VERIFY(!finished.isEmpty());
    QByteArray received = finished.first().first().toByteArray();
    bw_string log;
    QCOMPARE(bw_link::read_frames(received, owner->cipher, log), QStringList{"<cmd>shut_down</cmd>"});
}

void test_bw_link::closed_port_gives_one_notice()
{
    const quint16 closed = server->serverPort();
    server->close();
    bw_client client(nullptr, false);
    QSignalSpy finished(&client, &bw_client::finished);
    client.client_send(QStringLiteral("127.0.0.1"), closed, QStringLiteral("x"));
    QTRY_COMPARE(finished.size(), 1);
    QTest::qWait(200);
    QCOMPARE(finished.size(), 1);
    QByteArray notice = finished.first().first().toByteArray();
    QVERIFY(notice.startsWith("<bw_message>") && notice.endsWith("</bw_message><bwend>"));
    bw_string log;
    QCOMPARE(bw_link::read_frames(notice, owner->cipher, log), QStringList{"<cmd>no_server_connection</cmd>"});
}

void test_bw_link::wrong_token_is_ignored()
{
    home->create_editor_log();
    const QString own = bw_link::token();
    bw_link::set_token(QStringLiteral("another-users-token"));
    const QByteArray foreign = bw_link::make_frame(owner->cipher, QStringLiteral("<cmd>shut_down</cmd><secret>pw</secret>"));
    bw_link::set_token(own);
    QTcpSocket *socket = connect_raw();
    QVERIFY(socket);
    socket->write(foreign + bw_link::make_frame(owner->cipher, QStringLiteral("<cmd>editor_starting</cmd>")));
    QTRY_COMPARE(owner->arrivals, 1);
    QCOMPARE(owner->bodies, QStringList{"<cmd>editor_starting</cmd>"});
    const QString log = home->read_editor_log();
    QVERIFY2(log.contains(QStringLiteral("Warning: Local link: a message without this user's token was ignored: shut_down")),
             qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("secret")));
}

// Closed down, the client ends its connection and deletes itself, with no
// notice of a failed connection.
void test_bw_link::client_closes_down_and_goes()
{
    QPointer<bw_client> client = new bw_client(nullptr, false);
    QSignalSpy finished(client.data(), &bw_client::finished);
    client->client_send(QString(), server->serverPort(),
                        QString::fromLatin1(bw_link::make_frame(owner->cipher, QStringLiteral("<cmd>editor_starting</cmd>"))));
    QTRY_COMPARE(owner->bodies, QStringList{"<cmd>editor_starting</cmd>"});
    QPointer<QTcpSocket> socket = client->socket;
    client->close_down();
    QVERIFY(client->closing);
    QTRY_VERIFY(!client);
    QVERIFY(!socket);
    QVERIFY(finished.isEmpty());
}

QTEST_GUILESS_MAIN(test_bw_link)
#include "test_bw_link.moc"
