#ifndef BW_CONNECT_H
#define BW_CONNECT_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QByteArrayMatcher>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTime>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/crypto/bw_encrypt.h"
#include "core/link/bw_upload_source.h"
#include "core/store/bw_table.h"
#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

// The states of a connection. Signal and slot signatures name it e_cs_state.
enum e_cs__status : int {
    cs_not_set = 0,
    cs_deleting = 1,                 // log-off sent before deletion
    cs_deleted = 2,
    cs_disconnecting_for_quit = 3,   // log-off sent at shut-down
    cs_disconnected_for_quit = 4,
    cs_disconnecting = 5,            // log-off sent
    cs_disconnected = 6,
    cs_logging_on = 7,               // log-on request sent
    cs_connected = 8,                // logged on
    cs_checking = 9                  // a reply did not come within its time-out
};
typedef e_cs__status e_cs_state;

// The kinds of station reply, named by the reply's "cmd" through the
// reply-name table; a name the table lacks is ed_none.
enum e_ed_call : int {
    ed_none = 0,
    ed_host_not_found = 1,
    ed_log_on_successful = 2,
    ed_log_on_failed_account_inactive = 3,
    ed_log_on_failed_user_inactive = 4,
    ed_log_on_failed = 5,
    ed_log_on_failed_too_low = 6,
    ed_log_on_failed_too_many_users = 7,
    ed_stay_alive_acknowleged = 8,
    ed_sync_update = 9,
    ed_sync_request_being_prepared = 10,
    ed_download_packets_available = 11,
    ed_data_package = 12,
    ed_db_change_data = 13,
    ed_db_user_activity_data = 14,
    ed_db_users_created = 15,
    ed_db_user_groups_created = 16,
    ed_db_accounts_created = 17,
    ed_db_content_created = 18,
    ed_db_individual_results = 19,
    ed_new_preview_feedback = 20,
    ed_new_version_feedback = 21,
    ed_content_download = 22,
    ed_live_result_summary_update = 23,
    ed_db_user_pause = 24,
    ed_db_force_pause_ruid = 25,
    ed_db_force_finish_ruid = 26,
    ed_db_user_log_on = 27,
    ed_db_user_log_off = 28,
    ed_db_amend_result = 29,
    ed_db_cancel_resurrect_result = 30,
    ed_status_information = 31,
    ed_log_request = 32,
    ed_report_request = 33,
    ed_command_received = 34,
    ed_part_received = 35,
    ed_log_off_accepted = 36,
    ed_logged_on_elsewhere = 37,
    ed_db_warning = 38,
    ed_error = 39
};

// One table's sync position; its text form is a "<sync_log>" block.
struct s_sync_state
{
    qint64 max = -1;   // the last sync log applied, -1 for none
    qint64 min = 0;    // the station's lower log number, sent back unchanged
    QString table_name;
    QString db_name;
};

// A record change that a sync log stored while a download ran: kept until the
// download ends, because a table chunk after it may replace the block that
// holds it, and the station does not send a log twice.
struct s_stored_change
{
    qint64 log_number = -1;
    QString record;
    bool deleted = false;
};

// The ids and free rows of one block file that a download wrote.
struct s_block_ids
{
    QByteArray entries;  // as the id index file holds them
    quint32 count = 0;
    bool every_line_has_an_id = true;
    QList<qint64> free_rows;
};

// The local database of a connection: where it lies and what it says.
struct s_database_cache
{
    QString database_name;        // "db_name" of the database settings
    QString service_name;         // "service_name" of the database settings
    QString database_folder;      // ends in "/"; empty until chosen
    QString databases_folder;     // holds "db_list.bwc"; ends in "/"
    bw_string sync_cache_text;    // "cache.bwc" deciphered
    QList<s_sync_state> sync_state_list;
    bool personal_database = false;
    bw_string database_settings;  // "db.bweset" deciphered
    // Style sets the station's settings have brought and the connection has
    // applied: the station's answer to a save of the style set, which it
    // takes out of the settings before any page sees them.
    qint64 style_sets_applied = 0;
};

