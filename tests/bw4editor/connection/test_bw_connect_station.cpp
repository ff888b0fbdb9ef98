// The connection against the stand-in station on 127.0.0.1, end to end.
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include "bw_test_main.h"

#include <algorithm>
#include <csignal>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw_test.h"
#include "bw_test_lost.h"
#include "bw_test_station.h"

namespace {
const QString address = QStringLiteral("127.0.0.1");
const QString name = QStringLiteral("Stand-in");

// The interface texts as the build enciphers them for the editor.
QString built_labels()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    file.open(QIODevice::ReadOnly);
    return bw_string(bw_test::decipher(file.readAll())).get_string(QStringLiteral("connection_strings"));
}

QString record(quint16 port, const QString &username = QStringLiteral("admin"),
               const QString &password = QStringLiteral("secret"))
{
    return QStringLiteral("<connection_id>c1</connection_id><connection_name>%1</connection_name>"
                          "<address>%2</address><port>%3</port><username>%4</username><password>%5</password>")
        .arg(name, address)
        .arg(port)
        .arg(username, password);
}

QString read_enciphered(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return bw_test::decipher(file.readAll());
}

// Everything the connection sent until now has reached the station, and the
// answers have come back: a stay-alive sent now goes on the same socket after
// all of it, and is answered last. The moment after which what was not sent
// never will be.
bool answered_after_all(bw_test::station *station, bw_connect *target)
{
    const qsizetype before = station->received().count(QStringLiteral("stay_alive"));
    target->activity_timer_slot();
    return bw_test::wait_until([&] {
        return station->received().count(QStringLiteral("stay_alive")) > before && target->unanswered.isEmpty();
    });
}

// A change of each kind the kept store holds, as the pages send them.
const struct
{
    const char *name;
    const char *message;
} kept_kinds[] = {
    {"a user's change",
     "<cmd>editor_users_change</cmd><user0><bwid>u-manager</bwid><change_list><tag>last_name</tag></change_list>"
     "<change_data><last_name>Once</last_name></change_data></user0>"},
    {"new users",
     "<cmd>editor_new_users</cmd><user><username>once</username><password>secret</password><first_name>Una"
     "</first_name><last_name>Once</last_name><account_id>ac-1</account_id><user_type>1</user_type>"
     "<status>1</status></user>"},
    {"new content",
     "<cmd>editor_new_content</cmd><new_content><name>Once only</name><c_type>1</c_type><account_id><a>ac-1</a>"
     "</account_id><status>1</status></new_content>"},
    {"a new screen",
     "<cmd>editor_c_edit_create_screen</cmd><bwid>screen-once</bwid><new_screen_data><bwid>screen-once</bwid>"
     "<content_id>c-1</content_id><screen_id>once</screen_id></new_screen_data>"},
    {"a result amended",
     "<cmd>amend_result</cmd><user_id>u-000001</user_id><ruid>r-1</ruid><amender_explanation>Marked again by hand"
     "</amender_explanation><percent_int_manual>50</percent_int_manual>"},
    {"a setting",
     "<cmd>db_settings_change</cmd><change_list><tag>organisation</tag></change_list><change_data><organisation>"
     "Once college</organisation></change_data>"},
};

const QString users_change = QStringLiteral(
    "<cmd>editor_users_change</cmd><user0><bwid>u-manager</bwid><change_list><tag>last_name</tag></change_list>"
    "<change_data><last_name>Survivor</last_name></change_data></user0>");

QStringList kept_files(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("kept_changes_*")}, QDir::Files);
}

// The first kept file of the folder, deciphered.
QString kept_text_of(const QString &folder)
{
    QFile file(folder + kept_files(folder).value(0));
    return file.open(QIODevice::ReadOnly) ? bw_test::decipher(file.readAll()) : QString();
}

quint16 closed_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
}

class test_bw_connect_station : public QObject
{
    Q_OBJECT

private slots:
    void a_change_whose_bytes_never_left_goes_again_whole();
    void initTestCase();
    void init();
    void cleanup();
    void log_on_downloads_the_whole_database();
    void later_syncs_bring_changes_in_parallel_lists();
    void the_station_creates_screens_data();
    void the_station_creates_screens();
    void log_on_refusals_data();
    void log_on_refusals();
    void editor_too_old_is_logged_off();
    void log_on_holding_an_angle_bracket_is_not_sent_data();
    void log_on_holding_an_angle_bracket_is_not_sent();
    void upload_in_one_hundred_parts();
    void an_upload_part_whose_answer_is_lost_goes_again();
    void upload_cut_off_by_a_lost_station_data();
    void upload_cut_off_by_a_lost_station();
    void faults_of_the_station_data();
    void faults_of_the_station();
    void unreachable_port_and_dropped_sockets();
    void stopped_station_is_noticed_without_a_request_data();
    void stopped_station_is_noticed_without_a_request();
    void changes_kept_while_the_station_is_down_data();
    void changes_kept_while_the_station_is_down();
    void log_off_goes_out_at_quit_after_an_idle_close();
    void a_socket_outlives_its_own_signal();
    void a_save_waiting_for_the_socket_is_kept_at_quit();
    void a_change_unanswered_when_the_connection_goes_data();
    void a_change_unanswered_when_the_connection_goes();
    void a_new_record_unanswered_when_the_connection_goes_is_made_once_data();
    void a_new_record_unanswered_when_the_connection_goes_is_made_once();
    void kept_changes_belong_to_their_station_and_user();
    void two_editors_on_one_store_send_a_kept_change_once();
    void every_change_on_its_way_is_held_until_its_own_answer();
    void station_closing_after_a_reply_data();
    void station_closing_after_a_reply();
    void content_download_stays_in_own_folder();
    void station_warning_and_web_page();
    void live_results_again_for_a_late_page();
    void a_user_logged_on_twice_is_one_user();
    void a_change_on_the_wire_goes_once_when_the_session_ends_data();
    void a_change_on_the_wire_goes_once_when_the_session_ends();
    void a_log_off_whose_socket_closes_ends_the_session_data();
    void a_log_off_whose_socket_closes_ends_the_session();
    void a_kept_change_outlives_an_editor_killed_after_connect_data();
    void a_kept_change_outlives_an_editor_killed_after_connect();
    void a_change_kept_for_one_station_never_reaches_another();
    void a_deleted_connection_keeps_or_drops_its_changes_data();
    void a_deleted_connection_keeps_or_drops_its_changes();
    void the_reader_empties_the_socket_under_a_nested_loop();
    void silence_is_counted_from_the_oldest_request();

private:
    QString labels;
    bw_test::fresh_home *home = nullptr;
    bw_test::station *station = nullptr;
    bw_connect *connection = nullptr;
    void start(const QStringList &arguments = QStringList());
    bw_connect *make(const QString &text);
    bool log_on_and_download(bw_connect *target);
    // The station started, the connection logged on, the station stopped
    // under it and a users change kept; the station started again.
    bool users_change_kept();
    QString label(const QString &key) const { return bw_string(labels).get_string(key); }
};

bool test_bw_connect_station::users_change_kept()
{
    start();
    connection = make(record(station->port()));
    if (!log_on_and_download(connection) || !station->command(QStringLiteral("<cmd>stop</cmd>"))
        || !bw_test::wait_until([this] { return connection->state == cs_disconnected; }))
        return false;
    connection->send(users_change, 20000);
    return kept_files(connection->database_cache.database_folder).size() == 1
           && station->command(QStringLiteral("<cmd>start</cmd>"));
}

void test_bw_connect_station::initTestCase()
{
    labels = built_labels();
    QVERIFY(label(QStringLiteral("connected_label")).size() > 0);
}

void test_bw_connect_station::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
}

void test_bw_connect_station::cleanup()
{
    delete connection;
    connection = nullptr;
    delete station;
    station = nullptr;
    delete home;
}

void test_bw_connect_station::start(const QStringList &arguments)
{
    station = new bw_test::station(arguments);
    QVERIFY(station->started());
}

bw_connect *test_bw_connect_station::make(const QString &text)
{
    return new bw_connect(nullptr, text, 3, home->data_folder(), labels);
}

