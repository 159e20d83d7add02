#include "HeapRestPolicy.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <map>

using namespace qv;
using namespace std::chrono_literals;

namespace {

// What the probe printed, by name.
std::map<QString, double> runProbe()
{
    QProcess probe;
    probe.start(QStringLiteral(QV_HEAP_POLICY_PROBE), {});
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0)
        return {};
    std::map<QString, double> figures;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures[QString::fromLatin1(parts[0])] = parts[1].toDouble();
    }
    return figures;
}

} // namespace

// Pictures used one after another reuse the heap's blocks instead of faulting in fresh pages (a
// full-HD picture is about 2,000 pages), and what many pictures held at once took goes back.
TEST(ProcessMemoryTest, PicturesReuseTheHeapAndBigWorkIsHandedBack)
{
    const std::map<QString, double> figures = runProbe();
    ASSERT_EQ(figures.count(QStringLiteral("faultsPerPicture")), 1u) << "the probe did not run";
    // A picture is 2,025 pages: each was faulted in afresh when every picture was mapped on its own.
    EXPECT_LT(figures.at(QStringLiteral("faultsPerPicture")), 250);
    ASSERT_EQ(figures.count(QStringLiteral("keptMB")), 1u);
    // 96 pictures of 8 MB were held.
    EXPECT_LT(figures.at(QStringLiteral("keptMB")), 32);
}

TEST(HeapRestPolicyTest, ReturnsMemoryAtTheFirstRestAfterWork)
{
    struct Case {
        const char* name;
        std::vector<std::chrono::milliseconds> periods;
        bool windowClosed;
        std::vector<bool> returns;
    };
    const std::vector<Case> cases{
        {"rest only", {0ms, 5ms, 39ms}, false, {false, false, false}},
        {"work then rest", {300ms, 900ms, 10ms, 0ms}, false, {false, false, true, false}},
        {"work, rest, work, rest", {40ms, 0ms, 120ms, 1ms}, false, {false, true, false, true}},
        {"a closed window at rest", {0ms, 0ms}, true, {true, false}},
        {"a closed window while busy", {500ms, 2ms}, true, {false, true}},
    };
    for (const Case& test : cases) {
        HeapRestPolicy policy;
        if (test.windowClosed)
            policy.workEnded();
        for (std::size_t i = 0; i < test.periods.size(); ++i)
            EXPECT_EQ(policy.periodEnded(test.periods[i]), test.returns[i]) << test.name << ", period " << i;
        EXPECT_FALSE(policy.isWaiting()) << test.name;
    }
}
