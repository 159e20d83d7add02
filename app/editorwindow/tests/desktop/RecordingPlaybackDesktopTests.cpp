// The recording playback window on the headless desktop: a guide with a movie written by the
// program's own recorder, played with the real media player in a window on the X display (a second
// run of this test program), its playhead and the editor's selection following each other, a step
// made from the exact frame under the playhead, and a full HD movie played while the window keeps
// answering the accessibility bus.
#include "QVLabel.h"
#include "QVLocalized.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "editor/EditorModel.h"
#include "editorwindow/EditorWindowController.h"
#include "editorwindow/MoviePictureView.h"
#include "editorwindow/RecordingMoviePlayer.h"
#include "editorwindow/RecordingPlaybackViewController.h"
#include "editorwindow/tests/EditorWindowTestSupport.h"
#include "editorwindow/tests/RecordingPlaybackTestSupport.h"
#include "linux/AtspiAccessibilityService.h"
#include "linux/MovieWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atspi/atspi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace qv {
namespace {

using namespace std::chrono_literals;
using Button = RecordingPlaybackViewController::EditButton;

CaptureSession recordedGuide(const SessionStore& store, const QString& movieBytesOrEmpty = {})
{
    CaptureSession session = test::sessionWith({test::clickStep("Open the menu", "shot-1.png", 0.5),
                                                test::clickStep("Choose Share", "shot-2.png", 1.5),
                                                test::clickStep("Copy the link", "shot-3.png", 2.5)});
    session.recordingFile = QStringLiteral("recording.mp4");
    session.recordingDuration = 4;
    store.create(session);
    for (int i = 0; i < 3; ++i)
        test::writeMockScreen(store, session.id, QStringLiteral("shot-%1.png").arg(i + 1), QColor(0x2563EB), i);
    const QString movie = store.recordingURL(session.id, "recording.mp4");
    if (movieBytesOrEmpty.isEmpty())
        test::writeColourMovie(movie, 4);
    else
        test::writeAll(movie, movieBytesOrEmpty.toUtf8());
    return session;
}

std::optional<QUuid> firstSelected(const EditorModel& model)
{
    const std::vector<QUuid> selection = model.orderedSelection();
    return selection.empty() ? std::nullopt : std::optional<QUuid>(selection.front());
}

// The window's side: everything runs in the process that owns the window on the display.
TEST(RecordingPlaybackHost, DISABLED_PlaysFollowsAndEditsARecordedGuide)
{
    QTemporaryDir library;
    const SessionStore store(library.path());
    const CaptureSession session = recordedGuide(store);
    EditorWindowController controller(session, store, [](const QUuid&) {});
    EditorModel& model = controller.model();
    controller.show();
    controller.showRecording(std::nullopt);
    RecordingPlaybackViewController* playback = controller.recordingPlayback();
    ASSERT_TRUE(playback);
    RecordingMoviePlayer& player = playback->player();

    // Playing moves the selection at the step times: from a moment before each step, the playhead
    // selects it once it has passed the step's time, and never before. (A machine too busy to turn
    // its event loop in time selects the step late or passes over it; such a run is tried again.)
    std::optional<std::pair<QUuid, double>> change;
    QObject::connect(&model, &EditorModel::selectedStepIDsChanged, &model, [&] {
        if (const auto id = firstSelected(model))
            change = {*id, player.currentTime()};
    });
    // A playhead that does not move at all after a seek is a fault; a slow one (a loaded machine)
    // is tried again.
    const auto playheadStalled = [&] {
        const double at = player.currentTime();
        return !test::waitUntil([&] { return std::abs(player.currentTime() - at) > 0.05; }, 3s);
    };
    // The movie plays from its start as the window opens. Near its end the player has read the
    // whole file; a seek made while it still plays must play on from the new time.
    ASSERT_TRUE(test::waitUntil([&] { return player.currentTime() > 3.75; }, 20s)) << player.currentTime();
    playback->seek(0.2, true);
    ASSERT_TRUE(test::waitUntil([&] { return !playback->isApplyingExternalSeek() && player.currentTime() < 1; }));
    ASSERT_FALSE(playheadStalled()) << "the playhead stopped at " << player.currentTime() << " s";

    for (int step : {1, 2}) {
        const double stepTime = *session.steps[step].recordingTime;
        bool onTime = false;
        for (int attempt = 0; attempt < 4 && !onTime; ++attempt) {
            playback->seek(stepTime - 0.4, true);
            const bool arrived = test::waitUntil([&] { return firstSelected(model) == session.steps[step - 1].id; });
            if (arrived)
                change.reset();
            if (!arrived || !test::waitUntil([&] { return change.has_value(); })) {
                ASSERT_FALSE(playheadStalled()) << "the playhead stopped at " << player.currentTime() << " s";
                continue;
            }
            if (change->first == session.steps[step].id) {
                EXPECT_GE(change->second, stepTime) << step;
            }
            onTime = change->first == session.steps[step].id && change->second < stepTime + 0.5;
        }
        EXPECT_TRUE(onTime) << step << " selected at " << (change ? change->second : -1.0);
    }

    // Selecting a step seeks to its time, without playing on.
    model.setSelectedStepID(session.steps[1].id);
    ASSERT_TRUE(test::waitUntil([&] { return !playback->isApplyingExternalSeek() && std::abs(player.currentTime() - 1.5) < 0.01; }));
    QTest::qWait(300); // paused: the playhead stays
    EXPECT_NEAR(player.currentTime(), 1.5, 0.01);
    EXPECT_EQ(firstSelected(model), session.steps[1].id);

    // "Add frame as step" at 3.2 s makes a step whose picture is the movie's frame at 3.2 s.
    playback->seek(3.2, false);
    ASSERT_TRUE(test::waitUntil([&] { return !playback->isApplyingExternalSeek() && std::abs(player.currentTime() - 3.2) < 0.001; }));
    playback->editingButton(Button::add)->click();
    ASSERT_TRUE(test::waitUntil([&] { return playback->editStatus()->text() == QVLocalized("recording.edit.added"); }));
    const CaptureStep* added = model.selectedStep();
    ASSERT_TRUE(added);
    ASSERT_EQ(model.session().steps.size(), 4u);
    EXPECT_EQ(model.session().steps[3].id, added->id); // after the last step recorded before 3.2 s
    ASSERT_TRUE(added->recordingTime);
    EXPECT_NEAR(*added->recordingTime, 3.2, 0.5 / test::movieFramesPerSecond);
    ASSERT_TRUE(added->screenshotFile);
    const QImage picture(store.imagesDirectory(session.id) + "/" + *added->screenshotFile);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(320, 180));
    const int frame = int(std::lround(3.2 * test::movieFramesPerSecond));
    for (const QPoint at : {QPoint(10, 10), QPoint(160, 90), QPoint(300, 170)})
        EXPECT_TRUE(test::closeTo(picture.pixelColor(at), test::movieFrameColor(frame))) << picture.pixelColor(at).name().toStdString();

