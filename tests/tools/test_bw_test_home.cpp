#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <cstdio>

#include "bw_test.h"
#include "bw_test_main.h"
#include "core/text/bw_string.h"

// Every test runs in a home of its own, in its own temporary folder: what the
// programs keep in the user's home (the personal database, builds, uploads)
// is never that of another test running beside it, nor the user's.
class test_bw_test_home : public QObject
{
    Q_OBJECT

private slots:
    void the_home_is_the_tests_own();
    void a_test_started_by_a_test_keeps_its_parents_home();
};

void test_bw_test_home::the_home_is_the_tests_own()
{
    const QString temporary = QFileInfo(qEnvironmentVariable("TMPDIR")).canonicalFilePath();
    const QString home = QFileInfo(qEnvironmentVariable("HOME")).canonicalFilePath();
    QVERIFY(!temporary.isEmpty());
    QVERIFY2(QFileInfo(home).isDir() && home.startsWith(temporary + QLatin1Char('/')), qPrintable(home));
    // The road the programs take to their folder in the home.
    const QString data = bw_string::user_data_folder();
    QVERIFY2(QDir::cleanPath(data).startsWith(qEnvironmentVariable("HOME") + QLatin1Char('/')), qPrintable(data));
}

// A child of a test shares what its parent keeps there: the editor it
// kills, the store it reads back.
void test_bw_test_home::a_test_started_by_a_test_keeps_its_parents_home()
{
    const QByteArray home = qgetenv("HOME");
    if (bw_test::child_mode() == QLatin1String("home")) {
        std::printf("home=%s\n", home.constData());
        return;
    }
    const bw_test::child_result child = bw_test::run_child(
        QStringLiteral("home"), 120000, {QStringLiteral("a_test_started_by_a_test_keeps_its_parents_home")});
    QVERIFY2(child.output.contains("home=" + home + "\n"), child.output.constData());
}

BW_TEST_MAIN(test_bw_test_home)
#include "test_bw_test_home.moc"
