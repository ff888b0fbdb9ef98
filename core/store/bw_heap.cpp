#include "core/store/bw_heap.h"

#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <unistd.h>
#endif

namespace {
const char tunables[] = "GLIBC_TUNABLES";
const char large_pages[] = "glibc.malloc.hugetlb=1";
const char started_again[] = "BW_HEAP_STARTED_AGAIN";
}  // namespace

void bw_heap::use_large_pages(char **argv)
{
#if defined(__linux__) && defined(__GLIBC__)
    if (std::getenv(started_again)) {
        // Read by the C library at this start: nothing this program starts
        // (the page builder, a browser) is to be told.
        unsetenv(started_again);
        unsetenv(tunables);
        return;
    }
    if (std::getenv(tunables) || !argv || !argv[0])
        return;
    setenv(tunables, large_pages, 1);
    setenv(started_again, "1", 1);
    execv("/proc/self/exe", argv);
    // Not started again: on as it is.
    unsetenv(started_again);
    unsetenv(tunables);
#else
    (void)argv;
#endif
}
