#include "InlineParallelSections.h"

#include <dlfcn.h>
#include <omp.h>

namespace {

// The sections region running inline on this thread: the number of the next section to run, how many
// it has, and the nesting level it runs at. A real region entered inside one of its sections raises
// the level, even with a team of one: the sections of that region are the runtime's.
struct Region {
    unsigned next = 0;
    unsigned count = 0;
    int level = 0;
};

thread_local bool inlineOnThisThread = false;
thread_local Region* current = nullptr;
thread_local unsigned long long regionsRunInline = 0;

Region* inlineRegion()
{
    return current != nullptr && omp_get_level() == current->level ? current : nullptr;
}

template <typename Entry>
Entry runtimeEntry(const char* name)
{
    return reinterpret_cast<Entry>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The OpenMP runtime's own entry points for parallel sections, as the compiler calls them; this
// program's definitions come first, and hand every region not run inline on to the runtime.
extern "C" {

void GOMP_parallel_sections(void (*body)(void*), void* data, unsigned threads, unsigned count, unsigned flags)
{
    if (!inlineOnThisThread) {
        using Entry = void (*)(void (*)(void*), void*, unsigned, unsigned, unsigned);
        static const auto runtime = runtimeEntry<Entry>("GOMP_parallel_sections");
        runtime(body, data, threads, count, flags);
        return;
    }
    ++regionsRunInline;
    Region region{.next = 1, .count = count, .level = omp_get_level()};
    Region* const outer = current;
    current = &region;
    body(data);
    current = outer;
}

unsigned GOMP_sections_next()
{
    Region* const region = inlineRegion();
    if (region == nullptr) {
        static const auto runtime = runtimeEntry<unsigned (*)()>("GOMP_sections_next");
        return runtime();
    }
    return region->next <= region->count ? region->next++ : 0;
}

void GOMP_sections_end_nowait()
{
    if (inlineRegion() == nullptr) {
        static const auto runtime = runtimeEntry<void (*)()>("GOMP_sections_end_nowait");
        runtime();
    }
}

} // extern "C"

namespace qv {

InlineParallelSections::InlineParallelSections() : m_wasInline(inlineOnThisThread)
{
    inlineOnThisThread = true;
}

InlineParallelSections::~InlineParallelSections()
{
    inlineOnThisThread = m_wasInline;
}

unsigned long long InlineParallelSections::regionsRunInlineOnThisThread()
{
    return regionsRunInline;
}

} // namespace qv
