#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <QRandomGenerator>
#include <QSet>

#include <cstring>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "bw_test.h"
#include "bw_test_temporary.h"
#include "bw_test_wait.h"
#include "core/store/bw_table.h"

namespace {
const QString sep = QStringLiteral("bwv66qk\n\n");

QByteArray read_all(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void write_all(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString record(const QString &bwid, const QString &name)
{
    return QStringLiteral("<bwid>%1</bwid>\n<name>%2</name>\n").arg(bwid, name);
}

QString name_at(bw_table &table, qint64 row)
{
    return bw_string(table.get_record_at(row)).get_string(QStringLiteral("name"));
}

QByteArray be32(quint32 v)
{
    QByteArray b;
    for (int s = 24; s >= 0; s -= 8)
        b.append(char((v >> s) & 0xff));
    return b;
}

QByteArray be64(quint64 v)
{
    return be32(quint32(v >> 32)) + be32(quint32(v));
}

qint64 bytes_read()
{
    return bw_test::process_io("rchar");
}

qint64 bytes_written()
{
    return bw_test::process_io("wchar");
}

// A picture's Base64 as a record carries it: bytes of noise, told apart by the seed.
QString picture(int kb, quint32 seed)
{
    QByteArray bytes(kb * 1024, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64());
}

QString screen(const QString &bwid, const QString &name, const QStringList &pictures)
{
    QString objects;
    for (qsizetype n = 0; n < pictures.size(); ++n)
        objects += QStringLiteral("<o%1><otype>3</otype><image>%2</image></o%1>").arg(n).arg(pictures.at(n));
    return QStringLiteral("<bwid>%1</bwid><name>%2</name><object_list>%3</object_list>").arg(bwid, name, objects);
}

// The pictures kept apart in the table's folder, by file name.
QStringList picture_files(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.bwpic")}, QDir::Files, QDir::Name);
}

// The bytes the heap holds now, in every arena and in mapped blocks.
qint64 heap_bytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

QList<qint64> read_unused(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_8);
    QList<qint64> rows;
    in >> rows;
    return rows;
}
}

class test_bw_table : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void new_table();
    void blocks_and_ids();
    void free_rows_are_reused();
    void index_file_layout();
    void index_file_matches_after_a_save();
    void mixed_line_forms();
    void record_bytes_are_its_text();
    void rebuild_after_lost_index();
    void check_of_free_rows_data();
    void check_of_free_rows();
    void rows_outside_the_table();
    void block_files_end_at_the_first_gap();
    void blocks_beyond_the_gap_stay_out_data();
    void blocks_beyond_the_gap_stay_out();
    void unreadable_block_is_not_overwritten();
    void failed_write_changes_nothing();
    void deleting_an_empty_row();
    void folder_that_cannot_be_made();
    void unusable_free_row_is_dropped_data();
    void unusable_free_row_is_dropped();
    void row_that_reads_as_nothing_data();
    void row_that_reads_as_nothing();
    void table_written_in_the_old_way();
    void failed_index_write_keeps_the_journal();
    void damaged_counts_data();
    void damaged_counts();
    void index_of_many_megabytes();
    void block_with_too_many_lines();
    void leftovers_of_killed_writes();
    void killed_writer_loses_nothing();
    void batch_writes_each_block_once();
    void random_get_reads_its_record_alone();
    void record_read_alone_from_a_changed_file();
    void batch_reads_what_follows_its_first_change();
    void a_block_of_large_records_is_not_kept();
    void rebuild_goes_on_after_a_failed_write();
    void index_saved_when_idle();
    void a_long_run_of_changes_writes_the_index_only_when_it_changed_data();
    void a_long_run_of_changes_writes_the_index_only_when_it_changed();
    void a_change_past_the_journal_limit_writes_one_group_of_blocks();
    void large_records_past_the_journal_limit_go_into_their_block_a_group_at_a_change();
    void a_burst_of_large_changes_keeps_one_redo_body();
    void journal_left_by_a_crash_data();
    void journal_left_by_a_crash();
    void journal_applied_again();
    void batch_cut_at_each_step_data();
    void batch_cut_at_each_step();
    void pictures_are_kept_apart_once_data();
    void pictures_are_kept_apart_once();
    void a_change_to_a_record_of_pictures_writes_its_text_alone();
    void a_large_block_an_older_editor_wrote_takes_its_pictures_out_at_its_first_change();
    void pictures_no_line_names_go_at_the_close_data();
    void pictures_no_line_names_go_at_the_close();
    void a_journal_left_by_a_crash_is_taken_in_a_piece_at_a_time();
    void pictures_stay_in_the_folder_held();
    void a_picture_met_before_is_found_by_its_bytes_data();
    void a_picture_met_before_is_found_by_its_bytes();

private:
    bw_test::program_folder *program = nullptr;
    QTemporaryDir *dir = nullptr;
    QString folder;
    QString file(const QString &name) const { return folder + QStringLiteral("/users") + name; }
    QString day_log() const { return program->day_log(QStringLiteral("shared_classes")); }
};

void test_bw_table::init()
{
    program = new bw_test::program_folder;
    dir = new QTemporaryDir;
    folder = dir->path() + QStringLiteral("/db/users");
}

void test_bw_table::cleanup()
{
    delete dir;
    delete program;
}

void test_bw_table::new_table()
{
    bw_table table(nullptr, folder, 100, QStringLiteral("user"), et_encrypted);
    QVERIFY(QDir(folder).exists());
    QCOMPARE(table.max_records, 0);
    QCOMPARE(read_all(file(QStringLiteral("dbhash"))), be32(0));
    QCOMPARE(read_all(file(QStringLiteral("dbunused"))), be32(0));
    QVERIFY(!QFile::exists(file(QStringLiteral("0.bwdb"))));
    QCOMPARE(table.get_record(QStringLiteral("none")), QString());
    QCOMPARE(table.find_row_number(QStringLiteral("none")), -1);
}

void test_bw_table::blocks_and_ids()
{
    bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_encrypted);
    const QString id = table.amend_record(QStringLiteral("<name>first</name>"));
    QVERIFY(id.startsWith(QStringLiteral("user-")));
    QCOMPARE(id.length(), 5 + 36);
    QCOMPARE(table.get_record(id), QStringLiteral("\n<bwid>%1</bwid>\n<name>first</name>").arg(id));
    // The change is in the journal; the block follows at the next flush.
    QVERIFY(QFile::exists(file(QStringLiteral("dbjournal"))));
    QVERIFY(!QFile::exists(file(QStringLiteral("0.bwdb"))));
    QVERIFY(table.flush());
    QVERIFY(!QFile::exists(file(QStringLiteral("dbjournal"))));
    // The first record: one line, no separator, enciphered with its marker.
    const QByteArray block_0 = read_all(file(QStringLiteral("0.bwdb")));
    QVERIFY(block_0.startsWith("bw9e334bjn"));
    QVERIFY(!block_0.contains("bwv66qk"));

    for (int i = 1; i <= 3; ++i)
        QCOMPARE(table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("n%1").arg(i))),
                 QStringLiteral("r%1").arg(i));
    QCOMPARE(table.max_records, 4);
    QVERIFY(table.flush());
    QCOMPARE(read_all(file(QStringLiteral("0.bwdb"))).count("bwv66qk\n\n"), 2);
    QCOMPARE(table.find_row_number(QStringLiteral("r3")), 3);
    QVERIFY(QFile::exists(file(QStringLiteral("1.bwdb"))));

    // A known id is stored again in its own row.
    QCOMPARE(table.amend_record(record(QStringLiteral("r1"), QStringLiteral("changed"))), QStringLiteral("r1"));
    QCOMPARE(table.max_records, 4);
    QCOMPARE(name_at(table, 1), QStringLiteral("changed"));

    // Nothing but the table's files, and all of it back after reopening.
    QVERIFY(table.flush());
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             QStringList({"users0.bwdb", "users1.bwdb", "usersdbhash", "usersdbunused"}));
    bw_table reopened(nullptr, folder, 3, QStringLiteral("user"), et_encrypted);
    QCOMPARE(reopened.max_records, 4);
    QCOMPARE(bw_string(reopened.get_record(QStringLiteral("r1"))).get_string(QStringLiteral("name")),
             QStringLiteral("changed"));
    QCOMPARE(reopened.get_record(id), table.get_record(id));
    QCOMPARE(day_log(), QString());
}

void test_bw_table::free_rows_are_reused()
{
    bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_encrypted);
    for (int i = 0; i < 8; ++i)
        table.amend_record(record(QStringLiteral("r%1").arg(i), QString()));
    QVERIFY(table.delete_record(5));
    QVERIFY(table.delete_record(QStringLiteral("r2")));
    QVERIFY(!table.delete_record(QStringLiteral("r2")));
    QCOMPARE(table.get_record_at(2), QString());
    QCOMPARE(table.get_record(QStringLiteral("r2")), QString());
    QVERIFY(table.flush());
    QCOMPARE(read_unused(file(QStringLiteral("dbunused"))), QList<qint64>({5, 2}));

    QCOMPARE(table.amend_record(record(QStringLiteral("a"), QString())), QStringLiteral("a"));
    QCOMPARE(table.amend_record(record(QStringLiteral("b"), QString())), QStringLiteral("b"));
    QCOMPARE(table.find_row_number(QStringLiteral("a")), 5);
    QCOMPARE(table.find_row_number(QStringLiteral("b")), 2);
    QCOMPARE(table.max_records, 8);

    // Reopened right after a delete, before any save of the index, the freed row is still free.
    QVERIFY(table.delete_record(QStringLiteral("r7")));
    bw_table reopened(nullptr, folder, 3, QStringLiteral("user"), et_encrypted);
    QCOMPARE(reopened.amend_record(record(QStringLiteral("c"), QString())), QStringLiteral("c"));
    QCOMPARE(reopened.find_row_number(QStringLiteral("c")), 7);
}

void test_bw_table::index_file_layout()
{
    bw_table table(nullptr, folder, 100, QStringLiteral("user"), et_plain);
    table.amend_record(record(QStringLiteral("ab"), QString()));
    table.amend_record(record(QStringLiteral("cd"), QString()));
    table.delete_record(QStringLiteral("ab"));
    table.amend_record(record(QStringLiteral("cd"), QStringLiteral("x")));
    QVERIFY(table.flush());
    // As a Qt 4.8 QDataStream writes a QHash<QString, qint64> and a QList<qint64>:
    // counts as quint32, strings as byte length and UTF-16 big-endian, rows as qint64.
    QCOMPARE(read_all(file(QStringLiteral("dbhash"))),
             be32(1) + be32(4) + QByteArray("\0c\0d", 4) + be64(1));
    QCOMPARE(read_all(file(QStringLiteral("dbunused"))), be32(1) + be64(0));
    QCOMPARE(read_all(file(QStringLiteral("0.bwdb"))),
             ("" + sep + record(QStringLiteral("cd"), QStringLiteral("x"))).toUtf8());
}

