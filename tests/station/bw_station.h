#ifndef BW_STATION_H
#define BW_STATION_H

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include "core/crypto/bw_encrypt.h"
#include "core/text/bw_string.h"

// One sync log of a table: a change entry as the editor reads it.
struct s_station_log
{
    qint64 number = 0;
    QString entry;
};

// One table of the fixture database, in row order, with its sync logs.
struct s_station_table
{
    QString name;
    qint64 rows_per_block = 100;
    QStringList order;               // bwids in row order
    QHash<QString, QString> records;
    QList<s_station_log> logs;       // numbered from 0
};

// A log-on accepted: its keys, its user and what it has in hand.
struct s_station_session
{
    QString id;
    QList<unsigned char> key_1;
    QList<unsigned char> key_2;
    QString user_bwid;
    QStringList upload_parts;        // 100 parts once an upload starts
    QList<QByteArray> packs;         // the "bw_data" of the download in progress
};

// A fault asked for by the test: applied to the next requests it matches.
struct s_misbehaviour
{
    QString kind;  // close, silent, late, held, split, html, wrong_pack, refuse
    QString on;    // the command it waits for; empty for any
    int count = 1;
    int ms = 500;
};

// Home page: one attempt of a candidate the station simulates.
struct s_station_attempt
{
    QString bwid;
    QString ruid;
    QString udn;
    QString account_id;
    QString account_name;
    QString exam_name;
    QString start_time;   // yyyyMMddhhmmss
    int progress = 0;     // hundredths of a percent
    int exam_status = 1;
    int logged_in = 1;
    bool paused = false;
};

// The request being answered and the replies it gets.
struct s_station_request
{
    QPointer<QTcpSocket> socket;
    QString command;
    bw_string message;
    QString session_id;              // whose keys encipher the replies; empty: the default keys
    bool plain = false;              // the editor sent it unenciphered, so it is answered so
    s_misbehaviour misbehaviour;     // kind empty when none
    QStringList replies;             // reply records, "cmd" first
    bool end_session = false;        // the session ends once the replies are out
};

// The stand-in station: a small station of our own for the tests, on
// 127.0.0.1. It speaks the editor's station protocol over HTTP POST, keeps a
// fixture database, and takes commands from the test on its standard input,
// one base64 line of tagged text each, answering "ok" on its standard output.
class bw_station : public QObject
{
    Q_OBJECT

public:
    static const char *const db_name;  // the station database's name in sync logs

    bw_station(QObject *parent, int extra_users, int chunks_per_pack);
    bool listen(quint16 port);
    // Whether the end of the standard input ends the station: a test's pipe
    // that closes means the test has gone. Otherwise it does so only in a
    // terminal (Ctrl+D); input that is no terminal (a script's, /dev/null)
    // may end at once, and the station then runs on to its time limit.
    bool end_with_input = false;
    quint16 port() const;

private slots:
    void new_connection();
    void socket_read();
    void control_read();

private:
    typedef void (bw_station::*handler)(s_station_request &);

    QTcpServer server;
    QSocketNotifier *control;
    QByteArray control_buffer;
    QHash<QTcpSocket *, QByteArray> buffers;
    QPointer<QTcpSocket> last_socket;
    QString last_session_id;
    bool last_plain = false;
    bw_encrypt cipher;
    QHash<QString, handler> commands;          // the editor's commands
    QHash<QString, handler> control_commands;  // the test's commands
    QHash<QString, s_station_session> sessions;
    QHash<QString, QString> passwords;         // username to password
    QList<s_station_table> tables;
    bw_string settings;
    // The settings' changes as a station announces them to the editors: sync
    // logs of "settings", the settings text their one record.
    s_station_table settings_logs;
    QHash<QString, QString> options;
    QList<s_misbehaviour> misbehaviours;
    // Answers of the fault "held", in the order they were made, each with
    // its socket, until "release" sends them.
    struct s_held_answer
    {
        QPointer<QTcpSocket> socket;
        QByteArray bytes;
        bool close = false;
    };
    QList<s_held_answer> held_answers;
    int chunks_per_pack;
    QList<QByteArray> whole_database;          // cached packs, sync_edit_data 2
    QList<QByteArray> whole_database_no_edits; // cached packs, sync_edit_data 0

    // Transport
    void handle_request(QTcpSocket *socket, const QByteArray &request);
    void answer(s_station_request &request);
    QByteArray frame_reply(const s_station_request &request, const QString &record);
    void write_split(QPointer<QTcpSocket> socket, QByteArray bytes);
    bool take_misbehaviour(const QString &command, s_misbehaviour &found);
    static void print(const QString &line);

    // The editor's commands
    void log_on(s_station_request &request);
    void log_off(s_station_request &request);
    void stay_alive(s_station_request &request);
    void send_whole_database(s_station_request &request);
    void sync_database(s_station_request &request);
    void send_pack(s_station_request &request);
    void send_status_info(s_station_request &request);
    void upload_part(s_station_request &request);
    void new_version_settings(s_station_request &request);
    void content_download(s_station_request &request);
    void log_request(s_station_request &request);

