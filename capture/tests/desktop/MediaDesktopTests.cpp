// Screenshots, recordings and frames read back on a real X display.
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "MovieFixture.h"
#include "OwnWindowMask.h"
#include "OwnWindows.h"
#include "RecordingEvidenceExtractor.h"
#include "ScreenCapturer.h"
#include "ScreenVideoRecorder.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "UuidText.h"
#include "linux/MovieFrameReader.h"
#include "linux/X11ScreenSource.h"
#include "linux/X11WindowSystem.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>

namespace qv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A plain X window filled with one colour, which the server repaints by itself.
class ColourWindow {
public:
    ColourWindow(QRect bounds, QRgb colour, bool managed = true)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_id = xcb_generate_id(m_connection);
        const uint32_t values[] = {colour & 0xFFFFFF, managed ? 0u : 1u};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_id, screen->root, int16_t(bounds.x()), int16_t(bounds.y()),
                          uint16_t(bounds.width()), uint16_t(bounds.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const QByteArray title = "Colour " + QByteArray::number(m_id);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(title.size()), title.constData());
        xcb_map_window(m_connection, m_id);
        xcb_flush(m_connection);
    }
    ~ColourWindow()
    {
        xcb_destroy_window(m_connection, m_id);
        xcb_disconnect(m_connection);
    }

    quint32 id() const { return m_id; }

    void moveTo(QPoint topLeft)
    {
        const uint32_t values[] = {uint32_t(topLeft.x()), uint32_t(topLeft.y())};
        xcb_configure_window(m_connection, m_id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(m_connection);
    }

    void setColour(QRgb colour)
    {
        const uint32_t value = colour & 0xFFFFFF;
        xcb_change_window_attributes(m_connection, m_id, XCB_CW_BACK_PIXEL, &value);
        xcb_clear_area(m_connection, 0, m_id, 0, 0, 0, 0);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); // sync
    }

private:
    xcb_connection_t* m_connection;
    quint32 m_id;
};

using test::closeTo;

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

class MediaDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString reason = test::desktopUnavailableReason(true);
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        // The pointer is drawn into recordings: keep it in a corner, off the windows.
        input.moveTo({1915, 1075});
    }

    // Waits until the window is listed and shows its colour on screen; returns its bounds.
    std::optional<QRectF> shown(const ColourWindow& window, QRgb colour)
    {
        std::optional<QRectF> bounds;
        X11ScreenSource probe;
        const bool isShown = test::waitUntil(
            [&] {
                bounds = X11WindowSystem::shared().frame(window.id());
                if (!bounds)
                    return false;
                const QImage picture = probe.grab(bounds->toAlignedRect());
                return !picture.isNull() && closeTo(picture.pixel(picture.rect().center()), colour, 0);
            },
            10s);
        return isShown ? bounds : std::nullopt;
    }

    test::SyntheticInput input;
};

TEST_F(MediaDesktopTest, AScreenshotOfAWindowHasItsPixelsAndNoneOfTheProgramsOwnWindows)
{
    constexpr QRgb blue = qRgb(0x2A, 0x6F, 0xDB);
    ColourWindow window({300, 200, 400, 300}, blue);
    const auto bounds = shown(window, blue);
    ASSERT_TRUE(bounds);

    ScreenCapturer capturer;
    const CapturedFrame shot = capturer.capture(bounds->center(), *bounds);
    EXPECT_EQ(shot.frame, *bounds);
    EXPECT_EQ(shot.image.size(), bounds->size().toSize());
    for (const QPoint inner : {QPoint(10, 10), shot.image.rect().center(), QPoint(390, 290)})
        EXPECT_EQ(shot.image.pixel(inner + (shot.image.rect().center() - QPoint(200, 150))), blue) << inner.x();
    const auto preview = capturer.previewImage(window.id());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size(), bounds->size().toSize());
    EXPECT_EQ(preview->pixel(preview->rect().center()), blue);
    EXPECT_TRUE(ScreenCapturer::pngData(shot.image).startsWith("\x89PNG"));

    // A window of the program's own comes up over it: screenshots paint it over with what lay there.
    constexpr QRgb red = qRgb(0xE0, 0x20, 0x20);
    const QRect own(bounds->toAlignedRect().center() - QPoint(50, 50), QSize(100, 100));
    ColourWindow panel(own, red, false);
    ASSERT_TRUE(shown(panel, red));
    const QPoint origin = bounds->toAlignedRect().topLeft();
    OwnWindows::add(panel.id());
    const CapturedFrame hidden = capturer.capture(bounds->center(), *bounds);
    EXPECT_EQ(hidden.image.pixel(own.center() - origin), blue);
    OwnWindows::remove(panel.id());
    const CapturedFrame seen = capturer.capture(bounds->center(), *bounds);
    EXPECT_EQ(seen.image.pixel(own.center() - origin), red);
}

