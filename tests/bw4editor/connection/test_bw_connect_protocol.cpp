// The station protocol seen from the wire: requests as bytes, replies written
// byte by byte, states and timers driven through their slots.
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include "bw_test_main.h"

#include "bw4editor/connection/bw_connect.h"
#include "core/text/bw_request_answer.h"
#include "bw_test.h"

namespace {
// The address for which record() makes its connections. It comes back as the end of warning texts
// and, with a colon and the port behind it, as the key of a live connection.
const QString address = QStringLiteral("127.0.0.1");
const QString name = QStringLiteral("Wire");
// A request is whole once these 14 bytes have come. wire::request() cuts the stream at them, as no
// length is looked for in the headers.
const QByteArray request_end = "<bwend><bwend>";

// Takes the wording from the specification file that lies beside the built program, so that the
// tests compare texts with the labels the program itself uses and a reworded label needs no change
// here.
QString built_labels()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    file.open(QIODevice::ReadOnly);
    return bw_string(bw_test::decipher(file.readAll())).get_string(QStringLiteral("connection_strings"));
}

// The two-argument arg() fills %1 and %2 in one pass, and each later arg() fills the lowest number
// still left, so the port goes to %3 and the user name to %4. Keep that order when a place is
// added. The default user name makes the log-on a database log-on; log_on_request_data() shows
// which names make it a station log-on.
QString record(quint16 port, const QString &username = QStringLiteral("admin"))
{
    return QStringLiteral("<connection_id>c1</connection_id><connection_name>%1</connection_name><address>%2</address>"
                          "<port>%3</port><username>%4</username><password>pw</password>")
        .arg(name, address)
        .arg(port)
        .arg(username);
}

// Frames a record as one complete reply. There is no Content-Length line: the end marker behind
// the closing tag is what tells the connection that the reply is whole, so a test that wants an
// unfinished reply writes its text by hand.
QString reply(const QString &record)
{
    return QStringLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n<bw_msg>") + record
           + QStringLiteral("</bw_msg><bw_ed_end>");
}

// Packs text as the bw_data of a reply holds it: qCompress() puts the unpacked length in four
// bytes before the zlib data, and Base64 turns the whole into plain ASCII. That alphabet has no
// '<', so packed data cannot be taken for a tag or an end marker.
QString package(const QString &text)
{
    return QString::fromLatin1(qCompress(text.toUtf8()).toBase64());
}

// Lists the first argument of each recorded signal, in the order of emission. For
// data_available_signal that is the kind of the data.
QStringList kinds(const QSignalSpy &spy)
{
    QStringList list;
    for (const QList<QVariant> &signal : spy)
        list << signal.at(0).toString();
    return list;
}
}

// The station's end of one socket, held by the test.
class wire : public QObject
{
    Q_OBJECT

public:
    QTcpServer server;
    // Set when a connection is accepted and null before that. As a QPointer it also turns null
    // when the socket is destroyed, so it can be tested before use.
    QPointer<QTcpSocket> peer;
    // Bytes that have arrived and have not yet been handed out by request(). Tests that expect
    // nothing to be sent look in here directly.
    QByteArray received;

    wire()
    {
        // Port 0 lets the system choose a free port, so test programs that run side by side do not
        // collide. Tests read the number chosen through port() and put it into the connection's
        // record.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this]() {
            peer = server.nextPendingConnection();
            // Bytes left over from an earlier socket must not stand before the first request of
            // the new one, or request() would return the two joined together.
            received.clear();
            connect(peer, &QIODevice::readyRead, this, [this]() { received += peer->readAll(); });
        });
    }
    quint16 port() const { return server.serverPort(); }

    // The next whole request, or empty after the time-out.
    QByteArray request(int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        // qWait() runs the event loop, without which readyRead would not be delivered and nothing
        // would be added to received. Each turn lasts about 5 ms, so a request is noticed soon
        // after its end marker arrives.
        while (!received.contains(request_end) && !deadline.hasExpired())
            QTest::qWait(5);
        const qsizetype end = received.indexOf(request_end);
        if (end < 0)
            return QByteArray();
        const QByteArray whole = received.left(end + request_end.size());
        // Removes just the request returned. If two requests came in one read, the second stays in
        // the buffer and the next call returns it at once, so requests are handed out one by one
        // in the order of sending.
        received.remove(0, end + request_end.size());
        return whole;
    }
    // The body of a plain request.
    QString command(int ms = 5000)
    {
        const QByteArray whole = request(ms);
        const qsizetype start = whole.indexOf("<bw_msg>") + 8;
        return QString::fromUtf8(whole.mid(start, whole.lastIndexOf("</bw_msg>") - start));
    }
    // Needs an accepted peer, so a test first waits for the connection or for a request. flush()
    // hands the bytes to the system at once instead of at the next turn of the event loop. The
    // connection still reads them only when the event loop runs, so a spy made directly after
    // write() misses nothing.
    void write(const QString &text)
    {
        peer->write(text.toUtf8());
        peer->flush();
    }
};

// Qt Test runs the private slots in the order of declaration, with init() and cleanup() around
// each test and around each row of its data. A slot whose name ends in _data fills the rows for
// the slot of the same name without that ending. The two helpers stand under plain private,
// because as slots they would be run as tests of their own. Many tests set the connection's
// members directly to begin in the middle of a session, so the order of those assignments and of
// the spies matters.
class test_bw_connect_protocol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void log_on_request_data();
    void log_on_request();
    void only_the_live_connection_takes_its_address_off();
    void session_keys_follow_the_log_on();
    void a_session_id_goes_only_where_it_fits_data();
    void a_session_id_goes_only_where_it_fits();
    void station_names_add_no_tags_to_sync_requests();
    void log_on_refused_or_ignored_data();
    void log_on_refused_or_ignored();
    void requests_when_not_logged_on();
    void replies_are_cut_from_the_stream();
    void a_reply_without_an_end_is_bounded();
    void text_that_is_no_reply_is_not_kept();
    void reply_kinds_data();
    void reply_kinds();
    void a_reply_answers_its_own_request_data();
    void a_reply_answers_its_own_request();
    void session_ended_by_the_station_data();
    void session_ended_by_the_station();
    void station_error_fails_a_running_download();
    void a_refused_command_is_named_in_words_data();
    void a_refused_command_is_named_in_words();
    void sync_answered_by_one_update_ends();
    void packs_in_order();
    void wrong_packs_end_the_download();
    void visible_timer_gives_up_data();
    void visible_timer_gives_up();
    void sleep_and_checking();
    void proxy_settings_data();
    void proxy_settings();
    void socket_errors_data();
    void socket_errors();
    void part_acknowledged_without_a_number();
    void only_the_part_in_flight_is_acknowledged_data();
    void only_the_part_in_flight_is_acknowledged();
    void five_unusable_packs_end_the_download();

private:
    // The labels as built, with which a connection enciphers what it sends.
    QString labels;
    // The same labels with enciphering switched off, so that tests can read and write bodies as
    // text.
    QString plain_labels;
    bw_test::fresh_home *home = nullptr;
    wire *station = nullptr;
    // Made inside each test, not in init(), because the tests differ in the record and labels they
    // pass. cleanup() deletes it.
    bw_connect *connection = nullptr;
    QString label(const QString &key) const { return bw_string(labels).get_string(key); }
    void connected_in_plain();
    void download_of_three_packs();
};

void test_bw_connect_protocol::initTestCase()
{
    labels = built_labels();
    bw_string off(labels);
    // The switch is one of the labels themselves, so changing this value is all that separates a
    // plain connection from an enciphered one.
    off.set(QStringLiteral("bw_use_editor_encryption"), QStringLiteral("0"));
    plain_labels = off.text;
}

void test_bw_connect_protocol::init()
{
    // Each test and each data row gets an empty home and a new port, so cached databases, log
    // lines and leftover bytes of one row cannot influence the next. The log is made here because
    // many tests search it or check that it did not grow.
    home = new bw_test::fresh_home;
    home->create_editor_log();
    station = new wire;
}

void test_bw_connect_protocol::cleanup()
{
    // The connection goes first, while the station it talks to and the home whose data folder it
    // was given still exist.
    delete connection;
    // init() makes home and station anew each time, but not the connection. Left pointing at the
    // deleted object, it would be deleted a second time if the next test ended before making its
    // own.
    connection = nullptr;
    delete station;
    delete home;
}

