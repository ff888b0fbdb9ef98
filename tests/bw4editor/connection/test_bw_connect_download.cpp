// Download packages applied to a station's local copy.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/connection/bw_connect.h"
#include "bw_test.h"

namespace {
// Joins the lines of one block, both inside a package and in the block file on disk, so a file
// read back can be split with the same string. A line's place between separators is its row in the
// block, counted from 0.
const QString separator = QStringLiteral("bwv66qk\n\n");
// Stands in front of an enciphered line, in packs as in block files. Tests cut it off by its
// length before they decipher the rest.
const QString marker = QStringLiteral("bw8e334bjn");

// Takes the label texts from the built program's own enciphered specification. The expected
// warnings are looked up in the same labels, so a reworded text does not break these tests.
QString built_labels()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    file.open(QIODevice::ReadOnly);
    return bw_string(bw_test::decipher(file.readAll())).get_string(QStringLiteral("connection_strings"));
}

using bw_test::table_chunk;

QString pack(const QString &text)
{
    return bw_test::station_package(text);
}

// Builds one change of a sync log. The last two values go in with a single arg() call, so a
// percent sign followed by a digit inside the tags is not taken for a place to put the data.
QString entry(const QString &bwid, int number, const QString &tags, const QString &data)
{
    return QStringLiteral("<bw_sync_data><bwid>%1</bwid><log_num>%2</log_num><tags_changed>%3</tags_changed>"
                          "<data_changed>%4</data_changed></bw_sync_data>")
        .arg(bwid)
        .arg(number)
        .arg(tags, data);
}

// Wraps the joined results of entry() into one chunk for one table. The database name is always
// db1, and the tests that send a position or settings use the same name so that both speak of the
// same sync position.
QString sync_chunk(const QString &type, const QString &entries)
{
    return QStringLiteral("<bw_chunk><transfer>sync</transfer><sync_type>%1</sync_type><bw_db_name>db1</bw_db_name>%2"
                          "</bw_chunk>")
        .arg(type, entries);
}

// Gives the file's text, or an empty string when it cannot be opened, so a missing file shows up
// as a failed comparison in the test that asked for it.
QString read_file(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}
}

// Hands packages straight to process_download_package(), so no station takes part, and then looks
// at the block files, the saved sync cache, the log and the signals. Every test starts with a
// fresh home and connection from init(). A table that a block has replaced is closed, so tests
// call end_download() before they read its records, unless a later sync chunk has opened it again.
// Functions ending in _data supply the rows for the test of the same name.
class test_bw_connect_download : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void block_lines_in_three_forms_and_a_fresh_index();
    void lines_stored_as_the_text_of_the_pack_reads();
    void refused_chunks_data();
    void refused_chunks();
    void block_that_cannot_be_written();
    void pack_beyond_the_unpacked_limit_data();
    void pack_beyond_the_unpacked_limit();
    void sync_logs_in_parallel_lists();
    void settings_position_and_own_status();
    void sync_changes_survive_table_chunks_data();
    void sync_changes_survive_table_chunks();
    void whole_download_drops_later_blocks();
    void block_with_too_many_lines_is_refused();
    void position_stays_when_changes_cannot_be_stored();
    void table_stale_until_its_position_arrives();

private:
    // Read once for the whole run and handed to every connection; the tests only read it.
    QString labels;
    // Made anew for each test, so files, log and positions of one test cannot reach the next. It
    // must outlive the connection that works in its data folder.
    bw_test::fresh_home *home = nullptr;
    bw_connect *connection = nullptr;
    // Ends with a slash: the tests append names such as "users/users0.bwdb" directly.
    QString folder;
};

void test_bw_connect_download::initTestCase()
{
    labels = built_labels();
}

void test_bw_connect_download::init()
{
    // The home comes first, because the connection is given its data folder, and the log is
    // created before the connection can write to it.
    home = new bw_test::fresh_home;
    home->create_editor_log();
    connection = new bw_connect(nullptr,
                                QStringLiteral("<connection_id>c1</connection_id><connection_name>Pack</connection_name>"
                                               "<address>10.9.8.7</address>"),
                                0, home->data_folder(), labels);
    // The connection chooses the folder of its database copy, so the path is taken from its cache
    // rather than put together here.
    folder = connection->database_cache.database_folder;
    // With an empty folder the paths below would be relative to the working directory. A failure
    // here makes Qt Test skip the test function.
    QVERIFY(!folder.isEmpty());
}

void test_bw_connect_download::cleanup()
{
    // The connection goes before the home whose folder it works in. Qt Test calls cleanup() after
    // a failed test too, so neither is left behind.
    delete connection;
    delete home;
}

