#include "bw_test_main.h"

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
    tests()[name] = run;
}

}  // namespace bw_test

// "<executable> <test> [QtTest arguments...]"; an executable of one test also runs it unnamed.
int main(int argc, char **argv)
{
    auto &tests = bw_test::tests();
    if (argc > 1) {
        auto found = tests.find(argv[1]);
        if (found != tests.end()) {
            setenv("BW_TEST_NAME", argv[1], 1);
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
