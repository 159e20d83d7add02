#include "ProcessMemory.h"

// A header of the C library first: only its headers say which C library this is (__GLIBC__).
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#elif defined(__linux__)
// Not a silent no-op: without these settings the program holds hundreds of megabytes after a
// capture, and no test can see it (the sanitizers' allocator ignores them).
#error "The heap settings need the GNU C library's malloc.h on Linux"
#endif

namespace qv::ProcessMemory {

void configureForPictures()
{
#if defined(__GLIBC__)
    // A fixed threshold: left to itself, the C library raises it after the first large block is
    // freed, and later pictures then stay in the heap, fragmenting it, long after they are gone.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Free space at the heap's top beyond this goes back at once.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
    // Thread pools come and go; a few heaps shared by them hold far less idle memory than one each.
    mallopt(M_ARENA_MAX, 4);
#endif
}

void returnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace qv::ProcessMemory
