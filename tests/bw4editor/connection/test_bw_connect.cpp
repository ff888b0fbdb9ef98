/*
 * Tests bw_connect in its two forms: the personal database, which works directly on a local
 * folder, and a station, which is found by its address and port. Each test starts in a fresh home
 * folder and editor log, builds one or more connections on that root and drives them through calls
 * such as send, create_table and address_changed. The results are read back from the tables, the
 * files on disk, the signals and the log. Destroying a connection and building another on the same
 * root plays the part of an editor restart, so the scopes around the connections matter.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/connection/bw_connect.h"
#include "bw_test.h"

namespace {
// The texts that a connection shows come from here: the tests expect exactly these words in
// display.status_text and display.button_text.
const QString labels = QStringLiteral("<connected_label>Connected</connected_label>"
                                      "<disconnected_label>Disconnected</disconnected_label>"
                                      "<connect_label>Connect</connect_label>");
// The id local_id is what turns a connection into the personal database. It must match in case
// too: Local_ID yields a station.
const QString personal_record = QStringLiteral("<connection_id>local_id</connection_id>");

// Builds a station's record without a port element, so the folder key falls back to port 80. An
// empty address is allowed and leaves the connection without a folder.
QString station_record(const QString &address)
{
    return QStringLiteral("<connection_id>c1</connection_id><connection_name>Station</connection_name>"
                          "<address>%1</address>").arg(address);
}

// Reads the raw bytes as UTF-8 without deciphering them. Enciphered files such as db_list.bwc can
// therefore only be compared with an earlier reading, not searched for words.
QString read_all(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}
}

// Qt Test runs each private slot as a test, except init and cleanup, which it calls around every
// test and every data row, and the slots ending in _data, which supply the rows for the test of
// the same name.
class test_bw_connect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void personal_database_from_template();
    void template_fills_only_what_is_missing();
    void personal_database_is_private();
    void withdrawn_records_go_at_start_data();
    void withdrawn_records_go_at_start();
    void new_content_and_screens();
    void changes_to_records();
    void other_commands_are_only_logged();
    void a_change_of_its_name_alone_is_not_sent_data();
    void a_change_of_its_name_alone_is_not_sent();
    void one_folder_per_station_address();
    void a_folder_per_port_and_an_edited_address_moves();
    void database_list_is_read_again_before_adding();
    void tables_open_and_close();
    void sync_state_text();
    void style_update_stays_inside_styles();

private:
    // Created in init and deleted in cleanup, so no database, folder list or log line carries over
    // from one test to the next.
    bw_test::fresh_home *home = nullptr;
    // Ends with a slash, since file and folder names are appended to it directly.
    QString root;
    // The caller owns the result and has to destroy it before building the next one if a restart
    // is to be tested.
    bw_connect *personal();
};

// The log has to exist before a connection is built, because several tests look for lines written
// to it. The root is taken anew each time, as it belongs to the home just made.
void test_bw_connect::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
    root = home->data_folder();
}

void test_bw_connect::cleanup()
{
    delete home;
}

bw_connect *test_bw_connect::personal()
{
    return new bw_connect(this, personal_record, 0, root, labels);
}

// A first start on an empty home: the constructor alone has to fill the folder, open the tables
// and report the connected state, with no call to send or create_table.
void test_bw_connect::personal_database_from_template()
{
    std::unique_ptr<bw_connect> connection(personal());
    const QString folder = home->data_folder() + QStringLiteral("personal_db/");
    QCOMPARE(connection->database_cache.database_folder, folder);
    QVERIFY(connection->database_cache.personal_database);
    QCOMPARE(connection->state, cs_connected);
    QCOMPARE(connection->user_type, 4);
    // There is nothing to connect to or disconnect from, so the button is off and shows a dash in
    // place of a label.
    QVERIFY(!connection->button_enabled);
    QCOMPARE(connection->display.button_text, QStringLiteral("-"));
    QCOMPARE(connection->display.status_text, QStringLiteral("Connected"));
    QCOMPARE(connection->database_cache.database_name, QStringLiteral("personal_db"));
    // Each table is kept in a folder of its own, named after the table.
    for (const char *table : {"accounts", "content_records", "content_edit", "usergroups", "users"})
        QVERIFY2(QDir(folder + QLatin1String(table)).exists(), table);
    // All five tables are open as soon as the object exists. A station, checked at the end of this
    // test, starts with its tables closed.
    QVERIFY(connection->users && connection->accounts && connection->usergroups && connection->content_records
            && connection->content_edit);
    QVERIFY(QDir(folder + QStringLiteral("styles")).exists());
    // The members that serve a network connection are not even created, so code shared with
    // stations has to test them before use.
    QVERIFY(!connection->socket && !connection->visible_timer);

    // Station operations refuse the personal database with a log line.
    connection->change_state(cs_disconnected);
    // The refused call leaves the state as it was, although cs_disconnected was asked for.
    QCOMPARE(connection->state, cs_connected);
    QVERIFY(home->read_editor_log().contains(
        QStringLiteral("Warning: change_state called in connection object set for local database.")));

    // The id is compared exactly.
    bw_connect station(this, QStringLiteral("<connection_id>Local_ID</connection_id>"), 1, root, labels);
    QVERIFY(!station.database_cache.personal_database);
    QCOMPARE(station.state, cs_disconnected);
    QVERIFY(station.button_enabled);
    QCOMPARE(station.display.button_text, QStringLiteral("Connect"));
    QCOMPARE(station.display.status_text, QStringLiteral("Disconnected"));
    QVERIFY(station.socket && station.visible_timer && !station.users);
    // In milliseconds: a tenth of a second, one minute and ten seconds.
    QCOMPARE(station.visible_timer->interval(), 100);
    QCOMPARE(station.activity_timer->interval(), 60000);
    QCOMPARE(station.sleep_timer->interval(), 10000);
}

// Three starts on one folder: the first fills it, the second finds it altered, the third finds one
// file gone. Whatever is there must be left alone and only the gap filled.
void test_bw_connect::template_fills_only_what_is_missing()
{
    const QString folder = home->data_folder() + QStringLiteral("personal_db/");
    // Built and destroyed at once, just to leave a filled folder behind.
    delete personal();
    bw_test::write_file(folder + QStringLiteral("styles/mine.txt"), "kept");
    // The settings are stored enciphered, so the altered name has to be written the same way to be
    // readable at the next start.
    bw_test::write_file(folder + QStringLiteral("db.bweset"), bw_test::encipher(QStringLiteral("<db_name>changed</db_name>")));
    {
        std::unique_ptr<bw_connect> again(personal());
        QCOMPARE(again->database_cache.database_name, QStringLiteral("changed"));
    }
    // With only this file gone, the next start restores the name personal_db from the template,
    // while mine.txt keeps its text.
    QFile::remove(folder + QStringLiteral("db.bweset"));
    std::unique_ptr<bw_connect> refilled(personal());
    QCOMPARE(refilled->database_cache.database_name, QStringLiteral("personal_db"));
    QCOMPARE(read_all(folder + QStringLiteral("styles/mine.txt")), QStringLiteral("kept"));
}

// Another user of the machine may read nothing of it: every folder 0700,
// every file 0600, also what an older version left open and what comes later.
void test_bw_connect::personal_database_is_private()
{
    const QString folder = home->data_folder() + QStringLiteral("personal_db/");
    // Returns the paths whose rights are not exactly the wanted ones, so a failed comparison can
    // show which entry is wrong. Hidden entries and subfolders are included.
    const auto open_to_others = [&] {
        QStringList open;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            const QFile::Permissions wanted = entry.isDir() ? (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
                                                            : (QFile::ReadOwner | QFile::WriteOwner);
            // Besides the owner's rights, Qt reports those of the current user, which have to be
            // masked out before comparing. A file of mode 0600 reads as 0x6600 and becomes 0x6000,
            // the value wanted; one that the group may read keeps 0x0040 and is listed.
            if ((entry.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) != wanted)
                open << entry.filePath();
        }
        return open;
    };
    {
        std::unique_ptr<bw_connect> connection(personal());
        QVERIFY(QFile::exists(folder + QStringLiteral("db.bweset")));
        QCOMPARE(open_to_others(), QStringList());
        // A table made later, and a record in it.
        bw_table later(nullptr, folder + QStringLiteral("later_table"), 10, QStringLiteral("lt"), et_encrypted);
        QVERIFY(!later.amend_record(QStringLiteral("<name>a</name>")).isEmpty());
    }
    QCOMPARE(open_to_others(), QStringList());
    // What an older version made open is closed at the next start.
    QFile::setPermissions(folder, QFile::Permissions(0x7755));
    QFile::setPermissions(folder + QStringLiteral("styles"), QFile::Permissions(0x7755));
    QFile::setPermissions(folder + QStringLiteral("db.bweset"), QFile::Permissions(0x6644));
    // Proves that the loosened rights are noticed at all; otherwise the empty list after the
    // restart would mean nothing.
    QVERIFY(!open_to_others().isEmpty());
    std::unique_ptr<bw_connect> again(personal());
    QCOMPARE(open_to_others(), QStringList());
}

// The rows differ in how the statuses get into the tables: through change commands given to send,
// or written straight into the records with the list of withdrawn ones removed.
void test_bw_connect::withdrawn_records_go_at_start_data()
{
    QTest::addColumn<bool>("by_the_editor");
    QTest::newRow("withdrawn by the editor's changes") << true;
    QTest::newRow("left so by an older editor") << false;
}

// Content and screens withdrawn ("status" -1) are gone after the next start;
// those of any other status, and one withdrawn and set back, stay. The
// editor lists what it withdraws, so that a start reads no other record;
// a database an older editor left, without the list, is looked through once.
void test_bw_connect::withdrawn_records_go_at_start()
{
    QFETCH(bool, by_the_editor);
    // Only the first status means withdrawn. The empty one stands for a record without any status
    // element.
    const QStringList statuses = {QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("-2"), QString()};
    // Holds two ids per status, content first and screen second: even places belong to
    // content_records, odd ones to content_edit. Places 0 and 1 are thus the withdrawn pair.
    QStringList ids;
    QString set_back;
    QString pictured;
    {
        std::unique_ptr<bw_connect> connection(personal());
        for (const QString &status : statuses) {
            // When the editor's commands are to set the status, the records start without one.
            // Otherwise the status is stored at once and send does not take part.
            const QString given = by_the_editor || status.isEmpty() ? QString()
                                                                     : QStringLiteral("<status>%1</status>").arg(status);
            ids << connection->content_records->amend_record(QStringLiteral("<name>c</name>") + given);
            ids << connection->content_edit->amend_record(QStringLiteral("<name>s</name>") + given);
        }
        set_back = connection->content_records->amend_record(QStringLiteral("<name>back</name>"));
        // A screen of a picture of two megabytes.
        QByteArray noise(2 * 1024 * 1024, Qt::Uninitialized);
        // The fixed seed gives the same bytes on every run. As base64 the 2097152 bytes become
        // 2796204 characters, well above the limit set for the restart below.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        pictured = connection->content_edit->amend_record(QStringLiteral("<name>p</name><image>%1</image>")
                                                              .arg(QString::fromLatin1(noise.toBase64())));
        if (by_the_editor) {
            // Withdraws or restores a record the way an editor page does, with a change message of
            // one entry, so that send can keep the list of withdrawn records up to date.
            const auto change = [&](const char *command, const char *entry, const QString &id, const QString &status) {
                connection->send(QStringLiteral("<cmd>%1</cmd><%2><bwid>%3</bwid><change_list><tag>status</tag>"
                                                "</change_list><change_data><status>%4</status></change_data></%2>")
                                     .arg(QLatin1String(command), QLatin1String(entry), id, status),
                                 20000);
            };
            // Stops before the last status, which is empty and needs no change. For i = 2 it gives
            // ids[4] and ids[5] the status -2.
            for (int i = 0; i < statuses.size() - 1; ++i) {
                change("editor_content_change", "content0", ids[2 * i], statuses[i]);
                change("editor_c_edit_change", "c_edit0", ids[2 * i + 1], statuses[i]);
            }
            // Being withdrawn once must not be enough to lose the record: what counts at the next
            // start is the status it has then.
            change("editor_content_change", "content0", set_back, QStringLiteral("-1"));
            change("editor_content_change", "content0", set_back, QStringLiteral("1"));
        } else {
            // Without the list the next start has to search the tables itself. The check also
            // shows that the file was there to remove.
            QVERIFY(QFile::remove(connection->database_cache.database_folder + QStringLiteral("withdrawn.bwc")));
        }
    }
    // Taken after the first connection is gone and before the second is built, so that the
    // difference covers the start alone. On Linux rchar counts the bytes delivered by read calls,
    // including those served from the page cache.
    const qint64 read_before = bw_test::process_io("rchar");
    std::unique_ptr<bw_connect> connection(personal());
    // The start read the list and the tables' indexes, not the screen's picture.
    const qint64 read = bw_test::process_io("rchar") - read_before;
    // One megabyte is less than the stored picture, so a start that read that record would exceed
    // it. The other row is exempt, as its start has to look through the records.
    if (by_the_editor)
        QVERIFY2(read < 1024 * 1024, qPrintable(QString::number(read)));
    // A record that is gone reads as an empty string.
    QCOMPARE(connection->content_records->get_record(ids[0]), QString());
    QCOMPARE(connection->content_edit->get_record(ids[1]), QString());
    // Starts behind the withdrawn pair. The parity of i picks the table that the id was made in,
    // following the order in which the ids were added.
    for (int i = 2; i < ids.size(); ++i) {
        bw_table *table = i % 2 ? connection->content_edit.data() : connection->content_records.data();
        QVERIFY(!table->get_record(ids[i]).isEmpty());
    }
    QVERIFY(!connection->content_records->get_record(set_back).isEmpty());
    QVERIFY(!connection->content_edit->get_record(pictured).isEmpty());
}

void test_bw_connect::new_content_and_screens()
{
    std::unique_ptr<bw_connect> connection(personal());
    // One list for both signals, since two separate spies could not show how their signals
    // interleave.
    QStringList order;
    QList<QStringList> notices;
    // The slots run directly inside send, so both lists are complete when it returns and no
    // waiting is needed.
    connect(connection.get(), &bw_connect::data_change_signal, this, [&](QStringList tables, QStringList records) {
        order << QStringLiteral("change:") + tables.join(QLatin1Char(','));
        notices << records;
    });
    connect(connection.get(), &bw_connect::data_available_signal, this,
            [&](QString kind, QString) { order << QStringLiteral("available:") + kind; });

    connection->send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Quiz</name>"
                                    "<first_bw_screen><title>One</title></first_bw_screen></new_content>"),
                     20000);
    // Answered once the tables hold it, and settled at once: nothing more comes.
    QCOMPARE(order, QStringList({"change:content_records", "change:content_edit", "available:new_content_feedback",
                                 "available:request_answered", "available:request_settled"}));
    // Notices arrive in the order of the change signals: 0 is for the content, 1 for its screen.
    const bw_string content_notice(notices[0].first());
    const QString content_id = content_notice.get_string(QStringLiteral("bwid"));
    // The dot leads into nested elements. The tag create marks a new record, where an ordinary
    // change names the altered elements.
    QCOMPARE(content_notice.get_string(QStringLiteral("tags_changed.tag")), QStringLiteral("create"));
    const bw_string content(connection->content_records->get_record(content_id));
    // With a single screen the whole value is that screen's id, so it can be used directly for the
    // lookup.
    const QString screen_id = content.get_string(QStringLiteral("screen_list"));
    QVERIFY(screen_id.startsWith(QStringLiteral("screen-")));
    // The first screen travels inside the content but is stored as a record of its own. The two
    // are joined by ids only: screen_list in the content, content_id in the screen.
    QVERIFY(!content.text.contains(QStringLiteral("first_bw_screen")));
    const bw_string screen(connection->content_edit->get_record(screen_id));
    QCOMPARE(screen.get_string(QStringLiteral("content_id")), content_id);
    QCOMPARE(bw_string(notices[1].first()).get_string(QStringLiteral("data_changed.title")), QStringLiteral("One"));

    // Without a first screen: one notice and the feedback.
    order.clear();
    connection->send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Empty</name></new_content>"), 20000);
    QCOMPARE(order, QStringList({"change:content_records", "available:new_content_feedback",
                                 "available:request_answered", "available:request_settled"}));

    // The notices are cleared as well this time, because notices[0] is read next and would
    // otherwise still be the first content's.
    order.clear();
    notices.clear();
    connection->send(QStringLiteral("<cmd>editor_c_edit_create_screen</cmd><new_screen_data><title>Two</title>"
                                    "</new_screen_data>"),
                     20000);
    // A screen made on its own brings no feedback signal, unlike new content. The page learns the
    // new id from the change notice.
    QCOMPARE(order, QStringList({"change:content_edit", "available:request_answered", "available:request_settled"}));
    const bw_string screen_notice(notices[0].first());
    QVERIFY(!connection->content_edit->get_record(screen_notice.get_string(QStringLiteral("bwid"))).isEmpty());
    QCOMPARE(screen_notice.get_string(QStringLiteral("data_changed.title")), QStringLiteral("Two"));
}

void test_bw_connect::changes_to_records()
{
    std::unique_ptr<bw_connect> connection(personal());
    const QString id = connection->content_edit->amend_record(QStringLiteral("<title>old</title><left>1</left>"));
    // Kept to show later that refused changes add no row.
    const qint64 rows = connection->content_edit->max_records;
    QSignalSpy changes(connection.get(), &bw_connect::data_change_signal);

    // The three values are put in with a single arg call, so text resembling a placeholder inside
    // one value is not replaced by another.
    const auto entry = [](const QString &bwid, const QString &tags, const QString &data) {
        return QStringLiteral("<bwid>%1</bwid><change_list>%2</change_list><change_data>%3</change_data>")
            .arg(bwid, tags, data);
    };
    // The title deliberately contains an element named change_list. Reading the entry must find
    // the outer list and must not cut the inner one out of the value.
    const QString message =
        QStringLiteral("<cmd>editor_c_edit_change</cmd>")
        + QStringLiteral("<c_edit0>") + entry(id, QStringLiteral("<tag>title</tag><tag>left</tag>"),
                                              QStringLiteral("<title>new <change_list>x</change_list></title><left>5</left>"))
        + QStringLiteral("</c_edit0>")
        // Entry 1 is missing: entry 2 is never read.
        + QStringLiteral("<c_edit2>") + entry(id, QStringLiteral("<tag>left</tag>"), QStringLiteral("<left>9</left>"))
        + QStringLiteral("</c_edit2>");
    connection->send(message, 20000);
    // One signal for the one entry applied. The entries are read from number 0 until one is
    // missing, so the value 9 in c_edit2 has no effect and left ends up as 5.
    QCOMPARE(changes.size(), 1);
    // The first index picks the signal, the second its argument: 0 holds the table names, 1 the
    // notices.
    QCOMPARE(changes[0][0].toStringList(), QStringList{"content_edit"});
    const bw_string notice(changes[0][1].toStringList().first());
    QCOMPARE(notice.get_string(QStringLiteral("bwid")), id);
    QCOMPARE(notice.get_string(QStringLiteral("tags_changed")), QStringLiteral("<tag>title</tag><tag>left</tag>"));
    // Values are passed on as they were, element names inside them included.
    QCOMPARE(notice.get_string(QStringLiteral("data_changed.left")), QStringLiteral("5"));
    QVERIFY(notice.text.contains(QStringLiteral("<title>new <change_list>x</change_list></title>")));
    const bw_string stored(connection->content_edit->get_record(id));
    QCOMPARE(stored.get_string(QStringLiteral("left")), QStringLiteral("5"));

    // Refused, unknown and empty-list entries change nothing and raise nothing.
    changes.clear();
    // The numbers are unbroken here, so all three entries are reached and each fails for its own
    // reason: abc does not have the form of an id, screen-unknown has it but no record, and the
    // third lists no tags, so its 7777777 is not taken over.
    connection->send(QStringLiteral("<cmd>editor_c_edit_change</cmd>")
                         + QStringLiteral("<c_edit0>") + entry(QStringLiteral("abc"), QStringLiteral("<tag>left</tag>"),
                                                               QStringLiteral("<left>7</left>"))
                         + QStringLiteral("</c_edit0><c_edit1>")
                         + entry(QStringLiteral("screen-unknown"), QStringLiteral("<tag>left</tag>"),
                                 QStringLiteral("<left>7</left>"))
                         + QStringLiteral("</c_edit1><c_edit2>")
                         + entry(id, QString(), QStringLiteral("<left>7777777</left>"))
                         + QStringLiteral("</c_edit2>"),
                     20000);
    QCOMPARE(changes.size(), 0);
    // An unknown id must not be turned into a new record.
    QCOMPARE(connection->content_edit->max_records, rows);
    QCOMPARE(bw_string(connection->content_edit->get_record(id)).get_string(QStringLiteral("left")), QStringLiteral("5"));
    const QString log = home->read_editor_log();
    QVERIFY(log.contains(QStringLiteral("Warning: Edit content called with inadequate bwid of bwdata c_edit0")));
    QVERIFY(log.contains(QStringLiteral("Warning: A change to an unknown record was skipped: content_edit screen-unknown")));

    // Content records take the same road.
    const QString content = connection->content_records->amend_record(QStringLiteral("<name>n</name>"));
    connection->send(QStringLiteral("<cmd>editor_content_change</cmd><content0>")
                         + entry(content, QStringLiteral("<tag>name</tag>"), QStringLiteral("<name>renamed</name>"))
                         + QStringLiteral("</content0>"),
                     20000);
    // Exactly one: the direct amend_record above raised no signal, since notices come from changes
    // made through send.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][0].toStringList(), QStringList{"content_records"});
    QCOMPARE(bw_string(connection->content_records->get_record(content)).get_string(QStringLiteral("name")),
             QStringLiteral("renamed"));
}

// Covers a command that the personal database does not handle and a message that is empty
// altogether. Neither may raise a signal.
void test_bw_connect::other_commands_are_only_logged()
{
    std::unique_ptr<bw_connect> connection(personal());
    QSignalSpy changes(connection.get(), &bw_connect::data_change_signal);
    QSignalSpy available(connection.get(), &bw_connect::data_available_signal);
    connection->send(QStringLiteral("<cmd>report_request</cmd><password>hidden</password>"), 20000);
    connection->send(QString(), 20000);
    QCOMPARE(changes.size() + available.size(), 0);
    const QString log = home->read_editor_log();
    QVERIFY(log.contains(QStringLiteral("Warning: command in send for local database was not handled: report_request")));
    // The log names the command but leaves out the rest of the message, which may hold a password.
    QVERIFY(!log.contains(QStringLiteral("hidden")));
}

// Empty means that nothing is left besides white space once the command's own name is taken away,
// however often it is repeated. Any other text counts as content, even a stray word or a different
// command.
void test_bw_connect::a_change_of_its_name_alone_is_not_sent_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("empty");
    const QString name = QStringLiteral("<cmd>editor_c_edit_create_screen</cmd>");
    QTest::newRow("its name alone") << name << true;
    QTest::newRow("its name among spaces and lines") << QStringLiteral(" \n") + name + QStringLiteral("\t\n") << true;
    QTest::newRow("its name twice") << name + QStringLiteral(" ") + name << true;
    QTest::newRow("a screen after its name")
        << name + QStringLiteral("<new_screen_data><title>One</title></new_screen_data>") << false;
    QTest::newRow("a word after its name") << name + QStringLiteral(" x") << false;
    QTest::newRow("a word before its name") << QStringLiteral("x ") + name << false;
    QTest::newRow("another command after its name")
        << name + QStringLiteral("<cmd>editor_content_change</cmd>") << false;
}

// A change command that carries nothing but its name is neither applied nor
// sent, and the log says so; anything else beside its name is a change.
void test_bw_connect::a_change_of_its_name_alone_is_not_sent()
{
    QFETCH(QString, message);
    QFETCH(bool, empty);
    std::unique_ptr<bw_connect> connection(personal());
    QSignalSpy available(connection.get(), &bw_connect::data_available_signal);
    connection->send(message, 20000);
    // The line has to name the command, so that the log tells which change was dropped.
    const bool logged =
        home->read_editor_log().contains(QStringLiteral("An empty change was not sent: editor_c_edit_create_screen"));
    QCOMPARE(logged, empty);
    // Whatever else the personal database makes of it, a change not sent is never answered.
    if (empty)
        QCOMPARE(available.size(), 0);
}

void test_bw_connect::one_folder_per_station_address()
{
    bw_connect first(this, station_record(QStringLiteral("192.168.0.5")), 1, root, labels);
    const QString folder = first.database_cache.database_folder;
    QVERIFY(folder.startsWith(root + QStringLiteral("db-")));
    QVERIFY(folder.endsWith(QLatin1Char('/')));
    // Keyed by the address and the port, 80 unless the record says otherwise.
    QCOMPARE(first.database_list.get_string(QStringLiteral("192_168_0_5_p80")) + QLatin1Char('/'), folder.mid(root.length()));
    // Kept to show that a further connection to a known address leaves the stored list byte for
    // byte the same.
    const QString list = read_all(root + QStringLiteral("db_list.bwc"));
    // Asking again must return the folder already chosen and not make a second one.
    first.get_database_path();
    QCOMPARE(first.database_cache.database_folder, folder);

    // Another connection object, and another spelling of the same tag, share the folder.
    bw_connect second(this, station_record(QStringLiteral("192.168.0.5")), 2, root, labels);
    QCOMPARE(second.database_cache.database_folder, folder);
    QCOMPARE(read_all(root + QStringLiteral("db_list.bwc")), list);
    // Both spellings lead to the key a_b_p80 and therefore to the same folder.
    bw_connect dotted(this, station_record(QStringLiteral("a.b")), 3, root, labels);
    bw_connect underscored(this, station_record(QStringLiteral("a_b")), 4, root, labels);
    QCOMPARE(dotted.database_cache.database_folder, underscored.database_cache.database_folder);

    // Without an address there is no key, so no folder is assigned.
    bw_connect none(this, station_record(QString()), 5, root, labels);
    QCOMPARE(none.database_cache.database_folder, QString());
}

// Several connections share one list file. If one of them saved an outdated copy, the entries
// added by others since then would be lost and their stations would be given new folders.
void test_bw_connect::database_list_is_read_again_before_adding()
{
    // Built first and without an address, so whatever it knows of the list predates the entry for
    // x.example that early adds.
    bw_connect late(this, station_record(QString()), 1, root, labels);
    bw_connect early(this, station_record(QStringLiteral("x.example")), 2, root, labels);
    late.connection_record.set(QStringLiteral("address"), QStringLiteral("y.example"));
    late.get_database_path();
    // Built last, so it sees what is stored on disk: the entry of early must have survived the one
    // added by late.
    bw_connect reader(this, station_record(QStringLiteral("x.example")), 3, root, labels);
    QCOMPARE(reader.database_cache.database_folder, early.database_cache.database_folder);
    QVERIFY(!reader.database_list.get_string(QStringLiteral("y_example_p80")).isEmpty());
}

// Two stations on one address are two folders; a list written when folders
// were kept by the address alone gives its folder to the first port asked
// for, and to no other. A connection whose address or port is edited leaves
// the old folder at once: its tables close, and what it kept for the old
// station stays there, for that station alone.
void test_bw_connect::a_folder_per_port_and_an_edited_address_moves()
{
    // Adds a port and a user name to the plain station record.
    const auto with_port = [](const QString &address, int port) {
        return station_record(address) + QStringLiteral("<port>%1</port><username>admin</username>").arg(port);
    };
    bw_encrypt cipher;
    cipher.initialize();
    // This key is the address alone, without the _p suffix. The list is enciphered on disk, so it
    // has to be written that way.
    QVERIFY(bw_test::write_file(root + QStringLiteral("db_list.bwc"),
                                cipher.encrypt_string(QStringLiteral("<10_0_0_9>db-older</10_0_0_9>"))));
    // Port 8080 asks first and takes over db-older; 8081 then gets a folder of its own.
    bw_connect first(this, with_port(QStringLiteral("10.0.0.9"), 8080), 1, root, labels);
    QCOMPARE(first.database_cache.database_folder, root + QStringLiteral("db-older/"));
    bw_connect second(this, with_port(QStringLiteral("10.0.0.9"), 8081), 2, root, labels);
    QVERIFY(!second.database_cache.database_folder.isEmpty());
    QVERIFY(second.database_cache.database_folder != first.database_cache.database_folder);
    // A later connection to 8080 must get the same folder back, so the takeover has to be stored
    // in the list.
    bw_connect again(this, with_port(QStringLiteral("10.0.0.9"), 8080), 3, root, labels);
    QCOMPARE(again.database_cache.database_folder, first.database_cache.database_folder);

    // Edited to the second station's port: its folder, its tables.
    const QString old_folder = first.database_cache.database_folder;
    // Opens the tables first, so that the move has something to close.
    first.create_table(QStringLiteral("all"));
    // A QPointer turns null when its object is destroyed, which lets the test watch the old table
    // after the connection has let go of it.
    const QPointer<bw_table> old_users = first.users;
    // Changes kept for one station, and the user they were kept for, must not reach another, so
    // the move has to clear both.
    first.kept_changes.append(s_sent_request());
    first.kept_for_username = QStringLiteral("admin");
    first.connection_record.set(QStringLiteral("port"), QStringLiteral("8081"));
    first.address_changed();
    QCOMPARE(first.database_cache.database_folder, second.database_cache.database_folder);
    // The connection drops its tables within the call, so nothing can still write to the old
    // folder through it.
    QVERIFY(!first.users);
    QVERIFY(first.kept_changes.isEmpty());
    QCOMPARE(first.kept_for_username, QString());
    // The object itself may go a little later, so this check runs the event loop until it is gone.
    QTRY_VERIFY(!old_users);
    // An address being typed makes no folder of its own: the log-on will.
    const QString list = read_all(root + QStringLiteral("db_list.bwc"));
    first.connection_record.set(QStringLiteral("address"), QStringLiteral("10.0.0"));
    first.address_changed();
    // The half-typed 10.0.0 is not in the list: the folder becomes empty and the list stays
    // unchanged.
    QCOMPARE(first.database_cache.database_folder, QString());
    QCOMPARE(read_all(root + QStringLiteral("db_list.bwc")), list);
    // Going back to the first address and port finds the old folder again, as leaving it did not
    // remove its entry.
    first.connection_record.set(QStringLiteral("address"), QStringLiteral("10.0.0.9"));
    first.connection_record.set(QStringLiteral("port"), QStringLiteral("8080"));
    first.address_changed();
    QCOMPARE(first.database_cache.database_folder, old_folder);
}

// Opening must be repeatable: tables already open keep their objects, since other code may hold
// pointers to them, and only closed ones are created.
void test_bw_connect::tables_open_and_close()
{
    bw_connect station(this, station_record(QStringLiteral("10.0.0.7")), 1, root, labels);
    station.create_table(QStringLiteral("all"));
    const QPointer<bw_table> accounts = station.accounts, users = station.users;
    QVERIFY(accounts && users && station.usergroups && station.content_records && station.content_edit);
    station.create_table(QStringLiteral("all"));
    QCOMPARE(station.accounts, accounts);
    // Closes a single table. The two calls with reports that follow must not bring it back.
    station.remove_table(QStringLiteral("users"));
    QVERIFY(!station.users);
    station.remove_table(QStringLiteral("reports"));
    station.create_table(QStringLiteral("reports"));
    QVERIFY(!station.users);
    station.create_table(QStringLiteral("all"));
    // By now the saved pointer is null or still refers to the old object; either way the table
    // just opened has to be a different one.
    QVERIFY(station.users && station.users != users);
    QCOMPARE(station.accounts, accounts);
    QVERIFY(QDir(station.database_cache.database_folder + QStringLiteral("accounts")).exists());
    station.remove_table(QStringLiteral("all"));
    QVERIFY(!station.accounts && !station.content_edit);
}

// Writes one entry, reads it back together with two more, and checks what happens to duplicates
// and missing values.
void test_bw_connect::sync_state_text()
{
    bw_connect station(this, station_record(QStringLiteral("10.0.0.7")), 1, root, labels);
    s_sync_state entry;
    entry.max = 41;
    entry.min = 3;
    entry.table_name = QStringLiteral("users");
    entry.db_name = QStringLiteral("db1");
    const QString text = station.write_sync_state({entry});
    QCOMPARE(text, QStringLiteral("<sync_log>\n<db_name>db1</db_name>\n<table_name>users</table_name>\n"
                                  "<max>41</max>\n<min>3</min>\n</sync_log>\n"));
    // The first addition repeats db1 and users with a max of 99, the second leaves out both
    // numbers.
    const QList<s_sync_state> back = station.get_sync_state(text
        + QStringLiteral("<sync_log><db_name>db1</db_name><table_name>users</table_name><max>99</max></sync_log>"
                         "<sync_log><db_name>db1</db_name><table_name>accounts</table_name></sync_log>"));
    // Two and not three: for the same database and table the first entry wins, so max stays 41.
    // Missing numbers become -1 for max and 0 for min.
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[0].max, 41);
    QCOMPARE(back[0].min, 3);
    QCOMPARE(back[1].table_name, QStringLiteral("accounts"));
    QCOMPARE(back[1].max, -1);
    QCOMPARE(back[1].min, 0);
    // The first entry comes out again exactly as it was written, so reading and writing do not
    // alter it.
    QCOMPARE(station.write_sync_state(back).left(text.length()), text);
    QCOMPARE(station.write_sync_state({}), QString());
}

void test_bw_connect::style_update_stays_inside_styles()
{
    bw_connect station(this, station_record(QStringLiteral("10.0.0.7")), 1, root, labels);
    const QString styles = station.database_cache.database_folder + QStringLiteral("styles/");
    // One file in a subfolder and one lying directly in styles: the update removes the subfolders
    // of the previous set but leaves loose files.
    bw_test::write_file(styles + QStringLiteral("old/old.txt"), "old");
    bw_test::write_file(styles + QStringLiteral("loose.txt"), "loose");
    // A folder outside the station's, and the names that would reach it from "styles/".
    QTemporaryDir outside;
    QVERIFY(QDir().mkpath(styles));
    // A folder of the user's linked among the styles: what it leads to is not the station's.
    QTemporaryDir linked;
    bw_test::write_file(linked.filePath(QStringLiteral("theirs.txt")), "theirs");
    // Clearing the old folders must not follow this link and delete what is behind it.
    QVERIFY(QFile::link(linked.path(), styles + QStringLiteral("linked")));
    const QString up = QDir(styles).relativeFilePath(outside.path());
    // Makes sure that the path really climbs out of styles, or the cases built on it would test
    // nothing.
    QVERIFY(up.startsWith(QStringLiteral("../")));
    // One file of a style set: folder, name, and the contents as base64.
    const auto file = [](const QString &folder, const QString &name, const QByteArray &data) {
        return QStringLiteral("<bwf><bw_fldr>%1</bw_fldr><bw_nme>%2</bw_nme><bw_fdata>%3</bw_fdata></bwf>")
            .arg(folder, name, QString::fromLatin1(data.toBase64()));
    };
    // The marker bwfolder separates the folder names and has no closing form. Of all the entries
    // only the folder plain and its style.txt stay inside styles. The others climb out through the
    // folder, through the file name or through plain/../, start at the root, or have a name that
    // is no file at all.
    station.database_cache.database_settings.text =
        QStringLiteral("<db_name>x</db_name><bw_update_style><bw_folders>plain<bwfolder>../escape<bwfolder>")
        + up + QStringLiteral("/made<bwfolder>plain/../") + up + QStringLiteral("/made_too<bwfolder>/abs</bw_folders>")
        + file(QStringLiteral("plain"), QStringLiteral("style.txt"), "<style>1</style>")
        + file(QStringLiteral("../escape"), QStringLiteral("evil.txt"), "x")
        + file(QStringLiteral("plain"), QStringLiteral("../../evil.txt"), "x")
        + file(up, QStringLiteral("evil.txt"), "x")
        + file(QStringLiteral("plain/../") + up, QStringLiteral("evil_too.txt"), "x")
        + file(QStringLiteral("plain"), QStringLiteral("../") + up + QStringLiteral("/evil_name.txt"), "x")
        + file(QStringLiteral("plain"), QStringLiteral(".."), "x")
        + QStringLiteral("</bw_update_style>");
    QCOMPARE(station.database_cache.style_sets_applied, 0);
    station.check_for_style_update();
    // Counted, so that the page that sent a style set hears its answer.
    QCOMPARE(station.database_cache.style_sets_applied, 1);

    // The valid file is written although others in the same set were refused: each path is judged
    // by itself.
    QCOMPARE(read_all(styles + QStringLiteral("plain/style.txt")), QStringLiteral("<style>1</style>"));
    // Nothing reached the folder outside.
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // The folder old is not part of the new set, so it goes.
    QVERIFY(!QDir(styles + QStringLiteral("old")).exists());
    QCOMPARE(read_all(linked.filePath(QStringLiteral("theirs.txt"))), QStringLiteral("theirs"));
    QVERIFY(QFile::exists(styles + QStringLiteral("loose.txt")));
    QVERIFY(!QDir(station.database_cache.database_folder + QStringLiteral("escape")).exists());
    // This is where plain with the name ../../evil.txt would end up: two steps up from
    // styles/plain is the station's own folder.
    QVERIFY(!QFile::exists(station.database_cache.database_folder + QStringLiteral("evil.txt")));
    QVERIFY(!QFile::exists(station.database_cache.database_folder + QStringLiteral("escape/evil.txt")));
    QVERIFY(home->read_editor_log().contains(QStringLiteral("A style path from the station was refused: /abs")));
    // The element is taken out once it has been applied, which keeps the next call from applying
    // the same set again.
    QVERIFY(!station.database_cache.database_settings.text.contains(QStringLiteral("bw_update_style")));
    QVERIFY(home->read_editor_log().contains(QStringLiteral("A style path from the station was refused: ../escape")));

    // Without the element nothing is touched, nor counted.
    station.check_for_style_update();
    QVERIFY(QFile::exists(styles + QStringLiteral("plain/style.txt")));
    QCOMPARE(station.database_cache.style_sets_applied, 1);
}

// The class carries Q_OBJECT and is declared in a source file, so the generated moc code has to be
// included here, after the declaration.
BW_TEST_MAIN(test_bw_connect)
#include "test_bw_connect.moc"