TEST_F(MediaDesktopTest, AnOwnWindowPartlyUnderAnotherProgramsWindowIsPaintedOverOnlyWhereItShows)
{
    constexpr QRgb red = qRgb(0xE0, 0x20, 0x20);
    constexpr QRgb green = qRgb(0x20, 0xB0, 0x40);
    ColourWindow own({300, 200, 300, 200}, red);
    const auto ownBounds = shown(own, red);
    ASSERT_TRUE(ownBounds);
    const QRect ownRect = ownBounds->toAlignedRect();
    // Another program's window, managed as well, over the left half of it.
    ColourWindow cover({0, 0, 150, 200}, green);
    ASSERT_TRUE(shown(cover, green));
    cover.moveTo(ownRect.topLeft());
    // Where it was asked to go: the window manager may first place it anywhere, over the own window too.
    const QPoint underCover = ownRect.topLeft() + QPoint(20, ownRect.height() / 2);
    const QPoint showing(ownRect.right() - 10, ownRect.center().y());
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const std::optional<QRectF> coverBounds = X11WindowSystem::shared().frame(cover.id());
            return coverBounds && coverBounds->toAlignedRect().contains(underCover)
                && !coverBounds->toAlignedRect().contains(showing) && shown(cover, green);
        },
        10s))
        << "the other window never moved over the left of the own window";

    X11ScreenSource source; // a series of its own: nothing of the own window is known yet
    OwnWindows::add(own.id());
    const QImage picture = source.grab(ownRect);
    OwnWindows::remove(own.id());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixel(underCover - ownRect.topLeft()), green) << "the window over it is in the picture";
    EXPECT_EQ(picture.pixel(showing - ownRect.topLeft()), OwnWindowMask::unknownPixel) << "the part that shows is not";
}

TEST_F(MediaDesktopTest, PicturesKeptWhileMoreAreTakenKeepTheirPixels)
{
    // Pictures lie in the server's shared memory: one still held is never grabbed into again, more
    // held than there is shared memory for come as copies, and each outlives the source it came from.
    const QRgb colours[] = {qRgb(0xC0, 0x30, 0x30), qRgb(0x30, 0xC0, 0x30), qRgb(0x30, 0x30, 0xC0),
                            qRgb(0xC0, 0xC0, 0x30), qRgb(0x30, 0xC0, 0xC0), qRgb(0xC0, 0x30, 0xC0)};
    ColourWindow window({300, 200, 200, 150}, colours[0]);
    const auto bounds = shown(window, colours[0]);
    ASSERT_TRUE(bounds);
    const QRect area = bounds->toAlignedRect();
    std::vector<QImage> kept;
    {
        X11ScreenSource source;
        for (const QRgb colour : colours) {
            window.setColour(colour);
            ASSERT_TRUE(shown(window, colour));
            kept.push_back(source.grab(area));
        }
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].pixel(area.center() - area.topLeft()), colours[i]) << i;
}

TEST_F(MediaDesktopTest, AStreamLetsGoOfEachPictureOnceItsHandlerAndTheNextPictureAreDone)
{
    // A picture lies in shared memory that is not grabbed into again while anyone holds it, so one
    // the stream kept would hold memory for as long as it runs; the first picture is taken apart
    // from the others, before the stream is handed out.
    X11ScreenSource source;
    std::mutex lock;
    std::vector<QImage> pictures;
    StreamRequest request;
    request.area = QRect(0, 0, 320, 240);
    request.framesPerSecond = 30;
    request.workerName = QStringLiteral("test.pictures");
    const auto stream = source.startStream(
        request,
        [&](const QImage& picture, std::chrono::nanoseconds) {
            const std::lock_guard guard(lock);
            if (pictures.size() < 3)
                pictures.push_back(picture);
        },
        [](const QString&) {});
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const std::lock_guard guard(lock);
            return pictures.size() == 3;
        },
        10s));
    const std::lock_guard guard(lock);
    // The third is still the one the mask compares the next with.
    EXPECT_TRUE(pictures[0].isDetached());
    EXPECT_TRUE(pictures[1].isDetached());
}

