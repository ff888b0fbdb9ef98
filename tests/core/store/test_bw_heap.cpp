// The heap in large pages: the program starts itself again told so, tells
// nothing it starts in turn, and leaves a user's own tunables alone.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <cstdlib>
#include <vector>

#include "bw_test.h"
#include "core/store/bw_heap.h"

namespace {

// The system's rule for large pages: "always", "madvise" or "never".
QString large_page_rule()
{
    QFile file(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("never");
    const QRegularExpressionMatch chosen = QRegularExpression(QStringLiteral("\\[(\\w+)\\]")).match(file.readAll());
    return chosen.hasMatch() ? chosen.captured(1) : QStringLiteral("never");
}

// What a child says of itself: "name=value" lines.
QString said(const QByteArray &output, const QString &name)
{
    const QRegularExpressionMatch line =
        QRegularExpression(QLatin1Char('^') + name + QStringLiteral("=(.*)$"), QRegularExpression::MultilineOption)
            .match(QString::fromLocal8Bit(output));
    return line.hasMatch() ? line.captured(1) : QStringLiteral("(not said)");
}

}  // namespace

class test_bw_heap : public QObject
{
    Q_OBJECT

private slots:
    void started_again_in_large_pages_data();
    void started_again_in_large_pages();
};

void test_bw_heap::started_again_in_large_pages_data()
{
    QTest::addColumn<QByteArray>("own");
    QTest::newRow("none of the user's own") << QByteArray();
    QTest::newRow("the user's own") << QByteArray("glibc.malloc.hugetlb=0");
}

void test_bw_heap::started_again_in_large_pages()
{
    QFETCH(QByteArray, own);
#if !defined(__linux__) || !defined(__GLIBC__)
    QSKIP("large pages are asked of the GNU C library on Linux");
#endif
    const QByteArray before = qgetenv("GLIBC_TUNABLES");
    if (own.isEmpty())
        qunsetenv("GLIBC_TUNABLES");
    else
        qputenv("GLIBC_TUNABLES", own);
    const bw_test::child_result child = bw_test::run_child(QStringLiteral("heap"));
    if (before.isNull())
        qunsetenv("GLIBC_TUNABLES");
    else
        qputenv("GLIBC_TUNABLES", before);
    QCOMPARE(child.exit_code, 0);
    // What the child starts hears nothing of it; a user's own stands.
    QCOMPARE(said(child.output, QStringLiteral("tunables")), own.isEmpty() ? QStringLiteral("(none)") : QString(own));
    QCOMPARE(said(child.output, QStringLiteral("again")), QStringLiteral("(none)"));
    const int huge = said(child.output, QStringLiteral("huge")).toInt();
    const QString rule = large_page_rule();
    if (rule == QLatin1String("never"))
        QSKIP("this system gives no large pages");
    if (own.isEmpty())
        QVERIFY2(huge > 0, child.output.constData());
    else if (rule == QLatin1String("madvise"))
        QCOMPARE(huge, 0);
}

// The child starts as the editor does, takes a heap's worth of small blocks
// as a log-on does, and says what it was started with and what it holds.
static int child_main(char **argv)
{
    bw_heap::use_large_pages(argv);
    std::vector<char *> blocks;
    for (int i = 0; i < 200000; ++i) {
        blocks.push_back(static_cast<char *>(std::malloc(400)));
        for (int at = 0; at < 400; at += 64)
            blocks.back()[at] = char(i);
    }
    long long huge = 0;
    QFile map(QStringLiteral("/proc/self/smaps"));
    if (map.open(QIODevice::ReadOnly))
        for (const QByteArray &line : map.readAll().split('\n'))
            if (line.startsWith("AnonHugePages:"))
                huge += line.mid(14).trimmed().split(' ').value(0).toLongLong();
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    const char *again = std::getenv("BW_HEAP_STARTED_AGAIN");
    std::printf("tunables=%s\nagain=%s\nhuge=%lld\n", tunables ? tunables : "(none)", again ? again : "(none)", huge);
    for (char *block : blocks)
        std::free(block);
    return 0;
}

int main(int argc, char **argv)
{
    if (bw_test::child_mode() == QLatin1String("heap"))
        return child_main(argv);
    QCoreApplication app(argc, argv);
    test_bw_heap test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_bw_heap.moc"
