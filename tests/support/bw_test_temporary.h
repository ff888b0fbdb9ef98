#ifndef BW_TEST_TEMPORARY_H
#define BW_TEST_TEMPORARY_H

#include <functional>
#include <string>

namespace bw_test {

// Runs a test with a temporary folder of its own, in the temporary folder it
// was given: TMPDIR names it for the test and every program it starts (and
// XDG_RUNTIME_DIR a folder in it, where none is set, as Qt would otherwise
// make one beside it; HOME another). What the test leaves there, beside those
// two, fails it, named; the folder
// goes in any case, read-only entries and all, so that no run of the suite
// leaves anything behind.
int run_with_own_temporary_folder(const char *test_name, const std::function<int()> &run);

// A folder for sockets, owner-only, that goes with the object. A Unix
// socket's path holds at most 107 bytes, so a socket may not stand in a
// temporary folder with a long path: where TMPDIR is long, the folder is made
// in /tmp under a short name instead.
class socket_folder
{
public:
    socket_folder();
    ~socket_folder();
    socket_folder(const socket_folder &) = delete;
    socket_folder &operator=(const socket_folder &) = delete;
    // Empty when none could be made.
    const std::string &path() const { return made; }

private:
    std::string made;
};

// Where a folder for sockets goes: TMPDIR when its path leaves a socket's
// name room, /tmp otherwise.
std::string socket_parent();


}  // namespace bw_test

#endif