// Logged on, the download over and the station's status, which ends it, read.
bool test_bw_connect_station::log_on_and_download(bw_connect *target)
{
    QSignalSpy available(target, &bw_connect::data_available_signal);
    const auto done = [&]() {
        bool status = false;
        for (const QList<QVariant> &signal : std::as_const(available))
            status = status || signal.at(0).toString() == QLatin1String("status_information");
        return status && target->state == cs_connected && !target->sync_running && target->users;
    };
    target->change_state(cs_connected);
    QDeadlineTimer deadline(bw_test::wait_ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}

void test_bw_connect_station::log_on_downloads_the_whole_database()
{
    start({QStringLiteral("--users"), QStringLiteral("250")});
    connection = make(record(station->port()));
    QSignalSpy states(connection, &bw_connect::connection_changed);
    QSignalSpy live(connection, &bw_connect::update_live_connections);
    QSignalSpy progress(connection, &bw_connect::time_out_pulse);
    QSignalSpy available(connection, &bw_connect::data_available_signal);

    connection->change_state(cs_connected);
    QCOMPARE(connection->state, cs_logging_on);
    QCOMPARE(states.first().at(0).value<e_cs_state>(), cs_logging_on);
    QCOMPARE(live.first(), QVariantList({true, address + QLatin1Char(':') + QString::number(station->port())}));
    // The button stops a log-on while it waits.
    QVERIFY(connection->button_enabled);
    QCOMPARE(connection->display.button_text, label(QStringLiteral("stop_connecting_label")));
    QTRY_VERIFY(!station->received().isEmpty() && station->received().last() == QLatin1String("send_status_info"));
    QTRY_VERIFY(!connection->sync_running && connection->users);

    QCOMPARE(connection->state, cs_connected);
    QVERIFY(connection->keys_received && connection->session_key_1.size() >= 100);
    QVERIFY(connection->session_id.startsWith("session-"));
    QCOMPARE(connection->user_type, 5);
    QCOMPARE(connection->user_details.get_string(QStringLiteral("bwid")), QStringLiteral("u-admin"));
    QCOMPARE(connection->display.status_text, label(QStringLiteral("connected_label")));
    QCOMPARE(connection->display.button_text, label(QStringLiteral("disconnect_label")));

    // Log-on, the request for the whole database, several packs, then the status.
    const QStringList received = station->received();
    QCOMPARE(received.first(), QStringLiteral("database_log_on"));
    QCOMPARE(received.at(1), QStringLiteral("send_whole_database"));
    QVERIFY(received.count(QStringLiteral("send_pack")) > 2);
    QCOMPARE(qint64(received.count(QStringLiteral("send_pack"))), connection->pack_count);
    QCOMPARE(connection->next_pack_number, connection->pack_count);
    bool rose = false;
    for (int i = 1; i < progress.size(); ++i)
        rose = rose || progress.at(i).at(0).toInt() > progress.at(i - 1).at(0).toInt();
    QVERIFY(rose);
    QCOMPARE(connection->progress_value, 0);

    // Every table reads by bwid, whatever form its lines came in.
    for (const QString &bwid : {QStringLiteral("u-admin"), QStringLiteral("u-manager"), QStringLiteral("u-inactive"),
                                QStringLiteral("u-000000"), QStringLiteral("u-000123"), QStringLiteral("u-000249")})
        QCOMPARE(bw_string(connection->users->get_record(bwid)).get_string(QStringLiteral("bwid")), bwid);
    QCOMPARE(connection->users->max_records, 255);
    QVERIFY(connection->accounts->get_record(QStringLiteral("ac-2")).contains(QStringLiteral("Closed account")));
    QVERIFY(!connection->usergroups->get_record(QStringLiteral("ug-2")).isEmpty());
    QVERIFY(!connection->content_records->get_record(QStringLiteral("c-2")).isEmpty());
    QVERIFY(!connection->content_edit->get_record(QStringLiteral("screen-2")).isEmpty());

    // The settings and the sync position are on disk for the next log-on.
    const QString folder = connection->database_cache.database_folder;
    QCOMPARE(bw_string(read_enciphered(folder + QStringLiteral("db.bweset"))).get_string(QStringLiteral("db_name")),
             QStringLiteral("station_db"));
    QCOMPARE(connection->database_cache.database_name, QStringLiteral("station_db"));
    // The five tables' positions and the settings'.
    QCOMPARE(connection->get_sync_state(read_enciphered(folder + QStringLiteral("cache.bwc"))).size(), 6);

    QStringList kinds;
    for (const QList<QVariant> &signal : available)
        kinds << signal.at(0).toString();
    QCOMPARE(kinds, QStringList({"live_result_info", "status_information"}));
    QCOMPARE(available.first().at(1).toString(), QStringLiteral("<lrs><live>2</live></lrs><prs><paused>1</paused></prs>"));
}

void test_bw_connect_station::the_station_creates_screens_data()
{
    QTest::addColumn<QString>("bwid");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("refused_by_the_test");
    QTest::addColumn<bool>("created");
    QTest::newRow("a new screen of a content") << "screen-made" << "c-1" << false << true;
    QTest::newRow("a template") << "Two columns" << "bw_special_template" << false << true;
    QTest::newRow("an id the station holds") << "screen-2" << "c-1" << false << false;
    QTest::newRow("a screen of no content") << "screen-stray" << "c-none" << false << false;
    QTest::newRow("refused as the test asks") << "screen-made" << "c-1" << true << false;
}

// A new screen comes back as the station's change of its screens, as every
// change does; what the station refuses comes back as its error, naming the
// command, and nothing is made.
void test_bw_connect_station::the_station_creates_screens()
{
    QFETCH(QString, bwid);
    QFETCH(QString, owner);
    QFETCH(bool, refused_by_the_test);
    QFETCH(bool, created);
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    if (refused_by_the_test)
        QVERIFY(station->misbehave(QStringLiteral("refuse"), QStringLiteral("editor_c_edit_create_screen")));
    const QString before = station->record(QStringLiteral("content_edit"), bwid);
    QSignalSpy changes(connection, &bw_connect::data_change_signal);
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    connection->send(QStringLiteral("<cmd>editor_c_edit_create_screen</cmd><bwid>%1</bwid><new_screen_data><bwid>%1"
                                    "</bwid><content_id>%2</content_id><screen_id>made</screen_id></new_screen_data>")
                         .arg(bwid, owner),
                     20000);
    QVERIFY(answered_after_all(station, connection));
    const bw_string stored(station->record(QStringLiteral("content_edit"), bwid));
    const bw_string local(connection->content_edit->get_record(bwid));
    bool refusal = false;
    for (const QList<QVariant> &signal : std::as_const(available))
        refusal = refusal
                  || (signal.at(0).toString() == QLatin1String("station_error")
                      && bw_string(signal.at(1).toString())
                             .get_string(QStringLiteral("explanation"))
                             .contains(QStringLiteral("editor_c_edit_create_screen")));
    QCOMPARE(refusal, !created);
    if (created) {
        QCOMPARE(stored.get_string(QStringLiteral("screen_id")), QStringLiteral("made"));
        QCOMPARE(local.get_string(QStringLiteral("content_id")), owner);
        bool told = false;
        for (const QList<QVariant> &signal : std::as_const(changes))
            told = told || (signal.at(0).toStringList().contains(QStringLiteral("content_edit"))
                            && signal.at(1).toStringList().join(QString()).contains(QStringLiteral("<tag>create</tag>")));
        QVERIFY(told);
    } else {
        QCOMPARE(stored.text, before);
        QVERIFY(local.get_string(QStringLiteral("screen_id")) != QLatin1String("made"));
    }
}

void test_bw_connect_station::later_syncs_bring_changes_in_parallel_lists()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QSignalSpy changes(connection, &bw_connect::data_change_signal);

    // A stay-alive brings what changed since as one sync update.
    QVERIFY(station->create(QStringLiteral("users"), QStringLiteral("<bwid>u-new</bwid><username>new</username><status>1</status>")));
    QVERIFY(station->amend(QStringLiteral("users"), QStringLiteral("u-admin"), QStringLiteral("first_name"), QStringLiteral("Ada")));
    QVERIFY(station->remove(QStringLiteral("users"), QStringLiteral("u-candidate")));
    connection->activity_timer_slot();
    QTRY_COMPARE(changes.size(), 1);
    const QStringList tables = changes.first().at(0).toStringList();
    const QStringList notices = changes.first().at(1).toStringList();
    QCOMPARE(tables, QStringList({"users", "users", "users"}));
    QCOMPARE(notices.size(), 3);
    QStringList ids, tags;
    for (const QString &notice : notices) {
        ids << bw_string(notice).get_string(QStringLiteral("bwid"));
        tags << bw_string(notice).get_string(QStringLiteral("tags_changed.tag"));
    }
    QCOMPARE(ids, QStringList({"u-new", "u-admin", "u-candidate"}));
    QCOMPARE(tags, QStringList({"create", "first_name", "delete_record"}));
    QVERIFY(connection->users->get_record(QStringLiteral("u-new")).contains(QStringLiteral("<username>new</username>")));
    QCOMPARE(bw_string(connection->users->get_record(QStringLiteral("u-admin"))).get_string(QStringLiteral("first_name")),
             QStringLiteral("Ada"));
    QCOMPARE(connection->users->get_record(QStringLiteral("u-candidate")), QString());
    QVERIFY(station->received().contains(QStringLiteral("stay_alive")));

    // Several tables in one package: each record keeps its own table, in log order.
    changes.clear();
    QVERIFY(station->create(QStringLiteral("content_records"), QStringLiteral("<bwid>c-new</bwid><name>New</name><status>1</status>")));
    QVERIFY(station->amend(QStringLiteral("accounts"), QStringLiteral("ac-1"), QStringLiteral("name"), QStringLiteral("First")));
    QVERIFY(station->amend(QStringLiteral("content_records"), QStringLiteral("c-2"), QStringLiteral("name"), QStringLiteral("Two")));
    QVERIFY(station->amend(QStringLiteral("content_records"), QStringLiteral("c-new"), QStringLiteral("status"), QStringLiteral("0")));
    QVERIFY(station->amend(QStringLiteral("usergroups"), QStringLiteral("ug-2"), QStringLiteral("name"), QStringLiteral("Group")));
    connection->activity_timer_slot();
    QTRY_COMPARE(changes.size(), 1);
    // The station sends each table's logs as a chunk of its own: the order
    // holds within a table, and every entry keeps its table.
    const QStringList mixed_tables = changes.first().at(0).toStringList();
    const QStringList mixed_notices = changes.first().at(1).toStringList();
    QCOMPARE(mixed_notices.size(), mixed_tables.size());
    QMap<QString, QStringList> by_table;
    for (int i = 0; i < mixed_notices.size(); ++i) {
        const bw_string entry(mixed_notices.at(i));
        by_table[mixed_tables.at(i)] << entry.get_string(QStringLiteral("bwid")) + QLatin1Char(':')
                                            + entry.get_string(QStringLiteral("tags_changed.tag"));
    }
    QCOMPARE(by_table.value(QStringLiteral("content_records")), QStringList({"c-new:create", "c-2:name", "c-new:status"}));
    QCOMPARE(by_table.value(QStringLiteral("accounts")), QStringList({"ac-1:name"}));
    QCOMPARE(by_table.value(QStringLiteral("usergroups")), QStringList({"ug-2:name"}));
    QCOMPARE(by_table.size(), 3);

    // Logged off and on again, as a station log-on: the settings are known, so
    // only the logs since are asked for.
    connection->change_state(cs_disconnected);
    QTRY_COMPARE(connection->state, cs_disconnected);
    QVERIFY(station->amend(QStringLiteral("accounts"), QStringLiteral("ac-1"), QStringLiteral("name"), QStringLiteral("Renamed")));
    changes.clear();
    connection->connection_record.set(QStringLiteral("username"), QStringLiteral("admin (s)"));
    QVERIFY(log_on_and_download(connection));
    QVERIFY(station->received().contains(QStringLiteral("server_log_on")));
    QVERIFY(station->received().contains(QStringLiteral("sync_database")));
    QCOMPARE(station->received().count(QStringLiteral("send_whole_database")), 1);
    QStringList synced_tables, synced_notices;
    for (const QList<QVariant> &signal : std::as_const(changes)) {
        QCOMPARE(signal.at(0).toStringList().size(), signal.at(1).toStringList().size());
        synced_tables << signal.at(0).toStringList();
        synced_notices << signal.at(1).toStringList();
    }
    QVERIFY(synced_tables.contains(QStringLiteral("settings")));
    QCOMPARE(synced_tables.count(QStringLiteral("accounts")), 1);
    const bw_string renamed(synced_notices.at(synced_tables.indexOf(QStringLiteral("accounts"))));
    QCOMPARE(renamed.get_string(QStringLiteral("bwid")), QStringLiteral("ac-1"));
    QCOMPARE(renamed.get_string(QStringLiteral("data_changed.name")), QStringLiteral("Renamed"));
    QVERIFY(connection->accounts->get_record(QStringLiteral("ac-1")).contains(QStringLiteral("Renamed")));
    QVERIFY(!connection->users->get_record(QStringLiteral("u-new")).isEmpty());
}