// Sends one block with a plain, a Base64, an enciphered and an empty line, and checks that the
// four come to rest in one stored form, in rows 0 to 3, with an index that no longer knows the
// older records.
void test_bw_connect_download::block_lines_in_three_forms_and_a_fresh_index()
{
    // An older copy whose id index names records that the new blocks replace.
    connection->create_table(QStringLiteral("users"));
    for (int i = 0; i < 3; ++i)
        connection->users->amend_record(QStringLiteral("<bwid>old-%1</bwid><n>%1</n>").arg(i));
    // The flush puts the index file on disk. Without it there would be no old index for the
    // download to replace, and the check for old-0 below would prove little.
    QVERIFY(connection->users->flush());
    QVERIFY(QFile::exists(folder + QStringLiteral("users/usersdbhash")));

    bw_encrypt cipher;
    cipher.initialize();
    // The order matters: the position in this list becomes the row, so the empty last line is row
    // 3.
    const QStringList lines = {
        // A plain line may hold the marker's letters in its text.
        QStringLiteral("<bwid>u-1</bwid><form>plain</form><note>bw8e334bjn</note>"),
        QString::fromLatin1(QStringLiteral("<bwid>u-2</bwid><form>base64</form>").toUtf8().toBase64()),
        marker + QString::fromLatin1(cipher.encrypt_string(QStringLiteral("<bwid>u-3</bwid><form>enciphered</form>"))),
        QString(),
    };
    QSignalSpy changes(connection, &bw_connect::data_change_signal);
    QVERIFY(connection->process_download_package(pack(table_chunk(QStringLiteral("users"), QStringLiteral("0"),
                                                                  lines.join(separator)))));
    // A block rewrites the file under the table, so the open table is closed and its pointer is
    // null until it is opened again.
    QVERIFY(!connection->users);
    QCOMPARE(changes.size(), 1);
    // The two lists run in parallel: one table name and one notice for each change. A whole block
    // names no single record, so its notice is empty.
    QCOMPARE(changes.first(), QVariantList({QStringList{"users"}, QStringList{QString()}}));

    // Every line lands enciphered behind the marker; the enciphered one as it came.
    const QStringList written = read_file(folder + QStringLiteral("users/users0.bwdb")).split(separator);
    QCOMPARE(written.size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY(written.at(i).startsWith(marker));
    QCOMPARE(written.at(2), lines.at(2));
    // An empty row is stored as an enciphered empty text behind the marker, not as an empty line.
    QCOMPARE(bw_test::decipher(written.at(3).mid(marker.size()).toUtf8()), QString());

    // Opens the table again on the new blocks; before this call the pointer used in the next lines
    // is null.
    connection->end_download();
    QCOMPARE(bw_string(connection->users->get_record(QStringLiteral("u-1"))).get_string(QStringLiteral("form")), QStringLiteral("plain"));
    QCOMPARE(bw_string(connection->users->get_record(QStringLiteral("u-1"))).get_string(QStringLiteral("note")),
             QStringLiteral("bw8e334bjn"));
    QCOMPARE(bw_string(connection->users->get_record(QStringLiteral("u-2"))).get_string(QStringLiteral("form")), QStringLiteral("base64"));
    QCOMPARE(bw_string(connection->users->get_record(QStringLiteral("u-3"))).get_string(QStringLiteral("form")),
             QStringLiteral("enciphered"));
    // The record was only in the replaced block, so finding it here would mean that the old index
    // was still in use.
    QCOMPARE(connection->users->get_record(QStringLiteral("old-0")), QString());
    // The empty row is free for the next record.
    const QString added = connection->users->amend_record(QStringLiteral("<form>new</form>"));
    // Rows 0 to 2 are taken and row 3 is empty. A record put behind the block instead would get
    // row 4.
    QCOMPARE(connection->users->find_row_number(added), 3);
}

// Compares the stored blocks byte for byte with lines that the test converts itself, for text that
// is broken, cut by a zero byte or not UTF-8. This works because enciphering the same text again
// gives the same bytes.
void test_bw_connect_download::lines_stored_as_the_text_of_the_pack_reads()
{
    bw_encrypt cipher;
    cipher.initialize();
    // Made from bytes, so that the pack can hold what is not UTF-8.
    const QByteArray marker_bytes = marker.toUtf8();
    // One case per line: UTF-8, Base64, a zero byte inside Base64, invalid bytes inside Base64, a
    // byte order mark, invalid bytes in the open, an enciphered line and an empty one. The zero
    // byte case states its length of 21, since the array would otherwise end at that byte.
    const QList<QByteArray> user_lines = {
        "<bwid>u-1</bwid><n>\xc3\xa9\xe4\xb8\xad</n>",
        QByteArray("<bwid>u-2</bwid><n>\xc3\xa9</n>").toBase64(),
        QByteArray("<bwid>u-3</bwid>ab\0cd", 21).toBase64(),
        QByteArray("<bwid>u-4</bwid>\xff\xfe").toBase64(),
        QByteArray("\xef\xbb\xbf<bwid>u-5</bwid>").toBase64(),
        "<bwid>u-6</bwid>\xff<n>raw</n>",
        marker_bytes + cipher.encrypt_string(QStringLiteral("<bwid>u-7</bwid>\u00e9")),
        "",
    };
    // The first two lines hold no record that can be read, yet they keep their rows, so a-1 must
    // be found in row 2 and not in row 0.
    const QList<QByteArray> account_lines = {
        marker_bytes + "not\xe4\xb8\xad a cipher",
        "neither Base64 nor an id \xe4\xb8\xad",
        "<bwid>a-1</bwid>",
    };
    // Works on bytes where table_chunk() takes strings, because a QString cannot carry invalid
    // UTF-8 through unchanged.
    const auto chunk = [](const char *table, const QList<QByteArray> &lines) {
        return "<bw_chunk><transfer>table</transfer><table_type>" + QByteArray(table)
               + "</table_type><t_num>0</t_num><table_data>" + lines.join(separator.toUtf8()) + "</table_data></bw_chunk>";
    };
    // The text of a pack ends at a zero byte.
    const QByteArray text = chunk("users", user_lines) + chunk("accounts", account_lines) + QByteArray(1, '\0')
                            + chunk("usergroups", {"<bwid>g-1</bwid>"});
    // A package is the compressed text in Base64; it is put together here by hand because pack()
    // takes a string.
    QVERIFY(connection->process_download_package(QString::fromLatin1(qCompress(text).toBase64())));

    // Each line as its text reads: kept behind the marker, or its record enciphered anew.
    const auto stored = [&](const QList<QByteArray> &lines) {
        QByteArrayList expected;
        for (const QByteArray &bytes : lines) {
            // Mirrors the reading of the pack: invalid bytes turn into replacement characters and
            // the text ends at a zero byte.
            const QString line = bw_string::from_utf8_to_zero(bytes);
            // The marker is looked for first, since such a line shows no id and would otherwise be
            // decoded as Base64. Looking anywhere in the line is enough here, as no plain line in
            // these two lists contains the marker.
            if (line.contains(marker))
                expected << line.toUtf8();
            else if (line.contains(QStringLiteral("<bwid>")))
                expected << marker_bytes + cipher.encrypt_array(line.toUtf8());
            else
                expected << marker_bytes
                                + cipher.encrypt_array(bw_string::from_utf8_to_zero(QByteArray::fromBase64(line.toUtf8())).toUtf8());
        }
        return expected.join(separator.toUtf8());
    };
    // A file that cannot be opened gives the word "missing", which sets it apart from an empty
    // file in the failure message.
    const auto file = [&](const QString &name) {
        QFile block(folder + name);
        return block.open(QIODevice::ReadOnly) ? block.readAll() : QByteArray("missing");
    };
    QCOMPARE(file(QStringLiteral("users/users0.bwdb")), stored(user_lines));
    QCOMPARE(file(QStringLiteral("accounts/accounts0.bwdb")), stored(account_lines));
    // The usergroups chunk stands behind the zero byte, so it must not have been read. The package
    // as a whole was still accepted.
    QVERIFY(!QFile::exists(folder + QStringLiteral("usergroups/usergroups0.bwdb")));

    connection->end_download();
    // The index the download wrote, its ids in row order.
    QByteArray index;
    QDataStream out(&index, QIODevice::WriteOnly);
    // The version fixes how the stream writes its values, so the expected bytes stay the same
    // whichever Qt builds the test.
    out.setVersion(QDataStream::Qt_4_8);
    // The count is 7 although the block has 8 lines, because the empty line has no id. Each id
    // then follows with its row as a 64-bit number, from u-1 with 0 to u-7 with 6.
    out << quint32(7);
    for (int i = 1; i <= 7; ++i)
        out << QStringLiteral("u-%1").arg(i) << qint64(i - 1);
    QCOMPARE(file(QStringLiteral("users/usersdbhash")), index);
    QCOMPARE(connection->users->get_record(QStringLiteral("u-1")), QStringLiteral("<bwid>u-1</bwid><n>\u00e9\u4e2d</n>"));
    // The record held "ab", a zero byte and "cd"; what follows the zero byte is dropped.
    QCOMPARE(connection->users->get_record(QStringLiteral("u-3")), QStringLiteral("<bwid>u-3</bwid>ab"));
    // The two invalid bytes become one replacement character each, and the record stays readable
    // by its id.
    QCOMPARE(connection->users->get_record(QStringLiteral("u-4")), QStringLiteral("<bwid>u-4</bwid>\ufffd\ufffd"));
    QCOMPARE(connection->users->get_record(QStringLiteral("u-6")), QStringLiteral("<bwid>u-6</bwid>\ufffd<n>raw</n>"));
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(connection->users->find_row_number(QStringLiteral("u-%1").arg(i)), i - 1);
    // The empty line at the end counts as a row, though the index has no entry for it.
    QCOMPARE(connection->users->max_records, 8);
    QCOMPARE(connection->accounts->find_row_number(QStringLiteral("a-1")), 2);
}

// Each row gives a package that must be refused, a text the log must then contain, and whether the
// refusal is also signalled and counted.
void test_bw_connect_download::refused_chunks_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("logged");
    // True when the pack could be unpacked and failed at one of its chunks. False when it was no
    // package at all, which is logged but neither signalled nor counted as a failed pack.
    QTest::addColumn<bool>("signalled");
    QTest::newRow("table type leaves the folder")
        << pack(table_chunk(QStringLiteral("../escape"), QStringLiteral("0"), QStringLiteral("<bwid>x</bwid>")))
        << "Table type in data download processing not recognized: ../escape" << true;
    QTest::newRow("settings as a block")
        << pack(table_chunk(QStringLiteral("settings"), QStringLiteral("0"), QStringLiteral("<bwid>x</bwid>")))
        << "Table type in data download processing not recognized: settings" << true;
    // A block's number names its file and its records' rows.
    QTest::newRow("block beyond the table's last")
        << pack(table_chunk(QStringLiteral("users"), QStringLiteral("1000000"), QStringLiteral("<bwid>x</bwid>")))
        << "A block beyond the table's last was refused: users 1000000" << true;
    // This is the largest signed 64-bit number. With 100 rows to a block, a row number worked out
    // from it would overflow, so the block has to be turned away by its number.
    QTest::newRow("block beyond any row")
        << pack(table_chunk(QStringLiteral("users"), QStringLiteral("9223372036854775807"), QStringLiteral("<bwid>x</bwid>")))
        << "A block beyond the table's last was refused: users 9223372036854775807" << true;
    // A chunk without a t_num shows up as -10 in the log text.
    QTest::newRow("no t_num")
        << pack(QStringLiteral("<bw_chunk><transfer>table</transfer><table_type>users</table_type></bw_chunk>"))
        << "t_num incorrect in process download package -10" << true;
    QTest::newRow("other transfer") << pack(QStringLiteral("<bw_chunk><transfer>other</transfer></bw_chunk>"))
                                    << "Transfer type in data download processing not recognized: other" << true;
    // The text is 22 characters long, and the log may tell that length but not the text itself.
    QTest::newRow("not a package") << QStringLiteral("<password>p</password>")
                                   << "process_download_package sent NULL data or data that failed to uncompress. "
                                      "Length of the data: 22"
                                   << false;
}

