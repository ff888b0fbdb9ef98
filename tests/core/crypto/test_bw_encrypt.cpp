/*
 * Checks the bw_encrypt cipher against a second implementation written here, against fixed
 * answers, against Qt's own Base64 reading, and in pieces against the whole. The cipher reads its
 * table and keys from the program folder in initialize, so a test that needs other files writes
 * them into a program_folder before that call. What the cipher reports is read back from the
 * shared_classes day log, which tests clear between steps. A missing file ends the process, so
 * that case runs in a child, and main looks at the child mode before anything else.
 */
#include <QRandomGenerator>

#include <functional>
#include <QtTest>

#include "bw_test.h"
#include "bw_test_temporary.h"
#include "bw_test_wait.h"
#include "core/crypto/bw_encrypt.h"

namespace {
// A small fixture whose rows and columns all differ, so that a swapped row
// and column, or a mixing position that restarts with each row, changes the answer.
unsigned char fixture_entry(int r, int c)
{
    // The cast keeps the low byte: row 18, column 6 gives 288 + 18 + 1 = 307, stored as 51.
    return static_cast<unsigned char>(r * 16 + c * 3 + 1);
}
// The factors 5, 11 and 13 are odd, so each list runs through all 256 byte values before it
// repeats. Both keys are longer than 256 bytes and so reach every column and every row of the
// table.
unsigned char fixture_key_1(int i) { return static_cast<unsigned char>(i * 5 + 1); }
unsigned char fixture_key_2(int i) { return static_cast<unsigned char>(i * 11 + 7); }
unsigned char fixture_mixing(int k) { return static_cast<unsigned char>(k * 13 + 2); }

// Numbers are written without leading zeros, so the mixing list begins 2 f 1c.
QString hex_list(int count, unsigned char (*byte)(int))
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << QString::number(byte(i), 16);
    return numbers.join(QLatin1Char(' '));
}

// The table file is Base64 text around qCompress output, which carries the uncompressed length in
// front of the compressed data. Damaged tables go through here too, so that the damage is found in
// the content and not in the wrapping.
QByteArray table_file(const QByteArray &content)
{
    return qCompress(content).toBase64();
}

// Lines are joined without a line feed after the last, and numbers without a space at the end of a
// line. The cipher counts both strictly, and damaged_table_data adds exactly these characters to
// get its errors.
QByteArray fixture_table_content()
{
    QList<QByteArray> rows;
    for (int r = 0; r < 256; ++r) {
        QStringList numbers;
        for (int c = 0; c < 256; ++c)
            numbers << QString::number(fixture_entry(r, c), 16);
        rows << numbers.join(QLatin1Char(' ')).toLatin1();
    }
    return rows.join('\n');
}

// Replaces both files together, since known answers from reference_encrypt hold only for this
// table with these keys. It has to run before the initialize that is meant to read them.
void write_fixture(const bw_test::program_folder &program)
{
    program.write(QLatin1String(bw_encrypt::table_file_name), table_file(fixture_table_content()));
    // The lengths 558, 599 and 399 are the ones reference_encrypt wraps at, so they must change
    // together.
    program.write(QLatin1String(bw_encrypt::key_file_name),
                  QStringLiteral("<default_key_1>%1</default_key_1>\n"
                                 "<default_key_2>%2</default_key_2>\n"
                                 "<mixing_list>%3</mixing_list>\n")
                      .arg(hex_list(558, fixture_key_1), hex_list(599, fixture_key_2),
                           hex_list(399, fixture_mixing))
                      .toUtf8());
}

// The cipher written out from its definition, for the known answers.
QByteArray reference_encrypt(const QByteArray &data)
{
    // The data is first turned into Base64 and each character of that is shifted, so positions in
    // the keys count characters, not data bytes: 1500 bytes use 2000 positions.
    const QByteArray t = data.toBase64();
    QByteArray out(t.size(), '\0');
    for (int p = 0; p < t.size(); ++p) {
        // Key 2 picks the row and key 1 the column, each wrapping at its own length. For the first
        // character of abc, which is Y (0x59), row 7 and column 1 give the entry 116; the mixing
        // position is 1793 % 399 = 197 with the value 3; 0x59 + 119 is 0xd0, the first byte inside
        // 0PkXYg==.
        const int r = fixture_key_2(p % 599), c = fixture_key_1(p % 558);
        const unsigned char entry =
            static_cast<unsigned char>(fixture_entry(r, c) + fixture_mixing((r * 256 + c) % 399));
        out[p] = static_cast<char>(static_cast<unsigned char>(t[p]) + entry);
    }
    return out.toBase64();
}

