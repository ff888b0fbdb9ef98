#ifndef BW_TEST_MAIN_H
#define BW_TEST_MAIN_H

#include "bw_test_temporary.h"
#include "bw_test_wait.h"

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

}  // namespace bw_test

// As QTEST_MAIN and QTEST_GUILESS_MAIN, under a name of the test's own.
#define BW_TEST_MAIN_WITH(TestObject, ...)                                                         \
    static int bw_test_main_##TestObject(int argc, char **argv)                                    \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    static const bw_test::registered_test bw_test_entry_##TestObject(#TestObject,                  \
                                                                     bw_test_main_##TestObject);

#define BW_TEST_MAIN(TestObject) BW_TEST_MAIN_WITH(TestObject, QTEST_MAIN_SETUP())
#define BW_TEST_GUILESS_MAIN(TestObject) \
    BW_TEST_MAIN_WITH(TestObject, QTEST_QAPP_SETUP(QCoreApplication))

#endif
