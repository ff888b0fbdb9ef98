#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/exam_editor/bw_screen_file_reader.h"
#include "bw4editor/exam_editor/bw_screen_file_writer.h"
#include "bw_test.h"
#include "edit_fixture.h"

using edit_fixture::older_format;

namespace {

const QByteArray separator(bw_screen_file_writer::separator);
// The plain text read from the first piece of a file (a megabyte of its
// enciphered text, which holds 9 plain bytes in every 16).
constexpr qsizetype first_piece_plain = 1024 * 1024 / 16 * 9;

// A record of the length given, of characters that change from place to place.
QByteArray record_of(qsizetype length, char first = 'a')
{
    QByteArray record(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        record[i] = char(first + i % 23);
    return record;
}

}  // namespace

// A file of screens is written and read a screen at a time, and holds what
// the screens joined and enciphered whole have always made of it: a file
// made before reads as it did, and one made now reads where those did.
class test_bw_screen_file : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void written_a_screen_at_a_time_as_whole_data();
    void written_a_screen_at_a_time_as_whole();
    void read_a_screen_at_a_time_as_whole_data();
    void read_a_screen_at_a_time_as_whole();
    void an_older_file_read_a_screen_at_a_time_as_whole_data();
    void an_older_file_read_a_screen_at_a_time_as_whole();
    void dropped_or_left_uncommitted_it_leaves_the_file_as_it_was();

private:
    bw_test::program_folder *program = nullptr;
    bw_encrypt cipher;
    QTemporaryDir *folder = nullptr;
    QList<QByteArray> read_all(const QString &path, bool older);
};

void test_bw_screen_file::initTestCase()
{
    program = new bw_test::program_folder;
    folder = new QTemporaryDir;
    cipher.initialize();
}

void test_bw_screen_file::cleanupTestCase()
{
    delete folder;
    delete program;
}

QList<QByteArray> test_bw_screen_file::read_all(const QString &path, bool older)
{
    bw_screen_file_reader reader(cipher);
    if (!reader.open(path, older))
        return {QByteArrayLiteral("not opened")};
    QList<QByteArray> records;
    QByteArray record;
    while (reader.next(record))
        if (!reader.is_checking())
            records << record;
    // Found not whole, none of it is taken, whatever it gave before.
    if (reader.not_whole())
        return {QByteArrayLiteral("not whole")};
    return records;
}

using edit_fixture::last_line_of;

void test_bw_screen_file::written_a_screen_at_a_time_as_whole_data()
{
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::newRow("one screen") << QList<QByteArray>{record_of(100)};
    QTest::newRow("screens of every length a cipher unit leaves over")
        << QList<QByteArray>{record_of(1), record_of(2), record_of(3), record_of(4), record_of(5), record_of(6),
                             record_of(7), record_of(8), record_of(9), record_of(10)};
    QTest::newRow("screens longer than a piece of the cipher")
        << QList<QByteArray>{record_of(bw_encrypt::part_unit * 64 * 1024 + 5), record_of(3 * 1024 * 1024 + 1, 'b')};
    QTest::newRow("an empty screen among others") << QList<QByteArray>{record_of(20), QByteArray(), record_of(7)};
    QTest::newRow("characters of more than one byte")
        << QList<QByteArray>{QStringLiteral("<bwid>s1</bwid><screen_id>Größe ✓</screen_id>").toUtf8(), record_of(40)};
}

void test_bw_screen_file::written_a_screen_at_a_time_as_whole()
{
    QFETCH(QList<QByteArray>, records);
    const QString path = folder->filePath(QStringLiteral("screens.bwscreens"));
    bw_screen_file_writer writer(cipher);
    QVERIFY(writer.open(path, true));
    for (const QByteArray &record : std::as_const(records))
        QVERIFY(writer.add(record));
    QCOMPARE(writer.screens(), records.size());
    QVERIFY(writer.commit());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray body = cipher.encrypt_array(records.join(separator));
    QCOMPARE(file.readAll(), body + last_line_of(records.size(), body));
    QCOMPARE(read_all(path, false), records);
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

void test_bw_screen_file::read_a_screen_at_a_time_as_whole_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("one screen") << record_of(50);
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("empty screens before, between and after")
        << separator + record_of(10) + separator + separator + record_of(12) + separator;
    // The separator read in two pieces of the file, and a screen across three.
    QTest::newRow("a separator across two pieces")
        << record_of(first_piece_plain - 5) + separator + record_of(2 * first_piece_plain + 17) + separator + record_of(9);
    QTest::newRow("a separator starting a piece")
        << record_of(first_piece_plain) + separator + record_of(first_piece_plain);
    QTest::newRow("a separator ending a piece")
        << record_of(first_piece_plain - separator.size()) + separator + record_of(30);
    // The text ends at a zero, as the whole text deciphered at once is read.
    QTest::newRow("a zero in a screen") << record_of(20) + separator + record_of(15) + QByteArray(1, '\0') + separator
                                               + record_of(30);
    QTest::newRow("a zero in the second piece")
        << record_of(first_piece_plain + 100) + QByteArray(1, '\0') + separator + record_of(30);
}

