#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include "bw_test_main.h"
#include <QTimeZone>

#include "../calc/calc_fixture.h"
#include "bw_test.h"
#include "core/link/bw_server.h"
#include "core/log/bw_private_folder.h"
#include "edit_fixture.h"

// The browser's side of the build server, over real sockets on 127.0.0.1.
class test_bw_edit_preview_server : public QObject
{
    Q_OBJECT

    bw_edit *editor = nullptr;
    QTcpServer *server = nullptr;
    QList<QTcpSocket *> clients;
    QTemporaryDir *pages = nullptr;
    // The preview's key, as the browser's address carries it: "/<key>/".
    QByteArray key_path;

    // The requests as the browser the editor sent sends them: every request
    // line's target (at the start, after a head or after a form's end word)
    // below the preview's key.
    QByteArray keyed(const QByteArray &requests) const
    {
        QString text = QString::fromLatin1(requests);
        text.replace(QRegularExpression(QStringLiteral("(^|\r\n|bwend)(GET|POST|HEAD) /(?!") + QString::fromLatin1(key_path.mid(1))
                                            + QStringLiteral(")")),
                     QStringLiteral("\\1\\2 ") + QString::fromLatin1(key_path));
        return text.toLatin1();
    }

    // A page of the last build, in its folder as a finished build leaves it.
    void put_page(const QString &name, const QByteArray &content)
    {
        QVERIFY(bw_test::write_file(editor->page_path(name), content));
        if (!editor->build_state.file_names.contains(name))
            editor->build_state.file_names << name;
    }

    QTcpSocket *connect_client()
    {
        QTcpSocket *client = new QTcpSocket(this);
        client->connectToHost(QHostAddress::LocalHost, server->serverPort());
        if (!client->waitForConnected(bw_test::wait_ms))
            return nullptr;
        clients.append(client);
        return client;
    }

    QByteArray get(const QByteArray &path, const QByteArray &host = QByteArray())
    {
        const QByteArray h = host.isEmpty() ? "localhost:" + QByteArray::number(server->serverPort()) : host;
        return keyed("GET " + path + " HTTP/1.1\r\nHost: " + h + "\r\nAccept: */*\r\n\r\n");
    }

    // A form posted as a browser posts it: with the length of its body.
    static QByteArray with_length(QByteArray request)
    {
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (!request.startsWith("POST ") || end < 0 || request.left(end).toLower().contains("\r\ncontent-length:"))
            return request;
        return request.insert(end, "\r\nContent-Length: " + QByteArray::number(request.size() - end - 4));
    }

    // One whole answer to a request on a connection of its own; a form
    // goes as a browser sends one.
    QByteArray exchange(const QByteArray &request, bool with_key = true)
    {
        QTcpSocket *client = connect_client();
        if (!client)
            return QByteArray();
        client->write(with_length(with_key ? keyed(request) : request));
        QByteArray answer;
        [&] { QTRY_VERIFY((answer += client->readAll(), whole(answer))); }();
        return answer;
    }

    QByteArray post(const QByteArray &form)
    {
        const QByteArray own = "127.0.0.1:" + QByteArray::number(server->serverPort());
        return keyed("POST / HTTP/1.1\r\nHost: " + own + "\r\nOrigin: http://" + own + "\r\nContent-Length: " + QByteArray::number(form.size()) + "\r\n\r\n" + form);
    }

    // One whole answer: its head and as many body bytes as it announces.
    // What the server's connections hold of requests not yet answered.
    qsizetype received() const
    {
        qsizetype total = 0;
        for (connection_handler *handler : editor->findChildren<connection_handler *>())
            total += handler->buffer.size();
        return total;
    }

    static bool whole(const QByteArray &answer)
    {
        const qsizetype end = answer.indexOf("\r\n\r\n");
        const qsizetype at = answer.indexOf("Content-Length: ");
        if (end < 0 || at < 0)
            return false;
        const qsizetype length = answer.mid(at + 16, answer.indexOf('\r', at) - at - 16).toLongLong();
        return answer.size() >= end + 4 + length;
    }