    // Reports and database settings (bw_station_reports.cpp)
    void report_request(s_station_request &request);
    void db_settings_change(s_station_request &request);
    // The user groups and accounts pages' commands (bw_station_groups_accounts.cpp)
    QHash<QString, QStringList> change_history;  // "table/bwid" to its change records
    void user_groups_change(s_station_request &request);
    void accounts_change(s_station_request &request);
    void new_user_groups(s_station_request &request);
    void new_accounts(s_station_request &request);
    void send_change_history(s_station_request &request);
    void change_records(s_station_request &request, const QString &table_name, const QString &block);
    void create_records(s_station_request &request, const QString &table_name, const QString &element_name,
                        const QString &reply, const QString &counter);
    void add_history(s_station_request &request, const QString &table_name, const QString &bwid, const QString &tags);
    void send_new_logs(s_station_request &request, const QString &table_name, qint64 logs_before);
    // Users: creating, changing, e-mailing details, histories (bw_station_users.cpp)
    void new_users(s_station_request &request);
    void users_change(s_station_request &request);
    // A value as the station stores it: as sent, or in a form of its own
    // (option "stored_form": "capitals", "spaces", or "dashed_dates" for a
    // date of eight digits).
    QString stored_form(const QString &tag, const QString &value) const;
    void email_user_details(s_station_request &request);
    void send_user_activity(s_station_request &request);
    static QList<std::pair<QString, handler>> users_commands();
    static QString users_settings();  // role titles and the templates of new users
    // Content page: record changes, new content, histories and reports
    void add_content_commands();
    void content_change(s_station_request &request);
    void screen_change(s_station_request &request);
    // Each block (block + N) changes the listed tags of one stored record of the table.
    void change_content_table(s_station_request &request, const QString &table_name, const QString &block);
    void new_content(s_station_request &request);
    void create_screen(s_station_request &request);
    // Content page, pass categories: the colours of the database settings (bw_station_content_access.cpp)
    static QString pass_colour_settings();

    // User results: the results the station keeps and the users page's
    // request for one user's (bw_station_user_results.cpp)
    QList<std::pair<QString, QString>> user_results;  // user bwid, result record
    void add_user_results_commands();
    void get_user_results(s_station_request &request);
    void add_user_result(s_station_request &request);
    static QString user_results_settings();  // long dates
    // Amending, cancelling and resurrecting one result (bw_station_live.cpp);
    // force pause and finish are the home page's
    QHash<QString, bw_string> result_changes;  // result id to the fields changed
    void add_result_change_commands();
    QString acting_person(const s_station_session &session) const;
    void amend_result(s_station_request &request);
    void cancel_resurrect_result(s_station_request &request);
    // A result record as it stands after the amendments and cancellations made to it.
    QString with_result_changes(const QString &record) const;
    // Content page: its results tab's reports (bw_station_content_reports.cpp);
    // true when the request was the content page's
    bool content_report(s_station_request &request);

    // The test's commands
    void set_option(s_station_request &request);
    void misbehave(s_station_request &request);
    void release(s_station_request &request);
    void close_sockets(s_station_request &request);
    void push(s_station_request &request);
    void create_record(s_station_request &request);
    void amend_record(s_station_request &request);
    void delete_record(s_station_request &request);
    void change_many(s_station_request &request);
    void quit(s_station_request &request);

    // Home page: live attempts, their notices, status information, force
    // pause and finish, and the servers' log-on refusal
    QList<s_station_attempt> attempts;
    QStringList notices;                      // records that go out with the next stay-alive reply
    QHash<QString, QString> reject_messages;  // server id to its refusal message
    QSet<QString> servers_gone;               // servers no longer listed in the status information
    bool home_simulation = false;             // stay-alive replies carry notices and status
    void add_home_commands();
    static QString home_settings();
    void force_pause(s_station_request &request);
    void force_finish(s_station_request &request);
    void set_server_reject_message(s_station_request &request);
    void live_exams(s_station_request &request);
    void notice(s_station_request &request);
    void candidate_log_on_off(s_station_request &request);
    void end_attempt(s_station_request &request);
    void server_gone(s_station_request &request);
    QString live_summaries(bool paused) const;
    QString attempt_record(const s_station_attempt &attempt) const;
    QString status_information_reply();
    // The users logged on, each once however many sessions it holds: the
    // status lists and counts users, and the log-on limit is of users.
    QStringList logged_on_users() const;
    void add_home_notices(s_station_request &request);

    // Connection faults: the connection closed after every Nth answered
    // request (option "drop_every"), and the station going down and coming
    // back on the same port with its database and sessions (bw_station_faults.cpp)
    int answered_requests = 0;
    quint16 stopped_port = 0;
    void add_fault_commands();
    bool drop_due();
    void stop_listening(s_station_request &request);
    void start_listening(s_station_request &request);

    // Rights: what the logged-on user may ask, from the user's record and the
    // settings; a request without the right is refused (bw_station_rights.cpp)
    bw_string user_of(const s_station_session &session);
    bool refused(s_station_request &request, bool allowed);
    bool may_force(const s_station_session &session, const QString &bwid);
    bool may_report(const s_station_session &session, const bw_string &message);
    bool may_change_settings(const s_station_session &session);

    // Settings: one setting set or taken out by the test (bw_station_settings.cpp)
    void add_settings_commands();
    void change_setting(s_station_request &request);
    void show_record(s_station_request &request);
    // What a change request asked of a table, as the test reads it back:
    // "changed <table> " and the block (bwid, change list and data) in base64.
    static void print_change(const QString &table_name, const QString &block);

    // The fixture database and its packages
    void make_fixture(int extra_users);
    s_station_table *table(const QString &name);
    void add_log(s_station_table &table, const QString &bwid, const QString &tags, const QString &data);
    void count_on_account(const QString &account, const QString &counter);
    QStringList table_chunks(const s_station_table &table) const;
    QString sync_position_chunk(const s_station_table &table) const;
    QStringList sync_chunk(const s_station_table &table, qint64 after) const;
    QString settings_chunk() const;
    QList<QByteArray> whole_database_packs(bool with_edits);
    QStringList sync_chunks(const bw_string &sync_data, bool with_edits, bool whole_when_unknown) const;
    s_station_session *session_of(s_station_request &request);
    QList<QByteArray> packs_of(const QStringList &chunks) const;
    static QByteArray package(const QString &text);
    static QList<unsigned char> new_key();
};

#endif
