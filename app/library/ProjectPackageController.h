#pragma once

#include "CaptureSession.h"
#include "FileWorkQueue.h"
#include "SessionStore.h"
#include "common/FileChooser.h"
#include "common/FileViewer.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

// The file dialogs around project packages: saving one session as a package (then showing it in
// the file manager) and reading a package into the library, with an alert when either fails. The
// package itself is the store's business, done as the library's file work (off the window thread,
// in turn, with its progress); a cancelled dialog, or work stopped, does nothing more.
class ProjectPackageController : public QObject {
    Q_OBJECT

public:
    // How the controller meets the user; tests answer in place of the real dialogs.
    struct Panels {
        // Each shows its dialog (window-modal on `window`, application-modal without one) and calls
        // `done` with the chosen path, or none when the dialog was cancelled.
        std::function<void(QWidget* window, const FileChooserRequest&, std::function<void(std::optional<QString>)> done)> save{};
        std::function<void(QWidget* window, const FileChooserRequest&, std::function<void(std::optional<QString>)> done)> open{};
        // A warning with a title, a text and one button, window-modal on `window` (application-modal
        // without one); returns at once, the file work going on meanwhile.
        std::function<void(QWidget* window, const QString& title, const QString& text)> failure{};
        FileRevealer reveal{};

        // The desktop's file chooser, message boxes and the file manager.
        static Panels standard();
    };

    // `saveOpenEditor` writes the unsaved changes of the session's open editor, if it has one, and
    // throws when that fails. `afterWorkAfterCapture` runs its function once the session owes no
    // work after its capture (at once when it owes none).
    ProjectPackageController(SessionStore store, FileWorkQueue& fileWork,
                             std::function<void(const CaptureSession&)> onImport,
                             std::function<void(const QUuid&)> saveOpenEditor = {},
                             Panels panels = Panels::standard(),
                             std::function<void(const QUuid&, std::function<void()>)> afterWorkAfterCapture = {},
                             QObject* parent = nullptr);

    // Asks where to save the session as a package, suggesting a file name after `name`, and writes
    // it there: the session as stored once the dialog is answered, after its open editor saved, and
    // once the work after its capture has ended, so that the package holds the marks that work
    // proposes (the file work waits for it meanwhile).
    void exportProject(const QUuid& sessionID, const QString& name, QWidget* attachedTo);
    // Asks for a package (also one of the product's former name) and adds its session to the library.
    void importProject(QWidget* attachedTo);
    // A package that could not be imported: its file name and why.
    struct ImportFailure {
        QString name;
        QString reason;
    };

    // Adds the package at the path (the file system's bytes; a link stands for the file it leads
    // to) to the library and hands its session to the import callback; then `done` gets none, or,
    // when the package cannot be read, the reason, for an alert. An import that was stopped tells
    // `done` nothing is wrong.
    void importPackage(const QByteArray& path, std::function<void(const std::optional<QString>& failure)> done);
    // Tells of packages that could not be imported in one alert (a title and each name with its
    // reason, the first few of many).
    void presentImportFailures(const QList<ImportFailure>& failures, QWidget* attachedTo);

    // The file name suggested for a session's name, without the extension: every "/", ":" and "\"
    // becomes "-", the ends are trimmed, and an empty result becomes "Quillora". A long name is cut
    // so that the name with the extension fits a file system's name limit.
    static QString safeFileName(const QString& name);

private:
    const SessionStore m_store;
    FileWorkQueue& m_fileWork;
    const std::function<void(const CaptureSession&)> m_onImport;
    const std::function<void(const QUuid&)> m_saveOpenEditor;
    const Panels m_panels;
    const std::function<void(const QUuid&, std::function<void()>)> m_afterWorkAfterCapture;
};

} // namespace qv
