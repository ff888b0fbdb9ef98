// The data folder as the user may find it, on the real main window: left
// open by an older program or a restore, moved to another disk and linked
// back, with a link below it that another user planted, or with a folder
// swapped for a link while the editor writes. For each store the editor
// keeps there (the configuration, the list of the stations' folders, the
// kept changes, the personal database), nothing of the user's is lost or
// written over, every refusal is told, the editor starts, and nothing is
// written outside the data folder. A lock file of the kept store left empty
// by a killed editor holds nothing.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>

#include "bw4editor/connection/bw_connections.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw_test.h"
#include "bw_test_station.h"
#include "core/log/bw_private_folder.h"
#include "core/store/bw_table.h"

namespace {

using bw_test::mode_of;
using bw_test::set_mode;

QByteArray bytes_of(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Every name below the folder, with what each file holds: what the folder
// looks like, to be compared before and after.
QStringList contents(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.nextFileInfo());
        found << entry.filePath().mid(folder.size()) + QLatin1Char('=')
                     + (entry.isFile() ? QString::fromLatin1(bytes_of(entry.filePath()).toBase64()) : QString());
    }
    found.sort();
    return found;
}

// A copy of the folder, each file with its modes.
bool copy_folder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.nextFileInfo());
        const QString target = to + entry.filePath().mid(from.size());
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// The messages of the changes kept in the station's folder of the connection, as the kept store holds them.
QStringList kept_messages(const bw_connect *c)
{
    QStringList messages;
    for (const QString &name : c->kept_file_names()) {
        const bw_string kept(bw_test::decipher(bytes_of(c->database_cache.database_folder + name)));
        long long position = 0;
        for (bw_string change(kept.get_from_list(position, QStringLiteral("kept_change"))); !change.is_empty();
             change = bw_string(kept.get_from_list(position, QStringLiteral("kept_change"))))
            messages << QString::fromUtf8(QByteArray::fromBase64(change.get_string(QStringLiteral("message")).toLatin1()));
    }
    return messages;
}

// Moved to another folder and a link to it put in its place, as a user
// moves a folder to another disk, or as another user swaps it.
bool move_and_link(const QString &path, const QString &moved, const QString &linked_to)
{
    const QString at = QDir::cleanPath(path);
    return QDir().rename(at, moved) && QFile::link(linked_to, at);
}

// The real main window on the test's HOME, its questions kept and answered
// as the test says (Yes, unless told otherwise).
class window_on
{
public:
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window;
    QList<bw_question::s_question> asked;
    std::function<int(const bw_question::s_question &)> answer = [](const bw_question::s_question &) {
        return int(QMessageBox::Yes);
    };

    window_on() : previous(bw_question::ask)
    {
        bw_question::ask = [this](const bw_question::s_question &question) {
            asked << question;
            return answer(question);
        };
        write_ports();
    }
    ~window_on()
    {
        if (window)
            window->quit_application = [] {};
        window.reset();
        bw_question::ask = previous;
    }

    void write_ports() const
    {
        program.write(QStringLiteral("ports.txt"),
                      QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                          .arg(bw_test::free_port())
                          .arg(bw_test::free_port())
                          .toUtf8());
    }

    bool open(const QString &data_folder)
    {
        window.reset(new bw4editor(nullptr, Qt::Window, data_folder, QRect(0, 0, 1600, 1000)));
        window->quit_application = [] {};
        window->show();
        return window->started && window->message_window;
    }

    bw_connect *connection(const QString &name) const
    {
        for (bw_connect *c : std::as_const(window->connections))
            if (c->connection_record.get_string(QStringLiteral("connection_name")) == name)
                return c;
        return nullptr;
    }

    // What the message window shows, and what waits to be shown.
    QString told() const
    {
        const bw_message *message = window->message_window;
        return message->label->text() + QLatin1Char('\n') + message->waiting_texts().join(QLatin1Char('\n'));
    }

    bool synced(bw_connect *c) const
    {
        return c && c->state == cs_connected && !c->sync_running && c->users && c->pending_requests.isEmpty()
               && c->unanswered.isEmpty();
    }

private:
    bw_question::hook previous;
};

// A configuration of one stored connection, "Kept", that is not logged on.
bool store_a_connection(const QString &data_folder)
{
    return bw_test::write_file(
        data_folder + QStringLiteral("configuration.bwc"),
        bw_test::encipher(QStringLiteral(
            "<db_connections>\n<connection><connection_id>id-kept</connection_id><connection_name>Kept</connection_name>"
            "<auto_log_on>1</auto_log_on><address>192.0.2.1</address><username>someone</username></connection>\n"
            "</db_connections><do_not_check_for_updates>1</do_not_check_for_updates>"
            "<ignore_connection_size>1</ignore_connection_size>")));
}

// Outside the data folder: where a case moves a folder of it, and a folder
// of another user's, as a link planted in the data folder leads to.
struct s_elsewhere
{
    QTemporaryDir dir;
    const QString moved = dir.filePath(QStringLiteral("moved"));
    const QString theirs = dir.filePath(QStringLiteral("theirs"));
    s_elsewhere() { QDir().mkpath(theirs); }
};

// Where a case puts what it does to the data folder.
enum e_case {
    dc_group_writable = 0,  // a file of the store the group may write
    dc_open_folder,         // the store's folder others may read (0755)
    dc_link_at_top,         // the data folder moved and linked back
    dc_link_below,          // the store's file a link to a copy elsewhere
    dc_swapped,             // a folder of the store swapped for a link while the editor runs
    dc_empty_lock,          // the store's lock file left empty by a killed editor
    dc_fresh_link_at_top,   // the data folder a link to a fresh folder
    dc_dead_link_at_top     // the data folder a link that leads nowhere
};

