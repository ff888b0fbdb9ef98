/*
 * Checks the parts of bw_string that find standard folders, format numbers as text and write logs.
 * Tests that touch the disk first build a temporary home or program folder, and the paths under
 * test then resolve inside it. Two kinds of log are covered: the editor log, a single file that
 * takes entries only once it exists, and the day logs, one dated file per event type, whose
 * entries are cut at text markers. A bw_string keeps the log folder it first worked out, so some
 * tests reuse one object on purpose and others need a new one.
 */
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include "bw_test_main.h"

#include "bw_test.h"
#include "core/text/bw_string.h"

// Qt Test pairs a slot with its "_data" slot by name and runs it once for each row, so the two
// must be renamed together. A column's name and type must also match the QFETCH that reads it. No
// slot relies on what another left behind.
class test_bw_string_log : public QObject
{
    Q_OBJECT

private slots:
    void folders();
    void desktop_or_the_next_best_data();
    void desktop_or_the_next_best();
    void decimal_places_data();
    void decimal_places();
    void commas_data();
    void commas();
    void editor_log();
    void a_message_forges_no_entry_data();
    void a_message_forges_no_entry();
    void day_log_entries();
    void no_log_is_written_through_a_link_data();
    void no_log_is_written_through_a_link();
    void day_log_folder_from_settings();
};

void test_bw_string_log::folders()
{
    bw_test::fresh_home home;
    const bw_string s;
    // The result ends in a bare dot with no slash after it, so a name appended directly becomes a
    // hidden entry of the home folder.
    QCOMPARE(s.find_folder(ft_home_hidden), home.path() + QStringLiteral("/."));
    // A new home has neither a desktop nor a documents folder, so the search falls through to the
    // home folder itself.
    QCOMPARE(s.find_folder(ft_desktop), home.path() + QStringLiteral("/"));
    QCOMPARE(s.find_folder(ft_var_opt), QStringLiteral("/var/opt/"));
    QCOMPARE(s.find_folder(ft_var_opt_2), QStringLiteral("/var/opt/"));
    QCOMPARE(s.find_folder(ft_temporary), QDir::tempPath() + QStringLiteral("/"));
    // A number with no folder of its own gives an empty text, not some default folder.
    QCOMPARE(s.find_folder(static_cast<e_folder_type>(5)), QString());
    QCOMPARE(s.find_folder(static_cast<e_folder_type>(-1)), QString());
    // Nothing is created.
    QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/Desktop")));
}

// A file dialog starts on the desktop, else in the documents or home folder,
// never in whatever folder the program was started from.
void test_bw_string_log::desktop_or_the_next_best_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("file");  // a file, not a folder, of this name
    QTest::addColumn<QString>("found");
    QTest::newRow("desktop") << QStringList{"Desktop", "Documents"} << "" << "/Desktop/";
    QTest::newRow("no desktop") << QStringList{"Documents"} << "" << "/Documents/";
    QTest::newRow("neither") << QStringList{} << "" << "/";
    // The name alone is not enough: a plain file called Desktop is passed over and the documents
    // folder is taken.
    QTest::newRow("a file named so") << QStringList{"Documents"} << "Desktop" << "/Documents/";
}

void test_bw_string_log::desktop_or_the_next_best()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, file);
    QFETCH(QString, found);
    bw_test::fresh_home home;
    for (const QString &folder : folders)
        QVERIFY(QDir(home.path()).mkdir(folder));
    if (!file.isEmpty())
        QVERIFY(bw_test::write_file(home.path() + QLatin1Char('/') + file, "x"));
    QCOMPARE(bw_string().find_folder(ft_desktop), home.path() + found);
}

