#include "linux/InlineParallelSections.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <omp.h>

#include <mutex>
#include <thread>
#include <vector>

using namespace qv;

namespace {

// What a section of a region saw: its number, its thread and how many regions it ran inside.
struct Seen {
    int section = 0;
    std::thread::id thread;
    int level = 0;
};

std::vector<Seen> runThreeSections()
{
    std::vector<Seen> seen;
    std::mutex mutex;
    const auto note = [&](int section) {
        const std::lock_guard lock(mutex);
        seen.push_back({section, std::this_thread::get_id(), omp_get_level()});
    };
#pragma omp parallel sections num_threads(4)
    {
#pragma omp section
        note(1);
#pragma omp section
        note(2);
#pragma omp section
        note(3);
    }
    return seen;
}

} // namespace

TEST(InlineParallelSections, RunsEachSectionOnceInOrderOnItsOwnThreadWithoutATeam)
{
    std::vector<Seen> seen;
    {
        const InlineParallelSections inlined;
        seen = runThreeSections();
    }
    ASSERT_EQ(seen.size(), 3U);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[std::size_t(i)].section, i + 1);
        EXPECT_EQ(seen[std::size_t(i)].thread, std::this_thread::get_id());
        EXPECT_EQ(seen[std::size_t(i)].level, 0);
    }
    // Once it is gone, the runtime runs the region in a team again.
    const std::vector<Seen> after = runThreeSections();
    ASSERT_EQ(after.size(), 3U);
    for (const Seen& section : after)
        EXPECT_EQ(section.level, 1);
}

TEST(InlineParallelSections, IsWhatTheTextEngineFindsForTheRegionsItEnters)
{
    // The engine is a shared library: it takes the first definition the dynamic linker finds.
    void* const runtime = dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(runtime, nullptr);
    void* const found = dlsym(RTLD_DEFAULT, "GOMP_parallel_sections");
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, dlsym(runtime, "GOMP_parallel_sections"));
    dlclose(runtime);
}