// Gives repeatable keys that differ by seed: seed 7 starts 3, 10, 17 and seed 13 starts 3, 16, 29.
// Bytes wrap at 256.
QList<unsigned char> key_of(int length, int seed)
{
    QList<unsigned char> key;
    for (int i = 0; i < length; ++i)
        key << static_cast<unsigned char>(i * seed + 3);
    return key;
}

const QString key_size_warning = QStringLiteral("Wrong key size: ");
}

class test_bw_encrypt : public QObject
{
    Q_OBJECT

private slots:
    void known_answer_on_fixture();
    void known_answer_of_installed_files();
    void tables_follow_the_files();
    void base64_as_qt_reads_it_data();
    void base64_as_qt_reads_it();
    void round_trips();
    void enciphered_in_parts_data();
    void enciphered_in_parts();
    void parts_of_any_length_give_the_whole_data();
    void parts_of_any_length_give_the_whole();
    void appended_in_pieces_data();
    void appended_in_pieces();
    void lengths();
    void deciphered_start_data();
    void deciphered_start();
    void session_keys();
    void key_sizes_data();
    void key_sizes();
    void convert_key();
    void damaged_table_data();
    void damaged_table();
    void missing_files_stop_the_program_data();
    void missing_files_stop_the_program();
};

void test_bw_encrypt::known_answer_on_fixture()
{
    bw_test::program_folder program;
    write_fixture(program);
    bw_encrypt cipher;
    cipher.initialize();
    QVERIFY(!cipher.not_initialized);
    QCOMPARE(cipher.default_key_1.size(), 558);
    QCOMPARE(cipher.default_key_2.size(), 599);

    // Long enough that both keys wrap and many rows are used.
    QByteArray data;
    // 1500 bytes become 2000 Base64 characters, beyond both key lengths. The bytes repeat after
    // 251, which shares no period with either key.
    for (int i = 0; i < 1500; ++i)
        data.append(static_cast<char>((i * 7) % 251));
    QCOMPARE(cipher.encrypt_array(data), reference_encrypt(data));
    QCOMPARE(cipher.decrypt_to_array(reference_encrypt(data)), data);
    QCOMPARE(cipher.encrypt_string(QStringLiteral("abc")), QByteArray("0PkXYg=="));

    // Past the running key the cipher keeps ready for the default keys, and
    // appended to what a buffer already holds.
    const QByteArray longer = data.repeated(7);
    QCOMPARE(cipher.encrypt_array(longer), reference_encrypt(longer));
    QCOMPARE(cipher.decrypt_to_array(reference_encrypt(longer)), longer);
    // The buffer starts with text that is not enciphered and gets two texts in turn. Each must be
    // added behind what is there and start again at the first byte of both keys, or the second
    // would differ from its own reference.
    QByteArray appended("kept");
    cipher.append_encrypted(appended, data);
    cipher.append_encrypted(appended, longer);
    QCOMPARE(appended, "kept" + reference_encrypt(data) + reference_encrypt(longer));
}