void test_bw_string_log::decimal_places_data()
{
    QTest::addColumn<qlonglong>("hundredths");
    QTest::addColumn<QString>("shown");
    // The last two digits become the decimals, and short numbers are padded with zeros: 5 becomes
    // 0.05, not 0.5 or .5.
    QTest::newRow("5") << 5LL << "0.05";
    QTest::newRow("0") << 0LL << "0.00";
    QTest::newRow("7") << 7LL << "0.07";
    QTest::newRow("100") << 100LL << "1.00";
    QTest::newRow("1234") << 1234LL << "12.34";
    QTest::newRow("123456") << 123456LL << "1234.56";
    // The sign must not count as a digit when padding: "-5" is two characters long but has one
    // digit, and must give -0.05.
    QTest::newRow("-5") << -5LL << "-0.05";
    QTest::newRow("-7") << -7LL << "-0.07";
    QTest::newRow("-1234") << -1234LL << "-12.34";
}

void test_bw_string_log::decimal_places()
{
    QFETCH(qlonglong, hundredths);
    QFETCH(QString, shown);
    const bw_string s;
    QCOMPARE(s.insert_decimal_place(hundredths), shown);
    // The overload that takes text must agree with the one that takes a number, for negative
    // values too.
    QCOMPARE(s.insert_decimal_place(QString::number(hundredths)), shown);
}

void test_bw_string_log::commas_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("shown");
    QTest::newRow("12") << "12" << "12";
    QTest::newRow("999") << "999" << "999";
    QTest::newRow("1000") << "1000" << "1,000";
    QTest::newRow("123456") << "123456" << "123,456";
    QTest::newRow("1234567") << "1234567" << "1,234,567";
    // Grouping covers only the digits before the point; 5678 after it gets no comma.
    QTest::newRow("decimals untouched") << "1234.5678" << "1,234.5678";
    // Text that is already grouped comes back unchanged, so formatting twice does no harm.
    QTest::newRow("already has a comma") << "1,234" << "1,234";
}

void test_bw_string_log::commas()
{
    QFETCH(QString, number);
    QFETCH(QString, shown);
    bw_string s(number);
    // The form with an argument returns its result, while the form without one rewrites the
    // object's own text.
    QCOMPARE(s.insert_commas(number), shown);
    s.insert_commas();
    QCOMPARE(s.text, shown);
}

void test_bw_string_log::editor_log()
{
    bw_test::fresh_home home;
    bw_string log;
    log.log_event(ls_warning, QStringLiteral("not kept"), le_editor);
    // The folder is made, the file is not: the user opts in by creating it.
    QVERIFY(QFileInfo(home.data_folder() + QStringLiteral("logs")).isDir());
    QVERIFY(!QFile::exists(home.editor_log()));
    // For the editor log, log_folder holds the path of the file itself, not of a folder. The
    // suffix stays empty because these entries carry no program name.
    QCOMPARE(log.log_folder, home.editor_log());
    QVERIFY(log.log_suffix.isEmpty());

    // The same object that just dropped an entry now writes, so the file is looked for at each
    // call and not only at the first.
    home.create_editor_log();
    log.log_event(ls_plain, QStringLiteral("a\n"), le_editor);
    log.log_event(ls_warning, QStringLiteral("b\n"), le_editor);
    log.log_event(ls_critical, QStringLiteral("c\n"), le_editor);
    log.log_event(ls_fatal, QStringLiteral("d\n"), le_editor);
    // A severity outside the known ones is written without a prefix, as a plain entry is.
    log.log_event(static_cast<e_log_severity>(7), QStringLiteral("e"), le_editor);
    QCOMPARE(home.read_editor_log(),
             QStringLiteral("a\nWarning: b\nCritical: c\nFatal: d\ne\n"));
    // Messages without a line break of their own still take a line each.
    log.log_event(ls_warning, QStringLiteral("f"), le_editor);
    log.log_event(ls_plain, QStringLiteral("g"), le_editor);
    QVERIFY(home.read_editor_log().endsWith(QStringLiteral("e\nWarning: f\ng\n")));
}

