/*
 * Pins down how tagged text is read, changed, loaded and saved, working on strings in memory and
 * on real files in temporary folders. Table-driven tests come in pairs: the slot ending in _data
 * fills rows, and its partner fetches one row and compares the outcome. The class has no fields,
 * so each test builds the text or folder it needs. One rule runs through the text tests: an
 * element is found by searching for its tags, not by parsing, so nesting and misplaced closing
 * tags have fixed, sometimes surprising results. The file tests check refusals as closely as
 * successes: what stood on disk or in the text beforehand must still be there.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include <sys/stat.h>
#include <unistd.h>

#include "bw_test.h"
#include "core/text/bw_string.h"

// Qt Test runs these private slots by name and treats a slot ending in _data as the table of the
// slot without that ending. Renaming one of a pair without the other leaves the test without its
// rows.
class test_bw_string : public QObject
{
    Q_OBJECT

private slots:
    void worked_example();
    void shortened_names_data();
    void shortened_names();
    void placeholders_filled_once_data();
    void placeholders_filled_once();
    void placeholders_of_other_starts();
    void search_rule_data();
    void search_rule();
    void set_keeps_order_data();
    void set_keeps_order();
    void literal_keys();
    void walk_by_tag_prefix();
    void counts_pick_one_or_many_data();
    void counts_pick_one_or_many();
    void numbers_data();
    void numbers();
    void files();
    void save_file_refuses_links_and_keeps_modes();
    void data_folder_files_read_as_the_users_own_data();
    void data_folder_files_read_as_the_users_own();
    void writes_below_a_folder_data();
    void writes_below_a_folder();
    void data_folder_is_private();
    void bytes_end_at_zero();
    void unique_ids();
    void markup_of_its_own_data();
    void markup_of_its_own();
};

// Walks one record through reading, removing, replacing and appending. The steps build on each
// other, so the text expected after one step is the starting point of the next.
void test_bw_string::worked_example()
{
    bw_string record(QStringLiteral("<name>Ann</name>\n<age>7</age>\n<addr><town>north</town></addr>\n"));
    QCOMPARE(record.get_string(QStringLiteral("age")), QStringLiteral("7"));
    QCOMPARE(record.get_string(QStringLiteral("addr.town")), QStringLiteral("north"));
    // QString compares null and empty as equal, so this shows that nothing was read but not which
    // of the two came back.
    QCOMPARE(record.get_string(QStringLiteral("addr.zip")), QString());
    // "Ann" is no number, so the caller's default of 5 comes back instead of 0.
    QCOMPARE(record.get_int(QStringLiteral("name"), 5), 5LL);

    // The result is the place where the element began, not its length: "<name>Ann</name>" is 16
    // characters and the line break is one more, so <age> stood at 17. Line breaks around the
    // element stay, which is why an empty line is left behind.
    QCOMPARE(record.remove(QStringLiteral("age")), 17LL);
    QCOMPARE(record.text, QStringLiteral("<name>Ann</name>\n\n<addr><town>north</town></addr>\n"));

    record.set(QStringLiteral("name"), QStringLiteral("Bo"));
    QCOMPARE(record.text, QStringLiteral("<name>Bo</name>\n\n<addr><town>north</town></addr>\n"));

    // The last part of a dotted key is missing here, so it is appended inside the existing <addr>.
    // The line break after </zip> belongs to appending; the replaced name above got none.
    record.set(QStringLiteral("addr.zip"), 1);
    QCOMPARE(record.text,
             QStringLiteral("<name>Bo</name>\n\n<addr><town>north</town><zip>1</zip>\n</addr>\n"));

    // Missing outer elements are made too. Each of the three levels is appended to the one around
    // it, so each closing tag is followed by its own line break.
    bw_string nested;
    nested.set(QStringLiteral("a.b.c"), QStringLiteral("x"));
    QCOMPARE(nested.text, QStringLiteral("<a><b><c>x</c>\n</b>\n</a>\n"));

    const bw_string list(QStringLiteral("<i>1</i><i>2</i>"));
    // The position is both input and output: it moves to just behind the element read, 8
    // characters for "<i>1</i>", then 16. When nothing more is found it stays where it was, so a
    // caller must end its loop on the empty value.
    long long position = 0;
    QCOMPARE(list.get_from_list(position, QStringLiteral("i")), QStringLiteral("1"));
    QCOMPARE(position, 8LL);
    QCOMPARE(list.get_from_list(position, QStringLiteral("i")), QStringLiteral("2"));
    QCOMPARE(position, 16LL);
    QCOMPARE(list.get_from_list(position, QStringLiteral("i")), QString());
    QCOMPARE(position, 16LL);
}

// Rows of text, key and expected value for the search rule. The loop at the end puts 0 to 66 and
// then 120 to 129 filler characters on both sides of the wanted tag, 77 rows in all.
void test_bw_string::search_rule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("empty value reads as missing") << "<a></a>" << "a" << "";
    QTest::newRow("missing closing tag") << "<a>x" << "a" << "";
    // The value runs from the first opening tag to the first closing tag, so the inner <a> is part
    // of the value and the last </a> is left out.
    QTest::newRow("nesting is not parsed") << "<a><a>x</a></a>" << "a" << "<a>x";
    // The closing tag exists but stands before the opening one, so the value reaches to the end of
    // the text. With no closing tag anywhere, as two rows up, nothing is read.
    QTest::newRow("closing before opening gives the rest")
        << "</a>x<a>yz" << "a" << "yz";
    QTest::newRow("first match wins") << "<a>1</a><a>2</a>" << "a" << "1";
    QTest::newRow("case-sensitive") << "<A>1</A>" << "a" << "";
    QTest::newRow("empty key is the empty tag") << "<>v</>" << "" << "v";
    // A dot at the end asks for the empty tag inside <a>, in line with the row above where an
    // empty key means <>.
    QTest::newRow("empty dotted part") << "<a><>v</></a>" << "a." << "v";
    QTest::newRow("dotted, three deep") << "<b>0</b><a><x>1</x><b><c>2</c></b></a><c>3</c>" << "a.b.c" << "2";
    QTest::newRow("dotted, an inner key only outside") << "<a><x>1</x></a><b>2</b>" << "a.b" << "";
    // The rule for a misplaced closing tag applies again within the outer value: <a> holds
    // "</b>x<b>yz", and the rest of that, not of the whole text, is the value of b.
    QTest::newRow("dotted, closing before opening inside")
        << "<a></b>x<b>yz</a>" << "a.b" << "yz";
    QTest::newRow("line breaks and markup in values")
        << "<a>x\n<b>y</b>\n</a>" << "a" << "x\n<b>y</b>\n";
    QTest::newRow("a tag that begins another is another") << "<ab>1</ab><a>2</a><b>3</b>" << "a" << "2";
    QTest::newRow("a tag that ends another is another") << "<ba>1</ba><a>2</ba></a>" << "a" << "2</ba>";
    QTest::newRow("another key's closing tag first") << "</b><a>1</a><b>2" << "b" << "2";
    QTest::newRow("long text") << QString(5000, QLatin1Char('x')) + "<b>1</b><a>2</a>" << "a" << "2";
    // The two names agree in their first 14 characters and differ in the 15th, so a comparison
    // that stops after a fixed first stretch would return 1 instead of 2.
    QTest::newRow("names alike but past their eighth byte")
        << "<number_of_userz>1</number_of_userz><number_of_users>2</number_of_users>" << "number_of_users" << "2";
    // Here the wanted name is the beginning of the other one, and the other stands first. The
    // character after the name has to be checked as well.
    QTest::newRow("names alike in their first bytes") << "<bwidth>1</bwidth><bwid>2</bwid>" << "bwid" << "2";
    // These characters take a different number of units in UTF-16 and in UTF-8: the euro sign is
    // one against three bytes, the last one two against four. The row shows that the text and byte
    // readers each keep to their own offsets.
    QTest::newRow("characters beyond ASCII") << QStringLiteral("<b>\u00e9</b><a>\u00fc\u20ac<x/>\U0001F600</a>") << "a"
                                             << QStringLiteral("\u00fc\u20ac<x/>\U0001F600");
    // Tags close together and far apart, found alike, on either side of
    // where a walk by blocks of bytes steps.
    for (int gap = 0; gap < 130; gap = gap == 66 ? 120 : gap + 1)
        QTest::addRow("a tag after %d characters", gap)
            << "<b>1</b>" + QString(gap, QLatin1Char('x')) + "<a>2</a>" + QString(gap, QLatin1Char('y')) + "<ab>3</ab>"
            << "a" << "2";
}

// Reads one key by several routes and demands the same value from each. A change to one reader
// that is not matched in the others fails here.
void test_bw_string::search_rule()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const bw_string record(text);
    QCOMPARE(record.get_string(key), value);
    // The same behind a long stretch without tags, where a text is searched
    // for whole tags rather than walked from tag to tag.
    QCOMPARE(bw_string(QString(5000, QLatin1Char('x')) + text).get_string(key), value);
    // Dotted keys stop here; the readers of several keys at once are compared with plain keys
    // only.
    if (key.contains(QLatin1Char('.')))
        return;
    // Read in one pass among other keys, each value the same.
    const QString keys[3] = {QStringLiteral("b"), key, QStringLiteral("ab")};
    QString values[3];
    // Values are filled in by the index of their key, and the count must match both arrays. The
    // tested key sits between "b" and "ab", names that also occur in the rows. In rows whose key
    // is "b" the same key is given twice, and both places must be filled.
    record.get_strings(keys, values, 3);
    QCOMPARE(values[1], value);
    QCOMPARE(values[0], record.get_string(keys[0]));
    QCOMPARE(values[2], record.get_string(keys[2]));
    // And as views into the text, read the same way.
    QStringView views[3];
    // The views own no characters, so the record has to stay alive and unchanged while they are
    // compared.
    record.get_views(keys, views, 3);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(views[k].toString(), values[k]);
    // And from the text's UTF-8 bytes, each value the bytes of the same text.
    const QByteArray bytes = text.toUtf8();
    // The byte arrays are kept under a name because the views made from them on the next line own
    // nothing. Views of temporary arrays would dangle by the time of the call.
    const QByteArray byte_keys[3] = {keys[0].toUtf8(), keys[1].toUtf8(), keys[2].toUtf8()};
    const QByteArrayView byte_key_views[3] = {byte_keys[0], byte_keys[1], byte_keys[2]};
    QByteArrayView byte_views[3];
    bw_string::get_views(bytes, byte_key_views, byte_views, 3);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(QString::fromUtf8(byte_views[k]), values[k]);
        // Comparing the strings cannot tell a null view from an empty one, so this separately
        // checks that both readers agree on it.
        QCOMPARE(byte_views[k].isNull(), views[k].isNull());
    }
}

// Rows for setting a key to "v". Replacing keeps the element's place and adds no line break;
// appending puts the new element at the end with one.
void test_bw_string::set_keeps_order_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("result");
    QTest::newRow("element at position 0") << "<a>1</a>\n<b>2</b>\n" << "a"
                                           << "<a>v</a>\n<b>2</b>\n";
    QTest::newRow("only the first of two") << "<a>1</a><a>2</a>" << "a" << "<a>v</a><a>2</a>";
    QTest::newRow("missing element is appended") << "<b>2</b>" << "a" << "<b>2</b><a>v</a>\n";
    // Setting treats misplaced tags differently from reading: it finds no element to replace and
    // appends, although reading the same text would give "1".
    QTest::newRow("closing before opening appends")
        << "</a><a>1" << "a" << "</a><a>1<a>v</a>\n";
    // An empty key can be read as the tag <>, but setting it leaves the text alone.
    QTest::newRow("empty key changes nothing") << "<a>1</a>" << "" << "<a>1</a>";
    QTest::newRow("dotted replaces the outer element in place")
        << "<x>0</x><a><b>1</b></a><y>0</y>" << "a.b" << "<x>0</x><a><b>v</b></a><y>0</y>";
}

// Compares the whole text and not just the value read back, so a moved neighbour or an extra line
// break fails too.
void test_bw_string::set_keeps_order()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, result);
    bw_string record(text);
    record.set(key, QStringLiteral("v"));
    QCOMPARE(record.text, result);
}

// A dot means a path in some calls and is an ordinary character in others. The record holds both
// an <a> with <b> in it and an element literally named a.b, so the value returned shows which
// meaning was used.
void test_bw_string::literal_keys()
{
    bw_string record(QStringLiteral("<a><b>x</b></a>\n<a.b>y</a.b>\n"));
    QCOMPARE(record.get_string(QStringLiteral("a.b")), QStringLiteral("x"));
    long long position = 0;
    QCOMPARE(record.get_from_list(position, QStringLiteral("a.b")), QStringLiteral("y"));

    // The taking form reads a dotted key but removes only a literal tag.
    bw_string nested(QStringLiteral("<a><b>x</b></a>"));
    // The value is found by path, but no tag is literally named "a.b", so nothing is removed. A
    // loop that takes elements until none is left would get the same value forever with such a
    // key.
    QCOMPARE(nested.get_from_list(QStringLiteral("a.b")), QStringLiteral("x"));
    QCOMPARE(nested.text, QStringLiteral("<a><b>x</b></a>"));
    QCOMPARE(nested.get_from_list(QStringLiteral("a")), QStringLiteral("<b>x</b>"));
    QCOMPARE(nested.text, QString());

    bw_string misordered(QStringLiteral("</a><a>1"));
    // Reading would accept these misplaced tags, but removing needs an opening tag followed by its
    // closing one. 0 comes back when nothing was removed, so it cannot by itself be told from an
    // element at the start of the text.
    QCOMPARE(misordered.remove(QStringLiteral("a")), 0LL);
    QCOMPARE(misordered.text, QStringLiteral("</a><a>1"));
    QCOMPARE(misordered.remove(QStringLiteral("zz")), 0LL);
}

// Lists elements whose tag begins with a given prefix, skipping those before and after that do not
// match.
void test_bw_string::walk_by_tag_prefix()
{
    const bw_string record(QStringLiteral("<x>0</x><opt_a>1</opt_a>\n<opt_b>2</opt_b><other>3</other>"));
    QStringList tags, values;
    long long position = 0;
    for (;;) {
        // The call overwrites this argument with the full tag it found, so it is set anew each
        // round. Left as it was, the second search would look for tags beginning with "opt_a" and
        // miss "opt_b".
        QString prefix = QStringLiteral("opt_");
        const QString value = record.get_string_part_tag(position, prefix);
        if (value.isEmpty())
            break;
        tags << prefix;
        values << value;
    }
    QCOMPARE(tags, QStringList({"opt_a", "opt_b"}));
    QCOMPARE(values, QStringList({"1", "2"}));

    // Without a position the search starts at the beginning of the text; the prefix still comes
    // back as the full tag.
    QString prefix = QStringLiteral("oth");
    QCOMPARE(record.get_string_part_tag(prefix), QStringLiteral("3"));
    QCOMPARE(prefix, QStringLiteral("other"));
    QString missing = QStringLiteral("none");
    QCOMPARE(record.get_string_part_tag(missing), QString());
}

// Doubles are written with up to ten significant digits and without trailing zeros. That costs
// precision in the last row: 12345678901 has eleven digits, so its final 1 is lost in the written
// form.
void test_bw_string::numbers_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("written");
    QTest::newRow("one third") << 1.0 / 3 << "0.3333333333";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("whole") << 2.0 << "2";
    QTest::newRow("large") << 12345678901.0 << "1.23456789e+10";
}

// Besides the row's double, this checks how whole numbers, fractions and words are read back as
// either kind of number.
void test_bw_string::numbers()
{
    QFETCH(double, number);
    QFETCH(QString, written);
    bw_string record;
    record.set(QStringLiteral("d"), number);
    QCOMPARE(record.get_string(QStringLiteral("d")), written);

    record.set(QStringLiteral("n"), -42LL);
    record.set(QStringLiteral("i"), 7);
    record.set(QStringLiteral("x"), QStringLiteral("1.5"));
    record.set(QStringLiteral("w"), QStringLiteral("abc"));
    QCOMPARE(record.get_int(QStringLiteral("n")), -42LL);
    QCOMPARE(record.get_int(QStringLiteral("i")), 7LL);
    // "1.5" is not cut down to 1: text that is not a whole number gives the default.
    QCOMPARE(record.get_int(QStringLiteral("x"), 9), 9LL);
    QCOMPARE(record.get_double(QStringLiteral("x")), 1.5);
    QCOMPARE(record.get_double(QStringLiteral("w"), 2.5), 2.5);
    QCOMPARE(record.get_double(QStringLiteral("missing")), 0.0);
    // An element that is present but empty counts as missing, so the default of 4 is used here as
    // well.
    record.text += QStringLiteral("<e></e>");
    QCOMPARE(record.get_int(QStringLiteral("e"), 4), 4LL);
}

// Takes one path through loading, appending, a failed load, a zero byte and saving. Each part
// relies on what the one before left in the record or in the file.
void test_bw_string::files()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.txt"));
    {
        // The inner block closes the file at its end, so the bytes are written out before the
        // record loads them.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<a>\xc3\xa9t\xc3\xa9</a>\r\n<b>2</b>\r\n");
    }
    bw_string record(QStringLiteral("old"));
    QVERIFY(record.load_file(path));
    // The text read before is replaced, UTF-8 is decoded and each CR LF becomes a single line
    // feed.
    QCOMPARE(record.text, QStringLiteral("<a>\u00e9t\u00e9</a>\n<b>2</b>\n"));
    // With false as the second argument the file is added to the text already there, which makes
    // two <b> elements.
    QVERIFY(record.load_file(path, false));
    QCOMPARE(record.text.count(QStringLiteral("<b>")), 2);

    QVERIFY(!record.load_file(dir.filePath(QStringLiteral("missing"))));
    // A load that fails must leave the earlier text whole, so both elements are still counted.
    QCOMPARE(record.text.count(QStringLiteral("<b>")), 2);

    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is given because a plain C string would end at the zero byte, and "cd" would
        // never reach the file.
        file.write(QByteArray("ab\0cd", 5));
    }
    QVERIFY(record.load_file(path));
    QCOMPARE(record.text, QStringLiteral("ab"));

    // Saving writes UTF-8 without a byte-order mark and leaves no temporary file.
    record.text = QStringLiteral("<k>\u00e9</k>");
    QVERIFY(record.save_file(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("<k>\xc3\xa9</k>"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"record.txt"}));

    // Saving does not make missing folders; it fails instead.
    QVERIFY(!record.save_file(dir.filePath(QStringLiteral("no/such/folder/file"))));
}

// A link planted at a file's name is neither written through nor replaced:
// the save is refused and both stay as they were.
// What the data folder holds (the configuration, a station's records) is
// read only as a plain file of the user's own: a link at its name is not
// taken; a file of the user's own that others may write is shut to them and
// read, so that nothing of the user's is lost. A file elsewhere is read as named.
void test_bw_string::data_folder_files_read_as_the_users_own_data()
{
    QTest::addColumn<bool>("in_data_folder");
    QTest::addColumn<QString>("stands");  // what stands at the name
    QTest::addColumn<bool>("read");
    QTest::newRow("own file") << true << "file" << true;
    QTest::newRow("link") << true << "link" << false;
    QTest::newRow("file others may write") << true << "open file" << true;
    QTest::newRow("link elsewhere") << false << "link" << true;
}

// Builds what the row says stands at the name, loads it and checks the result, the file's modes
// and the text.
void test_bw_string::data_folder_files_read_as_the_users_own()
{
    QFETCH(bool, in_data_folder);
    QFETCH(QString, stands);
    QFETCH(bool, read);
    bw_test::fresh_home home;
    QTemporaryDir elsewhere;
    // The choice of folder is what decides how strict the load is: the same link is refused in the
    // data folder and followed in the other.
    const QString folder = in_data_folder ? home.data_folder() : elsewhere.filePath(QStringLiteral("chosen/"));
    QVERIFY(bw_string::make_folder(folder));
    const QString path = folder + QStringLiteral("configuration.bwc");
    const QString planted = elsewhere.filePath(QStringLiteral("planted"));
    QVERIFY(bw_test::write_file(planted, "<connection>planted</connection>"));
    if (stands == QLatin1String("link")) {
        QVERIFY(QFile::link(planted, path));
    } else {
        // The content equals that of the planted file, so one expected text serves for each row
        // that is read.
        QVERIFY(bw_test::write_file(path, "<connection>planted</connection>"));
        if (stands == QLatin1String("open file"))
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadOther | QFileDevice::WriteOther));
    }
    // A starting text that occurs in no file makes it visible if a refused load had emptied or
    // changed the record.
    bw_string loaded(QStringLiteral("before"));
    QCOMPARE(loaded.load_file(path), read);
    // Group and other bits must be gone after the load. The User bits are expected too because Qt
    // reports the current user's rights next to the owner's.
    if (stands == QLatin1String("open file"))
        QCOMPARE(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                               | QFileDevice::WriteUser);
    // A file refused leaves the text as it was.
    QCOMPARE(loaded.text, read ? QStringLiteral("<connection>planted</connection>") : QStringLiteral("before"));
}

// Three cases of writing over something that exists: a link, a file with wider modes, and a file
// its owner may not write.
void test_bw_string::save_file_refuses_links_and_keeps_modes()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    QVERIFY(bw_test::write_file(target, "old"));
    QVERIFY(QFile::link(target, link));
    QVERIFY(!bw_string(QStringLiteral("new")).save_file(link));
    QVERIFY(!bw_string::write_private_file(link, "new"));
    // The link itself must survive too. A save that writes a new file and renames it over the name
    // would leave the target alone but replace the link.
    QVERIFY(QFileInfo(link).isSymLink());
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("old"));
    // Hidden and system entries are listed as well, so a temporary file left by a refused save
    // would show up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"link.txt", "target.txt"}));

    // A file written over keeps its modes.
    const QString shared = dir.filePath(QStringLiteral("shared.txt"));
    QVERIFY(bw_test::write_file(shared, "old"));
    QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(bw_string(QStringLiteral("new")).save_file(shared));
    // The mask drops the 0x0700 digit, where Qt reports the current user's rights. What remains is
    // 0x6044: owner read and write, group read, others read.
    QCOMPARE(QFile::permissions(shared) & QFile::Permissions(0x7077),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    // Permission checks do not hold for the superuser.
    if (::geteuid() == 0)
        return;
    const QString locked = dir.filePath(QStringLiteral("locked.txt"));
    QVERIFY(bw_test::write_file(locked, "keep"));
    QFile::setPermissions(locked, QFile::ReadOwner);
    // The folder is writable, so replacing the file by a rename would succeed. The refusal shows
    // that the file's own read-only mode is respected.
    QVERIFY(!bw_string(QStringLiteral("changed")).save_file(locked));
    QFile kept(locked);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep"));
}

// Each row names the file to write, what stands in its way and the reason expected for a refusal.
// The reasons go through int so that they fit a plain column.
void test_bw_string::writes_below_a_folder_data()
{
    QTest::addColumn<QString>("name");      // below the folder
    QTest::addColumn<QString>("planted");   // "link:<name>" a link to the victim's folder, "file:<name>" a plain file
    QTest::addColumn<int>("refusal");
    QTest::newRow("written, its folder made") << "a/b/c.png" << "" << int(bw_string::wr_none);
    QTest::newRow("a link at the name") << "index.html" << "link:index.html" << int(bw_string::wr_link_in_way);
    QTest::newRow("a link as a folder") << "buttons/b.png" << "link:buttons" << int(bw_string::wr_link_in_way);
    QTest::newRow("a link as a folder below") << "a/buttons/b.png" << "link:a/buttons" << int(bw_string::wr_link_in_way);
    // A plain file in the way gets another reason than a link at the same place, so callers can
    // tell the two apart.
    QTest::newRow("a file where a folder goes") << "buttons/b.png" << "file:buttons" << int(bw_string::wr_folder_not_made);
    QTest::newRow("up and out") << "../out.html" << "" << int(bw_string::wr_name_outside);
    // Counting the parts shows the way out: "a" goes one down, the first ".." back to the export
    // folder, the second to "shared" above it.
    QTest::newRow("down, then up and out") << "a/../../out.html" << "" << int(bw_string::wr_name_outside);
    QTest::newRow("from the root") << "/tmp/out.html" << "" << int(bw_string::wr_name_outside);
}

// A folder others may write to: nothing is written through a link planted
// there or outside it, whatever the name; what fails says why.
void test_bw_string::writes_below_a_folder()
{
    QFETCH(QString, name);
    QFETCH(QString, planted);
    QFETCH(int, refusal);
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("shared/export"));
    const QString victim = dir.filePath(QStringLiteral("victim"));
    QVERIFY(QDir().mkpath(root));
    QVERIFY(bw_test::write_file(victim + QStringLiteral("/index.html"), "precious"));
    // What follows the first colon is the place below the root: "link:a/buttons" gives the root
    // followed by "/a/buttons". With nothing planted this is the root itself with a slash.
    const QString at = root + QLatin1Char('/') + planted.section(QLatin1Char(':'), 1);
    // The folders above the planted entry have to exist first, or neither the link nor the file
    // could be made.
    QVERIFY(QDir().mkpath(QFileInfo(at).path()));
    if (planted.startsWith(QLatin1String("link:")))
        QVERIFY(QFile::link(planted.endsWith(QLatin1String(".html")) ? victim + QStringLiteral("/index.html") : victim, at));
    if (planted.startsWith(QLatin1String("file:")))
        QVERIFY(bw_test::write_file(at, "in the way"));

    const bw_string::s_written written = bw_string::write_file_below(root, name, "page");
    QCOMPARE(int(written.refusal), refusal);
    QCOMPARE(written.ok(), refusal == bw_string::wr_none);
    // The victim's folder is checked whether or not the write succeeded: its file keeps its
    // content and no second file has appeared.
    QFile kept(victim + QStringLiteral("/index.html"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("precious"));
    QCOMPARE(QDir(victim).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("index.html")});
    // Both rows that climb with ".." would land at this place if the name were followed.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("shared/out.html"))));
    if (written.ok()) {
        QFile page(root + QLatin1Char('/') + name);
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), QByteArray("page"));
        // Whether others may read the new file follows the process's creation mask. With 022 the
        // bit for others' reading is not masked and must be set; with 077 it must be missing.
        QCOMPARE(QFile::permissions(page.fileName()) & QFile::ReadOther,
                 (bw_string::file_creation_mask() & S_IROTH) ? QFile::Permissions() : QFile::ReadOther);
    }
}

// Covers the folder itself, files saved below it, and a file elsewhere for contrast.
void test_bw_string::data_folder_is_private()
{
    bw_test::fresh_home home;
    const QString folder = bw_string::user_data_folder();
    QCOMPARE(folder, home.data_folder());
    QVERIFY(QDir().mkpath(folder));
    // The folder starts out readable and open to group and others, so the next call must tighten a
    // folder that exists already, not just make a new one with narrow modes.
    QFile::setPermissions(folder, QFile::Permissions(0x7755));
    QVERIFY(bw_string::make_private_folder(folder));
    QCOMPARE(QFile::permissions(folder) & QFile::Permissions(0x7077),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
    // The mask belongs to the whole process, so the old one is kept and put back at the end. With
    // 022 an ordinary new file would be readable by group and others; missing bits below are
    // therefore the work of the save.
    const mode_t mask = ::umask(022);
    // This subfolder is made by Qt directly, not by the private-folder call, so the file's modes
    // have to be narrow on their own.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("tables")));
    QVERIFY(bw_string(QStringLiteral("x")).save_file(folder + QStringLiteral("tables/t.bwc")));
    QCOMPARE(QFile::permissions(folder + QStringLiteral("tables/t.bwc")) & others, QFile::Permissions());
    // Outside the folder a new file gets the usual modes.
    QTemporaryDir outside;
    QVERIFY(bw_string(QStringLiteral("x")).save_file(outside.filePath(QStringLiteral("t.txt"))));
    QVERIFY(QFile::permissions(outside.filePath(QStringLiteral("t.txt"))) & QFile::ReadOther);
    ::umask(mask);
}

// Raw bytes count up to the first zero byte, as in a loaded file. The small helpers for cleaning,
// replacing and testing for emptiness are checked along the way.
void test_bw_string::bytes_end_at_zero()
{
    bw_string record(QStringLiteral("x"));
    // Adding keeps the "x" already there, takes "y" and drops the zero byte with the "z" after it.
    // Setting, below, replaces the text.
    record.add_bytes(QByteArray("y\0z", 3));
    QCOMPARE(record.text, QStringLiteral("xy"));
    record.set_bytes(QByteArray("\xc3\xa9\0", 3));
    QCOMPARE(record.text, QStringLiteral("\u00e9"));
    QCOMPARE(record.get_bytes(QStringLiteral("none")), QByteArray());

    record.text = QStringLiteral("a\u0096b\u0096");
    // The control character U+0096 becomes a plain hyphen wherever it stands.
    record.filter();
    QCOMPARE(record.text, QStringLiteral("a-b-"));
    record.text = QStringLiteral("<a>A</a>");
    // Replacing works on the raw text, tags included, and minds case: both tag names change while
    // the capital A stays.
    record.replace(QStringLiteral("a"), QStringLiteral("b"));
    QCOMPARE(record.text, QStringLiteral("<b>A</b>"));
    QVERIFY(!record.is_empty());
    QVERIFY(bw_string().is_empty());
}

void test_bw_string::unique_ids()
{
    const bw_string record;
    const QString first = record.generate_unique_id(QStringLiteral("user"));
    const QString second = record.generate_unique_id(QStringLiteral("user"));
    QVERIFY(first != second);
    // "user" gives 4 characters, the joining hyphen 1 and the identifier 36: 32 hexadecimal digits
    // with 4 hyphens between them.
    QCOMPARE(first.length(), 4 + 37);
    QCOMPARE(second.length(), first.length());
    QVERIFY(QRegularExpression(QStringLiteral("^user-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                .match(first)
                .hasMatch());
}

// Only a count of exactly 1 takes the <one> form. 0, -1 and 11 take <many>, so neither the sign
// nor the last digit decides.
void test_bw_string::counts_pick_one_or_many_data()
{
    QTest::addColumn<QString>("texts");
    QTest::addColumn<long long>("count");
    QTest::addColumn<QString>("expected");
    const QString made = QStringLiteral("<made><one>__count__ account was made.</one>"
                                        "<many>__count__ accounts were made.</many></made>");
    QTest::newRow("one") << made << 1LL << QStringLiteral("1 account was made.");
    QTest::newRow("none") << made << 0LL << QStringLiteral("0 accounts were made.");
    QTest::newRow("two") << made << 2LL << QStringLiteral("2 accounts were made.");
    QTest::newRow("eleven") << made << 11LL << QStringLiteral("11 accounts were made.");
    QTest::newRow("minus one") << made << -1LL << QStringLiteral("-1 accounts were made.");
    // A text without the two forms is returned as it stands for any count shown here, leading
    // space included.
    QTest::newRow("no forms: the whole text")
        << QStringLiteral("<made> %</made>") << 1LL << QStringLiteral(" %");
    QTest::newRow("a dotted key")
        << QStringLiteral("<made><suffix><one> screen</one><many> screens</many></suffix></made>") << 1LL
        << QStringLiteral(" screen");
    QTest::newRow("missing") << QStringLiteral("<other>x</other>") << 2LL << QString();
}

void test_bw_string::counts_pick_one_or_many()
{
    QFETCH(QString, texts);
    QFETCH(long long, count);
    QFETCH(QString, expected);
    const bw_string record(texts);
    // The rows have no column for the key, so it is derived from the text: those with a <suffix>
    // are asked for by the dotted key.
    const QString key = texts.contains(QLatin1String("<suffix>")) ? QStringLiteral("made.suffix")
                                                                  : QStringLiteral("made");
    QCOMPARE(record.get_count_string(key, count), expected);
}

// The limit counts the ellipsis, which is a single character. With 12, eleven are left for the
// name, "Quiz one tw", and the cut moves back to the end of "one".
void test_bw_string::shortened_names_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("most");
    QTest::addColumn<QString>("shown");
    const QString dots(QChar(0x2026));
    QTest::newRow("fits") << "Quiz one" << 8 << "Quiz one";
    QTest::newRow("after a whole word") << "Quiz one two three" << 12 << "Quiz one" + dots;
    QTest::newRow("one long word") << "Fitzwilliam" << 6 << "Fitzw" + dots;
    // The only word boundary lies after the "A", which would leave almost nothing of the name, so
    // the cut goes through the word: seven characters and the ellipsis make 8.
    QTest::newRow("a boundary too early") << "A Fitzwilliam" << 8 << "A Fitzw" + dots;
    QTest::newRow("no room") << "Quiz" << 0 << "";
}

void test_bw_string::shortened_names()
{
    QFETCH(QString, text);
    QFETCH(int, most);
    QFETCH(QString, shown);
    QCOMPARE(bw_string::shortened(text, most), shown);
    // Checks the promise on length apart from the expected text; qMax also covers a negative
    // limit, which allows no character.
    QVERIFY(bw_string::shortened(text, most).size() <= qMax(0, most));
}

// Each placeholder takes its value; a value put in is never searched again.
void test_bw_string::placeholders_filled_once_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");   // the value of "__a__"
    QTest::addColumn<QString>("second");  // the value of "__b__"
    QTest::addColumn<QString>("filled");
    QTest::newRow("each where it stands") << "x __a__ y __b__ __a__" << "1" << "2" << "x 1 y 2 1";
    // Replacing one placeholder after the other would turn this into "/home/why:why". A single
    // pass leaves the __b__ that came with the first value alone.
    QTest::newRow("a value holding the next placeholder") << "__a__:__b__" << "/home/__b__" << "why" << "/home/__b__:why";
    QTest::newRow("a value holding the one before") << "__a__:__b__" << "a" << "__a__ __b__" << "a:__a__ __b__";
    // The match begins at the third character: "_a" is kept and "__a__" becomes "_", which gives
    // "_a_".
    QTest::newRow("a value that makes a placeholder with the text") << "_a__a__" << "_" << "" << "_a_";
    QTest::newRow("no placeholder") << "plain __c__ _" << "1" << "2" << "plain __c__ _";
    QTest::newRow("empty values") << "[__a__][__b__]" << "" << "" << "[][]";
}

// Passes both values in one list, since a call for each would search the first value again during
// the second.
void test_bw_string::placeholders_filled_once()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, filled);
    QCOMPARE(bw_string::filled(text, {{QStringLiteral("__a__"), first}, {QStringLiteral("__b__"), second}}), filled);
}

// Placeholders need not share their first character, and where two start at
// one place the first in the list wins, also when it is the longer.
void test_bw_string::placeholders_of_other_starts()
{
    // The empty placeholder would match everywhere and must be passed over. "$w" stands before
    // "$width", so "$width" in the text becomes "W" followed by "idth".
    const QList<QPair<QString, QString>> values{{QString(), QStringLiteral("never")},
                                                {QStringLiteral("$w"), QStringLiteral("W")},
                                                {QStringLiteral("%h%"), QStringLiteral("H")},
                                                {QStringLiteral("$width"), QStringLiteral("not this")},
                                                {QStringLiteral("__a__"), QStringLiteral("A")},
                                                {QStringLiteral("é"), QStringLiteral("e")}};
    QCOMPARE(bw_string::filled(QStringLiteral("$width x %h% __a__ %h $ café"), values),
             QStringLiteral("Width x H A %h $ cafe"));
    // Placeholders that touch are each found, because the search goes on right behind the last one
    // filled.
    QCOMPARE(bw_string::filled(QStringLiteral("%h%%h%$w"), values), QStringLiteral("HHW"));
}

// Rows of templates and whether they may be kept inside the elements named in the test below.
void test_bw_string::markup_of_its_own_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a page") << "<bw_main_page><html><body><p id=\"t\">__title__<br/></p></body></html></bw_main_page>"
                            << true;
    // A tag name may itself hold a placeholder; the opening and closing tag match as long as they
    // are spelled alike.
    QTest::newRow("lines of the calculator") << "<menu><p>__num__: <bwmu7ops__num__>__options__</bwmu7ops__num__></p></menu>"
                                             << true;
    QTest::newRow("comparisons in words") << "a < b and c > d, x<y" << true;
    QTest::newRow("no markup") << "" << true;
    // Readers end an element at the first closing tag they find. Kept as it is, this text would
    // cut the outer element short and let its own <finish_button> be read as a setting beside it.
    QTest::newRow("closing what it is kept in") << "<p>x</p></custom_results_template><finish_button>0</finish_button>"
                                                << false;
    QTest::newRow("an element named as one it is kept in")
        << "<options_and_buttons><finish_button>0</finish_button></options_and_buttons>" << false;
    // The list holds "content" without a number, yet the name followed by a digit is refused as
    // well. "contents" in the last row is a different name and passes.
    QTest::newRow("a numbered block of the message") << "<content3>x</content3>" << false;
    QTest::newRow("closing what it never opened") << "<p>x</div>" << false;
    QTest::newRow("a closing tag of another case") << "<p>x</P>" << false;
    QTest::newRow("a closing tag left open") << "<p>x</p" << false;
    QTest::newRow("a name that only begins like one") << "<contents>x</contents>" << true;
}

// A text holding markup of its own by design (a template) is kept inside
// tagged text only when no reader can find the end of an outer element in it.
void test_bw_string::markup_of_its_own()
{
    QFETCH(QString, text);
    QFETCH(bool, kept);
    const QStringList kept_in{QStringLiteral("custom_results_template"), QStringLiteral("options_and_buttons"),
                              QStringLiteral("content")};
    QCOMPARE(bw_string::closes_only_its_own(text, kept_in), kept);
}

// The class is declared in a source file, so the .moc file with its meta-object code has to be
// included after it.
BW_TEST_GUILESS_MAIN(test_bw_string)
#include "test_bw_string.moc"
