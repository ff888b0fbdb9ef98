/*
 * Runs the editor's update check against an HTTPS server in the test's own process and looks at
 * what the check leaves behind. A fixture writes the settings that point a real main window at
 * that server, then starts the check by hand. The server answers with a version document, whole or
 * in pieces, and the tests read the window's update state, the last_version_checked file, the
 * editor log, the questions asked and the addresses opened. Client and server share one event
 * loop, so the waits must keep it running. The certificate's trust lives in the process-wide
 * default SSL configuration, which has to be set before a check begins.
 */
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/window/bw4editor.h"
#include "bw4editor/widgets/bw_browser.h"
#include "bw_test.h"
#include "bw_test_questions.h"

namespace {
// Both markers open the enciphered part of a document. The row "a marker missing" sends the first
// alone and expects neither a question nor a recorded version.
const QString marker_1 = QStringLiteral("<bw_release>");
const QString marker_2 = QStringLiteral("<bw_build>");
// The host equals the update_check_host that the fixture writes. The evaluation rows change the
// scheme or the host of this link and expect it to be turned down.
const QString own_link = QStringLiteral("https://127.0.0.1/download/4.0.800");
}

// Records the addresses handed to the desktop's browser, which takes them all.
class url_catcher
{
public:
    QList<QUrl> opened;

    // The previous hook is saved in the initializer list, before the body replaces it.
    url_catcher() : previous(bw_browser::open)
    {
        // The lambda holds this, so the hook must not outlive the catcher; the destructor puts the
        // old one back. The second argument is ignored and never called.
        bw_browser::open = [this](const QUrl &url, std::function<void()>) { opened.append(url); };
    }
    ~url_catcher() { bw_browser::open = previous; }

private:
    bw_browser::hook previous;
};

// An HTTPS server on 127.0.0.1 that answers the first request with a
// document in pieces, each piece when the test asks for it or all at once.
class version_server : public QObject
{
    Q_OBJECT

public:
    QSslServer server;
    // Bytes received so far. They are appended, since a request may arrive in more than one read.
    QByteArray request;
    QList<QByteArray> pieces;
    // Must be set before the check starts, because it is read when the request's blank line
    // arrives.
    bool all_at_once = true;
    // The server owns the socket, so this pointer turns null by itself when the socket is deleted;
    // send_next relies on that.
    QPointer<QSslSocket> socket;
    // Set when a complete request header has arrived. It keeps later data from starting a second
    // answer, and tests read it as the sign that a request got through.
    bool answering = false;

    version_server(const QSslCertificate &certificate, const QSslKey &key)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        // The client is not asked for a certificate; only the client judges the server's.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(configuration);
        // Port 0 lets the system pick a free port. The fixture reads it back through port(), so
        // the server must be listening before the specification is written.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            socket = qobject_cast<QSslSocket *>(server.nextPendingConnection());
            connect(socket.data(), &QSslSocket::readyRead, this, [this] {
                request += socket->readAll();
                // An empty line ends the header of an HTTP request, and a GET has no body to wait
                // for.
                if (!answering && request.contains("\r\n\r\n")) {
                    answering = true;
                    if (all_at_once)
                        while (send_next()) {
                        }
                    else
                        send_next();
                }
            });
        });
    }

    quint16 port() const { return server.serverPort(); }

    // The document cut in three; the end marker is split between the last two.
    void answer(const QString &document)
    {
        // Lengths and cuts are counted in UTF-8 bytes, as Content-Length requires, not in QString
        // characters.
        const QByteArray body = document.toUtf8();
        // The document must contain this text: the cuts are computed from its position without a
        // check for -1.
        const qsizetype second = body.indexOf("</update_inf");
        // The searched text is 12 bytes long, so the second piece ends with "</update_inf" and the
        // third starts with "ormation>".
        const qsizetype third = second + 12;
        // The first piece carries the header and the first half of what precedes the end marker.
        // Content-Length already names the whole body, so the client can tell that more is to
        // come.
        pieces = {QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: ")
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body.left(second / 2),
                  body.mid(second / 2, third - second / 2), body.mid(third)};
    }

    // Sends one piece and removes it from the list. False means that no client is connected or
    // nothing is left, which is what ends the loop in the constructor.
    bool send_next()
    {
        if (!socket || pieces.isEmpty())
            return false;
        socket->write(pieces.takeFirst());
        // Hands the piece to the system now, without waiting for the event loop.
        socket->flush();
        return true;
    }
};

// The defaults make a document that leads to a question and, answered Yes, to own_link. A test
// changes one field to see what that field alone decides.
struct s_document
{
    QString company = QStringLiteral("Brenwick");
    QString product = QStringLiteral("Editor");
    QString latest = QStringLiteral("4.0.800");
    QString markers = marker_1 + marker_2;
    QString link_element = QStringLiteral("version_4_0_700");
    QString link = own_link;