void test_bw_table::index_file_matches_after_a_save()
{
    bw_table table(nullptr, folder, 7, QStringLiteral("user"), et_plain);
    QRandomGenerator random(11);
    QStringList live;
    for (int step = 0; step < 400; ++step) {
        const int choice = random.bounded(10);
        if (choice < 5 || live.isEmpty()) {
            live << table.amend_record(QStringLiteral("<name>%1</name>").arg(step));
        } else if (choice < 7) {
            table.amend_record(record(live.at(random.bounded(live.size())), QStringLiteral("again")));
        } else {
            QVERIFY(table.delete_record(live.takeAt(random.bounded(live.size()))));
        }
    }
    // Until the changes are applied, the journal holds them over the index files of the empty table.
    QVERIFY(QFile::exists(file(QStringLiteral("dbjournal"))));
    QCOMPARE(read_all(file(QStringLiteral("dbhash"))), be32(0));
    QVERIFY(table.flush());
    QHash<QString, qint64> saved;
    {
        QFile index(file(QStringLiteral("dbhash")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        QDataStream in(&index);
        in.setVersion(QDataStream::Qt_4_8);
        in >> saved;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
    }
    QCOMPARE(saved.size(), live.size());
    for (const QString &id : std::as_const(live))
        QCOMPARE(saved.value(id, -1), table.find_row_number(id));
}

void test_bw_table::mixed_line_forms()
{
    QDir().mkpath(folder);
    // Line breaks and most of a separator inside a plain record do not cut it.
    // Nor do a cipher marker's letters in its text: a ciphered line begins with them.
    const QString plain = record(QStringLiteral("p"), QStringLiteral("plain \u00e9")) + QStringLiteral("<note>bwv66qk\nx\n\nbwv66q bw8e334bjn</note>\n\n");
    const QString base64 = QString::fromLatin1(record(QStringLiteral("b"), QStringLiteral("base64 \u00e9")).toUtf8().toBase64());
    const QString enciphered = QStringLiteral("bw8e334bjn")
                               + QString::fromLatin1(bw_test::encipher(record(QStringLiteral("e"), QStringLiteral("enciphered \u00e9"))));
    write_all(file(QStringLiteral("0.bwdb")),
              QStringList({plain, QString(), base64, enciphered}).join(sep).toUtf8());

    for (e_encryption_type type : {et_plain, et_base64, et_encrypted}) {
        bw_table table(nullptr, folder, 100, QStringLiteral("user"), type);
        QCOMPARE(table.max_records, 4);
        QCOMPARE(name_at(table, 0), QStringLiteral("plain \u00e9"));
        QCOMPARE(table.get_record(QStringLiteral("p")), plain);
        QCOMPARE(table.get_record_at(1), QString());
        QCOMPARE(bw_string(table.get_record(QStringLiteral("b"))).get_string(QStringLiteral("name")), QStringLiteral("base64 \u00e9"));
        QCOMPARE(bw_string(table.get_record(QStringLiteral("e"))).get_string(QStringLiteral("name")), QStringLiteral("enciphered \u00e9"));
    }

    // Each type writes its own form; enciphered, the record's text is coded
    // into Base64 once, as lines of the older form are read still.
    const QString new_record = record(QStringLiteral("n"), QString(3000, QLatin1Char('p')));
    for (e_encryption_type type : {et_plain, et_base64, et_encrypted}) {
        bw_table table(nullptr, folder, 100, QStringLiteral("user"), type);
        table.amend_record(new_record);
        QVERIFY(table.flush());
        const QString line = QString::fromUtf8(read_all(file(QStringLiteral("0.bwdb")))).split(sep).at(table.find_row_number(QStringLiteral("n")));
        const QString expected = type == et_plain ? new_record
                                 : type == et_base64 ? QString::fromLatin1(new_record.toUtf8().toBase64())
                                                     : QStringLiteral("bw9e334bjn");
        QVERIFY2(line.startsWith(expected), qPrintable(line));
        if (type == et_encrypted) {
            QCOMPARE(line.size(), 10 + QString::fromLatin1(new_record.toUtf8().toBase64()).size());
            QVERIFY(!line.contains(QLatin1String("pppp")));
        }
        QCOMPARE(table.get_record(QStringLiteral("n")), new_record);
        table.delete_record(QStringLiteral("n"));
    }
}

// A reader of a record's bytes reads what a reader of its text reads, in
// every form a line may take, wherever the table finds the line.
void test_bw_table::record_bytes_are_its_text()
{
    QDir().mkpath(folder);
    const QString plain = record(QStringLiteral("p"), QStringLiteral("plain \u00e9")) + QStringLiteral("<n>a\u0000b</n>");
    const QString base64 = QString::fromLatin1((record(QStringLiteral("b"), QStringLiteral("base64 \u00e9"))
                                                + QStringLiteral("<n>a\u0000b</n>"))
                                                   .toUtf8()
                                                   .toBase64());
    const QString enciphered = QStringLiteral("bw8e334bjn")
                               + QString::fromLatin1(bw_test::encipher(record(QStringLiteral("e"), QStringLiteral("\u00e9"))
                                                                       + QStringLiteral("<n>a\u0000b</n>")));
    write_all(file(QStringLiteral("0.bwdb")), QStringList({plain, QString(), base64}).join(sep).toUtf8());
    write_all(file(QStringLiteral("1.bwdb")), QStringList({enciphered, QStringLiteral("bw8e334bjn")}).join(sep).toUtf8());
    bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_encrypted);
    // A change not yet in its block is read from the table's memory.
    table.amend_record(record(QStringLiteral("n"), QStringLiteral("new \u00e9")));
    QByteArray bytes = QByteArrayLiteral("left from before");
    // In order (blocks read whole), at random (lines read alone), and outside the table.
    for (const qint64 row : {0, 1, 2, 3, 4, 5, 3, 0, 4, 2, 5, 1, -1, 6, 7})
    {
        table.get_record_bytes_at(row, bytes);
        QCOMPARE(bytes, table.get_record_at(row).toUtf8());
    }
    for (const QString &bwid : {QStringLiteral("e"), QStringLiteral("p"), QStringLiteral("n"), QStringLiteral("none")}) {
        table.get_record_bytes(bwid, bytes);
        QCOMPARE(bytes, table.get_record(bwid).toUtf8());
        QCOMPARE(bytes.isEmpty(), bwid == QLatin1String("none"));
    }
}

void test_bw_table::rebuild_after_lost_index()
{
    {
        bw_table table(nullptr, folder, 2, QStringLiteral("user"), et_encrypted);
        for (int i = 0; i < 5; ++i)
            table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("n%1").arg(i)));
        table.delete_record(QStringLiteral("r1"));
    }
    // Row 3 loses its bwid and row 4 repeats the bwid of row 0.
    QStringList block_1 = QString::fromUtf8(read_all(file(QStringLiteral("1.bwdb")))).split(sep);
    block_1[1] = QStringLiteral("<name>secret-without-id</name>");  // plain but without "<bwid>": read as Base64
    block_1[1] = QString::fromLatin1(block_1[1].toUtf8().toBase64());
    write_all(file(QStringLiteral("1.bwdb")), block_1.join(sep).toUtf8());
    write_all(file(QStringLiteral("2.bwdb")), record(QStringLiteral("r0"), QStringLiteral("later")).toUtf8());
    QFile::remove(file(QStringLiteral("dbhash")));

    bw_table table(nullptr, folder, 2, QStringLiteral("user"), et_encrypted);
    QCOMPARE(table.max_records, 5);
    QCOMPARE(table.find_row_number(QStringLiteral("r0")), 4);
    QCOMPARE(bw_string(table.get_record(QStringLiteral("r0"))).get_string(QStringLiteral("name")), QStringLiteral("later"));
    QCOMPARE(table.find_row_number(QStringLiteral("r2")), 2);
    QCOMPARE(table.get_record_at(3), QString());
    // The record without id is emptied and its row freed; the log names the row, never the record.
    QVERIFY(day_log().contains(QStringLiteral("2bwlogsepLine in table found without bwid. Path: ")
                               + file(QString()) + QStringLiteral(" Row: 3 (test_bw_table)")));
    QVERIFY(!day_log().contains(QStringLiteral("secret")));
    QCOMPARE(QString::fromUtf8(read_all(file(QStringLiteral("1.bwdb")))).split(sep).at(1), QString());

    // The free rows in row order: 1, then 3.
    QCOMPARE(table.amend_record(record(QStringLiteral("x"), QString())), QStringLiteral("x"));
    QCOMPARE(table.amend_record(record(QStringLiteral("y"), QString())), QStringLiteral("y"));
    QCOMPARE(table.find_row_number(QStringLiteral("x")), 1);
    QCOMPARE(table.find_row_number(QStringLiteral("y")), 3);

    // A damaged index is rebuilt the same way.
    write_all(file(QStringLiteral("dbhash")), QByteArray("\0\0\0\x09\0\0", 6));
    bw_table again(nullptr, folder, 2, QStringLiteral("user"), et_encrypted);
    QCOMPARE(again.find_row_number(QStringLiteral("y")), 3);
}

void test_bw_table::check_of_free_rows_data()
{
    QTest::addColumn<qint64>("listed");
    QTest::addColumn<bool>("rebuilt");
    // Two blocks of 10 rows, 12 records, row 3 deleted: only row 3 is free.
    QTest::newRow("the free row") << qint64(3) << false;
    QTest::newRow("a row that holds a record") << qint64(11) << true;
    QTest::newRow("past the end of the last block") << qint64(12) << true;
    QTest::newRow("in the block after the last") << qint64(29) << true;
    QTest::newRow("beyond it") << qint64(30) << true;
}

