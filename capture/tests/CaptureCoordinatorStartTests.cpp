// Starting a capture: the checks before it, the draft and its movie, and every way a start fails.
#include "CaptureCoordinatorTest.h"

#include "CaptureStartError.h"
#include "Json.h"
#include "QVLocalization.h"
#include "QVLocalized.h"
#include "UuidText.h"

#include <QDir>

namespace qv {
namespace {

using State = CaptureCoordinator::State;

template <class E>
std::optional<E> failureOf(const QFuture<void>& future)
{
    try {
        QFuture<void>(future).waitForFinished();
    } catch (const E& error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

class CaptureStartTest : public CaptureCoordinatorTest {
protected:
    QFuture<void> startCapture(CaptureMode mode = CaptureMode::actionDriven,
                               CaptureTarget target = CaptureTarget::activeWindow,
                               std::optional<QRectF> region = std::nullopt, CaptureCoordinator::StepDefaults defaults = {})
    {
        return coordinator().start(mode, target, std::nullopt, region, defaults);
    }

    QStringList sessionFolders() const { return QDir(m_store.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
};

TEST_F(CaptureStartTest, EveryCaptureStartsADraftThatRecordsItsMovieAndCapturesLast)
{
    for (const CaptureMode mode : {CaptureMode::actionDriven, CaptureMode::screenRecording}) {
        SCOPED_TRACE(toString(mode).toStdString());
        IntelligenceDiagnostics::shared().clear();
        m_recorderRequests.clear();
        m_handler = nullptr;
        m_recorderStartDelay = std::chrono::milliseconds(300);
        QFuture<void> started = startCapture(mode);

        // The draft exists before its movie records; input is not listened to yet.
        ASSERT_TRUE(coordinator().session());
        const CaptureSession draft = *coordinator().session();
        EXPECT_EQ(coordinator().state(), State::idle);
        EXPECT_FALSE(started.isFinished());
        EXPECT_FALSE(m_handler);
        ASSERT_EQ(m_recorderRequests.size(), 1u);
        EXPECT_EQ(m_recorderRequests[0].first, m_store.recordingURL(draft.id, QStringLiteral("recording.mov")));
        EXPECT_EQ(m_recorderRequests[0].second.target, CaptureTarget::activeWindow);

        wait(m_recorderStartDelay);
        ASSERT_TRUE(started.isFinished());
        EXPECT_NO_THROW(started.waitForFinished());
        EXPECT_EQ(coordinator().state(), State::capturing);
        EXPECT_EQ(coordinator().stepCount(), 0);
        EXPECT_EQ(coordinator().lastStepTitle(), std::nullopt);
        EXPECT_EQ(coordinator().lastError(), std::nullopt);
        EXPECT_EQ(coordinator().intelligenceState(), CaptureCoordinator::IntelligenceState::local);
        EXPECT_FALSE(coordinator().canUndo());

        const CaptureSession stored = m_store.load(draft.id);
        EXPECT_FALSE(stored.isFinished);
        EXPECT_EQ(stored.mode, mode);
        EXPECT_EQ(stored.recordingFile, QStringLiteral("recording.mov"));
        EXPECT_EQ(stored.name, CaptureSession::defaultName(m_scheduler.currentDateTime()));
        EXPECT_EQ(stored.sourceLanguage, QVLocalization::currentLanguage());
        EXPECT_EQ(stored.regionRect, std::nullopt);
        EXPECT_EQ(coordinator().session()->recordingFile, QStringLiteral("recording.mov"));

        const QStringList lines = logLines({QStringLiteral("recording.storage"), QStringLiteral("recording")});
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("success recording.storage: Preflight passed · available 1099511627776 · estimate ")))
            << lines[0].toStdString();
        EXPECT_EQ(lines[1], QStringLiteral("success recording: Started · ") + toString(mode)
                                + QStringLiteral(" · activeWindow · ") + uuidText(draft.id));

        finishCapture();
    }
}

TEST_F(CaptureStartTest, ARegionWithoutAnAreaRecordsTheFullScreenAndAFullScreenIsNeverFramed)
{
    const CaptureCoordinator::StepDefaults framed{.isFramed = true, .framingTightness = 4};
    const struct {
        const char* name;
        CaptureTarget target;
        std::optional<QRectF> region;
        CaptureTarget recorded;
        std::optional<QRectF> recordedRegion;
        bool isFramed;
        bool saysNoRegion;
    } cases[] = {
        {"region", CaptureTarget::region, QRectF(10, 20, 200, 100), CaptureTarget::region, QRectF(10, 20, 200, 100), true, false},
        {"no rectangle", CaptureTarget::region, std::nullopt, CaptureTarget::fullScreen, std::nullopt, false, true},
        {"zero width", CaptureTarget::region, QRectF(10, 20, 0, 100), CaptureTarget::fullScreen, std::nullopt, false, true},
        {"full screen", CaptureTarget::fullScreen, QRectF(10, 20, 200, 100), CaptureTarget::fullScreen, std::nullopt, false, false},
        {"window", CaptureTarget::activeWindow, std::nullopt, CaptureTarget::activeWindow, std::nullopt, true, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        m_recorderRequests.clear();
        QFuture<void> started = startCapture(CaptureMode::actionDriven, test.target, test.region, framed);
        wait();
        ASSERT_TRUE(started.isFinished());
        ASSERT_EQ(coordinator().state(), State::capturing);
        EXPECT_EQ(live().target, test.recorded);
        EXPECT_EQ(live().regionRect, test.recordedRegion);
        EXPECT_EQ(m_recorderRequests.at(0).second.target, test.recorded);
        EXPECT_EQ(m_recorderRequests.at(0).second.region, test.recordedRegion);
        EXPECT_EQ(stepDefaults().isFramed, test.isFramed);
        EXPECT_EQ(stepDefaults().framingTightness, 4);
        EXPECT_EQ(coordinator().lastError(),
                  test.saysNoRegion ? std::optional(QVLocalized("capture.error.noRegion")) : std::nullopt);
        finishCapture();
    }
}

TEST_F(CaptureStartTest, AStartThatIsRefusedCreatesNothing)
{
    // Without the screen-recording permission.
    m_permissionSystem->setAnswer(PermissionKind::screenRecording, PermissionStatus::denied);
    const auto denied = failureOf<CaptureStartError>(startCapture());
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->kind(), CaptureStartError::Kind::screenRecordingDenied);
    EXPECT_EQ(denied->errorDescription(), QVLocalized("capture.error.screenRecordingDenied"));
    EXPECT_TRUE(logLines({QStringLiteral("recording.storage")}).isEmpty());

    // Without room for an hour of the movie.
    m_permissionSystem->setAnswer(PermissionKind::screenRecording, PermissionStatus::granted);
    m_capacity = 2'000'000'000;
    const auto full = failureOf<CaptureStartError>(startCapture());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->kind(), CaptureStartError::Kind::insufficientStorage);
    EXPECT_EQ(full->availableBytes(), 2'000'000'000);
    EXPECT_EQ(full->requiredBytes(), full->estimatedVideoBytes() + 1073741824);
    EXPECT_TRUE(full->errorDescription().contains(QStringLiteral("2 GB"))) << full->errorDescription().toStdString();
    const QStringList lines = logLines({QStringLiteral("recording.storage")});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("error recording.storage: Preflight blocked · available 2000000000 · estimate ")
                            + QString::number(full->estimatedVideoBytes()) + QStringLiteral(" · required ")
                            + QString::number(full->requiredBytes()));

    // A session that cannot be written: the folders made before the failure go too.
    m_capacity = std::int64_t(1) << 40;
    m_clock.brokenWallClock = true;
    EXPECT_TRUE(failureOf<json::EncodingError>(startCapture()));
    m_clock.brokenWallClock = false;

    EXPECT_TRUE(sessionFolders().isEmpty());
    EXPECT_EQ(coordinator().session(), std::nullopt);
    EXPECT_EQ(coordinator().state(), State::idle);
    EXPECT_TRUE(m_recorderRequests.empty());
}

TEST_F(CaptureStartTest, AVolumeOfUnknownCapacityDoesNotStopTheCapture)
{
    m_capacity = std::nullopt;
    begin();
    const QStringList lines = logLines({QStringLiteral("recording.storage")});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("warning recording.storage: Capacity unavailable; recording allowed · estimate ")))
        << lines[0].toStdString();
}

TEST_F(CaptureStartTest, AMovieThatCannotStartOrBeNamedInTheDraftUndoesTheStart)
{
    // The recorder refuses.
    m_recorderStartError = QStringLiteral("encoder gone");
    QFuture<void> started = startCapture();
    wait();
    const auto refused = failureOf<CaptureStartError>(started);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), CaptureStartError::Kind::videoRecordingFailed);
    EXPECT_EQ(refused->errorDescription(), QVLocalized("capture.error.videoStart", QStringLiteral("encoder gone")));
    EXPECT_EQ(logLines({QStringLiteral("recording")}), QStringList{QStringLiteral("error recording: Start failed · encoder gone")});
    EXPECT_TRUE(sessionFolders().isEmpty());
    EXPECT_EQ(coordinator().session(), std::nullopt);
    EXPECT_EQ(coordinator().state(), State::idle);
    EXPECT_EQ(m_recorderLog->finishes, 0);

    // The movie records, but the draft cannot say so: the movie is closed, the draft removed.
    m_recorderStartError.clear();
    m_recorderStartDelay = std::chrono::milliseconds(200);
    started = startCapture();
    ASSERT_TRUE(coordinator().session());
    ASSERT_TRUE(QDir(m_store.directory(coordinator().session()->id)).removeRecursively());
    wait(m_recorderStartDelay);
    EXPECT_FALSE(started.isFinished()) << "the movie is closed first";
    EXPECT_EQ(m_recorderLog->finishes, 1);
    wait(std::chrono::milliseconds(100));
    const auto unsaved = failureOf<CaptureStartError>(started);
    ASSERT_TRUE(unsaved);
    EXPECT_EQ(unsaved->kind(), CaptureStartError::Kind::videoRecordingFailed);
    EXPECT_EQ(coordinator().session(), std::nullopt);
    EXPECT_EQ(coordinator().state(), State::idle);
    EXPECT_TRUE(sessionFolders().isEmpty());

    // Nothing stays in the way of the next start.
    begin();
}