void test_bw_encrypt::base64_as_qt_reads_it_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("whole quads") << QByteArray("QnJlbndpY2s=");
    QTest::newRow("two padding") << QByteArray("QnJlbndpYw==");
    QTest::newRow("no padding, 2 over") << QByteArray("QnJlbndpYw");
    QTest::newRow("no padding, 3 over") << QByteArray("QnJlbndpY2s");
    // A single character holds only 6 bits, too few for a byte, so the ninth character adds
    // nothing to the six bytes before it.
    QTest::newRow("one character over") << QByteArray("QnJlbndpY");
    QTest::newRow("line feeds between") << QByteArray("QnJl\nbndp\r\nY2s=");
    QTest::newRow("padding in the middle") << QByteArray("Qn=JlbndpY2s");
    QTest::newRow("URL characters and bytes above 127") << QByteArray("Qn-J_l\xe4\xb8\xad" "bndpY2s");
    QTest::newRow("only skipped characters") << QByteArray("=\n *");
    QByteArray noise;
    // Qt's reading supplies the expected answer at run time, so random bytes can be used without a
    // stored result.
    for (int i = 0; i < 3000; ++i)
        noise.append(static_cast<char>(QRandomGenerator::global()->bounded(256)));
    QTest::newRow("random bytes") << noise;
    QByteArray mostly = QByteArray(3000, 'x').toBase64();
    // The text has 4000 characters, and 1001 lies one past a multiple of four. The odd character
    // therefore falls inside a group and shifts all later groups by one place.
    mostly.insert(1001, '!');
    QTest::newRow("one odd character in a long text") << mostly;
}

void test_bw_encrypt::base64_as_qt_reads_it()
{
    QFETCH(QByteArray, text);
    // The old content must be replaced, not added to, also where the result is shorter than it
    // was.
    QByteArray out("left over from before, longer than some texts");
    bw_encrypt::from_base64(text, out);
    QCOMPARE(out, QByteArray::fromBase64(text));
    // Read in place.
    QByteArray in_place = text;
    // Source and target are the same array here, so the reading must not overwrite characters it
    // still needs.
    bw_encrypt::from_base64(in_place, in_place);
    QCOMPARE(in_place, QByteArray::fromBase64(text));
}

void test_bw_encrypt::known_answer_of_installed_files()
{
    // Every stored file depends on the installed table and keys: they must never change.
    bw_encrypt cipher;
    cipher.initialize();
    QVERIFY(!cipher.not_initialized);
    // Eight characters become 12 in the inner Base64 and 16 in the outer. A new value here would
    // mean that files enciphered earlier no longer decipher.
    QCOMPARE(cipher.encrypt_string(QStringLiteral("Brenwick")), QByteArray("tuE5CfRaSDT64AdI"));
}

// The tables are kept for the process, but only for the files they were made from.
void test_bw_encrypt::tables_follow_the_files()
{
    const QByteArray installed("tuE5CfRaSDT64AdI");
    const QByteArray data("some data long enough to pass both keys: ");
    const QByteArray longer = data.repeated(40);
    {
        bw_test::program_folder program;
        bw_encrypt first;
        first.initialize();
        // A program_folder starts out with the installed files, so the first answer is the
        // installed one; only write_fixture changes what the next initialize finds.
        QCOMPARE(first.encrypt_string(QStringLiteral("Brenwick")), installed);
        write_fixture(program);
        // Initialized once more, a cipher takes the files now there, and has its keys once.
        first.initialize();
        // A second initialize that added to the old keys would give 1116 here instead of 558.
        QCOMPARE(first.default_key_1.size(), 558);
        QCOMPARE(first.encrypt_array(longer), reference_encrypt(longer));
        bw_encrypt second;
        second.initialize();
        QCOMPARE(second.decrypt_to_array(reference_encrypt(longer)), longer);
    }
    // The first folder is gone by now, and this one holds the installed files again. Tables still
    // kept from the fixture would give a different answer.
    bw_test::program_folder program;
    bw_encrypt third;
    third.initialize();
    QCOMPARE(third.encrypt_string(QStringLiteral("Brenwick")), installed);
}

void test_bw_encrypt::round_trips()
{
    bw_encrypt cipher;
    cipher.initialize();
    // 4096 is one more than a multiple of three, so the inner Base64 ends in padding and the round
    // trip covers that as well.
    QByteArray data(4096, '\0');
    for (char &byte : data)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    const QByteArray enciphered = cipher.encrypt_array(data);
    QVERIFY(enciphered != data.toBase64());
    QCOMPARE(cipher.decrypt_to_array(enciphered), data);

    const QString text = QStringLiteral("<cmd>x</cmd>\u00e9\u4e2d");
    QCOMPARE(cipher.decrypt_to_string(cipher.encrypt_string(text)), text);
    // Reading as a string stops at the first zero byte, so only ab comes back. The explicit length
    // 5 is needed to get the bytes behind the zero into the array at all.
    QCOMPARE(cipher.decrypt_to_string(cipher.encrypt_array(QByteArray("ab\0cd", 5))),
             QStringLiteral("ab"));
}