    // A movie gone while its window is open: the status line says so.
    ASSERT_TRUE(QFile::remove(store.recordingURL(session.id, "recording.mp4")));
    playback->editingButton(Button::add)->click();
    ASSERT_TRUE(test::waitUntil([&] { return playback->editStatus()->text() != QVLocalized("recording.edit.extracting"); }));
    EXPECT_EQ(playback->editStatus()->text(), QVLocalized("recording.edit.failed", QStringLiteral("Recording file is missing.")));
    EXPECT_EQ(model.session().steps.size(), 4u);

    // A damaged movie opens, says it cannot be played, and edits from it fail on the status line.
    const CaptureSession damaged = recordedGuide(store, QStringLiteral("not a movie at all"));
    EditorWindowController damagedController(damaged, store, [](const QUuid&) {});
    damagedController.show();
    damagedController.showRecording(1.0);
    RecordingPlaybackViewController* damagedPlayback = damagedController.recordingPlayback();
    ASSERT_TRUE(damagedPlayback);
    ASSERT_TRUE(test::waitUntil([&] { return damagedPlayback->editStatus()->text() == QVLocalized("recording.playback.failed"); }));
    damagedPlayback->editingButton(Button::add)->click();
    ASSERT_TRUE(test::waitUntil([&] {
        const QString text = damagedPlayback->editStatus()->text();
        return text != QVLocalized("recording.playback.failed") && text != QVLocalized("recording.edit.extracting");
    }));
    EXPECT_TRUE(damagedPlayback->editStatus()->text().startsWith(QVLocalized("recording.edit.failed", QString())))
        << damagedPlayback->editStatus()->text().toStdString();
    EXPECT_EQ(damagedController.model().session().steps.size(), 3u);
    damagedController.dismissRecordingWindow();
    controller.dismissRecordingWindow();
}