// Logged on, without enciphering, with the socket open to the wire.
void test_bw_connect_protocol::connected_in_plain()
{
    // The state is set by hand and not asked for with change_state(), so no log-on request goes
    // out and the first request a test reads is the one it provoked itself. A test of the log-on
    // reply puts the state back to cs_logging_on and the user type to 0 afterwards.
    connection = new bw_connect(nullptr, record(station->port()), 2, home->data_folder(), plain_labels);
    connection->state = cs_connected;
    // The address and port under which this connection counts as live, in the same form as the
    // entries of live_addresses. It gives session_ended_by_the_station() something to see taken
    // off when the session ends.
    connection->held_live_address = address + QLatin1Char(':') + QString::number(station->port());
    // A user type other than 0, so that tests can see it fall back to 0 when the session ends.
    connection->user_type = 5;
    // A deadline in the past is taken to mean that the machine has slept, and that ends the
    // session. 100 seconds keep it out of the way, and sleep_and_checking() moves it into the past
    // on purpose.
    connection->contact_deadline = QDateTime::currentDateTime().addSecs(100);
    connection->make_connection();
    // The two ends learn of the connection in separate events. Both are awaited, because a test
    // may go on to write through peer or to send through the socket straight away.
    QTRY_VERIFY(station->peer && connection->socket->state() == QAbstractSocket::ConnectedState);
}

// A download under way: three packs announced and the first asked for.
void test_bw_connect_protocol::download_of_three_packs()
{
    connected_in_plain();
    // No sync request was sent, so the download is marked as running by hand. Without this a later
    // failure would have no download to end.
    connection->sync_running = true;
    // Both replies go in one write. Packs are numbered from 0, so three packs are 0, 1 and 2, and
    // the announcement alone makes the connection ask for pack 0.
    station->write(reply(QStringLiteral("<cmd>sync_request_being_prepared</cmd>"))
                   + reply(QStringLiteral("<cmd>download_packets_available</cmd><number_of_packs>3</number_of_packs>")));
    QCOMPARE(station->command(), QStringLiteral("<cmd>send_pack</cmd><pack_number>0</pack_number>"));
}

void test_bw_connect_protocol::only_the_live_connection_takes_its_address_off()
{
    connection = new bw_connect(nullptr, record(station->port()), 2, home->data_folder(), labels);
    QSignalSpy live(connection, &bw_connect::update_live_connections);
    // An idle duplicate of a live connection: its address is live, but not through it.
    const QString key = address + QLatin1Char(':') + QString::number(station->port());
    connection->live_addresses = key;
    // cs_connected is a wish here, not the state that follows: it begins a log-on. With the
    // address already live the log-on is refused, so the end_connection() after it has no address
    // to take off.
    connection->change_state(cs_connected);
    connection->end_connection();
    QVERIFY(live.isEmpty());
    connection->live_addresses.clear();
    connection->change_state(cs_connected);
    QCOMPARE(live.size(), 1);
    // The first call takes the address off and the second finds nothing left to take off. With the
    // signal for the log-on that makes two in all; a third could remove the entry of another
    // connection that had since gone live under the same key.
    connection->end_connection();
    connection->end_connection();
    QCOMPARE(live.size(), 2);
    QCOMPARE(live.last().at(0).toBool(), false);
    QCOMPARE(live.last().at(1).toString(), key);
}

void test_bw_connect_protocol::log_on_request_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("message");
    // A name without the mark logs on to the database. The mark "(s)" chooses the station log-on
    // and is itself not sent: " boss (s) " loses the mark and the blanks around it and goes as
    // "boss". The third row shows that each mark is removed, wherever it stands, so "(s)a(s)b"
    // goes as "ab".
    QTest::newRow("database") << "admin" << "<cmd>database_log_on</cmd><username>admin</username>";
    QTest::newRow("station") << " boss (s) " << "<cmd>server_log_on</cmd><username>boss</username>";
    QTest::newRow("every mark") << "(s)a(s)b" << "<cmd>server_log_on</cmd><username>ab</username>";
}

void test_bw_connect_protocol::log_on_request()
{
    QFETCH(QString, username);
    QFETCH(QString, message);
    connection = new bw_connect(nullptr, record(station->port(), username), 2, home->data_folder(), labels);
    connection->change_state(cs_connected);
    const QByteArray request = station->request();
    // The header is compared byte for byte, since the station sees exactly this. The session id is
    // there but empty, because the station gives one only in its answer to the log-on.
    const QByteArray head = "POST /bw_station.bw HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "User-Agent: Brenwick-Editor-4.0 <agent_type>bw_editor</agent_type><platform>16</platform>\r\n"
                            "Accept: text/xml, text/plain, \r\nSession: <session_id></session_id>\r\n"
                            "Connection: keep-alive\r\n\r\n<bw_msg>";
    QVERIFY2(request.startsWith(head), request.left(300).constData());
    QVERIFY(request.endsWith("</bw_msg><bwend><bwend>"));

    // Before the session keys: the default keys, behind a prefix of letters and digits.
    const QString body = bw_test::decipher(request.mid(head.size(), request.size() - head.size() - 23));
    // The prefix holds no '<', so the first one marks the start of the message, however long the
    // prefix is.
    const qsizetype start = body.indexOf(QLatin1Char('<'));
    QVERIFY(QRegularExpression(QStringLiteral("^[a-z0-9]{4,105}$")).match(body.left(start)).hasMatch());
    QCOMPARE(body.mid(start), message + QStringLiteral("<password>pw</password><host>127.0.0.1</host>"));
}

void test_bw_connect_protocol::session_keys_follow_the_log_on()
{
    connection = new bw_connect(nullptr, record(station->port()), 2, home->data_folder(), labels);
    connection->change_state(cs_connected);
    // Takes the log-on request off the wire, so that the next request() returns the one sent after
    // the log-on.
    QVERIFY(!station->request().isEmpty());

    bw_encrypt cipher;
    cipher.initialize();
    QList<unsigned char> key_1, key_2;
    QStringList hex_1, hex_2;
    for (int i = 0; i < 64; ++i) {
        // The cast keeps the low byte, so the values wrap: i = 36 gives 255 and i = 37 gives 262 -
        // 256 = 6. The second key runs downwards, reaches 0 at i = 51 and wraps to 251 at i = 52.
        // As 7 and 5 are odd, no value occurs twice within a key, so a byte in the wrong place
        // would be noticed.
        key_1 << static_cast<unsigned char>(i * 7 + 3);
        key_2 << static_cast<unsigned char>(255 - i * 5);
        // Written without leading zeros, so 3 becomes "3" and 255 becomes "ff". Reading the keys
        // must go by the blanks between the numbers and not by two digits at a time.
        hex_1 << QString::number(key_1.last(), 16);
        hex_2 << QString::number(key_2.last(), 16);
    }
    // Enciphered twice: each key list by itself, then the whole message around them. Both use
    // encrypt_string() without keys, since the connection has no session keys before it has read
    // this reply.
    const QString first = QStringLiteral("<bw_msg><cmd>log_on_successful</cmd><qqverk>")
                          + QString::fromLatin1(cipher.encrypt_string(hex_1.join(QLatin1Char(' '))))
                          + QStringLiteral("</qqverk><qqhozk>")
                          + QString::fromLatin1(cipher.encrypt_string(hex_2.join(QLatin1Char(' '))))
                          + QStringLiteral("</qqhozk><session_id>s-42</session_id><user_type>5</user_type></bw_msg>");
    // reply() adds a second, plain pair of bw_msg tags around the enciphered text, which has a
    // pair of its own inside.
    station->write(reply(QString::fromLatin1(cipher.encrypt_string(first))));
    QTRY_COMPARE(connection->state, cs_connected);
    QCOMPARE(connection->session_key_1, key_1);
    QCOMPARE(connection->session_key_2, key_2);

    // The next request carries the session and is enciphered with its keys.
    const QByteArray request = station->request();
    QVERIFY(request.contains("Session: <session_id>s-42</session_id>\r\n"));
    // The body is kept as bytes and deciphered with the keys just given. command() would read the
    // enciphered bytes as UTF-8 text and spoil them.
    const qsizetype start = request.indexOf("<bw_msg>") + 8;
    const QByteArray body = request.mid(start, request.lastIndexOf("</bw_msg>") - start);
    // Nothing is held locally yet, so the whole database is asked for.
    QCOMPARE(QString::fromUtf8(cipher.decrypt(body, key_1, key_2)),
             QStringLiteral("<cmd>send_whole_database</cmd><editor_sync_data><sync_edit_data>2</sync_edit_data>"
                            "</editor_sync_data>"));
    // This request is given 60,000 ms, a whole minute, for its answer.
    QCOMPARE(connection->reply_timer->interval(), 60000);

    // And so are the station's replies.
    station->write(reply(QString::fromLatin1(cipher.encrypt("<bw_msg><cmd>db_user_pause</cmd><r>1</r></bw_msg>", key_1, key_2))));
    // Made after the write but before the event loop runs again, so the reply cannot have been
    // read yet and its signal is not missed.
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    QTRY_COMPARE(available.size(), 1);
    QCOMPARE(available.first(), QVariantList({QStringLiteral("db_user_pause"), QStringLiteral("<r>1</r>")}));
}