void test_bw_connect_station::log_on_refusals_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("users");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("asks");
    QTest::newRow("unknown") << "nobody" << "10" << "username_not_recognized_warning" << true;
    QTest::newRow("user inactive") << "inactive" << "10" << "user_account_inactive" << true;
    QTest::newRow("account inactive") << "closed" << "10" << "account_inactive_warning" << true;
    QTest::newRow("too low") << "candidate" << "10" << "log_on_too_low_warning" << true;
    QTest::newRow("too many") << "admin" << "0" << "log_on_too_many_users_warning" << false;
}

void test_bw_connect_station::log_on_refusals()
{
    QFETCH(QString, username);
    QFETCH(QString, users);
    QFETCH(QString, key);
    QFETCH(bool, asks);
    start();
    QVERIFY(station->option(QStringLiteral("max_logged_on_users"), users));
    connection = make(record(station->port(), username));
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QSignalSpy details(connection, &bw_connect::need_log_on_details);
    connection->change_state(cs_connected);
    QTRY_COMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(), name + QStringLiteral(" - ") + label(key) + address);
    QCOMPARE(connection->state, cs_disconnected);
    QCOMPARE(details.size(), asks ? 1 : 0);
    if (asks)
        QCOMPARE(details.first().at(0).toInt(), 3);
    QVERIFY(connection->keys_received);
    QCOMPARE(connection->user_type, 0);
}

void test_bw_connect_station::log_on_holding_an_angle_bracket_is_not_sent_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    QTest::newRow("username") << "username" << "ad<min";
    QTest::newRow("password") << "password" << "se>cret";
    QTest::newRow("address") << "address" << "127.0.0.1<x>";
}

// A record as read from disk: the connection refuses before anything is sent.
void test_bw_connect_station::log_on_holding_an_angle_bracket_is_not_sent()
{
    QFETCH(QString, tag);
    QFETCH(QString, value);
    start();
    QString text = record(station->port());
    text.replace(QStringLiteral("<%1>").arg(tag) + bw_string(text).get_string(tag) + QStringLiteral("</%1>").arg(tag),
                 QStringLiteral("<%1>%2</%1>").arg(tag, value));
    const QString path = home->data_folder() + QStringLiteral("connection.txt");
    bw_test::write_file(path, text.toUtf8());
    bw_string from_disk;
    QVERIFY(from_disk.load_file(path));
    QCOMPARE(from_disk.get_string(tag), value);
    connection = make(from_disk.text);
    const e_cs_state before = connection->state;
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QSignalSpy live(connection, &bw_connect::update_live_connections);
    connection->change_state(cs_connected);
    QCOMPARE(warnings.size(), 1);
    QVERIFY(!label(QStringLiteral("log_on_angle_brackets_warning")).isEmpty());
    QCOMPARE(warnings.first().at(0).toString(), name + QStringLiteral(" - ") + label(QStringLiteral("log_on_angle_brackets_warning")));
    QCOMPARE(connection->state, before);
    QCOMPARE(live.size(), 0);
    // Another connection logs on to the station meanwhile, and is all it hears.
    std::unique_ptr<bw_connect> other(make(record(station->port())));
    QVERIFY(log_on_and_download(other.get()));
    QCOMPARE(station->received().count(QStringLiteral("database_log_on")), 1);
}

void test_bw_connect_station::editor_too_old_is_logged_off()
{
    start();
    QVERIFY(station->option(QStringLiteral("editor_minimum_version"), QStringLiteral("4.0.701")));
    connection = make(record(station->port()));
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    QSignalSpy states(connection, &bw_connect::connection_changed);
    connection->change_state(cs_connected);
    QTRY_COMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(), name + QStringLiteral(" - ") + label(QStringLiteral("editor_too_old_warning")));
    QTRY_COMPARE(connection->state, cs_disconnected);
    QList<int> passed;
    for (const QList<QVariant> &signal : std::as_const(states))
        passed << signal.at(0).toInt();
    QVERIFY(passed.contains(cs_disconnecting));
    QCOMPARE(station->received(), QStringList({"database_log_on", "log_off"}));
    QCOMPARE(available.size(), 0);
}

void test_bw_connect_station::upload_in_one_hundred_parts()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));

    // A lost connection frees an upload that was never acknowledged.
    QVERIFY(station->misbehave(QStringLiteral("silent"), QStringLiteral("editor_c_edit_upload_part")));
    connection->send(QStringLiteral("<cmd>editor_new_version</cmd>"), bw_connect::upload_time_out);
    QTRY_VERIFY(station->received().contains(QStringLiteral("editor_c_edit_upload_part")));
    QCOMPARE(connection->upload_part_counter, 0);
    connection->change_state(cs_disconnected);
    QTRY_COMPARE(connection->state, cs_disconnected);
    QCOMPARE(connection->upload_part_counter, -1);
    QVERIFY(log_on_and_download(connection));

    QString message = QStringLiteral("<cmd>editor_new_version</cmd><package>");
    while (message.size() < 12345 - 10)
        message += QStringLiteral("abcdefghij");
    message = message.left(12345 - 10) + QStringLiteral("</package>");
    QCOMPARE(message.size(), 12345);
    QSignalSpy uploads(connection, &bw_connect::upload_change);
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    connection->send(message, bw_connect::upload_time_out);
    // A second upload while the first runs is not taken, and the publication
    // that handed it on is told at once, not left to wait.
    connection->send(message, bw_connect::upload_time_out);
    QVERIFY(home->read_editor_log().contains(QStringLiteral("Error. Upload called when an upload has yet to complete.")));
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads.first().at(0).toInt(), bw_upload_end::busy);
    QTRY_COMPARE(available.size(), 1);
    QCOMPARE(available.first(), QVariantList({QStringLiteral("upload_complete"), QString()}));
    QCOMPARE(uploads.size(), 101);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(uploads.at(i + 1).at(0).toInt(), i + 1);
    QCOMPARE(connection->upload_part_counter, -1);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(message.toUtf8(), QCryptographicHash::Md5).toHex());
    QVERIFY(station->lines().contains(QStringLiteral("upload 12345 ") + digest));
}

void test_bw_connect_station::upload_cut_off_by_a_lost_station_data()
{
    QTest::addColumn<bool>("restarted");
    QTest::newRow("the same editor logs on again") << false;
    QTest::newRow("the editor was started again") << true;
}

// The station stops in the middle of an upload. The next log-on sends it
// again from its first part, whole; an editor started again in between no
// longer has its parts, and tells the author to publish again.
void test_bw_connect_station::upload_cut_off_by_a_lost_station()
{
    QFETCH(bool, restarted);
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QString message = QStringLiteral("<cmd>editor_new_version</cmd><package>");
    while (message.size() < 5000)
        message += QStringLiteral("klmnopqrst");
    message += QStringLiteral("</package>");
    QVERIFY(station->misbehave(QStringLiteral("silent"), QStringLiteral("editor_c_edit_upload_part"), 1, 0));
    QSignalSpy progress(connection, &bw_connect::upload_change);
    connection->send(message, bw_connect::upload_time_out);
    QTRY_VERIFY(station->received().contains(QStringLiteral("editor_c_edit_upload_part")));
    QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
    QTRY_COMPARE(connection->state, cs_disconnected);
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().at(0).toString().endsWith(label(QStringLiteral("upload_kept_warning"))));
    // The publication waiting on it is freed, and told its upload is kept.
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.last().at(0).toInt(), bw_upload_end::held);
    // An upload handed on while logged off never starts: its publication is freed too.
    connection->send(message, bw_connect::upload_time_out);
    QCOMPARE(progress.size(), 2);
    QCOMPARE(progress.last().at(0).toInt(), bw_upload_end::stopped);
    QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
    if (restarted) {
        delete connection;
        connection = make(record(station->port()));
    }
    QSignalSpy later_warnings(connection, &bw_connect::warning_message);
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    const qsizetype parts_before = station->received().count(QStringLiteral("editor_c_edit_upload_part"));
    QVERIFY(log_on_and_download(connection));
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(message.toUtf8(), QCryptographicHash::Md5).toHex());
    if (!restarted) {
        QTRY_VERIFY(station->lines().contains(QStringLiteral("upload %1 ").arg(message.size()) + digest));
        QCOMPARE(station->received().count(QStringLiteral("editor_c_edit_upload_part")), parts_before + 100);
        QTRY_VERIFY(available.contains(QVariantList({QStringLiteral("upload_complete"), QString()})));
    } else {
        QTRY_VERIFY(!later_warnings.isEmpty());
        QCOMPARE(later_warnings.last().at(0).toString(), name + QStringLiteral(" - ") + label(QStringLiteral("upload_lost_warning")));
        QVERIFY(answered_after_all(station, connection));
        QCOMPARE(station->received().count(QStringLiteral("editor_c_edit_upload_part")), parts_before);
    }
    // Told or sent once: the next log-on says and sends nothing of it.
    connection->change_state(cs_disconnected);
    QTRY_COMPARE(connection->state, cs_disconnected);
    later_warnings.clear();
    QVERIFY(log_on_and_download(connection));
    QVERIFY(answered_after_all(station, connection));
    QVERIFY(later_warnings.isEmpty());
    QVERIFY(QDir(connection->database_cache.database_folder).entryList({QStringLiteral("kept_changes_*")}, QDir::Files).isEmpty());
}

// The station takes a part and closes the connection before it answers: the
// part goes again on a new connection, and the upload completes whole.
void test_bw_connect_station::an_upload_part_whose_answer_is_lost_goes_again()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QVERIFY(station->misbehave(QStringLiteral("close"), QStringLiteral("editor_c_edit_upload_part")));
    const QString message = QStringLiteral("<cmd>editor_new_version</cmd><package>") + QString(2000, QLatin1Char('q'))
                            + QStringLiteral("</package>");
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    connection->send(message, bw_connect::upload_time_out);
    QTRY_COMPARE_WITH_TIMEOUT(available.size(), 1, 20000);
    QCOMPARE(available.first().at(0).toString(), QStringLiteral("upload_complete"));
    QCOMPARE(station->received().count(QStringLiteral("editor_c_edit_upload_part")), 101);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(message.toUtf8(), QCryptographicHash::Md5).toHex());
    QCOMPARE(station->lines().filter(QStringLiteral("upload ")),
             QStringList{QStringLiteral("upload %1 ").arg(message.toUtf8().size()) + digest});
    QCOMPARE(connection->state, cs_connected);
}