void test_bw_screen_file::read_a_screen_at_a_time_as_whole()
{
    QFETCH(QByteArray, plain);
    const QString path = folder->filePath(QStringLiteral("made_whole.bwscreens"));
    // Enciphered whole, and the line that says how many screens it holds.
    const QByteArray body = cipher.encrypt_array(plain);
    const qsizetype screens = plain.count(separator) + 1;
    QVERIFY(bw_test::write_file(path, body + last_line_of(screens, body)));
    // What deciphering it whole gives; the text ends at a zero, and a file
    // that ends before all its screens is not whole.
    QList<QByteArray> expected;
    for (const QString &screen : cipher.decrypt_to_string(body).split(QString::fromLatin1(separator)))
        expected << screen.toUtf8();
    if (expected.size() != screens)
        expected = {QByteArrayLiteral("not whole")};
    QCOMPARE(read_all(path, false), expected);
    // Lines put in the enciphered text, as a file carried by mail may have
    // them, change it: nothing of it is given.
    if (body.isEmpty())
        return;
    QByteArray with_lines;
    for (qsizetype at = 0; at < body.size(); at += 76)
        with_lines += body.mid(at, 76) + "\r\n";
    QVERIFY(bw_test::write_file(path, with_lines + last_line_of(screens, body)));
    QCOMPARE(read_all(path, false), QList<QByteArray>{QByteArrayLiteral("not whole")});
}

void test_bw_screen_file::an_older_file_read_a_screen_at_a_time_as_whole_data()
{
    QTest::addColumn<QString>("bundle");
    const QString sep = QString::fromLatin1(separator);
    QTest::newRow("two screens") << "<bwid>a</bwid>" + sep + "<bwid>b</bwid>";
    QTest::newRow("empty screens are none") << sep + "<bwid>a</bwid>" + sep + sep + "<bwid>b</bwid>" + sep;
    // Each character of the text above 127 is two bytes of UTF-8 in the file:
    // a piece of the file may end inside one.
    QString wide;
    for (int i = 0; i < 900000; ++i)
        wide += QChar(i % 3 == 0 ? 0xe9 : 'a' + i % 26);
    QTest::newRow("long screens of wide characters") << wide + sep + wide.left(500000) + sep + "<bwid>c</bwid>";
}

void test_bw_screen_file::an_older_file_read_a_screen_at_a_time_as_whole()
{
    QFETCH(QString, bundle);
    const QString path = folder->filePath(QStringLiteral("older.bw3"));
    QVERIFY(bw_test::write_file(path, older_format(bundle)));
    // What reading it whole gave: each character shifted back, the last dropped.
    const QString scrambled = QString::fromUtf8(QByteArray::fromBase64(older_format(bundle)));
    QString whole;
    for (int i = 0; i + 1 < scrambled.size(); ++i)
        whole += QChar((scrambled.at(i).unicode() + 7) % 256);
    QList<QByteArray> expected;
    for (const QString &screen : whole.split(QString::fromLatin1(separator), Qt::SkipEmptyParts))
        expected << screen.toUtf8();
    QCOMPARE(read_all(path, true), expected);
}

// A file written over turns of the event loop is at its name only once
// committed: dropped, or gone before, the file that was there is as it was,
// and nothing else is left in the folder.
void test_bw_screen_file::dropped_or_left_uncommitted_it_leaves_the_file_as_it_was()
{
    QTemporaryDir own;
    const QString path = own.filePath(QStringLiteral("screens.bwscreens"));
    QVERIFY(bw_test::write_file(path, "before"));
    {
        bw_screen_file_writer writer(cipher);
        QVERIFY(writer.open(path, false));
        QVERIFY(writer.add(record_of(5000)));
        writer.drop();
        QVERIFY(!writer.add(record_of(10)));
        QVERIFY(!writer.commit());
    }
    {
        bw_screen_file_writer writer(cipher);
        QVERIFY(writer.open(path, false));
        QVERIFY(writer.add(record_of(5000)));
    }
    QCOMPARE(QDir(own.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"screens.bwscreens"});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("before"));
}

BW_TEST_MAIN(test_bw_screen_file)
#include "test_bw_screen_file.moc"