void test_bw_connect_protocol::a_session_id_goes_only_where_it_fits_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("taken");
    QTest::newRow("plain") << "s-42.Ab_9" << true;
    // Put into the header as it stands, this id would end the Session line and add a
    // Content-Length line to the request. The next row does the same with a bare line feed, the
    // tab is a control character within the line, and the last row would add a command tag.
    QTest::newRow("header of its own") << "s-42\r\nContent-Length: 0" << false;
    QTest::newRow("line feed") << "s-42\nX: 1" << false;
    QTest::newRow("tab") << "s-42\t" << false;
    QTest::newRow("tag") << "s-42<cmd>log_off</cmd>" << false;
}

// The station's session id goes back in a header line of every request: one
// that would break the line or add a tag ends the log-on, and nothing goes.
void test_bw_connect_protocol::a_session_id_goes_only_where_it_fits()
{
    QFETCH(QString, id);
    QFETCH(bool, taken);
    connected_in_plain();
    // Puts the connection back to the moment at which the station's answer to the log-on is
    // awaited; connected_in_plain() left it logged on.
    connection->state = cs_logging_on;
    connection->user_type = 0;
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    station->write(reply(QStringLiteral("<cmd>log_on_successful</cmd><session_id>") + id
                         + QStringLiteral("</session_id><user_type>5</user_type>")));
    if (taken) {
        // The id is checked in the request that follows the log-on, since that is where it is
        // first used.
        QVERIFY(station->request().contains("\r\nSession: <session_id>" + id.toUtf8() + "</session_id>\r\n"));
        QCOMPARE(connection->state, cs_connected);
        return;
    }
    QTRY_COMPARE(connection->state, cs_disconnected);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(),
             name + QStringLiteral(" - ") + label(QStringLiteral("connection_problem_warning")) + address);
    QVERIFY(connection->session_id.isEmpty());
    // Nothing may be left queued or awaited: the sync request that normally follows a log-on must
    // not go out later on another socket.
    QVERIFY(connection->pending_requests.isEmpty() && connection->unanswered.isEmpty());
    QCOMPARE(connection->user_type, 0);
}

// Names of sync positions come from the station, and go back to it inside
// the sync and stay-alive requests: one holding a tag is not kept, whether it
// was read from the cache at the log-on or came in a download.
void test_bw_connect_protocol::station_names_add_no_tags_to_sync_requests()
{
    connected_in_plain();
    connection->state = cs_logging_on;
    connection->user_type = 0;
    // Settles the folder of the database cache before the log-on does, so that the test can put a
    // cache file there for the log-on to read.
    connection->get_database_path();
    const QString folder = connection->database_cache.database_folder;
    const QString kept = QStringLiteral("<sync_log><db_name>db1</db_name><table_name>accounts</table_name><max>4</max>"
                                        "<min>0</min></sync_log>");
    QVERIFY(bw_string::make_folder(folder));
    // Two sync positions: the first has a sync_edit_data tag inside its database name, the second
    // is in order. The file is enciphered with the connection's own cipher, as the cache is read
    // back through it.
    QVERIFY(bw_string(QString::fromLatin1(connection->cipher.encrypt_string(
                          QStringLiteral("<sync_log><db_name>db1<sync_edit_data>0</sync_edit_data></db_name>"
                                         "<table_name>users</table_name><max>3</max><min>0</min></sync_log>")
                          + kept)))
                .save_file(folder + QStringLiteral("cache.bwc")));
    // Returns the next command if it is the one named and otherwise an empty string, so a request
    // of another kind fails the checks that follow.
    const auto body = [this](const QString &command) {
        const QString text = station->command();
        return text.startsWith(QStringLiteral("<cmd>") + command + QStringLiteral("</cmd>")) ? text : QString();
    };

    station->write(reply(QStringLiteral("<cmd>log_on_successful</cmd><session_id>s-1</session_id><user_type>5</user_type>")));
    const QString sync = body(QStringLiteral("send_whole_database"));
    QCOMPARE(bw_string(sync).get_string(QStringLiteral("sync_edit_data")), QStringLiteral("2"));
    // One tag with the value 2 is the connection's own. If the name from the cache had been kept,
    // there would be a second tag with the value 0. The check after this one shows that the
    // position in order was not dropped along with the other.
    QCOMPARE(sync.count(QStringLiteral("<sync_edit_data>")), 1);
    QVERIFY2(sync.contains(QStringLiteral("<db_name>db1</db_name>\n<table_name>accounts</table_name>")), qPrintable(sync));

    // The same kind of name now arrives in a download, for a database the cache did not hold, so
    // it takes the other way into the list of positions.
    station->write(reply(QStringLiteral("<cmd>sync_update</cmd><bw_data>")
                         + package(QStringLiteral("<bw_chunk><transfer>sync</transfer><sync_type>users</sync_type>"
                                                  "<bw_db_name>db2<sync_edit_data>0</sync_edit_data></bw_db_name>"
                                                  "<bw_sync_data><bwid>min</bwid><min>1</min></bw_sync_data></bw_chunk>"))
                         + QStringLiteral("</bw_data>")));
    QTRY_VERIFY(!connection->sync_running);
    // Asks for the stay-alive directly instead of waiting for the timer. It carries the sync
    // positions too, so it shows whether the name from the download was kept.
    connection->activity_timer_slot();
    const QString alive = body(QStringLiteral("stay_alive"));
    QVERIFY2(!alive.isEmpty() && !alive.contains(QStringLiteral("sync_edit_data")), qPrintable(alive));
    QVERIFY(alive.contains(QStringLiteral("<db_name>db1</db_name>\n<table_name>accounts</table_name>")));
}

void test_bw_connect_protocol::log_on_refused_or_ignored_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("live");
    QTest::addColumn<QString>("password");
    // The states are given as numbers in the tables of this file: 1 deleting, 2 deleted, 3
    // quitting, 4 quit, 5 disconnecting, 6 disconnected, 7 logging on, 8 connected and 9 checking.
    // Inserting a state in the enumeration would shift these rows.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("asked");
    // An address needs at least four characters to be tried. "a.b" has three and is passed over
    // without a warning, while "0::1" has exactly four and begins a log-on.
    QTest::newRow("three characters") << "a.b" << "" << "pw" << 6 << 6 << false << false;
    QTest::newRow("four characters") << "0::1" << "" << "pw" << 6 << 7 << false << false;
    // A live station is its address and port ("%p" stands for the station's port).
    QTest::newRow("live") << "127.0.0.1" << "127.0.0.1:%p" << "pw" << 6 << 6 << true << false;
    QTest::newRow("live among others") << "127.0.0.1" << "10.0.0.2:%p 127.0.0.1:%p" << "pw" << 6 << 6 << true << false;
    QTest::newRow("part of a live address") << "127.0.0.1" << "127.0.0.12:%p 127.0.0.10:%p" << "pw" << 6 << 7 << false << false;
    // The second entry is the station's port with a 1 behind it: port 5000 would give 50001.
    // Comparing just the beginning of the entry would take it for the same station.
    QTest::newRow("same address, another port") << "127.0.0.1" << "127.0.0.1:1 127.0.0.1:%p1" << "pw" << 6 << 7 << false << false;
    // An address that has colons itself stands in brackets in the list, so that its port can be
    // told apart from it.
    QTest::newRow("address with colons, live") << "0::1" << "[0::1]:%p" << "pw" << 6 << 6 << true << false;
    QTest::newRow("address with colons, another port") << "0::1" << "[0::1]:1" << "pw" << 6 << 7 << false << false;
    QTest::newRow("deleted") << "127.0.0.1" << "" << "pw" << 2 << 2 << false << false;
    // A missing password is no fault to warn of: the state stays as it is and the user is asked
    // for the details.
    QTest::newRow("no password") << "127.0.0.1" << "" << "" << 6 << 6 << false << true;
}