    QString text() const
    {
        // The version_4_0_600 entry is a decoy with a different link: the tests expect it never to
        // be opened, even when link_element names no usable entry.
        const QString info = markers + QStringLiteral("<linux_64><version_4_0_600>https://127.0.0.1/old</version_4_0_600><")
                             + link_element + QLatin1Char('>') + link + QStringLiteral("</") + link_element
                             + QStringLiteral("></linux_64>");
        return QStringLiteral("<update_information><company>") + company + QStringLiteral("</company><product>")
               + product + QStringLiteral("</product><latest_version>") + latest
               + QStringLiteral("</latest_version><encrypted_version_info>")
               + QString::fromUtf8(bw_test::encipher(info))
               + QStringLiteral("</encrypted_version_info></update_information>\n");
    }
};

// A main window on a HOME and program folder of its own, whose update host is
// the local server.
class update_fixture
{
public:
    // Members are destroyed in reverse order, so the window goes first, while its server and
    // folders still exist.
    bw_test::fresh_home home;
    bw_test::program_folder program;
    version_server server;
    std::unique_ptr<bw4editor> window;

    update_fixture(const QSslCertificate &certificate, const QSslKey &key, const QString &last_version = QString())
        : server(certificate, key)
    {
        // This changes the environment of the whole process and is not undone, so it holds for
        // later fixtures too.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        home.create_editor_log();
        const quint16 local = bw_test::free_port();
        program.write(QStringLiteral("ports.txt"),
                      QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                          .arg(local)
                          .arg(local + 1)
                          .toUtf8());
        // The built specification supplies everything but the update host and port. Those two
        // elements are put in front of its text, and arg() is applied before the texts are joined,
        // so a percent sign in the built text is left alone.
        QFile built(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
        built.open(QIODevice::ReadOnly);
        program.write_enciphered(QStringLiteral("specification.bwc"),
                                 QStringLiteral("<update_check_host>127.0.0.1</update_check_host><update_check_port>%1"
                                                "</update_check_port>")
                                         .arg(server.port())
                                     + bw_test::decipher(built.readAll()));
        // With the value 1 stored, check() still leads to a request, as the tests below show.
        bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                            bw_test::encipher(QStringLiteral("<do_not_check_for_updates>1</do_not_check_for_updates>")));
        // A null string means no file at all; an empty but non-null one would write an empty file.
        if (!last_version.isNull())
            bw_test::write_file(home.data_folder() + QStringLiteral("last_version_checked"), last_version.toUtf8());
        // Made last, so that the files above are in place when the window starts.
        window.reset(new bw4editor(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1920, 1080)));
        // Replaced by an empty function, so a call to it cannot end the test run.
        window->quit_application = [] {};
    }

    // Called by name through the meta-object. A failed QVERIFY here marks the test as failed but
    // returns only from this helper, not from the test that called it.
    void check() { QVERIFY(QMetaObject::invokeMethod(window.get(), "check_for_update")); }

    // True once the client exists and is closing. An answer dropped for its length ends in this
    // state as well, so it does not mean that a document was accepted.
    bool evaluated() const { return window->update_state.client && window->update_state.client->closing; }

    QString last_version() const
    {
        QFile file(home.data_folder() + QStringLiteral("last_version_checked"));
        // "(none)" tells a missing file from an empty one.
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("(none)");
        return QString::fromUtf8(file.readAll());
    }
};

class test_bw_update_client : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void request_and_a_reply_in_three_pieces();
    void evaluation_data();
    void evaluation();
    void untrusted_certificate();
    void an_answer_beyond_its_bound_is_not_read();
    void switch_from_the_dialog();

private:
    // Holds the key and certificate files, and is removed with the test object.
    QTemporaryDir keys;
    QSslCertificate certificate;
    QSslKey key;
    // The default configuration as it was before the tests, from which trust() builds and to which
    // cleanupTestCase returns.
    QSslConfiguration original;
    void trust(bool trusted);
};

void test_bw_update_client::initTestCase()
{
    QVERIFY(QSslSocket::supportsSsl());
    // A throwaway certificate for 127.0.0.1, trusted by this test only.
    QProcess openssl;
    openssl.setWorkingDirectory(keys.path());
    // The key is left without a passphrase so that QSslKey can read it directly, and its type must
    // match the QSsl::Ec given below. The subjectAltName entry lets the certificate match a host
    // given as an IP address.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                   QStringLiteral("certificate.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // A program that cannot be started also makes waitForFinished return false, so a missing
    // openssl fails here.
    QVERIFY2(openssl.waitForFinished(30000) && openssl.exitCode() == 0, openssl.readAllStandardError().constData());
    QFile certificate_file(keys.filePath(QStringLiteral("certificate.pem")));
    QFile key_file(keys.filePath(QStringLiteral("key.pem")));
    QVERIFY(certificate_file.open(QIODevice::ReadOnly) && key_file.open(QIODevice::ReadOnly));
    certificate = QSslCertificate(certificate_file.readAll());
    key = QSslKey(key_file.readAll(), QSsl::Ec);
    QVERIFY(!certificate.isNull() && !key.isNull());
    original = QSslConfiguration::defaultConfiguration();
    trust(true);
}