// The two texts that describe a connection on screen.
struct s_connect_display
{
    QString status_text;
    QString button_text;
};

// The station's last live-result and status texts.
struct s_server_status
{
    QString live_result_summary;    // "lrs"
    QString paused_result_summary;  // "prs"
    QString status_information;
    // The live notices since the last log-on (kind, record), in order: a
    // page wired later gets them again, so none that came before the user
    // looked is lost.
    QList<QPair<QString, QString>> live_notices;
};

// One configured connection: a station reached over HTTP, or the personal
// database, which needs no station. It owns the socket, the timers, the session
// keys and the local enciphered copy of the station's tables.
// A request written to the station, kept until a reply shows the connection
// carried it.
struct s_sent_request
{
    QByteArray bytes;
    bool repeatable = false;  // it changes no data: it may go to the station twice
    int sends = 0;            // how often it was written
    QString message;          // the message before framing, to send it again in a later session
    int timeout = -1;
    // The key of its entry in the kept store, which it leaves once the
    // station has answered it; empty for a change the store never held.
    QString kept_key;
    // Kept: its bytes went to a socket, and no answer has come.
    bool left = false;
    // Its place among the requests of its connection, in the order they were made.
    quint64 id = 0;
    // Kept and gone: the editor process that wrote it to its socket (its
    // number and its start), which alone tells it or hears its answer
    // while it lives.
    QString sender;
};

class bw_connect : public QObject
{
    Q_OBJECT

public:
    static const char *const personal_database_id;  // "local_id"
    static const int upload_parts_count = 100;
    static const int upload_time_out = -1000;       // the time-out that asks for an upload in parts
    static const int next_part_time_out = 40000;
    static const int most_live_notices = 20000;
    static const int visible_interval = 100;
    static const int activity_interval = 60000;
    static const int sleep_interval = 10000;
    static const int idle_probe_delay = 1000;   // an idle connection the station closed is opened again after this
    static const int contact_seconds = 300;
    static const int visible_ticks_limit = 300;     // 30 s of the visible timer
    static const char *const editor_version;        // "4.0.700"
    // A station pack that would unpack beyond this many bytes is refused;
    // tests lower it.
    static const qsizetype default_unpacked_pack_limit = qsizetype(512) * 1024 * 1024;
    static qsizetype unpacked_pack_limit;
    // A reply still without its end beyond this many bytes is no reply: its
    // largest is a pack, which comes as Base64 of at most the unpacked limit.
    static qsizetype reply_limit() { return unpacked_pack_limit / 3 * 4 + 1024 * 1024; }