void test_bw_connect_protocol::log_on_refused_or_ignored()
{
    QFETCH(QString, address);
    QFETCH(QString, live);
    QFETCH(QString, password);
    QFETCH(int, from);
    QFETCH(int, state);
    QFETCH(bool, warned);
    QFETCH(bool, asked);
    // Written out instead of using record(), because here the address and the password vary from
    // row to row.
    connection = new bw_connect(nullptr,
                                QStringLiteral("<connection_name>W</connection_name><address>%1</address><port>%2</port>"
                                               "<username>u</username><password>%3</password>")
                                    .arg(address)
                                    .arg(station->port())
                                    .arg(password),
                                2, home->data_folder(), labels);
    connection->state = e_cs__status(from);
    connection->live_addresses = QString(live).replace(QStringLiteral("%p"), QString::number(station->port()));
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QSignalSpy details(connection, &bw_connect::need_log_on_details);
    QSignalSpy changes(connection, &bw_connect::connection_changed);
    connection->change_state(cs_connected);
    QCOMPARE(int(connection->state), state);
    QCOMPARE(warnings.size(), warned ? 1 : 0);
    // The warning ends with the address that is already live. In the rows that warn, that address
    // is the last in the list, which is why the last entry is compared.
    if (warned)
        QCOMPARE(warnings.first().at(0).toString(), label(QStringLiteral("single_connection_only_warning"))
                                                        + connection->live_addresses.split(QLatin1Char(' ')).last());
    QCOMPARE(details.size(), asked ? 1 : 0);
    // A change is announced just when the log-on begins, which is state 7. A refusal leaves the
    // display as it was.
    QCOMPARE(changes.isEmpty(), state != 7);
}

void test_bw_connect_protocol::requests_when_not_logged_on()
{
    connection = new bw_connect(nullptr, record(station->port()), 2, home->data_folder(), labels);
    QSignalSpy changes(connection, &bw_connect::connection_changed);

    // Refused in state 6; only the command reaches the debug output, never the password.
    QTest::ignoreMessage(QtDebugMsg, "\"my_command\"");
    connection->send(QStringLiteral("<cmd>my_command</cmd><password>hidden</password>"), 20000);
    const QString log = home->read_editor_log();
    QVERIFY(log.contains(QStringLiteral("Send called while the connection was not in an appropriate state.")));
    QVERIFY(!log.contains(QStringLiteral("hidden")));
    // An empty message is dropped before the state is looked at: the log does not grow by another
    // line.
    connection->send(QString(), 20000);
    QCOMPARE(home->read_editor_log(), log);

    // Checking is entered by the connection itself when a reply is late and cannot be asked for.
    // The request is logged with its number, 9, and the state announced is still the disconnected
    // one.
    connection->change_state(cs_checking);
    QVERIFY(home->read_editor_log().contains(QStringLiteral("Connection Object: Unhandled switch in change_state: 9")));
    QCOMPARE(changes.last().at(0).value<e_cs_state>(), cs_disconnected);

    // A log-on not yet answered is cancelled without a log-off.
    connection->change_state(cs_connected);
    QCOMPARE(connection->state, cs_logging_on);
    connection->change_state(cs_disconnected);
    QCOMPARE(connection->state, cs_disconnected);
    QCOMPARE(connection->display.button_text, label(QStringLiteral("connect_label")));

    connection->change_state(cs_disconnected_for_quit);
    QCOMPARE(connection->state, cs_disconnected_for_quit);
    QCOMPARE(connection->display.button_text, label(QStringLiteral("about_to_quit_label")));
    // Once stopped for quitting, the connection does not log on again. Being deleted is still
    // possible from there.
    connection->change_state(cs_connected);
    QCOMPARE(connection->state, cs_disconnected_for_quit);
    connection->change_state(cs_deleted);
    QCOMPARE(connection->state, cs_deleted);
    QCOMPARE(connection->display.status_text, label(QStringLiteral("deleted_label")));
    QVERIFY(!connection->button_enabled);
    // Gives bytes that might have been sent time to arrive, as the check for a missing log-off
    // would mean little if made at once.
    QTest::qWait(50);
    QVERIFY(!station->received.contains("log_off"));
}

void test_bw_connect_protocol::replies_are_cut_from_the_stream()
{
    connected_in_plain();
    QSignalSpy available(connection, &bw_connect::data_available_signal);

    // The end marker split over two reads: the second read brings only its end.
    station->write(QStringLiteral("HTTP/1.1 200 OK\r\n\r\n<bw_msg><cmd>db_change_data</cmd><x>1</x></bw_msg><bw_ed"));
    // Waits until the first piece lies in the buffer. Otherwise both pieces could come in one
    // read, and a marker split over two reads would not be tested.
    QTRY_VERIFY(connection->receive_buffer.endsWith("<bw_ed"));
    QCOMPARE(available.size(), 0);
    station->write(QStringLiteral("_end>"));
    QTRY_COMPARE(available.size(), 1);
    // The connection passes data on under names of its own: db_change_data arrives as
    // change_history_data. The cmd tag is taken out and the rest of the record is passed on
    // unchanged.
    QCOMPARE(available.first(), QVariantList({QStringLiteral("change_history_data"), QStringLiteral("<x>1</x>")}));

    // Two replies in one read, in order; headers and stray text never reach a record.
    // A reply's first "cmd" is taken out, a second one stays.
    station->write(reply(QStringLiteral("<cmd>db_user_log_on</cmd><a>1</a><cmd>again</cmd>"))
                   + QStringLiteral("stray\r\n") + reply(QStringLiteral("<cmd>db_user_log_off</cmd><b>2</b>")));
    QTRY_COMPARE(available.size(), 3);
    QCOMPARE(available.at(1), QVariantList({QStringLiteral("db_user_log_on"), QStringLiteral("<a>1</a><cmd>again</cmd>")}));
    QCOMPARE(available.at(2), QVariantList({QStringLiteral("db_user_log_off"), QStringLiteral("<b>2</b>")}));
    // Header text may remain in the buffer, but no record that was begun.
    QVERIFY(connection->receive_buffer.isEmpty() || !connection->receive_buffer.contains("<bw_msg>"));
}

// Bytes that never end a reply are not gathered without bound: beyond what
// the largest reply may hold the connection is closed.
void test_bw_connect_protocol::a_reply_without_an_end_is_bounded()
{
    const qsizetype limit = bw_connect::unpacked_pack_limit;
    // Lowers the limit so that about a megabyte is enough to pass it. The value is static and
    // shared by all connections of the program, so it has to be put back for the tests that
    // follow.
    bw_connect::unpacked_pack_limit = 3000;
    connected_in_plain();
    // Remembers the socket itself, not the connection's current one. The pointer turns null when
    // that socket is destroyed, which shows that it was given up.
    const QPointer<QTcpSocket> first = connection->socket.data();
    station->write(QStringLiteral("HTTP/1.1 200 OK\r\n\r\n<bw_msg><cmd>db_change_data</cmd><x>")
                   + QString(bw_connect::reply_limit() / 2, QLatin1Char('x')));
    QTRY_VERIFY(connection->receive_buffer.size() > bw_connect::reply_limit() / 2);
    // Half the limit came before, with a header in front of it. This half and ten more go past the
    // limit without an end marker.
    station->write(QString(bw_connect::reply_limit() / 2 + 10, QLatin1Char('x')));
    QTRY_VERIFY(home->read_editor_log().contains(QStringLiteral("without its end; the connection was closed")));
    bw_connect::unpacked_pack_limit = limit;
    // Written out in numbers because the lowered limit has already been put back. 3000 bytes take
    // 4000 characters in Base64, and 1 MiB is allowed for the rest, which makes 1,052,576.
    QVERIFY(connection->receive_buffer.size() <= 3000 / 3 * 4 + 1024 * 1024);
    QTRY_VERIFY(!first);
}

// Text that an end marker ends but that is no whole reply is not kept to be
// read again with every later reply: a station that sent only such text
// would make each read cost more than the one before.
void test_bw_connect_protocol::text_that_is_no_reply_is_not_kept()
{
    connected_in_plain();
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    const QString junk(1000, QLatin1Char('x'));
    // Three things in one write: junk with an end marker and no record, a whole record with junk
    // between its closing tag and its marker, and the start of a record with no end. The second
    // must still be read, and of all this text just the third may stay in the buffer.
    station->write(junk + QStringLiteral("<bw_ed_end>")
                   + reply(QStringLiteral("<cmd>db_change_data</cmd><x>1</x>")).replace(QStringLiteral("<bw_ed_end>"), junk)
                   + QStringLiteral("<bw_ed_end><bw_msg><cmd>db_user_pause</cmd>"));
    QTRY_COMPARE(available.size(), 1);
    QTRY_COMPARE(connection->receive_buffer, QByteArray("<bw_msg><cmd>db_user_pause</cmd>"));
    // What follows the last marker still waits for its end.
    station->write(QStringLiteral("<r>1</r></bw_msg><bw_ed_end>"));
    QTRY_COMPARE(available.size(), 2);
    QCOMPARE(available.at(1), QVariantList({QStringLiteral("db_user_pause"), QStringLiteral("<r>1</r>")}));
    QVERIFY(connection->receive_buffer.isEmpty());
}

