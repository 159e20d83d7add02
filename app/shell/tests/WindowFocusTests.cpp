#include "shell/WindowFocus.h"

#include "../../../capture/tests/FakeScreen.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

WindowInfo window(quint32 id, const char* title, QRectF frame, qint32 processID = 40)
{
    return {.id = id, .processID = processID, .title = QString::fromUtf8(title), .frame = frame, .isOnScreen = true};
}

} // namespace

TEST(WindowFocusTest, TheWindowMatchingTitleAndFrameWinsThenTheFrameThenTheTitle)
{
    const QRectF chosen(100, 100, 800, 600);
    const CaptureWindowSelection selection{.id = 1,
        .processID = 40,
        .appName = QStringLiteral("Notes"),
        .title = QStringLiteral("notes.txt"),
        .frame = chosen};
    const QRectF moved = chosen.translated(7.9, -7.9).adjusted(0, 0, 15.9, -15.9); // still the same window
    const QRectF elsewhere(500, 400, 300, 200);
    const struct {
        const char* what;
        std::vector<WindowInfo> windows;
        std::optional<quint32> raised;
    } cases[] = {
        {"same title twice: the one in its place", {window(2, "notes.txt", elsewhere), window(3, "notes.txt", moved)},
            3},
        {"renamed since listed", {window(2, "other", elsewhere), window(3, "notes.txt — edited", moved)}, 3},
        {"moved away: by its title", {window(2, "other", elsewhere), window(3, "notes.txt", elsewhere)}, 3},
        {"moved 8 points", {window(2, "other", chosen.translated(8, 0))}, std::nullopt},
        {"grown 16 points", {window(2, "other", chosen.adjusted(0, 0, 16, 0))}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowFocus::windowToRaise(selection, c.windows), c.raised) << c.what;
}

TEST(WindowFocusTest, TheApplicationComesForwardThenItsChosenWindowAndAQuitApplicationIsLeftAlone)
{
    test::FakeWindowList desktop;
    desktop.list = {window(9, "Terminal", QRectF(0, 0, 500, 400), 7), window(2, "Inbox", QRectF(0, 0, 900, 700)),
        window(3, "notes.txt", QRectF(100, 100, 800, 600))};
    std::vector<quint32> activated;
    const WindowFocus focus(desktop, [&](quint32 id) { activated.push_back(id); });
    CaptureWindowSelection selection{.id = 3,
        .processID = 40,
        .appName = QStringLiteral("Notes"),
        .title = QStringLiteral("notes.txt"),
        .frame = QRectF(100, 100, 800, 600)};
    focus.focus(selection);
    EXPECT_EQ(activated, (std::vector<quint32>{2, 3}));

    activated.clear();
    selection.processID = 41; // has quit
    focus.focus(selection);
    EXPECT_TRUE(activated.empty());
}