// Every part but the last is a multiple of 9 bytes: 9 bytes give 12 inner characters, and those
// give 16 outer ones, with no padding at either level. Only then can the pieces be joined into the
// text the whole gives.
void test_bw_encrypt::enciphered_in_parts_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("part");  // each but the last
    QTest::newRow("one part") << 100 << 900;
    QTest::newRow("parts of one group") << 100 << 9;
    QTest::newRow("the last part a byte") << 91 << 9;
    QTest::newRow("past the first run of the key") << 20000 << 999;
    // Beyond where both keys start over together, in parts that meet them anywhere.
    QTest::newRow("past both keys together") << 3 * 558 * 599 / 4 * 3 + 17 << 9 * 4099;
}

// A text too long to hold is enciphered a part at a time into exactly what
// the whole text gives at once.
void test_bw_encrypt::enciphered_in_parts()
{
    QFETCH(int, size);
    QFETCH(int, part);
    bw_encrypt cipher;
    cipher.initialize();
    QByteArray data(size, '\0');
    for (char &byte : data)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    QByteArray pieces;
    qsizetype at = 0;
    // encrypt_part moves the position on by the bytes it took, and the next call finds its place
    // in the keys from it. Parts must therefore come in order and share one position that starts
    // at 0.
    for (qsizetype from = 0; from < data.size(); from += part)
        pieces += cipher.encrypt_part(QByteArrayView(data).sliced(from, qMin<qsizetype>(part, data.size() - from)), at);
    QCOMPARE(at, qsizetype(size));
    QCOMPARE(pieces, cipher.encrypt_array(data));
    QCOMPARE(cipher.decrypt_to_array(pieces), data);
}

void test_bw_encrypt::parts_of_any_length_give_the_whole_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("part");  // of the data, and of the enciphered text, each but the last
    QTest::newRow("nothing") << 0 << 5;
    QTest::newRow("a byte at a time") << 50 << 1;
    // A unit is the 9 bytes that encipher without padding. Parts of 7 never fill one alone and
    // parts of 10 leave a growing remainder, so both depend on what the state carries over.
    QTest::newRow("parts short of a unit") << 200 << 7;
    QTest::newRow("parts of a unit and a byte") << 400 << 10;
    QTest::newRow("parts of a group of the outer coding") << 300 << 16;
    // Beyond where both keys start over together, in parts that meet them anywhere.
    QTest::newRow("past both keys together") << 3 * 558 * 599 / 4 * 3 + 17 << 4099;
}

// Parts of any length, enciphered or deciphered one after the other with
// what each leaves over carried to the next, give what the whole gives at
// once; so does an enciphered text with lines in it, whose line ends the
// whole text's reading passes over.
void test_bw_encrypt::parts_of_any_length_give_the_whole()
{
    QFETCH(int, size);
    QFETCH(int, part);
    bw_encrypt cipher;
    cipher.initialize();
    QByteArray data(size, '\0');
    for (char &byte : data)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    const auto in_parts = [part](const QByteArray &whole, const std::function<void(QByteArrayView, bool)> &each) {
        // The second condition lets empty data through once, with an empty piece marked as last,
        // so the empty case still makes its calls. The part must be above 0 or the loop would not
        // advance.
        for (qsizetype from = 0; from < whole.size() || from == 0; from += part) {
            const qsizetype n = qMin<qsizetype>(part, whole.size() - from);
            each(QByteArrayView(whole).sliced(from, n), from + n >= whole.size());
        }
    };
    bw_encrypt::s_encrypt_state state;
    QByteArray enciphered;
    // The last flag tells the cipher to write out what it still holds with padding; before that,
    // an incomplete unit has to wait in the state. Deciphering takes no such flag.
    in_parts(data, [&](QByteArrayView piece, bool last) { cipher.encrypt_part(piece, state, enciphered, last); });
    QCOMPARE(enciphered, cipher.encrypt_array(data));
    QByteArray with_lines;
    // Lines of 76 characters end in two more, so parts of the text keep meeting line ends at
    // different places, also inside a group of four.
    for (qsizetype at = 0; at < enciphered.size(); at += 76)
        with_lines += enciphered.mid(at, 76) + "\r\n";
    for (const QByteArray &text : {enciphered, with_lines}) {
        // Each text needs a fresh state, since bits left from one would run into the next.
        bw_encrypt::s_decrypt_state reading;
        QByteArray deciphered;
        in_parts(text, [&](QByteArrayView piece, bool) { cipher.decrypt_part(piece, reading, deciphered); });
        QCOMPARE(deciphered, data);
        QCOMPARE(deciphered, cipher.decrypt_to_array(text));
    }
    // The unfinished bits and their count are kept by the caller, start at zero and pass unchanged
    // from one call to the next.
    quint32 bits = 0;
    int count = 0;
    QByteArray decoded;
    in_parts(with_lines, [&](QByteArrayView piece, bool) { bw_encrypt::from_base64_part(piece, bits, count, decoded); });
    QCOMPARE(decoded, QByteArray::fromBase64(with_lines));
}