// Checks for every row that a refusal leaves its trace in the log and nothing in the folders.
void test_bw_connect_download::refused_chunks()
{
    QFETCH(QString, package);
    QFETCH(QString, logged);
    QFETCH(bool, signalled);
    QSignalSpy changes(connection, &bw_connect::data_change_signal);
    QVERIFY(!connection->process_download_package(package));
    const QString log = home->read_editor_log();
    QVERIFY2(log.contains(logged), qPrintable(log));
    // Package contents can hold secrets, so the log must not repeat them.
    QVERIFY(!log.contains(QStringLiteral("<password>")));
    QCOMPARE(changes.size(), signalled ? 1 : 0);
    QCOMPARE(connection->failed_pack_count, quint16(signalled ? 1 : 0));
    // The table type would name a folder beside the database folder, reached through "..".
    QVERIFY(!QDir(folder + QStringLiteral("../escape")).exists());
    QVERIFY(!QDir(folder + QStringLiteral("settings")).exists());
    // A folder that does not exist lists no files either, so this holds whether or not the users
    // folder was created.
    QCOMPARE(QDir(folder + QStringLiteral("users")).entryList({QStringLiteral("*.bwdb")}, QDir::Files), QStringList());
}

void test_bw_connect_download::pack_beyond_the_unpacked_limit_data()
{
    QTest::addColumn<bool>("stated_size_lies");
    QTest::newRow("stated size true") << false;
    QTest::newRow("stated size small, stream large") << true;
}

