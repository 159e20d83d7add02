// The region selector on the headless desktop's X server, which, like many X11 desktops, has no
// compositing manager to draw translucent windows.
#include "shell/RegionSelector.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

// A window of one colour at a known place on the primary screen.
class ColourWindow final : public QWidget {
public:
    explicit ColourWindow(QColor colour)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::BypassWindowManagerHint), m_colour(colour)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

bool near(QColor seen, QColor expected)
{
    return std::abs(seen.red() - expected.red()) <= 8 && std::abs(seen.green() - expected.green()) <= 8
        && std::abs(seen.blue() - expected.blue()) <= 8;
}

} // namespace

// Run by the test below in a process of its own on the X display. Places are in the X server's
// pixels, as the capture counts them, whatever the program's scale.
TEST(RegionSelectorHost, DISABLED_ShowsTheScreenDimmedAndTheRegionClear)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen->devicePixelRatio();
    const auto pixel = [&](double x, double y) { return QPoint(qRound(x * scale), qRound(y * scale)); };
    const auto screenPixel = [&](QPoint point) { return screen->grabWindow(0).toImage().pixelColor(point); };
    const QColor colour(0x20, 0x80, 0xE0);
    ColourWindow window(colour);
    window.setGeometry(QRect(QPoint(100, 100), QSize(400, 300)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(test::waitUntil([&] { return near(screenPixel(pixel(300, 250)), colour); }, 10s));

    std::vector<std::optional<QRectF>> results;
    RegionSelector::select(QRectF(pixel(250, 200), pixel(350, 300)),
                           [&](std::optional<QRectF> region) { results.push_back(region); });
    ASSERT_NE(RegionSelector::active(), nullptr);
    QWidget* overlay = RegionSelector::active()->overlays().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay));
    const QColor dimmed(qRound(colour.red() * 0.55), qRound(colour.green() * 0.55), qRound(colour.blue() * 0.55));
    EXPECT_TRUE(test::waitUntil([&] { return near(screenPixel(pixel(150, 150)), dimmed); }, 10s))
        << "around the region the screen shows dimmed: " << screenPixel(pixel(150, 150)).name().toStdString();
    EXPECT_TRUE(near(screenPixel(pixel(300, 280)), colour))
        << "the region shows as it is: " << screenPixel(pixel(300, 280)).name().toStdString();

    // A drag in the overlay's points is reported in pixels.
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(120, 110));
    QTest::mouseMove(overlay, QPoint(170, 160));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(170, 160));
    EXPECT_EQ(results, (std::vector<std::optional<QRectF>>{QRectF(pixel(120, 110), pixel(170, 160))}));
}

TEST(RegionSelectorDesktopTest, TheOverlayShowsTheScreenDimmedAndTheRegionClearWithoutACompositor)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
    // The desktop's own scale, and a screen of high resolution.
    for (const char* scale : {"1", "2"}) {
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        host.setProcessEnvironment(environment);
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                             QStringLiteral("--gtest_filter=RegionSelectorHost.*")});
        ASSERT_TRUE(host.waitForFinished(60000)) << scale;
        const QString output = QString::fromUtf8(host.readAll());
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << scale << output.toStdString();
        EXPECT_EQ(host.exitCode(), 0) << scale << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << scale << output.toStdString();
    }
}
