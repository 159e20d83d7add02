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

#include <mutex>

namespace qv::ProcessMemory {

namespace {

struct Thresholds {
    int mapped; // blocks from this size on are mapped on their own
    int trimmed; // free space at the heap's top beyond this goes back at once
};

// Fixed (left to itself, the C library raises them after the first large block is freed, and later
// pictures then stay in the heap, fragmenting it, long after they are gone).
constexpr Thresholds usual{256 * 1024, 4 * 1024 * 1024};
// Mapping each picture afresh and shrinking the heap after each cost text recognition a fifth more
// processor time, in page faults.
constexpr Thresholds pictureWork{16 * 1024 * 1024, 64 * 1024 * 1024};

std::mutex scopesMutex;
int openScopes = 0;

void apply([[maybe_unused]] Thresholds thresholds)
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, thresholds.mapped);
    mallopt(M_TRIM_THRESHOLD, thresholds.trimmed);
#endif
}

} // namespace

void configureForPictures()
{
    apply(usual);
#if defined(__GLIBC__)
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

PictureWorkScope::PictureWorkScope()
{
    const std::lock_guard lock(scopesMutex);
    if (openScopes++ == 0)
        apply(pictureWork);
}

PictureWorkScope::~PictureWorkScope()
{
    const std::lock_guard lock(scopesMutex);
    if (--openScopes == 0)
        apply(usual);
}

} // namespace qv::ProcessMemory