void test_bw_encrypt::appended_in_pieces_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("key_length");  // 0: the default keys
    // A piece is 65536 units, and the sizes below lie just under, on and just over its edge, where
    // a wrong carry of the key position would show.
    const int piece = int(bw_encrypt::part_unit) * 64 * 1024;
    QTest::newRow("empty") << 0 << 60;
    QTest::newRow("a byte") << 1 << 60;
    QTest::newRow("short of a piece") << piece - 1 << 77;
    // The second key is made 17 bytes longer than the first, so 1982 gives 1999, the greatest
    // length key_sizes finds accepted.
    QTest::newRow("one piece, keys of most length") << piece << 1982;
    QTest::newRow("a piece and a byte") << piece + 1 << 61;
    QTest::newRow("pieces, default keys") << 2 * piece + 5 << 0;
}

// A request's body is enciphered with the session keys straight into the
// request, a piece at a time, into exactly what the whole gives at once; a
// request with room for it is never moved.
void test_bw_encrypt::appended_in_pieces()
{
    QFETCH(int, size);
    QFETCH(int, key_length);
    bw_test::program_folder program;
    bw_encrypt cipher;
    cipher.initialize();
    // The default keys are filled in by initialize, so they can be read only after it.
    const QList<unsigned char> key_1 = key_length ? key_of(key_length, 7) : cipher.default_key_1;
    const QList<unsigned char> key_2 = key_length ? key_of(key_length + 17, 13) : cipher.default_key_2;
    QByteArray data(size, '\0');
    for (char &byte : data)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    QByteArray request("POST head\r\n\r\n");
    const QByteArray head = request;
    // encrypted_size must be exact, as the size check below shows; the 10 bytes are mere slack.
    // The address is taken after reserve, because head shares the data until then and reserving
    // gives the request a block of its own.
    request.reserve(request.size() + bw_encrypt::encrypted_size(size) + 10);
    const char *const place = request.constData();
    cipher.append_encrypted(request, data, key_1, key_2);
    // The same address means the array was never reallocated while the body was appended.
    QCOMPARE(request.constData(), place);
    QCOMPARE(request.size(), head.size() + bw_encrypt::encrypted_size(size));
    QCOMPARE(request, head + cipher.encrypt(data, key_1, key_2));
    QCOMPARE(cipher.decrypt(request.mid(head.size()), key_1, key_2), data);
    // An empty log shows that no key was refused for its size, which would have put the default
    // keys in its place.
    QCOMPARE(program.day_log(QStringLiteral("shared_classes")), QString());
}