// Sends a chunk of more than 4000 characters against a limit of 2000, once with its true size in
// the header and once with a header that claims 16 bytes. The limit therefore has to hold while
// unpacking too, not only for the stated size.
void test_bw_connect_download::pack_beyond_the_unpacked_limit()
{
    QFETCH(bool, stated_size_lies);
    const QString chunk = table_chunk(QStringLiteral("users"), QStringLiteral("0"),
                                      QStringLiteral("<bwid>a</bwid>") + QString(4000, QLatin1Char('x')));
    QByteArray packed = qCompress(chunk.toUtf8());
    // qCompress() puts the unpacked size in the first four bytes, highest byte first. The length 4
    // is given because the array begins with zero bytes.
    if (stated_size_lies)
        packed.replace(0, 4, QByteArray("\0\0\0\x10", 4));
    // The limit is static and so shared by all connections; its old value must come back for the
    // tests that follow.
    const qsizetype limit = bw_connect::unpacked_pack_limit;
    bw_connect::unpacked_pack_limit = 2000;
    const bool accepted = connection->process_download_package(QString::fromLatin1(packed.toBase64()));
    // Restored before the first check, because a failed QVERIFY leaves the function at once and
    // would leave the small limit in force.
    bw_connect::unpacked_pack_limit = limit;
    QVERIFY(!accepted);
    QVERIFY(home->read_editor_log().contains(QStringLiteral("unpacks beyond 2000 bytes")));
    // Within the limit the same pack is taken.
    QVERIFY(connection->process_download_package(QString::fromLatin1(packed.toBase64())));
}

void test_bw_connect_download::block_that_cannot_be_written()
{
    const QString path = folder + QStringLiteral("users/users0.bwdb");
    // A folder under the block file's name makes opening the file for writing fail.
    QVERIFY(QDir().mkpath(path));
    const QString package = pack(table_chunk(QStringLiteral("users"), QStringLiteral("0"), QStringLiteral("<bwid>u-1</bwid>"))
                                 + table_chunk(QStringLiteral("users"), QStringLiteral("1"), QStringLiteral("<bwid>u-2</bwid>")));
    QVERIFY(!connection->process_download_package(package));
    QVERIFY(home->read_editor_log().contains(QStringLiteral("unable to open file for writing: ") + path));
    // The count goes up by one for the pack, and the block behind the failed one is not written.
    QCOMPARE(connection->failed_pack_count, quint16(1));
    QVERIFY(!QFile::exists(folder + QStringLiteral("users/users1.bwdb")));
}

