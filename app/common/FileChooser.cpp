#include "FileChooser.h"

#include "GuiThread.h"
#include "linux/PortalFileRequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace qv {

FileChooser::FileChooser(const QDBusConnection& bus)
    : m_bus(bus)
{
}

FileChooser& FileChooser::desktop()
{
    static FileChooser chooser(QDBusConnection::sessionBus());
    return chooser;
}

void FileChooser::choose(QWidget* window, const FileChooserRequest& request, Done done)
{
    if (!m_bus.isConnected()) {
        showQtDialog(window, request, std::move(done));
        return;
    }
    if (window && m_waitingWindows.contains(window)) {
        // The desktop's chooser of that window is still open: this question is answered as
        // cancelled, later, as every answer comes.
        onGuiThread([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    if (m_portalVersion) {
        askPortal(window, request, std::move(done));
        return;
    }
    // The first question finds out whether a portal answers at all.
    QObject* context = window ? static_cast<QObject*>(window) : QCoreApplication::instance();
    PortalFileRequest::readVersion(
        m_bus, context,
        [this, window = QPointer<QWidget>(window), hadWindow = window != nullptr, request, done](uint version) {
            if (hadWindow && !window)
                return;
            m_portalVersion = version;
            askPortal(window, request, done);
        },
        [this, window = QPointer<QWidget>(window), hadWindow = window != nullptr, request, done] {
            if (!hadWindow || window)
                showQtDialog(window, request, done);
        });
}

void FileChooser::askPortal(QWidget* window, const FileChooserRequest& request, Done done)
{
    if (request.mode == FileChooserRequest::Mode::chooseFolder && *m_portalVersion < PortalFileRequest::folderVersion) {
        showQtDialog(window, request, std::move(done));
        return;
    }
    const QPointer<QWidget> guard(window);
    if (window)
        m_waitingWindows.insert(window);
    const auto release = [this, window] { m_waitingWindows.remove(window); };
    PortalFileRequest::start(
        m_bus, window, request,
        [this, release, guard, hadWindow = window != nullptr, request, done](std::optional<QString> path) {
            release();
            if (!path || request.mode != FileChooserRequest::Mode::saveFile || request.defaultSuffix.isEmpty()
                || QFileInfo(*path).fileName().contains(u'.')) {
                done(std::move(path));
                return;
            }
            // A name typed without a suffix gets the default one, as Qt's dialog gives it. The portal
            // asked before replacing the name the user typed, not this one: where a file has this
            // name, the chooser opens again on it, so that the user is asked about it there.
            const QString suffixed = *path + u'.' + request.defaultSuffix;
            if (!QFileInfo::exists(suffixed)) {
                done(suffixed);
                return;
            }
            if (hadWindow && !guard)
                return;
            FileChooserRequest again = request;
            again.folder = QFileInfo(suffixed).absolutePath();
            again.suggestedName = QFileInfo(suffixed).fileName();
            choose(guard, again, done);
        },
        [this, release, guard, hadWindow = window != nullptr, request, done] {
            release();
            // The portal no longer takes questions: ask with the program's own dialog, now and later.
            m_portalVersion.reset();
            if (!hadWindow || guard)
                showQtDialog(guard, request, done);
        });
}

void FileChooser::showQtDialog(QWidget* window, const FileChooserRequest& request, Done done)
{
    QFileDialog* dialog = qtDialog(window, request, std::move(done));
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
}

namespace {

// Where a dialog opens without a folder of the caller's: never the folder the program was started
// from, but Documents, or the home folder where there is no such folder.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace

QFileDialog* FileChooser::qtDialog(QWidget* window, const FileChooserRequest& request, Done done)
{
    using Mode = FileChooserRequest::Mode;
    auto* dialog = new QFileDialog(window, request.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(request.objectName);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // Qt's own widgets, so that the message can sit in the dialog on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(request.mode == Mode::saveFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    switch (request.mode) {
    case Mode::openFile:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case Mode::saveFile:
        dialog->setFileMode(QFileDialog::AnyFile);
        break;
    case Mode::chooseFolder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    dialog->setDirectory(request.folder.isEmpty() ? documentsFolder() : request.folder);
    QStringList filters;
    for (const FileChooserRequest::Filter& filter : request.filters)
        filters.append(filter.name + QStringLiteral(" (") + filter.patterns.join(u' ') + u')');
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    if (!request.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(request.defaultSuffix);
    if (!request.suggestedName.isEmpty())
        dialog->selectFile(request.suggestedName);
    if (!request.acceptLabel.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (!request.message.isEmpty()) {
        dialog->setAccessibleDescription(request.message);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            auto* note = new QLabel(request.message);
            note->setObjectName(QStringLiteral("fileChooserMessage"));
            note->setTextFormat(Qt::PlainText);
            note->setWordWrap(true);
            grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            done(chosen.constFirst());
        else
            done(std::nullopt);
    });
    return dialog;
}

} // namespace qv
