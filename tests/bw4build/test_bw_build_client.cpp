/*
 * Drives the client over real loopback sockets, with a QTcpServer in the test taking the editor's
 * side. Each test lets the system pick a free port by listening on port 0, sends through the
 * client and then polls with the QTRY macros, since connecting and reading need the event loop to
 * turn. Between them they follow text from waiting to written, bytes from the socket to the
 * finished signal, and a lost link to the log or to link_closed_signal.
 */
#include <QTcpServer>
#include <QTcpSocket>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4build/bw_build_client.h"
#include "bw_test.h"

class test_bw_build_client : public QObject
{
    Q_OBJECT

private slots:
    void last_pending_text_is_written();
    void reads_are_handed_on();
    void refused_connection_is_logged();
    void the_link_closing_is_told_data();
    void the_link_closing_is_told();
};

void test_bw_build_client::last_pending_text_is_written()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    // The abandoned first attempt may reach the server too: read every connection.
    QList<QTcpSocket *> peers;
    QByteArray received;
    // Each call adds what has arrived since the last one and returns the whole, so QTRY_COMPARE
    // can call it again until a text that comes in pieces is complete.
    const auto collect = [&] {
        while (server.hasPendingConnections())
            peers << server.nextPendingConnection();
        for (QTcpSocket *peer : peers)
            received += peer->readAll();
        return received;
    };
    bw_build_client client(nullptr);
    client.send(QStringLiteral("127.0.0.1"), server.serverPort(), QStringLiteral("first"));
    // Sent before the test waits on the event loop. Only this text is expected at the server, so a
    // text still pending is replaced, not queued.
    client.send(QStringLiteral("second"));
    QTRY_COMPARE(collect(), QByteArray("second"));
    QVERIFY(client.pending.isEmpty());

    // Connected to that peer: written at once, on the same connection.
    const int connections = peers.size();
    // collect returns all bytes since the last clear, so "second" must go before "third" can
    // compare equal.
    received.clear();
    client.send(QStringLiteral("third"));
    QCOMPARE(client.pending, QString());
    QTRY_COMPARE(collect(), QByteArray("third"));
    QCOMPARE(peers.size(), connections);
}

void test_bw_build_client::reads_are_handed_on()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    bw_build_client client(nullptr);
    QByteArray handed_on;
    // Appended, because TCP may deliver the answer in more than one read.
    connect(&client, &bw_build_client::finished, this, [&handed_on](QByteArray bytes) { handed_on += bytes; });
    // The host is empty here, yet the connection must reach the server on the loopback address.
    client.send(QString(), server.serverPort(), QStringLiteral("x"));
    QTRY_VERIFY(server.hasPendingConnections());
    server.nextPendingConnection()->write("answer");
    QTRY_COMPARE(handed_on, QByteArray("answer"));
}

void test_bw_build_client::refused_connection_is_logged()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    quint16 port = 0;
    {
        // Leaving this block closes the probe, so the port it was given has no listener when the
        // client connects.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    bw_build_client client(nullptr);
    client.send(QStringLiteral("127.0.0.1"), port, QStringLiteral("lost"));
    QTRY_VERIFY(home.read_editor_log().contains(QStringLiteral("bw_client: ConnectionRefusedError")));
    QCOMPARE(client.socket->state(), QAbstractSocket::UnconnectedState);
}

void test_bw_build_client::the_link_closing_is_told_data()
{
    // how picks the branch taken in the test; told is the exact number of signals, so the rows
    // with 0 check for silence.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("told");
    QTest::newRow("the editor closes its end") << "peer closes" << 1;
    QTest::newRow("the editor's end is killed") << "peer aborts" << 1;
    QTest::newRow("no editor listens") << "refused" << 1;
    QTest::newRow("closed by the build program") << "own close" << 0;
    QTest::newRow("given up for another peer") << "other peer" << 0;
}

// The build program ends when its editor is gone: the client tells when the
// link ends by the other side, once, and not when it ends it itself.
void test_bw_build_client::the_link_closing_is_told()
{
    QFETCH(QString, how);
    QFETCH(int, told);
    bw_test::fresh_home home;
    home.create_editor_log();
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    quint16 port = server.serverPort();
    QTcpServer other;  // the peer taken instead, kept to the end
    // The port was read before this, because a closed QTcpServer reports port 0.
    if (how == QLatin1String("refused"))
        server.close();
    bw_build_client client(nullptr);
    QSignalSpy closed(&client, &bw_build_client::link_closed_signal);
    client.send(QStringLiteral("127.0.0.1"), port, QStringLiteral("ready"));
    if (how != QLatin1String("refused")) {
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket *peer = server.nextPendingConnection();
        QByteArray read;
        // Waiting for the text makes each case end a working link, not one still being made.
        QTRY_COMPARE(read += peer->readAll(), QByteArray("ready"));
        if (how == QLatin1String("peer closes"))
            peer->close();
        else if (how == QLatin1String("peer aborts"))
            peer->abort();
        else if (how == QLatin1String("own close"))
            client.close();
        else if (how == QLatin1String("other peer")) {
            QVERIFY(other.listen(QHostAddress::LocalHost, 0));
            client.send(QStringLiteral("127.0.0.1"), other.serverPort(), QStringLiteral("moved"));
            QTRY_VERIFY(other.hasPendingConnections());
            QTcpSocket *moved = other.nextPendingConnection();
            read.clear();
            QTRY_COMPARE(read += moved->readAll(), QByteArray("moved"));
        }
    }
    // Comparing with 0 would pass at once and prove nothing, so those rows rest on the wait below.
    if (told > 0)
        QTRY_COMPARE(closed.size(), told);
    // Time for a second or a wrong signal to come.
    QTest::qWait(300);
    QCOMPARE(closed.size(), told);
}

BW_TEST_GUILESS_MAIN(test_bw_build_client)
#include "test_bw_build_client.moc"
