#pragma once

#include "CaptureInspector.h"
#include "CaptureMode.h"
#include "CaptureRecorder.h"
#include "CaptureSession.h"
#include "CaptureWindowSelection.h"
#include "ClickTargetReader.h"
#include "CloudDocumentPlanner.h"
#include "CloudIntelligenceConfiguration.h"
#include "DocumentPlanner.h"
#include "DwellDetector.h"
#include "EventTapMonitor.h"
#include "InspectorQuestions.h"
#include "LiveFrameBuffer.h"
#include "Scheduler.h"
#include "ScreenCapturer.h"
#include "ScreenshotWriter.h"
#include "SessionManifestWriter.h"
#include "SessionStore.h"
#include "PendingTarget.h"
#include "ShortcutDeduplicator.h"
#include "StepWriteChain.h"
#include "TextRecognizer.h"
#include "TypingTraces.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

class PermissionsService;

// What a capture uses of the desktop. Left empty, each is the desktop's own.
struct CaptureDevices {
    Scheduler* scheduler = nullptr;
    std::shared_ptr<CaptureInspector> inspector;
    // Where the inspector is asked; left empty, the desktop's thread for the desktop's inspector
    // and the asking thread, at once, for another.
    InspectorThread* inspectorThread = nullptr;
    ScreenSource* screen = nullptr;
    const WindowSystem* windows = nullptr;
    std::shared_ptr<ScreenshotWriter> screenshots;
    // Makes the listener of one capture, stopped; its events go to the handler.
    std::function<std::unique_ptr<EventTapMonitor>(EventTapMonitor::Handler)> makeMonitor;
    // Starts the movie of one capture (CaptureRecorder::startScreen).
    std::function<void(QString path, CaptureRecorder::Request request, QObject* context, CaptureRecorder::Started done)>
        startRecorder{};
    // The bytes still free on the volume of a path (RecordingStoragePolicy::availableCapacity).
    std::function<std::optional<std::int64_t>(const QString& path)> availableCapacity{};
    // Reads the text of screenshots for the redaction proposals after a capture.
    std::shared_ptr<const TextRecognizer> textRecognizer{};
};