void test_bw_update_client::cleanupTestCase()
{
    QSslConfiguration::setDefaultConfiguration(original);
}

// Starts from the original each time, not from the current default, so trust(false) really drops a
// certificate added earlier. Sockets take the default when they are made, so call this before the
// check.
void test_bw_update_client::trust(bool trusted)
{
    QSslConfiguration configuration = original;
    if (trusted)
        configuration.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void test_bw_update_client::request_and_a_reply_in_three_pieces()
{
    update_fixture fixture(certificate, key);
    url_catcher urls;
    bw_test::question_answerer answers(QMessageBox::Yes);
    fixture.server.all_at_once = false;
    fixture.server.answer(s_document().text());
    fixture.check();

    QTRY_VERIFY(fixture.server.answering);
    const QString id = fixture.window->update_state.installation_id.text;
    QVERIFY(fixture.server.request.startsWith(("GET /version.xml?" + id + " HTTP/1.1\r\n").toUtf8()));
    QVERIFY(fixture.server.request.contains("\r\nUser-Agent: bw4editor\r\n"));
    QVERIFY(fixture.server.request.contains("\r\nAccept-Charset: utf-8\r\n"));

    // Nothing is judged until the piece that completes the end marker.
    QTRY_VERIFY(!fixture.window->update_state.reply.isEmpty());
    // The first piece has been taken in by now, so the second cannot merge with it in one read.
    QVERIFY(fixture.server.send_next());
    // The piece is judged, or not, as it is taken in.
    QTRY_VERIFY(fixture.window->update_state.reply.contains("</update_inf"));
    QVERIFY(!fixture.evaluated());
    QCOMPARE(fixture.last_version(), QStringLiteral("(none)"));
    QVERIFY(answers.asked.isEmpty());

    QVERIFY(fixture.server.send_next());
    QTRY_COMPARE(answers.asked.size(), 1);
    QVERIFY(fixture.evaluated());
    QCOMPARE(answers.asked.first().title, QStringLiteral("Brenwick Editor"));
    QVERIFY(answers.asked.first().text.startsWith(QStringLiteral("A newer version")));
    QCOMPARE(answers.asked.first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answers.asked.first().default_button, QMessageBox::Yes);
    QCOMPARE(fixture.last_version(), QStringLiteral("4.0.800"));
    // Opened because the answer was Yes, and with the link of version_4_0_700, not that of the
    // older entry.
    QCOMPARE(urls.opened, QList<QUrl>({QUrl(own_link)}));

    // The check runs once per start: a second call asks nothing of the host.
    fixture.check();
    // Something that should not happen cannot be waited for, so the event loop runs for a fixed
    // time before the counts are compared.
    QTest::qWait(50);
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(fixture.window->update_state.reply.count("</update_information>"), 1);
}

// Each row gives the version stored beforehand (null for none), the document, the button pressed,
// and what should follow. No row expects an opened link; that road is covered by the test with
// three pieces.
void test_bw_update_client::evaluation_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("last_version");
    QTest::addColumn<bool>("opened");

    const s_document newer;
    // The version is recorded even when the user declines.
    QTest::newRow("newer, answered no") << QString() << newer.text() << int(QMessageBox::No) << true
                                        << QStringLiteral("4.0.800") << false;
    QTest::newRow("the version asked about before") << QStringLiteral("4.0.800") << newer.text() << int(QMessageBox::Yes)
                                                    << false << QStringLiteral("4.0.800") << false;
    s_document document;
    // The name merely begins like version_4_0_600. No question follows, yet the stored 4.0.750
    // still moves on to 4.0.800.
    document.link_element = QStringLiteral("version_4_0_600x");
    QTest::newRow("no link for this version") << QStringLiteral("4.0.750") << document.text() << int(QMessageBox::Yes)
                                              << false << QStringLiteral("4.0.800") << false;
    document = s_document();
    // A document for another company is not recorded either: the stored 4.0.750 stays.
    document.company = QStringLiteral("Another");
    QTest::newRow("another company") << QStringLiteral("4.0.750") << document.text() << int(QMessageBox::Yes) << false
                                     << QStringLiteral("4.0.750") << false;
    document = s_document();
    document.product = QStringLiteral("Viewer");
    QTest::newRow("another product") << QString() << document.text() << int(QMessageBox::Yes) << false
                                     << QStringLiteral("(none)") << false;
    document = s_document();
    document.markers = marker_1;
    QTest::newRow("a marker missing") << QString() << document.text() << int(QMessageBox::Yes) << false
                                      << QStringLiteral("(none)") << false;
    document = s_document();
    // A refused link stops the question but not the recording of the version. The next two rows
    // reuse this document and change only its link.
    document.link = QStringLiteral("http://127.0.0.1/download/4.0.800");
    QTest::newRow("http link") << QString() << document.text() << int(QMessageBox::Yes) << false
                               << QStringLiteral("4.0.800") << false;
    document.link = QStringLiteral("https://downloads.elsewhere.example/4.0.800");
    QTest::newRow("another host") << QString() << document.text() << int(QMessageBox::Yes) << false
                                   << QStringLiteral("4.0.800") << false;
    // Before the @ stands a user name, so the real host is elsewhere.example. Comparing only the
    // start of the address would take it for the update host.
    document.link = QStringLiteral("https://127.0.0.1@elsewhere.example/4.0.800");
    QTest::newRow("the host as user name") << QString() << document.text() << int(QMessageBox::Yes) << false
                                           << QStringLiteral("4.0.800") << false;
}

