#pragma once

#include "RecordingEditingActions.h"
#include "RecordingFrameExtractor.h"
#include "Scheduler.h"

#include <QWidget>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;

namespace qv {

class QVLabel;
class RecordingMoviePlayer;

// The content of the recording playback window: the movie's player, a header naming the recording
// with its length and buttons to show the file and to close, and, with editing actions, the four
// frame edits (add, replace, split, merge) with a status line. It tells its owner the playhead
// every 0.1 s while shown, seeks when asked, and reads the exact frame under the playhead for the
// edits; everything it does to the guide goes through the editing actions. GUI thread only.
class RecordingPlaybackViewController final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize contentSize{900, 620};
    static constexpr QSize minimumSize{720, 500};
    static constexpr int editingBarHeight = 100;
    static constexpr int plainBarHeight = 56;
    static constexpr Scheduler::Duration timeObserverInterval = std::chrono::milliseconds(100);
    enum class EditButton { add, replace, split, merge };

    RecordingPlaybackViewController(QString url, std::optional<double> duration, std::optional<double> startTime,
                                    std::function<void()> onClose, std::function<void(double)> onTimeChange,
                                    std::optional<RecordingEditingActions> editingActions,
                                    std::unique_ptr<RecordingMoviePlayer> player, Scheduler& scheduler,
                                    QWidget* parent = nullptr);
    ~RecordingPlaybackViewController() override;

    const QString& url() const { return m_url; }
    RecordingMoviePlayer& player() const { return *m_player; }

    // Moves the playhead to `seconds` (nothing for a time below zero or not finite); without
    // autoplay the movie pauses first. The ticks of the seek are not reported to the owner.
    void seek(double seconds, bool autoplay);
    // Re-evaluates the edit buttons: Add always; Replace, Split and Merge as the owner allows.
    void refreshEditingAvailability();

    // The buttons' actions.
    void revealRecording();
    void closePlayback();
    void addStepFromFrame();
    void replaceScreenshotFromFrame();
    void splitStepAtFrame();
    void mergeStepWithNext();

    // In the order Add, Replace, Split, Merge; none without editing actions.
    const std::vector<QPushButton*>& editingButtons() const { return m_editingButtons; }
    QPushButton* editingButton(EditButton button) const;
    // The status line; none without editing actions.
    QVLabel* editStatus() const { return m_editStatus; }
    QWidget* bar() const { return m_bar; }
    bool isApplyingExternalSeek() const { return m_pendingSeeks > 0; }
    bool hasTimeObserver() const { return m_timeObserver.isPending(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using FrameEdit = std::function<void(const RecordingEditingActions&, const ExtractedRecordingFrame&)>;
    void buildContent();
    QPushButton* editButton(const QString& title, const QString& symbol, void (RecordingPlaybackViewController::*action)());
    void performFrameEdit(const char* successKey, FrameEdit apply);
    void frameExtracted(const std::optional<ExtractedRecordingFrame>& frame, const QString& failure,
                        const char* successKey, const FrameEdit& apply);
    void setStatus(const QString& text);
    void installTimeObserver();
    void removeTimeObserver();
    void tick();

    QString m_url;
    std::optional<double> m_duration;
    std::optional<double> m_startTime;
    std::function<void()> m_onClose;
    std::function<void(double)> m_onTimeChange;
    std::optional<RecordingEditingActions> m_editingActions;
    std::unique_ptr<RecordingMoviePlayer> m_player;
    Scheduler& m_scheduler;
    RecordingFrameExtractor m_frameExtractor;
    std::vector<QPushButton*> m_editingButtons;
    QVLabel* m_editStatus = nullptr;
    QWidget* m_bar = nullptr;
    ScheduledTask m_timeObserver;
    // Seeks asked and not yet completed: the flag of a seek lasts until the last one completes.
    int m_pendingSeeks = 0;
    // The playhead last reported or reached by a seek: a playhead that stands still is not
    // reported again, so a paused movie never takes the selection back from the author.
    double m_lastReportedTime = std::numeric_limits<double>::quiet_NaN();
    bool m_isExtracting = false;
};

} // namespace qv
