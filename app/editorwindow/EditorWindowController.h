#pragma once

#include "CaptureSession.h"
#include "CloudIntelligenceConfiguration.h"
#include "RecordingEditingActions.h"
#include "SessionStore.h"
#include "shell/EditorWindow.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QToolBar;
class QAbstractButton;

namespace qv {

class EditorAlertPresenter;
class EditorClosing;
class EditorMainWindow;
class EditorModel;
class EditorView;
class QVLabel;
class Regeneration;
class RecordingMoviePlayer;
class RecordingPlaybackViewController;
class RecordingPlaybackWindow;
class Scheduler;

// The owner of one open session's editing: its EditorModel, its window (made by show(), with the
// EditorView as content and the toolbar of saved state, recording, regenerate and preview), the
// placement of new windows in a cascade, the saved-state label, the recording player following
// the step selection, and the step commands of the application's menus. One exists per open
// session; the application keeps it while its window is open (AppDelegate::openEditor) and drops
// it when `onClose` runs.
//
// The window never closes over unsaved work and the application never quits over it
// (EditorClosing); regenerating plans the guide again and reviews the changes (Regeneration). The
// other flows started from the window (previewing, exporting) are handed in as Flows and called
// with the controller; an item whose flow is not given is shown disabled. The recording playback
// window is the controller's own. GUI thread only.
class EditorWindowController final : public QObject, public EditorWindow {
    Q_OBJECT
public:
    struct Flows {
        // The cloud model that refines a regenerated guide, asked afresh at every use; none from it:
        // planning on this computer only. Without it the regenerate item is unavailable.
        std::function<std::optional<CloudIntelligenceConfiguration>()> cloudConfiguration;
        // Gets what the cloud model still lacks (its key, from the keyring) when Regenerate is
        // clicked, then calls `ready`; none: nothing to get.
        std::function<void(std::function<void()> ready)> prepareCloud;
        // Asks the application to quit again, after the author answered a save-failure alert at quit.
        std::function<void()> requestTermination;
        // Where the window's alerts go; none: message boxes on the window.
        std::shared_ptr<EditorAlertPresenter> alerts;
        std::function<void(EditorWindowController&)> preview;
        std::function<void(EditorWindowController&)> exportDocument;
        // The player of the recording playback window for a movie file; a Qt Multimedia one without.
        std::function<std::unique_ptr<RecordingMoviePlayer>(const QString& moviePath)> moviePlayer;
    };

    static inline const QString windowIdentifier = QStringLiteral("app.quillora.editor");
    static constexpr QSize contentSize{1280, 800};
    static constexpr QSize minimumSize{900, 560};

    // Edits a copy of `session`; makes no window yet. `onClose` is called once, on the turn after
    // the window closed, with the session's id.
    EditorWindowController(const CaptureSession& session, const SessionStore& store,
                           std::function<void(const QUuid&)> onClose, Flows flows = {}, QObject* parent = nullptr);
    EditorWindowController(const CaptureSession& session, const SessionStore& store,
                           std::function<void(const QUuid&)> onClose, Flows flows, Scheduler& scheduler,
                           QObject* parent = nullptr);
    ~EditorWindowController() override;

    const QUuid& sessionID() const { return m_sessionID; }
    EditorModel& model() const { return *m_model; }
    const SessionStore& store() const { return m_store; }
    // None until show() made it; kept after it closes.
    EditorMainWindow* window() const { return m_window.get(); }
    EditorView* view() const { return m_view; }

    // Makes and shows the window the first time; afterwards brings it forward.
    void show() override;
    void applyBackgroundEnrichment(const CaptureSession& enriched, const CaptureSession& baseline) override;
    void setTextPassProgress(std::optional<TextPassProgress> progress) override;
    // How far the work after the capture has read the guide's pictures for sensitive text; none
    // when it has ended or does not run.
    const std::optional<TextPassProgress>& textPassProgress() const { return m_textPassProgress; }

    // The step commands of the menus, for the editor whose window is active.
    void undo();
    void redo();
    void duplicateSelectedStep();
    void mergeSteps();
    void insertNote();
    void insertSection();
    // Whether the commands above that need a selection have one that they can act on.
    bool canDuplicateSelectedStep() const;
    bool canMergeSteps() const;

    // The flows, as the toolbar, the view and the menus start them.
    void regenerate();
    // The cloud configuration may have changed (a setting, the key read): the regenerate item
    // names what it now does.
    void followCloudIntelligence();
    void preview();
    void exportDocument();

    // Opens the recording playback window beside the editor window, or brings the open one forward
    // (and, with a time in seconds, plays from there). Nothing happens for a guide without a
    // recording, with a recording name that is not a plain file name, or whose movie is not a
    // file in the guide's folder.
    void showRecording(std::optional<double> time);
    // The playhead of the playback window: the step of the marker it has passed becomes selected.
    void playbackTimeDidChange(double time);
    void dismissRecordingWindow();
    // The open playback window and its controller; none while it is closed.
    RecordingPlaybackWindow* recordingWindow() const { return m_recordingWindow; }
    RecordingPlaybackViewController* recordingPlayback() const { return m_recordingPlayback; }

    // The toolbar's items, once the window has made them.
    QToolBar* toolbar() const { return m_toolbar; }
    QVLabel* savedStateField() const { return m_savedStateField; }
    QAbstractButton* itemButton(const QString& identifier) const;
    // The regeneration flow changes this button's title and enabled state.
    QAbstractButton* regenerateButton() const;

    // True while the playhead changes the selection, so that the player is not sought back.
    bool isSelectingFromPlayback = false;

    // The closing side: the close check, the save-failure alert, the quit check and the clean-up.
    EditorClosing& closing() const { return *m_closing; }
    // The quit check: true when the editor may be left (discarded, saved, or saved now); otherwise
    // the window comes forward with the save-failure alert.
    bool prepareForApplicationTermination() override;
    const CaptureSession& session() const override;
    QWidget* editorWindow() const override;
    void saveChanges() override;
    // None until the window is made, or without a cloud configuration flow.
    Regeneration* regeneration() const { return m_regeneration.get(); }

Q_SIGNALS:
    void textPassProgressChanged();

private:
    void buildWindow();
    void buildToolbar();
    void place();
    void updateSavedState(bool isSaved);
    void editorSelectionDidChange();
    RecordingEditingActions recordingEditingActions();
    void forgetRecordingWindow();

    QUuid m_sessionID;
    SessionStore m_store;
    std::function<void(const QUuid&)> m_onClose;
    Flows m_flows;
    std::unique_ptr<EditorModel> m_model;
    std::shared_ptr<EditorAlertPresenter> m_alerts;
    std::unique_ptr<EditorClosing> m_closing;
    std::unique_ptr<Regeneration> m_regeneration; // made with the window
    std::unique_ptr<EditorMainWindow> m_window; // after the model: closed and gone first
    EditorView* m_view = nullptr;
    QToolBar* m_toolbar = nullptr;
    QVLabel* m_savedStateField = nullptr;
    Scheduler& m_scheduler;
    RecordingPlaybackWindow* m_recordingWindow = nullptr;
    RecordingPlaybackViewController* m_recordingPlayback = nullptr;
    std::optional<TextPassProgress> m_textPassProgress;
};

} // namespace qv
