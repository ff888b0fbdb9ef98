#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include "bw_test_main.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "bw_test.h"
#include "core/crypto/bw_encrypt.h"
#include "core/link/bw_client.h"
#include "core/link/bw_link.h"
#include "core/link/bw_server.h"
#include "core/link/connection_handler.h"
#include "core/text/bw_string.h"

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
    QPointer<connection_handler> last;

    link_owner() { cipher.initialize(); }

public slots:
    void message_from_local_client(connection_handler *handler)
    {
        ++arrivals;
        last = handler;
        const QList<s_link_frame> received = handler->take_frames(cipher);
        for (const s_link_frame &frame : received)
            bodies << frame.body;
        if (!answer.isEmpty() && !received.isEmpty())
            handler->send(bw_link::make_reply(cipher, answer, received.last()));
    }
};

class test_bw_link : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void token_is_private_and_kept();
    void a_planted_token_is_not_taken_data();
    void a_planted_token_is_not_taken();
    void end_marker_split_between_reads();
    void two_frames_in_one_read();
    void every_read_without_waiting();
    void client_and_server_talk();
    void closed_port_gives_one_notice();
    void wrong_token_is_ignored();
    void client_closes_down_and_goes();
    void frame_never_carries_the_token();
    void mac_is_the_standard_hmac();
    void frame_of_bytes_is_the_frame_of_its_text();
    void replayed_frame_is_refused();
    void reply_covers_the_request();
    void junk_between_end_markers_is_not_kept();
    void peer_beyond_the_frame_cap_is_dropped_data();
    void peer_beyond_the_frame_cap_is_dropped();
    void connections_are_limited();
    void oldest_unproved_connection_makes_room();
    void unproved_peers_hold_little_data();
    void unproved_peers_hold_little();
    void refused_lines_are_bounded_overall();
    void unauthenticated_peer_is_closed();
    void handshakes_hold_under_a_reconnect_storm();

private:
    bw_test::fresh_home *home = nullptr;
    link_owner *owner = nullptr;
    bw_server *server = nullptr;
    bw_encrypt peer;  // the other end of the link, as another process holds it
    QTcpSocket *connect_raw();
    bool proved(QTcpSocket **kept);
    void stop_time_outs();
};

void test_bw_link::init()
{
    home = new bw_test::fresh_home;
    bw_link::forget_token();
    owner = new link_owner;
    peer = bw_encrypt();  // initialize adds to what it holds: once per object
    peer.initialize();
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
    if (!socket->waitForConnected(bw_test::wait_ms))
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

void test_bw_link::a_planted_token_is_not_taken_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("a link at its name") << true;
    QTest::newRow("a file others may write") << false;
}

// Another user who knew the token could speak for this user's editor: one
// that is read through a link, or that others may change, is not taken.
void test_bw_link::a_planted_token_is_not_taken()
{
    QFETCH(bool, link);
    const QString planted = QStringLiteral("known-to-another-user");
    const QString path = home->data_folder() + QLatin1String(bw_link::token_file);
    QVERIFY(bw_string::make_folder(home->data_folder()));
    QTemporaryDir elsewhere;
    const QString target = link ? elsewhere.filePath(QStringLiteral("token")) : path;
    QVERIFY(bw_test::write_file(target, planted.toLatin1()));
    if (link)
        QVERIFY(QFile::link(target, path));
    else
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    QVERIFY(bw_link::token() != planted);
}

void test_bw_link::end_marker_split_between_reads()
{
    QTcpSocket *socket = connect_raw();
    QVERIFY(socket);
    const QByteArray frame = bw_link::make_frame(peer, QStringLiteral("<cmd>editor_starting</cmd>"));
    QVERIFY(frame.endsWith("</bw_message><bwend>"));
    socket->write(frame.left(frame.size() - 4));
    QVERIFY(socket->waitForBytesWritten(bw_test::wait_ms));
    // The first part is read on its own.
    QTRY_VERIFY(!owner->findChildren<connection_handler *>().isEmpty()
                && owner->findChildren<connection_handler *>().first()->buffer.size() == frame.size() - 4);
    QCOMPARE(owner->arrivals, 0);
    socket->write(frame.right(4));
    QTRY_COMPARE(owner->arrivals, 1);
    QCOMPARE(owner->bodies, QStringList{"<cmd>editor_starting</cmd>"});
}