void test_bw_table::check_of_free_rows()
{
    QFETCH(qint64, listed);
    QFETCH(bool, rebuilt);
    {
        bw_table table(nullptr, folder, 10, QStringLiteral("user"), et_plain);
        for (int i = 0; i < 12; ++i)
            table.amend_record(record(QStringLiteral("r%1").arg(i), QString()));
        table.delete_record(QStringLiteral("r3"));
    }
    QByteArray unused;
    QDataStream out(&unused, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << QList<qint64>({listed});
    write_all(file(QStringLiteral("dbunused")), unused);
    program->clear_day_logs();

    bw_table table(nullptr, folder, 10, QStringLiteral("user"), et_plain);
    QCOMPARE(day_log().contains(QStringLiteral("The hash file failed a check of unused rows and has been recreated: ")
                                + file(QString())),
             rebuilt);
    QCOMPARE(table.find_row_number(QStringLiteral("r11")), 11);
    QCOMPARE(read_unused(file(QStringLiteral("dbunused"))), QList<qint64>({3}));
}

void test_bw_table::rows_outside_the_table()
{
    bw_table table(nullptr, folder, 100, QStringLiteral("user"), et_encrypted);
    table.amend_record(record(QStringLiteral("a"), QString()));
    table.amend_record(record(QStringLiteral("b"), QString()));
    program->clear_day_logs();

    QCOMPARE(table.get_record_at(-1), QString());
    QVERIFY(!table.delete_record(-1));
    QCOMPARE(day_log(), QString());

    QCOMPARE(table.get_record_at(2), QString());
    QVERIFY(day_log().contains(QStringLiteral("Table asked for a record beyond the number of lines in the block: ")
                               + file(QString()) + QStringLiteral(" Line number: 2")));
    QCOMPARE(table.get_record_at(3), QString());
    QVERIFY(day_log().contains(QStringLiteral("Table asked for a record beyond the maximum number of records: ")
                               + file(QString()) + QStringLiteral(" Row: 3")));
    QVERIFY(!table.delete_record(2));
    QVERIFY(day_log().contains(QStringLiteral("Table asked to delete a record beyond the maximum number of records: ")
                               + file(QString())));
}

void test_bw_table::block_files_end_at_the_first_gap()
{
    QDir().mkpath(folder);
    write_all(file(QStringLiteral("0.bwdb")), record(QStringLiteral("a"), QString()).toUtf8());
    write_all(file(QStringLiteral("1.bwdb")), QByteArray());
    write_all(file(QStringLiteral("3.bwdb")), record(QStringLiteral("z"), QString()).toUtf8());
    bw_table table(nullptr, folder, 1, QStringLiteral("user"), et_plain);
    // Blocks 0 and 1; the empty last block is one free row.
    QCOMPARE(table.max_records, 2);
    QCOMPARE(table.find_row_number(QStringLiteral("z")), -1);
    QCOMPARE(table.amend_record(record(QStringLiteral("n"), QString())), QStringLiteral("n"));
    QCOMPARE(table.find_row_number(QStringLiteral("n")), 1);

    // A folder named with a trailing "/" keeps its files under bare names.
    const QString bare = dir->path() + QStringLiteral("/bare/");
    bw_table trailing(nullptr, bare, 10, QStringLiteral("user"), et_plain);
    trailing.amend_record(record(QStringLiteral("a"), QString()));
    QVERIFY(trailing.flush());
    QCOMPARE(QDir(bare).entryList(QDir::Files), QStringList({"0.bwdb", "dbhash", "dbunused"}));
}

void test_bw_table::blocks_beyond_the_gap_stay_out_data()
{
    QTest::addColumn<QStringList>("blocks");  // by number; a null entry is a missing file
    const QString old_a = record(QStringLiteral("a"), QStringLiteral("old"));
    const QString old_b = record(QStringLiteral("b"), QStringLiteral("old"));
    QTest::newRow("no first block") << QStringList({QString(), old_a + sep + old_b, old_b + sep + old_a});
    QTest::newRow("gap after a full block")
        << QStringList({record(QStringLiteral("c"), QString()) + sep + old_a, QString(), old_b + sep + old_a});
}

// Growing into the gap must not let the files after it join the table.
void test_bw_table::blocks_beyond_the_gap_stay_out()
{
    QFETCH(QStringList, blocks);
    QDir().mkpath(folder);
    for (qsizetype b = 0; b < blocks.size(); ++b)
        if (!blocks.at(b).isNull())
            write_all(file(QString::number(b) + QStringLiteral(".bwdb")), blocks.at(b).toUtf8());
    qint64 rows = 0;
    {
        bw_table table(nullptr, folder, 2, QStringLiteral("user"), et_plain);
        QCOMPARE(table.find_row_number(QStringLiteral("b")), -1);
        QVERIFY(!table.amend_record(record(QStringLiteral("a"), QStringLiteral("new"))).isEmpty());
        QVERIFY(!table.amend_record(record(QStringLiteral("b"), QStringLiteral("new"))).isEmpty());
        for (int i = 0; table.max_records < 2 * blocks.size() - 1; ++i)
            QVERIFY(!table.amend_record(record(QStringLiteral("f%1").arg(i), QString())).isEmpty());
        rows = table.max_records;
    }
    bw_table table(nullptr, folder, 2, QStringLiteral("user"), et_plain);
    QCOMPARE(bw_string(table.get_record(QStringLiteral("a"))).get_string(QStringLiteral("name")), QStringLiteral("new"));
    QCOMPARE(bw_string(table.get_record(QStringLiteral("b"))).get_string(QStringLiteral("name")), QStringLiteral("new"));
    QCOMPARE(table.max_records, rows);
    // The old lines are renamed, not lost.
    QVERIFY(!QDir(folder).entryList({QStringLiteral("users2.bwdb.*")}, QDir::Files).isEmpty());
}

void test_bw_table::unreadable_block_is_not_overwritten()
{
    bw_table table(nullptr, folder, 2, QStringLiteral("user"), et_plain);
    table.amend_record(record(QStringLiteral("a"), QString()));
    table.amend_record(record(QStringLiteral("b"), QString()));
    table.amend_record(record(QStringLiteral("c"), QString()));
    table.delete_record(QStringLiteral("a"));
    table.amend_record(record(QStringLiteral("c"), QStringLiteral("1")));  // the free row reaches "dbunused"
    QVERIFY(table.flush());

    // Block 0 exists but cannot be read: a directory stands in its place.
    const QString block_0 = file(QStringLiteral("0.bwdb"));
    QVERIFY(QDir().rename(block_0, block_0 + QStringLiteral(".kept")));
    QVERIFY(QDir().mkdir(block_0));
    program->clear_day_logs();

    QCOMPARE(table.amend_record(record(QStringLiteral("d"), QString())), QString());
    QVERIFY(day_log().contains(QStringLiteral("Table read_file asked to read a file that could not be read ")));
    QVERIFY(day_log().contains(QStringLiteral("Table amend_record refused to write into a block that could not be read: ")));
    QCOMPARE(table.find_row_number(QStringLiteral("d")), -1);
    QCOMPARE(table.max_records, 3);
    // A change to a record of the block is kept in the journal until the block can be read.
    QCOMPARE(table.amend_record(record(QStringLiteral("b"), QStringLiteral("2"))), QStringLiteral("b"));
    QVERIFY(!table.flush());
    QVERIFY(QFileInfo(block_0).isDir());
    QVERIFY(QFile::exists(file(QStringLiteral("dbjournal"))));

    // Once the block is readable again, the free row it had is still there to take.
    QVERIFY(QDir().rmdir(block_0));
    QVERIFY(QDir().rename(block_0 + QStringLiteral(".kept"), block_0));
    QCOMPARE(table.amend_record(record(QStringLiteral("d"), QString())), QStringLiteral("d"));
    QCOMPARE(table.find_row_number(QStringLiteral("d")), 0);
    QCOMPARE(table.find_row_number(QStringLiteral("b")), 1);
    QVERIFY(table.flush());
    bw_table reopened(nullptr, folder, 2, QStringLiteral("user"), et_plain);
    QCOMPARE(name_at(reopened, 1), QStringLiteral("2"));
    QCOMPARE(reopened.find_row_number(QStringLiteral("d")), 0);
    QCOMPARE(reopened.find_row_number(QStringLiteral("c")), 2);
}

void test_bw_table::failed_write_changes_nothing()
{
    bw_table table(nullptr, folder, 2, QStringLiteral("user"), et_encrypted);
    table.amend_record(record(QStringLiteral("a"), QStringLiteral("1")));
    table.amend_record(record(QStringLiteral("b"), QStringLiteral("1")));
    table.amend_record(record(QStringLiteral("c"), QStringLiteral("1")));
    table.delete_record(QStringLiteral("a"));
    QVERIFY(table.flush());

    // With a folder at its name, no journal can be opened. (The folder
    // itself is held open: moved away, it is written all the same.)
    const QString journal = file(QStringLiteral("dbjournal"));
    QVERIFY(!QFile::exists(journal));
    QVERIFY(QDir().mkdir(journal));
    program->clear_day_logs();
    QCOMPARE(table.amend_record(record(QStringLiteral("d"), QString())), QString());
    QCOMPARE(table.amend_record(record(QStringLiteral("e"), QString())), QString());
    QCOMPARE(table.amend_record(record(QStringLiteral("b"), QStringLiteral("2"))), QString());
    QVERIFY(!table.delete_record(QStringLiteral("c")));
    QVERIFY(day_log().contains(QStringLiteral("Table could not open its journal: ")));
    QCOMPARE(table.find_row_number(QStringLiteral("d")), -1);
    QCOMPARE(table.find_row_number(QStringLiteral("c")), 2);
    QCOMPARE(table.max_records, 3);
    QVERIFY(QDir().rmdir(journal));

    // The memory is as it was: the free row 0 first, then the end of the table.
    QCOMPARE(name_at(table, 1), QStringLiteral("1"));
    QCOMPARE(table.amend_record(record(QStringLiteral("d"), QString())), QStringLiteral("d"));
    QCOMPARE(table.amend_record(record(QStringLiteral("e"), QString())), QStringLiteral("e"));
    QCOMPARE(table.find_row_number(QStringLiteral("d")), 0);
    QCOMPARE(table.find_row_number(QStringLiteral("e")), 3);
    QVERIFY(table.delete_record(QStringLiteral("c")));
}

void test_bw_table::deleting_an_empty_row()
{
    bw_table table(nullptr, folder, 100, QStringLiteral("user"), et_encrypted);
    for (int i = 0; i < 4; ++i)
        table.amend_record(record(QStringLiteral("r%1").arg(i), QString()));
    QVERIFY(table.delete_record(2));
    QVERIFY(!table.delete_record(2));
    QVERIFY(day_log().contains(QStringLiteral("Table asked to delete a row that is already empty: ")));
    // Row 2 is free once, so two new records do not share it.
    table.amend_record(record(QStringLiteral("x"), QString()));
    table.amend_record(record(QStringLiteral("y"), QString()));
    QCOMPARE(table.find_row_number(QStringLiteral("x")), 2);
    QCOMPARE(table.find_row_number(QStringLiteral("y")), 4);
}

void test_bw_table::folder_that_cannot_be_made()
{
    // The program goes on, with a table that holds nothing and takes no
    // change, and the log says why: no end without a word.
    const bw_test::child_result child = bw_test::run_child(QStringLiteral("table"));
    QCOMPARE(child.status, QProcess::NormalExit);
    QVERIFY2(child.output.contains("open 0, records 0, amended \"\"\n"), child.output.constData());
    QVERIFY2(child.output.contains("2bwlogsepDatabase table cannot be opened: "), child.output.constData());
}

void test_bw_table::unusable_free_row_is_dropped_data()
{
    QTest::addColumn<qint64>("listed");
    // Block 0 holds 5 lines of 10, block 1 holds 3: the table has 13 rows.
    QTest::newRow("past the end of a short block") << qint64(7);
    QTest::newRow("past the end of the table") << qint64(15);
}

void test_bw_table::unusable_free_row_is_dropped()
{
    QFETCH(qint64, listed);
    QDir().mkpath(folder);
    QStringList block_0, block_1;
    for (int i = 0; i < 5; ++i)
        block_0 << record(QStringLiteral("a%1").arg(i), QString());
    for (int i = 0; i < 3; ++i)
        block_1 << record(QStringLiteral("b%1").arg(i), QString());
    write_all(file(QStringLiteral("0.bwdb")), block_0.join(sep).toUtf8());
    write_all(file(QStringLiteral("1.bwdb")), block_1.join(sep).toUtf8());
    {
        bw_table table(nullptr, folder, 10, QStringLiteral("user"), et_plain);
        QCOMPARE(table.max_records, 13);
    }
    QByteArray unused;
    QDataStream out(&unused, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << QList<qint64>({listed});
    write_all(file(QStringLiteral("dbunused")), unused);

    QStringList added;
    for (int round = 0; round < 2; ++round) {
        bw_table table(nullptr, folder, 10, QStringLiteral("user"), et_plain);
        for (int i = 0; i < 3; ++i) {
            const QString id = table.amend_record(QStringLiteral("<name>%1-%2</name>").arg(round).arg(i));
            QVERIFY(!id.isEmpty());
            added << id;
        }
        for (const QString &id : std::as_const(added))
            QVERIFY2(!table.get_record(id).isEmpty(), qPrintable(id));
    }
    QVERIFY(!read_unused(file(QStringLiteral("dbunused"))).contains(listed));
}

void test_bw_table::row_that_reads_as_nothing_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("the marker alone") << QStringLiteral("bw8e334bjn");
    QTest::newRow("the marker of the cipher made once alone") << QStringLiteral("bw9e334bjn");
    QTest::newRow("an enciphered empty record")
        << QStringLiteral("bw8e334bjn") + QString::fromLatin1(bw_test::encipher(QString()));
    QTest::newRow("base64 of nothing") << QStringLiteral("==");
}

void test_bw_table::row_that_reads_as_nothing()
{
    QFETCH(QString, line);
    QDir().mkpath(folder);
    write_all(file(QStringLiteral("0.bwdb")),
              QStringList({record(QStringLiteral("a"), QString()), line, record(QStringLiteral("b"), QString())})
                  .join(sep)
                  .toUtf8());
    bw_table table(nullptr, folder, 100, QStringLiteral("user"), et_plain);
    QVERIFY(!table.delete_record(1));
    QCOMPARE(table.amend_record(record(QStringLiteral("x"), QStringLiteral("ex"))), QStringLiteral("x"));
    QCOMPARE(table.amend_record(record(QStringLiteral("y"), QStringLiteral("why"))), QStringLiteral("y"));
    QCOMPARE(table.find_row_number(QStringLiteral("x")), 1);
    QCOMPARE(table.find_row_number(QStringLiteral("y")), 3);
    QCOMPARE(bw_string(table.get_record(QStringLiteral("x"))).get_string(QStringLiteral("name")), QStringLiteral("ex"));
}

// Files as the earlier code left them: its free list one delete behind, written
// by Qt's own stream.
void test_bw_table::table_written_in_the_old_way()
{
    QDir().mkpath(folder);
    QStringList lines;
    for (int i = 0; i < 5; ++i)
        lines << (i == 1 || i == 3 ? QString() : QStringLiteral("bw8e334bjn") + QString::fromLatin1(bw_test::encipher(record(QStringLiteral("r%1").arg(i), QStringLiteral("n%1").arg(i)))));
    write_all(file(QStringLiteral("0.bwdb")), lines.mid(0, 3).join(sep).toUtf8());
    write_all(file(QStringLiteral("1.bwdb")), lines.mid(3).join(sep).toUtf8());
    QByteArray hash, unused;
    {
        QDataStream out(&hash, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out << QHash<QString, qint64>({{"r0", 0}, {"r2", 2}, {"r4", 4}});
        QDataStream rows(&unused, QIODevice::WriteOnly);
        rows.setVersion(QDataStream::Qt_4_8);
        rows << QList<qint64>({1});
    }
    write_all(file(QStringLiteral("dbhash")), hash);
    write_all(file(QStringLiteral("dbunused")), unused);

    bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_encrypted);
    QCOMPARE(table.max_records, 5);
    QCOMPARE(day_log(), QString());
    for (int i : {0, 2, 4})
        QCOMPARE(name_at(table, table.find_row_number(QStringLiteral("r%1").arg(i))), QStringLiteral("n%1").arg(i));
    QCOMPARE(table.amend_record(record(QStringLiteral("x"), QString())), QStringLiteral("x"));
    QCOMPARE(table.find_row_number(QStringLiteral("x")), 1);
    QVERIFY(table.flush());
    // What it writes reads back with Qt's own stream.
    QFile written(file(QStringLiteral("dbhash")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QDataStream in(&written);
    in.setVersion(QDataStream::Qt_4_8);
    QHash<QString, qint64> read;
    in >> read;
    const QHash<QString, qint64> expected = {{"r0", 0}, {"r2", 2}, {"r4", 4}, {"x", 1}};
    QCOMPARE(read, expected);
}

// The changes are in the journal; an index that cannot be written keeps the
// journal, and the next opening applies it.
void test_bw_table::failed_index_write_keeps_the_journal()
{
    {
        bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_encrypted);
        for (int i = 0; i < 4; ++i)
            table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("1")));
    }
    bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_encrypted);
    // "dbhash" cannot be replaced: a folder with a file in it stands there.
    QVERIFY(QFile::remove(file(QStringLiteral("dbhash"))));
    QVERIFY(bw_test::write_file(file(QStringLiteral("dbhash/x")), "x"));
    program->clear_day_logs();

    QCOMPARE(table.amend_record(record(QStringLiteral("new"), QString())), QStringLiteral("new"));
    QCOMPARE(table.amend_record(record(QStringLiteral("r3"), QStringLiteral("2"))), QStringLiteral("r3"));
    QVERIFY(table.delete_record(QStringLiteral("r1")));
    QVERIFY(!table.flush());
    QVERIFY(day_log().contains(QStringLiteral("Table save_hash asked to write a hash file that could not be written ")));
    QVERIFY(QFile::exists(file(QStringLiteral("dbjournal"))));
    QCOMPARE(name_at(table, 3), QStringLiteral("2"));

    QVERIFY(QDir(file(QStringLiteral("dbhash"))).removeRecursively());
    bw_table reopened(nullptr, folder, 3, QStringLiteral("user"), et_encrypted);
    QCOMPARE(reopened.find_row_number(QStringLiteral("new")), 4);
    QCOMPARE(name_at(reopened, 3), QStringLiteral("2"));
    QCOMPARE(reopened.find_row_number(QStringLiteral("r1")), -1);
    QCOMPARE(reopened.get_record_at(1), QString());
}