void test_bw_encrypt::deciphered_start_data()
{
    // The damage goes in at character 10, within the part that has to be read. It must give an
    // empty result that is not called whole, rather than bytes shifted from there on.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("damage");  // put into the enciphered text at its start
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("empty");
    QTest::newRow("short: all of it") << 40 << 120 << QString() << true << false;
    QTest::newRow("long: its start") << 2000 << 120 << QString() << false << false;
    QTest::newRow("one byte asked") << 2000 << 1 << QString() << false << false;
    QTest::newRow("every length near the edge") << 91 << 64 << QString() << false << false;
    QTest::newRow("a character Base64 skips") << 2000 << 120 << QStringLiteral("\n") << false << true;
    QTest::newRow("padding in the start") << 2000 << 120 << QStringLiteral("=") << false << true;
    QTest::newRow("beyond Latin-1") << 2000 << 120 << QStringLiteral("\u4e2d") << false << true;
}

void test_bw_encrypt::deciphered_start()
{
    QFETCH(int, size);
    QFETCH(int, asked);
    QFETCH(QString, damage);
    QFETCH(bool, whole);
    QFETCH(bool, empty);
    bw_encrypt cipher;
    cipher.initialize();
    QByteArray data(size, '\0');
    for (char &byte : data)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    QString enciphered = QString::fromLatin1(cipher.encrypt_array(data));
    enciphered.insert(10, damage);
    // The text, and its UTF-8 bytes.
    for (int form = 0; form < 2; ++form) {
        // Set to the opposite of what is expected, so the check passes only if the call really
        // writes its answer.
        bool said_whole = !whole;
        // Both overloads must agree. In the second form a character beyond Latin-1 arrives as
        // several bytes above 127.
        const QByteArray start = form == 0 ? cipher.decrypt_start(enciphered, asked, said_whole)
                                           : cipher.decrypt_start(QByteArrayView(enciphered.toUtf8()), asked, said_whole);
        QCOMPARE(said_whole, whole);
        QCOMPARE(start.isEmpty(), empty);
        if (empty)
            continue;
        // Always a start of what the whole text deciphers to, and at least what was asked.
        QVERIFY(start.size() >= qMin(asked, size));
        QCOMPARE(start, data.left(start.size()));
        if (whole)
            QCOMPARE(start, data);
    }
}

void test_bw_encrypt::lengths()
{
    bw_test::program_folder program;
    bw_encrypt cipher;
    // Before initialize there are no tables, so the call gives an empty array and a line in the
    // log instead of stopping.
    QCOMPARE(cipher.encrypt_array("abc"), QByteArray());
    QVERIFY(program.day_log(QStringLiteral("shared_classes"))
                .contains(QStringLiteral("2bwlogsepEncrypt called before initialize.")));
    // Cleared so that the last check sees only what is logged after initialize.
    program.clear_day_logs();

    cipher.initialize();
    QCOMPARE(cipher.encrypt_array(QByteArray()), QByteArray());
    QCOMPARE(cipher.decrypt_to_array(QByteArray()), QByteArray());
    // Three bytes become 4 inner characters, and those need two outer groups, which makes 8.
    // Likewise 100 bytes become 34 groups or 136 characters, then 46 groups or 184 characters.
    QCOMPARE(cipher.encrypt_array("abc").size(), 8);
    QCOMPARE(cipher.encrypt_array(QByteArray(100, 'x')).size(), 4 * ((4 * 34 + 2) / 3));
    QCOMPARE(program.day_log(QStringLiteral("shared_classes")), QString());
}

void test_bw_encrypt::session_keys()
{
    bw_test::program_folder program;
    bw_encrypt cipher;
    cipher.initialize();
    const QList<unsigned char> key_1 = key_of(60, 7), key_2 = key_of(77, 13);
    const QByteArray data = QByteArray("session data ").repeated(50);
    const QByteArray enciphered = cipher.encrypt(data, key_1, key_2);
    QVERIFY(enciphered != cipher.encrypt_array(data));
    QCOMPARE(cipher.decrypt(enciphered, key_1, key_2), data);
    // Each call starts again at the first byte of both keys.
    QCOMPARE(cipher.encrypt(data, key_1, key_2), enciphered);
    // Wrong keys give other bytes and no complaint.
    QVERIFY(cipher.decrypt(enciphered, key_2, key_1) != data);
    QCOMPARE(program.day_log(QStringLiteral("shared_classes")), QString());
}

