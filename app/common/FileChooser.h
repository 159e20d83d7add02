#pragma once

#include <QDBusConnection>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QFileDialog;
class QWidget;

namespace qv {

// What a save or open dialog asks.
struct FileChooserRequest {
    enum class Mode { openFile, saveFile, chooseFolder };
    struct Filter {
        QString name{};         // "Markdown"
        QStringList patterns{}; // "*.md"
    };

    Mode mode = Mode::openFile;
    QString title{};
    QString message{};         // a line under the fields where the dialog has room for one
    QString acceptLabel{};     // empty: the dialog's own word
    std::vector<Filter> filters{};
    QString folder{};          // where it opens; empty: the Documents folder
    QString suggestedName{};   // save dialogs
    QString defaultSuffix{};   // save dialogs: added to a name typed without one
    QString objectName{};      // names Qt's dialog, for tests and screen readers
};

// The save and open dialogs of the program: the desktop's own file chooser through the XDG desktop
// portal (org.freedesktop.portal.FileChooser) where one answers on the session bus, else Qt's
// dialog, window-modal on the window (application-modal without one). The portal's chooser shows
// no message; it asks before replacing a file itself.
class FileChooser {
public:
    using Done = std::function<void(std::optional<QString> path)>;

    explicit FileChooser(const QDBusConnection& bus);

    // Asks; `done` gets the chosen path, or none when the user cancelled, once and never before
    // choose() returns. While the desktop's chooser is open for a window, a second request for
    // that window is answered as cancelled.
    void choose(QWidget* window, const FileChooserRequest& request, Done done);

    // Qt's dialog for a request, not yet shown; it deletes itself when it closes.
    static QFileDialog* qtDialog(QWidget* window, const FileChooserRequest& request, Done done);

    // The program's chooser, on the session bus.
    static FileChooser& desktop();

private:
    void askPortal(QWidget* window, const FileChooserRequest& request, Done done);
    void showQtDialog(QWidget* window, const FileChooserRequest& request, Done done);

    QDBusConnection m_bus;
    std::optional<uint> m_portalVersion; // known once the portal answered
    QSet<QWidget*> m_waitingWindows;
};

} // namespace qv