void test_bw_table::damaged_counts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("free rows count") << QStringLiteral("dbunused") << be32(0xfffffff0u) + be64(1);
    QTest::newRow("index count") << QStringLiteral("dbhash") << be32(0xfffffff0u) + be32(2) + QByteArray("\0a", 2) + be64(0);
    QTest::newRow("id length") << QStringLiteral("dbhash") << be32(1) + be32(0xfffffff0u) + QByteArray("\0a", 2) + be64(0);
}

// A count the file could not hold means a rebuild, not a huge reservation.
void test_bw_table::damaged_counts()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    {
        bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_plain);
        for (int i = 0; i < 4; ++i)
            table.amend_record(record(QStringLiteral("r%1").arg(i), QString()));
        table.delete_record(QStringLiteral("r1"));
    }
    write_all(file(name), bytes);
    bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_plain);
    QCOMPARE(table.find_row_number(QStringLiteral("r3")), 3);
    QCOMPARE(read_unused(file(QStringLiteral("dbunused"))), QList<qint64>({1}));
}

// An index file of megabytes is read a piece at a time: ids that straddle two
// pieces are whole, and the index is taken as it is, not rebuilt.
void test_bw_table::index_of_many_megabytes()
{
    const int count = 20000;
    const auto id = [](int i) { return QStringLiteral("a-long-record-id-so-that-the-index-grows-fast-%1").arg(i, 6, 10, QLatin1Char('0')); };
    {
        bw_table table(nullptr, folder, 1000, QStringLiteral("user"), et_plain);
        table.begin_batch();
        for (int i = 0; i < count; ++i)
            table.amend_record(record(id(i), QString()));
        QVERIFY(table.end_batch());
    }
    QVERIFY(QFileInfo(file(QStringLiteral("dbhash"))).size() > 2 * 1024 * 1024);
    // Block 0 now names its first record otherwise: only a rebuild would see it.
    QByteArray block = read_all(file(QStringLiteral("0.bwdb")));
    block.replace(id(0).toUtf8(), "renamed");
    write_all(file(QStringLiteral("0.bwdb")), block);

    bw_table table(nullptr, folder, 1000, QStringLiteral("user"), et_plain);
    QCOMPARE(table.find_row_number(QStringLiteral("renamed")), -1);
    for (int i = 0; i < count; ++i)
        QCOMPARE(table.find_row_number(id(i)), i);
}

void test_bw_table::block_with_too_many_lines()
{
    QDir().mkpath(folder);
    QStringList block_0;
    for (int i = 0; i < 5; ++i)
        block_0 << record(QStringLiteral("a%1").arg(i), QString());
    write_all(file(QStringLiteral("0.bwdb")), block_0.join(sep).toUtf8());
    write_all(file(QStringLiteral("1.bwdb")), record(QStringLiteral("b0"), QString()).toUtf8());
    bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_plain);
    QVERIFY(day_log().contains(QStringLiteral("Table block has more lines than rows per block; the lines beyond are "
                                              "not part of the table: ")
                               + file(QStringLiteral("0"))));
    QCOMPARE(table.max_records, 4);
    QCOMPARE(table.find_row_number(QStringLiteral("b0")), 3);
    QCOMPARE(table.find_row_number(QStringLiteral("a3")), -1);
    QCOMPARE(table.amend_record(record(QStringLiteral("n"), QString())), QStringLiteral("n"));
    QCOMPARE(table.find_row_number(QStringLiteral("n")), 4);
    QVERIFY(!table.get_record(QStringLiteral("b0")).isEmpty());
}

void test_bw_table::leftovers_of_killed_writes()
{
    QDir().mkpath(folder);
    const QStringList own = {"users0.bwdb.bwtmp.Ab12Cd", "usersdbhash.bwtmp.xYz789", "usersdbunused.bwtmp.QQQQQQ"};
    const QStringList others = {"accounts0.bwdb.bwtmp.Ab12Cd", "users0.bwdb", "notes.bwtmp.Ab12Cd"};
    for (const QString &name : own + others)
        write_all(folder + QLatin1Char('/') + name, record(QStringLiteral("a"), QString()).toUtf8());
    bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_plain);
    for (const QString &name : own)
        QVERIFY2(!QFile::exists(folder + QLatin1Char('/') + name), qPrintable(name));
    for (const QString &name : others)
        QVERIFY2(QFile::exists(folder + QLatin1Char('/') + name), qPrintable(name));
}

namespace {
const int crash_rounds = 102;
const int rows_per_crash_block = 4;
const int child_read_timeout_ms = 20000;
}

// A writer is killed at a random moment, again and again; after each kill the
// table must hold every change whose call returned, and of the changes under
// way (one, or a batch) nothing but their own values. A third of the kills
// follow the child's word that it is bringing its files up to date, so that
// they land while blocks, index files and journal are being written; the rest
// land mostly while changes are appended to the journal.
void test_bw_table::killed_writer_loses_nothing()
{
    QHash<QString, QString> live;   // bwid to its value
    QSet<QString> deleted;
    QRandomGenerator random(20261212);
    int kills_in_changes = 0;
    int kills_in_applying = 0;
    // The killed writers leave their temporary folders behind: they go in here.
    QTemporaryDir writers_temp;
    QVERIFY(writers_temp.isValid());
    for (int round = 0; round < crash_rounds; ++round) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BW_TEST_CHILD"), QStringLiteral("writer"));
        environment.insert(QStringLiteral("TMPDIR"), writers_temp.path());
        environment.insert(QStringLiteral("BW_TEST_TABLE"), folder);
        environment.insert(QStringLiteral("BW_TEST_ROUND"), QString::number(round));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForStarted());
        const bool at_apply = round % 3 == 0;
        const int wanted = 3 + random.bounded(120);
        QByteArray output;
        while (output.count("done\n") < wanted && !(at_apply && output.count("done\n") >= 3 && output.endsWith("apply\n"))) {
            QVERIFY2(child.waitForReadyRead(child_read_timeout_ms), output.right(300).constData());
            output += child.readAllStandardOutput();
        }
        child.kill();
        QVERIFY(child.waitForFinished());
        output += child.readAllStandardOutput();

        // "op id value" before each call, "done" once it returned, or once
        // the batch it belongs to ended; "apply" and "applied" around the
        // bringing up to date of the files.
        QList<QStringList> in_flight;
        bool applying = false;
        for (const QByteArray &line : output.split('\n')) {
            const QStringList parts = QString::fromUtf8(line).split(QLatin1Char(' '));
            if (parts.first() == QLatin1String("done")) {
                for (const QStringList &op : std::as_const(in_flight)) {
                    if (op.at(0) == QLatin1String("delete")) {
                        live.remove(op.at(1));
                        deleted.insert(op.at(1));
                    } else {
                        live.insert(op.at(1), op.at(2));
                        deleted.remove(op.at(1));
                    }
                }
                in_flight.clear();
                applying = false;
            } else if (parts.first() == QLatin1String("apply")) {
                applying = true;
            } else if (parts.first() == QLatin1String("applied")) {
                applying = false;
            } else if (parts.size() == 3) {
                in_flight.append(parts);
            }
        }
        if (applying)
            ++kills_in_applying;
        else if (!in_flight.isEmpty())
            ++kills_in_changes;
        // An id under way may hold its old value, any value given it under way, or be gone.
        QHash<QString, QSet<QString>> uncertain;
        for (const QStringList &op : std::as_const(in_flight)) {
            QSet<QString> &values = uncertain[op.at(1)];
            if (live.contains(op.at(1)))
                values.insert(live.value(op.at(1)));
            if (op.at(0) != QLatin1String("delete"))
                values.insert(op.at(2));
        }

        bw_table table(nullptr, folder, rows_per_crash_block, QStringLiteral("user"), et_encrypted);
        QHash<QString, qint64> rows_seen;
        for (qint64 row = 0; row < table.max_records; ++row) {
            const QString id = bw_string(table.get_record_at(row)).get_string(QStringLiteral("bwid"));
            if (id.isEmpty())
                continue;
            QVERIFY2(!rows_seen.contains(id), qPrintable(QStringLiteral("round %1: %2 twice").arg(round).arg(id)));
            rows_seen.insert(id, row);
            QCOMPARE(table.find_row_number(id), row);
            QVERIFY2(live.contains(id) || uncertain.contains(id),
                     qPrintable(QStringLiteral("round %1: %2 back").arg(round).arg(id)));
        }
        for (auto it = live.cbegin(); it != live.cend(); ++it) {
            if (uncertain.contains(it.key()))
                continue;
            QVERIFY2(rows_seen.contains(it.key()), qPrintable(QStringLiteral("round %1: %2 lost").arg(round).arg(it.key())));
            QCOMPARE(name_at(table, rows_seen.value(it.key())), it.value());
        }
        // The changes under way may have landed or not; what the table holds now counts.
        for (auto it = uncertain.cbegin(); it != uncertain.cend(); ++it) {
            if (rows_seen.contains(it.key())) {
                const QString value = name_at(table, rows_seen.value(it.key()));
                QVERIFY2(it->contains(value), qPrintable(QStringLiteral("round %1: %2 holds %3").arg(round).arg(it.key(), value)));
                live.insert(it.key(), value);
                deleted.remove(it.key());
            } else {
                live.remove(it.key());
                deleted.insert(it.key());
            }
        }
    }
    QVERIFY(!live.isEmpty());
    qInfo("kills among journal appends: %d, while files were brought up to date: %d", kills_in_changes,
          kills_in_applying);
    // Both kinds of landing happened often enough to count.
    QVERIFY2(kills_in_changes >= 10, qPrintable(QString::number(kills_in_changes)));
    QVERIFY2(kills_in_applying >= 10, qPrintable(QString::number(kills_in_applying)));
}

// Three blocks of long records, read through once, changed and written.
void test_bw_table::random_get_reads_its_record_alone()
{
    bw_table table(nullptr, folder, 50, QStringLiteral("user"), et_encrypted);
    const QString padding(600, QLatin1Char('x'));
    for (int i = 0; i < 150; ++i)
        table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("n%1 ").arg(i) + padding));
    QVERIFY(table.flush());
    for (qint64 row = 0; row < table.max_records; ++row)
        QVERIFY(name_at(table, row).startsWith(QStringLiteral("n%1 ").arg(row)));
    // Lines of other lengths in every block, now written.
    table.begin_batch();
    for (int i : {3, 70, 120})
        table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("changed %1").arg(i)));
    QVERIFY(table.end_batch());

    // Rows at random, never the one after the last: a block is some 50 KB.
    const QList<int> rows{140, 5, 77, 3, 120, 33, 99, 70, 0, 149, 60};
    for (int row : rows) {
        const qint64 before = bytes_read();
        const QString name = name_at(table, row);
        QVERIFY2(bytes_read() - before < 2000, qPrintable(QString::number(bytes_read() - before)));
        QCOMPARE(name, row == 3 || row == 70 || row == 120 ? QStringLiteral("changed %1").arg(row)
                                                           : QStringLiteral("n%1 ").arg(row) + padding);
    }
    QCOMPARE(day_log(), QString());
}

