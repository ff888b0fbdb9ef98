/*
 * Starts the bw_station program as a child process and talks to it over its standard input and
 * output. A command goes out as one line of base64, and command() blocks until read_output() has
 * counted a further "ok" or "error" line. The same read_output() gathers the station's lines in
 * output, from which record(), changes() and received() pick theirs by the first word. Until the
 * constructor has read a port, command() returns false at once.
 */
#include "bw_test_station.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>

#include "bw_test.h"

namespace bw_test {

namespace {
// The longest command() waits for an answer before it returns false.
const int command_ms = 30000;

// The value goes in unescaped, so a record keeps the tags it carries: "on" and "x" give
// <on>x</on>.
QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}
}

station::station(const QStringList &arguments, int start_ms) : station_port(0), answers(0)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // It lives as long as its test, however slowly a loaded machine runs
    // that: it ends when the test closes its input, or goes.
    process.start(built_program_folder() + QStringLiteral("/bw_station"),
                  QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--time-limit"),
                              QStringLiteral("0"), QStringLiteral("--end-with-input")}
                      + arguments);
    // Reads in slices of at most 100 ms until a line such as "port 40123" gives the number after
    // its first five characters. A station that ends early ends the loop too, and station_port
    // stays 0, which means not started.
    QDeadlineTimer deadline(start_ms);
    while (station_port == 0 && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        read_output();
        for (const QString &line : std::as_const(output))
            if (line.startsWith(QStringLiteral("port ")))
                station_port = quint16(line.mid(5).toUInt());
    }
}

