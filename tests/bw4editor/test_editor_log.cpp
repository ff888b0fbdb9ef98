/*
 * Checks the format of the editor log's entries and the cases in which nothing may be written.
 * Each test makes its own home folder, calls set_up_editor_log on it and then calls log_output
 * directly instead of going through Qt's message functions. The log path is a global that
 * set_up_editor_log fills in, so the file's state at that call decides whether later messages are
 * written.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/editor_log.h"
#include "bw_test.h"
#include "core/text/bw_string.h"

class test_editor_log : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void entries();
    void off_when_the_file_was_missing_at_start();
    void nothing_is_written_through_a_link();
};

void test_editor_log::cleanup()
{
    // QTest runs this after each test function. The globals outlive a test, and a path left over
    // would point the next one at an earlier home folder.
    g_log_path.clear();
    g_block_log_events = false;
}

void test_editor_log::entries()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    set_up_editor_log(home.data_folder());
    QCOMPARE(g_log_path, home.editor_log());
    const QMessageLogContext context;
    log_output(QtWarningMsg, context, QStringLiteral("abc"));
    log_output(QtDebugMsg, context, QStringLiteral("d\u00e9bug"));
    log_output(QtCriticalMsg, context, QStringLiteral("abc"));
    // A direct call just returns after writing, whereas qFatal would end the process.
    log_output(QtFatalMsg, context, QStringLiteral("abc"));
    const QString stamp = QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d");
    // arg puts the time pattern in all four %1 places. Warnings and debug messages carry no
    // prefix, critical ones do, and the fatal entry has no tab after its time.
    const QRegularExpression expected(QStringLiteral("^%1\\tabc\\n\\n%1\\td\u00e9bug\\n\\n%1\\tCritical: abc\\n\\n%1abc\\n\\n$").arg(stamp));
    QVERIFY2(expected.match(home.read_editor_log()).hasMatch(), qPrintable(home.read_editor_log()));

    // A message's own lines stay inside its entry: none starts with a time.
    log_output(QtWarningMsg, context, QStringLiteral("told\n\n2026-01-01 00:00:00\tCritical: forged\rx"));
    const QStringList lines = home.read_editor_log().split(QLatin1Char('\n'));
    const QRegularExpression starts_entry(QStringLiteral("^") + stamp);
    // Four entries from above plus this one make five. The line with the made-up time begins with
    // a tab, so it is not counted.
    QCOMPARE(lines.filter(starts_entry).size(), 5);
    QVERIFY(home.read_editor_log().endsWith(QStringLiteral("\ttold\n\t\n\t2026-01-01 00:00:00\tCritical: forged\n\tx\n\n")));
}

void test_editor_log::off_when_the_file_was_missing_at_start()
{
    bw_test::fresh_home home;
    set_up_editor_log(home.data_folder());
    QVERIFY(QFileInfo(home.data_folder() + QStringLiteral("logs")).isDir());
    // The file appears only after set-up has run, so it must stay empty.
    home.create_editor_log();
    log_output(QtWarningMsg, QMessageLogContext(), QStringLiteral("abc"));
    QCOMPARE(home.read_editor_log(), QString());
}

// Qt's messages carry a station's words: a link at the log's name leads them nowhere.
void test_editor_log::nothing_is_written_through_a_link()
{
    bw_test::fresh_home home;
    // The folder has to exist before a link can be created inside it.
    QVERIFY(bw_string::make_folder(home.data_folder() + QStringLiteral("logs")));
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    QVERIFY(bw_test::write_file(target, "kept"));
    QVERIFY(QFile::link(target, home.editor_log()));
    set_up_editor_log(home.data_folder());
    log_output(QtWarningMsg, QMessageLogContext(), QStringLiteral("a station's words"));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
}

BW_TEST_GUILESS_MAIN(test_editor_log)
#include "test_editor_log.moc"