    bw_string connection_record;
    s_database_cache database_cache;
    e_cs__status state;
    s_connect_display display;
    bool button_enabled;
    qint64 pack_count;
    qint64 next_pack_number;          // the packages received so far
    bool sync_running;
    bool sync_awaits_packs;  // the running sync was answered with packs to come, not one update
    QString progress_text;            // last text sent by text_pulse
    int progress_value;               // last value sent by time_out_pulse, 0 to 300
    QTime download_clock;
    quint16 failed_pack_count;
    int visible_ticks;
    int user_type;                    // e_user_type of the logged-on user; 0 = not logged on
    bw_string user_details;
    QPointer<bw_table> users;
    QPointer<bw_table> accounts;
    QPointer<bw_table> usergroups;
    QPointer<bw_table> content_records;
    QPointer<bw_table> content_edit;
    QString live_addresses;           // live stations of this editor (address and port), joined by " "
    QString held_live_address;        // the station this connection put in the live list; empty when none
    bw_encrypt cipher;
    s_server_status server_status;
    bw_string database_list;          // "db_list.bwc" deciphered
    // Why the list of the stations' folders could not be read or written, so
    // that no folder is chosen for this station; empty when it could.
    QString database_list_refusal;
    quint16 connection_number;
    QPointer<QTimer> activity_timer;
    QPointer<QTimer> visible_timer;
    QPointer<QTimer> reply_timer;
    QPointer<QTimer> sleep_timer;
    QPointer<QTcpSocket> socket;
    QDateTime contact_deadline;
    QByteArray session_id;
    QByteArray host;
    QList<s_sent_request> pending_requests;
    QList<s_sent_request> unanswered;  // written on this socket since its last reply
    // Changes that never reached the station when contact was lost: sent after
    // the next log-on of the same user has its download; kept on disk too,
    // each until the station has answered it.
    QList<s_sent_request> kept_changes;
    // Asked of each kept change as it is about to go after a log-on: why the
    // user, as logged on now, may no longer make it, in the user's words;
    // empty when they may. Unset, every kept change goes.
    std::function<QString(const QString &message)> kept_change_refusal;
    QString kept_for_username;
    // Deleted, the connection leaves its kept changes on disk for the
    // station and user they were made for; unset, they go with it.
    bool delete_keeps_changes = false;
    // The kept changes the delete question named, by their keys: the ones
    // its "Drop them" drops, and no other.
    QStringList kept_keys_named;
    // The user names whose changes an earlier run kept on this computer for
    // this connection's station, by any connection to it, waiting for their
    // next log-on there (read from the disk, never written).
    QStringList usernames_with_kept_changes();
    bool upload_cut = false;         // an upload was cut off by a lost connection
    bool upload_parts_held = false;  // and its parts are still in upload_parts
    // Contact with the station was lost (not logged off): the pages stay as
    // they were and the local tables stay open until the next log-on.
    bool contact_lost = false;
    QString session_username;  // the user name of the last log-on the station accepted
    bool station_closes = false;       // a reply on this socket said "Connection: close"
    bool socket_carried_requests = false;  // something was written on this socket
    QByteArray receive_buffer;
    QByteArrayMatcher end_marker_matcher;
    QByteArrayMatcher web_page_matcher;
    bool keys_received;
    QList<unsigned char> session_key_1;
    QList<unsigned char> session_key_2;
    bw_string label_texts;
    QHash<QString, e_ed_call> reply_names;
    bool enciphering_on;
    QString upload_parts[upload_parts_count];
    // An upload too long to hold comes as a source that gives each part as
    // it is sent, in place of upload_parts.
    std::shared_ptr<bw_upload_source> upload_source;
    int upload_part_counter;          // -1 when no upload runs
    QByteArray platform_text;

    // The personal database opens its tables at once, or, with open_later,
    // only when open_personal_database is called: a second start of the
    // editor hands over to the first before it reads any of them.
    bw_connect(QObject *parent, QString record, unsigned short number, QString databases_folder,
               QString labels, bool open_later = false);
    ~bw_connect() override;
    // The personal database's tables opened (their index files read, no
    // record) and the records withdrawn since the last start deleted; a
    // connection_update follows. Nothing for a station or once open.
    void open_personal_database();

    // States, log-on and log-off
    void change_state(e_cs__status requested);
    // The record's address or port was edited: another station, with a
    // folder of its own. The old folder's tables close, and what was kept
    // for the old station stays there; the new folder is used from now on.
    void address_changed();
    // The user logged off after contact was lost: the tables kept open for
    // the pages close; the kept changes wait on disk for the next log-on.
    void end_lost_session();
    // A log-on at start found no password kept for it: it stays logged off,
    // and its status line says why and that Connect asks for it.
    void tell_password_wanted();
    // The changes kept for this connection's user, in the user's words,
    // one a line; empty when none waits.
    QStringList kept_changes_in_words();
    // The names of the kept changes' files in the station's folder.
    QStringList kept_file_names() const;

