#include "TypingTraces.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Titles typing made are held up to a limit: a new one takes the place of the one learnt first, so
// the titles of the latest typing, the likeliest to show up again, are kept.
TEST(TypingTraces, TheTitleLearntFirstMakesWayForANewOne)
{
    TypingTraces traces;
    const ActionTarget place{.ancestryLabels = {}, .appName = QStringLiteral("Notes")};
    const QString untitled = QStringLiteral("Untitled - Notes");
    traces.beginInWindow(7, untitled, place, 1);
    const auto typed = [](qsizetype n) { return QStringLiteral("Typed %1 - Notes").arg(n); };
    for (qsizetype n = 0; n <= TypingTraces::titleLimit; ++n)
        traces.learnWindowTitle(7, typed(n));

    const auto before = [&](const QString& title, quint64 runsBegun) {
        ActionTarget target = place;
        target.windowTitle = title;
        return traces.withTitleBeforeTyping(target, runsBegun).windowTitle.value_or(QString());
    };
    EXPECT_EQ(before(typed(0), 1), typed(0)) << "the first learnt went";
    for (qsizetype n = 1; n <= TypingTraces::titleLimit; ++n)
        ASSERT_EQ(before(typed(n), 1), untitled) << n;
    EXPECT_EQ(before(typed(1), 0), typed(1)) << "stored before the run began";
}

} // namespace
} // namespace qv
