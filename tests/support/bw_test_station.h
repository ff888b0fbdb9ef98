#ifndef BW_TEST_STATION_H
#define BW_TEST_STATION_H

#include <QProcess>
#include <QString>
#include <QStringList>

namespace bw_test {

// The stand-in station, started on a free port of 127.0.0.1 for the life of
// the object and stopped with it. Its commands wait for the station's "ok".
class station
{
public:
    explicit station(const QStringList &arguments = QStringList(), int start_ms = 30000);
    ~station();
    bool started() const;
    // Started and not ended since.
    bool running() const;
    quint16 port() const;

    // A command of the station's control channel, as tagged text.
    bool command(const QString &tagged);
    bool option(const QString &name, const QString &value);
    // kind: close, silent, late, held, split, html, wrong_pack or refuse; on: a command name
    // or empty for the next request of any command. An answer "held" waits
    // for release().
    bool misbehave(const QString &kind, const QString &on = QString(), int count = 1, int ms = 500);
    // The answers held go, in order, and no more are held.
    bool release();
    bool close_sockets();
    bool push(const QString &record);
    bool create(const QString &table, const QString &record);
    bool amend(const QString &table, const QString &bwid, const QString &tag, const QString &value);
    bool remove(const QString &table, const QString &bwid);
    // Frozen as a machine that stops answering is: it takes connections and
    // bytes, and answers nothing, until it is thawed. No command is answered
    // meanwhile either.
    bool freeze(bool frozen);

    // Free ports for the program, and a profile whose one connection,
    // "Stand-in" (id-st, admin or the user named), leads to this station and
    // was the last used.
    void write_profile(const QString &program_folder, const QString &data_folder,
                       const QString &username = QStringLiteral("admin")) const;

    // A record as the station holds it now (the settings for the table
    // "settings"); empty when it holds none.
    QString record(const QString &table, const QString &bwid = QString());
    // The change blocks the station took for the table so far, in order, each
    // as it came (bwid, change list and data; the settings' without a bwid).
    QStringList changes(const QString &table);

    // The commands the station has received from the editor so far, in order.
    QStringList received();
    // Its other lines, such as "upload <length> <md5>".
    QStringList lines();

private:
    QProcess process;
    quint16 station_port;
    QStringList output;
    QByteArray partial;
    int answers;
    QString last_answer;
    bool told_ended = false;
    void read_output();
};

}  // namespace bw_test

#endif
