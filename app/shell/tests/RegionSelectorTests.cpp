#include "AppSettings.h"
#include "PreferenceStore.h"
#include "TestEnvironment.h"
#include "settingswindow/SettingsPresenter.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindowController.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramSettingsWindow.h"
#include "shell/RegionSelector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;

namespace {

class RegionSelectorTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A selection a failed test left open ends with it.
        if (RegionSelector::active())
            QTest::keyClick(RegionSelector::active()->overlays().front(), Qt::Key_Escape);
    }

    RegionOverlayWindow& start(const std::optional<QRectF>& initial = std::nullopt)
    {
        RegionSelector::select(initial, [this](std::optional<QRectF> region) { results.push_back(region); });
        EXPECT_NE(RegionSelector::active(), nullptr);
        return *RegionSelector::active()->overlays().front();
    }

    static void drag(QWidget& overlay, QPoint from, QPoint to)
    {
        QTest::mousePress(&overlay, Qt::LeftButton, {}, from);
        QTest::mouseMove(&overlay, (from + to) / 2);
        QTest::mouseMove(&overlay, to);
        QTest::mouseRelease(&overlay, Qt::LeftButton, {}, to);
    }

    std::vector<std::optional<QRectF>> results;
};

} // namespace

TEST_F(RegionSelectorTest, TheReadoutRoundsHalvesUpAndSitsAboveTheRegionWhenThereIsRoom)
{
    EXPECT_EQ(RegionOverlayWindow::readoutText(QRectF(10, 10, 100.5, 50.4)), "101 \u00D7 50");
    EXPECT_EQ(RegionOverlayWindow::readoutText(QRectF(10, 10, 99.5, 0.5)), "100 \u00D7 1");

    const QRectF screen(0, 0, 1440, 900);
    struct Case {
        double top;
        double boxTop;
    };
    const Case cases[] = {
        {32, 0},      // exactly room above: the box's bottom 8 points over the region
        {200, 168},
        {31.5, 39.5}, // too close to the top: 8 points inside the region's top edge
        {0, 8},
        {890, 858},
    };
    for (const auto& [top, boxTop] : cases) {
        const QRectF box = RegionOverlayWindow::readoutBox(QRectF(100, top, 200, 100), screen);
        EXPECT_DOUBLE_EQ(box.top(), boxTop) << top;
        EXPECT_EQ(box.size(), QSizeF(96, 24));
        EXPECT_DOUBLE_EQ(box.center().x(), 200);
    }
    // A region low on the screen keeps its readout on the screen.
    EXPECT_DOUBLE_EQ(RegionOverlayWindow::readoutBox(QRectF(100, 10, 200, 1000), QRectF(0, 0, 1440, 20)).top(), -12);
}

TEST_F(RegionSelectorTest, ScreenPointsAndOverlayPointsConvertBothWays)
{
    // The primary screen, one to its left, and one of high resolution whose overlay counts two
    // pixels to a point from the same corner.
    const std::pair<QRectF, double> screens[] = {
        {QRectF(0, 0, 1920, 1080), 1}, {QRectF(-1440, 120, 1440, 900), 1}, {QRectF(1920, 0, 3840, 2160), 2}};
    for (const auto& [screen, pixelsPerPoint] : screens) {
        const QRectF region(-700.5, 300.25, 321, 123);
        const QRectF local = RegionOverlayWindow::localRect(region, screen, pixelsPerPoint);
        EXPECT_EQ(local.size(), region.size() / pixelsPerPoint);
        EXPECT_EQ(RegionOverlayWindow::globalRect(local, screen, pixelsPerPoint), region);
    }
    EXPECT_EQ(RegionOverlayWindow::localRect(QRectF(-1400, 130, 50, 50), QRectF(-1440, 120, 1440, 900)),
              QRectF(40, 10, 50, 50));
    EXPECT_EQ(RegionOverlayWindow::localRect(QRectF(2020, 200, 400, 300), QRectF(1920, 0, 3840, 2160), 2),
              QRectF(50, 100, 200, 150));
}

