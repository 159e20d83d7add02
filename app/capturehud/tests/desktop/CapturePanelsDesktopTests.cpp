// The HUD and the live document on a real X display: on screen for the user, but in no screenshot
// and no movie frame. The panels are shown by a second run of this test program on the display,
// which photographs and records its own screen, since only the program that owns the panels knows
// which windows are its own.
#include "../CaptureHudTest.h"
#include "ScreenCapturer.h"
#include "ScreenVideoRecorder.h"
#include "WindowSide.h"
#include "capturehud/HUDPanel.h"
#include "capturehud/LiveDocumentPanel.h"
#include "linux/MovieFrameReader.h"
#include "linux/X11ScreenSource.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

namespace qv {
namespace {

constexpr QRgb backdropColour = qRgb(0x1F, 0x8F, 0x8A);

bool closeTo(QRgb seen, QRgb wanted, int tolerance)
{
    return std::abs(qRed(seen) - qRed(wanted)) <= tolerance && std::abs(qGreen(seen) - qGreen(wanted)) <= tolerance
        && std::abs(qBlue(seen) - qBlue(wanted)) <= tolerance;
}

// What the display shows at a point, read past the capture layer (which leaves our windows out).
QRgb screenPixel(QPoint point)
{
    return test::screenOnceShown(QRect(point, QSize(1, 1)), [](const QImage&) { return true; }).pixel(0, 0);
}

// The system's screen, telling how far a movie recorded from it has come: the time of the last
// picture handed to the recorder.
class WatchedScreen final : public ScreenSource {
public:
    std::vector<DisplayInfo> displays() const override { return m_screen.displays(); }
    std::optional<quint32> mainDisplayID() const override { return m_screen.mainDisplayID(); }
    std::optional<QPointF> pointerLocation() const override { return m_screen.pointerLocation(); }
    QImage grab(const QRect& area) override { return m_screen.grab(area); }
    std::unique_ptr<ScreenStream> startStream(const StreamRequest& request, FrameHandler onFrame,
                                              StreamStopHandler onStop) override
    {
        return m_screen.startStream(
            request,
            [this, onFrame = std::move(onFrame)](const QImage& picture, std::chrono::nanoseconds presentationTime) {
                onFrame(picture, presentationTime);
                m_lastFrame = presentationTime;
            },
            std::move(onStop));
    }

    // Whether the movie has a picture taken `span` after `since` (on the stream's monotonic clock).
    bool recordedPast(std::chrono::steady_clock::time_point since, std::chrono::milliseconds span) const
    {
        return m_lastFrame.load() >= (since + span).time_since_epoch();
    }

private:
    ScreenSource& m_screen = ScreenSource::system();
    std::atomic<std::chrono::nanoseconds> m_lastFrame{std::chrono::nanoseconds::min()};
};

// The window side: a backdrop in one colour, a movie and screenshots of the screen begun before the
// panels come up (as a capture begins before its HUD does), then the panels over the backdrop.
class CapturePanelsHost : public CaptureHudTest {
protected:
    // Where each panel shows: inside the HUD's bar, and the live document's title bar (when the window
    // manager gives it one) and body.
    std::vector<QPoint> panelPoints() const
    {
        const QRect hud = m_hud->frameGeometry();
        const QRect document = m_document->frameGeometry();
        const QRect body = m_document->geometry();
        std::vector<QPoint> points{hud.center(), hud.topLeft() + QPoint(30, 20), body.center(),
                                   body.topLeft() + QPoint(20, 30)};
        if (body.top() - document.top() > 4)
            points.push_back(QPoint(document.center().x(), (document.top() + body.top()) / 2));
        return points;
    }

    std::unique_ptr<HUDPanel> m_hud;
    std::unique_ptr<LiveDocumentPanel> m_document;
};

TEST_F(CapturePanelsHost, DISABLED_TheirPixelsReachTheScreenButNoPicture)
{
    QWidget backdrop(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    QPalette colours = backdrop.palette();
    colours.setColor(QPalette::Window, QColor(backdropColour));
    backdrop.setPalette(colours);
    backdrop.setAutoFillBackground(true);
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();
    X11ScreenSource screen;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect corner(area.right() - 420, area.top(), 420, 600);
    ASSERT_TRUE(test::waitUntil([&] {
        const QImage picture = screen.grab(corner);
        return !picture.isNull() && picture.pixel(picture.rect().center()) == backdropColour;
    }));

    QTemporaryDir folder;
    const QString moviePath = folder.filePath("recording.mov");
    WatchedScreen movieScreen;
    ScreenVideoRecorder recorder(moviePath, movieScreen);
    const auto started = std::chrono::steady_clock::now();
    recorder.start(CaptureTarget::fullScreen, std::nullopt, std::nullopt);
    ScreenCapturer capturer;
    capturer.capture(corner.center(), QRectF(corner)); // the corner as it is without the panels
    // Some movie without the panels, as a capture has before its HUD shows.
    ASSERT_TRUE(test::waitUntil([&] { return movieScreen.recordedPast(started, std::chrono::milliseconds(700)); }));

    begin();
    clickSave();
    m_hud = std::make_unique<HUDPanel>(coordinator(), [] {}, [] {});
    m_hud->positionAtTopRight();
    m_hud->orderFront();
    m_document = std::make_unique<LiveDocumentPanel>(coordinator(), m_store);
    m_document->positionBesideHUD();
    m_document->orderFront();
    // The user sees them.
    ASSERT_TRUE(test::waitUntil([&] {
        return std::ranges::none_of(panelPoints(), [](QPoint point) { return screenPixel(point) == backdropColour; });
    })) << "the panels never showed on the display";
    const QRect panels = m_hud->frameGeometry().united(m_document->frameGeometry());
    // Some movie with them.
    const auto shown = std::chrono::steady_clock::now();
    ASSERT_TRUE(test::waitUntil([&] { return movieScreen.recordedPast(shown, std::chrono::milliseconds(1500)); }));

    const CapturedFrame shot = capturer.capture(panels.center(), QRectF(panels));
    for (const QPoint point : panelPoints()) {
        const QPoint inShot = (QPointF(point - shot.frame.topLeft()) * (shot.image.width() / shot.frame.width())).toPoint();
        EXPECT_EQ(shot.image.pixel(inShot), backdropColour) << point.x() << "," << point.y();
    }

    const double shownFor = recorder.finish().duration;
    MovieFrameReader reader(moviePath);
    const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
    int frames = 0;
    reader.read({shownFor - 0.5, shownFor - 0.2}, screenRect.size(), [&](const MovieFrameReader::Frame& frame) {
        ++frames;
        for (const QPoint point : panelPoints()) {
            const QRgb seen = frame.image.pixel(point - screenRect.topLeft());
            EXPECT_TRUE(closeTo(seen, backdropColour, 24))
                << point.x() << "," << point.y() << " at " << frame.actualTime << ": " << std::hex << seen;
        }
    });
    EXPECT_EQ(frames, 2);
}

// The test side: runs the window side on the display and passes on its verdict.
TEST(CapturePanelsDesktop, TheHUDAndTheLiveDocumentNeverShowInAScreenshotOrTheMovie)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
    EXPECT_TRUE(test::runWindowSide(QStringLiteral("CapturePanelsHost.*")));
}

} // namespace
} // namespace qv