void test_bw_connect_station::faults_of_the_station_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("logged");
    // The end marker of each pack arrives split over two reads.
    QTest::newRow("split marker") << "split" << 100 << QString();
    QTest::newRow("wrong pack number") << "wrong_pack" << 2
                                       << "The wrong number package was sent. Number received:1, Number wanted: 0";
    QTest::newRow("late answers") << "late" << 3 << QString();
}

void test_bw_connect_station::faults_of_the_station()
{
    QFETCH(QString, kind);
    QFETCH(int, count);
    QFETCH(QString, logged);
    start();
    QVERIFY(station->misbehave(kind, QStringLiteral("send_pack"), count, 200));
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QVERIFY(!connection->users->get_record(QStringLiteral("u-000019")).isEmpty());
    QCOMPARE(station->received().last(), QStringLiteral("send_status_info"));
    if (!logged.isEmpty()) {
        QVERIFY(home->read_editor_log().contains(logged));
        QCOMPARE(connection->failed_pack_count, quint16(2));
    }
}

void test_bw_connect_station::unreachable_port_and_dropped_sockets()
{
    // Nothing listens at the port: the log-on ends at once.
    connection = make(record(closed_port()));
    QSignalSpy refused(connection, &bw_connect::warning_message);
    connection->change_state(cs_connected);
    QTRY_COMPARE(refused.size(), 1);
    QCOMPARE(refused.first().at(0).toString(),
             name + QStringLiteral(" - ") + label(QStringLiteral("address_found_service_not_found")) + address);
    QCOMPARE(connection->state, cs_disconnected);
    delete connection;

    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QSignalSpy warnings(connection, &bw_connect::warning_message);

    // The station closes its sockets: a new connection opens at once (a
    // stopped station would refuse it); nothing else changes, and the next
    // request goes on the new connection.
    QPointer<QTcpSocket> closed = connection->socket.data();
    QVERIFY(station->close_sockets());
    QTRY_VERIFY(!closed || closed != connection->socket);
    QTRY_COMPARE(connection->socket->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(connection->state, cs_connected);
    QVERIFY(warnings.isEmpty());
    const int before = station->received().size();
    connection->activity_timer_slot();
    QTRY_COMPARE(station->received().size(), before + 1);
    QTRY_COMPARE(connection->socket->state(), QAbstractSocket::ConnectedState);

    // An answer that comes late, while the connection is being checked.
    QVERIFY(station->misbehave(QStringLiteral("late"), QStringLiteral("stay_alive"), 1, 300));
    connection->activity_timer_slot();
    QMetaObject::invokeMethod(connection, "call_timer_slot");
    QCOMPARE(connection->state, cs_checking);
    QCOMPARE(connection->display.status_text, label(QStringLiteral("checking_connection_label")));
    QTRY_COMPARE(connection->state, cs_connected);
    QCOMPARE(connection->display.status_text, label(QStringLiteral("connected_label")));

    // A request the station drops unanswered goes once more on a new
    // connection; dropped again: checking, then lost after 300 ticks.
    QVERIFY(station->misbehave(QStringLiteral("close"), QStringLiteral("stay_alive"), 2));
    const int sent_before = station->received().count(QStringLiteral("stay_alive"));
    connection->activity_timer_slot();
    QTRY_COMPARE(station->received().count(QStringLiteral("stay_alive")), sent_before + 2);
    // The station is still there: the connection opened again carries nothing.
    QTRY_VERIFY(connection->unanswered.isEmpty() && connection->socket->state() == QAbstractSocket::ConnectedState);
    QVERIFY(bw_test::give_up_on_station(connection));
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(),
             name + QStringLiteral(" - ") + label(QStringLiteral("lost_contact_warning")) + QLatin1Char(' ') + address);
    // Contact lost, not logged off: the pages go on reading the local tables.
    QVERIFY(connection->users);
    QVERIFY(connection->contact_lost);
}

void test_bw_connect_station::stopped_station_is_noticed_without_a_request_data()
{
    QTest::addColumn<bool>("idle_socket");
    QTest::newRow("its socket carried requests") << false;
    QTest::newRow("its socket was idle") << true;
}

// The station stops while the user only looks: the connection notices it in
// a few seconds, says so once, and keeps the local tables open for the pages.
void test_bw_connect_station::stopped_station_is_noticed_without_a_request()
{
    QFETCH(bool, idle_socket);
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    if (idle_socket) {
        QPointer<QTcpSocket> closed = connection->socket.data();
        QVERIFY(station->close_sockets());
        QTRY_VERIFY(!closed || closed != connection->socket);
        QTRY_COMPARE(connection->socket->state(), QAbstractSocket::ConnectedState);
    }
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
    QTRY_COMPARE(connection->state, cs_disconnected);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(),
             name + QStringLiteral(" - ") + label(QStringLiteral("connection_lost_warning")) + address);
    QVERIFY(connection->contact_lost);
    QVERIFY(connection->users);
    QVERIFY(!connection->users->get_record(QStringLiteral("u-manager")).isEmpty());
    // Said once: a request that meets the stopped station says nothing more.
    const QString refused = QStringLiteral("Send called while the connection was not in an appropriate state.");
    const qsizetype refused_before = home->read_editor_log().count(refused);
    connection->send(QStringLiteral("<cmd>send_change_history</cmd><type>users</type><bwid>u-manager</bwid>"), 20000);
    // Refused on the spot, with nothing left to come.
    QCOMPARE(home->read_editor_log().count(refused), refused_before + 1);
    QCOMPARE(warnings.size(), 1);
}

void test_bw_connect_station::changes_kept_while_the_station_is_down_data()
{
    QTest::addColumn<QString>("next_user");
    QTest::addColumn<bool>("sent");
    QTest::newRow("the same user logs on again") << QStringLiteral("admin") << true;
    QTest::newRow("another user logs on") << QStringLiteral("manager") << false;
}

// Saves that meet a station gone down are kept, and go after the same user's
// next log-on has its download; reads are not kept, nor given to another user.
void test_bw_connect_station::changes_kept_while_the_station_is_down()
{
    QFETCH(QString, next_user);
    QFETCH(bool, sent);
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QSignalSpy warnings(connection, &bw_connect::warning_message);

    QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
    connection->send(QStringLiteral("<cmd>editor_users_change</cmd><user0><bwid>u-manager</bwid><change_list><tag>"
                                    "last_name</tag></change_list><change_data><last_name>Kept</last_name>"
                                    "</change_data></user0>"),
                     20000);
    connection->send(QStringLiteral("<cmd>send_change_history</cmd><type>users</type><bwid>u-manager</bwid>"), 20000);
    QTRY_COMPARE(connection->state, cs_disconnected);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(), name + QStringLiteral(" - ") + label(QStringLiteral("connection_lost_warning"))
                                                    + address + QLatin1Char('\n')
                                                    + label(QStringLiteral("changes_kept_warning")));
    // A save made after the loss is kept too, and says so.
    connection->send(QStringLiteral("<cmd>db_settings_change</cmd><change_list><tag>organisation</tag></change_list>"
                                    "<change_data><organisation>Kept college</organisation></change_data>"),
                     20000);
    QCOMPARE(warnings.size(), 2);
    QCOMPARE(warnings.last().at(0).toString(), name + QStringLiteral(" - ") + label(QStringLiteral("changes_kept_warning")));

    QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
    // They are on disk, enciphered and for the owner only, so the editor may
    // be closed (or end) before the next log-on.
    const QString folder = connection->database_cache.database_folder;
    const QStringList files = QDir(folder).entryList({QStringLiteral("kept_changes_*")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile kept(folder + files.first());
    QCOMPARE(kept.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(!kept.readAll().contains("kept_change"));
    delete connection;
    connection = make(record(station->port(), next_user));
    QSignalSpy later_warnings(connection, &bw_connect::warning_message);
    QVERIFY(log_on_and_download(connection));
    if (sent) {
        QTRY_COMPARE(station->received().count(QStringLiteral("db_settings_change")), 1);
        QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
        QCOMPARE(later_warnings.last().at(0).toString(),
                 name + QStringLiteral(" - ") + label(QStringLiteral("changes_sent_notice")));
        // The file lets a change go once the station has answered it.
        QTRY_VERIFY(QDir(folder).entryList({QStringLiteral("kept_changes_*")}, QDir::Files).isEmpty());
        connection->activity_timer_slot();
        QTRY_COMPARE(bw_string(connection->users->get_record(QStringLiteral("u-manager"))).get_string(QStringLiteral("last_name")),
                     QStringLiteral("Kept"));
        // Sent once: a later loss and log-on sends nothing again.
        connection->change_state(cs_disconnected);
        QTRY_COMPARE(connection->state, cs_disconnected);
        QVERIFY(log_on_and_download(connection));
        QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
    } else {
        QCOMPARE(later_warnings.last().at(0).toString(),
                 name + QStringLiteral(" - ") + label(QStringLiteral("changes_dropped_warning")));
        QVERIFY(answered_after_all(station, connection));
        QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), 0);
        QCOMPARE(station->received().count(QStringLiteral("db_settings_change")), 0);
        // They wait for their own user, whose next log-on sends them.
        connection->change_state(cs_disconnected);
        QTRY_COMPARE(connection->state, cs_disconnected);
        connection->connection_record.set(QStringLiteral("username"), QStringLiteral("admin"));
        QVERIFY(log_on_and_download(connection));
        QTRY_COMPARE(station->received().count(QStringLiteral("db_settings_change")), 1);
        QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
    }
    QCOMPARE(station->received().count(QStringLiteral("send_change_history")), 0);
}

void test_bw_connect_station::log_off_goes_out_at_quit_after_an_idle_close()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QPointer<QTcpSocket> closed = connection->socket.data();
    QVERIFY(station->close_sockets());
    QTRY_VERIFY(!closed || closed->state() == QAbstractSocket::UnconnectedState);

    connection->change_state(cs_disconnected_for_quit);
    QCOMPARE(connection->state, cs_disconnecting_for_quit);
    // Well before the 30 s watchdog.
    QTRY_COMPARE(connection->state, cs_disconnected_for_quit);
    QCOMPARE(station->received().last(), QStringLiteral("log_off"));
    QCOMPARE(connection->display.status_text, label(QStringLiteral("disconnected_label")));
}

