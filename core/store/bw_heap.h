#ifndef BW_HEAP_H
#define BW_HEAP_H

// The heap in large pages. At a large station a log-on keeps hundreds of
// megabytes of records, taken fresh: in 4 KB pages each first touch is a
// fault, and on a virtual machine a fault costs many microseconds, more
// than reading the record. The C library takes large pages for its heap
// (where the system allows them) when told so as the program starts, so
// the program starts itself once more, told; the program it starts then
// tells no program of its own. A user's own tunables stand.
namespace bw_heap {
// First thing in main, before any thread. Returns in the program started
// again, or at once where it cannot be.
void use_large_pages(char **argv);
}  // namespace bw_heap

#endif