// Starts the window's side of a test: the DISABLED_ test of that name in RecordingPlaybackHost, run
// by a second process of this program on the X display.
void startHost(QProcess& host, const char* test)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("QT_MEDIA_BACKEND", "ffmpeg");
    environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // The media backend probes the display's video decoders through driver libraries that it
    // unloads again, leaving allocations that no suppression can name; the player's own code is
    // checked for leaks by the offscreen tests.
    QString sanitizer = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", (sanitizer.isEmpty() ? QString() : sanitizer + ":") + "detect_leaks=0");
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", QStringLiteral("--gtest_filter=RecordingPlaybackHost.") + test});
}

void expectHostPassed(QProcess& host, bool finished, const QByteArray& output)
{
    if (!finished)
        host.kill();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(host.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(RecordingPlaybackDesktopTest, ARecordedGuidePlaysFollowsAndEditsOnTheDesktop)
{
    QProcess host;
    startHost(host, "DISABLED_PlaysFollowsAndEditsARecordedGuide");
    ASSERT_TRUE(host.waitForStarted(10000));
    const bool finished = host.waitForFinished(180000);
    const QByteArray output = host.readAll();
    expectHostPassed(host, finished, output);
}

// The window's side of the full HD playback: plays from the start, says so on standard output,
// and checks that the picture keeps up with the playhead until 6 s of the movie have played.
TEST(RecordingPlaybackHost, DISABLED_PlaysAFullHdMovie)
{
    QTemporaryDir library;
    const SessionStore store(library.path());
    CaptureSession session = test::sessionWith({test::clickStep("Open the menu", "shot-1.png", 0.5)});
    session.recordingFile = QStringLiteral("recording.mp4");
    session.recordingDuration = 8;
    store.create(session);
    test::writeMockScreen(store, session.id, QStringLiteral("shot-1.png"), QColor(0x2563EB), 0);
    // Green counts the frames, so that the picture tells which frame it is.
    const QSize size(1920, 1080);
    {
        MovieWriter writer(store.recordingURL(session.id, "recording.mp4"),
                           {.size = size, .bitRate = 8000000, .realTime = false});
        QImage picture(size, QImage::Format_RGB32);
        for (int frame = 0; frame < 8 * test::movieFramesPerSecond; ++frame) {
            picture.fill(QColor(128, frame, 64));
            writer.append(picture, std::chrono::nanoseconds(std::int64_t(frame * 1e9 / test::movieFramesPerSecond)));
        }
        writer.finish();
    }
    EditorWindowController controller(session, store, [](const QUuid&) {});
    controller.show();
    controller.showRecording(0.0);
    RecordingPlaybackViewController* playback = controller.recordingPlayback();
    ASSERT_TRUE(playback);
    RecordingMoviePlayer& player = playback->player();
    auto* picture = playback->findChild<MoviePictureView*>();
    ASSERT_TRUE(picture);
    ASSERT_TRUE(test::waitUntil([&] { return player.currentTime() > 0.2; }, 20s));
    std::printf("PLAYING\n");
    std::fflush(stdout);

    // The picture shows frames from near the playhead all along, not one frame left standing.
    int checks = 0;
    QSet<int> shown;
    QElapsedTimer watch;
    watch.start();
    while (player.currentTime() < 6 && watch.elapsed() < 30000) {
        QTest::qWait(250); // a sample of the picture four times a second
        const QImage frame = picture->frame();
        if (frame.isNull())
            continue;
        const int green = frame.pixelColor(frame.rect().center()).green();
        shown.insert(green / 8);
        EXPECT_NEAR(green, player.currentTime() * test::movieFramesPerSecond, 20) << "at " << player.currentTime() << " s";
        ++checks;
    }
    EXPECT_GE(player.currentTime(), 6.0);
    EXPECT_GE(checks, 10);
    EXPECT_GE(shown.size(), 10);
    std::printf("PLAYED\n");
    std::fflush(stdout);
    controller.dismissRecordingWindow();
}

// While the host plays, the accessibility bus asks the program about five times a second; every
// question is answered. How fast is for a benchmark, not for this test.
TEST(RecordingPlaybackDesktopTest, PlayingAFullHdMovieKeepsTheWindowAnswering)
{
    if (!AtspiAccessibilityService::connectBus())
        GTEST_SKIP() << "no accessibility bus (AT-SPI) on this desktop";
    QProcess host;
    startHost(host, "DISABLED_PlaysAFullHdMovie");
    ASSERT_TRUE(host.waitForStarted(10000));
    QByteArray output;
    const auto read = [&] {
        host.waitForReadyRead(50);
        output += host.readAll();
    };
    QElapsedTimer deadline;
    deadline.start();
    while (!output.contains("PLAYING") && host.state() == QProcess::Running && deadline.elapsed() < 120000)
        read();
    ASSERT_TRUE(output.contains("PLAYING")) << output.toStdString();

    // The host's application object, found by its process; the bus daemon answers this much.
    AtspiAccessible* application = nullptr;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    for (gint i = 0; i < atspi_accessible_get_child_count(desktop, nullptr) && !application; ++i) {
        AtspiAccessible* candidate = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (candidate && qint64(atspi_accessible_get_process_id(candidate, nullptr)) == host.processId())
            application = candidate;
        else if (candidate)
            g_object_unref(candidate);
    }
    g_object_unref(desktop);
    ASSERT_TRUE(application) << "the playing program is not on the accessibility bus";
    // The service's own bound on a question is far shorter: here only a window that never answers fails.
    atspi_set_timeout(10000, 10000);

    int answers = 0;
    qint64 slowest = 0;
    while (!output.contains("PLAYED") && host.state() == QProcess::Running && deadline.elapsed() < 180000) {
        QElapsedTimer call;
        call.start();
        GError* error = nullptr;
        // Asked of the program itself every time: libatspi keeps no copy of the attributes.
        GHashTable* attributes = atspi_accessible_get_attributes(application, &error);
        const qint64 took = call.elapsed();
        EXPECT_FALSE(error) << "no answer after " << took << " ms: " << (error ? error->message : "");
        g_clear_error(&error);
        if (attributes)
            g_hash_table_unref(attributes);
        slowest = std::max(slowest, took);
        ++answers;
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < 200)
            read();
    }
    g_object_unref(application);
    EXPECT_GE(answers, 1);
    RecordProperty("slowestAnswerMilliseconds", int(slowest));
    // A host that ended already counts as finished: waiting on it would say it did not.
    const bool finished = host.state() == QProcess::NotRunning || host.waitForFinished(60000);
    output += host.readAll();
    expectHostPassed(host, finished, output);
}

} // namespace
} // namespace qv
