/*
 * Gathers the tests linked into one executable and runs the one named on the command line. Static
 * registered_test objects fill the map before main() starts; main() looks up the first argument
 * and calls that test's own main inside run_with_own_temporary_folder(). A test main that goes on
 * to run_test_object() runs either whole or as the shard the environment asks for. Exit code 2
 * reports a bad command line or shard.
 */
#include "bw_test_main.h"

#include <QMetaMethod>
#include <QObject>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace bw_test {

namespace {

// Filled by static objects before main runs, so made on first use.
std::map<std::string, test_main> &tests()
{
    static std::map<std::string, test_main> registered;
    return registered;
}

}  // namespace

registered_test::registered_test(const char *name, test_main run)
{
    // A second test of the same name replaces the first without notice.
    tests()[name] = run;
}

QStringList test_functions(const QMetaObject &meta)
{
    static const QStringList steps{QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"),
                                   QStringLiteral("init"), QStringLiteral("cleanup")};
    QStringList functions;
    // The index order is the same in each process, which lets shards started separately divide the
    // functions without overlap.
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0 || method.returnMetaType() != QMetaType::fromType<void>())
            continue;
        const QString name = QString::fromLatin1(method.name());
        if (!name.endsWith(QLatin1String("_data")) && !steps.contains(name))
            functions << name;
    }
    return functions;
}

QStringList shard_functions(const QStringList &functions, const QByteArray &shard, QString &refusal)
{
    const QList<QByteArray> parts = shard.split('/');
    bool index_read = false, count_read = false;
    const int index = parts.size() == 2 ? parts.at(0).toInt(&index_read) : 0;
    const int count = parts.size() == 2 ? parts.at(1).toInt(&count_read) : 0;
    if (!index_read || !count_read || count < 1 || index < 1 || index > count) {
        refusal = QStringLiteral("BW_TEST_SHARD is \"%1\", not \"<i>/<n>\" with 1 <= i <= n")
                      .arg(QString::fromLatin1(shard));
        return {};
    }
    QStringList chosen;
    // With seven functions, shard 2/3 starts at index 1 and takes the second and fifth; 1/3 takes
    // the first, fourth and seventh.
    for (qsizetype i = index - 1; i < functions.size(); i += count)
        chosen << functions.at(i);
    return chosen;
}

int run_test_object(QObject *test, int argc, char **argv)
{
    const QByteArray shard = qgetenv("BW_TEST_SHARD");
    // A program the test starts again as a child runs what it names.
    qunsetenv("BW_TEST_SHARD");
    if (shard.isEmpty() || argc > 1)
        return QTest::qExec(test, argc, argv);
    QString refusal;
    const QStringList chosen = shard_functions(test_functions(*test->metaObject()), shard, refusal);
    // A refused shard also gives an empty list, so this check must come before the one that
    // returns 0.
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
        return 2;
    }
    // A shard past the last function has nothing to run.
    if (chosen.isEmpty())
        return 0;
    // QtTest skips the first entry as the program name. Without function names after it, every
    // function would run, hence the return above.
    return QTest::qExec(test, QStringList{QString::fromLocal8Bit(argv[0])} + chosen);
}

}  // namespace bw_test

// "<executable> <test> [QtTest arguments...]"; an executable of one test also runs it unnamed.
int main(int argc, char **argv)
{
    auto &tests = bw_test::tests();
    if (argc > 1) {
        auto found = tests.find(argv[1]);
        if (found != tests.end()) {
            // Set before argv[1] is overwritten, since running_child passes this name on.
            setenv("BW_TEST_NAME", argv[1], 1);
            // Drops the test name: "prog T a" becomes "prog a" with argc 2, as QtTest expects.
            argv[1] = argv[0];
            return bw_test::run_with_own_temporary_folder(found->first.c_str(),
                                                          [&] { return found->second(argc - 1, argv + 1); });
        }
    }
    if (tests.size() == 1)
        return bw_test::run_with_own_temporary_folder(tests.begin()->first.c_str(),
                                                      [&] { return tests.begin()->second(argc, argv); });
    std::fprintf(stderr, "usage: %s <test> [arguments]; the tests here:\n", argv[0]);
    for (const auto &test : tests)
        std::fprintf(stderr, "  %s\n", test.first.c_str());
    return 2;
}