TEST_F(CaptureStartTest, ASecondStartWhileTheFirstWaitsForItsMovieIsRefused)
{
    m_recorderStartDelay = std::chrono::milliseconds(500);
    QFuture<void> first = startCapture();
    const QUuid draft = coordinator().session()->id;
    QFuture<void> second = startCapture(CaptureMode::screenRecording, CaptureTarget::fullScreen);
    EXPECT_TRUE(second.isFinished());
    EXPECT_NO_THROW(second.waitForFinished());
    EXPECT_EQ(coordinator().session()->id, draft);

    wait(m_recorderStartDelay);
    ASSERT_TRUE(first.isFinished());
    EXPECT_EQ(coordinator().state(), State::capturing);
    EXPECT_EQ(m_recorderRequests.size(), 1u);
    EXPECT_EQ(sessionFolders().size(), 1);

    // And while capturing.
    EXPECT_TRUE(startCapture().isFinished());
    EXPECT_EQ(coordinator().session()->id, draft);
    EXPECT_EQ(m_recorderRequests.size(), 1u);
}

TEST_F(CaptureStartTest, ACaptureRunsWhenItsLiveFramesOrItsListenerCannotStart)
{
    m_screen.failingStream = 0;
    m_inputRefused = true;
    begin();
    EXPECT_EQ(coordinator().lastError(), QVLocalized("capture.error.noInputMonitoring"))
        << "the listener's problem comes last and is the one shown";
    m_inputRefused = false;
    finishCapture();

    begin();
    EXPECT_EQ(coordinator().lastError(), QVLocalized("capture.error.liveFrames", QStringLiteral("the stream refused to start")));
}

TEST_F(CaptureStartTest, TheCloudStateStartsAsWaitingOnlyWithAConfiguration)
{
    m_cloud = CloudIntelligenceConfiguration{.endpoint = QUrl(QStringLiteral("http://127.0.0.1:9/v1")), .model = "m"};
    begin();
    EXPECT_EQ(coordinator().intelligenceState(), CaptureCoordinator::IntelligenceState::waiting);
    finishCapture();
    m_cloud.reset();
    begin();
    EXPECT_EQ(coordinator().intelligenceState(), CaptureCoordinator::IntelligenceState::local);
}

} // namespace
} // namespace qv
