#include "linux/InlineParallelSections.h"
#include "linux/TesseractTextRecognizer.h"

#include <QPainter>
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

// Three sections, 1 to 3; with `nested`, the second also enters a real region, a team of one, whose
// own sections note 4 to 6 and which then notes 7. (A region that holds nothing but sections would be
// compiled as parallel sections, and run inline too.)
std::vector<Seen> runThreeSections(bool nested)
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
        {
            note(2);
            if (nested) {
#pragma omp parallel num_threads(1)
                {
#pragma omp sections nowait
                    {
#pragma omp section
                        note(4);
#pragma omp section
                        note(5);
#pragma omp section
                        note(6);
                    }
                    note(7);
                }
            }
        }
#pragma omp section
        note(3);
    }
    return seen;
}

} // namespace

TEST(InlineParallelSections, RunsEachSectionOnceInOrderOnItsOwnThreadWithoutATeam)
{
    // A real region inside a section keeps its own sections, and leaves the inline region's alone.
    const std::vector<std::pair<bool, std::vector<std::pair<int, int>>>> cases{
        {false, {{1, 0}, {2, 0}, {3, 0}}},
        {true, {{1, 0}, {2, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {3, 0}}},
    };
    for (const auto& [nested, expected] : cases) {
        std::vector<Seen> seen;
        {
            const InlineParallelSections inlined;
            seen = runThreeSections(nested);
        }
        std::vector<std::pair<int, int>> sectionsAndLevels;
        for (const Seen& section : seen) {
            sectionsAndLevels.emplace_back(section.section, section.level);
            EXPECT_EQ(section.thread, std::this_thread::get_id());
        }
        EXPECT_EQ(sectionsAndLevels, expected) << "nested: " << nested;
    }
    // Once it is gone, the runtime runs the region in a team again.
    const std::vector<Seen> after = runThreeSections(false);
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

// The saving is only there while the engine's regions come here: reading a button's words enters them.
TEST(InlineParallelSectionsIntegration, TheTextEngineRunsItsRegionsInline)
{
    QImage button(200, 40, QImage::Format_RGB32);
    button.fill(QColor(246, 246, 246));
    QPainter painter(&button);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QPointF(16, 25), QStringLiteral("Save changes"));
    painter.end();

    const unsigned long long before = InlineParallelSections::regionsRunInlineOnThisThread();
    const std::vector<RecognizedLine> lines = TesseractTextRecognizer().recognize(button);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines.front().text, QStringLiteral("Save changes"));
    EXPECT_GT(InlineParallelSections::regionsRunInlineOnThisThread(), before);
}