// Lengths from 50 to 1999 are used as they are. The rows stand on both sides of each limit, with
// the empty key as a case of its own.
void test_bw_encrypt::key_sizes_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("used");
    QTest::newRow("49") << 49 << false;
    QTest::newRow("50") << 50 << true;
    QTest::newRow("1999") << 1999 << true;
    QTest::newRow("2000") << 2000 << false;
    QTest::newRow("empty") << 0 << false;
}

void test_bw_encrypt::key_sizes()
{
    QFETCH(int, length);
    QFETCH(bool, used);
    bw_test::program_folder program;
    bw_encrypt cipher;
    cipher.initialize();
    const QByteArray data("some data to encipher");
    const QByteArray with_defaults = cipher.encrypt_array(data);
    const QList<unsigned char> key = key_of(length, 3);

    const QByteArray enciphered = cipher.encrypt(data, key, key);
    // A key of refused length is replaced by the default, so the result then equals the one with
    // the default keys; a different result proves the given key was used.
    QCOMPARE(enciphered != with_defaults, used);
    const QString warning = key_size_warning + QString::number(length);
    // The same key is passed twice and each one is reported, hence two warnings.
    QCOMPARE(program.day_log(QStringLiteral("shared_classes")).count(warning), used ? 0 : 2);
    program.clear_day_logs();

    // Deciphering falls back in the same way, so data enciphered with a refused key still comes
    // back with that key.
    QCOMPARE(cipher.decrypt(enciphered, key, key), data);
    // Deciphering replaces an empty key without a word.
    QCOMPARE(program.day_log(QStringLiteral("shared_classes")).count(warning),
             used || length == 0 ? 0 : 2);
}

void test_bw_encrypt::convert_key()
{
    bw_test::program_folder program;
    bw_encrypt cipher;
    // Pieces are hexadecimal, may have one digit, and keep only their low byte, so 1ff becomes ff.
    // No initialize is needed for this.
    QCOMPARE(cipher.convert_key("0 1ff a0 7"), QList<unsigned char>({0x00, 0xff, 0xa0, 0x07}));

    QStringList pieces;
    // One piece more than the maximum: the key is cut to 2000 and still returned, unlike a bad
    // piece, which gives an empty key.
    for (int i = 0; i < 2001; ++i)
        pieces << QStringLiteral("1");
    QCOMPARE(cipher.convert_key(pieces.join(QLatin1Char(' ')).toLatin1()).size(), 2000);
    QVERIFY(program.day_log(QStringLiteral("shared_classes"))
                .contains(QStringLiteral("1bwlogsepA byte array key sent for conversion was found "
                                         "to be too long and was truncated. The maximum size is "
                                         "2000 The array has this many parts: 2001")));
    program.clear_day_logs();

    // A bad piece gives no key, and the log never holds the key itself, nor
    // the piece, which may be most of the key: one in another form (commas
    // between its bytes, or none), or a byte too large to read.
    const struct
    {
        QByteArray key;
        QString said;
        QStringList hidden;  // pieces of the key, none of which the log may hold
    } bad[] = {
        {"12 34 zz 9a", QStringLiteral("piece 3 of 4, 2 bytes long. Key length: 11"), {"zz", "9a"}},
        {"3c,7e,a1,90,55,d2", QStringLiteral("piece 1 of 1, 17 bytes long. Key length: 17"), {"3c", "7e", "a1", "d2"}},
        {"4f 3c7ea19055d2e8b1c4", QStringLiteral("piece 2 of 2, 18 bytes long. Key length: 21"), {"4f", "3c7e", "e8b1c4"}},
    };
    for (const auto &key : bad) {
        // Without this, a message from the key before could satisfy the search or hold a fragment
        // looked for.
        program.clear_day_logs();
        QCOMPARE(cipher.convert_key(key.key), QList<unsigned char>());
        const QString log = program.day_log(QStringLiteral("shared_classes"));
        QVERIFY2(log.contains(QStringLiteral("2bwlogsepFailed to convert a number in the byte array sent as a key: ")
                              + key.said),
                 qPrintable(log));
        for (const QString &piece : key.hidden)
            QVERIFY2(!log.contains(piece), qPrintable(piece));
    }
}