// The places of the lines are the table's own; a file written by another
// hand reads whole once more.
void test_bw_table::record_read_alone_from_a_changed_file()
{
    bw_table table(nullptr, folder, 10, QStringLiteral("user"), et_encrypted);
    for (int i = 0; i < 20; ++i)
        table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("n%1").arg(i)));
    QVERIFY(table.flush());
    QCOMPARE(name_at(table, 2), QStringLiteral("n2"));
    {
        bw_table other(nullptr, folder + QStringLiteral("_other"), 10, QStringLiteral("user"), et_encrypted);
        for (int i = 0; i < 10; ++i)
            other.amend_record(record(QStringLiteral("r%1").arg(i), i == 0 ? QStringLiteral("a longer first name")
                                                                           : QStringLiteral("m%1").arg(i)));
    }
    // A second table's block in this one's place, its lines further on: the
    // place known for row 6 holds another line's bytes.
    write_all(file(QStringLiteral("0.bwdb")),
              read_all(dir->path() + QStringLiteral("/db/users_other/users_other0.bwdb")));
    // The other block read through, so that the first is no longer at hand.
    QCOMPARE(name_at(table, 11), QStringLiteral("n11"));
    QCOMPARE(name_at(table, 12), QStringLiteral("n12"));
    QCOMPARE(name_at(table, 6), QStringLiteral("m6"));
    QCOMPARE(name_at(table, 0), QStringLiteral("a longer first name"));

    // So too for a batch: block 1 is written anew by another hand, at the
    // same length, after its lines' places were learnt; a change to it keeps
    // the lines the file holds now.
    const qsizetype length = read_all(file(QStringLiteral("1.bwdb"))).size();
    QStringList lines;
    for (int i = 10; i < 19; ++i)
        lines << record(QStringLiteral("r%1").arg(i), QStringLiteral("x"));
    const QString last_without_name = record(QStringLiteral("r19"), QString());
    const qsizetype short_by = length - (lines.join(sep) + sep + last_without_name).toUtf8().size();
    QVERIFY(short_by > 0);
    lines << record(QStringLiteral("r19"), QString(short_by, QLatin1Char('p')));
    write_all(file(QStringLiteral("1.bwdb")), lines.join(sep).toUtf8());
    QCOMPARE(read_all(file(QStringLiteral("1.bwdb"))).size(), length);
    table.begin_batch();
    table.amend_record(record(QStringLiteral("r13"), QStringLiteral("changed")));
    QVERIFY(table.end_batch());
    bw_table reopened(nullptr, folder, 10, QStringLiteral("user"), et_encrypted);
    for (bw_table *t : {&table, &reopened}) {
        QCOMPARE(name_at(*t, 10), QStringLiteral("x"));
        QCOMPARE(name_at(*t, 13), QStringLiteral("changed"));
        QCOMPARE(name_at(*t, 14), QStringLiteral("x"));
        QCOMPARE(name_at(*t, 19), QString(short_by, QLatin1Char('p')));
    }
}

// Where the lines' places are known, a batch's end reads of a block only
// the lines from its first change on: not the block, some 50 KB.
void test_bw_table::batch_reads_what_follows_its_first_change()
{
    const QString padding(600, QLatin1Char('x'));
    {
        bw_table table(nullptr, folder, 50, QStringLiteral("user"), et_encrypted);
        for (int i = 0; i < 50; ++i)
            table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("n%1 ").arg(i) + padding));
        QVERIFY(table.flush());
        // A line shorter, another longer: the last line moves.
        table.begin_batch();
        table.amend_record(record(QStringLiteral("r47"), QStringLiteral("short")));
        table.amend_record(record(QStringLiteral("r48"), QStringLiteral("longer ") + padding));
        const qint64 before = bytes_read();
        QVERIFY(table.end_batch());
        QVERIFY2(bytes_read() - before < 5000, qPrintable(QString::number(bytes_read() - before)));
    }
    bw_table reopened(nullptr, folder, 50, QStringLiteral("user"), et_encrypted);
    for (qint64 row = 0; row < 50; ++row)
        QCOMPARE(name_at(reopened, row), row == 47   ? QStringLiteral("short")
                                         : row == 48 ? QStringLiteral("longer ") + padding
                                                     : QStringLiteral("n%1 ").arg(row) + padding);
    QCOMPARE(day_log(), QString());
}

// Records of pictures are megabytes each: a block of them is read a line at
// a time, and neither the table nor its writes keep a whole block or a
// buffer of its size.
void test_bw_table::a_block_of_large_records_is_not_kept()
{
    const int count = 8;
    const qsizetype record_size = 3 * 1024 * 1024;
    const auto large = [&](int i, QChar fill) {
        return record(QStringLiteral("r%1").arg(i), QStringLiteral("n%1 ").arg(i) + QString(record_size, fill));
    };
    {
        bw_table table(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
        for (int i = 0; i < count; ++i)
            table.amend_record(large(i, QLatin1Char('x')));
        QVERIFY(table.flush());
    }
    const qint64 block_size = QFileInfo(file(QStringLiteral("0.bwdb"))).size();
    // What the table may hold at most, far from the block: the buffer of one
    // line read alone, and of one group of changes written.
    const qint64 line_size = block_size / count;
    QVERIFY(line_size > record_size);
    const qint64 most = block_size / 2;
    malloc_trim(0);
    const qint64 before = heap_bytes();
    const auto held = [&] { return QStringLiteral("%1 bytes held, a line %2").arg(heap_bytes() - before).arg(line_size); };
    {
        bw_table table(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
        QVERIFY2(heap_bytes() - before < most, qPrintable(held()));
        // Rows one after the other, as the editor reads them when it opens.
        for (qint64 row = 0; row < count; ++row) {
            const qint64 read_before = bytes_read();
            QVERIFY(name_at(table, row).startsWith(QStringLiteral("n%1 x").arg(row)));
            QVERIFY2(bytes_read() - read_before < 2 * line_size, qPrintable(QString::number(bytes_read() - read_before)));
            QVERIFY2(heap_bytes() - before < most, qPrintable(held()));
        }
        // A record changed in the block's middle, then one added: written,
        // the table keeps no buffer of the block's size, only its group of changes.
        table.amend_record(large(1, QLatin1Char('y')));
        table.amend_record(large(count, QLatin1Char('z')));
        QVERIFY(table.flush());
        QVERIFY2(heap_bytes() - before < most, qPrintable(held()));
        QVERIFY(name_at(table, 1).startsWith(QStringLiteral("n1 y")));
        QVERIFY(name_at(table, 2).startsWith(QStringLiteral("n2 x")));
    }
    bw_table reopened(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
    QCOMPARE(reopened.max_records, qint64(count + 1));
    for (qint64 row = 0; row <= count; ++row)
        QVERIFY(name_at(reopened, row).startsWith(QStringLiteral("n%1 %2").arg(row).arg(row == 1 ? 'y' : row == count ? 'z' : 'x')));
    QCOMPARE(day_log(), QString());
}

void test_bw_table::batch_writes_each_block_once()
{
    {
        bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_plain);
        for (int i = 0; i < 9; ++i)
            table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("0")));
    }
    bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_plain);
    const QByteArray block_1 = read_all(file(QStringLiteral("1.bwdb")));
    const QByteArray block_0 = read_all(file(QStringLiteral("0.bwdb")));
    const QByteArray index = read_all(file(QStringLiteral("dbhash")));
    table.begin_batch();
    for (int i : {0, 1, 2, 3})
        QCOMPARE(table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("1"))), QStringLiteral("r%1").arg(i));
    QVERIFY(table.delete_record(QStringLiteral("r4")));
    // Nothing reaches a file before the end of the batch, not even the journal.
    QCOMPARE(read_all(file(QStringLiteral("0.bwdb"))), block_0);
    QCOMPARE(read_all(file(QStringLiteral("1.bwdb"))), block_1);
    QVERIFY(!QFile::exists(file(QStringLiteral("dbjournal"))));
    QCOMPARE(name_at(table, 3), QStringLiteral("1"));
    QCOMPARE(table.get_record_at(4), QString());
    QVERIFY(table.end_batch());
    QVERIFY(read_all(file(QStringLiteral("0.bwdb"))).contains("<name>1</name>"));
    QVERIFY(read_all(file(QStringLiteral("1.bwdb"))).contains("<name>1</name>"));
    // The index files follow with the flush; until then the journal covers them.
    QVERIFY(QFile::exists(file(QStringLiteral("dbjournal"))));
    QCOMPARE(read_all(file(QStringLiteral("dbhash"))), index);
    QVERIFY(table.flush());
    QVERIFY(read_all(file(QStringLiteral("dbhash"))) != index);
    QVERIFY(!QFile::exists(file(QStringLiteral("dbjournal"))));
    bw_table reopened(nullptr, folder, 3, QStringLiteral("user"), et_plain);
    QCOMPARE(name_at(reopened, 3), QStringLiteral("1"));
    QCOMPARE(reopened.find_row_number(QStringLiteral("r4")), -1);
    QCOMPARE(reopened.get_record_at(4), QString());
}

void test_bw_table::rebuild_goes_on_after_a_failed_write()
{
    QDir().mkpath(folder);
    const QString without_id = QString::fromLatin1(QByteArray("<name>no id</name>").toBase64());
    write_all(file(QStringLiteral("0.bwdb")),
              QStringList({without_id, record(QStringLiteral("a"), QString()), record(QStringLiteral("b"), QString())})
                  .join(sep)
                  .toUtf8());
    // An unchangeable folder takes no new file, so the emptied block cannot be written.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
        QSKIP("the folder cannot be made unchangeable here");
    bw_table table(nullptr, folder, 10, QStringLiteral("user"), et_plain);
    QCOMPARE(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder}), 0);
    QVERIFY(day_log().contains(QStringLiteral("Table could not empty a line without bwid. Path: ") + file(QString())
                               + QStringLiteral(" Row: 0")));
    QCOMPARE(table.find_row_number(QStringLiteral("a")), 1);
    QCOMPARE(table.find_row_number(QStringLiteral("b")), 2);
    // The row still holds its record, so it is not free.
    QVERIFY(table.flush());
    QCOMPARE(read_unused(file(QStringLiteral("dbunused"))), QList<qint64>());
}

void test_bw_table::index_saved_when_idle()
{
    bw_table table(nullptr, folder, 3, QStringLiteral("user"), et_plain);
    table.amend_record(record(QStringLiteral("a"), QString()));
    table.amend_record(record(QStringLiteral("b"), QString()));
    QVERIFY(QFile::exists(file(QStringLiteral("dbjournal"))));
    QVERIFY(!QFile::exists(file(QStringLiteral("0.bwdb"))));
    QTRY_VERIFY(QFile::exists(file(QStringLiteral("0.bwdb"))));
    QVERIFY(read_all(file(QStringLiteral("0.bwdb"))).contains("<bwid>b</bwid>"));
    // The index files wait for the closing; the journal covers them meanwhile.
    QCOMPARE(read_all(file(QStringLiteral("dbhash"))), be32(0));
    bw_table reopened(nullptr, folder, 3, QStringLiteral("user"), et_plain);
    QCOMPARE(reopened.find_row_number(QStringLiteral("b")), 1);
}

// A run of changes long enough for the journal to pass the size at which it
// is emptied: the index files are written then only when the run changed
// which ids the table holds, not for changes to the records it has; either
// way the journal is emptied and the table opens again as it was left.
void test_bw_table::a_long_run_of_changes_writes_the_index_only_when_it_changed_data()
{
    QTest::addColumn<bool>("new_record");
    QTest::addColumn<bool>("deleted_record");
    QTest::addColumn<int>("index_writes");

    QTest::newRow("changes only") << false << false << 0;
    QTest::newRow("a new record among them") << true << false << 2;
    QTest::newRow("a record deleted among them") << false << true << 2;
}

void test_bw_table::a_long_run_of_changes_writes_the_index_only_when_it_changed()
{
    QFETCH(bool, new_record);
    QFETCH(bool, deleted_record);
    QFETCH(int, index_writes);
    const int records = 20;
    {
        bw_table table(nullptr, folder, 10, QStringLiteral("user"), et_plain);
        for (int i = 0; i < records; ++i)
            table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("0")));
    }
    static QStringList steps;
    steps.clear();
    bw_table::file_step_hook = [](const char *step, const QString &) { steps << QString::fromLatin1(step); };
    const QString filler(64 * 1024, QLatin1Char('x'));
    bw_table table(nullptr, folder, 10, QStringLiteral("user"), et_plain);
    if (new_record)
        table.amend_record(record(QStringLiteral("new"), QStringLiteral("new")));
    if (deleted_record)
        QVERIFY(table.delete_record(QStringLiteral("r3")));
    // Until the journal has passed its largest size and been emptied.
    int change = 0;
    while (!steps.contains(QStringLiteral("journal removed")) && change < 10000) {
        table.amend_record(record(QStringLiteral("r%1").arg(10 + change % 10), QString::number(change) + filler));
        ++change;
    }
    bw_table::file_step_hook = nullptr;
    QVERIFY(steps.contains(QStringLiteral("journal removed")));
    QCOMPARE(steps.count(QStringLiteral("index")), index_writes);
    QVERIFY(!QFile::exists(file(QStringLiteral("dbjournal"))));

    // The index files on disk are the table's own: it opens without rebuilding them.
    bw_table reopened(nullptr, folder, 10, QStringLiteral("user"), et_plain);
    QVERIFY(!day_log().contains(QStringLiteral("recreated")));
    for (int i = 0; i < records; ++i) {
        const QString id = QStringLiteral("r%1").arg(i);
        if (deleted_record && i == 3) {
            QCOMPARE(reopened.find_row_number(id), -1);
            continue;
        }
        QCOMPARE(reopened.find_row_number(id), qint64(i));
    }
    QCOMPARE(reopened.find_row_number(QStringLiteral("new")), new_record ? qint64(records) : qint64(-1));
    const int last = change - 1;
    QVERIFY(name_at(reopened, 10 + last % 10).startsWith(QString::number(last) + QLatin1Char('x')));
}

