// The stand-in station as the tests and the README's walk use it.
// - It knows every command the editor sends a station: the editor's list of
//   them, and every command its sources name whole, asked of the stand-in one
//   by one.
// - Started as the README says from a script, whose input is no terminal
//   and ends at once, it runs on and answers.
// - Started with no time limit, as the tests start it, it answers until its
//   input closes, then ends.
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include "bw_test_main.h"

#include "bw4editor/connection/bw_station_commands.h"
#include "bw_test.h"
#include "bw_test_station.h"
#include "bw_test_wait.h"

namespace {
const int wait_ms = 30000;

// The commands of the local link, to the page generator and to another
// editor on this computer: never sent to a station.
const QSet<QString> local_link_commands = {QStringLiteral("start"), QStringLiteral("close_down"),
                                           QStringLiteral("editor_starting"), QStringLiteral("shut_down"),
                                           QStringLiteral("no_server_connection")};

// Every command the editor's sources write whole, "<cmd>name</cmd>".
QSet<QString> commands_in_sources()
{
    QSet<QString> found;
    const QRegularExpression named(QStringLiteral("<cmd>([a-z0-9_]+)</cmd>"));
    QDirIterator files(QStringLiteral(BW_EDITOR_SOURCES), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : named.globalMatch(text))
            if (!local_link_commands.contains(match.captured(1)))
                found.insert(match.captured(1));
    }
    return found;
}

// The station's answer to a plain request of the command alone, on a
// connection of its own: its first reply, up to the reply's end.
QByteArray first_reply(quint16 port, const QString &command)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(wait_ms))
        return "(no connection: " + socket.errorString().toUtf8() + ')';
    socket.write("POST /bw_station.bw HTTP/1.1\r\nHost: 127.0.0.1\r\nSession: <session_id></session_id>\r\n"
                 "Connection: keep-alive\r\n\r\n<bw_msg><cmd>"
                 + command.toUtf8() + "</cmd></bw_msg><bwend><bwend>");
    QByteArray reply;
    while (!reply.contains("<bw_ed_end>") && socket.state() == QAbstractSocket::ConnectedState
           && socket.waitForReadyRead(wait_ms))
        reply += socket.readAll();
    return reply;
}

// Starts the station with the arguments; true once it has printed the line
// and answers a request at the port it printed.
bool answering(QProcess &process, const QStringList &arguments, const QByteArray &line, QByteArray &output)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(bw_test::built_program_folder() + QStringLiteral("/bw_station"),
                  QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    bw_test::wait_until([&] {
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
        return output.contains("port ") && output.contains(line);
    }, wait_ms);
    const QRegularExpressionMatch port = QRegularExpression(QStringLiteral("port (\\d+)")).match(QString::fromUtf8(output));
    return output.contains(line) && port.hasMatch()
           && first_reply(quint16(port.captured(1).toUInt()), QStringLiteral("stay_alive")).contains("<bw_ed_end>");
}
}  // namespace

class test_stand_in_station : public QObject
{
    Q_OBJECT

private slots:
    void it_knows_every_command_the_editor_sends();
    void started_by_a_script_it_runs_on();
    void without_a_time_limit_it_ends_with_its_input();
};

void test_stand_in_station::it_knows_every_command_the_editor_sends()
{
    const QSet<QString> listed = bw_station_commands::all();
    const QSet<QString> written = commands_in_sources();
    // The list is the editor's own: a command its sources write is on it.
    QVERIFY2(written.size() > 10, qPrintable(QStringLiteral("only %1 commands found in the sources").arg(written.size())));
    QStringList unlisted = (written - listed).values();
    unlisted.sort();
    QVERIFY2(unlisted.isEmpty(), qPrintable(unlisted.join(QStringLiteral(", "))));

    bw_test::station station;
    QVERIFY(station.started());
    QStringList unknown;
    QStringList names = listed.values();
    names.sort();
    for (const QString &command : std::as_const(names)) {
        const QByteArray reply = first_reply(station.port(), command);
        if (!reply.contains("<bw_ed_end>") || reply.contains("does not know the command"))
            unknown << command + QStringLiteral(" (") + QString::fromUtf8(reply.right(200)) + QLatin1Char(')');
    }
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QStringLiteral("; "))));
}

void test_stand_in_station::started_by_a_script_it_runs_on()
{
    // As a script starts it: its input is no terminal, and ends at once.
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    QByteArray output;
    QVERIFY2(answering(process, {QStringLiteral("--time-limit"), QStringLiteral("120")}, "input ended", output),
             output.constData());
    QCOMPARE(process.state(), QProcess::Running);
    process.terminate();
    QVERIFY(process.waitForFinished(wait_ms));
}

// A test may run long on a loaded machine: its station, given no time limit,
// answers on, and ends when the test closes its input.
void test_stand_in_station::without_a_time_limit_it_ends_with_its_input()
{
    QProcess process;
    QByteArray output;
    QVERIFY2(answering(process, {QStringLiteral("--time-limit"), QStringLiteral("0"), QStringLiteral("--end-with-input")},
                       "port ", output),
             output.constData());
    QCOMPARE(process.state(), QProcess::Running);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(wait_ms));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
}

BW_TEST_MAIN(test_stand_in_station)
#include "test_stand_in_station.moc"