    // Transport
    void create_new_socket();
    void make_connection();
    void end_connection();
    void start_visible_timer();
    void stop_visible_timer();

    // Replies
    void update_live_result_info();
    // What the station sent, as the socket delivers it: the way in for the
    // socket and for tests that play the station without one.
    void receive(const QByteArray &bytes);

    // Database folders and sync state
    bool read_database_list();
    void get_database_path();
    // The key of the station's folder in the list of folders: its address
    // and its port. Empty without an address.
    QString database_tag() const;
    void create_table(QString name);
    void remove_table(QString name);
    QList<s_sync_state> get_sync_state(QString text);
    QString write_sync_state(QList<s_sync_state> list);
    void check_for_style_update();
    // The files directly in the folder are removed; its folders stay.
    static void remove_files_in(const QString &folder);
    // Each folder directly in the folder is emptied so and removed; files
    // lying in the folder, and deeper folders, stay. In both a linked folder
    // is left alone, so that nothing outside the database folder is touched.
    static void remove_subfolders(const QString &folder);

    // Download packages
    bool process_download_package(QString package);
    void end_download();
    void fail_download(QString log_text, QString warning_text);

    QString label(const QString &key) const;

signals:
    // Receivers of the pages' side take these as queued calls: a socket's
    // signal may be running under them.
    void connection_changed(e_cs_state state, quint16 number);
    void connection_update();
    void time_out_pulse(int value);
    void text_pulse(QString text);
    void warning_message(QString text);
    // Warnings given while logged off that a log-on has made untrue (contact
    // lost, changes kept for the next log-on): taken back where they still show.
    void warnings_outdated(QStringList texts);
    void update_live_connections(bool live, QString address);
    void need_log_on_details(quint16 number);
    void data_change_signal(QStringList tables, QStringList records);
    void data_available_signal(QString kind, QString data);
    void upload_change(int value);
    // A change was kept, or left the store once answered or told.
    void kept_store_changed();

public slots:
    void send(QString msg, int timeout);
    void activity_timer_slot();

private slots:
    void socket_state_change(QAbstractSocket::SocketState socket_state);
    void socket_state_connected();
    void socket_error(QAbstractSocket::SocketError sock_error);
    void socket_read();
    void visible_timer_slot();
    void call_timer_slot();
    void sleep_timer_slot();
    void data_sent(qint64 bytes);
    void write_held_requests();

private:
    // States, requests and transport
    QString warning_prefix() const;
    bool contact_deadline_passed() const;
    void renew_contact_deadline();
    void restart_activity_timer();
    void stop_activity_timer();
    void pulse(int value);
    static constexpr int default_port = 80;
    QString station_key() const;
    bool is_live(const QString &key) const;
    QString random_prefix() const;
    void append_request_body(QByteArray &request, const QString &msg, int timeout, qsizetype tail);
    void write_request(const s_sent_request &request);
    void await_answer(int timeout);
    void write_pending();
    void open_connection();
    bool send_unanswered_again(const s_sent_request *next);
    static bool peer_has_closed(QTcpSocket *socket);

