#ifndef BW_TEST_MAIN_H
#define BW_TEST_MAIN_H

#include <QStringList>

#include "bw_test_temporary.h"
#include "bw_test_wait.h"

class QMetaObject;
class QObject;

// The tests of a folder share one executable, so their common headers are read
// once per batch of tests instead of once per test. Each test registers its
// own main under its class name; ctest runs "<folder executable> <test name>",
// and the test finds its name in BW_TEST_NAME (to start itself again as a child).
namespace bw_test {

using test_main = int (*)(int argc, char **argv);

struct registered_test
{
    registered_test(const char *name, test_main run);
};

// A long test may run as shards, each a ctest entry of its own, so that they
// run side by side and none nears its time limit: BW_TEST_SHARD="<i>/<n>"
// (from 1) runs every n-th test function from the i-th, in the order the class
// declares them, so that the shards together run each function once. Named
// functions on the command line run as named, whatever the shard.
int run_test_object(QObject *test, int argc, char **argv);

// The test functions of a class as QtTest finds them: its private slots of no
// arguments and no value, less the steps around them and the data functions.
QStringList test_functions(const QMetaObject &meta);

// The functions of shard "<i>/<n>"; sets a refusal when the shard is not one
// of that form.
QStringList shard_functions(const QStringList &functions, const QByteArray &shard, QString &refusal);

}  // namespace bw_test

// As QTEST_MAIN and QTEST_GUILESS_MAIN, under a name of the test's own.
#define BW_TEST_MAIN_WITH(TestObject, ...)                                                         \
    static int bw_test_main_##TestObject(int argc, char **argv)                                    \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return bw_test::run_test_object(&tc, argc, argv);                                           \
    }                                                                                              \
    static const bw_test::registered_test bw_test_entry_##TestObject(#TestObject,                  \
                                                                     bw_test_main_##TestObject);

#define BW_TEST_MAIN(TestObject) BW_TEST_MAIN_WITH(TestObject, QTEST_MAIN_SETUP())
#define BW_TEST_GUILESS_MAIN(TestObject) \
    BW_TEST_MAIN_WITH(TestObject, QTEST_QAPP_SETUP(QCoreApplication))

#endif