void test_bw_string_log::a_message_forges_no_entry_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged");
    // A line inside a message is indented by a tab, so "Critical:" no longer stands at the start
    // of a line, where a real entry would have it.
    QTest::newRow("a line break") << "told: x\nCritical: forged" << "told: x\n\tCritical: forged\n";
    QTest::newRow("a return") << "told: x\rFatal: forged\n" << "told: x\n\tFatal: forged\n";
    // A return followed by a line feed counts as one break. The text therefore has two breaks, not
    // three, and the empty line between them gets its tab as well.
    QTest::newRow("both, and an empty line") << "x\r\n\nforged" << "x\n\t\n\tforged\n";
    QTest::newRow("its own end kept") << "one line\n" << "one line\n";
    // Only the full markers are altered; a file name that merely contains "bwlog" stays readable.
    QTest::newRow("a day log's name") << "read x_20260101.bwlog" << "read x_20260101.bwlog\n";
}

// Texts of a station or a file reach the logs inside messages: the editor log
// takes an entry a line and the day logs cut entries and fields at their
// markers; no message makes an entry of its own in either.
void test_bw_string_log::a_message_forges_no_entry()
{
    QFETCH(QString, message);
    QFETCH(QString, logged);
    bw_test::fresh_home home;
    home.create_editor_log();
    bw_string log;
    log.log_event(ls_warning, message, le_editor);
    QCOMPARE(home.read_editor_log(), QStringLiteral("Warning: ") + logged);

    bw_test::program_folder program;
    bw_string day;
    day.log_event(ls_plain, message + QStringLiteral("bwlogbrk20260101000000bwlogsep3bwlogsepforged"),
                  le_shared_classes);
    const QString written = program.day_log(QStringLiteral("shared_classes"));
    // The message brings one bwlogbrk and two bwlogsep of its own. The counts of 1 and 2 are thus
    // the real entry's markers alone.
    QCOMPARE(written.count(QStringLiteral("bwlogbrk")), 1);
    QCOMPARE(written.count(QStringLiteral("bwlogsep")), 2);
    // Line breaks stay as they came, since a day log is cut at markers and not at lines. A hyphen
    // inside each forged marker is enough to disarm it.
    QVERIFY2(written.contains(message + QStringLiteral("bwlog-brk20260101000000bwlog-sep3bwlog-sepforged")),
             qPrintable(written));
}

void test_bw_string_log::day_log_entries()
{
    bw_test::program_folder program;
    bw_string log;
    log.log_event(ls_critical, QStringLiteral("table trouble\nsecond line"), le_shared_classes);
    log.log_event(static_cast<e_log_severity>(5), QStringLiteral("odd severity"), le_shared_classes);
    // The cache holds the first folder, whatever the later kinds.
    log.log_event(ls_warning, QStringLiteral("sync note"), le_sync);
    log.log_event(ls_plain, QStringLiteral("unknown kind"), static_cast<e_log_event_type>(16));

    const QString suffix = QStringLiteral(" (tests_core)");  // the program: the core tests' executable
    QCOMPARE(log.log_suffix, suffix);
    QCOMPARE(log.log_folder, program.path() + QStringLiteral("/logs/"));

    // Anchored at both ends, the pattern must account for the whole file: two entries, each opened
    // by a line break and closed by the suffix. Critical is stored as 2, and the unknown severity
    // 5 as 0, the number of a plain entry.
    const QRegularExpression entry(QStringLiteral(
        "^\\nbwlogbrk(\\d{14})bwlogsep2bwlogseptable trouble\\nsecond line \\(tests_core\\)"
        "\\nbwlogbrk\\d{14}bwlogsep0bwlogsepodd severity \\(tests_core\\)$"));
    const QRegularExpressionMatch match = entry.match(program.day_log(QStringLiteral("shared_classes")));
    QVERIFY2(match.hasMatch(), qPrintable(program.day_log(QStringLiteral("shared_classes"))));
    // The stamp is read back as local time, and up to a minute's difference is allowed for a slow
    // run.
    const QDateTime written = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMddhhmmss"));
    QVERIFY(qAbs(written.secsTo(QDateTime::currentDateTime())) < 60);

    QVERIFY(program.day_log(QStringLiteral("sync")).endsWith(QStringLiteral("bwlogsep1bwlogsepsync note") + suffix));
    // An event type without a log of its own goes to the one named "default".
    QVERIFY(program.day_log(QStringLiteral("default")).endsWith(QStringLiteral("bwlogsep0bwlogsepunknown kind") + suffix));
}