// Turns what the user does during a capture into the titled steps of a guide, with their
// screenshots. The one capture engine of the program: it owns the capture that runs (at most one),
// its session, its movie, its live frames, its input listener, its timers and the serial chain that
// writes its steps in input order. Windows read its published properties and never change them;
// each property's signal is emitted at every assignment, also when the value stays the same.
//
// Lives on the GUI thread; every timer and "now" comes from its scheduler.
class CaptureCoordinator final : public QObject {
    Q_OBJECT
    Q_PROPERTY(qv::CaptureCoordinator::State state READ state NOTIFY stateChanged)
    Q_PROPERTY(int stepCount READ stepCount NOTIFY stepCountChanged)
    Q_PROPERTY(std::optional<QString> lastStepTitle READ lastStepTitle NOTIFY lastStepTitleChanged)
    Q_PROPERTY(std::optional<QString> lastStepContext READ lastStepContext NOTIFY lastStepContextChanged)
    Q_PROPERTY(std::optional<QString> lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(qv::CaptureCoordinator::IntelligenceState intelligenceState READ intelligenceState NOTIFY
                   intelligenceStateChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY sessionChanged)

public:
    enum class State { idle, capturing, paused, finishing };
    Q_ENUM(State)
    enum class IntelligenceState { local, waiting, planning, completed, fallback };
    Q_ENUM(IntelligenceState)

    // How the new steps of one capture look.
    struct StepDefaults {
        bool isFramed = true;
        std::int64_t framingTightness = 3;
        bool showsClickHighlight = true;
        bool mergeKeystrokes = true;

        // A full-screen capture always records unframed steps.
        StepDefaults resolved(CaptureTarget target) const;
        bool operator==(const StepDefaults&) const = default;
    };

    // The cloud service to refine guides with, read whenever it is needed; none: local planning only.
    using CloudConfigurationSource = std::function<std::optional<CloudIntelligenceConfiguration>()>;

    // `ignoredBundleID` is the program's own application as the inspector names applications (on
    // Linux its executable's file name): what the user does in its windows makes no step. The
    // loader reads a step's screenshot for the cloud service; `automaticRedactionEnabled` says
    // whether enrichment proposes redactions. The functions are called each time their answer is
    // needed, so changed settings take effect. Opens nothing: no stream, listener or file.
    CaptureCoordinator(SessionStore store, PermissionsService& permissions, std::optional<QString> ignoredBundleID,
                       CloudVisualSamples::AssetLoader visualAssetLoader, CloudConfigurationSource cloudConfiguration,
                       std::function<bool()> automaticRedactionEnabled, CaptureDevices devices = {},
                       QObject* parent = nullptr);
    // Releases what it holds and does nothing else.
    ~CaptureCoordinator() override;

    State state() const { return m_state; }
    int stepCount() const { return m_stepCount; }
    const std::optional<QString>& lastStepTitle() const { return m_lastStepTitle; }
    const std::optional<QString>& lastStepContext() const { return m_lastStepContext; }
    // Localised text of the latest problem of the running capture; cleared only by the next start.
    const std::optional<QString>& lastError() const { return m_lastError; }
    IntelligenceState intelligenceState() const { return m_intelligenceState; }
    // The session being captured; none when no capture runs.
    const std::optional<CaptureSession>& session() const { return m_session; }
    bool canUndo() const { return m_session && !m_session->steps.empty(); }

    // Begins a capture into a new draft session of the store that records the screen into its movie
    // "recording.mov" (in either mode) and listens to input; the state becomes capturing last.
    // Only when idle and no other start is under way; otherwise it does nothing and its future
    // finishes at once without error. The future finishes on the GUI thread once the capture runs,
    // or fails with CaptureStartError, or with the store's error when the session cannot be
    // created. A failed start leaves no session folder behind. A region target without a usable
    // rectangle records the full screen and says so in `lastError`; live frames or an input
    // listener that cannot start are said in `lastError` too, and the capture runs.
    QFuture<void> start(CaptureMode mode, CaptureTarget target, std::optional<CaptureWindowSelection> selectedWindow,
                        std::optional<QRectF> region, StepDefaults defaults);
    // Whether a start waits for its movie: the state is still idle, the session made.
    bool isStarting() const { return m_isStarting; }
    // Calls off the start that waits for its movie: once the movie has started it is closed, and it
    // and the session are removed; the state never leaves idle and the start's future finishes
    // without error. False, doing nothing, when no start waits.
    bool callOffStart();

    // Only while capturing: input is dropped until resume(); the movie leaves the paused stretch out.
    // Each operation below returns whether it acted (or was queued); in another state it does nothing.
    bool pause();
    // Only while paused.
    bool resume();
    // Ends the capture that is capturing or paused and gives the finished session once every step
    // already queued has been written; the session is none when no capture was running. The
    // future finishes on the GUI thread. When the finished manifest cannot be saved, `lastError`
    // says so and the activity log has an error line.
    QFuture<std::optional<CaptureSession>> finish();

    // Removes the newest step once the steps queued before it are written (not when idle).
    bool undoLastStep();
    // The author wants this step in the guide: it is shown, and no later planning skips it. Needs a
    // session with that step.
    bool includeStep(const QUuid& stepID);
    // Only while capturing: a step for whatever lies under the pointer.
    bool captureManualStep();

    // The finished session with redaction proposals over sensitive text (when automatic redaction
    // is on), evidence frames from its movie (their files written, the manifest not saved) and a
    // final refinement by the cloud service when one is configured and answers within 8 s. Every
    // stage that fails leaves the session as it was; the future never fails and finishes on the GUI
    // thread, cancelled without a result when a background pool was stopped under it. Touches no state of the coordinator, so a new capture may run meanwhile. The caller
    // merges the result into the session as it is now (CaptureSessionEnrichment::merge, with the
    // handed session as the baseline) and saves it. With automatic redaction on, the future's
    // progress counts the steps read for sensitive text, of the steps and one more for the rest of
    // the work; without, it reports none (its maximum stays 0).
    QFuture<CaptureSession> enrichFinalizedSession(const CaptureSession& session);

Q_SIGNALS:
    void stateChanged();
    void stepCountChanged();
    void lastStepTitleChanged();
    void lastStepContextChanged();
    void lastErrorChanged();
    void intelligenceStateChanged();
    void sessionChanged();
    // A screenshot or the movie of the running capture could not be written (a full disk, say):
    // from now on no input makes a step, and the capture is to be finished with what it has.
    // `reason` is the text `lastError` holds. Emitted once a capture.
    void writingFailed(const QString& reason);

private:
    // They drive a capture without its start.
    friend class CaptureCoordinatorTest;
    friend struct CaptureCoordinatorBenchmark;

    // The gathered keystrokes of one typing run; its target is read at its first key.
    struct TypingRun {
        std::shared_ptr<PendingTarget> target;
        // What the window system told of the window worked in at the first key.
        ActionTarget place;
        std::optional<quint32> windowID{}; // the window system's, of that window
        Scheduler::TimePoint titleLookedAt{}; // when its title was read last
        bool hasText = false;
        bool hasDeletion = false;
        bool isSecure = false;
    };
    struct StepJob;
    // What a step needs of its control once the answer about it comes, when that was after the
    // input: whether it is a step at all (false leaves it out) and what the control sets of it.
    // `answered` is false when no answer came in time; the job's target then holds what the window
    // system knows of the place.
    using TargetRule = std::function<bool(StepJob& job, bool answered)>;
    struct DragJob;
    struct PendingObservation;

    struct Enrichment;

    // Starting: the state of a new capture (`noRegion` when a region target fell back to the full
    // screen), then, once its movie records, the rest of the machinery.
    void resetForCapture(CaptureSession session, bool noRegion);
    void recorderStarted(const std::shared_ptr<QPromise<void>>& promise, std::shared_ptr<CaptureRecorder> recorder,
                         const QString& errorDescription);
    void startCapturing();
    // Removes what a start made; with a reason it failed (logged, and its future fails), without one
    // it was called off.
    void undoStart(const std::shared_ptr<QPromise<void>>& promise, const std::optional<QString>& reason);
    // Begins capturing into a session that the store has already, with a recorder that already
    // records; for the benchmarks of a long capture.
    void beginCapture(CaptureSession session, StepDefaults defaults, std::optional<CaptureWindowSelection> selectedWindow,
                      std::shared_ptr<CaptureRecorder> recorder);

    // Published properties; each setter emits.
    void setState(State state);
    void setStepCount(int count);
    void setLastStepTitle(std::optional<QString> title);
    void setLastStepContext(std::optional<QString> context);
    void setLastError(QString error);
    void setSession(std::optional<CaptureSession> session);
    // Says, once, that the capture can no longer write what it records.
    void stopForWriteFailure(const QString& error);

    // Input dispatch.
    void handle(const InputEvent& event);
    void mouseDown(const InputEvent::MouseDown& event);
    void dragEnded(const InputEvent::DragEnded& event);
    void keyDown(const InputEvent::KeyDown& event);
    void shortcut(const InputEvent::Shortcut& event);
    void scroll(const InputEvent::Scroll& event);
    void mouseMoved(const InputEvent::MouseMoved& event);
    bool shouldIgnore(const ActionTarget& target) const;

    // Typing runs, scroll settle and hover dwell.
    void accumulateTyping(bool hasText, bool isDeletion, bool isSecureInput);
    // Looks at the focused control again a moment into the run: what the keys changed of the
    // control's texts, and (when following) whether the focus had moved before the first key.
    enum class FocusMove { follow, ignore };
    void checkTypingTarget(FocusMove focusMove);
    // The control keys went to, as the focus was told: the field pressed last when the program
    // told of no control with the focus.
    ActionTarget typedInto(const ActionTarget& focused) const;
    void flushTyping();
    void flushScroll();
    void armDwellTimer();
    void resolveDwell();
    // A hover step over the control at the resting pointer, when it is worth one.
    void hoverOver(QPointF point, ActionTarget target);

    // A target without what typing made of its texts, as far as the desktop tells now: the windows
    // typed into are looked at first for the titles the keys gave them.
    ActionTarget withoutTyping(ActionTarget target);
    void learnTypedWindowTitles();
    // Applies what typing is known to have made of the desktop's texts to every stored step, when
    // more was learnt since the last time (a program that told its new title late); whether it did.
    bool cleanStoredTargets(CaptureSession& session);

    // Questions about controls, each answered within its limit (none after it).
    std::shared_ptr<PendingTarget> askTarget(QPointF point);
    std::shared_ptr<PendingTarget> askFocusedTarget();

    // The step write chain. A step whose target is not known yet takes its place now and is held
    // to `rule` once the answer comes (a known target already was). `knownAtInput`: what the window
    // system tells of the place, when the caller asked it already.
    std::optional<QUuid> appendStep(ActionKind kind, std::shared_ptr<PendingTarget> target,
                                    std::optional<QPointF> actionPoint,
                                    std::optional<TypingIntent> typingIntent = std::nullopt,
                                    std::optional<QString> keyboardShortcut = std::nullopt,
                                    std::optional<QString> overrideTitle = std::nullopt, TargetRule rule = {},
                                    std::optional<ActionTarget> knownAtInput = std::nullopt);
    // Takes the job's target from its answer (else from what is known) and what follows from it:
    // the rule, the title, where the picture is taken. False: the step is left out.
    bool applyTarget(StepJob& job, const std::optional<ActionTarget>& answer);
    QString stepContext(const ActionTarget& target) const;
    void runStepJob(const std::shared_ptr<StepJob>& job, const std::shared_ptr<PendingTarget>& target,
                    const StepWriteChain::Done& done);
    void takeStepPicture(const std::shared_ptr<StepJob>& job, const StepWriteChain::Done& done);
    void inspectStepOutcome(const std::shared_ptr<StepJob>& job, const StepWriteChain::Done& done);
    void recordOutcome(const std::shared_ptr<StepJob>& job, const StepWriteChain::Done& done,
                       std::optional<ActionTarget> outcome);
    void completeStepJob(const std::shared_ptr<StepJob>& job, const StepWriteChain::Done& done);
    // Where the picture for `point` is shot: a region on the display under its centre, wherever
    // the action was.
    QPointF pictureCentre(QPointF point) const;
    // The picture for a point: `shown` (else the newest live frame) cut to what the capture
    // records, else a single screenshot. `windowFrame` is the frame of the window worked in (else
    // of the control), for a window capture without a chosen window. Throws when even that fails.
    std::optional<CapturedFrame> grabFrame(QPointF point, const std::optional<QRectF>& windowFrame,
                                           std::optional<CapturedFrame> shown);
    // The same, once the frame of the window worked in is known, a failure shown in `lastError`:
    // the step is still recorded, without a picture. `elementFrame` is the control's.
    void takePicture(QPointF point, const std::optional<QRectF>& elementFrame, std::optional<CapturedFrame> shown,
                     std::function<void(std::optional<CapturedFrame>)> taken);
    // The password fields a picture of `area` shows, as far as the program tells in time (its
    // controls walked as `walk` says): a question it does not answer in time found nothing
    // and did not finish.
    void askPasswordFields(const QRectF& area, SecureFieldWalk walk,
                           std::function<void(SecureFieldSearch)> found);
    // The window the user works in, as the window system alone tells it.
    std::optional<quint32> windowWorkedIn() const;
    // Whether an input may change the page a window shows: a click, a scroll or a command key may;
    // typing into a field, or editing its text with a shortcut, leaves it as it was.
    static bool mayChangeThePage(const InputEvent& event);
    // A step whose search for password fields did not finish takes what a search that saw the same
    // page told (none since came in between); else it is searched again while its window is still
    // the one worked in and the page may not have changed since. A search that finishes settles it
    // and every other such step of that page. What is not settled so is left to the work after the
    // capture.
    void lookAgainForPasswordFields(StepJob& job);
    void askAgainForPasswordFields();
    // Takes a finished search of `area` on the page as it is at `pageInputs` in `window`.
    void notePagePasswordFields(quint64 pageInputs, std::optional<quint32> window, const QRectF& area,
                                const std::vector<QRectF>& frames);
    // Settles the listed steps whose pictures lie in `area`, taking them off the list.
    void settlePasswordFields(std::vector<QUuid>& stepIDs, const QRectF& area, const std::vector<QRectF>& frames);
    QPointF pointerLocation() const;
    // Publishes a planned session, counts it, names its newest shown step (else `titleWhenAllSkipped`),
    // saves it and hands it to live cloud planning.
    void publishPlanned(CaptureSession session, const std::optional<QString>& titleWhenAllSkipped);
    // The same without the cloud.
    void publish(CaptureSession session, const std::optional<QString>& titleWhenAllSkipped);
    void saveLive(const CaptureSession& session);
    void manifestWritten(const std::optional<QString>& error);
    void setIntelligenceState(IntelligenceState state);

    // Live cloud planning: a copy of the session goes to the cloud service once no step changed it
    // for 1.2 s; a newer schedule or the end of the capture makes a pending request obsolete.
    void scheduleCloudPlanning(const CaptureSession& session);
    void sendCloudPlanning(quint64 generation, const CaptureSession& sent, const CloudIntelligenceConfiguration& configuration);
    void applyCloudResult(const CaptureSession& result, const CaptureSession& base);
    void invalidateLiveCloudPlanning();

    // Enrichment after a capture.
    void enrichWithRedactions(const std::shared_ptr<Enrichment>& enrichment, std::size_t stepIndex);
    void enrichWithEvidence(const std::shared_ptr<Enrichment>& enrichment);
    void enrichWithFinalCloudPlan(const std::shared_ptr<Enrichment>& enrichment);

    // Corrections and upgrades.
    void removeLastStep();
    // Removes the hover step a click on its control takes over, when it is still the last step:
    // once the steps queued before are written, or now.
    void dropHover(const QUuid& stepID);
    void removeHoverStep(const QUuid& stepID);
    void upgradeClickToDouble(const QUuid& stepID);
    void performDoubleClickUpgrade(const QUuid& stepID);
    void upgradeClickToDrag(const QUuid& stepID, QPointF startPoint, QPointF endPoint);
    void performDragUpgrade(const std::shared_ptr<DragJob>& job, const StepWriteChain::Done& done);
    void writeDragPicture(const std::shared_ptr<DragJob>& job, const StepWriteChain::Done& done,
                          std::optional<QString> replacing, CapturedFrame frame);
    void completeDragUpgrade(const std::shared_ptr<DragJob>& job, const StepWriteChain::Done& done);

    // Outcome observation.
    void cancelOutcomeObservation();
    void scheduleOutcomeObservation(const QUuid& sessionID, const QUuid& stepID, ActionKind kind,
                                    const ActionTarget& target, QPointF point, quint64 generation);
    // `ended` runs once the look is over.
    void observeOutcome(const QUuid& sessionID, const QUuid& stepID, ActionKind kind, const ActionTarget& target,
                        QPointF point, quint64 generation, std::function<void()> ended);
    void applyObservedOutcome(const QUuid& sessionID, const QUuid& stepID, const ActionTarget& target,
                              ActionTarget observed);

    // Finishing, after the movie is closed.
    void movieFinished(const CaptureRecorder::Outcome& outcome);
    void finishAfterMovie(const std::shared_ptr<QPromise<std::optional<CaptureSession>>>& promise,
                          const std::shared_ptr<bool>& chainCaughtUp,
                          const std::shared_ptr<PendingObservation>& observation);
    void closeCapture(const std::shared_ptr<QPromise<std::optional<CaptureSession>>>& promise);

    const SessionStore m_store;
    PermissionsService& m_permissions;
    const std::optional<QString> m_ignoredBundleID;
    const CloudConfigurationSource m_cloudConfiguration;
    const std::function<bool()> m_automaticRedactionEnabled;
    Scheduler& m_scheduler;
    const std::shared_ptr<CaptureInspector> m_inspector;
    InspectorQuestions m_questions;
    ScreenSource& m_screen;
    const WindowSystem& m_windows;
    const std::shared_ptr<ScreenshotWriter> m_screenshots;
    const std::function<std::unique_ptr<EventTapMonitor>(EventTapMonitor::Handler)> m_makeMonitor;
    const decltype(CaptureDevices::startRecorder) m_startRecorder;
    const decltype(CaptureDevices::availableCapacity) m_availableCapacity;
    const std::shared_ptr<const TextRecognizer> m_textRecognizer;
    const DocumentPlanner m_planner{1.0};
    const CloudDocumentPlanner m_cloudPlanner;
    ScreenCapturer m_capturer;
    LiveFrameBuffer m_frames;
    SessionManifestWriter m_manifests;

    // Published.
    State m_state = State::idle;
    int m_stepCount = 0;
    std::optional<QString> m_lastStepTitle;
    std::optional<QString> m_lastStepContext;
    std::optional<QString> m_lastError;
    IntelligenceState m_intelligenceState = IntelligenceState::local;
    std::optional<CaptureSession> m_session;

    bool m_isStarting = false; // a start waits for its movie
    bool m_startCalledOff = false;
    std::shared_ptr<CaptureRecorder> m_recorder;
    std::unique_ptr<EventTapMonitor> m_monitor;
    // The recording clock, monotonic: step times follow the movie even when the wall clock jumps.
    std::optional<Scheduler::TimePoint> m_recordingStartedAt;
    std::optional<Scheduler::TimePoint> m_recordingPausedAt;
    Scheduler::Duration m_accumulatedRecordingPause{};
    std::optional<Scheduler::TimePoint> m_lastClickAt; // none stands for the distant past
    QPointF m_lastClickPoint;
    std::optional<QUuid> m_lastClickStepID;
    // The text field or table cell the last press landed on, until a key that moves the focus:
    // keys typed while its program tells of no focus at all (GTK 4's entry rows), or only of the
    // table (a spreadsheet), go there.
    std::optional<ActionTarget> m_clickedField;
    // The hover step made last, while no step came after it: a press on the same control makes it
    // the click's.
    struct Hover {
        QUuid stepID;
        ActionTarget target;
    };
    std::optional<Hover> m_lastHover;
    ShortcutDeduplicator m_shortcutDeduplicator;
    int m_screenshotOrdinal = 0;
    quint64 m_pageInputs = 0; // the clicks, command keys and scrolls seen so far
    std::optional<TypingRun> m_typingRun;
    ScheduledTask m_typingTargetCheck;
    // What typing changed in the texts of the desktop during this capture, which no step keeps.
    TypingTraces m_typingTraces;
    quint64 m_typingTracesApplied = 0; // what of them the stored steps were cleaned with
    quint64 m_typingRunsBegun = 0;
    QHash<QUuid, quint64> m_typingRunsAtStore; // by step: the typing runs begun when it was stored
    // Windows seen at the last press, for the question the press asks of them.
    std::optional<std::vector<WindowInfo>> m_windowsAtPress;
    ScheduledTask m_typingFlush;
    ScheduledTask m_scrollSettle;
    std::optional<QPointF> m_pendingScrollPoint;
    double m_pendingScrollDeltaY = 0;
    DwellDetector m_dwell;
    ScheduledTask m_dwellTimer;
    // Reads the control under a resting pointer ahead of a press, which programs often react to
    // before they can be asked.
    ClickTargetReader m_clickTargets;
    StepWriteChain m_writeChain;
    ScheduledTask m_settleRecheck; // the re-check of the job that runs
    // The search for the password fields of a page whose steps' own searches did not finish, while it
    // is looked at again.
    struct PasswordFieldLook {
        QUuid sessionID;
        quint64 serial = 0; // tells its answers from those of a look before
        std::vector<QUuid> stepIDs;
        quint64 pageInputs = 0; // m_pageInputs at the steps: a later one may have changed what shows
        QRectF area;
        std::optional<quint32> window;
        int asked = 0;
    };
    std::optional<PasswordFieldLook> m_passwordFieldLook;
    // The password fields of the page the last finished search saw, for a step of that page whose own
    // search does not finish.
    struct PagePasswordFields {
        QUuid sessionID;
        quint64 pageInputs = 0;
        std::optional<quint32> window;
        QRectF area; // searched
        std::vector<QRectF> frames;
    };
    std::optional<PagePasswordFields> m_pagePasswordFields;
    quint64 m_passwordFieldLookSerial = 0;
    ScheduledTask m_passwordFieldLookTimer;
    std::shared_ptr<PendingObservation> m_outcomeObservation;
    quint64 m_outcomeObservationGeneration = 0;
    QSet<QUuid> m_manuallyIncludedStepIDs;
    ScheduledTask m_cloudPlanningDebounce;
    QFuture<CaptureSession> m_cloudPlanningRequest;
    quint64 m_cloudPlanningGeneration = 0;
    std::optional<CaptureWindowSelection> m_selectedWindow;
    StepDefaults m_stepDefaults;
    bool m_manifestSaveFailing = false;
    bool m_writingFailed = false;
};

} // namespace qv