void test_bw_update_client::evaluation()
{
    QFETCH(QString, stored);
    QFETCH(QString, document);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, last_version);
    QFETCH(bool, opened);

    update_fixture fixture(certificate, key, stored);
    url_catcher urls;
    bw_test::question_answerer answers{QMessageBox::StandardButton(answer)};
    fixture.server.answer(document);
    fixture.check();
    QTRY_VERIFY(fixture.evaluated());
    QCOMPARE(answers.asked.size(), asked ? 1 : 0);
    QCOMPARE(fixture.last_version(), last_version);
    // The window's copy must agree with the file; where there is no file, it is empty.
    QCOMPARE(fixture.window->update_state.last_version_checked.text,
             last_version == QStringLiteral("(none)") ? QString() : last_version);
    QCOMPARE(urls.opened.size(), opened ? 1 : 0);
}

void test_bw_update_client::untrusted_certificate()
{
    // Set before the check, so that the client's socket is made without the certificate among its
    // authorities.
    trust(false);
    update_fixture fixture(certificate, key);
    url_catcher urls;
    bw_test::question_answerer answers(QMessageBox::Yes);
    fixture.server.answer(s_document().text());
    fixture.check();
    // The line names the error by its number and the system's own words.
    QTRY_VERIFY(fixture.home.read_editor_log().contains(
        QRegularExpression(QStringLiteral("bw_update_client: socket error %1 - \\w").arg(int(QNetworkReply::SslHandshakeFailedError)))));
    // Trust is put back ahead of the checks below, since a failing one returns from the test at
    // once.
    trust(true);
    QVERIFY(!fixture.server.answering);
    QVERIFY(fixture.window->update_state.reply.isEmpty());
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(fixture.last_version(), QStringLiteral("(none)"));
}

// The host's answer is read up to a bound: a longer one is dropped whole,
// however it goes on, and nothing of it is judged.
void test_bw_update_client::an_answer_beyond_its_bound_is_not_read()
{
    update_fixture fixture(certificate, key);
    bw_test::question_answerer answers(QMessageBox::Yes);
    s_document document;
    // The filler alone has as many characters as the bound has bytes, so the text around it takes
    // the document past the limit.
    document.markers += QString(int(bw_update_keys::most_reply_bytes), QLatin1Char('x'));
    fixture.server.answer(document.text());
    fixture.check();
    QTRY_VERIFY(fixture.home.read_editor_log().contains(QStringLiteral("Update check: the answer is too long")));
    QVERIFY(fixture.evaluated());
    QVERIFY(fixture.window->update_state.reply.size() <= bw_update_keys::most_reply_bytes);
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(fixture.last_version(), QStringLiteral("(none)"));
}

void test_bw_update_client::switch_from_the_dialog()
{
    update_fixture fixture(certificate, key);
    // The fixture already stored 1, so it is the second call, with Unchecked, that shows the value
    // being changed.
    fixture.window->edit_update_slot(Qt::Checked);
    QCOMPARE(fixture.window->configuration.get_string(QStringLiteral("do_not_check_for_updates")), QStringLiteral("1"));
    fixture.window->edit_update_slot(Qt::Unchecked);
    QCOMPARE(fixture.window->configuration.get_string(QStringLiteral("do_not_check_for_updates")), QStringLiteral("0"));
}

BW_TEST_MAIN(test_bw_update_client)
#include "test_bw_update_client.moc"