void test_bw_link::two_frames_in_one_read()
{
    QTcpSocket *socket = connect_raw();
    QVERIFY(socket);
    socket->write(bw_link::make_frame(peer, QStringLiteral("<cmd>first</cmd>"))
                  + bw_link::make_frame(peer, QStringLiteral("<cmd>second</cmd><n>2</n>")));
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
                       QString::fromLatin1(bw_link::make_frame(peer, QStringLiteral("<cmd>dropped</cmd>"))));
    client.client_send(QString(), 0,
                       QString::fromLatin1(bw_link::make_frame(peer, QStringLiteral("<cmd>editor_starting</cmd>"))));
    QCOMPARE(client.host, QStringLiteral("127.0.0.1"));
    QTRY_COMPARE(owner->bodies, QStringList{"<cmd>editor_starting</cmd>"});
    QTRY_VERIFY(!finished.isEmpty());
    QByteArray received = finished.first().first().toByteArray();
    const s_link_frames answer = bw_link::read_frames(received, peer);
    QCOMPARE(answer.frames.size(), 1);
    QCOMPARE(answer.frames.first().body, QStringLiteral("<cmd>shut_down</cmd>"));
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
    const s_link_frames read = bw_link::read_frames(notice, owner->cipher);
    QCOMPARE(read.frames.size(), 1);
    QCOMPARE(read.frames.first().command(), QStringLiteral("no_server_connection"));
}

void test_bw_link::wrong_token_is_ignored()
{
    home->create_editor_log();
    const QString own = bw_link::token();
    bw_link::set_token(QStringLiteral("another-users-token"));
    QByteArray foreign;
    for (int i = 0; i < 50; ++i)
        foreign += bw_link::make_frame(peer, QStringLiteral("<cmd>shut_down</cmd><secret>pw</secret>"));
    bw_link::set_token(own);
    // A peer that has proved nothing is ended by its first failing frame.
    QTcpSocket *socket = connect_raw();
    QVERIFY(socket);
    socket->write(foreign + "junk<bwend>" + bw_link::make_frame(peer, QStringLiteral("<cmd>editor_starting</cmd>")));
    QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(owner->bodies.isEmpty());
    QTcpSocket *proving = connect_raw();
    QVERIFY(proving);
    proving->write(bw_link::make_frame(peer, QStringLiteral("<cmd>editor_starting</cmd>")));
    QTRY_COMPARE(owner->bodies, QStringList{"<cmd>editor_starting</cmd>"});
    const QString log = home->read_editor_log();
    // At most one line, and nothing of what it sent.
    QVERIFY(log.count(QStringLiteral("Local link: a message that does not prove this user's token was ignored")) <= 1);
    QVERIFY(!log.contains(QStringLiteral("secret")) && !log.contains(QStringLiteral("shut_down")));
}

void test_bw_link::frame_never_carries_the_token()
{
    const QByteArray frame = bw_link::make_frame(peer, QStringLiteral("<cmd>editor_starting</cmd>"));
    const qsizetype mac_at = frame.indexOf("<bw_link_mac>");
    QVERIFY(mac_at > 12);
    const QByteArray body = frame.mid(12, mac_at - 12);
    const QString plain = owner->cipher.decrypt_to_string(body);
    QVERIFY(plain.startsWith(QStringLiteral("<cmd>editor_starting</cmd>")));
    QVERIFY(!plain.contains(bw_link::token()));
    QVERIFY(!frame.contains(bw_link::token().toLatin1()));
    // A changed body no longer matches its HMAC, kept or left out.
    QString changed = plain;
    changed.replace(QStringLiteral("editor_starting"), QStringLiteral("shut_down"));
    const QByteArray enciphered = owner->cipher.encrypt_string(changed);
    QByteArray with_old_mac = "<bw_message>" + enciphered + frame.mid(mac_at);
    QByteArray without_mac = "<bw_message>" + enciphered + "</bw_message><bwend>";
    QCOMPARE(bw_link::read_frames(with_old_mac, owner->cipher).refused, 1);
    QCOMPARE(bw_link::read_frames(without_mac, owner->cipher).refused, 1);
}