// Past the journal's limit the changes go into their blocks a group at a
// change, however many there are: no change waits for them all. They all get
// there, and the table opens again with each record as last changed.
void test_bw_table::a_change_past_the_journal_limit_writes_one_group_of_blocks()
{
    static int groups = 0;
    bw_table::file_step_hook = [](const char *step, const QString &) {
        if (QByteArrayView(step) == "redo")
            ++groups;
    };
    const QString filler(64 * 1024, QLatin1Char('x'));
    const int records = 300;
    const int changes = 700;
    int most = 0;
    int changes_writing = 0;
    {
        bw_table table(nullptr, folder, 1, QStringLiteral("user"), et_plain);
        for (int change = 0; change < changes; ++change) {
            groups = 0;
            table.amend_record(record(QStringLiteral("r%1").arg(change % records), QString::number(change) + filler));
            most = std::max(most, groups);
            changes_writing += groups > 0 ? 1 : 0;
        }
        bw_table::file_step_hook = nullptr;
    }
    QCOMPARE(most, 1);
    QVERIFY2(changes_writing > 2, qPrintable(QString::number(changes_writing)));
    bw_table reopened(nullptr, folder, 1, QStringLiteral("user"), et_plain);
    for (int i = 0; i < records; ++i) {
        const int last = i + records * ((changes - 1 - i) / records);
        QVERIFY2(name_at(reopened, i).startsWith(QString::number(last) + QLatin1Char('x')), qPrintable(QString::number(i)));
    }
}

// Records of megabytes (a screen of pictures) in one block: past the
// journal's limit a change writes a group's worth of them, never all those
// waiting at once, which held one change for them all.
void test_bw_table::large_records_past_the_journal_limit_go_into_their_block_a_group_at_a_change()
{
    const QString filler(3 * 1024 * 1024, QLatin1Char('x'));
    const int records = 12;
    const QString block = folder + QStringLiteral("/users0.bwdb");
    qint64 most = 0;
    {
        bw_table table(nullptr, folder, 100, QStringLiteral("user"), et_plain);
        for (int i = 0; i < records; ++i) {
            const qint64 before = QFileInfo(block).size();
            table.amend_record(record(QStringLiteral("r%1").arg(i), QString::number(i) + filler));
            most = std::max(most, QFileInfo(block).size() - before);
        }
    }
    // Six records pass the limit: one change wrote all six before. A group
    // stops once it holds 8 MB, three of these.
    QVERIFY2(most > 0 && most < 4 * filler.size(), qPrintable(QString::number(most)));
    bw_table reopened(nullptr, folder, 100, QStringLiteral("user"), et_plain);
    for (int i = 0; i < records; ++i)
        QCOMPARE(name_at(reopened, i), QString::number(i) + filler);
}

// A burst of changes past the journal limit writes a group of blocks at each
// change, through the redo body. The body, and the buffer a change's journal
// entry is made in, are kept from change to change, not made afresh: for
// screens of pictures that was some ten megabytes of new memory at every
// change, a page fault each four kilobytes. The apply that ends the burst
// lets them go.
void test_bw_table::a_burst_of_large_changes_keeps_one_redo_body()
{
    const QString filler(5 * 1024 * 1024, QLatin1Char('x'));
    QStringList records;
    for (int i = 0; i < 12; ++i)
        records << record(QStringLiteral("r%1").arg(i), QString::number(i) + filler);
    const auto minor_faults = [] {
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        return qint64(usage.ru_minflt);
    };
    malloc_trim(0);
    const qint64 before = heap_bytes();
    bw_table table(nullptr, folder, 100, QStringLiteral("user"), et_plain);
    // The fourth passes the journal's limit and writes the first group.
    for (int i = 0; i < 4; ++i)
        table.amend_record(records.at(i));
    const qint64 faults_before = minor_faults();
    for (int i = 4; i < 12; ++i)
        table.amend_record(records.at(i));
    // Eight changes, a group of two records at every other: a body made
    // afresh for each group is 2,560 pages, an entry for each change 1,280.
    const qint64 fresh_pages = minor_faults() - faults_before;
    QVERIFY2(fresh_pages < 3 * 1280, qPrintable(QString::number(fresh_pages)));
    // The burst ends: neither is held past it.
    QVERIFY(table.flush());
    QVERIFY2(heap_bytes() - before < 1024 * 1024, qPrintable(QString::number(heap_bytes() - before)));
    bw_table reopened(nullptr, folder, 100, QStringLiteral("user"), et_plain);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(name_at(reopened, i), QString::number(i) + filler);
}

namespace {
// The folder as a killed program leaves it: the journal holds changes that
// are not in the blocks yet. The journal's entries, one per change: r0 to r5
// new (rows 0 to 5), r2 changed, r1 deleted, r6 new (in the free row 1).
QByteArray journal_of_a_killed_program(const QString &from, const QString &to)
{
    {
        bw_table table(nullptr, from, 4, QStringLiteral("user"), et_encrypted);
        table.amend_record(record(QStringLiteral("r0"), QStringLiteral("flushed")));
        table.flush();
        for (int i = 1; i < 6; ++i)
            table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("0")));
        table.amend_record(record(QStringLiteral("r2"), QStringLiteral("changed")));
        table.delete_record(QStringLiteral("r1"));
        table.amend_record(record(QStringLiteral("r6"), QStringLiteral("last")));
        QDir().mkpath(to);
        for (const QString &name : QDir(from).entryList(QDir::Files))
            QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
    }
    return read_all(to + QStringLiteral("/usersdbjournal"));
}
}

void test_bw_table::journal_left_by_a_crash_data()
{
    QTest::addColumn<int>("cut");        // bytes taken off the end of the journal
    QTest::addColumn<QByteArray>("tail");  // bytes put at its end after the cut
    QTest::addColumn<bool>("last_kept");
    QTest::newRow("whole") << 0 << QByteArray() << true;
    QTest::newRow("torn last entry") << 5 << QByteArray() << false;
    QTest::newRow("torn in the length") << 0 << QByteArray("\0\0", 2) << true;
    QTest::newRow("last entry damaged") << 1 << QByteArray("?") << false;
    QTest::newRow("length beyond the end") << 0 << QByteArray("\x7f\xff\xff\xff\0\0\0\0a", 9) << true;
}

// Every change in the journal up to a torn or damaged last entry is there
// after the next opening, and the journal is gone once applied.
void test_bw_table::journal_left_by_a_crash()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, tail);
    QFETCH(bool, last_kept);
    const QString crashed = dir->path() + QStringLiteral("/crashed/users");
    QByteArray journal = journal_of_a_killed_program(folder, crashed);
    QVERIFY(!journal.isEmpty());
    QVERIFY(!read_all(crashed + QStringLiteral("/users1.bwdb")).size());
    journal.chop(cut);
    write_all(crashed + QStringLiteral("/usersdbjournal"), journal + tail);
    program->clear_day_logs();

    bw_table table(nullptr, crashed, 4, QStringLiteral("user"), et_encrypted);
    QCOMPARE(table.max_records, 6);
    QCOMPARE(name_at(table, 0), QStringLiteral("flushed"));
    QCOMPARE(bw_string(table.get_record(QStringLiteral("r2"))).get_string(QStringLiteral("name")), QStringLiteral("changed"));
    QCOMPARE(table.find_row_number(QStringLiteral("r5")), 5);
    QCOMPARE(table.find_row_number(QStringLiteral("r1")), -1);
    QCOMPARE(table.find_row_number(QStringLiteral("r6")), last_kept ? 1 : -1);
    QCOMPARE(table.get_record_at(1).isEmpty(), !last_kept);
    QCOMPARE(day_log().contains(QStringLiteral("Table dropped the torn end of its journal: ")), cut > 0 || !tail.isEmpty());
    QVERIFY(!QFile::exists(crashed + QStringLiteral("/usersdbjournal")));
    // The files alone say the same to a table that has no journal to read.
    bw_table reopened(nullptr, crashed, 4, QStringLiteral("user"), et_encrypted);
    QCOMPARE(reopened.find_row_number(QStringLiteral("r5")), 5);
    QCOMPARE(reopened.find_row_number(QStringLiteral("r6")), last_kept ? 1 : -1);
    QCOMPARE(reopened.amend_record(record(QStringLiteral("n"), QString())), QStringLiteral("n"));
    QCOMPARE(reopened.find_row_number(QStringLiteral("n")), last_kept ? 6 : 1);
}

// A program killed after writing the blocks and index but before emptying
// the journal leaves changes that are already in the files: applying them
// again lists no row as free twice and brings back no deleted record.
void test_bw_table::journal_applied_again()
{
    const QString crashed = dir->path() + QStringLiteral("/crashed/users");
    const QByteArray journal = journal_of_a_killed_program(folder, crashed);
    { bw_table applied(nullptr, crashed, 4, QStringLiteral("user"), et_encrypted); }
    const QByteArray block_0 = read_all(crashed + QStringLiteral("/users0.bwdb"));
    write_all(crashed + QStringLiteral("/usersdbjournal"), journal);
    bw_table table(nullptr, crashed, 4, QStringLiteral("user"), et_encrypted);
    QCOMPARE(table.find_row_number(QStringLiteral("r1")), -1);
    QCOMPARE(table.find_row_number(QStringLiteral("r6")), 1);
    QVERIFY(table.flush());
    QCOMPARE(read_all(crashed + QStringLiteral("/users0.bwdb")), block_0);
    const QList<qint64> free_rows = read_unused(crashed + QStringLiteral("/usersdbunused"));
    QCOMPARE(QSet<qint64>(free_rows.cbegin(), free_rows.cend()).size(), free_rows.size());
    QHash<QString, qint64> seen;
    for (qint64 row = 0; row < table.max_records; ++row) {
        const QString id = bw_string(table.get_record_at(row)).get_string(QStringLiteral("bwid"));
        QVERIFY2(id.isEmpty() || !seen.contains(id), qPrintable(id));
        if (!id.isEmpty())
            seen.insert(id, row);
        QCOMPARE(free_rows.contains(row), id.isEmpty());
    }
}

namespace {
const int rows_per_cut_block = 4;

// Ten records in three blocks, flushed.
void write_uncut_table(const QString &folder)
{
    bw_table table(nullptr, folder, rows_per_cut_block, QStringLiteral("user"), et_plain);
    for (int i = 0; i < 10; ++i)
        table.amend_record(record(QStringLiteral("r%1").arg(i), QStringLiteral("name-%1").arg(i)));
}

// Block 0 gets a longer line and a shorter one, shorter in all; block 1 a
// line of the same length; block 2 a deleted row taken again and two lines
// more; block 3 is new.
void change_in_one_batch(bw_table &table)
{
    table.begin_batch();
    table.amend_record(record(QStringLiteral("r1"), QStringLiteral("name-1+")));
    table.amend_record(record(QStringLiteral("r2"), QStringLiteral("n2")));
    table.amend_record(record(QStringLiteral("r5"), QStringLiteral("NAME-5")));
    table.delete_record(QStringLiteral("r9"));
    for (const char *id : {"n-a", "n-b", "n-c", "n-d"})
        table.amend_record(record(QString::fromLatin1(id), QStringLiteral("new")));
    table.end_batch();
}

QMap<QString, QString> names_by_id(bw_table &table)
{
    QMap<QString, QString> names;
    for (qint64 row = 0; row < table.max_records; ++row) {
        const bw_string stored(table.get_record_at(row));
        const QString id = stored.get_string(QStringLiteral("bwid"));
        if (id.isEmpty())
            continue;
        if (names.contains(id) || table.find_row_number(id) != row)
            names.insert(QStringLiteral("misplaced"), id);
        names.insert(id, stored.get_string(QStringLiteral("name")));
    }
    return names;
}

QList<QByteArray> block_files(const QString &folder)
{
    QList<QByteArray> blocks;
    for (int b = 0; QFile::exists(folder + QStringLiteral("/users%1.bwdb").arg(b)); ++b)
        blocks.append(read_all(folder + QStringLiteral("/users%1.bwdb").arg(b)));
    return blocks;
}

void copy_folder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
}
}

// The batch, then a flush, cut by a crash before each step that writes,
// syncs or removes a file, one after the other; a block about to be written
// is also found torn, its first new bytes written and not the rest. Before
// the journal's write the table opens as before the batch, from there on as
// after it, whole, in its records and in its block files' bytes. The table
// that is cut has read its blocks before the batch, and so knows where their
// lines lie, or has not.
void test_bw_table::batch_cut_at_each_step_data()
{
    QTest::addColumn<bool>("places_known");
    QTest::newRow("blocks read whole at the batch's end") << false;
    QTest::newRow("lines' places known") << true;
}