// A receiver that runs an event loop under the connection's signal (as a
// question would) while a request makes the connection take a new socket:
// the socket whose signal is running is let go only once its signal returns.
void test_bw_connect_station::a_socket_outlives_its_own_signal()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    const QPointer<QTcpSocket> first = connection->socket.data();
    bool ran = false;
    bool alive_under_the_loop = false;
    const QMetaObject::Connection line = connect(connection, &bw_connect::connection_update, connection, [&] {
        if (ran || connection->socket != first || first->state() == QAbstractSocket::ConnectedState)
            return;
        ran = true;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            connection->activity_timer_slot();
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
        });
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        alive_under_the_loop = !first.isNull();
    });
    QVERIFY(station->close_sockets());
    QTRY_VERIFY(ran);
    disconnect(line);
    QVERIFY(alive_under_the_loop);
    QTRY_VERIFY(first.isNull());
    QTRY_VERIFY(station->received().count(QStringLiteral("stay_alive")) >= 1);
}

// A save that waits for the socket when the editor quits is kept on disk and
// reaches the station after the same user's next log-on, once.
void test_bw_connect_station::a_save_waiting_for_the_socket_is_kept_at_quit()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
    const QString change = QStringLiteral("<cmd>editor_users_change</cmd><user0><bwid>u-manager</bwid><change_list><tag>"
                                          "last_name</tag></change_list><change_data><last_name>Quit</last_name>"
                                          "</change_data></user0>");
    // Nothing has run since the stop: the save is still this side of the
    // socket (a run that varies its timing may let the loss be seen first:
    // the save is kept all the same).
    bw_test::jitter();
    connection->send(change, 20000);
    connection->change_state(cs_disconnected_for_quit);
    QTRY_COMPARE(connection->state, cs_disconnected_for_quit);
    const QString folder = connection->database_cache.database_folder;
    QCOMPARE(QDir(folder).entryList({QStringLiteral("kept_changes_*")}, QDir::Files).size(), 1);
    delete connection;
    connection = nullptr;

    QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QTRY_COMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
    // The file lets a change go once the station has answered it.
    QTRY_VERIFY(QDir(folder).entryList({QStringLiteral("kept_changes_*")}, QDir::Files).isEmpty());
    connection->activity_timer_slot();
    QTRY_COMPARE(bw_string(connection->users->get_record(QStringLiteral("u-manager"))).get_string(QStringLiteral("last_name")),
                 QStringLiteral("Quit"));
    QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
}

void test_bw_connect_station::a_change_unanswered_when_the_connection_goes_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("the station closes the connection instead of answering") << QStringLiteral("close");
    QTest::newRow("the station stops before it answers") << QStringLiteral("stop");
    QTest::newRow("the station falls silent") << QStringLiteral("silent");
    // Notices sent unasked answer nothing: the change still waits for its own.
    QTest::newRow("the station sends notices, then falls silent") << QStringLiteral("notices");
}

// A save went to the station and its connection went before the answer: the
// station made the change, but nothing the editor hears tells it so. The
// change is not sent again, now or at the next log-on, and the user is told
// which change may not have arrived, once.
void test_bw_connect_station::a_change_unanswered_when_the_connection_goes()
{
    QFETCH(QString, fault);
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QVERIFY(station->misbehave(fault == QLatin1String("close") ? fault : QStringLiteral("silent"),
                               QStringLiteral("editor_users_change")));
    connection->send(QStringLiteral("<cmd>editor_users_change</cmd><user0><bwid>u-manager</bwid><change_list><tag>"
                                    "last_name</tag></change_list><change_data><last_name>Unsure</last_name>"
                                    "</change_data></user0>"),
                     20000);
    QTRY_COMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
    bw_test::jitter();
    if (fault == QLatin1String("notices")) {
        QSignalSpy heard(connection, &bw_connect::data_available_signal);
        QVERIFY(station->push(QStringLiteral("<cmd>db_user_log_on</cmd><bwid>u-000001</bwid>")));
        QVERIFY(station->push(QStringLiteral("<cmd>db_warning</cmd><explanation>Users were imported</explanation>")));
        QTRY_VERIFY(!heard.isEmpty() && !warnings.isEmpty());
        QCOMPARE(connection->unanswered.size(), 1);
        // Its silence is still watched for.
        QVERIFY(connection->reply_timer->isActive());
        fault = QStringLiteral("silent");
    }
    if (fault == QLatin1String("stop")) {
        QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
        QTRY_COMPARE(connection->state, cs_disconnected);
    } else if (fault == QLatin1String("silent")) {
        QVERIFY(bw_test::give_up_on_station(connection));
    }
    const QString told = name + QStringLiteral(" - ") + label(QStringLiteral("unsure_change_warning"))
                         + QStringLiteral("\n- ") + label(QStringLiteral("sent_editor_users_change"))
                         + QStringLiteral(": manager Fixture (last name \"Unsure\")");
    QTRY_VERIFY(!warnings.isEmpty());
    QStringList texts;
    for (const QList<QVariant> &warning : std::as_const(warnings))
        texts << warning.at(0).toString();
    QCOMPARE(texts.count(told), 1);
    QVERIFY(connection->kept_changes.isEmpty());

    if (fault != QLatin1String("close")) {
        QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
        QVERIFY(log_on_and_download(connection));
    }
    // The station made it once, and once it stays.
    connection->activity_timer_slot();
    QTRY_COMPARE(bw_string(connection->users->get_record(QStringLiteral("u-manager"))).get_string(QStringLiteral("last_name")),
                 QStringLiteral("Unsure"));
    QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
    texts.clear();
    for (const QList<QVariant> &warning : std::as_const(warnings))
        texts << warning.at(0).toString();
    QCOMPARE(texts.count(told), 1);
}

void test_bw_connect_station::a_new_record_unanswered_when_the_connection_goes_is_made_once_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("fault");
    const char *const made[][2] = {
        {"new users", "<cmd>editor_new_users</cmd><user><username>once</username><password>secret</password>"
                      "<first_name>Una</first_name><last_name>Once</last_name><account_id>ac-1</account_id>"
                      "<user_type>1</user_type><status>1</status></user>"},
        {"new user groups", "<cmd>editor_new_user_groups</cmd><user_group><name>Group once</name><account_id><a>ac-1"
                            "</a></account_id><status>1</status></user_group>"},
        {"new accounts", "<cmd>editor_new_accounts</cmd><account><name>Account once</name><status>1</status></account>"},
        {"new content", "<cmd>editor_new_content</cmd><new_content><name>Once only</name><c_type>1</c_type>"
                        "<account_id><a>ac-1</a></account_id><status>1</status></new_content>"},
        {"a new screen", "<cmd>editor_c_edit_create_screen</cmd><bwid>screen-once</bwid><new_screen_data><bwid>"
                         "screen-once</bwid><content_id>c-1</content_id><screen_id>once</screen_id></new_screen_data>"},
        {"a result amended", "<cmd>amend_result</cmd><user_id>u-000001</user_id><ruid>r-1</ruid><amender_explanation>"
                             "Marked again by hand</amender_explanation><percent_int_manual>50</percent_int_manual>"},
        {"a result cancelled", "<cmd>cancel_resurrect_result</cmd><action>1</action><ubwid>u-000001</ubwid><ruid>r-1"
                               "</ruid><explanation>Cancelled by hand once</explanation>"}};
    for (const auto &[name, message] : made)
        for (const char *fault : {"close", "stop", "silent"})
            QTest::addRow("%s, the station does not answer: %s", name, fault)
                << QString::fromLatin1(message) << QString::fromLatin1(fault);
}

// A request that makes a record, or changes a result, went to the station
// and its connection went before the answer: the station made it, and
// nothing it sends later ties the record to the request. It is not sent
// again, by the connection going or at the next log-on, and the user is told
// once which one may not have arrived: sent twice, it would be made twice.
void test_bw_connect_station::a_new_record_unanswered_when_the_connection_goes_is_made_once()
{
    QFETCH(QString, message);
    QFETCH(QString, fault);
    const QString command = bw_string(message).get_string(QStringLiteral("cmd"));
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QVERIFY(station->misbehave(fault == QLatin1String("close") ? fault : QStringLiteral("silent"), command));
    connection->send(message, 20000);
    QTRY_COMPARE(station->received().count(command), 1);
    bw_test::jitter();
    if (fault == QLatin1String("stop")) {
        QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
        QTRY_COMPARE(connection->state, cs_disconnected);
    } else if (fault == QLatin1String("silent")) {
        QVERIFY(bw_test::give_up_on_station(connection));
    }
    const auto told = [&] {
        qsizetype count = 0;
        for (const QList<QVariant> &warning : std::as_const(warnings)) {
            const QString text = warning.at(0).toString();
            count += text.contains(label(QStringLiteral("unsure_change_warning")))
                     && text.contains(label(QStringLiteral("sent_") + command));
        }
        return count;
    };
    QTRY_COMPARE(told(), 1);
    QVERIFY(connection->kept_changes.isEmpty());
    QCOMPARE(kept_files(connection->database_cache.database_folder), QStringList());

    if (fault != QLatin1String("close")) {
        QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
        QVERIFY(log_on_and_download(connection));
    }
    QVERIFY(answered_after_all(station, connection));
    QCOMPARE(station->received().count(command), 1);
    QCOMPARE(told(), 1);
    QCOMPARE(kept_files(connection->database_cache.database_folder), QStringList());
}

