#include "CaptureWindowSelection.h"

#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

class FakeWindowSystem final : public WindowSystem {
public:
    std::optional<QRectF> frame(quint32 windowID) const override
    {
        const auto found = frames.find(windowID);
        return found == frames.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<WindowInfo> frontmostWindow() const override { return std::nullopt; }
    std::vector<WindowInfo> windows() const override { return {}; }

    std::map<quint32, QRectF> frames;
};

TEST(CaptureWindowSelection, CurrentFrameFollowsTheWindowElseKeepsTheListedOne)
{
    FakeWindowSystem windows;
    const CaptureWindowSelection selection{7, 1234, "Fixture", "Report", QRectF(0, 0, 400, 300)};
    windows.frames[7] = QRectF(50, 60, 500, 320); // moved and resized since it was listed
    EXPECT_EQ(selection.currentFrame(windows), QRectF(50, 60, 500, 320));
    EXPECT_EQ(selection.frame, QRectF(0, 0, 400, 300));
    windows.frames.erase(7); // closed
    EXPECT_FALSE(CaptureWindowSelection::frameFor(7, windows));
    EXPECT_EQ(selection.currentFrame(windows), selection.frame);
}

TEST(CaptureWindowSelection, EqualityComparesEveryField)
{
    const CaptureWindowSelection selection{7, 1234, "Fixture", "Report", QRectF(0, 0, 400, 300)};
    CaptureWindowSelection renamed = selection;
    renamed.title = "Report (2)";
    EXPECT_NE(selection, renamed);
    EXPECT_EQ(selection, CaptureWindowSelection(selection));
}

} // namespace
} // namespace qv