    // Changes kept while the station cannot be reached
    static bool keeps_when_unsent(const QString &msg);
    // Whether a request gone unanswered with its connection is told as a
    // change the station may hold: every change kept, and a publication's
    // settings, which may have made a version there.
    static bool told_when_unsure(const QString &msg);
    void send_message(const QString &msg, int timeout, const QString &kept_key);
    void keep_change(const s_sent_request &request);
    // The pages are told of a change kept for a later session, by its message.
    void tell_kept_for_later(const QString &msg);
    // What waits for a socket, and what was written on one that goes and
    // never left it, is kept for the next log-on.
    void keep_unsent_changes();
    // The editor ends before the station may answer: what is on the wire
    // joins the store marked as gone, what waits for it joins it to go as
    // the store's changes do, so the next log-on tells or sends what was
    // not answered, whenever the editor ends.
    void keep_unanswered_changes();
    // The editor ends: what is told from now on is told again at the next log-on.
    bool quitting = false;
    // A log-off goes behind the changes on the wire and those waiting for
    // it, whose answers come before its own; a read waiting is not wanted.
    void log_off_behind_the_changes(const QString &log_off);
    // The station answered these, or they were told as unsure: what of them
    // the kept store held leaves it.
    void forget_kept(const QList<s_sent_request> &requests);
    bool mark_kept_left(const QString &kept_key, bool written_here);
    // A change of the station's data, of a session's user, that the store
    // holds while it is on the wire: a crash or a kill before its answer
    // leaves it there to be told at the next log-on.
    bool holds_while_on_its_way(const s_sent_request &request) const;
    // Into the store marked as gone, on the disk before a byte of it goes:
    // what telling it needs, not what it carries.
    void keep_leaving(s_sent_request &request);
    bool on_its_way(const QString &kept_key) const;
    // Whether a change marked as gone is still another live sender's: a
    // connection of this process that has it on its way, or another editor
    // process still running.
    bool sent_by_another_alive(const s_sent_request &change) const;
    static QList<bw_connect *> &live_connections();
    static QString new_kept_key();
    // One file of the store: whose it is, which connection wrote it last,
    // and its changes in order.
    struct s_kept_file
    {
        QString username;
        QString kept_by;
        bool upload_cut = false;
        QList<s_sent_request> changes;
    };
    s_kept_file read_kept_file(const QString &path);
    bool write_kept_file(const QString &path, const s_kept_file &kept);
    bool write_kept_changes();
    void adopt_connection_kept_files();
    QString connection_kept_file_prefix() const;
    void refresh_kept_changes();
    void open_kept_store();
    void forget_kept_changes();
    static bool empty_change(const QString &msg);
    void end_upload();
    QString lost_contact_text(const QString &warning);
    // A warning that holds until the next log-on accepted, which takes it back.
    void warn_until_log_on(const QString &text);
    QStringList until_log_on;
    QList<s_sent_request> take_never_left();
    void settle_unanswered();
    void tell_unsure_changes(const QList<s_sent_request> &requests,
                             const QString &key = QStringLiteral("unsure_change_warning"));
    QString change_in_words(const QString &msg) const;
    // A field of a change and the value sent, in the user's words: the
    // value only where it is short plain text, a password never.
    QString field_in_words(const QString &tag, const QString &value) const;
    void check_kept_changes_user();
    void send_kept_changes();
    QString kept_file_path(const QString &username) const;
    void save_kept_changes();
    void load_kept_changes(const QString &username);
    void resume_cut_upload();
    void lose_contact(const QString &key);

    // Socket slots running now: a socket replaced meanwhile is closed and
    // deleted once none runs, never under its own signal.
    struct s_socket_frame
    {
        bw_connect &connection;
        explicit s_socket_frame(bw_connect &c);
        ~s_socket_frame();
        s_socket_frame(const s_socket_frame &) = delete;
        s_socket_frame &operator=(const s_socket_frame &) = delete;
    };
    int socket_frames = 0;
    QList<QPointer<QTcpSocket>> retired_sockets;
    void release_retired_sockets();

    // Replies
    QString decipher_envelope(const QString &envelope);
    // Which unanswered request the reply answers, by its kind and, within a
    // kind, the order the station answers in; -1 when it answers none.
    qsizetype answered_request(e_ed_call kind, const bw_string &reply) const;
    static bool is_upload_part(const s_sent_request &request);
    void take_reply(const bw_string &reply);
    // The page that sent the request hears its answer or its refusal.
    void request_ended(const s_sent_request &request, e_ed_call kind, const bw_string &reply);
    quint64 next_request_id = 1;
    // Changes answered whose data the station has yet to send: each is
    // settled once a sync sent after it is answered.
    QList<std::pair<quint64, QString>> awaiting_settle;
    void settle_before(quint64 sync_id);
    void dispatch_reply(bw_string record);
    bool log_on_accepted(const bw_string &record);
    void log_on_refused(e_ed_call kind);
    void session_ended(e_ed_call kind);
    // A log-off (or quit, or delete) that will get no answer ends the session
    // as its answer would; false when none was going.
    bool end_unanswered_log_off();
    void station_warning(const bw_string &record);
    void station_error(const bw_string &record);
    void web_page_while_logging_on();