// Both programs of an installation and any later one must agree on the MAC:
// it is HMAC-SHA256 as published (RFC 4231, its second case), in hex.
void test_bw_link::mac_is_the_standard_hmac()
{
    bw_link::set_token(QStringLiteral("Jefe"));
    QCOMPARE(bw_link::mac("what do ya want for nothing?"),
             QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
}

// A body handed over as its UTF-8 bytes goes as the same text does: the
// other end reads it whole, with its fresh nonce, and only once.
void test_bw_link::frame_of_bytes_is_the_frame_of_its_text()
{
    const QString body = QStringLiteral("<cmd>build_file</cmd><bw_f_name>caf\u00e9 \u6f22.html</bw_f_name>"
                                        "<bw_f_data>QUJD</bw_f_data>");
    QByteArray frames = bw_link::make_frame_utf8(peer, body.toUtf8()) + bw_link::make_frame(peer, body);
    const s_link_frames read = bw_link::read_frames(frames, owner->cipher);
    QCOMPARE(read.refused, 0);
    QCOMPARE(read.frames.size(), 2);
    QCOMPARE(read.frames.at(0).body, body);
    QCOMPARE(read.frames.at(1).body, body);
    QVERIFY(!read.frames.at(0).nonce.isEmpty());
    QVERIFY(read.frames.at(0).nonce != read.frames.at(1).nonce);
    QVERIFY(frames.isEmpty());
}

void test_bw_link::replayed_frame_is_refused()
{
    const QByteArray frame = bw_link::make_frame(peer, QStringLiteral("<cmd>editor_starting</cmd>"));
    QByteArray twice = frame + frame;
    const s_link_frames read = bw_link::read_frames(twice, owner->cipher);
    QCOMPARE(read.frames.size(), 1);
    QCOMPARE(read.refused, 1);
    // An end's own frame played back to it, as a process that held the port
    // at start could: never taken, though no one has taken it yet.
    QByteArray own = bw_link::make_frame(owner->cipher, QStringLiteral("<cmd>editor_starting</cmd>"));
    QCOMPARE(bw_link::read_frames(own, owner->cipher).refused, 1);
    // A notice the end makes for itself is taken, once.
    QByteArray notice = bw_link::make_local_notice(owner->cipher, QStringLiteral("<cmd>no_server_connection</cmd>"));
    QByteArray again = notice;
    QCOMPARE(bw_link::read_frames(notice, owner->cipher).frames.size(), 1);
    QCOMPARE(bw_link::read_frames(again, owner->cipher).refused, 1);
}

void test_bw_link::reply_covers_the_request()
{
    QString nonce;
    QByteArray request = bw_link::make_frame(peer, QStringLiteral("<cmd>build_ready</cmd>"), &nonce);
    const s_link_frames received = bw_link::read_frames(request, owner->cipher);
    QCOMPARE(received.frames.size(), 1);
    QCOMPARE(received.frames.first().nonce, nonce);
    QVERIFY(received.frames.first().reply_to.isEmpty());
    QByteArray reply = bw_link::make_reply(owner->cipher, QStringLiteral("<cmd>start</cmd><n>1</n>"),
                                           received.frames.first());
    const s_link_frames answered = bw_link::read_frames(reply, peer);
    QCOMPARE(answered.frames.size(), 1);
    QCOMPARE(answered.frames.first().body, QStringLiteral("<cmd>start</cmd><n>1</n>"));
    QVERIFY(bw_link::is_reply_to(answered.frames.first(), nonce));
    QString other;
    bw_link::make_frame(peer, QStringLiteral("<cmd>build_ready</cmd>"), &other);
    QVERIFY(!bw_link::is_reply_to(answered.frames.first(), other));
    QVERIFY(!bw_link::is_reply_to(received.frames.first(), QString()));
}

void test_bw_link::junk_between_end_markers_is_not_kept()
{
    // Kept junk would be searched again at every read: time growing with the square of the stream.
    QByteArray buffer;
    for (int read = 0; read < 100; ++read) {
        buffer += QByteArray(1000, 'x') + "<bwend><bw_message>abc";
        const s_link_frames taken = bw_link::read_frames(buffer, owner->cipher);
        QCOMPARE(taken.refused, 1);
        QCOMPARE(buffer, QByteArray("<bw_message>abc"));
        buffer.clear();
    }
}

void test_bw_link::peer_beyond_the_frame_cap_is_dropped_data()
{
    QTest::addColumn<bool>("wait_for_end");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("no end marker") << true << QByteArray();
    QTest::newRow("every read reported") << false << QByteArray();
    QTest::newRow("end marker after the cap") << true << QByteArray("<bwend>");
}

void test_bw_link::peer_beyond_the_frame_cap_is_dropped()
{
    QFETCH(bool, wait_for_end);
    QFETCH(QByteArray, tail);
    server->wait_for_end = wait_for_end;
    QTcpSocket *socket = connect_raw();
    QVERIFY(socket);
    socket->write(QByteArray("<bw_message>") + QByteArray(bw_link::max_frame_size, 'A') + tail);
    QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, 20000);
    QVERIFY(owner->bodies.isEmpty());
}

