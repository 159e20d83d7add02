#include "ProcessMemory.h"

// A header of the C library first: only its headers say which C library this is (__GLIBC__).
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#elif defined(__linux__)
// Not a silent no-op: without these calls the heap's free memory is never handed back (hundreds of
// megabytes after a capture), and no test can see it (the sanitizers' allocator ignores them).
#error "The heap settings need the GNU C library's malloc.h on Linux"
#endif

namespace qv::ProcessMemory {

void configureForPictures()
{
#if defined(__GLIBC__)
    // Pictures up to 5K stay in the heap and are reused, and the heap is not shrunk while work
    // goes on: mapping each picture afresh (the C library's way beyond 256 KB to begin with) faults
    // in and zeroes every page of every picture, which made exports and stepping through a guide
    // five times slower. What this keeps goes back when the program rests (returnFreeMemory()).
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    // One heap for every thread: the C library hands back the free memory at the top of only its
    // main heap, so with a heap per thread (or a few) pictures' worth of it stayed held at rest.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void returnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace qv::ProcessMemory
