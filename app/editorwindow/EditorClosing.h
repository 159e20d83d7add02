#pragma once

#include "common/EditorAlert.h"

#include <QObject>

#include <functional>
#include <vector>

namespace qv {

class EditorModel;

// The closing side of one editor window: the close check, which saves before the window closes;
// the save-failure alert, which retries the save, cancels the close or discards the changes; the
// quit check the application asks of every open editor; and the clean-up once the window closes.
// Holds no widget: the window, the application and the alert come in as actions.
//
// A window never closes over unsaved work without the author's word, and the application never
// quits over it. GUI thread only.
class EditorClosing final : public QObject {
    Q_OBJECT
public:
    struct Actions {
        // Asks the editor window to close again; its close check runs afresh.
        std::function<void()> closeWindow;
        // Brings the editor window forward.
        std::function<void()> bringForward;
        // Asks the application to quit again; it asks every open editor afresh. Also called after
        // this object is gone, so it must not depend on it.
        std::function<void()> requestTermination;
        // Reports the end of the clean-up to the window's owner.
        std::function<void()> closed;
    };

    // The buttons of the save-failure alert, in order.
    enum class SaveFailureChoice : std::size_t { retry, cancel, discard };

    EditorClosing(EditorModel& model, EditorAlertPresenter& alerts, Actions actions, QObject* parent = nullptr);

    // True once the author chose to discard: the window then closes without saving, and the quit
    // check no longer holds the application back. Never set back.
    bool allowsCloseWithoutSaving() const { return m_allowsCloseWithoutSaving; }
    // True while the save-failure alert is shown; a second alert is not shown meanwhile.
    bool isPresentingSaveFailure() const { return m_isPresentingSaveFailure; }

    // Whether the window may close now: when discarded, saved, or saved now. Otherwise the
    // save-failure alert comes up and the window stays open; a save that then works, or a discard,
    // closes it again.
    bool windowShouldClose();
    // Whether the application may quit over this editor: when discarded, saved, or saved now.
    // Otherwise the editor comes forward with the save-failure alert and the answer is false; a
    // save that then works asks the application to quit again, and a discard closes the window and
    // asks again on the next turn.
    bool prepareForApplicationTermination();

    // Work of the window to stop when it closes (exports, shares, the playback window), in the
    // order given; each runs once.
    void addCleanUp(std::function<void()> stop);
    // The clean-up once the window has closed: the stops, then a last save unless the author
    // discarded (its failure shows nothing: the window is gone), then `closed`.
    void windowWillClose();

    // The save-failure alert for a guide and the reason its save failed (none: unknown).
    static EditorAlert saveFailureAlert(const QString& name, const QString& reason);

private:
    void presentSaveFailure(std::function<void()> onSaved, std::function<void()> onDiscard);
    bool isSavedOrSavesNow() const;

    EditorModel& m_model;
    EditorAlertPresenter& m_alerts;
    Actions m_actions;
    std::vector<std::function<void()>> m_cleanUps;
    bool m_allowsCloseWithoutSaving = false;
    bool m_isPresentingSaveFailure = false;
};

} // namespace qv
