// The stand-in station's transport: requests cut from the byte stream and
// deciphered, replies enciphered and framed, the faults the test asks for, and
// the test's own commands on standard input.
#include "bw_station.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <unistd.h>

const char *const bw_station::db_name = "station_db";

namespace {
const QByteArray request_end = "<bwend><bwend>";
const QByteArray body_start = "<bw_msg>";
const QByteArray body_end = "</bw_msg>";
const QByteArray session_start = "Session: <session_id>";
const QByteArray session_end = "</session_id>";
const int split_delay_ms = 100;
const char web_page[] = "<html><head><title>503</title></head><body><h1>Unavailable</h1>"
                        "<p>The service is <b>closed</b> for upkeep &amp; will return soon.</p>"
                        "</body></html>";
}

bw_station::bw_station(QObject *parent, int extra_users, int chunks_per_pack_)
    : QObject(parent), control(nullptr), chunks_per_pack(qMax(1, chunks_per_pack_))
{
    cipher.initialize();

    // To answer a new command of the editor: write its handler and add it here.
    commands.insert(QStringLiteral("database_log_on"), &bw_station::log_on);
    commands.insert(QStringLiteral("server_log_on"), &bw_station::log_on);
    commands.insert(QStringLiteral("log_off"), &bw_station::log_off);
    commands.insert(QStringLiteral("stay_alive"), &bw_station::stay_alive);
    commands.insert(QStringLiteral("send_whole_database"), &bw_station::send_whole_database);
    commands.insert(QStringLiteral("sync_database"), &bw_station::sync_database);
    commands.insert(QStringLiteral("send_pack"), &bw_station::send_pack);
    commands.insert(QStringLiteral("send_status_info"), &bw_station::send_status_info);
    commands.insert(QStringLiteral("editor_c_edit_upload_part"), &bw_station::upload_part);
    commands.insert(QStringLiteral("editor_c_edit_new_version_settings"), &bw_station::new_version_settings);
    commands.insert(QStringLiteral("editor_content_download"), &bw_station::content_download);
    commands.insert(QStringLiteral("editor_log_request"), &bw_station::log_request);
    commands.insert(QStringLiteral("report_request"), &bw_station::report_request);
    commands.insert(QStringLiteral("db_settings_change"), &bw_station::db_settings_change);
    commands.insert(QStringLiteral("editor_user_groups_change"), &bw_station::user_groups_change);
    commands.insert(QStringLiteral("editor_accounts_change"), &bw_station::accounts_change);
    commands.insert(QStringLiteral("editor_new_user_groups"), &bw_station::new_user_groups);
    commands.insert(QStringLiteral("editor_new_accounts"), &bw_station::new_accounts);
    commands.insert(QStringLiteral("send_change_history"), &bw_station::send_change_history);
    for (const auto &[name, command] : users_commands())
        commands.insert(name, command);
    add_content_commands();

    control_commands.insert(QStringLiteral("option"), &bw_station::set_option);
    control_commands.insert(QStringLiteral("misbehave"), &bw_station::misbehave);
    control_commands.insert(QStringLiteral("release"), &bw_station::release);
    control_commands.insert(QStringLiteral("close"), &bw_station::close_sockets);
    control_commands.insert(QStringLiteral("push"), &bw_station::push);
    control_commands.insert(QStringLiteral("create"), &bw_station::create_record);
    control_commands.insert(QStringLiteral("amend"), &bw_station::amend_record);
    control_commands.insert(QStringLiteral("delete"), &bw_station::delete_record);
    control_commands.insert(QStringLiteral("change_many"), &bw_station::change_many);
    control_commands.insert(QStringLiteral("quit"), &bw_station::quit);
    add_home_commands();
    add_user_results_commands();
    add_result_change_commands();
    add_fault_commands();
    add_settings_commands();

    options.insert(QStringLiteral("version_number"), QStringLiteral("4.0.700"));
    options.insert(QStringLiteral("editor_minimum_version"), QStringLiteral("4.0.0"));
    options.insert(QStringLiteral("max_logged_on_users"), QStringLiteral("10"));
    // A station lets on no candidate; a test of a candidate's own window lowers it.
    options.insert(QStringLiteral("lowest_log_on_type"), QStringLiteral("2"));
    options.insert(QStringLiteral("lrs"), QStringLiteral("<live>2</live>"));
    options.insert(QStringLiteral("prs"), QStringLiteral("<paused>1</paused>"));

    make_fixture(extra_users);
    whole_database = whole_database_packs(true);

    connect(&server, &QTcpServer::newConnection, this, &bw_station::new_connection);
    control = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(control, &QSocketNotifier::activated, this, &bw_station::control_read);
}

bool bw_station::listen(quint16 port)
{
    return server.listen(QHostAddress::LocalHost, port);
}

quint16 bw_station::port() const
{
    return server.serverPort();
}