// Connects, sends a frame that proves the token, and tells how long the
// owner took to have it; -1 when it never did.
// A new connection proves the token: whether its frame got through.
bool test_bw_link::proved(QTcpSocket **kept)
{
    QTcpSocket *socket = connect_raw();
    if (!socket)
        return false;
    if (kept)
        *kept = socket;
    const int before = owner->bodies.size();
    socket->write(bw_link::make_frame(peer, QStringLiteral("<cmd>editor_starting</cmd>")));
    return bw_test::wait_until([&] { return owner->bodies.size() > before; });
}

// The connections held now are never ended by their time-out: a connection
// that gets a place after this got it from the server making room, however
// slowly a busy machine runs the test.
void test_bw_link::stop_time_outs()
{
    for (connection_handler *handler : owner->findChildren<connection_handler *>())
        for (QTimer *timer : handler->findChildren<QTimer *>())
            timer->stop();
}

void test_bw_link::connections_are_limited()
{
    // Every place taken by a proved peer: a new connection is closed.
    QList<QTcpSocket *> sockets;
    for (int i = 0; i < bw_server::max_connections; ++i) {
        QTcpSocket *socket = nullptr;
        QVERIFY(proved(&socket));
        sockets << socket;
    }
    QTRY_COMPARE(server->live_connections, bw_server::max_connections);
    QTcpSocket *extra = connect_raw();
    QVERIFY(extra);
    QTRY_COMPARE(extra->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(server->live_connections, bw_server::max_connections);
    // A closed connection frees its place.
    sockets.first()->disconnectFromHost();
    QTRY_COMPARE(server->live_connections, bw_server::max_connections - 1);
    QVERIFY(proved(nullptr));
    QTRY_COMPARE(server->live_connections, bw_server::max_connections);
}

// A peer that holds every place, and opens a new connection whenever one is
// closed, cannot keep this user's own programs out.
void test_bw_link::oldest_unproved_connection_makes_room()
{
    QList<QTcpSocket *> idle;
    for (int round = 0; round < 5; ++round) {
        while (server->live_connections < bw_server::max_connections) {
            QTcpSocket *socket = connect_raw();
            QVERIFY(socket);
            idle << socket;
            QTest::qWait(5);
        }
        stop_time_outs();
        QVERIFY(proved(nullptr));
    }
    // The oldest held places went first.
    QTRY_COMPARE(idle.first()->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(idle.last()->state(), QAbstractSocket::ConnectedState);
}

void test_bw_link::unproved_peers_hold_little_data()
{
    QTest::addColumn<bool>("wait_for_end");
    QTest::newRow("waiting for an end") << true;
    QTest::newRow("every read reported") << false;
}

// Peers without the token sending long frames are ended at a short first
// frame's length, and all of them together hold little.
void test_bw_link::unproved_peers_hold_little()
{
    QFETCH(bool, wait_for_end);
    server->wait_for_end = wait_for_end;
    const QByteArray flood = QByteArray("<bw_message>") + QByteArray(1024 * 1024, 'A');
    QList<QTcpSocket *> peers;
    for (int i = 0; i < bw_server::max_connections - 1; ++i) {
        QTcpSocket *socket = connect_raw();
        QVERIFY(socket);
        socket->write(flood);
        peers << socket;
    }
    qsizetype most_held = 0;
    for (QTcpSocket *socket : std::as_const(peers)) {
        QTRY_VERIFY((most_held = qMax(most_held, server->unproved_bytes()),
                     socket->state() == QAbstractSocket::UnconnectedState));
    }
    QVERIFY(most_held <= bw_server::max_connections * (bw_link::unproved_frame_size + 1));
    QVERIFY(owner->bodies.isEmpty());
    stop_time_outs();
    QVERIFY(proved(nullptr));
}

// Many peers, each with one failing frame: the log gets a few lines, not one each.
void test_bw_link::refused_lines_are_bounded_overall()
{
    home->create_editor_log();
    const QString own = bw_link::token();
    bw_link::set_token(QStringLiteral("another-users-token"));
    const QByteArray foreign = bw_link::make_frame(peer, QStringLiteral("<cmd>shut_down</cmd>"));
    bw_link::set_token(own);
    for (int i = 0; i < 40; ++i) {
        QTcpSocket *socket = connect_raw();
        QVERIFY(socket);
        socket->write(foreign);
        QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
        delete socket;
    }
    const int lines = home->read_editor_log().count(QStringLiteral("does not prove this user's token"));
    QVERIFY2(lines <= 3, qPrintable(QString::number(lines)));
}

void test_bw_link::unauthenticated_peer_is_closed()
{
    home->create_editor_log();
    QTcpSocket *idle = connect_raw();
    QVERIFY(idle);
    idle->write("<bw_message>nothing yet");
    QTcpSocket *proved = connect_raw();
    QVERIFY(proved);
    proved->write(bw_link::make_frame(peer, QStringLiteral("<cmd>editor_starting</cmd>")));
    QTRY_VERIFY(owner->last);
    QPointer<connection_handler> proved_handler = owner->last;
    QPointer<connection_handler> idle_handler;
    for (connection_handler *handler : owner->findChildren<connection_handler *>())
        if (handler != proved_handler)
            idle_handler = handler;
    QVERIFY(idle_handler);
    QVERIFY(proved_handler->authenticated);
    QVERIFY(!idle_handler->authenticated);
    // Far shorter than a person would wait: a real peer proves itself at once.
    QVERIFY(connection_handler::unauthenticated_time_out <= 2000);
    // The time-out's slot, called at once.
    QMetaObject::invokeMethod(idle_handler.data(), "unauthenticated_check");
    QMetaObject::invokeMethod(proved_handler.data(), "unauthenticated_check");
    QTRY_COMPARE(idle->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(proved->state(), QAbstractSocket::ConnectedState);
    // The look for what the peer sent last, which waits for nothing, is no socket error.
    QVERIFY2(!home->read_editor_log().contains(QStringLiteral("socket error")), qPrintable(home->read_editor_log()));
}

namespace {
// Another process of the machine that keeps peers connected to a port
// without a word, opening a new connection the moment one is closed. It is a
// fork of the test that makes system calls only, and holds none of the
// test's descriptors (ctest waits for its output to close). It ends with this
// object, with the test process, or after max_seconds.
class reconnect_storm
{
public:
    static const int max_seconds = 20;

    reconnect_storm(quint16 port, int peers)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::vector<pollfd> fds(static_cast<size_t>(peers));  // no allocation after the fork
        const pid_t parent = ::getpid();
        pid = ::fork();
        if (pid != 0)
            return;
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(0);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(max_seconds);
        ::close_range(0, ~0U, 0);
        const auto open_one = [&address] {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
            return fd;
        };
        for (pollfd &entry : fds)
            entry = {open_one(), POLLIN, 0};
        for (;;) {
            if (::poll(fds.data(), fds.size(), 100) <= 0)
                continue;
            for (pollfd &entry : fds) {
                char bytes[256];
                if (entry.revents != 0
                    && ((entry.revents & (POLLHUP | POLLERR)) || ::read(entry.fd, bytes, sizeof bytes) <= 0)) {
                    ::close(entry.fd);
                    entry.fd = open_one();
                }
                entry.revents = 0;
            }
        }
    }
    ~reconnect_storm()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    bool started() const { return pid > 0; }
    bool running()
    {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) != 0)
            pid = -1;
        return pid > 0;
    }

private:
    pid_t pid = -1;
};
}