void test_bw_string_log::no_log_is_written_through_a_link_data()
{
    QTest::addColumn<bool>("editor_log");
    QTest::newRow("editor log") << true;
    QTest::newRow("day log") << false;
}

// A log entry carries a station's or a file's words: it goes into no file a
// link at the log's name leads to. An editor log of the user's own that
// others may write to is shut to them before it is written.
void test_bw_string_log::no_log_is_written_through_a_link()
{
    QFETCH(bool, editor_log);
    bw_test::fresh_home home;
    bw_test::program_folder program;
    QVERIFY(bw_string::make_folder(home.data_folder() + QStringLiteral("logs")));
    // The link needs a folder to stand in. A day log without its folder also drops the entry,
    // which would leave the target untouched without the link ever being met.
    QVERIFY(QDir().mkpath(program.path() + QStringLiteral("/logs")));
    const e_log_event_type type = editor_log ? le_editor : le_shared_classes;
    const QString log = editor_log ? home.editor_log()
                                   : program.path() + QStringLiteral("/logs/shared_classes_")
                                         + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                                         + QStringLiteral(".bwlog");
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    QVERIFY(bw_test::write_file(target, "kept"));
    QVERIFY(QFile::link(target, log));
    bw_string().log_event(ls_warning, QStringLiteral("a station's words"), type);
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));

    if (!editor_log)
        return;
    // Removing a link leaves its target alone; a real file then takes the same name.
    QVERIFY(QFile::remove(log));
    home.create_editor_log();
    // This is mode 0664: the group may write and others may read.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                          | QFileDevice::WriteGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(log, open));
    bw_string().log_event(ls_warning, QStringLiteral("written"), type);
    QCOMPARE(home.read_editor_log(), QStringLiteral("Warning: written\n"));
    QCOMPARE(QFile::permissions(log) & (QFileDevice::WriteGroup | QFileDevice::WriteOther), QFileDevice::Permissions());
}

void test_bw_string_log::day_log_folder_from_settings()
{
    bw_test::program_folder program;
    QTemporaryDir elsewhere;
    // The setting ends in a slash, and "logs/" is appended to it.
    program.write(QStringLiteral("settings.txt"),
                  QStringLiteral("<default_path>%1/</default_path>").arg(elsewhere.path()).toUtf8());
    bw_string log;
    log.log_event(ls_plain, QStringLiteral("dropped"), le_pdf);
    // No "logs/" there yet: the entry is dropped silently.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    // The same object writes once the folder is there, so an earlier drop does not stop later
    // entries.
    QDir(elsewhere.path()).mkdir(QStringLiteral("logs"));
    log.log_event(ls_plain, QStringLiteral("kept"), le_pdf);
    QCOMPARE(QDir(elsewhere.path() + QStringLiteral("/logs")).entryList(QDir::Files).size(), 1);

    // Without a setting, the logs go below the program folder's "default_path/".
    program.remove(QStringLiteral("settings.txt"));
    // A new object is needed here, as the first one still holds the folder from the removed
    // setting.
    bw_string fallback;
    fallback.log_event(ls_plain, QStringLiteral("x"), le_pdf);
    QCOMPARE(fallback.log_folder, program.path() + QStringLiteral("/default_path/logs/"));
}

// The class is declared in a .cpp file, so its moc output is included after it, under a name that
// must follow this file's own.
BW_TEST_GUILESS_MAIN(test_bw_string_log)
#include "test_bw_string_log.moc"