void test_bw_connect_protocol::reply_kinds_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    // renewed tells whether the reply moves the contact deadline, and restarted whether it starts
    // the activity timer. The row "status" does the first without the second, so the two are
    // checked apart. An empty kind means that no data is passed on.
    QTest::addColumn<bool>("renewed");
    QTest::addColumn<bool>("restarted");
    QTest::newRow("change data") << "db_change_data" << "change_history_data" << true << true;
    QTest::newRow("users created") << "db_users_created" << "new_users_feedback" << true << true;
    QTest::newRow("log files") << "ed_log_request" << "log_files" << true << true;
    QTest::newRow("report") << "ed_report_request" << "report_file" << true << true;
    QTest::newRow("force pause") << "db_force_pause_ruid" << "db_force_pause" << false << false;
    QTest::newRow("live summary") << "live_result_summary_update" << "live_result_summary_update" << false << false;
    QTest::newRow("status") << "status_information" << "status_information" << true << false;
    // The spelling without the "d" is the one the protocol uses. The next row shows that the usual
    // spelling is treated as an unknown reply, so neither this word nor the one in the connection
    // may be corrected alone.
    QTest::newRow("stay alive") << "stay_alive_acknowleged" << "" << true << true;
    QTest::newRow("misspelt stay alive") << "stay_alive_acknowledged" << "" << false << false;
}

void test_bw_connect_protocol::reply_kinds()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(bool, renewed);
    QFETCH(bool, restarted);
    connected_in_plain();
    const QDateTime deadline = QDateTime::currentDateTime().addSecs(100);
    connection->contact_deadline = deadline;
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    // The reply read whole and cut: whatever it does is done.
    QSignalSpy read(connection->socket, &QIODevice::readyRead);
    station->write(reply(QStringLiteral("<cmd>") + command + QStringLiteral("</cmd><d>7</d>")));
    QTRY_VERIFY(!read.isEmpty() && connection->receive_buffer.isEmpty());
    QCOMPARE(kinds(available), kind.isEmpty() ? QStringList() : QStringList{kind});
    if (!kind.isEmpty())
        QCOMPARE(available.first().at(1).toString(), QStringLiteral("<d>7</d>"));
    // The deadline was 100 seconds ahead, so a renewed one has to be more than 200 seconds ahead.
    // The wide margin keeps a slow run from being taken for a renewal.
    QCOMPARE(connection->contact_deadline > deadline.addSecs(100), renewed);
    // connected_in_plain() does not start this timer, so if it is running now the reply started
    // it.
    QCOMPARE(connection->activity_timer->isActive(), restarted);
    QCOMPARE(connection->state, cs_connected);
}

void test_bw_connect_protocol::a_reply_answers_its_own_request_data()
{
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("replies");
    // Written as "answered" or "refused" with the request's command behind it, in the order in
    // which the connection reported them. waiting holds the commands still unanswered at the end.
    QTest::addColumn<QStringList>("ended");
    QTest::addColumn<QStringList>("waiting");
    const QString change = QStringLiteral("<cmd>editor_users_change</cmd><user0>a</user0>");
    const QString create = QStringLiteral("<cmd>editor_new_users</cmd><user>b</user>");
    const QString groups = QStringLiteral("<cmd>editor_user_groups_change</cmd><group0>c</group0>");
    const QString stay = QStringLiteral("<cmd>stay_alive</cmd><editor_sync_data><asked>1</asked></editor_sync_data>");
    const QString update = QStringLiteral("<cmd>sync_update</cmd><bw_data></bw_data>");
    // The station answers the first change, then notifies its data before
    // it answers the second: the notice answers nothing.
    QTest::newRow("a notice between two answers")
        << QStringList{change, create}
        << QStringList{QStringLiteral("<cmd>command_received</cmd>"), update, QStringLiteral("<cmd>db_users_created</cmd>")}
        << QStringList{QStringLiteral("answered editor_users_change"), QStringLiteral("answered editor_new_users")}
        << QStringList();
    QTest::newRow("a notice only") << QStringList{change, create}
                                   << QStringList{QStringLiteral("<cmd>command_received</cmd>"), update,
                                                  QStringLiteral("<cmd>db_user_log_on</cmd>")}
                                   << QStringList{QStringLiteral("answered editor_users_change")}
                                   << QStringList{QStringLiteral("editor_new_users")};
    // Within a kind, in the order the station answers.
    QTest::newRow("two of one kind")
        << QStringList{change, groups} << QStringList{QStringLiteral("<cmd>command_received</cmd>")}
        << QStringList{QStringLiteral("answered editor_users_change")} << QStringList{QStringLiteral("editor_user_groups_change")};
    // A refusal answers the request it names.
    QTest::newRow("the second refused")
        << QStringList{change, groups}
        << QStringList{QStringLiteral("<cmd>error</cmd><explanation>editor_user_groups_change: the name is taken</explanation>")}
        << QStringList{QStringLiteral("refused editor_user_groups_change")} << QStringList{QStringLiteral("editor_users_change")};
    // A read's answer is no change's.
    QTest::newRow("a sync behind a change")
        << QStringList{change, stay} << QStringList{update, QStringLiteral("<cmd>command_received</cmd>")}
        << QStringList{QStringLiteral("answered editor_users_change")} << QStringList();
    QTest::newRow("a sync's answer only")
        << QStringList{change, stay} << QStringList{QStringLiteral("<cmd>stay_alive_acknowleged</cmd>")}
        << QStringList() << QStringList{QStringLiteral("editor_users_change")};
}

void test_bw_connect_protocol::a_reply_answers_its_own_request()
{
    QFETCH(QStringList, requests);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, ended);
    QFETCH(QStringList, waiting);
    connected_in_plain();
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    for (const QString &request : std::as_const(requests)) {
        connection->send(request, 20000);
        // Reads each request off the wire before the next is sent, so the order in which the
        // station got them is known and nothing is left over.
        QCOMPARE(station->command(), request);
    }
    // Each reply on its own write, read before the next comes.
    for (const QString &each : std::as_const(replies)) {
        QSignalSpy read(connection->socket, &QIODevice::readyRead);
        station->write(reply(each));
        QTRY_VERIFY(!read.isEmpty() && connection->receive_buffer.isEmpty());
    }
    QStringList told;
    for (const QList<QVariant> &signal : std::as_const(available)) {
        const QString kind = signal.at(0).toString();
        QString message = signal.at(1).toString();
        // A refusal carries the request together with the reason, so read_refused() has to take
        // them apart. An answer's text is the request itself. Other kinds, such as the data of a
        // notice, are skipped.
        if (QString why; kind == QLatin1String(bw_request_answer::refused))
            QVERIFY(bw_request_answer::read_refused(signal.at(1).toString(), message, why));
        else if (kind != QLatin1String(bw_request_answer::answered))
            continue;
        QVERIFY2(requests.contains(message), qPrintable(message));
        // section() from 1 drops what stands before the first underscore of the kind, which leaves
        // "answered" or "refused" as the rows write them.
        told << kind.section(QLatin1Char('_'), 1) + QLatin1Char(' ') + bw_string(message).get_string(QStringLiteral("cmd"));
    }
    QCOMPARE(told, ended);
    QStringList still;
    for (const s_sent_request &request : std::as_const(connection->unanswered))
        if (requests.contains(request.message))
            still << bw_string(request.message).get_string(QStringLiteral("cmd"));
    QCOMPARE(still, waiting);
    // The station's silence is awaited for what it has yet to answer.
    QCOMPARE(connection->reply_timer->isActive(), !connection->unanswered.isEmpty());
}

void test_bw_connect_protocol::session_ended_by_the_station_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("warning");
    // While the user is already leaving (states 1, 3 and 5), any of these replies completes the
    // step begun, without a warning. From state 8 the end is unexpected: two of the replies warn
    // the user, and a log-off nobody asked for is just noted in the log.
    QTest::newRow("quit") << 3 << "log_off_accepted" << 4 << "";
    QTest::newRow("disconnecting") << 5 << "host_not_found" << 6 << "";
    QTest::newRow("deleting") << 1 << "logged_on_elsewhere" << 2 << "";
    QTest::newRow("elsewhere") << 8 << "logged_on_elsewhere" << 6 << "logged_on_elsewhere";
    QTest::newRow("host gone") << 8 << "host_not_found" << 6 << "host_not_found";
    QTest::newRow("unasked log-off") << 8 << "log_off_accepted" << 6 << "";
}