void bw_station::print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void bw_station::new_connection()
{
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QIODevice::readyRead, this, &bw_station::socket_read);
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket]() {
            buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void bw_station::socket_read()
{
    QTcpSocket *socket = qobject_cast<QTcpSocket *>(sender());
    if (!socket)
        return;
    buffers[socket] += socket->readAll();
    // A request may close the socket, which takes its buffer with it.
    while (buffers.contains(socket)) {
        QByteArray &buffer = buffers[socket];
        const qsizetype end = buffer.indexOf(request_end);
        if (end < 0)
            return;
        const QByteArray request = buffer.left(end);
        buffer.remove(0, end + request_end.size());
        handle_request(socket, request);
    }
}

void bw_station::handle_request(QTcpSocket *socket, const QByteArray &request)
{
    s_station_request current;
    current.socket = socket;
    QString session_id;
    const qsizetype at = request.indexOf(session_start);
    if (at >= 0) {
        const qsizetype from = at + session_start.size();
        session_id = QString::fromUtf8(request.mid(from, request.indexOf(session_end, from) - from));
    }
    const qsizetype start = request.indexOf(body_start);
    const qsizetype stop = request.lastIndexOf(body_end);
    if (start < 0 || stop < start) {
        std::fprintf(stderr, "bw_station: a request without a body\n");
        return;
    }
    const QByteArray body = request.mid(start + body_start.size(), stop - start - body_start.size());

    QString text;
    if (body.startsWith('<')) {
        current.plain = true;
        text = QString::fromUtf8(body);
    } else {
        // Once logged on the editor enciphers with the session's keys; before,
        // with the default keys behind a prefix that ends at the first "<".
        if (sessions.contains(session_id)) {
            const s_station_session &session = sessions[session_id];
            text = bw_string::from_utf8_to_zero(cipher.decrypt(body, session.key_1, session.key_2));
            if (text.startsWith(QLatin1Char('<')))
                current.session_id = session_id;
        }
        if (current.session_id.isEmpty()) {
            text = cipher.decrypt_to_string(body);
            text = text.mid(qMax<qsizetype>(0, text.indexOf(QLatin1Char('<'))));
        }
    }
    current.message.text = text;
    current.command = current.message.get_string(QStringLiteral("cmd"));
    print(QStringLiteral("received ") + current.command);
    last_socket = socket;
    last_plain = current.plain;
    if (!current.session_id.isEmpty())
        last_session_id = current.session_id;
    take_misbehaviour(current.command, current.misbehaviour);
    if (current.misbehaviour.kind == QLatin1String("unread")) {
        // Lost before the station read it: nothing is made, nothing answered.
        print(QStringLiteral("unread ") + current.command);
        return;
    }
    // The logs each table holds before the command, for its notices.
    QHash<QString, qint64> logs_before;
    for (const s_station_table &each : std::as_const(tables))
        logs_before.insert(each.name, each.logs.size());
    const qint64 settings_logs_before = settings_logs.logs.size();

    const auto found = commands.constFind(current.command);
    if (current.misbehaviour.kind == QLatin1String("refuse")) {
        // Refused as a station refuses what it will not do: nothing changes.
        print(QStringLiteral("refused ") + current.command);
        current.replies << QStringLiteral("<cmd>error</cmd><explanation>The station refused ") + current.command
                               + QStringLiteral("</explanation>");
    } else if (found == commands.constEnd())
        current.replies << QStringLiteral("<cmd>error</cmd><explanation>The stand-in station does not know "
                                          "the command ")
                               + current.command + QStringLiteral("</explanation>");
    else
        (this->*found.value())(current);
    // A station answers every request: one whose handler has nothing to say
    // is answered that it was received, and so is every change, whatever
    // data-change notices it brings (they follow the answer).
    static const QSet<QString> changes = {
        QStringLiteral("db_settings_change"),     QStringLiteral("editor_users_change"),
        QStringLiteral("editor_user_groups_change"), QStringLiteral("editor_accounts_change"),
        QStringLiteral("editor_content_change"),  QStringLiteral("editor_c_edit_change"),
        QStringLiteral("editor_c_edit_create_screen"), QStringLiteral("email_user_details"),
        QStringLiteral("force_pause"),            QStringLiteral("force_finish"),
        QStringLiteral("set_server_reject_message")};
    const auto is_cmd = [](const QString &record, const char *cmd) {
        return bw_string(record).get_string(QStringLiteral("cmd")) == QLatin1String(cmd);
    };
    if (current.replies.isEmpty()
        || (changes.contains(current.command)
            && std::none_of(current.replies.cbegin(), current.replies.cend(), [&](const QString &record) {
                   return is_cmd(record, "command_received") || is_cmd(record, "error");
               })))
        current.replies.prepend(QStringLiteral("<cmd>command_received</cmd>"));
    // What the station tells its editors of the data follows the answer.
    static const QSet<QString> syncs = {QStringLiteral("stay_alive"), QStringLiteral("sync_database"),
                                        QStringLiteral("send_whole_database")};
    if (!syncs.contains(current.command))
        std::stable_partition(current.replies.begin(), current.replies.end(),
                              [&](const QString &record) { return !is_cmd(record, "sync_update"); });
    // The option "notify_changes" sends the editor that made a change the
    // sync update of the logs it wrote, as a station notifies its editors,
    // where the command's own replies carry none.
    if (options.value(QStringLiteral("notify_changes")) == QLatin1String("1")
        && !current.replies.join(QString()).contains(QStringLiteral("<cmd>sync_update</cmd>"))) {
        QStringList chunks;
        for (const s_station_table &each : std::as_const(tables))
            if (each.logs.size() > logs_before.value(each.name))
                chunks << sync_chunk(each, logs_before.value(each.name) - 1);
        if (settings_logs.logs.size() > settings_logs_before)
            chunks << sync_chunk(settings_logs, settings_logs_before - 1);
        if (!chunks.isEmpty())
            current.replies << QStringLiteral("<cmd>sync_update</cmd><bw_data>")
                                   + QString::fromLatin1(package(chunks.join(QString()))) + QStringLiteral("</bw_data>");
    }
    answer(current);
    if (current.end_session)
        sessions.remove(current.session_id);
}

bool bw_station::take_misbehaviour(const QString &command, s_misbehaviour &found)
{
    for (qsizetype i = 0; i < misbehaviours.size(); ++i) {
        s_misbehaviour &fault = misbehaviours[i];
        if (!fault.on.isEmpty() && fault.on != command)
            continue;
        found = fault;
        if (--fault.count <= 0)
            misbehaviours.removeAt(i);
        return true;
    }
    return false;
}

QByteArray bw_station::frame_reply(const s_station_request &request, const QString &record)
{
    QByteArray envelope;
    if (request.plain) {
        envelope = record.toUtf8();
    } else {
        const QByteArray inner = (QStringLiteral("<bw_msg>") + record + QStringLiteral("</bw_msg>")).toUtf8();
        const auto session = sessions.constFind(request.session_id);
        if (request.session_id.isEmpty() || session == sessions.constEnd())
            envelope = cipher.encrypt_array(inner);
        else
            envelope = cipher.encrypt(inner, session->key_1, session->key_2);
    }
    const QByteArray body = "<bw_msg>" + envelope + "</bw_msg><bw_ed_end>";
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: keep-alive\r\n"
           "Content-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void bw_station::answer(s_station_request &request)
{
    QPointer<QTcpSocket> socket = request.socket;
    if (!socket)
        return;
    const QString kind = request.misbehaviour.kind;
    if (kind == QLatin1String("close")) {
        socket->disconnectFromHost();
        return;
    }
    if (kind == QLatin1String("silent") || request.replies.isEmpty())
        return;
    if (kind == QLatin1String("html")) {
        const QByteArray page(web_page);
        socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/html\r\nContent-Length: "
                      + QByteArray::number(page.size()) + "\r\n\r\n" + page);
        return;
    }
    // Each reply goes on its own write, as a real station may send them.
    // The option "notice_delay_ms" sends a change's data-change notices (its
    // sync updates) that long after its answer, as a station that notifies
    // its editors apart from answering them does.
    // The option "close_after" (a reply's command, or "all") closes the
    // connection right after such a reply, as a server without keep-alive
    // does; "close_unannounced" leaves out its "Connection: close".
    const QString close_after = options.value(QStringLiteral("close_after"));
    bool close = close_after == QLatin1String("all");
    for (const QString &record : std::as_const(request.replies))
        close = close || (!close_after.isEmpty() && bw_string(record).get_string(QStringLiteral("cmd")) == close_after);
    close = drop_due() || close;
    const bool announce = close && options.value(QStringLiteral("close_unannounced")) != QLatin1String("1");
    static const QSet<QString> syncs = {QStringLiteral("stay_alive"), QStringLiteral("sync_database"),
                                        QStringLiteral("send_whole_database")};
    const int notice_delay = options.value(QStringLiteral("notice_delay_ms")).toInt();
    QList<QByteArray> writes;
    QList<QByteArray> notices;
    QByteArray bytes;
    for (const QString &record : std::as_const(request.replies)) {
        QByteArray reply = frame_reply(request, record);
        if (announce)
            reply.replace("Connection: keep-alive", "Connection: close");
        bytes += reply;
        const bool notice = notice_delay > 0 && !syncs.contains(request.command)
                            && bw_string(record).get_string(QStringLiteral("cmd")) == QLatin1String("sync_update");
        (notice ? notices : writes) << reply;
    }
    if (kind.isEmpty() && !close) {
        for (const QByteArray &reply : std::as_const(writes)) {
            socket->write(reply);
            socket->flush();
        }
        if (!notices.isEmpty())
            QTimer::singleShot(notice_delay, this, [this, socket, notices]() {
                if (!socket)
                    return;
                for (const QByteArray &reply : notices) {
                    socket->write(reply);
                    socket->flush();
                }
                print(QStringLiteral("notice sent"));
            });
        return;
    }
    if (kind == QLatin1String("held")) {
        held_answers.append({socket, bytes, close});
    } else if (kind == QLatin1String("late")) {
        QTimer::singleShot(request.misbehaviour.ms, this, [socket, bytes, close]() {
            if (socket)
                socket->write(bytes);
            if (socket && close)
                socket->disconnectFromHost();
        });
    } else if (kind == QLatin1String("split")) {
        write_split(socket, bytes);
    } else {
        socket->write(bytes);
        if (close)
            socket->disconnectFromHost();
    }
}

// The end marker of the last reply is cut in two, and the halves go out a
// moment apart, so that they arrive in two reads.
void bw_station::write_split(QPointer<QTcpSocket> socket, QByteArray bytes)
{
    const qsizetype cut = bytes.size() - 5;
    socket->write(bytes.left(cut));
    socket->flush();
    QTimer::singleShot(split_delay_ms, this, [socket, rest = bytes.mid(cut)]() {
        if (socket)
            socket->write(rest);
    });
}

void bw_station::control_read()
{
    char chunk[65536];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) {
        control->setEnabled(false);
        // The test has gone, or the person at the terminal pressed Ctrl+D: so does the station.
        if (end_with_input || isatty(STDIN_FILENO)) {
            QCoreApplication::quit();
            return;
        }
        print(QStringLiteral("input ended: running until the time limit"));
        return;
    }
    control_buffer.append(chunk, n);
    for (;;) {
        const qsizetype end = control_buffer.indexOf('\n');
        if (end < 0)
            return;
        const QByteArray line = control_buffer.left(end).trimmed();
        control_buffer.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        s_station_request request;
        request.message.text = QString::fromUtf8(QByteArray::fromBase64(line));
        request.command = request.message.get_string(QStringLiteral("cmd"));
        const auto found = control_commands.constFind(request.command);
        if (found == control_commands.constEnd()) {
            print(QStringLiteral("error unknown control command ") + request.command);
            continue;
        }
        (this->*found.value())(request);
        print(QStringLiteral("ok"));
    }
}