// Kept changes belong to the station and user they were made for: another
// connection to them sends them, once, and the connection that kept them
// sends nothing of them again; the store is read afresh from the disk before
// each change to it. A file an older editor kept for one connection joins its
// user's when that connection is read. An empty change is never sent.
void test_bw_connect_station::kept_changes_belong_to_their_station_and_user()
{
    QVERIFY(users_change_kept());
    const QString folder = connection->database_cache.database_folder;

    std::unique_ptr<bw_connect> other(make(QString(record(station->port())).replace(QStringLiteral("c1"), QStringLiteral("c2"))));
    QCOMPARE(other->database_cache.database_folder, folder);
    // Before its log-on, the other names the user they wait for, as the
    // connection that kept them does.
    QCOMPARE(other->usernames_with_kept_changes(), QStringList{QStringLiteral("admin")});
    QCOMPARE(connection->usernames_with_kept_changes(), QStringList{QStringLiteral("admin")});
    QVERIFY(log_on_and_download(other.get()));
    QTRY_COMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
    QTRY_COMPARE(kept_files(folder), QStringList());
    QCOMPARE(connection->usernames_with_kept_changes(), QStringList());
    // An empty change goes nowhere, whatever sends it.
    other->send(QStringLiteral("<cmd>editor_users_change</cmd>"), 20000);
    QVERIFY(answered_after_all(station, other.get()));
    QVERIFY(home->read_editor_log().contains(QStringLiteral("An empty change was not sent: editor_users_change")));
    other->change_state(cs_disconnected);
    QTRY_COMPARE(other->state, cs_disconnected);

    // The connection that kept it holds it no more.
    QVERIFY(log_on_and_download(connection));
    QVERIFY(answered_after_all(station, connection));
    QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
    connection->change_state(cs_disconnected);
    QTRY_COMPARE(connection->state, cs_disconnected);

    // A file kept for one connection and user name, as an older editor kept them.
    const auto hex = [](const char *text, int digits) {
        return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(digits));
    };
    const QString older = folder + QStringLiteral("kept_changes_") + hex("c3", 16) + QLatin1Char('_') + hex("admin", 32)
                          + QStringLiteral(".bwc");
    QVERIFY(bw_test::write_file(
        older, bw_test::encipher(QStringLiteral("<kept_for>admin</kept_for><kept_by>c3</kept_by><kept_change><timeout>20000"
                                                "</timeout><message>")
                                 + QString::fromLatin1(QByteArray("<cmd>editor_users_change</cmd><user0><bwid>u-manager</bwid>"
                                                                  "<change_list><tag>last_name</tag></change_list><change_data>"
                                                                  "<last_name>Older</last_name></change_data></user0>")
                                                           .toBase64())
                                 + QStringLiteral("</message></kept_change>"))));
    // Not its user's own file until the connection it was kept for is read.
    QCOMPARE(connection->usernames_with_kept_changes(), QStringList());
    other.reset(make(QString(record(station->port())).replace(QStringLiteral("c1"), QStringLiteral("c3"))));
    QVERIFY(!QFile::exists(older));
    QCOMPARE(kept_files(folder).size(), 1);
    QCOMPARE(connection->usernames_with_kept_changes(), QStringList{QStringLiteral("admin")});
    QVERIFY(log_on_and_download(other.get()));
    QTRY_COMPARE(station->received().count(QStringLiteral("editor_users_change")), 2);
    // The file lets a change go once the station has answered it.
    QTRY_VERIFY(kept_files(folder).isEmpty());
}

// Two editors on one station and user share the kept store. One holds the
// kept change unwritten behind a request not yet answered while the other
// sends it, which the station applies and has not answered; the first then
// ends its session. The change stays marked as gone: the next log-on tells
// it, and the station has it once.
void test_bw_connect_station::two_editors_on_one_store_send_a_kept_change_once()
{
    QVERIFY(users_change_kept());
    const QString folder = connection->database_cache.database_folder;
    std::unique_ptr<bw_connect> holding(make(QString(record(station->port())).replace(QStringLiteral("c1"), QStringLiteral("c2"))));

    // Held: behind the status it asked for, which the station leaves unanswered.
    QVERIFY(station->misbehave(QStringLiteral("silent"), QStringLiteral("send_status_info")));
    holding->change_state(cs_connected);
    QVERIFY(bw_test::wait_until([&] {
        return std::any_of(holding->pending_requests.cbegin(), holding->pending_requests.cend(),
                           [](const s_sent_request &r) { return !r.kept_key.isEmpty(); });
    }));
    // Sent by the other, applied, unanswered.
    QVERIFY(station->misbehave(QStringLiteral("silent"), QStringLiteral("editor_users_change")));
    connection->change_state(cs_connected);
    QVERIFY(bw_test::wait_until([&] { return station->received().count(QStringLiteral("editor_users_change")) == 1; }));
    QVERIFY(bw_test::wait_until([&] { return connection->socket && connection->socket->bytesToWrite() == 0; }));
    // Its session ends: the status's answer is given up as late, and what
    // it held goes, or is kept, by the road every end takes.
    holding->change_state(cs_disconnected);
    QVERIFY(QMetaObject::invokeMethod(holding.get(), "call_timer_slot"));
    holding->visible_timer->stop();
    for (int tick = 0; tick < bw_connect::visible_ticks_limit && holding->state != cs_disconnected; ++tick)
        QMetaObject::invokeMethod(holding.get(), "visible_timer_slot");
    QVERIFY2(bw_test::wait_until([&] { return holding->state == cs_disconnected; }), qPrintable(QString::number(holding->state)));
    QVERIFY2(kept_text_of(folder).contains(QStringLiteral("<left>1</left>")), "the mark of the change sent is taken back");

    // The next start, while the sender's answer never came: a change marked
    // as gone is told at the log-on, and waits for nothing before it.
    std::unique_ptr<bw_connect> next(make(QString(record(station->port())).replace(QStringLiteral("c1"), QStringLiteral("c3"))));
    QCOMPARE(next->usernames_with_kept_changes(), QStringList());
    QSignalSpy told(next.get(), &bw_connect::warning_message);
    QVERIFY(log_on_and_download(next.get()));
    QVERIFY(answered_after_all(station, next.get()));
    QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
    // Still on its way through the connection that sent it, which lives:
    // it is that one's to hear answered or to tell, and it stays in the store.
    const auto told_unsure = [&](const QSignalSpy &spy) {
        return std::count_if(spy.cbegin(), spy.cend(), [&](const QList<QVariant> &words) {
            return words.at(0).toString().contains(label(QStringLiteral("kept_unsure_warning")))
                   || words.at(0).toString().contains(label(QStringLiteral("unsure_change_warning")));
        });
    };
    QCOMPARE(told_unsure(told), 0);
    QVERIFY(kept_text_of(folder).contains(QStringLiteral("<left>1</left>")));
    // Its session ends without the answer: it tells it, once, and it leaves the store.
    QSignalSpy sender_told(connection, &bw_connect::warning_message);
    QVERIFY(bw_test::give_up_on_station(connection));
    QTRY_COMPARE(told_unsure(sender_told), 1);
    QTRY_VERIFY(kept_files(folder).isEmpty());
    QCOMPARE(told_unsure(told), 0);
}

// Two saves on their way to a station that froze at the first: each is
// marked in the store before its bytes go, whatever else is on its way, and
// leaves it on its own answer only. The editor gone with both unanswered, the
// next log-on tells each by its record, field and value, and sends neither.
void test_bw_connect_station::every_change_on_its_way_is_held_until_its_own_answer()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    const QString folder = connection->database_cache.database_folder;
    QVERIFY(station->misbehave(QStringLiteral("silent"), QStringLiteral("editor_users_change"), 2));
    const QString first = QStringLiteral("<cmd>editor_users_change</cmd><user0><bwid>u-manager</bwid><change_list><tag>"
                                         "last_name</tag></change_list><change_data><last_name>First</last_name>"
                                         "</change_data></user0>");
    const QString second = QStringLiteral("<cmd>editor_users_change</cmd><user0><bwid>u-manager</bwid><change_list><tag>"
                                          "first_name</tag></change_list><change_data><first_name>Second</first_name>"
                                          "</change_data></user0>");
    connection->send(first, 20000);
    QTRY_COMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
    connection->send(second, 20000);
    QTRY_COMPARE(station->received().count(QStringLiteral("editor_users_change")), 2);
    // Both held, each marked as gone, with what telling it needs.
    const QString kept = kept_text_of(folder);
    QCOMPARE(kept.count(QStringLiteral("<left>1</left>")), 2);
    // A notice answers neither.
    QVERIFY(station->push(QStringLiteral("<cmd>sync_update</cmd><bw_data></bw_data>")));
    QVERIFY(station->push(QStringLiteral("<cmd>db_user_log_on</cmd><bwid>u-000001</bwid>")));
    QVERIFY(bw_test::wait_until([&] { return connection->server_status.live_notices.size() >= 1; }));
    QCOMPARE(connection->unanswered.size(), 2);
    QCOMPARE(kept_text_of(folder).count(QStringLiteral("<left>1</left>")), 2);
    // The editor ends as a kill leaves it: nothing more is written.
    bw_connect *gone = std::exchange(connection, nullptr);
    gone->socket->disconnect();
    gone->state = cs_deleted;
    delete gone;
    QCOMPARE(kept_text_of(folder).count(QStringLiteral("<left>1</left>")), 2);

    connection = make(record(station->port()));
    QSignalSpy told(connection, &bw_connect::warning_message);
    QVERIFY(log_on_and_download(connection));
    QVERIFY(answered_after_all(station, connection));
    QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), 2);
    QString words;
    for (const QList<QVariant> &warning : std::as_const(told))
        if (warning.at(0).toString().contains(label(QStringLiteral("kept_unsure_warning"))))
            words += warning.at(0).toString();
    QVERIFY2(words.contains(QStringLiteral("(last name \"First\")")), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("(first name \"Second\")")), qPrintable(words));
    QTRY_VERIFY(kept_files(folder).isEmpty());
}

void test_bw_connect_station::station_closing_after_a_reply_data()
{
    QTest::addColumn<QString>("close_after");
    QTest::addColumn<bool>("announced");
    QTest::newRow("every reply") << "all" << true;
    QTest::newRow("every reply, unannounced") << "all" << false;
    QTest::newRow("log-on") << "log_on_successful" << false;
    QTest::newRow("preparing") << "sync_request_being_prepared" << false;
    QTest::newRow("packs announced") << "download_packets_available" << false;
    QTest::newRow("each pack") << "data_package" << false;
    QTest::newRow("status") << "status_information" << false;
    QTest::newRow("upload part") << "part_received" << true;
}

// As a server without keep-alive, or with a short one, does.
void test_bw_connect_station::station_closing_after_a_reply()
{
    QFETCH(QString, close_after);
    QFETCH(bool, announced);
    start({QStringLiteral("--users"), QStringLiteral("120"), QStringLiteral("--chunks-per-pack"), QStringLiteral("1")});
    QVERIFY(station->option(QStringLiteral("close_after"), close_after));
    if (!announced)
        QVERIFY(station->option(QStringLiteral("close_unannounced"), QStringLiteral("1")));
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));

    if (announced) {
        // A part whose connection closes goes again on a new one; none is lost or doubled.
        QSignalSpy available(connection, &bw_connect::data_available_signal);
        connection->send(QStringLiteral("<cmd>editor_new_version</cmd><package>") + QString(500, QLatin1Char('p'))
                             + QStringLiteral("</package>"),
                         bw_connect::upload_time_out);
        QTRY_COMPARE(available.size(), 1);
        QCOMPARE(available.first().at(0).toString(), QStringLiteral("upload_complete"));
        QCOMPARE(station->received().count(QStringLiteral("editor_c_edit_upload_part")), 100);
    }

    connection->change_state(cs_disconnected);
    QTRY_COMPARE(connection->state, cs_disconnected);
    QCOMPARE(station->received().last(), QStringLiteral("log_off"));
    QVERIFY(!home->read_editor_log().contains(QStringLiteral("not sent again")));
}