void test_bw_connect_protocol::session_ended_by_the_station()
{
    QFETCH(int, from);
    QFETCH(QString, command);
    QFETCH(int, state);
    QFETCH(QString, warning);
    connected_in_plain();
    connection->state = e_cs__status(from);
    // Started by hand so that its stopping can be seen; a timer that was not running would pass
    // the check below without proof.
    connection->activity_timer->start();
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QSignalSpy live(connection, &bw_connect::update_live_connections);
    station->write(reply(QStringLiteral("<cmd>") + command + QStringLiteral("</cmd>")));
    QTRY_COMPARE(int(connection->state), state);
    QCOMPARE(connection->user_type, 0);
    QVERIFY(!connection->activity_timer->isActive());
    QVERIFY(!live.isEmpty() && !live.last().at(0).toBool());
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QCOMPARE(warnings.first().at(0).toString(), name + QStringLiteral(" - ") + label(warning));
    QCOMPARE(home->read_editor_log().contains(QStringLiteral("A log off had not been requested.")),
             command == QLatin1String("log_off_accepted") && from == 8);
}

void test_bw_connect_protocol::station_error_fails_a_running_download()
{
    connected_in_plain();
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    const QString text = label(QStringLiteral("error_label")) + QStringLiteral(" Disk full - ") + address;

    // With no download running, the error is shown and logged, and the session goes on.
    station->write(reply(QStringLiteral("<cmd>error</cmd><explanation>Disk full</explanation>")));
    QTRY_COMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(), text);
    QCOMPARE(connection->state, cs_connected);
    QVERIFY(home->read_editor_log().contains(text));

    // During a download the same error ends it, and the user is logged off.
    connection->sync_running = true;
    station->write(reply(QStringLiteral("<cmd>error</cmd><explanation>Disk full</explanation>")));
    QTRY_COMPARE(warnings.size(), 2);
    QCOMPARE(connection->state, cs_disconnecting);
    QCOMPARE(connection->display.status_text, label(QStringLiteral("disconnecting_label")));
    QCOMPARE(connection->progress_text, label(QStringLiteral("download_failed_label")));
    QVERIFY(!connection->sync_running);
    // The log-off is the next request after the error, so no further pack was asked for in
    // between.
    QCOMPARE(station->command(), QStringLiteral("<cmd>log_off</cmd>"));
}

void test_bw_connect_protocol::a_refused_command_is_named_in_words_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QString>("shown");  // after the label and before the address
    // The text before the colon is looked up as a command. If words are known for it they take its
    // place and the reason stays: "editor_new_content: the name is not unique" becomes "The new
    // content was not created: the name is not unique".
    QTest::newRow("a page's command") << "error" << "editor_new_content: the name is not unique"
                                      << "The new content was not created: the name is not unique";
    QTest::newRow("as a warning") << "db_warning" << "editor_users_change: two users are locked"
                                  << "The changes of users were not saved: two users are locked";
    // The exam editor's commands are named as the pages' are.
    QTest::newRow("an exam screen's creation") << "error" << "editor_c_edit_create_screen: the record exists"
                                               << "The new exam screen or screen template was not created: the record exists";
    QTest::newRow("a save of exam screens") << "error" << "editor_c_edit_change: no such screen"
                                            << "The changes of exam screens were not saved: no such screen";
    QTest::newRow("a publication") << "error" << "editor_c_edit_new_version_settings: no such content"
                                   << "The publication of the exam (a new version or its preview) was not recorded: "
                                      "no such content";
    QTest::newRow("a publication's pages") << "error" << "editor_c_edit_upload_part: the disk is full"
                                           << "The published exam's pages were not taken: the disk is full";
    QTest::newRow("an older version's download") << "error" << "editor_content_download: no such file"
                                                 << "The older version of the exam was not downloaded: no such file";
    // Without words for it the command is shown as it came, so the user still gets the reason. The
    // two rows after this one also come through unchanged: "Disk full" is no command, and a
    // command without a colon has no reason to part from.
    QTest::newRow("a command without words") << "error" << "editor_unknown_thing: no"
                                             << "editor_unknown_thing: no";
    QTest::newRow("not a command") << "error" << "Disk full: try later" << "Disk full: try later";
    QTest::newRow("no colon") << "error" << "editor_new_content" << "editor_new_content";
}

// A station names the command it refused: the user reads words, and the
// pages hear of an error to stop waiting.
void test_bw_connect_protocol::a_refused_command_is_named_in_words()
{
    QFETCH(QString, command);
    QFETCH(QString, explanation);
    QFETCH(QString, shown);
    connected_in_plain();
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QSignalSpy data(connection, &bw_connect::data_available_signal);
    station->write(reply(QStringLiteral("<cmd>%1</cmd><explanation>%2</explanation>").arg(command, explanation)));
    QTRY_COMPARE(warnings.size(), 1);
    const QString label_key = command == QLatin1String("error") ? QStringLiteral("error_label") : QStringLiteral("warning_label");
    QCOMPARE(warnings.first().at(0).toString(), label(label_key) + QLatin1Char(' ') + shown + QStringLiteral(" - ") + address);
    QStringList kinds;
    for (const QList<QVariant> &signal : std::as_const(data))
        kinds << signal.at(0).toString();
    // A db_warning is shown to the user but is not passed on as station_error, so a page that
    // waits for its answer goes on waiting.
    QCOMPARE(kinds.contains(QStringLiteral("station_error")), command == QLatin1String("error"));
}

void test_bw_connect_protocol::sync_answered_by_one_update_ends()
{
    connected_in_plain();
    connection->sync_running = true;
    // Says that no packs have been announced, so that a single sync_update is the whole answer to
    // the sync and not a notice in the middle of a download.
    connection->sync_awaits_packs = false;
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    station->write(reply(QStringLiteral("<cmd>sync_update</cmd><bw_data>") + package(QStringLiteral("<bw_chunk></bw_chunk>"))
                         + QStringLiteral("</bw_data>")));
    QTRY_VERIFY(!connection->sync_running);
    QCOMPARE(connection->display.status_text, label(QStringLiteral("connected_label")));
    // A later error is a plain warning: no download is running to fail.
    station->write(reply(QStringLiteral("<cmd>error</cmd><explanation>Disk full</explanation>")));
    QTRY_COMPARE(warnings.size(), 1);
    QCOMPARE(connection->state, cs_connected);
}

void test_bw_connect_protocol::packs_in_order()
{
    connected_in_plain();
    // Marked by hand as in download_of_three_packs(), which is not used here because the spies
    // must be in place before the first replies.
    connection->sync_running = true;
    QSignalSpy progress(connection, &bw_connect::time_out_pulse);
    QSignalSpy texts(connection, &bw_connect::text_pulse);
    station->write(reply(QStringLiteral("<cmd>sync_request_being_prepared</cmd>"))
                   + reply(QStringLiteral("<cmd>download_packets_available</cmd><number_of_packs>4</number_of_packs>")));
    QCOMPARE(station->command(), QStringLiteral("<cmd>send_pack</cmd><pack_number>0</pack_number>"));
    QCOMPARE(texts.first().at(0).toString(), label(QStringLiteral("preparing_advice")));
    QCOMPARE(connection->display.status_text, label(QStringLiteral("downloading_label")));
    for (int n = 0; n < 4; ++n) {
        station->write(reply(QStringLiteral("<cmd>data_package</cmd><pack_number>%1</pack_number><bw_data>%2</bw_data>")
                                 .arg(n)
                                 .arg(package(QStringLiteral("<nothing/>")))));
        // Each pack taken brings the request for the next. After pack 3, the last of four, the
        // status request comes instead.
        if (n < 3)
            QCOMPARE(station->command(), QStringLiteral("<cmd>send_pack</cmd><pack_number>%1</pack_number>").arg(n + 1));
    }
    QCOMPARE(station->command(), QStringLiteral("<cmd>send_status_info</cmd>"));
    QList<int> values;
    for (const QList<QVariant> &signal : std::as_const(progress))
        values << signal.at(0).toInt();
    // The bar runs to 300, so a pack of four is worth 75: one pack gives 75, two 150 and three
    // 225. The last pack gives 0 instead of 300, which clears the bar.
    QCOMPARE(values, QList<int>({75, 150, 225, 0}));
    // The text before the last tells how many packs remain, and the last one is empty to clear the
    // display.
    QVERIFY(texts.at(texts.size() - 2).at(0).toString().endsWith(label(QStringLiteral("download_packs_remaining"))));
    QCOMPARE(texts.last().at(0).toString(), QString());
    QVERIFY(!connection->sync_running && connection->users);

    // A pack that comes with no packs announced gives no progress, and no fault.
    connection->sync_running = true;
    // The progress is a share of this count. With 0 there is nothing to divide by, so the progress
    // must stay 0 while the pack is taken and the next one asked for.
    connection->pack_count = 0;
    connection->next_pack_number = 0;
    progress.clear();
    station->write(reply(QStringLiteral("<cmd>data_package</cmd><pack_number>0</pack_number><bw_data>%1</bw_data>")
                             .arg(package(QStringLiteral("<nothing/>")))));
    QCOMPARE(station->command(), QStringLiteral("<cmd>send_pack</cmd><pack_number>1</pack_number>"));
    QCOMPARE(progress.first().at(0).toInt(), 0);

    // No packs at all: the download ends at once.
    station->write(reply(QStringLiteral("<cmd>download_packets_available</cmd>")));
    QCOMPARE(station->command(), QStringLiteral("<cmd>send_status_info</cmd>"));
    QVERIFY(!connection->sync_running);
}

