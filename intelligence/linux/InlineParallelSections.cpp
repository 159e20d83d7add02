#include "InlineParallelSections.h"

#include <QScopeGuard>
#include <QtGlobal>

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

// The runtime's own definitions, which this program's come before.
struct Runtime {
    void (*parallelSections)(void (*)(void*), void*, unsigned, unsigned, unsigned) = nullptr;
    unsigned (*sectionsNext)() = nullptr;
    void (*sectionsEndNowait)() = nullptr;
};

template <typename Entry>
void lookUp(Entry& entry, const char* name)
{
    entry = reinterpret_cast<Entry>(dlsym(RTLD_NEXT, name));
    if (entry == nullptr)
        qFatal("The OpenMP runtime has no %s: its parallel sections cannot run", name);
}

// Looked up together at the first region the runtime runs: one missing stops the program there.
const Runtime& runtime()
{
    static const Runtime found = [] {
        Runtime entries;
        lookUp(entries.parallelSections, "GOMP_parallel_sections");
        lookUp(entries.sectionsNext, "GOMP_sections_next");
        lookUp(entries.sectionsEndNowait, "GOMP_sections_end_nowait");
        return entries;
    }();
    return found;
}

} // namespace

// The OpenMP runtime's own entry points for parallel sections, as the compiler calls them; this
// program's definitions come first, and hand every region not run inline on to the runtime.
extern "C" {

void GOMP_parallel_sections(void (*body)(void*), void* data, unsigned threads, unsigned count, unsigned flags)
{
    if (!inlineOnThisThread) {
        runtime().parallelSections(body, data, threads, count, flags);
        return;
    }
    ++regionsRunInline;
    Region region{.next = 1, .count = count, .level = omp_get_level()};
    const auto restore = qScopeGuard([outer = current] { current = outer; });
    current = &region;
    body(data);
}

unsigned GOMP_sections_next()
{
    Region* const region = inlineRegion();
    if (region == nullptr)
        return runtime().sectionsNext();
    return region->next <= region->count ? region->next++ : 0;
}

void GOMP_sections_end_nowait()
{
    if (inlineRegion() == nullptr)
        runtime().sectionsEndNowait();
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
