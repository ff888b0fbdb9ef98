#include "bw_test_temporary.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace bw_test {

namespace {
const char runtime_name[] = "runtime";
const char home_name[] = "home";
const char home_mark[] = "BW_TEST_OWN_HOME";
// The room a socket's own name needs below its folder (a bus names its
// socket "dbus-" and ten letters, a keyring "keyring/control"), with some to
// spare: sockets hold at most 107 bytes of path.
const std::size_t socket_path_most = 107;
const std::size_t socket_name_room = 40;

// Everything under the folder, read-only or not: a folder without write
// permission keeps its entries from being removed, so each is opened first.
void remove_whole(const fs::path &folder)
{
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error))
        if (entry->is_directory(error) && !entry->is_symlink(error))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(folder, error);
    if (error)
        std::fprintf(stderr, "The test's temporary folder %s could not be removed: %s\n", folder.c_str(),
                     error.message().c_str());
}
// The folder of the test that runs, for a test that ends in exit() (asked
// only to list its functions, the test library exits at once).
fs::path running_folder;
void remove_at_exit()
{
    if (!running_folder.empty())
        remove_whole(running_folder);
}
}  // namespace

int run_with_own_temporary_folder(const char *test_name, const std::function<int()> &run)
{
    const char *given = std::getenv("TMPDIR");
    std::string pattern = std::string(given && *given ? given : "/tmp") + "/bw_" + test_name + "_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        return run();  // where none can be made, the test runs as it would
    const fs::path folder(name.data());
    running_folder = folder;
    std::atexit(remove_at_exit);
    setenv("TMPDIR", folder.c_str(), 1);
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
        const fs::path own = folder / runtime_name;
        if (mkdir(own.c_str(), 0700) == 0)
            setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
    }
    // A home of its own: what the programs keep in the user's home (the
    // personal database, builds, uploads, logs) is this test's alone, never
    // that of another test running beside it, nor the user's. A test started
    // by a test (the mark says so) keeps the home its parent gave it.
    const fs::path home = folder / home_name;
    if (!std::getenv(home_mark) && mkdir(home.c_str(), 0700) == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv(home_mark, "1", 1);
    }

    int result = run();
    running_folder.clear();

    std::vector<std::string> left;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error))
        if (entry.path().filename() != runtime_name && entry.path().filename() != home_name)
            left.push_back(entry.path().filename().string());
    if (!left.empty()) {
        std::fprintf(stderr, "FAIL: the test left in its temporary folder %s:", folder.c_str());
        for (const std::string &entry : left)
            std::fprintf(stderr, " %s", entry.c_str());
        std::fprintf(stderr, "\n");
        if (result == 0)
            result = 1;
    }
    remove_whole(folder);
    return result;
}

std::string socket_parent()
{
    const char *given = std::getenv("TMPDIR");
    const std::string parent = given && *given ? given : "/tmp";
    // The folder made below it: "/bw_sockets_XXXXXX".
    const std::size_t folder = 18;
    return parent.size() + folder + socket_name_room <= socket_path_most ? parent : "/tmp";
}

socket_folder::socket_folder()
{
    std::string pattern = socket_parent() + "/bw_sockets_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()))  // mkdtemp makes it owner-only
        made = name.data();
}

socket_folder::~socket_folder()
{
    if (!made.empty())
        remove_whole(made);
}

}  // namespace bw_test