void test_bw_connect_protocol::wrong_packs_end_the_download()
{
    download_of_three_packs();
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    // Pack 0 is awaited and pack 2 comes. Five times the connection counts the failure and asks
    // for pack 0 again without telling the user. The sixth wrong pack ends the download.
    for (int i = 0; i < 5; ++i) {
        station->write(reply(QStringLiteral("<cmd>data_package</cmd><pack_number>2</pack_number>")));
        QCOMPARE(station->command(), QStringLiteral("<cmd>send_pack</cmd><pack_number>0</pack_number>"));
    }
    QCOMPARE(connection->failed_pack_count, quint16(5));
    QCOMPARE(warnings.size(), 0);
    station->write(reply(QStringLiteral("<cmd>data_package</cmd><pack_number>2</pack_number>")));
    QTRY_COMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(), name + QStringLiteral(" - ") + label(QStringLiteral("download_failed_advice"))
                                                    + QLatin1Char(' ') + address);
    // The log names both numbers, the one that came (2) and the one awaited (0).
    QVERIFY(home->read_editor_log().contains(label(QStringLiteral("wrong_package_warning")) + QStringLiteral("2 ")
                                             + label(QStringLiteral("wrong_package_n_text")) + QStringLiteral(" 0")));
    QCOMPARE(connection->state, cs_disconnecting);
}

void test_bw_connect_protocol::visible_timer_gives_up_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("warning");
    QTest::newRow("deleting") << 1 << 2 << "failed_to_disconnect_for_delete_warning";
    QTest::newRow("quitting") << 3 << 4 << "failed_to_disconnect_for_quit_warning";
    QTest::newRow("disconnecting") << 5 << 6 << "failed_to_disconnect_warning";
    QTest::newRow("logging on") << 7 << 6 << "failed_to_connect_warning";
    // Each state that waits for something has a warning of its own, and giving up completes the
    // step: deleting becomes deleted, quitting becomes quit, and the others become disconnected.
    // In the row "connected" nothing is awaited, so the state stays.
    QTest::newRow("checking") << 9 << 6 << "lost_contact_warning";
    QTest::newRow("connected") << 8 << 8 << "";
}

void test_bw_connect_protocol::visible_timer_gives_up()
{
    QFETCH(int, from);
    QFETCH(int, state);
    QFETCH(QString, warning);
    connection = new bw_connect(nullptr, record(station->port()), 2, home->data_folder(), labels);
    connection->state = e_cs__status(from);
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QSignalSpy progress(connection, &bw_connect::time_out_pulse);
    // Calls the slot once for each tick instead of waiting for the timer. The slot is found by its
    // name at run time, so after a renaming this still compiles and fails only when the test runs.
    // In the same thread the call is made directly, and its effects are there when it returns.
    for (int tick = 0; tick < bw_connect::visible_ticks_limit; ++tick)
        QMetaObject::invokeMethod(connection, "visible_timer_slot");
    QCOMPARE(int(connection->state), state);
    // The first tick reports 1, so the signal at index 298 reports 299. The last tick gives up and
    // reports 0, which clears the bar.
    QCOMPARE(progress.at(298).at(0).toInt(), 299);
    QCOMPARE(progress.last().at(0).toInt(), 0);
    if (warning.isEmpty()) {
        QCOMPARE(warnings.size(), 0);
        QVERIFY(home->read_editor_log().contains(QStringLiteral("Unhandled switch in visible_timer_slot: 8")));
        return;
    }
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(), name + QStringLiteral(" - ") + label(warning) + QLatin1Char(' ') + address);
    QVERIFY(connection->button_enabled);
    QCOMPARE(connection->display.status_text, label(QStringLiteral("disconnected_label")));
}

void test_bw_connect_protocol::sleep_and_checking()
{
    connected_in_plain();
    QSignalSpy warnings(connection, &bw_connect::warning_message);

    // No reply in time: checking; any bytes bring it back.
    QMetaObject::invokeMethod(connection, "call_timer_slot");
    QCOMPARE(connection->state, cs_checking);
    QVERIFY(connection->visible_timer->isActive());
    // This is no reply, just a header line without a record. Bytes of any kind prove that the
    // station is still there, which is enough to end the checking.
    station->write(QStringLiteral("HTTP/1.1 100 Continue\r\n"));
    QTRY_COMPARE(connection->state, cs_connected);
    QVERIFY(!connection->visible_timer->isActive());

    // An unknown reply before the deadline does nothing; after it, the
    // machine is taken to have slept.
    QSignalSpy read(connection->socket, &QIODevice::readyRead);
    station->write(reply(QStringLiteral("<cmd>no_such_reply</cmd>")));
    QTRY_VERIFY(!read.isEmpty() && connection->receive_buffer.isEmpty());
    QCOMPARE(connection->state, cs_connected);
    // One second in the past. The same unknown reply that did nothing before now ends the session,
    // because the deadline is looked at when a reply arrives.
    connection->contact_deadline = QDateTime::currentDateTime().addSecs(-1);
    station->write(reply(QStringLiteral("<cmd>no_such_reply</cmd>")));
    QTRY_COMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(),
             name + QStringLiteral(" - ") + label(QStringLiteral("machine_asleep_warning")) + address);
    QCOMPARE(connection->state, cs_disconnected);

    // The sleep timer finds the same.
    delete connection;
    connected_in_plain();
    QSignalSpy asleep(connection, &bw_connect::warning_message);
    // Called once before the deadline and once after it, to show that the slot acts on the
    // deadline and not on being called.
    QMetaObject::invokeMethod(connection, "sleep_timer_slot");
    QCOMPARE(connection->state, cs_connected);
    connection->contact_deadline = QDateTime::currentDateTime().addSecs(-1);
    QMetaObject::invokeMethod(connection, "sleep_timer_slot");
    QCOMPARE(connection->state, cs_disconnected);
    QCOMPARE(asleep.size(), 1);
}

void test_bw_connect_protocol::proxy_settings_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // No proxy is set as NoProxy and not left to the program's default. Blanks alone count as no
    // address, and type 0 switches the proxy off even when an address is given.
    QTest::newRow("none") << "" << int(QNetworkProxy::NoProxy) << "" << 0;
    QTest::newRow("blank address") << "<proxy_address>  </proxy_address><proxy_type>1</proxy_type>"
                                   << int(QNetworkProxy::NoProxy) << "" << 0;
    QTest::newRow("type 0") << "<proxy_address>p.example</proxy_address><proxy_type>0</proxy_type>"
                            << int(QNetworkProxy::NoProxy) << "" << 0;
    // The blanks around the address are taken off, and a missing port becomes 8080. The next row
    // shows that a port in the record is used instead.
    QTest::newRow("http") << "<proxy_address> p.example </proxy_address><proxy_type>1</proxy_type>"
                          << int(QNetworkProxy::HttpProxy) << "p.example" << 8080;
    QTest::newRow("caching") << "<proxy_address>p.example</proxy_address><proxy_type>2</proxy_type><proxy_port>3128</proxy_port>"
                             << int(QNetworkProxy::HttpCachingProxy) << "p.example" << 3128;
    QTest::newRow("socks") << "<proxy_address>p.example</proxy_address><proxy_type>3</proxy_type><proxy_username>u</proxy_username>"
                           << int(QNetworkProxy::Socks5Proxy) << "p.example" << 8080;
}

void test_bw_connect_protocol::proxy_settings()
{
    QFETCH(QString, settings);
    QFETCH(int, type);
    QFETCH(QString, host);
    QFETCH(int, port);
    connection = new bw_connect(nullptr, record(station->port()) + settings, 2, home->data_folder(), labels);
    connection->state = cs_logging_on;
    connection->make_connection();
    // Read straight after make_connection(), without waiting for the event loop, so it does not
    // matter that the proxy's host cannot be found.
    const QNetworkProxy proxy = connection->socket->proxy();
    QCOMPARE(int(proxy.type()), type);
    QCOMPARE(proxy.hostName(), host);
    QCOMPARE(int(proxy.port()), port);
    if (type == QNetworkProxy::Socks5Proxy)
        QCOMPARE(proxy.user(), QStringLiteral("u"));
}