void test_bw_table::batch_cut_at_each_step()
{
    QFETCH(bool, places_known);
    const QString uncut = dir->path() + QStringLiteral("/uncut/users");
    write_uncut_table(uncut);
    const QString reference = dir->path() + QStringLiteral("/reference/users");
    copy_folder(uncut, reference);
    QMap<QString, QString> before, after;
    QList<QByteArray> blocks_before, blocks_after;
    {
        bw_table table(nullptr, reference, rows_per_cut_block, QStringLiteral("user"), et_plain);
        before = names_by_id(table);
        blocks_before = block_files(reference);
        change_in_one_batch(table);
        QVERIFY(table.flush());
        after = names_by_id(table);
    }
    blocks_after = block_files(reference);
    QCOMPARE(before.size(), 10);
    QCOMPARE(after.size(), 13);
    QCOMPARE(after.value(QStringLiteral("r1")), QStringLiteral("name-1+"));
    QCOMPARE(blocks_after.size(), 4);
    QVERIFY(blocks_after.at(0).size() < blocks_before.at(0).size());
    QCOMPARE(blocks_after.at(1).size(), blocks_before.at(1).size());

    QStringList steps_seen;
    bool whole = false;
    for (int cut = 0; !whole && cut < 40; ++cut) {
        for (const bool torn : {false, true}) {
            const QString crashed = dir->path() + QStringLiteral("/cut%1%2/users").arg(cut).arg(torn ? "t" : "");
            copy_folder(uncut, crashed);
            qputenv("BW_TEST_TABLE", crashed.toUtf8());
            qputenv("BW_TEST_CUT", QByteArray::number(cut));
            qputenv("BW_TEST_PLACES_KNOWN", places_known ? "1" : "0");
            const bw_test::child_result child = bw_test::run_child(QStringLiteral("cutter"));
            QCOMPARE(child.exit_code, 0);
            const QList<QByteArray> said = child.output.trimmed().split('\t');
            whole = said.first() == "whole";
            if (whole)
                break;
            QCOMPARE(said.size(), 2);
            const QString step = QString::fromUtf8(said.at(0));
            if (!torn)
                steps_seen << step;
            const QString path = QString::fromUtf8(said.at(1));
            if (torn) {
                if (step != QLatin1String("block"))
                    continue;
                // What the crash left of the block: its first new bytes over the old ones.
                const int b = path.section(QLatin1String("/users"), -1).chopped(5).toInt();
                const QByteArray old = b < blocks_before.size() ? blocks_before.at(b) : QByteArray();
                const QByteArray &wanted = blocks_after.at(b);
                qsizetype same = 0;
                while (same < std::min(old.size(), wanted.size()) && old.at(same) == wanted.at(same))
                    ++same;
                const qsizetype written = same + (wanted.size() - same) / 2;
                write_all(path, wanted.left(written) + old.mid(written));
            }
            const bool as_after = cut > 0;
            const QString where = QStringLiteral("cut before %1 %2%3").arg(cut).arg(step, torn ? QStringLiteral(", torn") : QString());
            {
                bw_table table(nullptr, crashed, rows_per_cut_block, QStringLiteral("user"), et_plain);
                QVERIFY2(names_by_id(table) == (as_after ? after : before), qPrintable(where));
            }
            QVERIFY2(block_files(crashed) == (as_after ? blocks_after : blocks_before), qPrintable(where));
            QVERIFY2(!QFile::exists(crashed + QStringLiteral("/usersdbredo")), qPrintable(where));
        }
    }
    qunsetenv("BW_TEST_TABLE");
    qunsetenv("BW_TEST_CUT");
    qunsetenv("BW_TEST_PLACES_KNOWN");
    QVERIFY(whole);
    // The journal, the redo file before and after it is whole, each block and
    // its shortening, the redo marked done, the index files and the journal's end.
    QCOMPARE(steps_seen,
             QStringList({"journal", "redo", "redo length", "block", "truncate", "block", "block", "block",
                          "retire", "index", "index", "journal removed"}));
}

void test_bw_table::pictures_are_kept_apart_once_data()
{
    QTest::addColumn<QStringList>("values");  // the screen's pictures as its record carries them
    QTest::addColumn<int>("files");           // the pictures kept apart
    const QString eight = picture(8, 1);
    QString broken = eight;
    for (qsizetype at = 76; at < broken.size(); at += 77)
        broken.insert(at, QLatin1Char('\n'));
    // Eight kilobytes and one byte: two of padding, the last letter's low bits not zero.
    QString odd = picture(8, 2).chopped(4) + QStringLiteral("QR==");
    QTest::newRow("two pictures") << QStringList{eight, picture(8, 3)} << 2;
    QTest::newRow("the same picture twice") << QStringList{eight, eight} << 1;
    QTest::newRow("padded") << QStringList{picture(8, 2).chopped(4) + QStringLiteral("QQ==")} << 1;
    QTest::newRow("Base64 broken into lines stays") << QStringList{broken} << 0;
    QTest::newRow("Base64 that would not read back the same stays") << QStringList{odd} << 0;
    QTest::newRow("a short one stays") << QStringList{picture(2, 4)} << 0;
    QTest::newRow("one kept, one that stays") << QStringList{broken, picture(8, 3)} << 1;
}