void test_bw_encrypt::damaged_table_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QByteArray good = fixture_table_content();
    QTest::newRow("line feed after the last line")
        << good + '\n' << "The number of lines in the encryption table is wrong: 257";
    QByteArray spaced = good;
    // Only the first line is touched, and lines are numbered from 0. The space adds an empty part
    // at its end, which makes 257.
    spaced.insert(spaced.indexOf('\n'), ' ');
    QTest::newRow("space at the end of a line")
        << spaced << "Line 0 in the encryption table is this number of characters in length: 257";
    QByteArray bad = good;
    // The last number is entry (255, 255), 4846 cut to 238 or ee, so the two letters replace it
    // exactly. Being last, it is found only if the whole table is converted.
    bad.replace(bad.lastIndexOf(' ') + 1, 2, "zz");
    QTest::newRow("a number that does not convert")
        << bad << "Failed to convert a number in the encryption table: zz";
    // Empty text still splits into one empty line, so the count reported is 1.
    QTest::newRow("empty") << QByteArray()
                           << "The number of lines in the encryption table is wrong: 1";
}

void test_bw_encrypt::damaged_table()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    bw_test::program_folder program;
    write_fixture(program);
    // Written over the good table while the keys stay good, so the table alone is at fault. For
    // the empty case the file itself is empty, not a compressed empty text.
    program.write(QLatin1String(bw_encrypt::table_file_name),
                  content.isEmpty() ? QByteArray() : table_file(content));
    bw_encrypt cipher;
    cipher.initialize();
    // Unlike a missing file, a damaged table lets the program go on, with the cipher left unusable
    // and every later use reported.
    QVERIFY(cipher.not_initialized);
    QVERIFY(program.day_log(QStringLiteral("shared_classes")).contains(QStringLiteral("2bwlogsep") + message));
    QCOMPARE(cipher.encrypt_array("x"), QByteArray());
    QVERIFY(program.day_log(QStringLiteral("shared_classes")).contains(QStringLiteral("Encrypt called before initialize.")));
}

void test_bw_encrypt::missing_files_stop_the_program_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("table") << QString::fromLatin1(bw_encrypt::table_file_name);
    QTest::newRow("keys") << QString::fromLatin1(bw_encrypt::key_file_name);
}

// The stop would end the whole test run, so it happens in a child process. Its output carries both
// the message printed at the stop and the day log, which the child prints before it ends.
void test_bw_encrypt::missing_files_stop_the_program()
{
    QFETCH(QString, missing);
    const bw_test::child_result child = bw_test::run_child(QStringLiteral("initialize-without:") + missing);
    QCOMPARE(child.status, QProcess::CrashExit);
    QVERIFY2(child.output.contains("App stopped because of missing encrypted message processing file."),
             child.output.constData());
    QVERIFY(child.output.contains("3bwlogsepAn essential file required for encrypted "
                                  "message processing is missing from this installation: "));
}

// The child initializes a cipher in a program folder without the named file;
// before the program stops it prints what reached the day log.
static int child_main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bw_test::program_folder program;
    // Takes everything after the first colon of the mode, the file name that
    // missing_files_stop_the_program put there.
    program.remove(bw_test::child_mode().section(QLatin1Char(':'), 1));
    // Must be in place before initialize, which does not return when the file is missing.
    bw_test::print_day_log_on_fatal(program, QStringLiteral("shared_classes"));
    bw_encrypt cipher;
    cipher.initialize();
    // Reached only if initialize came back; the parent then sees a normal exit instead of a crash
    // and fails.
    return 0;
}

int main(int argc, char **argv)
{
    // The child is this same program started again. Without this check first, it would run all the
    // tests and start children of its own.
    if (!bw_test::child_mode().isEmpty())
        return child_main(argc, argv);
    return bw_test::run_with_own_temporary_folder("test_bw_encrypt", [&] {
        // Created inside the callback, so the application and the test object are gone before the
        // helper gets control back. qExec returns nonzero when a test fails, and that becomes the
        // exit code.
        QCoreApplication app(argc, argv);
        test_bw_encrypt test;
        return QTest::qExec(&test, argc, argv);
    });
}

#include "test_bw_encrypt.moc"