station::~station()
{
    // The station ends when its input closes; a stuck one is killed.
    process.closeWriteChannel();
    // A frozen station cannot notice that its input closed, but a kill ends a stopped process as
    // well.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

bool station::started() const
{
    return station_port != 0;
}

bool station::running() const
{
    // The state is as QProcess last saw it: an end shows once the event loop has turned or a wait
    // on the process has run.
    return started() && process.state() != QProcess::NotRunning;
}

quint16 station::port() const
{
    return station_port;
}

void station::read_output()
{
    // Output comes in pieces that may break anywhere, so an unfinished line stays in partial:
    // "ok\nrecei" gives the line "ok" and keeps "recei", and "ved x\n" then completes "received
    // x". Decoding whole lines also keeps a character of several bytes from being cut in two.
    partial += process.readAllStandardOutput();
    for (;;) {
        const qsizetype end = partial.indexOf('\n');
        if (end < 0)
            return;
        const QString line = QString::fromUtf8(partial.left(end));
        partial.remove(0, end + 1);
        if (line == QLatin1String("ok") || line.startsWith(QStringLiteral("error "))) {
            ++answers;
            last_answer = line;
        }
        output << line;
    }
}

bool station::command(const QString &tagged)
{
    if (!started())
        return false;
    // Answers already here are counted before the command goes, so a late one to an earlier
    // command is not taken for this one's.
    read_output();
    const int before = answers;
    // Base64 keeps the command on one line, whatever line breaks a record in it has.
    process.write(tagged.toUtf8().toBase64() + '\n');
    QDeadlineTimer deadline(command_ms);
    while (answers == before && !deadline.hasExpired()) {
        // The state is taken before the last read, so what a station wrote just before it ended is
        // still read.
        const bool ended = process.state() == QProcess::NotRunning;
        process.waitForReadyRead(50);
        read_output();
        // An ended station answers nothing more: its test is told at once
        // why, not after a wait per command.
        if (ended) {
            if (!told_ended)
                qWarning("The stand-in station has ended (exit code %d)", process.exitCode());
            told_ended = true;
            break;
        }
    }
    // The station's other lines (what the editor sent meanwhile) may come after its answer.
    return answers > before && last_answer == QLatin1String("ok");
}

bool station::option(const QString &name, const QString &value)
{
    return command(QStringLiteral("<cmd>option</cmd>") + element(QStringLiteral("name"), name)
                   + element(QStringLiteral("value"), value));
}

bool station::misbehave(const QString &kind, const QString &on, int count, int ms)
{
    return command(QStringLiteral("<cmd>misbehave</cmd>") + element(QStringLiteral("kind"), kind)
                   + element(QStringLiteral("on"), on) + element(QStringLiteral("count"), QString::number(count))
                   + element(QStringLiteral("ms"), QString::number(ms)));
}

bool station::release()
{
    return command(QStringLiteral("<cmd>release</cmd>"));
}

bool station::close_sockets()
{
    return command(QStringLiteral("<cmd>close</cmd>"));
}

bool station::push(const QString &record)
{
    return command(QStringLiteral("<cmd>push</cmd>") + element(QStringLiteral("record"), record));
}

bool station::create(const QString &table, const QString &record)
{
    return command(QStringLiteral("<cmd>create</cmd>") + element(QStringLiteral("table"), table)
                   + element(QStringLiteral("record"), record));
}

bool station::amend(const QString &table, const QString &bwid, const QString &tag, const QString &value)
{
    return command(QStringLiteral("<cmd>amend</cmd>") + element(QStringLiteral("table"), table)
                   + element(QStringLiteral("bwid"), bwid) + element(QStringLiteral("tag"), tag)
                   + element(QStringLiteral("value"), value));
}

bool station::remove(const QString &table, const QString &bwid)
{
    // The method cannot bear the command's name, as delete is a C++ keyword.
    return command(QStringLiteral("<cmd>delete</cmd>") + element(QStringLiteral("table"), table)
                   + element(QStringLiteral("bwid"), bwid));
}

QString station::record(const QString &table, const QString &bwid)
{
    if (!command(QStringLiteral("<cmd>record</cmd>") + element(QStringLiteral("table"), table)
                 + element(QStringLiteral("bwid"), bwid)))
        return QString();
    // The bwid is part of the head even when empty, so the settings' line starts with "record
    // settings" and two spaces.
    const QString head = QStringLiteral("record ") + table + QLatin1Char(' ') + bwid + QLatin1Char(' ');
    // Output keeps the lines of earlier calls for the same record, so the search runs from the end
    // and takes the newest.
    for (qsizetype i = output.size() - 1; i >= 0; --i)
        if (output.at(i).startsWith(head))
            return QString::fromUtf8(QByteArray::fromBase64(output.at(i).mid(head.size()).toLatin1()));
    return QString();
}

QStringList station::changes(const QString &table)
{
    read_output();
    // The space after the table's name keeps out tables whose names only begin alike: "changed
    // note " does not match a line of "changed notes ".
    const QString head = QStringLiteral("changed ") + table + QLatin1Char(' ');
    QStringList blocks;
    for (const QString &line : std::as_const(output))
        if (line.startsWith(head))
            blocks << QString::fromUtf8(QByteArray::fromBase64(line.mid(head.size()).toLatin1()));
    return blocks;
}

QStringList station::received()
{
    // This takes what has arrived and does not wait, so a caller that expects a later command has
    // to ask again.
    read_output();
    QStringList commands;
    for (const QString &line : std::as_const(output))
        if (line.startsWith(QStringLiteral("received ")))
            commands << line.mid(9);
    return commands;
}

QStringList station::lines()
{
    read_output();
    return output;
}

bool station::freeze(bool frozen)
{
    const qint64 pid = process.processId();
    // The process id is 0 when no station runs, and kill() with 0 would signal the test's own
    // process group, hence the check. A signal also works where a command could not: a stopped
    // station reads no request to go on.
    return pid > 0 && ::kill(pid_t(pid), frozen ? SIGSTOP : SIGCONT) == 0;
}

void station::write_profile(const QString &program_folder, const QString &data_folder, const QString &username) const
{
    write_file(program_folder + QStringLiteral("/ports.txt"),
               QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                   .arg(free_port())
                   .arg(free_port())
                   .toUtf8());
    // This changes the test's own environment: programs it starts later inherit no bus address, so
    // a test that wants a bus of its own sets the variable after this call.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // No slash is added here, unlike for program_folder, so data_folder has to end with one. The
    // id in base_dock_last_connection has to match the connection's own, and port() is 0 unless
    // the station has started.
    write_file(data_folder + QStringLiteral("configuration.bwc"),
               encipher(QStringLiteral("<db_connections>\n<connection><connection_id>id-st</connection_id>"
                                       "<connection_name>Stand-in</connection_name><auto_log_on>0</auto_log_on>"
                                       "<address>127.0.0.1</address><port>%1</port><username>%2</username>"
                                       "<password>secret</password></connection>\n</db_connections>"
                                       "<do_not_check_for_updates>1</do_not_check_for_updates>"
                                       "<base_dock_last_connection>id-st</base_dock_last_connection>")
                            .arg(port())
                            .arg(username)));
}

}  // namespace bw_test