void test_bw_connect_station::content_download_stays_in_own_folder()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    const QString folder = connection->database_cache.database_folder;
    const auto ask = [this](const QString &path, const QString &file) {
        connection->send(QStringLiteral("<cmd>editor_content_download</cmd><version>2</version><client_db_path>")
                             + path + QStringLiteral("</client_db_path><ctnt_file>") + file
                             + QStringLiteral("</ctnt_file><cid>c-1</cid>"),
                         80000);
    };

    ask(folder, QStringLiteral("c-1_version2"));
    QTRY_COMPARE(available.size(), 1);
    QCOMPARE(available.first().at(0).toString(), QStringLiteral("content_download"));
    QVERIFY(read_enciphered(folder + QStringLiteral("bwcontent/c-1_version2.bwef")).contains(QStringLiteral("<version>2</version>")));

    // A folder or a name that leads elsewhere is refused.
    const QString elsewhere = home->path() + QStringLiteral("/elsewhere/");
    ask(elsewhere, QStringLiteral("c-1_version3"));
    ask(folder, QStringLiteral("../c-1_version4"));
    QTRY_COMPARE(station->received().count(QStringLiteral("editor_content_download")), 3);
    QVERIFY(answered_after_all(station, connection));
    QCOMPARE(available.size(), 1);
    QVERIFY(!QDir(elsewhere).exists());
    QVERIFY(!QFile::exists(folder + QStringLiteral("c-1_version4.bwef")));
    QCOMPARE(home->read_editor_log().count(QStringLiteral("A content download outside the connection's database folder was refused")), 2);
}

void test_bw_connect_station::station_warning_and_web_page()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QSignalSpy changes(connection, &bw_connect::data_change_signal);
    QVERIFY(station->push(QStringLiteral("<cmd>db_warning</cmd><explanation>Users were imported</explanation>"
                                         "<notify>users</notify>")));
    QTRY_COMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(), label(QStringLiteral("warning_label"))
                                                    + QStringLiteral(" Users were imported - ") + address);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first(), QVariantList({QStringList{"users"}, QStringList()}));
    delete connection;

    // A web page in place of the log-on reply is shown as words, never as markup.
    QVERIFY(station->misbehave(QStringLiteral("html"), QStringLiteral("database_log_on")));
    connection = make(record(station->port()));
    QSignalSpy page(connection, &bw_connect::warning_message);
    connection->change_state(cs_connected);
    QTRY_COMPARE(page.size(), 1);
    QCOMPARE(page.first().at(0).toString(),
             name + QStringLiteral(" - The service is closed for upkeep & will return soon."));
    QCOMPARE(connection->state, cs_disconnected);
}

// A page wired after the log-on asks for the stored summaries and status again.
void test_bw_connect_station::live_results_again_for_a_late_page()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QSignalSpy available(connection, &bw_connect::data_available_signal);
    connection->update_live_result_info();
    QCOMPARE(available.size(), 2);
    QCOMPARE(available.at(0), QVariantList({QStringLiteral("live_result_info"),
                                            QStringLiteral("<lrs><live>2</live></lrs><prs><paused>1</paused></prs>")}));
    QCOMPARE(available.at(1).at(0).toString(), QStringLiteral("status_information"));
    QVERIFY(available.at(1).at(1).toString().contains(QStringLiteral("<status_text>All services running</status_text>")));
}

// Two sessions of one user are one logged-on user: the station's status names
// and counts each user once, and its limit of logged-on users lets a user
// already on log on again while it refuses one more user.
void test_bw_connect_station::a_user_logged_on_twice_is_one_user()
{
    start();
    QVERIFY(station->option(QStringLiteral("max_logged_on_users"), QStringLiteral("2")));
    QVERIFY(station->create(QStringLiteral("users"),
                            QStringLiteral("<bwid>u-third</bwid><username>third</username><user_type>4</user_type>"
                                           "<status>1</status><account_id>ac-1</account_id><password>secret</password>")));
    std::vector<std::unique_ptr<bw_connect>> on;
    for (const QString &user : {QStringLiteral("admin"), QStringLiteral("admin"), QStringLiteral("manager")}) {
        on.emplace_back(make(QString(record(station->port(), user)).replace(QStringLiteral("c1"), QStringLiteral("c%1").arg(on.size() + 1))));
        QVERIFY2(log_on_and_download(on.back().get()), qPrintable(user));
    }
    QSignalSpy available(on.front().get(), &bw_connect::data_available_signal);
    on.front()->send(QStringLiteral("<cmd>send_status_info</cmd>"), 20000);
    QTRY_VERIFY(!available.isEmpty() && available.last().at(0).toString() == QLatin1String("status_information"));
    bw_string status(available.last().at(1).toString());
    QStringList listed;
    long long position = 0;
    for (QString user = status.get_from_list(position, QStringLiteral("user")); !user.isEmpty();
         user = status.get_from_list(position, QStringLiteral("user")))
        listed << bw_string(user).get_string(QStringLiteral("bwid"));
    listed.sort();
    QCOMPARE(listed, QStringList({"u-admin", "u-manager"}));
    QCOMPARE(status.get_string(QStringLiteral("number_of_live_users")), QStringLiteral("2"));

    connection = make(record(station->port(), QStringLiteral("third")));
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    connection->change_state(cs_connected);
    QTRY_COMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(), name + QStringLiteral(" - ") + label(QStringLiteral("log_on_too_many_users_warning")) + address);
}


void test_bw_connect_station::a_change_on_the_wire_goes_once_when_the_session_ends_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("quit");
    for (const auto &kind : kept_kinds)
        for (const bool quit : {false, true})
            QTest::newRow(qPrintable(QLatin1String(kind.name) + (quit ? QStringLiteral(", then quit")
                                                                       : QStringLiteral(", then log-off"))))
                << QString::fromLatin1(kind.message) << quit;
}

// A save written to the socket an instant before the log-off or the quit:
// it goes on the wire ahead of the log-off, whose answer comes after its
// own. It reaches the station once, is kept nowhere, and the next log-on
// sends nothing of it.
void test_bw_connect_station::a_change_on_the_wire_goes_once_when_the_session_ends()
{
    QFETCH(QString, message);
    QFETCH(bool, quit);
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    const QString command = bw_string(message).get_string(QStringLiteral("cmd"));
    connection->send(message, 20000);
    bw_test::jitter();
    const e_cs_state ended = quit ? cs_disconnected_for_quit : cs_disconnected;
    connection->change_state(ended);
    QTRY_COMPARE(connection->state, ended);
    QCOMPARE(station->received().count(command), 1);
    QVERIFY(connection->kept_changes.isEmpty());
    const QString folder = connection->database_cache.database_folder;
    QCOMPARE(kept_files(folder), QStringList());
    if (quit) {
        delete connection;
        connection = make(record(station->port()));
    }
    QVERIFY(log_on_and_download(connection));
    QVERIFY(answered_after_all(station, connection));
    QCOMPARE(station->received().count(command), 1);
}

void test_bw_connect_station::a_log_off_whose_socket_closes_ends_the_session_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("ended");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("comes_back");
    for (const bool back : {true, false}) {
        const QString how = back ? QStringLiteral(", the station started again") : QStringLiteral(", the station gone");
        QTest::newRow(qPrintable(QStringLiteral("log-off") + how))
            << int(cs_disconnected) << int(cs_disconnected) << "disconnected_label" << "connect_label" << true << back;
        QTest::newRow(qPrintable(QStringLiteral("quit") + how))
            << int(cs_disconnected_for_quit) << int(cs_disconnected_for_quit) << "disconnected_label"
            << "about_to_quit_label" << false << back;
        QTest::newRow(qPrintable(QStringLiteral("delete") + how))
            << int(cs_deleted) << int(cs_deleted) << "deleted_label" << "deleted_label" << false << back;
    }
}

// The station freezes as the log-off reaches it, and is killed, and maybe
// started again: the log-off goes once more, to no station or to one that
// knows the session no more. The session ends there, and the status and the
// button say so at once,
// with no timer left to mend them; a logged-off connection logs on again at
// the next click.
void test_bw_connect_station::a_log_off_whose_socket_closes_ends_the_session()
{
    QFETCH(int, asked);
    QFETCH(int, ended);
    QFETCH(QString, status);
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    QFETCH(bool, comes_back);
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QVERIFY(station->misbehave(QStringLiteral("silent"), QStringLiteral("log_off")));
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    connection->change_state(e_cs_state(asked));
    QTRY_COMPARE(station->received().count(QStringLiteral("log_off")), 1);
    bw_test::jitter();
    // Killed, and started again on the same port, before the editor turns.
    QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
    if (comes_back)
        QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
    // Well before the watchdog's 30 s would end it.
    QTRY_COMPARE_WITH_TIMEOUT(int(connection->state), ended, 20000);
    QCOMPARE(connection->display.status_text, label(status));
    QCOMPARE(connection->display.button_text, label(button));
    QCOMPARE(connection->button_enabled, enabled);
    QVERIFY(!connection->visible_timer->isActive());
    for (const QList<QVariant> &warning : std::as_const(warnings))
        QVERIFY2(!warning.at(0).toString().contains(label(QStringLiteral("failed_to_disconnect_warning"))),
                 qPrintable(warning.at(0).toString()));
    if (ended != cs_disconnected)
        return;
    if (!comes_back)
        QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
    const qsizetype log_ons = station->received().count(QStringLiteral("database_log_on"));
    QVERIFY(log_on_and_download(connection));
    QCOMPARE(station->received().count(QStringLiteral("database_log_on")), log_ons + 1);
}

void test_bw_connect_station::a_kept_change_outlives_an_editor_killed_after_connect_data()
{
    QTest::addColumn<QString>("moment");
    // Right after Connect, a while later as a busy machine may run it.
    QTest::newRow("killed right after Connect") << QStringLiteral("connect");
    QTest::newRow("killed as the kept change goes") << QStringLiteral("sending");
    QTest::newRow("killed once the station has answered it") << QStringLiteral("answered");
}