// Forty peers of another process keep every place of the server taken and
// reconnect the moment one is closed, while an editor starts again and again
// and asks, as the start does, whether one runs: it is told nearly every
// time, and the server's event loop is never held by the storm.
void test_bw_link::handshakes_hold_under_a_reconnect_storm()
{
    owner->answer = QStringLiteral("<cmd>shut_down</cmd>");
    reconnect_storm storm(server->serverPort(), 40);
    QVERIFY(storm.started());
    QTRY_VERIFY(server->live_connections >= bw_server::max_connections);
    QSignalSpy accepted(server, &QTcpServer::newConnection);
    const int handshakes = 22;
    int answered = 0;
    int asked = 0;
    QElapsedTimer took;
    took.start();
    for (; asked < handshakes; ++asked) {
        bw_client client(nullptr, false);
        QString nonce;
        QByteArray received;
        bool failed = false;
        connect(&client, &bw_client::finished, this, [&](const QByteArray &bytes) {
            received += bytes;
            failed = failed || bytes.contains("no_server_connection");
        });
        const QByteArray question = bw_link::make_frame(peer, QStringLiteral("<cmd>editor_starting</cmd>"), &nonce);
        client.client_send(QString(), server->serverPort(), QString::fromLatin1(question));
        // How soon the answer comes depends on the machine's load; whether it
        // comes, and says what it should, does not.
        if (!QTest::qWaitFor([&] { return failed || received.contains("<bwend>"); }, bw_test::wait_ms))
            continue;
        const s_link_frames frames = bw_link::read_frames(received, peer);
        if (!failed && frames.frames.size() == 1 && bw_link::is_reply_to(frames.frames.first(), nonce)
            && frames.frames.first().command() == QLatin1String("shut_down"))
            ++answered;
        QTest::qWait(100);
    }
    const QString figure = QStringLiteral("%1 of %2 answered in %3 ms; %4 connections taken meanwhile")
                               .arg(answered).arg(asked).arg(took.elapsed()).arg(accepted.size());
    qInfo("%s", qPrintable(figure));
    QVERIFY2(storm.running(), "the storm ended first: the server held the event loop");
    QVERIFY2(accepted.size() > 10 * handshakes, qPrintable(figure));
    QVERIFY2(asked == handshakes && answered >= handshakes - 1, qPrintable(figure));
}

// Closed down, the client ends its connection and deletes itself, with no
// notice of a failed connection.
void test_bw_link::client_closes_down_and_goes()
{
    QPointer<bw_client> client = new bw_client(nullptr, false);
    QSignalSpy finished(client.data(), &bw_client::finished);
    client->client_send(QString(), server->serverPort(),
                        QString::fromLatin1(bw_link::make_frame(peer, QStringLiteral("<cmd>editor_starting</cmd>"))));
    QTRY_COMPARE(owner->bodies, QStringList{"<cmd>editor_starting</cmd>"});
    QPointer<QTcpSocket> socket = client->socket;
    client->close_down();
    QVERIFY(client->closing);
    QTRY_VERIFY(!client);
    QVERIFY(!socket);
    QVERIFY(finished.isEmpty());
}

BW_TEST_GUILESS_MAIN(test_bw_link)
#include "test_bw_link.moc"