TEST_F(MediaDesktopTest, ATenSecondRecordingPlaysForTenSecondsAndGivesBackWhatWasDrawn)
{
    // One colour a second, changed on the second.
    std::vector<QRgb> colours;
    for (int second = 0; second < 10; ++second)
        colours.push_back(qRgb(20 + 23 * second, 230 - 21 * second, (90 + 70 * second) % 256));
    ColourWindow window({200, 150, 640, 400}, colours[0]);
    const auto bounds = shown(window, colours[0]);
    ASSERT_TRUE(bounds);

    SessionStore store(test::isolatedHome() + "/library");
    CaptureSession session{.id = QUuid::createUuid(), .name = "Recorded", .createdAt = QDateTime::currentDateTimeUtc(),
                           .mode = CaptureMode::screenRecording};
    store.create(session);
    const QString path = store.recordingURL(session.id, "recording.mov");
    ScreenVideoRecorder recorder(path);
    const CaptureWindowSelection selection{window.id(), 0, "test", "Colour", *bounds};
    // A busy machine wakes this thread late and takes the first frame late, so every check is made
    // against the times measured here: the movie's time 0 is its first frame, taken after
    // `beforeStart` and (allowing a moment for its thread to run) about `afterStart`; colour i is on
    // screen from `setAfter[i]` until `setBefore[i + 1]`.
    const auto beforeStart = Clock::now();
    recorder.start(CaptureTarget::activeWindow, selection, std::nullopt);
    const auto afterStart = Clock::now();
    std::vector<Clock::time_point> setBefore(11, beforeStart);
    std::vector<Clock::time_point> setAfter(10, beforeStart);
    for (int second = 1; second < 10; ++second) {
        std::this_thread::sleep_until(afterStart + std::chrono::seconds(second));
        setBefore[second] = Clock::now();
        window.setColour(colours[second]);
        setAfter[second] = Clock::now();
    }
    std::this_thread::sleep_until(afterStart + 10s);
    setBefore[10] = Clock::now();
    const ScreenVideoRecorder::Result result = recorder.finish();
    const auto afterFinish = Clock::now();
    EXPECT_LE(result.duration, seconds(afterFinish - beforeStart));
    EXPECT_GE(result.duration, seconds(setBefore[10] - afterStart) - 0.3);

    MovieFrameReader reader(path);
    EXPECT_NEAR(reader.duration(), result.duration, 0.1);
    if (test::hasProgram("ffprobe")) {
        QProcess probe;
        probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration:stream=codec_name,pix_fmt,width,height",
                                "-of", "default=nw=1", path});
        ASSERT_TRUE(probe.waitForFinished(30000));
        const QString report = QString::fromUtf8(probe.readAllStandardOutput());
        EXPECT_TRUE(report.contains("codec_name=h264") && report.contains("pix_fmt=yuv420p")) << report.toStdString();
        const auto even = [&](const char* key) {
            const qsizetype at = report.indexOf(key);
            return at >= 0 && report.mid(at).section('=', 1, 1).section('\n', 0, 0).toInt() % 2 == 0;
        };
        EXPECT_TRUE(even("width=") && even("height=")) << report.toStdString();
        const double probed = report.mid(report.indexOf("duration=")).section('=', 1, 1).section('\n', 0, 0).toDouble();
        EXPECT_NEAR(probed, reader.duration(), 0.1) << report.toStdString();
    }

    // Each colour halfway through the movie times that surely showed it.
    std::vector<double> times;
    for (int second = 0; second < 10; ++second)
        times.push_back((seconds(setAfter[second] - beforeStart) + seconds(setBefore[second + 1] - afterStart)) / 2);
    int read = 0;
    reader.read(times, std::nullopt, [&](const MovieFrameReader::Frame& frame) {
        const auto second = std::find(times.begin(), times.end(), frame.requestedTime) - times.begin();
        EXPECT_TRUE(closeTo(frame.image.pixel(frame.image.rect().center()), colours[second]))
            << second << " at " << frame.requestedTime << ": " << std::hex << frame.image.pixel(frame.image.rect().center());
        ++read;
    });
    EXPECT_EQ(read, 10);

    // Evidence of clicks just before the colour changed at about 5 s and 8 s.
    const auto click = [&](int change) {
        return CaptureStep{.id = QUuid::createUuid(), .kind = ActionKind::click,
                           .capturedAt = QDateTime::currentDateTimeUtc(),
                           .recordingTime = seconds(setBefore[change] - afterStart) - 0.05};
    };
    session.recordingFile = "recording.mov";
    session.steps = {click(5), click(8)};
    const CaptureSession enriched =
        RecordingEvidenceExtractor(TemporalEvidenceSelector(0.05, 0.2, 2.0, 0.05, 0.015, 3), OutcomeEvidenceClassifier(0.002), 0.1)
            .extract(session, store, false);
    EXPECT_EQ(enriched.recordingDuration, reader.duration());
    for (std::size_t i = 0; i < 2; ++i) {
        const CaptureStep& step = enriched.steps[i];
        SCOPED_TRACE(i);
        ASSERT_TRUE(step.visualEvidence && step.visualEvidence->before && step.visualEvidence->stable);
        const QString id = lowerUuidText(step.id);
        EXPECT_EQ(step.visualEvidence->before->fileName, id + "-before.png");
        EXPECT_EQ(step.visualEvidence->stable->fileName, id + "-stable.png");
        for (const char* kind : {"before", "after", "stable"})
            EXPECT_TRUE(QFileInfo::exists(store.evidenceDirectory(session.id) + '/' + id + '-' + QString::fromLatin1(kind) + ".png")) << kind;
        const QImage before(*store.evidenceURL(session.id, step.visualEvidence->before->fileName));
        const QImage stable(*store.evidenceURL(session.id, step.visualEvidence->stable->fileName));
        const int second = i == 0 ? 5 : 8;
        EXPECT_TRUE(closeTo(before.pixel(before.rect().center()), colours[second - 1]));
        EXPECT_TRUE(closeTo(stable.pixel(stable.rect().center()), colours[second]));
        ASSERT_TRUE(step.outcomeEvidence);
        EXPECT_EQ(step.outcomeEvidence->kind, OutcomeEvidenceKind::visualChange);
    }
}