// A change kept on disk, the editor started again and Connect pressed: the
// editor is killed as the log-on runs. The kept file holds the change until
// the station has answered it, marked as having left once its bytes went:
// the next log-on sends one that never left, and tells one that left
// unanswered as one the station may hold, never sending it again. The
// station has it once; none is lost without a word.
void test_bw_connect_station::a_kept_change_outlives_an_editor_killed_after_connect()
{
    const QStringList child = bw_test::child_mode().split(QLatin1Char('|'));
    if (child.size() == 4 && child.first() == QLatin1String("kill")) {
        // The editor that is killed: a connection on the parent's folder.
        const QString moment = child.at(1);
        const QString folder = child.at(3);
        connection = new bw_connect(nullptr, record(quint16(child.at(2).toUInt())), 3, folder, labels);
        const auto die = [] { std::raise(SIGKILL); };
        connect(connection, &bw_connect::warning_message, connection, [this, moment, die](const QString &text) {
            if (moment == QLatin1String("sending") && text.contains(label(QStringLiteral("changes_sent_notice"))))
                die();
        });
        const QString kept_folder = connection->database_cache.database_folder;
        connection->change_state(cs_connected);
        if (moment == QLatin1String("connect")) {
            bw_test::jitter();
            die();
        }
        if (moment == QLatin1String("sending")) {
            // Until the notice that the kept changes went, which kills.
            bw_test::wait_until([] { return false; });
            QFAIL("the kept change never went");
        }
        if (moment == QLatin1String("answered"))
            QVERIFY(bw_test::wait_until([&] { return kept_files(kept_folder).isEmpty(); }));
        die();
    }
    QFETCH(QString, moment);
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
    QTRY_COMPARE(connection->state, cs_disconnected);
    connection->send(users_change, 20000);
    const QString folder = connection->database_cache.database_folder;
    QCOMPARE(kept_files(folder).size(), 1);
    delete connection;
    connection = nullptr;
    QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));

    const bw_test::child_result killed = bw_test::run_child(
        QStringLiteral("kill|%1|%2|%3").arg(moment).arg(station->port()).arg(home->data_folder()), 60000,
        {QStringLiteral("a_kept_change_outlives_an_editor_killed_after_connect:") + QString::fromLatin1(QTest::currentDataTag())});
    QVERIFY2(killed.status == QProcess::CrashExit, killed.output.constData());
    // Until it is answered it stays on disk; gone to the socket, it is marked so.
    const QStringList files = kept_files(folder);
    const bool marked = !files.isEmpty() && read_enciphered(folder + files.first()).contains(QStringLiteral("<left>1</left>"));
    if (moment == QLatin1String("sending"))
        QCOMPARE(files.size(), 1);
    else if (moment == QLatin1String("answered"))
        QCOMPARE(files.size(), 0);

    connection = make(record(station->port()));
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    QVERIFY(log_on_and_download(connection));
    QVERIFY(answered_after_all(station, connection));
    const qsizetype arrived = station->received().count(QStringLiteral("editor_users_change"));
    QTRY_COMPARE(kept_files(folder), QStringList());
    bool told = false;
    for (const QList<QVariant> &warning : std::as_const(warnings))
        told = told
               || (warning.at(0).toString().contains(label(QStringLiteral("kept_unsure_warning")))
                   && warning.at(0).toString().contains(label(QStringLiteral("sent_editor_users_change"))));
    QCOMPARE(told, marked);
    QVERIFY(arrived <= 1);
    if (moment != QLatin1String("connect"))
        QCOMPARE(arrived, 1);
    if (arrived == 0) {
        QVERIFY(told);
        return;
    }
    connection->activity_timer_slot();
    QTRY_COMPARE(bw_string(connection->users->get_record(QStringLiteral("u-manager"))).get_string(QStringLiteral("last_name")),
                 QStringLiteral("Survivor"));
}

// Two stations on one address, told apart by the port: a change kept for
// the first is never sent to the second when the connection's port is
// edited to it, and goes to the first once the connection leads there again.
void test_bw_connect_station::a_change_kept_for_one_station_never_reaches_another()
{
    start();
    bw_test::station other_station;
    QVERIFY(other_station.started());
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
    QTRY_COMPARE(connection->state, cs_disconnected);
    connection->send(users_change, 20000);
    const QString first_folder = connection->database_cache.database_folder;
    QCOMPARE(kept_files(first_folder).size(), 1);
    QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));

    // As the Connections window does when the port is typed.
    connection->connection_record.set(QStringLiteral("port"), QString::number(other_station.port()));
    connection->address_changed();
    QVERIFY(connection->kept_changes.isEmpty());
    QVERIFY(log_on_and_download(connection));
    QVERIFY(connection->database_cache.database_folder != first_folder);
    QVERIFY(answered_after_all(&other_station, connection));
    QCOMPARE(other_station.received().count(QStringLiteral("editor_users_change")), 0);
    QCOMPARE(kept_files(first_folder).size(), 1);
    connection->change_state(cs_disconnected);
    QTRY_COMPARE(connection->state, cs_disconnected);

    connection->connection_record.set(QStringLiteral("port"), QString::number(station->port()));
    connection->address_changed();
    QCOMPARE(connection->database_cache.database_folder, first_folder);
    QVERIFY(log_on_and_download(connection));
    QTRY_COMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
    QTRY_COMPARE(kept_files(first_folder), QStringList());
    QCOMPARE(other_station.received().count(QStringLiteral("editor_users_change")), 0);
}

void test_bw_connect_station::a_deleted_connection_keeps_or_drops_its_changes_data()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("kept for the station and user") << true;
    QTest::newRow("dropped") << false;
}

// Deleted with its changes kept, a connection leaves them for the station and
// user they were made for: a connection made again for them sends them once.
// Dropped, they go with it.
void test_bw_connect_station::a_deleted_connection_keeps_or_drops_its_changes()
{
    QFETCH(bool, kept);
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
    QTRY_COMPARE(connection->state, cs_disconnected);
    connection->send(users_change, 20000);
    const QString folder = connection->database_cache.database_folder;
    QVERIFY(connection->kept_changes_in_words().join(QString()).contains(label(QStringLiteral("sent_editor_users_change"))));
    QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
    connection->delete_keeps_changes = kept;
    connection->change_state(cs_deleted);
    QCOMPARE(connection->state, cs_deleted);
    QCOMPARE(kept_files(folder).size(), kept ? 1 : 0);
    delete connection;

    // A new connection of the same station and user.
    connection = make(QString(record(station->port())).replace(QStringLiteral("c1"), QStringLiteral("c-new")));
    QVERIFY(log_on_and_download(connection));
    QVERIFY(answered_after_all(station, connection));
    QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), kept ? 1 : 0);
    QTRY_COMPARE(kept_files(folder), QStringList());
}

// A slot under a notice runs an event loop of its own (as a question does),
// in which the station sends more: once it returns, what came meanwhile is
// read and acted on, though no byte comes after it.
void test_bw_connect_station::the_reader_empties_the_socket_under_a_nested_loop()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    const int more = 3;
    const auto notice = [](int n) {
        return QStringLiteral("<cmd>db_user_log_on</cmd><bwid>u-%1</bwid>").arg(n, 6, 10, QLatin1Char('0'));
    };
    QStringList handled;
    bool nested = false;
    connect(connection, &bw_connect::data_available_signal, connection, [&](const QString &kind, const QString &data) {
        if (kind != QLatin1String("db_user_log_on"))
            return;
        handled << bw_string(data).get_string(QStringLiteral("bwid"));
        if (std::exchange(nested, true))
            return;
        for (int n = 1; n <= more; ++n)
            QVERIFY(station->push(notice(n)));
        // Until the socket holds every one of them, unread.
        QVERIFY(bw_test::wait_until([&] {
            return connection->socket
                   && connection->socket->peek(connection->socket->bytesAvailable()).count("<bw_ed_end>") == more;
        }));
    });
    QVERIFY(station->push(notice(0)));
    QTRY_COMPARE(handled.size(), more + 1);
}

// The station freezes with a save on its way: a request sent after it, with
// a longer time of its own, does not put off the moment its silence is noticed.
void test_bw_connect_station::silence_is_counted_from_the_oldest_request()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    QVERIFY(station->freeze(true));
    connection->send(users_change, 20000);
    QVERIFY(connection->reply_timer->isActive());
    QCOMPARE(connection->reply_timer->interval(), 20000);
    connection->send(QStringLiteral("<cmd>send_change_history</cmd><type>users</type><bwid>u-manager</bwid>"), 40000);
    QVERIFY(bw_test::wait_until([&] { return connection->unanswered.size() == 2; }));
    QCOMPARE(connection->reply_timer->interval(), 20000);
    // A coarse timer may wake a little late, never by the later request's time.
    QVERIFY(connection->reply_timer->remainingTime() < 25000);
    QVERIFY(station->freeze(false));
}

// A change too large for the system's buffers, on its way to a station that
// froze: part of it never left this side when the connection gives up. It is
// kept to go again, whole, and the next log-on sends it once.
void test_bw_connect_station::a_change_whose_bytes_never_left_goes_again_whole()
{
    start();
    connection = make(record(station->port()));
    QVERIFY(log_on_and_download(connection));
    const QString folder = connection->database_cache.database_folder;
    const QString name = QString(10 * 1024 * 1024, QLatin1Char('n'));
    QVERIFY(station->freeze(true));
    connection->send(QString(users_change).replace(QStringLiteral("Survivor"), name), 20000);
    QVERIFY(bw_test::wait_until([&] {
        return connection->unanswered.size() == 1 && connection->socket && connection->socket->bytesToWrite() > 0;
    }));
    // On the disk while it was on its way, marked as gone.
    QVERIFY(read_enciphered(folder + kept_files(folder).value(0)).contains(QStringLiteral("<left>1</left>")));
    QVERIFY(QMetaObject::invokeMethod(connection, "call_timer_slot"));
    connection->visible_timer->stop();
    for (int tick = 0; tick < bw_connect::visible_ticks_limit && connection->state != cs_disconnected; ++tick)
        QMetaObject::invokeMethod(connection, "visible_timer_slot");
    QCOMPARE(connection->state, cs_disconnected);
    const QString kept = read_enciphered(folder + kept_files(folder).value(0));
    QVERIFY(!kept.contains(QStringLiteral("<left>1</left>")));
    QVERIFY(station->freeze(false));

    connection->change_state(cs_connected);
    QVERIFY(bw_test::wait_until([&] { return station->received().count(QStringLiteral("editor_users_change")) == 1; },
                                120000));
    QVERIFY(answered_after_all(station, connection));
    QTRY_COMPARE(kept_files(folder), QStringList());
    QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), 1);
    QCOMPARE(bw_string(station->record(QStringLiteral("users"), QStringLiteral("u-manager")))
                 .get_string(QStringLiteral("last_name"))
                 .size(),
             name.size());
}

BW_TEST_MAIN(test_bw_connect_station)
#include "test_bw_connect_station.moc"
