#ifndef BW_TEST_TEMPORARY_H
#define BW_TEST_TEMPORARY_H

#include <functional>

namespace bw_test {

// Runs a test with a temporary folder of its own, in the temporary folder it
// was given: TMPDIR names it for the test and every program it starts (and
// XDG_RUNTIME_DIR a folder in it, where none is set, as Qt would otherwise
// make one beside it). What the test leaves there fails it, named; the folder
// goes in any case, read-only entries and all, so that no run of the suite
// leaves anything behind.
int run_with_own_temporary_folder(const char *test_name, const std::function<int()> &run);

}  // namespace bw_test

#endif