// Sends a block and two sync chunks in one package. For users, logs 0 and 1 are applied, log 2
// concerns an unknown record and only moves the position, and log 4 leaves a gap and is skipped.
// The second half sends logs that were already applied, then the next one, then another gap.
void test_bw_connect_download::sync_logs_in_parallel_lists()
{
    QSignalSpy changes(connection, &bw_connect::data_change_signal);
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    const QString tag = QStringLiteral("<tag>%1</tag>");
    // The table chunk closes users; the changes after it must still be stored.
    const QString package = pack(
        table_chunk(QStringLiteral("users"), QStringLiteral("0"),
                    QStringLiteral("<bwid>u-1</bwid><name>one</name><notes>long enough to be held here</notes>"))
        + sync_chunk(QStringLiteral("users"),
                     QStringLiteral("<bw_sync_data><bwid>min</bwid><min>5</min></bw_sync_data>")
                         + entry(QStringLiteral("u-2"), 0, tag.arg(QStringLiteral("create")),
                                 QStringLiteral("<bwid>u-2</bwid><name>two</name>"))
                         + entry(QStringLiteral("u-1"), 1, tag.arg(QStringLiteral("name")), QStringLiteral("<name>uno</name>"))
                         + entry(QStringLiteral("u-9"), 2, tag.arg(QStringLiteral("name")), QStringLiteral("<name>x</name>"))
                         + entry(QStringLiteral("u-2"), 4, tag.arg(QStringLiteral("delete_record")), QString()))
        + sync_chunk(QStringLiteral("accounts"), entry(QStringLiteral("ac-1"), 0, tag.arg(QStringLiteral("create")),
                                                       QStringLiteral("<bwid>ac-1</bwid><name>Main</name>"))));
    QVERIFY(connection->process_download_package(package));

    QCOMPARE(changes.size(), 1);
    const QStringList tables = changes.first().at(0).toStringList();
    const QStringList notices = changes.first().at(1).toStringList();
    // The first users entry is the block, the next two are logs 0 and 1. Log 2 changed no record
    // and log 4 was skipped, so neither has an entry.
    QCOMPARE(tables, QStringList({"users", "users", "users", "accounts"}));
    QCOMPARE(notices.size(), tables.size());
    QStringList ids;
    for (const QString &notice : notices)
        ids << bw_string(notice).get_string(QStringLiteral("bwid"));
    QCOMPARE(ids, QStringList({"", "u-2", "u-1", "ac-1"}));

    // The sync chunk opened the table again after the block had closed it, so the records can be
    // read before end_download().
    QVERIFY(connection->users);
    QCOMPARE(bw_string(connection->users->get_record(QStringLiteral("u-2"))).get_string(QStringLiteral("name")), QStringLiteral("two"));
    QCOMPARE(bw_string(connection->users->get_record(QStringLiteral("u-1"))).get_string(QStringLiteral("name")), QStringLiteral("uno"));
    // A change to a record that is not there must not create it.
    QCOMPARE(connection->users->get_record(QStringLiteral("u-9")), QString());
    QVERIFY(!connection->accounts->get_record(QStringLiteral("ac-1")).isEmpty());

    // Log 4 came after 2: skipped, with one warning, and the position stays at 2.
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(), QStringLiteral("Pack - ") + bw_string(labels).get_string(QStringLiteral("sync_problem_warning")));
    QVERIFY(home->read_editor_log().contains(
        QStringLiteral("Sync log number for users at db1 is: 4 - it should be equal to this max plus 1: 2\n")));
    // The table chunk made users stale: its position reaches the saved cache when the download ends.
    QCOMPARE(connection->get_sync_state(bw_test::decipher(read_file(folder + QStringLiteral("cache.bwc")).toUtf8())).size(), 1);
    connection->end_download();
    // Read from the file and not from memory, because the saved positions are what the next start
    // has to go by.
    const QList<s_sync_state> states =
        connection->get_sync_state(bw_test::decipher(read_file(folder + QStringLiteral("cache.bwc")).toUtf8()));
    QCOMPARE(states.size(), 2);
    QCOMPARE(states.at(0).table_name, QStringLiteral("users"));
    QCOMPARE(states.at(0).max, 2);
    // The 5 comes from the entry whose bwid is "min", which carries a position and no change.
    QCOMPARE(states.at(0).min, 5);
    QCOMPARE(states.at(1).table_name, QStringLiteral("accounts"));
    QCOMPARE(states.at(1).max, 0);

    // A sync asked for from positions older than the logs just applied (a
    // save and its own sync) brings them again: they are passed over without
    // a word, and only a gap is told.
    warnings.clear();
    // The position stands at 2, so logs 1 and 2 are passed over and 3 is applied. The name must
    // end as "tres"; "again" would mean that an old log was applied twice.
    QVERIFY(connection->process_download_package(
        pack(sync_chunk(QStringLiteral("users"),
                        entry(QStringLiteral("u-1"), 1, tag.arg(QStringLiteral("name")), QStringLiteral("<name>again</name>"))
                            + entry(QStringLiteral("u-1"), 2, tag.arg(QStringLiteral("name")), QStringLiteral("<name>again</name>"))
                            + entry(QStringLiteral("u-1"), 3, tag.arg(QStringLiteral("name")), QStringLiteral("<name>tres</name>"))))));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.isEmpty() ? QString() : warnings.first().at(0).toString()));
    QCOMPARE(bw_string(connection->users->get_record(QStringLiteral("u-1"))).get_string(QStringLiteral("name")), QStringLiteral("tres"));
    // After log 3 the next must be 4, so 5 is skipped with one warning and the name stays as it
    // was.
    QVERIFY(connection->process_download_package(
        pack(sync_chunk(QStringLiteral("users"),
                        entry(QStringLiteral("u-1"), 5, tag.arg(QStringLiteral("name")), QStringLiteral("<name>cinco</name>"))))));
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(bw_string(connection->users->get_record(QStringLiteral("u-1"))).get_string(QStringLiteral("name")), QStringLiteral("tres"));
}