void add_cases(const QList<e_case> &cases)
{
    QTest::addColumn<int>("kind");
    const char *const names[] = {"a group-writable file", "a 0755 folder", "a link at the top", "a link below",
                                 "a folder swapped for a link during writes", "an empty lock",
                                 "a link at the top to a fresh folder", "a link at the top that leads nowhere"};
    for (const e_case kind : cases)
        QTest::newRow(names[kind]) << int(kind);
}

// What the case does to the data folder before the editor starts: to the
// store's file (the group may write it), its folder (others may read it),
// the data folder (moved and linked back), or what stands at below (moved
// into another user's folder, a link to it put in its place).
bool prepare(int kind, const QString &data_folder, const QString &file, const QString &folder, const QString &below,
             const s_elsewhere &elsewhere)
{
    const QString planted = elsewhere.theirs + QLatin1Char('/') + QFileInfo(QDir::cleanPath(below)).fileName();
    switch (kind) {
    case dc_group_writable:
        return set_mode(file, 0660);
    case dc_open_folder:
        return set_mode(folder, 0755);
    case dc_link_at_top:
        return move_and_link(data_folder, elsewhere.moved, elsewhere.moved);
    case dc_link_below:
        return move_and_link(below, planted, planted);
    default:
        return true;
    }
}

}  // namespace

class test_data_folder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void the_configuration_data();
    void the_configuration();
    void the_stations_and_their_kept_changes_data();
    void the_stations_and_their_kept_changes();
    void the_personal_database_data();
    void the_personal_database();
    void deleting_a_logged_on_connection_ends_its_session_data();
    void deleting_a_logged_on_connection_ends_its_session();
    void the_delete_question_names_the_kept_changes_and_drops_only_those_data();
    void the_delete_question_names_the_kept_changes_and_drops_only_those();
    void an_older_kept_file_joins_the_store_under_its_lock();
    void a_databases_folder_set_apart_is_held_as_the_data_folder_data();
    void a_databases_folder_set_apart_is_held_as_the_data_folder();

private:
    std::unique_ptr<bw_test::station> station;
    // The HOME of each test, and its data folder.
    std::unique_ptr<bw_test::fresh_home> home;
    QString data;
    // A data folder made by the real roads: logged on to the station and
    // synced, then a change saved while the station was away, kept.
    QTemporaryDir made;
    QString made_data;
    QString kept_file;     // below the data folder
    QString station_folder;  // below the data folder
};

void test_data_folder::initTestCase()
{
    station = std::make_unique<bw_test::station>();
    QVERIFY(station->started());
    init();
    const auto done = qScopeGuard([this] { cleanup(); });
    window_on road;
    station->write_profile(road.program.path(), data);
    QVERIFY(road.open(data));
    bw_connect *c = road.connection(QStringLiteral("Stand-in"));
    QVERIFY(bw_test::wait_until([&] { return road.synced(c); }, 120000));
    station_folder = c->database_cache.database_folder.mid(data.size());
    QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
    QVERIFY(bw_test::wait_until([&] { return c->state == cs_disconnected; }));
    bw_dock *dock = road.window->docks.value(0);
    QVERIFY(dock && dock->users_page);
    dock->users_page->add_change_to_queue(QStringLiteral("u-manager"), QStringLiteral("last_name"), QStringLiteral("Once"));
    QVERIFY(dock->users_page->check_for_save(false));
    QVERIFY(bw_test::wait_until([&] { return !c->kept_file_names().isEmpty(); }));
    kept_file = station_folder + c->kept_file_names().first();
    road.window.reset();
    QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
    made_data = made.filePath(QStringLiteral("Brenwick/"));
    QVERIFY(copy_folder(data, made_data));
}

void test_data_folder::cleanupTestCase()
{
    station.reset();
}

void test_data_folder::init()
{
    home = std::make_unique<bw_test::fresh_home>();
    data = home->data_folder();
}

void test_data_folder::cleanup()
{
    home.reset();
}

void test_data_folder::the_configuration_data()
{
    add_cases({dc_group_writable, dc_open_folder, dc_link_at_top, dc_link_below, dc_swapped});
}

// The configuration holds the user's connections: it is read whatever its
// modes, never written over when it cannot be read, and each write that
// fails is told.
void test_data_folder::the_configuration()
{
    QFETCH(int, kind);
    const QString file = data + QStringLiteral("configuration.bwc");
    QVERIFY(store_a_connection(data));
    const s_elsewhere elsewhere;
    const QString &moved = elsewhere.moved;
    const QString &theirs = elsewhere.theirs;
    QVERIFY(prepare(kind, data, file, data, file, elsewhere));
    const QStringList theirs_before = contents(theirs);
    window_on road;
    QVERIFY(road.open(data));
    bw4editor *window = road.window.get();
    if (kind == dc_swapped)
        QVERIFY(move_and_link(data, moved, theirs));
    // A change in the Connections window is written at once.
    window->store_connections();

    if (kind == dc_link_below) {
        // Not read, nor written over; the user reads both, with where.
        QVERIFY(!road.connection(QStringLiteral("Kept")));
        QVERIFY(!window->save_configuration());
        QVERIFY2(road.told().contains(file) && road.told().contains(QStringLiteral("link")), qPrintable(road.told()));
        QVERIFY2(road.told().contains(window->specification.get_string(QStringLiteral("configuration_not_saved"))
                                          .section(QStringLiteral("__why__"), 0, 0)),
                 qPrintable(road.told()));
        QVERIFY(QFileInfo(file).isSymLink());
        QCOMPARE(contents(theirs), theirs_before);
        return;
    }
    QVERIFY(road.connection(QStringLiteral("Kept")));
    QVERIFY(window->save_configuration());
    // Written where the data folder was taken, with the user's connection.
    const QString written = kind == dc_link_at_top || kind == dc_swapped ? moved + QStringLiteral("/configuration.bwc") : file;
    QVERIFY(bw_test::decipher(bytes_of(written)).contains(QStringLiteral("<connection_name>Kept</connection_name>")));
    QCOMPARE(mode_of(written), mode_t(0600));
    QCOMPARE(mode_of(kind == dc_link_at_top || kind == dc_swapped ? moved : data.chopped(1)), mode_t(0700));
    QCOMPARE(contents(theirs), theirs_before);
    QVERIFY2(bw_private_folder::told().isEmpty(), qPrintable(road.told()));
}