    static QByteArray body_of(const QByteArray &answer)
    {
        return answer.mid(answer.indexOf("\r\n\r\n") + 4);
    }

private slots:
    void init()
    {
        editor = new bw_edit(nullptr, edit_fixture::spec, QString());
        server = new QTcpServer(this);
        QVERIFY(server->listen(QHostAddress::LocalHost, 0));
        editor->build_state.preview_port = server->serverPort();
        editor->build_state.preview_key = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0");
        key_path = "/" + editor->build_state.preview_key.toLatin1() + "/";
        connect(server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server->nextPendingConnection()) {
                connection_handler *handler = new connection_handler(editor, socket, false);
                connect(handler, &connection_handler::message_arrived, editor, &bw_edit::http_request);
            }
        });
        pages = new QTemporaryDir;
        editor->build_state.pages_folder = pages->path() + QLatin1Char('/');
        put_page("/index.html", "<p>__screen_number_list__</p>");
        put_page("/screens_info", "<display_first_screens>1</display_first_screens><normal_screens>3,2</normal_screens>");
        put_page("/end_exam.html", "<p>End</p>");
        put_page("/page.html", "<p>Page \xc3\xa9</p>");
        // As a finished preview build leaves it.
        editor->start_preview_attempt();
    }

    void cleanup()
    {
        qDeleteAll(clients);
        clients.clear();
        delete server;
        delete editor;
        delete pages;
    }

    void get_root_serves_index_with_list()
    {
        QCOMPARE(editor->preview_result.screen_number_list, QStringLiteral("1,2,3"));
        QCOMPARE(editor->preview_result.internal_exam_status, 0);
        QTcpSocket *client = connect_client();
        QVERIFY(client);
        client->write(get("/"));
        QByteArray answer;
        QTRY_VERIFY((answer += client->readAll(), whole(answer)));
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK\r\nDate: "));
        // The pages are written in UTF-8, and the browser is told so.
        QVERIFY(answer.contains("\r\nContent-type: text/html; charset=utf-8\r\nContent-Length: 12\r\n"));
        QCOMPARE(body_of(answer), QByteArray("<p>1,2,3</p>"));
    }

    // The attempt ends only as the candidate ends it: no page that another
    // window, another tab or another site's page asks for, first page
    // included, chooses its screens again or takes its result away.
    void no_request_for_a_page_changes_the_attempt_data()
    {
        QTest::addColumn<QByteArray>("request");
        const QByteArray own = "Host: localhost:%1\r\n";
        QTest::newRow("first page") << "GET / HTTP/1.1\r\n" + own + "\r\n";
        QTest::newRow("first page by name") << "GET /index.html HTTP/1.1\r\n" + own + "\r\n";
        QTest::newRow("first page, opened anew") << "GET / HTTP/1.1\r\n" + own + "Sec-Fetch-Site: none\r\n\r\n";
        QTest::newRow("first page from another site, refused") << "GET / HTTP/1.1\r\n" + own + "Sec-Fetch-Site: cross-site\r\n\r\n";
        QTest::newRow("first page from another site that names none")
            << "GET / HTTP/1.1\r\n" + own + "Referer: http://evil.example/\r\n\r\n";
        QTest::newRow("results page") << "GET /end_exam.html HTTP/1.1\r\n" + own + "\r\n";
        QTest::newRow("first page posted by its own page")
            << "POST / HTTP/1.1\r\n" + own + "Origin: http://localhost:%1\r\n\r\ncmd=index.html&bwdata=x&e=bwend";
    }
    void no_request_for_a_page_changes_the_attempt()
    {
        QFETCH(QByteArray, request);
        s_individual_result &attempt = editor->preview_result;
        // Chosen in an order of its own, and finished by the candidate.
        attempt.screen_number_list = QStringLiteral("3,1,2");
        attempt.internal_exam_status = 3;
        attempt.tab_attempt = QString(32, QLatin1Char('a'));
        attempt.final_result = bw_string(QStringLiteral("<total>2.00</total>"));
        attempt.result = bw_string(QStringLiteral("<qalist>[[1]]</qalist>"));
        const qint64 started = attempt.start_time;
        const QByteArray answer = exchange(request.replace("%1", QByteArray::number(server->serverPort())));
        QVERIFY2(answer.startsWith("HTTP/1.1 "), answer.constData());
        if (request.startsWith("GET / ") && answer.startsWith("HTTP/1.1 200"))
            QCOMPARE(body_of(answer), QByteArray("<p>3,1,2</p>"));
        QCOMPARE(attempt.screen_number_list, QStringLiteral("3,1,2"));
        QCOMPARE(attempt.internal_exam_status, 3);
        QCOMPARE(attempt.tab_attempt, QString(32, QLatin1Char('a')));
        QCOMPARE(attempt.final_result.text, QStringLiteral("<total>2.00</total>"));
        QCOMPARE(attempt.result.text, QStringLiteral("<qalist>[[1]]</qalist>"));
        QCOMPARE(attempt.start_time, started);
    }

    // A new preview build starts a new attempt, from its own screens_info.
    void a_new_build_starts_a_new_attempt()
    {
        editor->preview_result.internal_exam_status = 3;
        editor->preview_result.tab_attempt = QString(32, QLatin1Char('a'));
        editor->preview_result.final_result = bw_string(QStringLiteral("<total>2.00</total>"));
        put_page("/screens_info", "<normal_screens>0,1</normal_screens>");
        editor->start_preview_attempt();
        const s_individual_result &attempt = editor->preview_result;
        QCOMPARE(attempt.screen_number_list, QStringLiteral("0,1"));
        QCOMPARE(attempt.internal_exam_status, 0);
        QVERIFY(attempt.tab_attempt.isEmpty());
        QVERIFY(attempt.final_result.is_empty());
        QVERIFY(attempt.start_time > 0);
        QCOMPARE(body_of(exchange(get("/"))), QByteArray("<p>0,1</p>"));
    }

    // The exam's first page as the attempt stands: its screens, none chosen
    // leaving no placeholder; on a second try its screens and the first
    // try's answers, each a string of the script, whatever was typed.
    void first_page_as_the_attempt_stands_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("posted");
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("no screens chosen") << 0 << QString() << QString() << QString() << QByteArray("S[] T[[]] A[]");
        QTest::newRow("first try") << 1 << "1,2,3" << QString() << QString() << QByteArray("S[1,2,3] T[[]] A[]");
        QTest::newRow("second try") << 2 << "3,1,2" << "1,2" << "[[1],[Paris],[%3C%2Fscript%3E%27]]"
                                    << QByteArray("S[3,1,2] T[[1,2]] A[[\"1\"],[\"Paris\"],[\"\\u003c/script\\u003e'\"]]");
        QTest::newRow("second try of an empty screen") << 2 << "0,1" << "1" << "[[1],[]]" << QByteArray("S[0,1] T[[1]] A[[\"1\"],[]]");
        QTest::newRow("a list of more than numbers") << 2 << "0,1" << "1,x);alert(1" << "[[1],[2]]"
                                                     << QByteArray("S[0,1] T[[1]] A[[\"1\"],[\"2\"]]");
        QTest::newRow("finished") << 3 << "0,1" << "1" << "[[1],[2]]" << QByteArray("S[0,1] T[[]] A[]");
    }
    void first_page_as_the_attempt_stands()
    {
        QFETCH(int, status);
        QFETCH(QString, chosen);
        QFETCH(QString, again);
        QFETCH(QString, posted);
        QFETCH(QByteArray, page);
        put_page("/index.html", "S[__screen_number_list__] T[__try_again_screen_number_list__] A[__qalist__]");
        s_individual_result &attempt = editor->preview_result;
        attempt.internal_exam_status = status;
        attempt.screen_number_list = chosen;
        attempt.try_again_screen_number_list = again;
        attempt.try_again_original_result = bw_string(QStringLiteral("<qalist>") + posted + QStringLiteral("</qalist>"));
        QCOMPARE(body_of(exchange(get("/"))), page);
    }

    void missing_file_head()
    {
        QTcpSocket *client = connect_client();
        QVERIFY(client);
        client->write(get("/gone.css"));
        QByteArray answer;
        QTRY_VERIFY((answer += client->readAll(), whole(answer)));
        const QByteArray tail = QByteArrayLiteral(
            " GMT\r\nServer: Brenwick-Editor/4.0\r\nCache-Control: no-store\r\nX-Frame-Options: SAMEORIGIN\r\n"
            "Content-Security-Policy: frame-ancestors 'self'\r\nX-Content-Type-Options: nosniff\r\n"
            "Referrer-Policy: same-origin\r\nContent-type: text/css\r\n"
            "Content-Length: 0\r\nConnection: keep-alive\r\n\r\n");
        QVERIFY(answer.startsWith("HTTP/1.1 404 Not Found\r\nDate: "));
        QVERIFY2(answer.endsWith(tail), answer.constData());
        QCOMPARE(answer.count("\r\n"), 12);
        // The date as HTTP writes it: English names, two-digit day, UTC.
        const QByteArray line = answer.mid(answer.indexOf("Date: ") + 6, 29);
        QVERIFY2(QRegularExpression(QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
                                                   "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                   "\\d{4} \\d\\d:\\d\\d:\\d\\d GMT$"))
                     .match(QString::fromLatin1(line))
                     .hasMatch(),
                 line.constData());
        QDateTime sent = QLocale::c().toDateTime(QString::fromLatin1(line.left(25)),
                                                 QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
        sent.setTimeZone(QTimeZone::utc());
        QVERIFY2(qAbs(sent.secsTo(QDateTime::currentDateTimeUtc())) < 60, line.constData());
    }

    // A page is the same page whatever query or fragment its address
    // carries (a form sent by GET adds "?", empty or not), and its escapes
    // are read; an address that leads out of the pages' folder names none.
    void address_names_its_page_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty query") << QByteArray("/index.html?") << QByteArray("<p>1,2,3</p>");
        QTest::newRow("query") << QByteArray("/page.html?a=1&b=/x/../y") << QByteArray("<p>Page \xc3\xa9</p>");
        QTest::newRow("first page with a query") << QByteArray("/?again=1") << QByteArray("<p>1,2,3</p>");
        QTest::newRow("fragment") << QByteArray("/page.html#top?x") << QByteArray("<p>Page \xc3\xa9</p>");
        QTest::newRow("escaped") << QByteArray("/p%61ge.html") << QByteArray("<p>Page \xc3\xa9</p>");
        QTest::newRow("by a folder of its own") << QByteArray("/./page.html") << QByteArray("<p>Page \xc3\xa9</p>");
        QTest::newRow("out and back") << QByteArray("/x/../page.html") << QByteArray();
        QTest::newRow("escaped way out") << QByteArray("/%2e%2e/page.html") << QByteArray();
        QTest::newRow("backslash") << QByteArray("/..%5cpage.html") << QByteArray();
        QTest::newRow("no leading slash") << QByteArray("page.html") << QByteArray();
        QTest::newRow("other page") << QByteArray("/other.html?x") << QByteArray();
    }
    void address_names_its_page()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        const QByteArray answer = exchange(get(target));
        QVERIFY2(answer.startsWith(body.isEmpty() ? "HTTP/1.1 404 " : "HTTP/1.1 200 "), answer.constData());
        QCOMPARE(body_of(answer), body);
    }

    // Every answer, found or not, page or form, keeps framing to the exam's own pages.
    void every_answer_refuses_foreign_frames_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("first page") << QByteArray("GET / HTTP/1.1\r\nHost: localhost:%1\r\n\r\n") << QByteArray("200");
        QTest::newRow("results page") << QByteArray("GET /end_exam.html HTTP/1.1\r\nHost: localhost:%1\r\n\r\n")
                                      << QByteArray("200");
        QTest::newRow("missing") << QByteArray("GET /x.html HTTP/1.1\r\nHost: localhost:%1\r\n\r\n") << QByteArray("404");
        QTest::newRow("other host") << QByteArray("GET / HTTP/1.1\r\nHost: evil.example:%1\r\n\r\n") << QByteArray("403");
        QTest::newRow("other site") << QByteArray("GET / HTTP/1.1\r\nHost: localhost:%1\r\nSec-Fetch-Site: cross-site\r\n\r\n")
                                    << QByteArray("403");
        QTest::newRow("posted form") << QByteArray("POST / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nOrigin: http://127.0.0.1:%1\r\n\r\n"
                                                   "cmd=page.html&bwdata=x&e=bwend")
                                     << QByteArray("200");
    }
    void every_answer_refuses_foreign_frames()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        const QByteArray answer = exchange(request.replace("%1", QByteArray::number(server->serverPort())));
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status), answer.constData());
        const QByteArray head = answer.left(answer.indexOf("\r\n\r\n") + 2);
        QVERIFY2(head.contains("\r\nX-Frame-Options: SAMEORIGIN\r\n"), head.constData());
        QVERIFY2(head.contains("\r\nContent-Security-Policy: frame-ancestors 'self'\r\n"), head.constData());
    }

    // Another program on this machine (another user's among them) that asks
    // without the preview's key is given nothing, and changes nothing.
    void without_the_key_nothing_is_served_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("logged");
        const QByteArray own = "Host: 127.0.0.1:%1\r\n";
        const QByteArray key = "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";
        QTest::newRow("the first page") << "GET / HTTP/1.1\r\n" + own + "\r\n" << true;
        QTest::newRow("a page by name") << "GET /page.html HTTP/1.1\r\n" + own + "\r\n" << true;
        QTest::newRow("the results page") << "GET /end_exam.html HTTP/1.1\r\n" + own + "\r\n" << true;
        QTest::newRow("another key") << "GET /" + QByteArray(64, 'a') + "/page.html HTTP/1.1\r\n" + own + "\r\n" << true;
        QTest::newRow("the key in capitals") << "GET /" + key.toUpper() + "/page.html HTTP/1.1\r\n" + own + "\r\n" << true;
        QTest::newRow("the key cut short") << "GET /" + key.chopped(1) + "/page.html HTTP/1.1\r\n" + own + "\r\n" << true;
        QTest::newRow("the key with no page") << "GET /" + key + " HTTP/1.1\r\n" + own + "\r\n" << true;
        QTest::newRow("the key written with escapes") << "GET /%30" + key.mid(1) + "/page.html HTTP/1.1\r\n" + own + "\r\n" << true;
        QTest::newRow("a form posted") << "POST / HTTP/1.1\r\n" + own + "Origin: http://127.0.0.1:%1\r\n\r\n"
                                          "cmd=end_exam.html&bwdata=%3Ctab_attempt%3Eevil%3C%2Ftab_attempt%3E&e=bwend" << true;
        QTest::newRow("the browser's icon, unlogged") << "GET /favicon.ico HTTP/1.1\r\n" + own + "\r\n" << false;
    }
    void without_the_key_nothing_is_served()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, logged);
        s_individual_result &attempt = editor->preview_result;
        const QString list = attempt.screen_number_list;
        const int status = attempt.internal_exam_status;
        bw_test::fresh_home home;
        home.create_editor_log();
        const QByteArray answer = exchange(request.replace("%1", QByteArray::number(server->serverPort())), false);
        QVERIFY2(answer.startsWith("HTTP/1.1 404 Not Found\r\n"), answer.constData());
        QCOMPARE(body_of(answer), QByteArray());
        QCOMPARE(attempt.screen_number_list, list);
        QCOMPARE(attempt.internal_exam_status, status);
        QCOMPARE(attempt.tab_attempt, QString());
        const QString added = home.read_editor_log();
        QCOMPARE(added.contains(QStringLiteral("without the preview's key")), logged);
        QVERIFY2(!added.contains(QStringLiteral("0f1e2d3c4b5a")), qPrintable(added));
        // The same page asked with the key is there.
        if (request.startsWith("GET /page.html"))
            QCOMPARE(body_of(exchange(request)), QByteArray("<p>Page \xc3\xa9</p>"));
    }

    // The author's browser comes from the editor's opening page, a file: a
    // whole window's visit with the key is let in from there; nothing else
    // from another site is, key or not.
    void a_window_led_from_the_opening_page_is_let_in_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        const QByteArray own = "Host: 127.0.0.1:%1\r\n";
        const QByteArray from_a_file = "Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: navigate\r\n";
        QTest::newRow("a window, with the key") << "GET / HTTP/1.1\r\n" + own + from_a_file + "Sec-Fetch-Dest: document\r\n\r\n"
                                                << QByteArray("200");
        QTest::newRow("a frame, with the key") << "GET / HTTP/1.1\r\n" + own + from_a_file + "Sec-Fetch-Dest: iframe\r\n\r\n"
                                               << QByteArray("403");
        QTest::newRow("a picture, with the key")
            << "GET /page.html HTTP/1.1\r\n" + own + "Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: no-cors\r\nSec-Fetch-Dest: image\r\n\r\n"
            << QByteArray("403");
        QTest::newRow("a form, with the key")
            << "POST / HTTP/1.1\r\n" + own + from_a_file + "Sec-Fetch-Dest: document\r\nOrigin: null\r\n\r\ncmd=page.html&bwdata=x&e=bwend"
            << QByteArray("403");
    }
    void a_window_led_from_the_opening_page_is_let_in()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        request.replace("%1", QByteArray::number(server->serverPort()));
        QVERIFY2(exchange(request).startsWith("HTTP/1.1 " + status), request.constData());
        // Without the key, no visit is let in.
        QVERIFY(!exchange(request, false).startsWith("HTTP/1.1 200"));
    }

    // Only the build's own pages are served as pages. A style folder's file
    // (under "buttons/") or a picture is served only as a style sheet, a
    // picture or a font, with the browser told not to guess; a page, drawing,
    // document or script among them, or a file of no known kind, is not
    // served, asked for or posted for.
    void each_file_is_served_as_its_kind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<QByteArray>("type");  // empty: not served
        const QByteArray script = "<html><script>parent.document.body.id='owned'</script></html>";
        QTest::newRow("the build's page") << "/page.html" << QByteArray("<p>Page \xc3\xa9</p>") << false
                                          << QByteArray("text/html; charset=utf-8");
        QTest::newRow("the build's page, posted for") << "/page.html" << QByteArray("<p>Page \xc3\xa9</p>") << true
                                                      << QByteArray("text/html; charset=utf-8");
        QTest::newRow("style sheet") << "/style.css" << QByteArray("p{}") << false << QByteArray("text/css");
        QTest::newRow("a picture that holds a page") << "/x1.png" << script << false << QByteArray("image/png");
        QTest::newRow("a style's picture") << "/buttons/tick0.gif" << QByteArray("GIF89a") << false << QByteArray("image/gif");
        QTest::newRow("a style's picture in capitals") << "/buttons/Tick1.PNG" << QByteArray("\x89PNG") << false
                                                       << QByteArray("image/png");
        QTest::newRow("a style's font") << "/buttons/face.woff2" << QByteArray("wOF2") << false << QByteArray("font/woff2");
        QTest::newRow("a style's page") << "/buttons/evil.html" << script << false << QByteArray();
        QTest::newRow("a style's page, posted for") << "/buttons/evil.html" << script << true << QByteArray();
        QTest::newRow("a style's page in capitals") << "/buttons/evil.HTML" << script << false << QByteArray();
        QTest::newRow("a style's drawing") << "/buttons/evil.svg" << QByteArray("<svg><script>x</script></svg>") << false
                                           << QByteArray();
        QTest::newRow("a style's document") << "/buttons/evil.xml" << script << false << QByteArray();
        QTest::newRow("a style's script") << "/buttons/evil.js" << QByteArray("x()") << false << QByteArray();
        QTest::newRow("a page below the top") << "/sub/page.html" << script << false << QByteArray();
        QTest::newRow("a page of another spelling") << "/evil.htm" << script << false << QByteArray();
        QTest::newRow("a kind in a folder's name") << "/a.png/evil" << script << false << QByteArray();
        QTest::newRow("no kind") << "/screens_info" << QByteArray("<normal_screens>3,2</normal_screens>") << false
                                 << QByteArray();
    }
    void each_file_is_served_as_its_kind()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, posted);
        QFETCH(QByteArray, type);
        put_page(name, content);
        bw_test::fresh_home home;
        home.create_editor_log();
        const QByteArray answer = exchange(posted ? post("cmd=" + name.mid(1).toUtf8() + "&bwdata=x&e=bwend") : get(name.toUtf8()));
        const QByteArray head = answer.left(answer.indexOf("\r\n\r\n") + 2);
        QVERIFY2(head.contains("\r\nX-Content-Type-Options: nosniff\r\n"), head.constData());
        if (type.isEmpty()) {
            QVERIFY2(head.startsWith("HTTP/1.1 404 Not Found\r\n"), head.constData());
            QVERIFY2(head.contains("\r\nContent-type: application/octet-stream\r\n"), head.constData());
            QCOMPARE(body_of(answer), QByteArray());
            QVERIFY2(home.read_editor_log().contains(QStringLiteral("The preview serves no file of this kind: ") + name),
                     qPrintable(home.read_editor_log()));
        } else {
            QVERIFY2(head.startsWith("HTTP/1.1 200 OK\r\n"), head.constData());
            QVERIFY2(head.contains("\r\nContent-type: " + type + "\r\n"), head.constData());
            QCOMPARE(body_of(answer), content);
        }
    }

    void a_build_page_is_served_as_the_users_own_data()
    {
        QTest::addColumn<QString>("kept");  // what the page of the build's folder is
        QTest::newRow("a page the group may write") << "group-writable";
        QTest::newRow("its folder others may read") << "0755";
        QTest::newRow("a link to a file elsewhere") << "link";
    }
    // A build's pages below the data folder as an older program or a
    // restore may leave them: a page the group may write, or its folder
    // others may read, is served and shut to its owner; a page that is a link
    // to a file elsewhere is not served nor followed, and is told.
    void a_build_page_is_served_as_the_users_own()
    {
        QFETCH(QString, kept);
        bw_test::fresh_home home;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim.html"));
        QVERIFY(bw_test::write_file(victim, "<p>Theirs</p>"));
        editor->build_state.pages_folder = home.data_folder() + QStringLiteral("build/b1/");
        const QString page = editor->page_path(QStringLiteral("/page.html"));
        const bool linked = kept == QLatin1String("link");
        const QString opened = kept == QLatin1String("0755") ? QFileInfo(page).path() : page;
        if (linked)
            QVERIFY(QDir().mkpath(QFileInfo(page).path()) && QFile::link(victim, page));
        else
            put_page(QStringLiteral("/page.html"), "<p>Own</p>");
        if (!linked)
            QVERIFY(bw_test::set_mode(opened, kept == QLatin1String("0755") ? 0755 : 0664));
        const QByteArray answer = exchange(get("/page.html"));
        if (linked) {
            // Nothing of the file it leads to is served.
            QVERIFY2(whole(answer) && body_of(answer).isEmpty(), answer.constData());
            const QStringList told = bw_private_folder::told().filter(QDir::cleanPath(page));
            QVERIFY2(told.size() == 1 && told.first().contains(QStringLiteral("link")),
                     qPrintable(bw_private_folder::told().join(QLatin1Char('\n'))));
            QVERIFY(QFileInfo(page).isSymLink());
            QFile theirs(victim);
            QVERIFY(theirs.open(QIODevice::ReadOnly));
            QCOMPARE(theirs.readAll(), QByteArray("<p>Theirs</p>"));
            return;
        }
        QVERIFY2(answer.startsWith("HTTP/1.1 200 OK\r\n"), answer.constData());
        QCOMPARE(body_of(answer), QByteArray("<p>Own</p>"));
        QCOMPARE(bw_test::mode_of(opened), kept == QLatin1String("0755") ? 0700u : 0600u);
    }

    void post_in_three_writes_answered_once()
    {
        QTcpSocket *client = connect_client();
        QVERIFY(client);
        const QByteArray request = post("cmd=page.html&bwdata=%3Cscore%3E5%3C%2Fscore%3E&x=bwend");
        const qsizetype third = request.size() / 3;
        QByteArray answer;
        for (int i = 0; i < 3; ++i) {
            client->write(request.mid(i * third, i == 2 ? -1 : third));
            client->flush();
            if (i == 2)
                break;
            // Each part reaches the server as a read of its own and waits.
            QTRY_COMPARE(received(), (i + 1) * third);
            answer += client->readAll();
            QVERIFY(answer.isEmpty());
        }
        QTRY_VERIFY((answer += client->readAll(), whole(answer)));
        QCOMPARE(body_of(answer), QByteArray("<p>Page \xc3\xa9</p>"));
        QCOMPARE(answer.count("HTTP/1.1"), 1);
        QCOMPARE(editor->preview_result.result.get_string(QStringLiteral("score")), QStringLiteral("5"));
    }

    // The browser posts the attempt as a form of several parts, the end word
    // its last; what it sends may come in any number of reads. The post is
    // whole once the length it names has come, wherever the end word stands.
    void post_whole_by_its_length()
    {
        QTcpSocket *client = connect_client();
        QVERIFY(client);
        const QByteArray boundary = "----form7";
        QByteArray body;
        for (const auto &[name, value] : {std::pair<QByteArray, QByteArray>{"bwdata", "<score>7</score>"}, {"cmd", "page.html"}, {"bwend", "bwend"}})
            body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        body += "--" + boundary + "--\r\n";
        const QByteArray own = "127.0.0.1:" + QByteArray::number(server->serverPort());
        const QByteArray request = keyed("POST / HTTP/1.1\r\nHost: " + own + "\r\nOrigin: http://" + own
                                         + "\r\nContent-Type: multipart/form-data; boundary=" + boundary + "\r\nContent-Length: "
                                         + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        const qsizetype cut = request.indexOf("name=\"bwend\"") + 12;
        client->write(request.left(cut));
        client->flush();
        // The end word's name is in, the rest of the form is not: it waits.
        QTRY_COMPARE(received(), cut);
        client->write(request.mid(cut));
        QByteArray answer;
        QTRY_VERIFY((answer += client->readAll(), whole(answer)));
        QCOMPARE(body_of(answer), QByteArray("<p>Page \xc3\xa9</p>"));
        QCOMPARE(answer.count("HTTP/1.1"), 1);
        QCOMPARE(editor->preview_result.result.get_string(QStringLiteral("score")), QStringLiteral("7"));
        // Nothing of it is left over: the connection takes the next request.
        QCOMPARE(received(), 0);
        client->write(get("/index.html"));
        answer.clear();
        QTRY_VERIFY((answer += client->readAll(), whole(answer)));
        QCOMPARE(body_of(answer), QByteArray("<p>1,2,3</p>"));
    }

    // A length that is no length is refused.
    void post_of_a_false_length_refused_data()
    {
        QTest::addColumn<QByteArray>("length");
        QTest::newRow("not a number") << QByteArray("ten");
        QTest::newRow("negative") << QByteArray("-5");
        QTest::newRow("signed") << QByteArray("+21");
        QTest::newRow("a space inside") << QByteArray("2 1");
        QTest::newRow("two lengths") << QByteArray("30\r\nContent-Length: 31");
        QTest::newRow("a length and a transfer coding") << QByteArray("21\r\nTransfer-Encoding: chunked");
    }
    void post_of_a_false_length_refused()
    {
        QFETCH(QByteArray, length);
        const QByteArray own = "127.0.0.1:" + QByteArray::number(server->serverPort());
        const QByteArray answer = exchange("POST / HTTP/1.1\r\nHost: " + own + "\r\nOrigin: http://" + own + "\r\nContent-Length: " + length
                                           + "\r\n\r\ncmd=page.html&bwdata=%3Cscore%3E9%3C%2Fscore%3E&x=bwend");
        QVERIFY2(answer.startsWith("HTTP/1.1 400 "), answer.constData());
        QCOMPARE(editor->preview_result.result.get_string(QStringLiteral("score")), QString());
    }

    void interleaving_connections_answered_right()
    {
        QTcpSocket *a = connect_client();
        QTcpSocket *b = connect_client();
        QVERIFY(a && b);
        const QByteArray first = get("/page.html");
        const QByteArray second = get("/index.html");
        a->write(first.left(10));
        a->flush();
        QTRY_COMPARE(received(), 10);
        b->write(second.left(12));
        b->flush();
        QTRY_COMPARE(received(), 22);
        a->write(first.mid(10));
        b->write(second.mid(12));
        QByteArray from_a, from_b;
        QTRY_VERIFY((from_a += a->readAll(), whole(from_a)));
        QTRY_VERIFY((from_b += b->readAll(), whole(from_b)));
        QCOMPARE(body_of(from_a), QByteArray("<p>Page \xc3\xa9</p>"));
        QCOMPARE(body_of(from_b), QByteArray("<p>1,2,3</p>"));
    }

    void host_checked_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("localhost") << QByteArray() << QByteArray("200");
        QTest::newRow("other name") << QByteArray("evil.example:%1") << QByteArray("403");
        QTest::newRow("other port") << QByteArray("localhost:1") << QByteArray("403");
        QTest::newRow("no port") << QByteArray("127.0.0.1") << QByteArray("403");
        QTest::newRow("ours, then another") << QByteArray("localhost:%1\r\nHost: evil.example:%1") << QByteArray("400");
        QTest::newRow("another, then ours") << QByteArray("evil.example:%1\r\nhost: localhost:%1") << QByteArray("400");
        QTest::newRow("ours twice") << QByteArray("localhost:%1\r\nHost: localhost:%1") << QByteArray("400");
    }

    void host_checked()
    {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, status);
        QTcpSocket *client = connect_client();
        QVERIFY(client);
        host.replace("%1", QByteArray::number(server->serverPort()));
        client->write(get("/page.html", host));
        QByteArray answer;
        QTRY_VERIFY((answer += client->readAll(), whole(answer)));
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status + ' '), answer.left(100).constData());
        QCOMPARE(body_of(answer).isEmpty(), status != "200");
    }

    // A request larger than the preview takes can never be taken: the
    // browser is told so in an answer, and the connection ends; nothing of it
    // is held, nor taken.
    void oversized_request_refused_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        const QByteArray own = "Host: 127.0.0.1:%1\r\nOrigin: http://127.0.0.1:%1\r\n";
        QByteArray form = "cmd=page.html&bwdata=%3Cscore%3E9%3C%2Fscore%3E&x=";
        form += QByteArray(bw_edit::most_http_request_bytes - form.size() + 1, 'x') + "&e=bwend";
        QTest::newRow("a head that never ends") << "POST / HTTP/1.1\r\nX: " + QByteArray(bw_edit::most_http_request_bytes, 'x')
                                              << QByteArray("431");
        QTest::newRow("a post of its length")
            << "POST / HTTP/1.1\r\n" + own + "Content-Length: " + QByteArray::number(form.size()) + "\r\n\r\n" + form
            << QByteArray("413");
    }
    void oversized_request_refused()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        QTcpSocket *client = connect_client();
        QVERIFY(client);
        client->write(keyed(request.replace("%1", QByteArray::number(server->serverPort()))));
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += client->readAll(), whole(answer)), 20000);
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status + ' '), answer.left(200).constData());
        QVERIFY(answer.contains("\r\nConnection: close\r\n"));
        QTRY_COMPARE(client->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(editor->preview_result.result.get_string(QStringLiteral("score")), QString());
        QCOMPARE(received(), 0);
    }

    // Every request of a connection is answered, in the order sent, however
    // they arrive together; the first line is read by its grammar, so a name
    // may hold any word, "HTTP" too, and a line that is no request line is refused.
    void the_first_line_is_read_as_a_later_one_data()
    {
        QTest::addColumn<QByteArray>("before");  // what comes before a request for a page
        QTest::addColumn<QByteArray>("status");  // how it is answered
        QTest::newRow("a blank line") << QByteArray("\r\n") << QByteArray("200");
        QTest::newRow("blank lines of line feeds") << QByteArray("\n\r\n\n") << QByteArray("200");
        QTest::newRow("a line of no request") << QByteArray("HELLO\r\n\r\n") << QByteArray("400");
        QTest::newRow("a method the preview takes none of") << QByteArray("PUT /page.html HTTP/1.1\r\n\r\n") << QByteArray("400");
        QTest::newRow("a blank line, then no request") << QByteArray("\r\nHELLO\r\n\r\n") << QByteArray("400");
    }
    // On the editor's own server, as a browser meets it: what comes first on
    // a connection is read as what comes later on it. Blank lines before a
    // request are passed over; a first line that is none is answered 400.
    void the_first_line_is_read_as_a_later_one()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, status);
        QVERIFY(editor->start_preview_server(0));
        const quint16 port = editor->build_state.preview_port;
        const QByteArray page = "GET /" + editor->build_state.preview_key.toLatin1() + "/page.html HTTP/1.1\r\nHost: localhost:"
                                + QByteArray::number(port) + "\r\n\r\n";
        for (const bool first : {true, false}) {
            QTcpSocket client;
            client.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(client.waitForConnected(bw_test::wait_ms));
            client.write((first ? QByteArray() : page) + before + page);
            const QList<QByteArray> expected = first ? QList<QByteArray>{status} : QList<QByteArray>{"200", status};
            QByteArray stream;
            QList<QByteArray> got;
            const auto cut = [&] {
                stream += client.readAll();
                while (whole(stream)) {
                    const qsizetype end = stream.indexOf("\r\n\r\n");
                    const qsizetype at = stream.indexOf("Content-Length: ");
                    got << stream.mid(9, 3);
                    stream.remove(0, end + 4 + stream.mid(at + 16, stream.indexOf('\r', at) - at - 16).toLongLong());
                }
                return got.size() >= expected.size();
            };
            QTRY_VERIFY2(cut(), qPrintable(QStringLiteral("%1 answers, first %2").arg(got.size()).arg(first)));
            QCOMPARE(got, expected);
            // A refusal ends the connection; a page keeps it for the next request.
            if (status == "400")
                QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
            else
                QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
        }
    }
    void requests_read_by_their_grammar_data()
    {
        QTest::addColumn<QByteArray>("requests");
        QTest::addColumn<QList<QByteArray>>("answers");  // status and body of each, in order
        const QByteArray own = "Host: localhost:%1\r\n";
        const QByteArray get_page = "GET /page.html HTTP/1.1\r\n" + own + "\r\n";
        const QByteArray get_index = "GET /index.html HTTP/1.1\r\n" + own + "\r\n";
        const QByteArray page = "200 <p>Page \xc3\xa9</p>";
        const QByteArray index = "200 <p>1,2,3</p>";
        const QByteArray form = "cmd=page.html&bwdata=%3Cscore%3E5%3C%2Fscore%3E&x=bwend";
        const QByteArray posted = "POST / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nOrigin: http://127.0.0.1:%1\r\nContent-Length: "
                                  + QByteArray::number(form.size()) + "\r\n\r\n" + form;
        QTest::newRow("two pages in one write") << get_page + get_index << QList<QByteArray>{page, index};
        QTest::newRow("three, the same page twice") << get_index + get_page + get_index << QList<QByteArray>{index, page, index};
        QTest::newRow("a post, then a page") << posted + get_index << QList<QByteArray>{page, index};
        // A post that names no length has no body: what follows its head is the next request.
        QTest::newRow("a post of no length, then a page")
            << "POST / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nOrigin: http://127.0.0.1:%1\r\n\r\n" + get_index
            << QList<QByteArray>{"411 ", index};
        // However long its form: it is read as the next request, and refused.
        QTest::newRow("a post of no length, its form, then a page")
            << "POST / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nOrigin: http://127.0.0.1:%1\r\n\r\n" + form + get_index
            << QList<QByteArray>{"411 ", "400 "};
        // A field line is one by the grammar, or the request is refused.
        QTest::newRow("a space before a colon") << "GET /page.html HTTP/1.1\r\nHost : localhost:%1\r\n\r\n" + get_index
                                                << QList<QByteArray>{"400 "};
        QTest::newRow("a tab before a colon") << "GET /page.html HTTP/1.1\r\n" + own + "Accept\t: */*\r\n\r\n" + get_index
                                              << QList<QByteArray>{"400 "};
        QTest::newRow("a folded line") << "GET /page.html HTTP/1.1\r\n" + own + "Accept: text/html,\r\n */*\r\n\r\n" + get_index
                                       << QList<QByteArray>{"400 "};
        QTest::newRow("a line of no colon") << "GET /page.html HTTP/1.1\r\n" + own + "Accept\r\n\r\n" + get_index
                                            << QList<QByteArray>{"400 "};
        QTest::newRow("a lone carriage return") << "GET /page.html HTTP/1.1\r\n" + own + "Accept: a\rb\r\n\r\n" + get_index
                                                << QList<QByteArray>{"400 "};
        QTest::newRow("a head of line feeds alone") << QByteArray("GET /page.html HTTP/1.1\nHost: localhost:%1\n\n")
                                                    << QList<QByteArray>{"400 "};
        QTest::newRow("a page, then a head of line feeds alone")
            << get_page + "GET /index.html HTTP/1.1\nHost: localhost:%1\n" << QList<QByteArray>{page, "400 "};
        QTest::newRow("a field with a tab in its value") << "GET /page.html HTTP/1.1\r\n" + own + "Accept: a\tb\r\n\r\n" + get_index
                                                         << QList<QByteArray>{page, index};
        QTest::newRow("a refused request, then a page")
            << "GET / HTTP/1.1\r\nHost: evil.example:%1\r\n\r\n" + get_page << QList<QByteArray>{"403 ", page};
        QTest::newRow("a name holding HTTP") << "GET /HTTP.html HTTP/1.1\r\n" + own + "\r\n" << QList<QByteArray>{"200 named"};
        QTest::newRow("a name holding HTTP and a space's escape")
            << "GET /pictures/a%20HTTP%2F1.1.png HTTP/1.1\r\n" + own + "\r\n" << QList<QByteArray>{"200 spaced"};
        QTest::newRow("a query holding HTTP") << "GET /page.html?v=HTTP/1.1 HTTP/1.1\r\n" + own + "\r\n"
                                              << QList<QByteArray>{page};
        QTest::newRow("an older version") << "GET /page.html HTTP/1.0\r\n" + own + "\r\n" << QList<QByteArray>{page};
        QTest::newRow("two spaces in the line") << "GET  /page.html HTTP/1.1\r\n" + own + "\r\n" << QList<QByteArray>{"400 "};
        QTest::newRow("a space in the name") << "GET /page .html HTTP/1.1\r\n" + own + "\r\n" << QList<QByteArray>{"400 "};
        QTest::newRow("no version") << "GET /page.html\r\n" + own + "\r\n" << QList<QByteArray>{"400 "};
        QTest::newRow("a version of no kind") << "GET /page.html HTTP/9.9\r\n" + own + "\r\n" << QList<QByteArray>{"400 "};
        QTest::newRow("a tab in the name") << "GET /page\t.html HTTP/1.1\r\n" + own + "\r\n" << QList<QByteArray>{"400 "};
        QTest::newRow("a page, then no request") << get_page + "HELLO\r\n\r\n" << QList<QByteArray>{page, "400 "};
        // A request for a page has no body: what it names as one is never read as the next request.
        QTest::newRow("a page with a body")
            << "GET /page.html HTTP/1.1\r\n" + own + "Content-Length: " + QByteArray::number(get_index.size()) + "\r\n\r\n" + get_index
            << QList<QByteArray>{"400 "};
        QTest::newRow("a page of no body, then a page") << "GET /page.html HTTP/1.1\r\n" + own + "Content-Length: 0\r\n\r\n" + get_index
                                                        << QList<QByteArray>{page, index};
        QTest::newRow("a transfer coding") << "POST / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nOrigin: http://127.0.0.1:%1\r\n"
                                              "Transfer-Encoding: chunked\r\n\r\n5\r\nbwend\r\n0\r\n\r\n" + get_index
                                           << QList<QByteArray>{"501 "};
    }
    void requests_read_by_their_grammar()
    {
        QFETCH(QByteArray, requests);
        QFETCH(QList<QByteArray>, answers);
        put_page("/HTTP.html", "named");
        put_page("/pictures/a HTTP/1.1.png", "spaced");
        QTcpSocket *client = connect_client();
        QVERIFY(client);
        client->write(keyed(requests.replace("%1", QByteArray::number(server->serverPort()))));
        QByteArray stream;
        QList<QByteArray> got;
        const auto cut = [&] {
            stream += client->readAll();
            while (whole(stream)) {
                const qsizetype end = stream.indexOf("\r\n\r\n");
                const qsizetype at = stream.indexOf("Content-Length: ");
                const qsizetype length = stream.mid(at + 16, stream.indexOf('\r', at) - at - 16).toLongLong();
                got << stream.mid(9, 4) + stream.mid(end + 4, length);
                stream.remove(0, end + 4 + length);
            }
            return got.size() >= answers.size();
        };
        QTRY_VERIFY2(cut(), qPrintable(QStringLiteral("%1 answers").arg(got.size())));
        QCOMPARE(got, answers);
        // Nothing more comes, and nothing is left waiting.
        QTRY_COMPARE(received(), 0);
        QVERIFY(client->waitForReadyRead(200) == false || (stream += client->readAll()).isEmpty());
        // A post is taken only when it is answered; one refused leaves the attempt as it was.
        if (requests.startsWith("POST"))
            QCOMPARE(editor->preview_result.result.get_string(QStringLiteral("score")),
                     answers.first().startsWith("200") ? QStringLiteral("5") : QString());
    }

    // HEAD is answered with the head GET would have, and no body: the next
    // answer on the connection follows it at once.
    void a_head_is_answered_as_get_is()
    {
        QTcpSocket *client = connect_client();
        QVERIFY(client);
        const QByteArray own = "Host: localhost:" + QByteArray::number(server->serverPort()) + "\r\n\r\n";
        client->write(keyed("HEAD /page.html HTTP/1.1\r\n" + own + "GET /page.html HTTP/1.1\r\n" + own));
        QByteArray stream;
        QTRY_VERIFY((stream += client->readAll(), stream.count("\r\n\r\n") == 2 && whole(stream.mid(stream.indexOf("\r\n\r\n") + 4))));
        const QByteArray first = stream.left(stream.indexOf("\r\n\r\n") + 4);
        const QByteArray second = stream.mid(first.size());
        const auto without_date = [](QByteArray answer) {
            const qsizetype at = answer.indexOf("\r\nDate: ");
            return answer.remove(at, answer.indexOf("\r\n", at + 2) - at);
        };
        QVERIFY2(first.startsWith("HTTP/1.1 200 OK\r\n"), first.constData());
        QCOMPARE(without_date(first), without_date(second.left(first.size())));
        QCOMPARE(body_of(second), QByteArray("<p>Page \xc3\xa9</p>"));
    }

    // A post larger than the preview takes is told so as soon as its stated
    // length has come, however slowly its body follows.
    void an_oversized_post_is_told_at_once()
    {
        QTcpSocket *client = connect_client();
        QVERIFY(client);
        const QByteArray own = "127.0.0.1:" + QByteArray::number(server->serverPort());
        client->write(keyed("POST / HTTP/1.1\r\nHost: " + own + "\r\nOrigin: http://" + own + "\r\nContent-Length: "
                            + QByteArray::number(bw_edit::most_http_request_bytes + 1) + "\r\n\r\ncmd=page.html&bwdata="));
        QByteArray answer;
        QTRY_VERIFY((answer += client->readAll(), whole(answer)));
        QVERIFY2(answer.startsWith("HTTP/1.1 413 "), answer.constData());
        QVERIFY(answer.contains("\r\nConnection: close\r\n"));
        QCOMPARE(client->state(), QAbstractSocket::ConnectedState);
        // The rest, sent on, is let go; then the connection ends.
        client->write(QByteArray(bw_edit::most_http_request_bytes, 'x'));
        QTRY_COMPARE(client->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(received(), 0);
        QCOMPARE(editor->preview_result.result.get_string(QStringLiteral("score")), QString());
    }

    void end_exam_after_close_is_filled()
    {
        // A closed attempt's posted end gets the filled page, not the raw template.
        put_page("/end_exam.html", "<p>__user_display_name__ end</p>");
        editor->preview_result.internal_exam_status = 3;
        editor->user_record = bw_string(QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
        QTcpSocket *client = connect_client();
        QVERIFY(client);
        client->write(post("cmd=end_exam.html&bwdata=x&z=bwend"));
        QByteArray answer;
        QTRY_VERIFY((answer += client->readAll(), whole(answer)));
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK"));
        QCOMPARE(body_of(answer), QByteArray("<p>\u2068Ann Lee\u2069 end</p>"));
    }

    void end_exam_scored_over_the_socket_and_reloaded()
    {
        // Buttons and true/false fully marked; a menu's middle choice.
        calc_fixture::screen choices;
        choices.kinds = QStringLiteral("1,3");
        choices.marks = QStringList{QStringLiteral("200,0"), QStringLiteral("100,0,0")};
        choices.figures = QStringLiteral("300,0,0,100000,-999900");
        choices.names = QStringLiteral("b0,t0");
        choices.answers = QStringLiteral("1,1");
        choices.reported = QStringLiteral("300,0,300");
        calc_fixture::screen menu;
        menu.kinds = QStringLiteral("11");
        menu.marks = QStringList{QStringLiteral("0,100,50")};
        menu.figures = QStringLiteral("100,0,0,100000,-999900");
        menu.names = QStringLiteral("m1");
        menu.answers = QStringLiteral("2");
        menu.reported = QStringLiteral("100,0,50");
        s_individual_result started = calc_fixture::attempt({choices, menu});
        const QString run_data = started.result.text;
        started.result = bw_string();
        editor->preview_result = started;
        editor->content_record = bw_string(QStringLiteral("<name>Capitals</name><bwid>content-1</bwid>"));
        editor->user_record = bw_string(QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
        put_page("/end_exam.html", "<bw_main_page><h1>__title__</h1><p>__user_display_name__ __overall_score__/__overall_max__ "
                                   "__percent_str__</p></bw_main_page>");

        // Before the end is posted a reload has no figures to show.
        const QByteArray early = body_of(exchange(get("/end_exam.html")));
        QVERIFY2(!early.contains("Ann Lee"), early.constData());
        QVERIFY2(early.contains("<h1>Capitals</h1>"), early.constData());

        const QByteArray answer =
            exchange(post("cmd=end_exam.html&bwdata=" + QUrl::toPercentEncoding(run_data) + "&end=bwend"));
        const QByteArray expected("<h1>\u2068Capitals\u2069</h1><p>\u2068Ann Lee\u2069 3.50/4.00 87.50%</p>");
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK"));
        QVERIFY(answer.contains("\r\nContent-type: text/html; charset=utf-8\r\n"));
        QCOMPARE(body_of(answer), expected);
        QCOMPARE(editor->preview_result.internal_exam_status, 3);
        QCOMPARE(editor->preview_result.result.get_string(QStringLiteral("qalist")), QStringLiteral("[[1,1],[2]]"));

        // A reload shows the same figures without scoring again.
        const qint64 ended = editor->preview_result.end_time;
        const QByteArray reload = exchange(get("/end_exam.html"));
        QVERIFY(reload.startsWith("HTTP/1.1 200 OK"));
        QCOMPARE(body_of(reload), expected);
        QCOMPARE(editor->preview_result.end_time, ended);
    }
    // Another site's page in the author's browser may post to the preview or
    // load its start page; only the preview's own pages may.
    void requests_of_other_sites_refused_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("served");
        const QByteArray form = "cmd=page.html&bwdata=%3Cscore%3E9%3C%2Fscore%3E&x=bwend";
        const QByteArray post_head = "POST / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n";
        QTest::newRow("post from another site") << post_head + "Origin: http://evil.example\r\n\r\n" + form << false;
        QTest::newRow("post from another port") << post_head + "Origin: http://127.0.0.1:1\r\n\r\n" + form << false;
        QTest::newRow("post of no origin") << post_head + "Origin: null\r\n\r\n" + form << false;
        QTest::newRow("post of the preview") << post_head + "Origin: http://127.0.0.1:%1\r\n\r\n" + form << true;
        QTest::newRow("post of the preview by name") << post_head + "Origin: http://localhost:%1\r\n\r\n" + form << true;
        QTest::newRow("fetch site cross-site") << post_head + "Sec-Fetch-Site: cross-site\r\n\r\n" + form << false;
        QTest::newRow("fetch site same-origin") << post_head + "Sec-Fetch-Site: same-origin\r\n\r\n" + form << true;
        QTest::newRow("origin agrees, fetch site not")
            << post_head + "Origin: http://127.0.0.1:%1\r\nSec-Fetch-Site: cross-site\r\n\r\n" + form << false;
        QTest::newRow("referer of another site") << post_head + "Referer: http://evil.example/x\r\n\r\n" + form << false;
        QTest::newRow("referer of the preview") << post_head + "Referer: http://localhost:%1/q1.html\r\n\r\n" + form
                                                << true;
        QTest::newRow("referer of a look-alike host")
            << post_head + "Referer: http://localhost:%1.evil.example/\r\n\r\n" + form << false;
        QTest::newRow("post that names no sender") << post_head + "\r\n" + form << false;
        QTest::newRow("start page loaded by another site")
            << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nSec-Fetch-Site: cross-site\r\n\r\n") << false;
        QTest::newRow("start page opened by the author")
            << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nSec-Fetch-Site: none\r\n\r\n") << true;
    }
    void requests_of_other_sites_refused()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, served);
        editor->preview_result.internal_exam_status = 2;
        const QByteArray answer = exchange(request.replace("%1", QByteArray::number(server->serverPort())));
        QVERIFY2(answer.startsWith(served ? "HTTP/1.1 200 OK" : "HTTP/1.1 403 Forbidden"), answer.constData());
        if (request.startsWith("POST"))
            QCOMPARE(editor->preview_result.result.get_string(QStringLiteral("score")),
                     served ? QStringLiteral("9") : QString());
        else
            QCOMPARE(editor->preview_result.internal_exam_status, 2);
    }

    // A connection that began a request and never finished it, or that waits
    // idle after its answers, is closed; nothing a browser holds is kept.
    void unfinished_request_is_closed_in_time()
    {
        QTcpSocket *slow = connect_client();
        QTcpSocket *idle = connect_client();
        QVERIFY(slow && idle);
        slow->write("GET ");
        idle->write(get("/page.html"));
        QByteArray answer;
        QTRY_VERIFY((answer += idle->readAll(), whole(answer)));
        QTRY_COMPARE(received(), 4);
        const QList<connection_handler *> handlers = editor->findChildren<connection_handler *>();
        QCOMPARE(handlers.size(), 2);
        for (connection_handler *handler : handlers) {
            QVERIFY(handler->browser);
            QVERIFY(!handler->authenticated);
            // The time-out's slot, called at once.
            QMetaObject::invokeMethod(handler, "unauthenticated_check");
        }
        QTRY_COMPARE(slow->state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(idle->state(), QAbstractSocket::UnconnectedState);
    }

    // On the real server, browsers holding every place cannot keep out a new
    // connection, such as the build program's.
    void idle_browsers_leave_room()
    {
        bw_server *real = new bw_server(editor);
        real->wait_for_end = false;
        QVERIFY(real->listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> held;
        for (int i = 0; i < bw_server::max_connections; ++i) {
            QTcpSocket *socket = new QTcpSocket(this);
            clients << socket;
            socket->connectToHost(QHostAddress::LocalHost, real->serverPort());
            QVERIFY(socket->waitForConnected(bw_test::wait_ms));
            socket->write("GET ");
            held << socket;
        }
        QTRY_COMPARE(real->live_connections, bw_server::max_connections);
        const auto all_browsers = [&] {
            const QList<connection_handler *> handlers = editor->findChildren<connection_handler *>();
            return handlers.size() == bw_server::max_connections
                   && std::all_of(handlers.begin(), handlers.end(), [](connection_handler *h) { return h->browser; });
        };
        QTRY_VERIFY(all_browsers());
        QTcpSocket *build = new QTcpSocket(this);
        clients << build;
        build->connectToHost(QHostAddress::LocalHost, real->serverPort());
        QVERIFY(build->waitForConnected(bw_test::wait_ms));
        QTRY_COMPARE(held.first()->state(), QAbstractSocket::UnconnectedState);
        // The server decided in the turn that took the newcomer in: it is held, not dropped.
        const QList<connection_handler *> handlers = editor->findChildren<connection_handler *>();
        QVERIFY(std::any_of(handlers.begin(), handlers.end(), [build](const connection_handler *h) {
            return h->socket && h->socket->peerPort() == build->localPort() && !h->dropped;
        }));
        QCOMPARE(build->state(), QAbstractSocket::ConnectedState);
        delete real;
    }

    // What a request names is written to the log on one line, bounded, and
    // requests together write few lines.
    void unknown_paths_logged_bounded()
    {
        bw_test::fresh_home home;
        home.create_editor_log();
        // A page the posted form names can hold any character; one the
        // first line names no control character, but other separators.
        const QByteArray forged = "x%0D%0A2026-01-01 00:00:00%09Forged line%0D%0A/y" + QByteArray(100000, 'a');
        const QByteArray own = "127.0.0.1:" + QByteArray::number(server->serverPort());
        QByteArray answer = exchange("POST / HTTP/1.1\r\nHost: " + own + "\r\nOrigin: http://" + own + "\r\n\r\ncmd=" + forged
                                     + "&bwdata=x&e=bwend");
        QVERIFY2(answer.startsWith("HTTP/1.1 404"), answer.left(200).constData());
        answer = exchange("GET /y\xE2\x80\xA8" "2026-01-02\xE2\x80\xA9" "2026-01-03 HTTP/1.1\r\nHost: localhost:"
                          + QByteArray::number(server->serverPort()) + "\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 404"), answer.left(200).constData());
        for (int i = 0; i < 30; ++i)
            exchange(get("/missing-" + QByteArray::number(i) + ".html"));
        const QString log = home.read_editor_log();
        QVERIFY2(log.size() < 8000, qPrintable(QString::number(log.size())));
        QVERIFY(!log.contains(QStringLiteral("\n2026-01-01")));
        QVERIFY2(log.contains(QStringLiteral("/x%0D%0A2026-01-01")), qPrintable(log.left(600)));
        // Separators that end a line for some readers are written as their bytes too.
        QVERIFY(!log.contains(QChar(0x2028)) && !log.contains(QChar(0x2029)));
        QVERIFY2(log.contains(QStringLiteral("/y%E2%80%A82026-01-02%E2%80%A92026-01-03")), qPrintable(log.left(600)));
        // The line says who asked for what.
        QVERIFY2(log.contains(QStringLiteral("The browser asked for a file the build did not make: /missing-0.html")),
                 qPrintable(log.left(600)));
        QVERIFY(log.count(QStringLiteral("did not make")) <= 10);
    }
    // A peer that sends thousands of requests at once and reads none of the
    // answers is answered only as far as it reads: the editor holds no more
    // than a few answers for it, and goes on with its other work meanwhile.
    // Read, every request is answered in turn.
    void a_peer_that_reads_nothing_holds_little()
    {
        const QByteArray one = "GET /x HTTP/1.1\r\nHost: localhost:" + QByteArray::number(server->serverPort()) + "\r\n\r\n";
        const int count = 3 * 1024 * 1024 / int(one.size());
        QTcpSocket *client = connect_client();
        QVERIFY(client);
        client->setReadBufferSize(1);
        client->write(one.repeated(count));
        connection_handler *handler = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((handler = editor->findChild<connection_handler *>()) && handler->socket, bw_test::wait_ms);
        // Every answer is kept until it leaves, so once the system takes no
        // more, the answers waiting show how far the editor went on.
        QTRY_VERIFY_WITH_TIMEOUT(handler->behind(), bw_test::wait_ms);
        QVERIFY2(handler->socket->bytesToWrite() < connection_handler::most_unread_bytes + 1024,
                 qPrintable(QString::number(handler->socket->bytesToWrite())));
        QVERIFY(!handler->buffer.isEmpty());
        client->setReadBufferSize(0);
        // Counted as they come; what is kept between reads is too short to hold a whole status line.
        const QByteArray status = "HTTP/1.1 404 ";
        int answered = 0;
        QByteArray pending;
        QTRY_VERIFY_WITH_TIMEOUT((pending += client->readAll(), answered += int(pending.count(status)),
                                  pending = pending.right(status.size() - 1), answered == count),
                                 bw_test::wait_ms * 10);
    }
};


BW_TEST_MAIN(test_bw_edit_preview_server)
#include "test_bw_edit_preview_server.moc"