QList<unsigned char> bw_station::new_key()
{
    QList<unsigned char> key;
    const int length = 100 + int(QRandomGenerator::global()->bounded(100));
    for (int i = 0; i < length; ++i)
        key.append(static_cast<unsigned char>(QRandomGenerator::global()->bounded(256)));
    return key;
}

// The test's commands. Each is one line of base64 on standard input.

void bw_station::set_option(s_station_request &request)
{
    options.insert(request.message.get_string(QStringLiteral("name")),
                   request.message.get_string(QStringLiteral("value")));
    if (request.message.get_string(QStringLiteral("name")) == QLatin1String("chunks_per_pack")) {
        chunks_per_pack = qMax(1, int(request.message.get_int(QStringLiteral("value"), 1)));
        whole_database.clear();
        whole_database_no_edits.clear();
    }
}

void bw_station::misbehave(s_station_request &request)
{
    s_misbehaviour fault;
    fault.kind = request.message.get_string(QStringLiteral("kind"));
    fault.on = request.message.get_string(QStringLiteral("on"));
    fault.count = int(request.message.get_int(QStringLiteral("count"), 1));
    fault.ms = int(request.message.get_int(QStringLiteral("ms"), 500));
    misbehaviours.append(fault);
}

// The answers held go, in the order they were made, and no answer is held
// from now on: a request the station has taken meets its answer only once
// the test has done what was to come before it.
void bw_station::release(s_station_request &)
{
    misbehaviours.removeIf([](const s_misbehaviour &fault) { return fault.kind == QLatin1String("held"); });
    for (const s_held_answer &held : std::exchange(held_answers, {})) {
        if (!held.socket)
            continue;
        held.socket->write(held.bytes);
        if (held.close)
            held.socket->disconnectFromHost();
    }
}

void bw_station::close_sockets(s_station_request &)
{
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        socket->disconnectFromHost();
}

// A reply record sent unasked on the socket that spoke last, with its keys.
void bw_station::push(s_station_request &request)
{
    s_station_request pushed;
    pushed.socket = last_socket;
    pushed.plain = last_plain;
    pushed.session_id = sessions.contains(last_session_id) ? last_session_id : QString();
    pushed.replies << request.message.get_string(QStringLiteral("record"));
    answer(pushed);
}

void bw_station::quit(s_station_request &)
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
