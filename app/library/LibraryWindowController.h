#pragma once

#include "CaptureMode.h"
#include "SessionSummary.h"
#include "LibraryMainWindow.h"
#include "common/CaptureOptions.h"
#include "common/FileViewer.h"
#include "shell/LibraryWindow.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QToolBar>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QAbstractButton;
class QWidget;

namespace qv {

class AppSettings;
class CaptureCoordinator;
class LibraryModel;
class LibraryPresenter;
class LibraryUIState;
class LibraryView;
class PermissionsService;
class PreferenceStore;

// What the library window asks of its owner. Each may be left empty: the command then does nothing.
struct LibraryWindowCallbacks {
    std::function<void(CaptureMode, const CaptureOptions&)> startCapture{};
    std::function<void(const SessionSummary&)> openSession{};
    std::function<void(const SessionSummary&)> exportProject{};
    std::function<void()> openSettings{};
    std::function<void()> reopenWizard{};
    std::function<void()> checkForUpdates{};
    std::function<void()> showAbout{};
    std::function<void()> sendFeedback{};
    // Asked when the user closes the window: false keeps it open. Once closed, the window is kept,
    // hidden, for the next show().
    std::function<bool()> windowShouldClose{};
    // Sessions open in an editor or under capture, which the library does not delete.
    std::function<bool(const QUuid&)> isBusy{};
    // Opens the capture setup sheet over `window` for a capture in `mode`, editing the state's
    // options: it calls `start` when the user starts, and the window lowers the state's sheet flag
    // when the dialog closes any other way. Without it, a capture starts at once with the options.
    std::function<QDialog*(QWidget* window, CaptureMode mode, LibraryUIState& state, std::function<void()> start)>
        captureSheet{};
};

// The library window and what it shares with its views: its toolbar with the search field and the
// new-capture button, the capture sheet, the capture that starts in the mode of the selected
// sidebar item, and the library folder shown in the file manager. The shell makes one, shows it
// at launch once the first-run wizard is done, when the wizard finishes and when a capture ends
// without opening its editor. Whenever the window becomes active the permissions are asked again
// and the library is read again in the background, except as the window first shows during the
// library's first reading.
class LibraryWindowController : public QObject, public LibraryWindow {
    Q_OBJECT

public:
    static constexpr const char* toolbarIdentifier = "app.quillora.mainToolbar";
    static constexpr const char* searchItemIdentifier = "app.quillora.search";
    static constexpr const char* newCaptureItemIdentifier = "app.quillora.newCapture";

    // `coordinator` may be none (a build or a test without a capture engine).
    LibraryWindowController(CaptureCoordinator* coordinator, PermissionsService& permissions, LibraryModel& library,
                            AppSettings& settings, LibraryWindowCallbacks callbacks, PreferenceStore& defaults,
                            FileRevealer reveal = FileViewer::reveal, QObject* parent = nullptr);
    ~LibraryWindowController() override;

    // Builds the window on the first call, else brings it forward.
    void show() override;
    // Shows the window, takes fresh capture options from the settings and raises the capture sheet.
    void presentCaptureSheet() override;

    // None until the first show().
    LibraryMainWindow* window() const override;
    LibraryView* view() const { return m_view; }
    LibraryUIState& state() const { return *m_state; }
    LibraryPresenter& presenter() const { return *m_presenter; }
    QToolBar* toolbar() const { return m_toolbar; }
    QLineEdit* searchField() const;
    QAbstractButton* newCaptureButton() const;
    QDialog* captureSheet() const { return m_sheet; }

    // The toolbar holds the search field and then the new-capture button, once each: a missing
    // one comes back (search before new capture), a second one goes.
    void ensurePrimaryToolbarItems();

private:
    void installToolbar();
    QAction* makeSearchItem();
    QAction* makeNewCaptureItem();
    void windowBecameActive();
    void sheetFlagChanged();
    void startCapture();
    void revealStorage();

    PermissionsService& m_permissions;
    LibraryModel& m_library;
    AppSettings& m_settings;
    const LibraryWindowCallbacks m_callbacks;
    const FileRevealer m_reveal;
    std::unique_ptr<LibraryUIState> m_state;
    std::unique_ptr<LibraryPresenter> m_presenter;
    std::unique_ptr<LibraryMainWindow> m_window;
    LibraryView* m_view = nullptr;
    QPointer<QToolBar> m_toolbar;
    QPointer<QDialog> m_sheet;
    bool m_cameForwardBefore = false;
};

} // namespace qv