TEST_F(MediaDesktopTest, ARecordingKilledAtAnyMomentStaysReadableUpToItsLastFragment)
{
    // Keyframes lie two seconds apart: the kills land at several moments between two of them.
    for (const double moment : {2.3, 2.75, 3.2, 3.65}) {
        SCOPED_TRACE(moment);
        QTemporaryDir folder;
        const QString path = folder.filePath("killed.mov");
        QProcess recorder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", "detect_leaks=0"); // it never gets to exit
        recorder.setProcessEnvironment(environment);
        recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        recorder.start(QStringLiteral(QV_RECORDER_FIXTURE), {path});
        ASSERT_TRUE(recorder.waitForStarted(10000));
        ASSERT_TRUE(test::waitUntil([&] { return recorder.canReadLine() || recorder.waitForReadyRead(50); }, 20s));
        const QList<QByteArray> said = recorder.readLine().trimmed().split(' ');
        const auto running = Clock::now();
        ASSERT_EQ(said.size(), 2);
        ASSERT_EQ(said[0], "recording");
        bool isNumber = false;
        const double startTook = said[1].toDouble(&isNumber);
        ASSERT_TRUE(isNumber);
        // The movie's time 0 is its first frame, taken while the recorder started: no movie is
        // longer than the time from the start's beginning to the kill, and none loses more than
        // it should of the time from the moment the recorder said it runs.
        const auto started
            = running - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(startTook));

        // Whole fragments on disk (a fragment is written in many pieces, so the file's growth does
        // not count them), then the process dies without warning at its moment.
        ASSERT_TRUE(test::waitUntil([&] { return test::completeBoxes(path).count("mdat") >= 2; }, 30s));
        std::this_thread::sleep_until(running + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(moment)));
        const auto killed = Clock::now();
        ::kill(pid_t(recorder.processId()), SIGKILL);
        recorder.waitForFinished(10000);
        const double killedAt = seconds(killed - running);

        MovieFrameReader reader(path);
        const double duration = reader.duration();
        EXPECT_LE(duration, seconds(killed - started));
        // On an idle machine less than half a second is lost. A busy one (several builds beside the
        // tests) delays the encoder, so the bound here only shows that the fragments between
        // keyframes reach the disk: without them up to 1.65 s would be lost at these moments.
        EXPECT_GE(duration, killedAt - 1.0);
        std::printf("killed at %.2f s, %.2f s lost\n", killedAt, killedAt - duration);
        // Every frame up to the end decodes, also after the last keyframe.
        int frames = 0;
        reader.read({0.5, duration - 0.02}, std::nullopt, [&](const MovieFrameReader::Frame& frame) {
            EXPECT_EQ(frame.image.size(), QSize(1920, 1080));
            ++frames;
        });
        EXPECT_EQ(frames, 2);
        if (test::hasProgram("ffprobe")) {
            QProcess probe;
            probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", path});
            ASSERT_TRUE(probe.waitForFinished(30000));
            EXPECT_EQ(probe.exitCode(), 0);
            EXPECT_NEAR(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(), duration, 0.1);
        }
    }
}

} // namespace
} // namespace qv