    // Downloads and uploads
    void sync_being_prepared();
    void packets_available(const bw_string &record);
    void data_package(const bw_string &record);
    void ask_for_pack();
    void part_received(const bw_string &record);
    void content_download(const bw_string &record);
    bool write_block_file(const QString &table_name, qint64 block, QByteArrayView table_data);
    bool apply_sync_chunk(const bw_string &chunk, QStringList &tables, QStringList &notices);
    bool store_pending_changes();
    void store_changes_again(const QString &table_name);
    void remove_blocks_beyond_download();
    void save_downloaded_indexes();
    static qint64 rows_per_block_of(const QString &table_name);
    void save_database_settings();
    void save_sync_cache();

    bool refuse_on_personal_database(const char *operation);
    QPointer<bw_table> *table_handle(const QString &name);
    void send_to_personal_database(const QString &msg);
    // Whether the personal database took the change.
    bool apply_to_personal_database(const QString &msg);
    void apply_personal_changes(const bw_string &message, const QString &entry_prefix,
                                QPointer<bw_table> &table, const QString &table_name,
                                const QString &refusal);
    void copy_personal_template();
    // Records withdrawn ("status" -1) on the personal database go at its next
    // start: each is listed in a file of its own as it is withdrawn, and the
    // start deletes those listed, reading no other record. A database
    // without the file (made by an older editor) is walked once instead.
    void delete_withdrawn_records();
    void note_withdrawn(const QString &table_name, const QString &bwid, const bw_string &record);
    bool save_withdrawn();
    QSet<QString> withdrawn;  // "<table name> <id>" of the records withdrawn since the start
    // A screen made in an exam of the personal database is marked before it
    // is made; its exam lists it once every screen of a copy is made. At the
    // next start, a screen marked that its exam does not list (the editor
    // ended between the two) goes, told in the log.
    void mark_unlisted(const QString &content_id, const QString &screen_id);
    void remove_unlisted_screens();

    // This download's sync changes by table and bwid, and the highest block
    // number its table chunks wrote by table.
    QHash<QString, QHash<QString, s_stored_change>> download_changes;
    QHash<QString, qint64> downloaded_blocks;
    // What each block that this download wrote holds, by table and block, so
    // that a table no sync chunk touched opens without a rebuild.
    QHash<QString, QHash<qint64, s_block_ids>> downloaded_ids;
    // Tables whose blocks this download is writing in place: their positions
    // stay out of the saved sync cache until it ends, so that a crash
    // half-way has the station send them whole again.
    QSet<QString> stale_tables;
    // The station answers a change with its own log only: another editor's
    // change made since the last stay-alive leaves a gap before it. Such a
    // gap is filled by a sync asked at once; a gap that comes again before
    // an update without one is told.
    bool gap_may_wait = false;          // the update being read may skip logs after a gap, untold
    bool sync_gap = false;              // it did
    bool gap_sync_asked = false;        // a sync asked to fill a gap awaits its answer
    // The bytes of the block file being written, kept from block to block
    // of a download rather than made afresh for each.
    QByteArray block_bytes;
    // The sync changes of the package being applied, by table and bwid, worked
    // out in log order and stored together in row order; and the sync
    // positions as the stored records stand.
    QHash<QString, QHash<QString, s_stored_change>> pending_changes;
    QList<s_sync_state> stored_positions;
};

#endif