void test_data_folder::the_stations_and_their_kept_changes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("store");  // "list": the list of the stations' folders; "kept": the kept changes
    QTest::newRow("the list, a group-writable file") << int(dc_group_writable) << "list";
    QTest::newRow("the list, a 0755 folder") << int(dc_open_folder) << "list";
    QTest::newRow("both, the data folder linked at the top") << int(dc_link_at_top) << "list";
    QTest::newRow("the list, a link below") << int(dc_link_below) << "list";
    QTest::newRow("the list, the data folder swapped for a link during writes") << int(dc_swapped) << "list";
    QTest::newRow("the kept changes, a group-writable file") << int(dc_group_writable) << "kept";
    QTest::newRow("the kept changes, a 0755 folder") << int(dc_open_folder) << "kept";
    QTest::newRow("the kept changes, a link below") << int(dc_link_below) << "kept";
    QTest::newRow("the kept changes, their folder swapped for a link during writes") << int(dc_swapped) << "kept";
    QTest::newRow("the kept changes, an empty lock") << int(dc_empty_lock) << "kept";
}

// The data folder the real roads made, logged on to the station with a
// change kept, then changed as the case says, and the editor started on it
// and logged on. Read, the change reaches the station once, in the station's
// own folder; refused, it stays where it is, told, and nothing else is made.
void test_data_folder::the_stations_and_their_kept_changes()
{
    QFETCH(int, kind);
    QFETCH(QString, store);
    const bool list = store == QLatin1String("list");
    QVERIFY(copy_folder(made_data, data));
    window_on road;
    station->write_profile(road.program.path(), data);
    const s_elsewhere elsewhere;
    const QString &moved = elsewhere.moved;
    const QString &theirs = elsewhere.theirs;
    const QString list_file = data + QStringLiteral("db_list.bwc");
    const QString file = list ? list_file : data + kept_file;
    QVERIFY(prepare(kind, data, file, list ? data : data + station_folder, file, elsewhere));
    // A lock file left empty by an editor killed between making it and
    // writing it, and kept young while the editor runs, as one just made:
    // no age makes it stale. It holds nothing: its maker is gone.
    std::atomic<bool> keeping_young{kind == dc_empty_lock};
    std::thread young;
    const auto stop_young = qScopeGuard([&] {
        keeping_young = false;
        if (young.joinable())
            young.join();
    });
    if (kind == dc_empty_lock) {
        const QByteArray lock = QFile::encodeName(data + station_folder + QStringLiteral("kept_lock_")
                                                  + QFileInfo(kept_file).completeBaseName().mid(QStringLiteral("kept_changes_").size()));
        QVERIFY(bw_test::write_file(QFile::decodeName(lock), QByteArray()));
        young = std::thread([&keeping_young, lock] {
            while (keeping_young) {
                ::utimes(lock.constData(), nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    const QStringList theirs_before = contents(theirs);
    const QStringList folders_before = QDir(data).entryList({QStringLiteral("db-*")}, QDir::Dirs | QDir::Hidden);
    const qsizetype sent_before = station->received().count(QStringLiteral("editor_users_change"));
    const auto sent = [&] { return station->received().count(QStringLiteral("editor_users_change")) - sent_before; };
    QVERIFY(road.open(data));
    if (kind == dc_swapped && list)
        QVERIFY(move_and_link(data, moved, theirs));
    bw_connect *c = road.connection(QStringLiteral("Stand-in"));
    QVERIFY(c);
    QStringList warned;
    connect(c, &bw_connect::warning_message, c, [&warned](const QString &text) { warned << text; });
    // The folders of stations there are, however the case ends.
    const auto station_folders = [&] {
        return QDir(kind == dc_link_at_top || kind == dc_swapped ? moved : data)
            .entryList({QStringLiteral("db-*")}, QDir::Dirs | QDir::Hidden);
    };

    if (kind == dc_link_below && list) {
        // The list is refused and told: the log-on ends, no folder is made
        // over it, and nothing is sent.
        const QString words = c->label(QStringLiteral("database_folder_refused_warning")).section(QStringLiteral("__why__"), 0, 0);
        QVERIFY2(bw_test::wait_until([&] { return warned.join(QLatin1Char('\n')).contains(words); }, 120000),
                 qPrintable(warned.join(QLatin1Char('\n'))));
        QVERIFY(warned.join(QLatin1Char('\n')).contains(list_file));
        QVERIFY2(road.told().contains(list_file), qPrintable(road.told()));
        QVERIFY(bw_test::wait_until([&] { return c->state == cs_disconnected; }));
        QCOMPARE(sent(), 0);
        QCOMPARE(station_folders(), folders_before);
        QVERIFY(QFileInfo(list_file).isSymLink());
        QCOMPARE(contents(theirs), theirs_before);
        return;
    }
    QVERIFY2(bw_test::wait_until([&] { return road.synced(c); }, 120000), qPrintable(warned.join(QLatin1Char('\n'))));
    // Every answer on its way has come: a stay-alive sent now is answered last.
    const qsizetype stays = station->received().count(QStringLiteral("stay_alive"));
    c->activity_timer_slot();
    QVERIFY(bw_test::wait_until([&] {
        return station->received().count(QStringLiteral("stay_alive")) > stays && road.synced(c);
    }));

    if (kind == dc_link_below) {
        // The kept changes behind a link are neither read nor sent: told, and left.
        QCOMPARE(sent(), 0);
        QVERIFY2(road.told().contains(file) && road.told().contains(QStringLiteral("link")), qPrintable(road.told()));
        QVERIFY(QFileInfo(file).isSymLink());
        QCOMPARE(contents(theirs), theirs_before);
        return;
    }
    if (kind == dc_swapped && !list) {
        // Sent once; then, the station away, the station's folder is swapped
        // for a link, and another change is saved: it is not written behind
        // the link, and the user reads that it could not be kept.
        QCOMPARE(sent(), 1);
        QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
        QVERIFY(bw_test::wait_until([&] { return c->state == cs_disconnected; }));
        QVERIFY(move_and_link(data + station_folder, moved, theirs));
        bw_dock *dock = road.window->docks.value(0);
        dock->users_page->add_change_to_queue(QStringLiteral("u-manager"), QStringLiteral("first_name"), QStringLiteral("Twice"));
        QVERIFY(dock->users_page->check_for_save(false));
        const QString words = c->label(QStringLiteral("kept_store_not_written_warning"));
        QVERIFY2(bw_test::wait_until([&] { return warned.join(QLatin1Char('\n')).contains(words); }),
                 qPrintable(warned.join(QLatin1Char('\n'))));
        QVERIFY2(road.told().contains(data + station_folder.chopped(1)), qPrintable(road.told()));
        QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
        QCOMPARE(contents(theirs), theirs_before);
        return;
    }
    // Read: the change kept goes once, from the station's own folder, and
    // no folder is made in its place; what the download wrote is there too,
    // in the data folder as it was taken, never behind a link swapped in.
    QVERIFY(bw_test::wait_until([&] { return sent() == 1; }));
    QCOMPARE(c->database_cache.database_folder, data + station_folder);
    QCOMPARE(station_folders(), folders_before);
    const QString taken = kind == dc_link_at_top || kind == dc_swapped ? moved + QLatin1Char('/') : data;
    QVERIFY(QFileInfo(taken + station_folder + QStringLiteral("users/users0.bwdb")).isFile());
    switch (kind) {
    case dc_group_writable:
        // The kept changes' file goes once its last change is answered.
        QCOMPARE(mode_of(file), list ? mode_t(0600) : mode_t(-1));
        break;
    case dc_open_folder:
        QCOMPARE(mode_of(list ? data : data + station_folder), mode_t(0700));
        break;
    default:
        QCOMPARE(mode_of(taken), mode_t(0700));
        break;
    }
    QCOMPARE(contents(theirs), theirs_before);
    QVERIFY2(bw_private_folder::told().isEmpty(), qPrintable(road.told()));
}

void test_data_folder::the_personal_database_data()
{
    add_cases({dc_group_writable, dc_open_folder, dc_link_at_top, dc_fresh_link_at_top, dc_dead_link_at_top, dc_link_below,
               dc_swapped});
}

// The personal database holds the user's own records: read whatever their
// modes, refused behind a link with the editor started and the refusal told,
// and written only in the folder taken. A data folder moved and linked back
// is read and written there; a fresh folder linked gets a database of its
// own; a link that leads nowhere is refused: the editor starts and says so,
// and makes nothing where it leads.
void test_data_folder::the_personal_database()
{
    QFETCH(int, kind);
    QVERIFY(store_a_connection(data));
    QString bwid;
    {
        // A record of the user's, made by the table store.
        window_on first;
        QVERIFY(first.open(data));
        bw_connect *personal = first.window->connections.value(0);
        QVERIFY(personal && personal->database_cache.personal_database && personal->users);
        bwid = personal->users->amend_record(QStringLiteral("<first_name>Ada</first_name><last_name>Own</last_name>"));
        QVERIFY(!bwid.isEmpty());
        QVERIFY(personal->users->flush());
    }
    const QString users = data + QStringLiteral("personal_db/users");
    const s_elsewhere elsewhere;
    const QString &moved = elsewhere.moved;
    const QString &theirs = elsewhere.theirs;
    const QString nowhere = elsewhere.dir.filePath(QStringLiteral("nowhere"));
    if (kind == dc_fresh_link_at_top)
        // A fresh folder, linked: the editor makes its personal database there.
        QVERIFY(move_and_link(data, moved, theirs));
    else if (kind == dc_dead_link_at_top)
        QVERIFY(move_and_link(data, moved, nowhere));
    else
        QVERIFY(prepare(kind, data, users + QStringLiteral("/users0.bwdb"), users, users, elsewhere)
                && set_mode(data + QStringLiteral("personal_db"), kind == dc_open_folder ? 0755 : 0700));
    const QStringList theirs_before = contents(theirs);
    const QStringList moved_before = contents(moved);
    window_on road;
    QVERIFY(road.open(data));
    bw_connect *personal = road.window->connections.value(0);
    QVERIFY(personal && personal->database_cache.personal_database && personal->users);
    if (kind == dc_dead_link_at_top) {
        // Started, on no database, and told where and why; nothing is made
        // where the link leads, nor in the folder moved away.
        QVERIFY(!personal->users->is_open());
        // The data folder's own words, naming it first among what was refused.
        const QString head = bw_string::filled(
            road.window->specification.get_string(QStringLiteral("data_folder_refused")).section(QStringLiteral("__refusals__"), 0, 0),
            {{QStringLiteral("__folder__"), road.window->data_folder}});
        QVERIFY2(road.told().contains(head + data.chopped(1) + QStringLiteral(" (a link)")), qPrintable(road.told()));
        QVERIFY(!QFileInfo::exists(nowhere));
        QCOMPARE(contents(moved), moved_before);
        return;
    }
    if (kind == dc_fresh_link_at_top) {
        // Started, on a personal database of its own in the folder linked.
        QVERIFY(personal->users->is_open());
        QVERIFY(QFile::exists(theirs + QStringLiteral("/personal_db/db.bweset")));
        QVERIFY(bw_private_folder::told().isEmpty());
        return;
    }
    if (kind == dc_link_below) {
        QVERIFY(!personal->users->is_open());
        QVERIFY(personal->users->get_record(bwid).isEmpty());
        QVERIFY2(road.told().contains(users) && road.told().contains(QStringLiteral("link")), qPrintable(road.told()));
        QVERIFY(personal->users->amend_record(QStringLiteral("<first_name>New</first_name>")).isEmpty());
        personal->users->flush();
        QCOMPARE(contents(theirs), theirs_before);
        return;
    }
    QCOMPARE(bw_string(personal->users->get_record(bwid)).get_string(QStringLiteral("last_name")), QStringLiteral("Own"));
    if (kind == dc_link_at_top) {
        // The folder moved there, read and written there through the link
        // taken at the start: a new record is kept beside the old, and
        // nothing is made in place of the link.
        const QString there = moved + QStringLiteral("/personal_db/users");
        const QStringList before = contents(there);
        QVERIFY(!personal->users->amend_record(QStringLiteral("<first_name>Later</first_name>")).isEmpty());
        QVERIFY(personal->users->flush());
        QVERIFY(contents(there) != before);
        QVERIFY(QFileInfo(data.chopped(1)).isSymLink());
        QCOMPARE(mode_of(moved), mode_t(0700));
        QCOMPARE(contents(theirs), theirs_before);
        QVERIFY2(bw_private_folder::told().isEmpty(), qPrintable(road.told()));
        return;
    }
    if (kind == dc_swapped) {
        // Swapped while the table is open: its changes go on into its own folder.
        QVERIFY(move_and_link(users, moved, theirs));
        QVERIFY(!personal->users->amend_record(QStringLiteral("<first_name>Later</first_name>")).isEmpty());
        QVERIFY(personal->users->flush());
        QCOMPARE(contents(theirs), theirs_before);
        QVERIFY(bytes_of(moved + QStringLiteral("/users0.bwdb")).size() > 0);
        return;
    }
    QCOMPARE(mode_of(kind == dc_group_writable ? users + QStringLiteral("/users0.bwdb") : users),
             kind == dc_group_writable ? mode_t(0600) : mode_t(0700));
    QVERIFY(bw_private_folder::told().isEmpty());
}

void test_data_folder::deleting_a_logged_on_connection_ends_its_session_data()
{
    QTest::addColumn<QString>("edit");  // "unsaved": left on the users page; "behind a read": saved, waiting for a read's answer
    QTest::addColumn<int>("page_answer");  // to the page's question
    QTest::newRow("an unsaved edit, saved at the question") << "unsaved" << int(QMessageBox::Yes);
    QTest::newRow("an unsaved edit, not saved at the question") << "unsaved" << int(QMessageBox::No);
    QTest::newRow("a save waiting behind a read") << "behind a read" << int(QMessageBox::Yes);
}

// A connection with changes kept in an earlier run is deleted in the
// Connections window, its changes sent first: it logs on, sends them, and,
// once they are answered, is deleted while logged on. Its session ends by
// the road every end takes: the page asks about its unsaved edit, and a save
// on its way goes to the station before the log-off, as at Disconnect.
void test_data_folder::deleting_a_logged_on_connection_ends_its_session()
{
    QFETCH(QString, edit);
    QFETCH(int, page_answer);
    QVERIFY(copy_folder(made_data, data));
    window_on road;
    station->write_profile(road.program.path(), data);
    // No log-on at the start.
    const QString profile = bw_test::decipher(bytes_of(data + QStringLiteral("configuration.bwc")));
    QVERIFY(bw_test::write_file(data + QStringLiteral("configuration.bwc"),
                                bw_test::encipher(QString(profile).replace(QStringLiteral("<auto_log_on>0"),
                                                                           QStringLiteral("<auto_log_on>1")))));
    const qsizetype before = station->received().count(QStringLiteral("editor_users_change"));
    QVERIFY(road.open(data));
    bw_connect *c = road.connection(QStringLiteral("Stand-in"));
    bw_dock *dock = road.window->docks.value(0);
    QMetaObject::invokeMethod(road.window.get(), "display_connections");
    bw_connections *dialog = road.window->connections_dialog;
    QVERIFY(c && dock && dialog);
    dialog->connection_list_widget->setCurrentRow(int(dialog->connections.indexOf(c)));
    const auto users_page_shown = [&] {
        if (!dock->offered_pages().contains(QStringLiteral("page_users")))
            return false;
        dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_users")));
        return dock->users_page && dock->page_stack->currentWidget() == dock->users_page;
    };
    // The page's own question, once the log-on has made the page.
    const auto page_asks = [&](const QString &text) {
        return dock->users_page
               && text.startsWith(dock->users_page->spec.get_string(QStringLiteral("details_have_changed_warning")));
    };
    road.answer = [&](const bw_question::s_question &question) {
        return page_asks(question.text) ? page_answer : int(QMessageBox::Yes);
    };
    // Send first: the kept change's answer is held while the user edits.
    QVERIFY(station->misbehave(QStringLiteral("held"), QStringLiteral("editor_users_change")));
    dialog->findChild<QPushButton *>(QStringLiteral("delete_button"))->click();
    QVERIFY(bw_test::wait_until(
        [&] {
            return c->state == cs_connected && !c->sync_running
                   && station->received().count(QStringLiteral("editor_users_change")) > before && users_page_shown();
        },
        120000));
    // A name of its own each time: the station holds the last one saved.
    static int edits = 0;
    const QString edited = QStringLiteral("Deleted %1").arg(++edits);
    dock->users_page->add_change_to_queue(QStringLiteral("u-manager"), QStringLiteral("first_name"), edited);
    if (edit == QLatin1String("behind a read")) {
        // The read's answer held: the save waits behind it.
        QVERIFY(station->misbehave(QStringLiteral("held"), QStringLiteral("stay_alive")));
        const qsizetype stays = station->received().count(QStringLiteral("stay_alive"));
        c->activity_timer_slot();
        QVERIFY(bw_test::wait_until([&] { return station->received().count(QStringLiteral("stay_alive")) > stays; }));
        QVERIFY(dock->users_page->check_for_save(false));
        QVERIFY(std::any_of(c->pending_requests.cbegin(), c->pending_requests.cend(),
                            [&edited](const s_sent_request &request) { return request.message.contains(edited); }));
    }
    QVERIFY(station->release());
    QVERIFY(bw_test::wait_until([&] { return c->state == cs_deleted; }));
    QStringList texts;
    for (const bw_question::s_question &question : std::as_const(road.asked))
        texts << question.text;
    // Asked whether to delete, then, as the session ends, about the edit.
    QCOMPARE(texts.size(), edit == QLatin1String("unsaved") ? 2 : 1);
    QVERIFY2(texts.first().startsWith(dialog->dialog_texts.get_string(QStringLiteral("deleting_connection_kept_question"))),
             qPrintable(texts.first()));
    if (edit == QLatin1String("unsaved"))
        QVERIFY2(page_asks(texts.last()), qPrintable(texts.last()));
    // The kept change sent first, then the edit when it was saved, then the log-off.
    const bool saved = page_answer == QMessageBox::Yes;
    const QStringList received = station->received();
    QCOMPARE(received.count(QStringLiteral("editor_users_change")) - before, 1 + qsizetype(saved));
    QCOMPARE(bw_string(station->record(QStringLiteral("users"), QStringLiteral("u-manager"))).get_string(QStringLiteral("first_name")) == edited,
             saved);
    QVERIFY(received.lastIndexOf(QStringLiteral("log_off")) > received.lastIndexOf(QStringLiteral("editor_users_change")));
}

void test_data_folder::the_delete_question_names_the_kept_changes_and_drops_only_those_data()
{
    QTest::addColumn<QString>("other_editor");
    QTest::newRow("keeps a change while the question is open") << "keeps";
    QTest::newRow("sends the named change while the question is open") << "sends";
    QTest::newRow("has the change on its way when asked") << "on its way";
}

// The delete question names each kept change by the records it changes as
// the station's tables here hold them, also when nobody has logged on in
// this run; "Drop them" drops those changes and no other: one another editor
// keeps for the same station and user while the question is open stays, and
// so does one another live connection has on its way (named or not), which
// is that connection's to hear answered.
void test_data_folder::the_delete_question_names_the_kept_changes_and_drops_only_those()
{
    QFETCH(QString, other_editor);
    QVERIFY(copy_folder(made_data, data));
    QString manager;
    {
        bw_table users(nullptr, data + station_folder + QStringLiteral("users"), 100, QStringLiteral("u"), et_encrypted);
        const bw_string record(users.get_record(QStringLiteral("u-manager")));
        manager = record.get_string(QStringLiteral("first_name")) + QLatin1Char(' ') + record.get_string(QStringLiteral("last_name"));
    }
    QVERIFY(manager.size() > 1);
    window_on road;
    station->write_profile(road.program.path(), data);
    // No log-on at the start: only the other editor sends.
    const QString profile = bw_test::decipher(bytes_of(data + QStringLiteral("configuration.bwc")));
    QVERIFY(bw_test::write_file(data + QStringLiteral("configuration.bwc"),
                                bw_test::encipher(QString(profile).replace(QStringLiteral("<auto_log_on>0"),
                                                                           QStringLiteral("<auto_log_on>1")))));
    QVERIFY(road.open(data));
    bw_connect *c = road.connection(QStringLiteral("Stand-in"));
    QVERIFY(c && c->state == cs_disconnected && !c->users);
    // Another editor on the same station and user.
    bw_connect other(nullptr, c->connection_record.text, 9, data, road.window->specification.get_string(QStringLiteral("connection_strings")));
    other.session_username = QStringLiteral("admin");
    const QString theirs = QStringLiteral("<cmd>editor_users_change</cmd><bwid>u-manager</bwid><change_list><tag>first_name"
                                          "</tag></change_list><change_data><first_name>Theirs</first_name></change_data>");
    // Logged on, it sends the change kept in the earlier run; its answer is held.
    const qsizetype before = station->received().count(QStringLiteral("editor_users_change"));
    const auto other_sends = [&] {
        if (!station->misbehave(QStringLiteral("held"), QStringLiteral("editor_users_change")))
            return false;
        other.change_state(cs_connected);
        return bw_test::wait_until(
            [&] { return station->received().count(QStringLiteral("editor_users_change")) > before && !other.unanswered.isEmpty(); },
            120000);
    };
    if (other_editor == QLatin1String("on its way"))
        QVERIFY(other_sends());

    QMetaObject::invokeMethod(road.window.get(), "display_connections");
    bw_connections *dialog = road.window->connections_dialog;
    dialog->connection_list_widget->setCurrentRow(int(dialog->connections.indexOf(c)));
    bool sent_meanwhile = true;
    road.answer = [&](const bw_question::s_question &question) {
        if (other_editor == QLatin1String("keeps"))
            // Saved there while its station is away: kept.
            other.send(theirs, 20000);
        else if (other_editor == QLatin1String("sends"))
            sent_meanwhile = other_sends();
        return int(question.buttons.testFlag(QMessageBox::Discard) ? QMessageBox::Discard : QMessageBox::Yes);
    };
    dialog->findChild<QPushButton *>(QStringLiteral("delete_button"))->click();
    QVERIFY(sent_meanwhile);
    QCOMPARE(road.asked.size(), 1);
    const QString question = road.asked.first().text;
    const QString named = c->label(QStringLiteral("sent_editor_users_change")) + QStringLiteral(": ") + manager;
    // A change on another connection's way is not this one's to name: with
    // nothing else kept, the question is the plain one.
    const bool kept_question =
        question.startsWith(dialog->dialog_texts.get_string(QStringLiteral("deleting_connection_kept_question")));
    QCOMPARE(kept_question, other_editor != QLatin1String("on its way"));
    QVERIFY2(!kept_question || question.contains(named), qPrintable(question));
    QCOMPARE(c->state, cs_deleted);
    const QStringList left = kept_messages(c);
    if (other_editor == QLatin1String("keeps")) {
        // What the question named is gone; the other editor's change stays.
        QCOMPARE(left.size(), 1);
        QVERIFY2(left.first().contains(QStringLiteral("Theirs")), qPrintable(left.first()));
        return;
    }
    // The change on the other connection's way stays until its own answer.
    QCOMPARE(left.size(), 1);
    QVERIFY2(left.first().contains(QStringLiteral("Once")), qPrintable(left.first()));
    QVERIFY(station->release());
    QVERIFY(bw_test::wait_until([&] { return other.unanswered.isEmpty() && kept_messages(c).isEmpty(); }));
    QCOMPARE(station->received().count(QStringLiteral("editor_users_change")), before + 1);
}

// A file an older editor kept for one connection and user joins the store
// of the station and user when the connection is read: read and written
// under the store's lock, as every change of it, and nothing of either lost.
void test_data_folder::an_older_kept_file_joins_the_store_under_its_lock()
{
    QVERIFY(copy_folder(made_data, data));
    window_on road;
    station->write_profile(road.program.path(), data);
    // Names of the store's files hold hex digits of a hash of what they are for.
    const auto named = [](const QString &start, const QStringList &parts) {
        QString name = start;
        for (const QString &part : parts)
            name += QString::fromLatin1(QCryptographicHash::hash(part.section(QLatin1Char(':'), 0, 0).toUtf8(),
                                                                 QCryptographicHash::Sha256)
                                            .toHex()
                                            .left(part.section(QLatin1Char(':'), 1).toInt()))
                    + (part == parts.last() ? QString() : QStringLiteral("_"));
        return name;
    };
    const QString folder = data + station_folder;
    const QString older = folder + named(QStringLiteral("kept_changes_"), {QStringLiteral("id-st:16"), QStringLiteral("admin:32")})
                          + QStringLiteral(".bwc");
    const QString message = bw_string::element(QStringLiteral("cmd"), QStringLiteral("editor_users_change"))
                            + bw_string::element(QStringLiteral("user0"), QStringLiteral("<bwid>u-manager</bwid><change_list><tag>"
                                                                                         "last_name</tag></change_list><change_data>"
                                                                                         "<last_name>Older</last_name></change_data>"));
    const QString kept_before = bw_string::element(QStringLiteral("kept_for"), QStringLiteral("admin"))
                                + bw_string::element(QStringLiteral("kept_by"), QStringLiteral("id-st"))
                                + bw_string::element(QStringLiteral("kept_change"),
                                                     bw_string::element(QStringLiteral("message"),
                                                                        QString::fromLatin1(message.toUtf8().toBase64())));
    QVERIFY(bw_test::write_file(older, bw_test::encipher(kept_before)));
    // Whether another editor could take the store's lock as the joined file is written.
    const QString lock = folder + named(QStringLiteral("kept_lock_"), {QStringLiteral("admin:32")});
    QStringList written;
    bw_private_folder::before_write = [&](const QString &name) {
        if (name != QFileInfo(data + kept_file).fileName())
            return;
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0)
            ::close(fd);
        written << (free ? QStringLiteral("unlocked") : QStringLiteral("locked"));
    };
    const auto unset = qScopeGuard([] { bw_private_folder::before_write = nullptr; });
    QVERIFY(road.open(data));
    QCOMPARE(written, QStringList{QStringLiteral("locked")});
    QVERIFY(!QFile::exists(older));
    const bw_connect *c = road.connection(QStringLiteral("Stand-in"));
    const QStringList kept = kept_messages(c);
    QCOMPARE(kept.size(), 2);
    QVERIFY(kept.join(QString()).contains(QStringLiteral("Older")));
    QCOMPARE(mode_of(lock), mode_t(0600));
}

void test_data_folder::a_databases_folder_set_apart_is_held_as_the_data_folder_data()
{
    QTest::addColumn<QString>("found");  // what the editor finds where the installation puts the databases
    QTest::newRow("nothing: made fresh") << "fresh";
    QTest::newRow("the stations' folders left open by an older program") << "open";
    QTest::newRow("a link planted in place of a station's users") << "link below";
    QTest::newRow("the folder swapped for a link once taken") << "swapped";
    QTest::newRow("the folder made by another user") << "another user's";
}

// An installation may put the stations' databases in a folder apart from
// the data folder (db_path in the program folder's settings). It holds the
// stations' users and results as the data folder does, and is held as it
// is: made for the owner only, what an older program left open shut, a link
// below it never written through, the folder taken once and written there
// whatever is swapped in at its name, another user's refused; each refusal
// told, and nothing written where a link leads or in another user's folder.
void test_data_folder::a_databases_folder_set_apart_is_held_as_the_data_folder()
{
    QFETCH(QString, found);
    if (found == QLatin1String("another user's") && ::geteuid() != 0)
        QSKIP("Only the system's administrator can make a folder of another user");
    const auto let_go = qScopeGuard([] { bw_private_folder::take_databases_root(QString()); });
    QVERIFY(bw_string::make_folder(data));
    QTemporaryDir apart;
    const QString root = apart.filePath(QStringLiteral("databases/"));
    const s_elsewhere elsewhere;
    const QString &moved = elsewhere.moved;
    const QString &theirs = elsewhere.theirs;
    if (found != QLatin1String("fresh") && found != QLatin1String("swapped")) {
        // What a log-on made there before: the list of the stations' folders and the station's own.
        QVERIFY(QDir().mkpath(root));
        QVERIFY(QFile::copy(made_data + QStringLiteral("db_list.bwc"), root + QStringLiteral("db_list.bwc")));
        QVERIFY(copy_folder(made_data + station_folder, root + station_folder));
    }
    if (found == QLatin1String("open"))
        for (const QString &path : {root, root + station_folder, root + station_folder + QStringLiteral("users")})
            QVERIFY(set_mode(path, 0755));
    if (found == QLatin1String("open"))
        for (const QString &path : {root + QStringLiteral("db_list.bwc"), root + station_folder + QStringLiteral("users/users0.bwdb")})
            QVERIFY(set_mode(path, 0644));
    if (found == QLatin1String("link below"))
        QVERIFY(move_and_link(root + station_folder + QStringLiteral("users"), theirs + QStringLiteral("/users"),
                              theirs + QStringLiteral("/users")));
    if (found == QLatin1String("another user's"))
        QVERIFY(::chown(QFile::encodeName(root).constData(), 4242, 4242) == 0 && set_mode(root, 0777));
    const QStringList theirs_before = contents(theirs);
    const QStringList root_before = contents(root);
    window_on road;
    station->write_profile(road.program.path(), data);
    QVERIFY(road.open(root));
    if (found == QLatin1String("swapped"))
        QVERIFY(move_and_link(root, moved, theirs));
    bw_connect *c = road.connection(QStringLiteral("Stand-in"));
    QVERIFY(c);
    QStringList warned;
    connect(c, &bw_connect::warning_message, c, [&warned](const QString &text) { warned << text; });

    if (found == QLatin1String("another user's")) {
        // Refused from the start, and told with where and why; the log-on
        // ends before anything is written there.
        QVERIFY2(road.told().contains(QDir::cleanPath(root)) && road.told().contains(QStringLiteral("another user")),
                 qPrintable(road.told()));
        const QString words = c->label(QStringLiteral("database_folder_refused_warning")).section(QStringLiteral("__why__"), 0, 0);
        QVERIFY2(bw_test::wait_until([&] { return warned.join(QLatin1Char('\n')).contains(words); }, 120000),
                 qPrintable(warned.join(QLatin1Char('\n'))));
        QVERIFY(bw_test::wait_until([&] { return c->state == cs_disconnected; }));
        QCOMPARE(contents(root), root_before);
        return;
    }
    if (found == QLatin1String("link below")) {
        // The station's users behind the link are neither read nor written: told.
        const QString users = root + station_folder + QStringLiteral("users");
        QVERIFY2(bw_test::wait_until([&] { return road.told().contains(users) && road.told().contains(QStringLiteral("link")); },
                                     120000),
                 qPrintable(road.told()));
        QVERIFY(QFileInfo(users).isSymLink());
        QCOMPARE(contents(theirs), theirs_before);
        return;
    }
    QVERIFY2(bw_test::wait_until([&] { return road.synced(c); }, 120000), qPrintable(warned.join(QLatin1Char('\n'))));
    // Every folder the owner's only, every file of the station's data too,
    // in the folder as it was taken.
    const QString taken = found == QLatin1String("swapped") ? moved + QLatin1Char('/') : root;
    const QString station_data = c->database_cache.database_folder.mid(root.size());
    QVERIFY(!station_data.isEmpty());
    for (const QString &folder : {QString(), station_data, station_data + QStringLiteral("users")})
        QCOMPARE(mode_of(taken + folder), mode_t(0700));
    for (const QString &file : {QStringLiteral("db_list.bwc"), station_data + QStringLiteral("db.bweset"),
                                station_data + QStringLiteral("cache.bwc"), station_data + QStringLiteral("users/users0.bwdb")})
        QCOMPARE(mode_of(taken + file), mode_t(0600));
    QCOMPARE(contents(theirs), theirs_before);
    QVERIFY2(bw_private_folder::told().isEmpty(), qPrintable(road.told()));
}

BW_TEST_MAIN(test_data_folder)
#include "test_data_folder.moc"