// Covers the chunks with a negative t_num, here -30 with the settings and -20 with a table's sync
// position, and then a change to the record of the logged-on user.
void test_bw_connect_download::settings_position_and_own_status()
{
    QString settings = QStringLiteral("<db_name>db1</db_name><service_name>Service</service_name>");
    const QString package = pack(
        table_chunk(QStringLiteral("settings"), QStringLiteral("-30"), settings)
        + QStringLiteral("<bw_chunk><transfer>table</transfer><table_type>users</table_type><t_num>-20</t_num>"
                         "<sync_position><sync_log><db_name>db1</db_name><table_name>users</table_name><max>6</max>"
                         "<min>2</min></sync_log></sync_position></bw_chunk>"));
    QVERIFY(connection->process_download_package(package));
    QCOMPARE(connection->database_cache.database_name, QStringLiteral("db1"));
    QCOMPARE(connection->database_cache.service_name, QStringLiteral("Service"));
    // The settings are stored enciphered, as the whole text that came in the chunk.
    QCOMPARE(bw_test::decipher(read_file(folder + QStringLiteral("db.bweset")).toUtf8()), settings);
    QCOMPARE(connection->database_cache.sync_state_list.size(), 1);
    QCOMPARE(connection->database_cache.sync_state_list.first().max, 6);

    // The logged-on user made inactive at the station is logged off.
    connection->create_table(QStringLiteral("users"));
    connection->users->amend_record(QStringLiteral("<bwid>u-me</bwid><status>1</status><name>me, long enough to count</name>"));
    // This id makes u-me the logged-on user, so a change to that record concerns the connection
    // itself.
    connection->user_details.text = QStringLiteral("<bwid>u-me</bwid>");
    // Set by hand, as no station is there to connect to; the change of state below needs a
    // connected start.
    connection->state = cs_connected;
    QSignalSpy warnings(connection, &bw_connect::warning_message);
    // Log 7 follows the position 6 from the first package. Another number would leave a gap and
    // bring the sync warning in place of the status one.
    QVERIFY(connection->process_download_package(
        pack(sync_chunk(QStringLiteral("users"), entry(QStringLiteral("u-me"), 7, QStringLiteral("<tag>status</tag>"),
                                                       QStringLiteral("<status>0</status>"))))));
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().at(0).toString(),
             QStringLiteral("Pack - ") + bw_string(labels).get_string(QStringLiteral("status_changed_warning"))
                 + QStringLiteral(" 10.9.8.7"));
    QCOMPARE(connection->state, cs_disconnected);
}

void test_bw_connect_download::sync_changes_survive_table_chunks_data()
{
    const QString held = QStringLiteral("<notes>long enough to be held here</notes>");
    // The table as the station sends it without the new record: u-1 alone, in row 0.
    const QString block_0 = table_chunk(QStringLiteral("users"), QStringLiteral("0"),
                                        QStringLiteral("<bwid>u-1</bwid><name>one</name>") + held);
    // A later copy of the same block that already holds u-2, under another name, so the test can
    // tell whose version won.
    const QString newer_block_0 = table_chunk(
        QStringLiteral("users"), QStringLiteral("0"),
        QStringLiteral("<bwid>u-1</bwid><name>one</name>") + held + separator
            + QStringLiteral("<bwid>u-2</bwid><name>newer</name>") + held);
    // Log 0 creates u-2; every row of the test data contains it once.
    const QString create = sync_chunk(QStringLiteral("users"),
                                      entry(QStringLiteral("u-2"), 0, QStringLiteral("<tag>create</tag>"),
                                            QStringLiteral("<bwid>u-2</bwid><name>two</name>") + held));
    const QString position = QStringLiteral("<bw_chunk><transfer>table</transfer><table_type>users</table_type>"
                                            "<t_num>-20</t_num><sync_position><sync_log><db_name>db1</db_name>"
                                            "<table_name>users</table_name><max>%1</max><min>0</min></sync_log>"
                                            "</sync_position></bw_chunk>");
    QTest::addColumn<QStringList>("packages");
    QTest::addColumn<QString>("name");
    // The sync position expected at the end: 0 from the create log, or the table's own position
    // where the package brings one.
    QTest::addColumn<qint64>("max");
    QTest::newRow("sync, then the table in the same package") << QStringList({create + block_0}) << "two" << qint64(0);
    QTest::newRow("sync, then the table in a later pack") << QStringList({create, block_0}) << "two" << qint64(0);
    QTest::newRow("table, then sync") << QStringList({block_0 + create}) << "two" << qint64(0);
    QTest::newRow("table, sync, the table again") << QStringList({block_0, create, block_0}) << "two" << qint64(0);
    // The table's position 1 is past log 0, so its copy already includes that change and its newer
    // record must win over the stored one.
    QTest::newRow("sync, then a table that holds later logs")
        << QStringList({create, newer_block_0 + position.arg(1)}) << "newer" << qint64(1);
    QTest::newRow("sync, then a table from before it")
        << QStringList({create, block_0 + position.arg(-1)}) << "two" << qint64(-1);
}