TEST_F(RegionSelectorTest, ADragUnder24PointsIsRejectedAndOneOf24IsReportedInScreenPoints)
{
    RegionOverlayWindow& overlay = start();
    ASSERT_TRUE(overlay.isVisible());
    drag(overlay, QPoint(100, 100), QPoint(123, 300)); // 23 × 200
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(overlay.selection()) << "the hint again, waiting for another drag";
    EXPECT_TRUE(overlay.isVisible());

    const QPointF origin = overlay.screenFrame().topLeft();
    drag(overlay, QPoint(224, 164), QPoint(200, 140)); // dragged up and to the left
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front(), QRectF(origin + QPointF(200, 140), QSizeF(24, 24)));
    EXPECT_EQ(RegionSelector::active(), nullptr);
}

TEST_F(RegionSelectorTest, EscapeCancelsAtOnceAndGivesTheActiveWindowBack)
{
    QWidget before;
    before.show();
    QApplication::setActiveWindow(&before);
    const QRectF screen = QGuiApplication::primaryScreen()->geometry();
    RegionOverlayWindow& overlay = start(QRectF(screen.topLeft() + QPointF(50, 60), QSizeF(300, 200)));
    EXPECT_EQ(overlay.selection(), QRectF(50, 60, 300, 200)) << "the initial region, on the screen it lies on";

    // A second selection while one is shown is cancelled at once, so that its caller does not wait for ever.
    std::vector<std::optional<QRectF>> secondResults;
    RegionSelector::select(std::nullopt, [&](std::optional<QRectF> region) { secondResults.push_back(region); });
    EXPECT_EQ(secondResults, (std::vector<std::optional<QRectF>>{std::nullopt}));
    EXPECT_EQ(RegionSelector::active()->overlays().size(), std::size_t(QGuiApplication::screens().size()));
    EXPECT_EQ(overlay.selection(), QRectF(50, 60, 300, 200)) << "the first selection goes on";

    QTest::keyClick(&overlay, Qt::Key_Escape);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front(), std::nullopt);
    EXPECT_EQ(RegionSelector::active(), nullptr);
    EXPECT_EQ(secondResults.size(), 1u);
    EXPECT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == &before; }));
}

TEST_F(RegionSelectorTest, AnInitialRegionOffTheScreenShowsNoSelection)
{
    const QRectF screen = QGuiApplication::primaryScreen()->geometry();
    RegionOverlayWindow& overlay = start(QRectF(screen.right() + 500, screen.top(), 300, 200));
    EXPECT_FALSE(overlay.selection());
}

// The capture pane of the program's settings window draws the default region with the selector.
TEST_F(RegionSelectorTest, TheSettingsWindowsChooseButtonDrawsTheDefaultRegion)
{
    QTemporaryDir folder;
    PreferenceStore preferences(QStringLiteral("app.quillora.mac"), folder.path());
    AppSettings settings(preferences);
    settings.setDefaultTarget(CaptureTarget::region);
    AppDelegate delegate(AppDelegate::Parts{}, settings);
    const std::unique_ptr<SettingsWindow> made = makeProgramSettingsWindow(delegate);
    auto* controller = dynamic_cast<SettingsWindowController*>(made.get());
    ASSERT_TRUE(controller);
    controller->show();
    controller->window()->presenter().select(SettingsSection::capture);
    QCoreApplication::processEvents();
    auto* choose = controller->window()->findChild<QAbstractButton*>(QStringLiteral("settings.capture.chooseRegion"));
    ASSERT_TRUE(choose) << "the capture pane offers no Choose button";

    choose->click();
    ASSERT_TRUE(RegionSelector::active());
    RegionOverlayWindow& overlay = *RegionSelector::active()->overlays().front();
    const QPointF origin = overlay.screenFrame().topLeft();
    drag(overlay, QPoint(100, 80), QPoint(500, 380));
    EXPECT_EQ(settings.defaultRegion(), QRectF(origin + QPointF(100, 80), QSizeF(400, 300)));
    controller->window()->close();
}