void test_bw_connect_protocol::socket_errors_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("warning");  // "key" for "name - text address", ":key" for "name: textaddress"
    const int not_found = QAbstractSocket::HostNotFoundError;
    const int refused = QAbstractSocket::ConnectionRefusedError;
    // The same error means different things by state. During the log-on the address is probably
    // wrong and the user is told so; once logged on, or while checking, it had been right before,
    // so the connection counts as lost.
    QTest::newRow("host not found at log-on") << 7 << not_found << 6 << "address_not_found_warning";
    QTest::newRow("host not found, logged on") << 8 << not_found << 6 << "connection_lost_warning";
    QTest::newRow("host not found, checking") << 9 << not_found << 6 << "connection_lost_warning";
    QTest::newRow("refused at log-on") << 7 << refused << 6 << "address_found_service_not_found";
    QTest::newRow("refused, logged on") << 8 << refused << 6 << "connection_lost_warning";
    // These two errors are reported but do not end the session: the state stays. Their warning is
    // put together differently, which is what the colon before the key stands for.
    QTest::newRow("time-out") << 8 << int(QAbstractSocket::SocketTimeoutError) << 8 << ":connection_problem_warning";
    QTest::newRow("network") << 7 << int(QAbstractSocket::NetworkError) << 7 << ":connection_problem_warning";
    // A socket closed by the station gives neither a warning nor a change of state. The two rows
    // after it show that errors on a deleted or stopped connection are passed over too.
    QTest::newRow("closed by the station") << 8 << int(QAbstractSocket::RemoteHostClosedError) << 8 << "";
    QTest::newRow("deleted") << 2 << not_found << 2 << "";
    QTest::newRow("quit") << 4 << refused << 4 << "";
}

void test_bw_connect_protocol::socket_errors()
{
    QFETCH(int, from);
    QFETCH(int, error);
    QFETCH(int, state);
    QFETCH(QString, warning);
    connection = new bw_connect(nullptr, record(station->port()), 2, home->data_folder(), labels);
    connection->state = e_cs__status(from);
    connection->user_type = 5;
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    // No real error is provoked. The slot is called with the error from the row, and QVERIFY
    // notices if no slot of this name and argument type is found.
    QVERIFY(QMetaObject::invokeMethod(connection, "socket_error",
                                      Q_ARG(QAbstractSocket::SocketError, QAbstractSocket::SocketError(error))));
    QCOMPARE(int(connection->state), state);
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    if (warning.startsWith(QLatin1Char(':')))
        QCOMPARE(warnings.first().at(0).toString(), name + QStringLiteral(": ") + label(warning.mid(1)) + address);
    else if (!warning.isEmpty())
        QCOMPARE(warnings.first().at(0).toString(), name + QStringLiteral(" - ") + label(warning) + address);
    if (state == 6)
        QCOMPARE(connection->user_type, 0);
}

// The acknowledgement of a part should name it; one that does not ends the
// upload, without reporting it complete and without sending more.
void test_bw_connect_protocol::part_acknowledged_without_a_number()
{
    connected_in_plain();
    // Stands for an upload in the middle of its parts. Any part number would do that is not among
    // the negative ones, which mark an upload that has ended or has not begun.
    connection->upload_part_counter = 6;
    QSignalSpy changes(connection, &bw_connect::upload_change);
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    station->write(reply(QStringLiteral("<cmd>part_received</cmd>")));
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(changes.first().at(0).toInt(), -1);
    QCOMPARE(connection->upload_part_counter, -1);
    QVERIFY(!kinds(available).contains(QStringLiteral("upload_complete")));
    // Waits 200 ms for a further part; the empty result of the time-out is the one wanted.
    QCOMPARE(station->request(200), QByteArray());
}

void test_bw_connect_protocol::only_the_part_in_flight_is_acknowledged_data()
{
    QTest::addColumn<bool>("uploading");
    QTest::addColumn<QStringList>("acknowledged");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<QStringList>("sent");
    const QList<int> none;
    const int stopped = bw_upload_end::stopped;
    // Part 0 is in flight. Its acknowledgement moves the progress to 1 and sends one more request,
    // whose body is "next".
    QTest::newRow("the part in flight") << true << QStringList{"0"} << QList<int>{1} << QStringList{"next"};
    QTest::newRow("no upload runs") << false << QStringList{"0"} << none << QStringList();
    // One past -1 is 0, the first part. Without a check that an upload is running, this number
    // would start the upload again.
    QTest::newRow("no upload runs, the part before the first") << false << QStringList{"-1"} << none << QStringList();
    QTest::newRow("a part beyond the one in flight") << true << QStringList{"5"} << QList<int>{stopped} << QStringList();
    // The first acknowledgement moves the upload to part 1, so the second one names a part no
    // longer in flight and stops it. The request sent for the first has already gone.
    QTest::newRow("a part acknowledged twice") << true << QStringList{"0", "0"} << QList<int>{1, stopped}
                                               << QStringList{"next"};
    // One past it would read as an upload held for the next log-on, or as one never begun.
    QTest::newRow("a number that reads as held") << true << QStringList{"-3"} << QList<int>{stopped} << QStringList();
    QTest::newRow("a number that reads as busy") << true << QStringList{"-4"} << QList<int>{stopped} << QStringList();
    // This is 2 to the power of 32 less 1 and does not fit a signed 32-bit number. Cut to 32 bits
    // it would read as -1, and one past that is the first part.
    QTest::newRow("a number beyond a part's") << true << QStringList{"4294967295"} << QList<int>{stopped}
                                              << QStringList();
}

// A station's acknowledgement moves an upload only from the part it has in
// flight to the next: any other number ends it as stopped, and with none
// running it starts nothing (the parts of an upload ended are still held).
void test_bw_connect_protocol::only_the_part_in_flight_is_acknowledged()
{
    QFETCH(bool, uploading);
    QFETCH(QStringList, acknowledged);
    QFETCH(QList<int>, progress);
    QFETCH(QStringList, sent);
    connected_in_plain();
    if (uploading) {
        connection->send(QStringLiteral("<cmd>editor_new_version</cmd><package>parts</package>"), bw_connect::upload_time_out);
        // Takes the upload's first request off the wire, so that what is read later was sent for
        // the acknowledgements.
        QCOMPARE(station->command(), QStringLiteral("<cmd>editor_new_version</cmd><package>parts</package>"));
    }
    QSignalSpy changes(connection, &bw_connect::upload_change);
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    for (const QString &number : acknowledged)
        connection->receive(reply(QStringLiteral("<cmd>part_received</cmd><part_number>%1</part_number>").arg(number)).toUtf8());
    QList<int> values;
    for (const QList<QVariant> &change : std::as_const(changes))
        values << change.at(0).toInt();
    QCOMPARE(values, progress);
    QVERIFY(!kinds(available).contains(QStringLiteral("upload_complete")));
    // What was sent for them comes before a stay-alive asked for after them.
    connection->activity_timer_slot();
    QStringList before;
    for (QString command = station->command(); !command.startsWith(QStringLiteral("<cmd>stay_alive</cmd>"));
         command = station->command()) {
        // An empty command means that request() timed out. Without this check the loop would go on
        // for ever.
        QVERIFY2(!command.isEmpty(), "the stay-alive never came");
        before << command;
    }
    QCOMPARE(before, sent);
}

void test_bw_connect_protocol::five_unusable_packs_end_the_download()
{
    download_of_three_packs();
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    // The number is the one awaited and the data unpacks properly, but the kind of transfer in the
    // chunk is unknown, so the pack fails by its content. The limit differs from that for wrong
    // numbers: here the fifth failure ends the download, there the sixth does.
    const QString unusable = reply(QStringLiteral("<cmd>data_package</cmd><pack_number>0</pack_number><bw_data>%1</bw_data>")
                                       .arg(package(QStringLiteral("<bw_chunk><transfer>odd</transfer></bw_chunk>"))));
    // The same pack is asked for again four times.
    for (int i = 0; i < 4; ++i) {
        station->write(unusable);
        QCOMPARE(station->command(), QStringLiteral("<cmd>send_pack</cmd><pack_number>0</pack_number>"));
    }
    QCOMPARE(warnings.size(), 0);
    station->write(unusable);
    QTRY_COMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(), name + QStringLiteral(" - ") + label(QStringLiteral("download_failed_advice"))
                                                    + QLatin1Char(' ') + address);
    QVERIFY(home->read_editor_log().contains(label(QStringLiteral("download_failed_warning"))));
    QVERIFY(!connection->sync_running);
    QCOMPARE(connection->state, cs_disconnecting);
    // As after an error from the station, the user is logged off and pack 0 is not asked for a
    // fifth time.
    QCOMPARE(station->command(), QStringLiteral("<cmd>log_off</cmd>"));
}

// Both classes declare Q_OBJECT in a .cpp file, so the code that moc generates for them is
// included after this line. Without it the program would not link.
BW_TEST_MAIN(test_bw_connect_protocol)
#include "test_bw_connect_protocol.moc"