// Whatever order the chunks come in, what a sync log stored stays stored.
void test_bw_connect_download::sync_changes_survive_table_chunks()
{
    QFETCH(QStringList, packages);
    QFETCH(QString, name);
    QFETCH(qint64, max);
    // Set by hand, so that the packages are taken as part of a running sync.
    connection->sync_running = true;
    for (const QString &package : std::as_const(packages))
        QVERIFY(connection->process_download_package(pack(package)));
    // Called once after the last package, however many there were, and before the records are
    // looked at.
    connection->end_download();
    QVERIFY(connection->users);
    QCOMPARE(bw_string(connection->users->get_record(QStringLiteral("u-2"))).get_string(QStringLiteral("name")), name);
    QVERIFY(!connection->users->get_record(QStringLiteral("u-1")).isEmpty());
    // Where the sync comes first, u-2 is stored before the block arrives. It must still not push
    // u-1 out of the row the block gives it.
    QCOMPARE(connection->users->find_row_number(QStringLiteral("u-1")), 0);
    QCOMPARE(connection->database_cache.sync_state_list.size(), 1);
    QCOMPARE(connection->database_cache.sync_state_list.first().max, max);
}

// A download that brings only block 0 replaces the whole table, so blocks 1 and 2 of the older
// copy must go, while other tables and other files in the folder stay.
void test_bw_connect_download::whole_download_drops_later_blocks()
{
    connection->create_table(QStringLiteral("users"));
    connection->create_table(QStringLiteral("accounts"));
    // With 100 rows to a block, 250 records fill blocks 0 and 1 and half of block 2, so
    // users2.bwdb has to exist.
    for (int i = 0; i < 250; ++i)
        connection->users->amend_record(QStringLiteral("<bwid>old-%1</bwid>").arg(i));
    connection->accounts->amend_record(QStringLiteral("<bwid>ac-1</bwid>"));
    connection->accounts->flush();
    QVERIFY(connection->users->flush());
    QVERIFY(QFile::exists(folder + QStringLiteral("users/users2.bwdb")));
    const QString kept = folder + QStringLiteral("users/notes.txt");
    QVERIFY(bw_test::write_file(kept, "x"));

    connection->sync_running = true;
    QVERIFY(connection->process_download_package(
        pack(table_chunk(QStringLiteral("users"), QStringLiteral("0"), QStringLiteral("<bwid>u-1</bwid>")))));
    connection->end_download();
    // One line came, so the table has one row. Blocks left behind would have made it longer.
    QCOMPARE(connection->users->max_records, 1);
    // This record was in row 220, in the third block, which the download did not send again.
    QCOMPARE(connection->users->get_record(QStringLiteral("old-220")), QString());
    QVERIFY(!QFile::exists(folder + QStringLiteral("users/users1.bwdb")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("users/users2.bwdb")));
    QVERIFY(QFile::exists(kept));
    QVERIFY(!connection->accounts->get_record(QStringLiteral("ac-1")).isEmpty());
}

void test_bw_connect_download::block_with_too_many_lines_is_refused()
{
    QStringList lines;
    // The loop runs up to and including 100 and so makes 101 lines, one more than a block has
    // rows.
    for (int i = 0; i <= 100; ++i)
        lines << QStringLiteral("<bwid>u-%1</bwid>").arg(i);
    QVERIFY(!connection->process_download_package(
        pack(table_chunk(QStringLiteral("users"), QStringLiteral("0"), lines.join(separator)))));
    QCOMPARE(connection->failed_pack_count, quint16(1));
    QVERIFY(home->read_editor_log().contains(
        QStringLiteral("A block with more lines than the table has rows per block was refused: users0")));
    // The block is refused as a whole: its first 100 lines are not written either.
    QVERIFY(!QFile::exists(folder + QStringLiteral("users/users0.bwdb")));
    // With 100 lines left the same block number is accepted, which fixes the limit from both
    // sides.
    lines.removeLast();
    QVERIFY(connection->process_download_package(
        pack(table_chunk(QStringLiteral("users"), QStringLiteral("0"), lines.join(separator)))));
}