// A record's pictures go into files of their own, each once, its line
// holding the rest: the record reads back as it was written, before the
// blocks are written and after the table opens again; a value that would
// not read back the same from its bytes stays in the line.
void test_bw_table::pictures_are_kept_apart_once()
{
    QFETCH(QStringList, values);
    QFETCH(int, files);
    const QString written = screen(QStringLiteral("s-1"), QStringLiteral("First"), values);
    {
        bw_table table(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
        QCOMPARE(table.amend_record(written), QStringLiteral("s-1"));
        QCOMPARE(table.get_record(QStringLiteral("s-1")), written);
        QCOMPARE(picture_files(folder).size(), files);
        // A second record of the same pictures takes no file of its own.
        QCOMPARE(table.amend_record(screen(QStringLiteral("s-2"), QStringLiteral("Second"), values)), QStringLiteral("s-2"));
        QCOMPARE(picture_files(folder).size(), files);
        QVERIFY(table.flush());
    }
    const QByteArray block = read_all(file(QStringLiteral("0.bwdb")));
    QVERIFY(block.startsWith(files > 0 ? "bw7e334bjn" : "bw9e334bjn"));
    for (const QString &name : picture_files(folder)) {
        QVERIFY(QFileInfo(folder + QLatin1Char('/') + name).size() <= 8 * 1024 + 1);
        // Enciphered: the noise's bytes are not there as they are.
        QVERIFY(!QByteArray::fromBase64(values.last().toLatin1()).startsWith(read_all(folder + QLatin1Char('/') + name).left(64)));
    }
    bw_table table(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
    QCOMPARE(table.get_record(QStringLiteral("s-1")), written);
    QByteArray bytes;
    table.get_record_bytes(QStringLiteral("s-1"), bytes);
    QCOMPARE(bytes, written.toUtf8());
    QCOMPARE(bw_string(table.get_record_at(1)).get_string(QStringLiteral("name")), QStringLiteral("Second"));
}

// A new name for a screen of six pictures (six hundred kilobytes on
// disk) writes its text alone: its pictures stay where they are, and a
// block's line after the record's written again.
void test_bw_table::a_change_to_a_record_of_pictures_writes_its_text_alone()
{
    QStringList pictures;
    for (quint32 n = 0; n < 6; ++n)
        pictures << picture(100, n + 10);
    bw_table table(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
    for (int n = 0; n < 3; ++n)
        QVERIFY(!table.amend_record(screen(QStringLiteral("s-%1").arg(n), QStringLiteral("Screen %1").arg(n), pictures)).isEmpty());
    QVERIFY(table.flush());
    const QStringList files = picture_files(folder);
    QCOMPARE(files.size(), 6);
    const qint64 before = bytes_written();
    const QString renamed = screen(QStringLiteral("s-0"), QStringLiteral("Renamed"), pictures);
    QCOMPARE(table.amend_record(renamed), QStringLiteral("s-0"));
    QVERIFY(table.flush());
    const qint64 written = bytes_written() - before;
    QVERIFY2(written < 64 * 1024, qPrintable(QStringLiteral("%1 bytes written").arg(written)));
    QCOMPARE(picture_files(folder), files);
    QCOMPARE(table.get_record(QStringLiteral("s-0")), renamed);
    QCOMPARE(bw_string(table.get_record(QStringLiteral("s-2"))).get_string(QStringLiteral("name")), QStringLiteral("Screen 2"));
}

// Eight screens of pictures in one block of five megabytes, as an older
// editor wrote them, each picture in its line: the first change to one
// writes the block again with every line's pictures taken out, and the
// next change writes its text alone. Every screen reads as it was.
void test_bw_table::a_large_block_an_older_editor_wrote_takes_its_pictures_out_at_its_first_change()
{
    bw_encrypt cipher;
    cipher.initialize();
    QStringList screens;
    QByteArray block;
    QByteArray entries;
    for (int n = 0; n < 8; ++n) {
        screens << screen(QStringLiteral("s-%1").arg(n), QStringLiteral("Screen %1").arg(n), {picture(500, quint32(n + 20))});
        if (n > 0)
            block += sep.toLatin1();
        block += "bw9e334bjn";
        cipher.append_enciphered_once(block, screens.last().toUtf8());
        bw_table::append_index_entry(entries, QStringLiteral("s-%1").arg(n), n);
    }
    QVERIFY(block.size() > 5 * 1024 * 1024);
    QVERIFY(QDir().mkpath(folder));
    write_all(file(QStringLiteral("0.bwdb")), block);
    QVERIFY(bw_table::save_index(folder, 8, {entries}, {}));
    bw_table table(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
    QCOMPARE(table.get_record(QStringLiteral("s-5")), screens.at(5));
    screens[3] = screen(QStringLiteral("s-3"), QStringLiteral("Renamed"), {picture(500, 23)});
    QCOMPARE(table.amend_record(screens.at(3)), QStringLiteral("s-3"));
    QVERIFY(table.flush());
    QVERIFY(QFileInfo(file(QStringLiteral("0.bwdb"))).size() < 64 * 1024);
    QCOMPARE(picture_files(folder).size(), 8);
    const qint64 before = bytes_written();
    screens[6] = screen(QStringLiteral("s-6"), QStringLiteral("Renamed too"), {picture(500, 26)});
    QCOMPARE(table.amend_record(screens.at(6)), QStringLiteral("s-6"));
    QVERIFY(table.flush());
    QVERIFY2(bytes_written() - before < 64 * 1024, qPrintable(QString::number(bytes_written() - before)));
    for (int n = 0; n < 8; ++n)
        QCOMPARE(table.get_record_at(n), screens.at(n));
}

void test_bw_table::pictures_no_line_names_go_at_the_close_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("kept");  // the seeds of the pictures kept after the close
    QTest::newRow("a picture replaced") << "replace" << QStringList{"1", "3"};
    QTest::newRow("a shared picture dropped by one record") << "drop shared" << QStringList{"1", "2"};
    QTest::newRow("a record deleted") << "delete" << QStringList{"2"};
    QTest::newRow("written by a writer killed before its journal") << "killed" << QStringList{"1", "2"};
    QTest::newRow("blocks replaced whole by a download") << "replaced" << QStringList{};
}

// A picture no line names any longer goes when the table closes; one that
// another line names, or the changed line still names, stays. A writer
// killed between a picture's file and its journal's entry, or block files
// written whole by another, leave the check to the next close.
void test_bw_table::pictures_no_line_names_go_at_the_close()
{
    QFETCH(QString, change);
    QFETCH(QStringList, kept);
    const auto seeds = [](const QStringList &numbers) {
        QStringList values;
        for (const QString &n : numbers)
            values << picture(8, n.toUInt());
        return values;
    };
    const auto expected_files = [&](const QStringList &numbers) {
        // The files of the pictures of those seeds, made in a table of their own.
        QTemporaryDir other;
        bw_table table(nullptr, other.path() + QStringLiteral("/users"), 100, QStringLiteral("screen"), et_encrypted);
        table.amend_record(screen(QStringLiteral("x"), QStringLiteral("x"), seeds(numbers)));
        return picture_files(other.path() + QStringLiteral("/users"));
    };
    {
        bw_table table(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
        table.amend_record(screen(QStringLiteral("a"), QStringLiteral("A"), seeds({"1", "2"})));
        if (change != QLatin1String("delete") && change != QLatin1String("killed"))
            table.amend_record(screen(QStringLiteral("b"), QStringLiteral("B"), seeds({"1"})));
        else
            table.amend_record(screen(QStringLiteral("b"), QStringLiteral("B"), seeds({"2"})));
        if (change == QLatin1String("replace"))
            table.amend_record(screen(QStringLiteral("a"), QStringLiteral("A"), seeds({"1", "3"})));
        else if (change == QLatin1String("drop shared"))
            table.amend_record(screen(QStringLiteral("a"), QStringLiteral("A"), seeds({"2"})));
        else if (change == QLatin1String("delete"))
            QVERIFY(table.delete_record(QStringLiteral("a")));
    }
    if (change == QLatin1String("killed")) {
        // The killed writer's picture is there, its record is not.
        qputenv("BW_TEST_TABLE", folder.toUtf8());
        const bw_test::child_result child = bw_test::run_child(QStringLiteral("picture_writer"));
        qunsetenv("BW_TEST_TABLE");
        QCOMPARE(child.exit_code, 0);
        QCOMPARE(picture_files(folder).size(), 3);
        kept = QStringList{"1", "2"};
    }
    if (change == QLatin1String("replaced")) {
        // Whole blocks written by another, their lines in the station's form.
        QVERIFY(bw_table::mark_blocks_replaced(folder));
        write_all(file(QStringLiteral("0.bwdb")), QByteArray("<bwid>a</bwid><name>A</name>"));
    }
    {
        bw_table table(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
        if (change != QLatin1String("replaced"))
            QCOMPARE(bw_string(table.get_record(QStringLiteral("b"))).get_string(QStringLiteral("name")), QStringLiteral("B"));
    }
    QCOMPARE(picture_files(folder), expected_files(kept));
    QVERIFY(!QFile::exists(file(QStringLiteral("dbpicturescheck"))));
}

// A writer killed with a journal of tens of megabytes: the next opening
// takes it in a piece at a time, its changes into the blocks a group at a
// time, never the journal and all its changes in memory at once.
void test_bw_table::a_journal_left_by_a_crash_is_taken_in_a_piece_at_a_time()
{
    qputenv("BW_TEST_TABLE", folder.toUtf8());
    const bw_test::child_result child = bw_test::run_child(QStringLiteral("journaler"));
    qunsetenv("BW_TEST_TABLE");
    QCOMPARE(child.exit_code, 0);
    const qint64 journal = QFileInfo(file(QStringLiteral("dbjournal"))).size();
    QVERIFY2(journal > 40 * 1024 * 1024, qPrintable(QString::number(journal)));
    malloc_trim(0);
    static qint64 most = 0;
    most = heap_bytes();
    const qint64 before = most;
    bw_table::file_step_hook = [](const char *, const QString &) { most = std::max(most, heap_bytes()); };
    {
        bw_table table(nullptr, folder, 100, QStringLiteral("user"), et_encrypted);
        bw_table::file_step_hook = nullptr;
        QCOMPARE(table.max_records, 40);
        for (int n = 0; n < 40; ++n)
            QCOMPARE(name_at(table, n).size(), 1024 * 1024);
    }
    bw_table::file_step_hook = nullptr;
    QVERIFY(!QFile::exists(file(QStringLiteral("dbjournal"))));
    QVERIFY2(most - before < journal,
             qPrintable(QStringLiteral("%1 MB held while a journal of %2 MB was taken in")
                            .arg((most - before) >> 20)
                            .arg(journal >> 20)));
}

// The child runs the batch and the flush, and ends as a crash would before
// the step of writing the cut asks for, saying which.
static int cutter_main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bw_test::program_folder program;
    bw_table table(nullptr, qEnvironmentVariable("BW_TEST_TABLE"), rows_per_cut_block, QStringLiteral("user"), et_plain);
    if (qEnvironmentVariableIntValue("BW_TEST_PLACES_KNOWN") == 1)
        names_by_id(table);
    static int steps_before_cut = qEnvironmentVariableIntValue("BW_TEST_CUT");
    bw_table::file_step_hook = [](const char *step, const QString &path) {
        if (steps_before_cut-- > 0)
            return;
        const QByteArray said = QByteArray(step) + '\t' + path.toUtf8() + '\n';
        if (::write(STDOUT_FILENO, said.constData(), size_t(said.size())) < 0)
            ::_exit(2);
        ::_exit(0);
    };
    change_in_one_batch(table);
    table.flush();
    bw_table::file_step_hook = nullptr;
    QTextStream(stdout) << "whole" << Qt::endl;
    return 0;
}

// The child opens a table below a plain file, where no folder can be made.
static int child_main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bw_test::program_folder program;
    program.write(QStringLiteral("plain_file"), "x");
    bw_test::print_day_log_on_fatal(program, QStringLiteral("shared_classes"));
    bw_table table(nullptr, program.file(QStringLiteral("plain_file/users")), 100, QStringLiteral("user"), et_encrypted);
    const QString amended = table.amend_record(QStringLiteral("<name>n</name>"));
    QTextStream out(stdout);
    out << "open " << int(table.is_open()) << ", records " << table.max_records << ", amended \"" << amended << "\"\n";
    out << program.day_log(QStringLiteral("shared_classes"));
    return 0;
}

// The child writes to the table until it is killed: new records, changes and
// deletes, with a save of the index now and then, telling each call before it
// makes it and once it has returned.
static int writer_main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bw_test::program_folder program;
    const QString round = qEnvironmentVariable("BW_TEST_ROUND");
    bw_table table(nullptr, qEnvironmentVariable("BW_TEST_TABLE"), rows_per_crash_block, QStringLiteral("user"),
                   et_encrypted);
    QStringList live;
    for (qint64 row = 0; row < table.max_records; ++row) {
        const QString id = bw_string(table.get_record_at(row)).get_string(QStringLiteral("bwid"));
        if (!id.isEmpty())
            live << id;
    }
    QRandomGenerator random(round.toUInt() + 1);
    QTextStream out(stdout);
    // The rounds whose kill follows "apply" bring the files up to date often;
    // the others only append to the journal, so that their kills land there.
    const bool applying = round.toInt() % 3 == 0;
    const int apply_odds = 6;
    for (int step = 0;;) {
        // Now and then a batch of changes, acknowledged together at its end.
        const int changes = applying && random.bounded(apply_odds) == 0 ? 2 + random.bounded(12) : 1;
        if (changes > 1)
            table.begin_batch();
        for (int n = 0; n < changes; ++n, ++step) {
            const int choice = random.bounded(10);
            const QString value = QStringLiteral("v%1-%2").arg(round).arg(step);
            bool ok;
            if (choice < 4 || live.size() < 3) {
                const QString id = QStringLiteral("k%1-%2").arg(round).arg(step);
                out << "new " << id << ' ' << value << Qt::endl;
                ok = table.amend_record(record(id, value)) == id;
                live << id;
            } else if (choice < 7) {
                const QString id = live.at(random.bounded(live.size()));
                out << "amend " << id << ' ' << value << Qt::endl;
                ok = table.amend_record(record(id, value)) == id;
            } else {
                const QString id = live.takeAt(random.bounded(live.size()));
                out << "delete " << id << " -" << Qt::endl;
                ok = table.delete_record(id);
            }
            if (!ok)
                return 1;
        }
        if (changes > 1) {
            out << "apply" << Qt::endl;
            if (!table.end_batch())
                return 1;
            out << "applied" << Qt::endl;
        }
        out << "done" << Qt::endl;
        if (applying && random.bounded(apply_odds) == 0) {
            out << "apply" << Qt::endl;
            if (!table.flush())
                return 1;
            out << "applied" << Qt::endl;
        }
    }
}

// The child writes a record of a picture and ends as a crash would between
// the picture's file and the journal's entry.
static int picture_writer_main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bw_test::program_folder program;
    bw_table::file_step_hook = [](const char *step, const QString &) {
        if (std::strcmp(step, "journal") == 0)
            ::_exit(0);
    };
    bw_table table(nullptr, qEnvironmentVariable("BW_TEST_TABLE"), 100, QStringLiteral("screen"), et_encrypted);
    table.amend_record(screen(QStringLiteral("c"), QStringLiteral("C"), {picture(8, 4)}));
    return 1;
}

// The child writes forty records of a megabyte of text each and ends as a
// crash would, its journal left whole.
static int journaler_main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bw_test::program_folder program;
    bw_table table(nullptr, qEnvironmentVariable("BW_TEST_TABLE"), 100, QStringLiteral("user"), et_encrypted);
    for (int n = 0; n < 40; ++n) {
        QString name(1024 * 1024, QLatin1Char('a' + n % 26));
        for (qsizetype at = 50; at < name.size(); at += 51)
            name[at] = QLatin1Char(' ');
        if (table.amend_record(record(QStringLiteral("j%1").arg(n), name)).isEmpty())
            return 1;
    }
    ::_exit(0);
}

int main(int argc, char **argv)
{
    if (bw_test::child_mode() == QLatin1String("writer"))
        return writer_main(argc, argv);
    if (bw_test::child_mode() == QLatin1String("cutter"))
        return cutter_main(argc, argv);
    if (bw_test::child_mode() == QLatin1String("picture_writer"))
        return picture_writer_main(argc, argv);
    if (bw_test::child_mode() == QLatin1String("journaler"))
        return journaler_main(argc, argv);
    if (!bw_test::child_mode().isEmpty())
        return child_main(argc, argv);
    return bw_test::run_with_own_temporary_folder("test_bw_table", [&] {
        QCoreApplication app(argc, argv);
        test_bw_table test;
        return QTest::qExec(&test, argc, argv);
    });
}

// The table's folder is held open while the table lives: swapped for a link
// to another folder meanwhile, its pictures are still written and read in
// its own folder, and nothing of it (a picture, the pictures' check file, a
// temporary file) lands in the folder linked.
void test_bw_table::pictures_stay_in_the_folder_held()
{
    const QString zero = screen(QStringLiteral("s-0"), QStringLiteral("Zero"), {picture(8, 1)});
    const QString one = screen(QStringLiteral("s-1"), QStringLiteral("One"), {picture(8, 2)});
    bw_table table(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
    QCOMPARE(table.amend_record(zero), QStringLiteral("s-0"));
    QVERIFY(table.flush());
    const QString moved = dir->path() + QStringLiteral("/moved");
    const QString theirs = dir->path() + QStringLiteral("/theirs");
    QVERIFY(QDir().mkpath(theirs));
    QVERIFY(QFile::rename(folder, moved));
    QVERIFY(QFile::link(theirs, folder));
    QCOMPARE(table.get_record(QStringLiteral("s-0")), zero);
    QCOMPARE(table.amend_record(one), QStringLiteral("s-1"));
    QVERIFY(table.flush());
    QCOMPARE(table.get_record(QStringLiteral("s-1")), one);
    QCOMPARE(QDir(theirs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(picture_files(moved).size(), 2);
}

void test_bw_table::a_picture_met_before_is_found_by_its_bytes_data()
{
    QTest::addColumn<bool>("met_by_reading");  // else by writing it
    QTest::addColumn<QString>("file");         // what became of its file since: "kept", "removed", "cut short"
    QTest::addColumn<int>("writes");           // the picture's file written by the copy
    for (const bool reading : {false, true}) {
        const char *met = reading ? "read" : "written";
        QTest::newRow(QByteArray(met).append(", its file kept").constData()) << reading << "kept" << 0;
        QTest::newRow(QByteArray(met).append(", its file removed").constData()) << reading << "removed" << 1;
        QTest::newRow(QByteArray(met).append(", its file cut short").constData()) << reading << "cut short" << 1;
    }
}

// A record carrying a picture the table has read or written before (a
// screen pasted or duplicated) names the file that holds its bytes, and
// writes no file of it again; a file that no longer holds them is no such
// picture: it is written again, and the copy reads back whole.
void test_bw_table::a_picture_met_before_is_found_by_its_bytes()
{
    QFETCH(bool, met_by_reading);
    QFETCH(QString, file);
    QFETCH(int, writes);
    const QStringList pictures{picture(8, 41), picture(8, 42)};
    const QString first = screen(QStringLiteral("s-1"), QStringLiteral("First"), pictures);
    std::unique_ptr<bw_table> table = std::make_unique<bw_table>(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
    QCOMPARE(table->amend_record(first), QStringLiteral("s-1"));
    if (met_by_reading) {
        table = std::make_unique<bw_table>(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
        QCOMPARE(table->get_record(QStringLiteral("s-1")), first);
    }
    const QStringList files = picture_files(folder);
    QCOMPARE(files.size(), 2);
    const QString path = folder + QLatin1Char('/') + files.first();
    if (file == QLatin1String("removed")) {
        QVERIFY(QFile::remove(path));
    } else if (file == QLatin1String("cut short")) {
        QFile cut(path);
        QVERIFY(cut.resize(cut.size() - 1));
    }
    static int written;
    written = 0;
    bw_table::file_step_hook = [](const char *step, const QString &) { written += std::strcmp(step, "picture") == 0; };
    const QString copy = screen(QStringLiteral("s-2"), QStringLiteral("Copy"), pictures);
    const QString id = table->amend_record(copy);
    bw_table::file_step_hook = nullptr;
    QCOMPARE(id, QStringLiteral("s-2"));
    QCOMPARE(written, writes);
    QCOMPARE(picture_files(folder), files);
    QCOMPARE(table->get_record(QStringLiteral("s-2")), copy);
    table.reset();
    bw_table again(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
    QCOMPARE(again.get_record(QStringLiteral("s-2")), copy);
}

#include "test_bw_table.moc"