// A log that could not be stored must not move the sync position. Otherwise the next sync would
// ask from behind it and the change would be missing from the copy for good.
void test_bw_connect_download::position_stays_when_changes_cannot_be_stored()
{
    connection->create_table(QStringLiteral("users"));
    connection->users->amend_record(QStringLiteral("<bwid>u-1</bwid><name>one</name>"));
    QVERIFY(connection->users->flush());
    // The table cannot open its journal: a folder with a file in it stands in "dbjournal".
    const QString journal = folder + QStringLiteral("users/usersdbjournal");
    QVERIFY(bw_test::write_file(journal + QStringLiteral("/x"), "x"));

    QVERIFY(!connection->process_download_package(
        pack(sync_chunk(QStringLiteral("users"), entry(QStringLiteral("u-2"), 0, QStringLiteral("<tag>create</tag>"),
                                                       QStringLiteral("<bwid>u-2</bwid><name>two</name>"))))));
    QCOMPARE(connection->failed_pack_count, quint16(1));
    // The saved cache may have no entry for users or one with -1, which means that no log has been
    // applied yet; log 0 would have made it 0.
    for (const s_sync_state &state :
         connection->get_sync_state(bw_test::decipher(read_file(folder + QStringLiteral("cache.bwc")).toUtf8())))
        QVERIFY(state.table_name != QLatin1String("users") || state.max == -1);
    // The positions in memory must agree, since a later save writes them out.
    for (const s_sync_state &state : std::as_const(connection->database_cache.sync_state_list))
        QVERIFY(state.table_name != QLatin1String("users") || state.max == -1);
}

// May stand before the last test's body, as the class above already declares that test as a slot.
BW_TEST_MAIN(test_bw_connect_download)
// While a whole download rewrites a table's blocks in place, a crash must
// not leave them taken for a copy at its old position: the table's index
// files and journal go with its first block, and so does its position in the
// saved sync cache, until the download's own position for it arrives.
void test_bw_connect_download::table_stale_until_its_position_arrives()
{
    connection->create_table(QStringLiteral("users"));
    connection->users->amend_record(QStringLiteral("<bwid>old-1</bwid><n>1</n>"));
    // Takes the table out of the connection, so what follows meets only its files on disk.
    connection->remove_table(QStringLiteral("users"));
    bw_test::write_file(folder + QStringLiteral("users/usersdbjournal"), QByteArray("left by a crash"));
    // The first arg() fills both places marked %1 with the table's name, and the second puts the
    // position into %2.
    const QString positions = QStringLiteral(
        "<bw_chunk><transfer>table</transfer><table_type>%1</table_type><t_num>-20</t_num><sync_position><sync_log>"
        "<db_name>db1</db_name><table_name>%1</table_name><max>%2</max><min>1</min></sync_log></sync_position>"
        "</bw_chunk>");
    // Positions without blocks: no table is being rewritten, so both are saved at once.
    QVERIFY(connection->process_download_package(
        pack(positions.arg(QStringLiteral("users")).arg(3) + positions.arg(QStringLiteral("accounts")).arg(4))));
    // Lists the positions in the saved cache as "table=max" in their order in the file, which is
    // what a restart after a crash would find.
    auto saved = [&]() {
        QStringList tables;
        for (const s_sync_state &state :
             connection->get_sync_state(bw_test::decipher(read_file(folder + QStringLiteral("cache.bwc")).toUtf8())))
            tables << state.table_name + QLatin1Char('=') + QString::number(state.max);
        return tables;
    };
    QCOMPARE(saved(), QStringList({"users=3", "accounts=4"}));

    QVERIFY(connection->process_download_package(
        pack(table_chunk(QStringLiteral("users"), QStringLiteral("0"), QStringLiteral("<bwid>u-1</bwid>")))));
    // From the first block on, the files no longer match position 3, so users is missing from the
    // saved cache while accounts keeps its entry.
    QCOMPARE(saved(), QStringList({"accounts=4"}));
    // An old index would point to rows of the replaced block, and an old journal would bring its
    // changes into the new one.
    for (const char *name : {"dbhash", "dbunused", "dbjournal"})
        QVERIFY2(!QFile::exists(folder + QStringLiteral("users/users") + QLatin1String(name)), name);
    // Its position for this download, and later saves, stay out of the file until the download ends.
    QVERIFY(connection->process_download_package(
        pack(table_chunk(QStringLiteral("users"), QStringLiteral("1"), QStringLiteral("<bwid>u-2</bwid>"))
             + positions.arg(QStringLiteral("users")).arg(9) + positions.arg(QStringLiteral("accounts")).arg(5))));
    // The 9 for users is held back, although the same package saved the new position of accounts.
    QCOMPARE(saved(), QStringList({"accounts=5"}));
    connection->end_download();
    // The download is complete, so blocks and position belong together again and users returns
    // with 9.
    QCOMPARE(saved(), QStringList({"users=9", "accounts=5"}));
    QCOMPARE(connection->users->find_row_number(QStringLiteral("u-1")), 0);
    // An id that is not in the table gives -1, so neither the old index nor the journal brought
    // the record back.
    QCOMPARE(connection->users->find_row_number(QStringLiteral("old-1")), -1);
}

#include "test_bw_connect_download.moc"
