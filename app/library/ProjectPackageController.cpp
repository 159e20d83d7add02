#include "ProjectPackageController.h"

#include "QVLocalized.h"
#include "UnicodeText.h"
#include "common/ErrorText.h"
#include "common/MessageBoxAlertPresenter.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace qv {

namespace {

QString pattern(const char* extension)
{
    return QStringLiteral("*.") + QString::fromLatin1(extension);
}

// Where a symbolic link at the path leads, free of links, when that is a regular file; else the path
// itself, so that the import still meets, and refuses, the link.
QByteArray linkedRegularFile(const QByteArray& path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return path;
    const QByteArray target(resolved);
    std::free(resolved);
    return ::lstat(target.constData(), &status) == 0 && S_ISREG(status.st_mode) ? target : path;
}

// Opened on the window thread; file work waits for it, and stops waiting when it is stopped.
class Gate {
public:
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_isOpen = true;
        }
        m_opened.notify_all();
    }

    // Throws FileWorkStopped when the work is stopped first.
    void waitUntilOpen(const FileWork& work)
    {
        std::unique_lock lock(m_mutex);
        while (!m_opened.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_isOpen; }))
            work.throwIfStopped();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_isOpen = false;
};

} // namespace

ProjectPackageController::Panels ProjectPackageController::Panels::standard()
{
    return {
        .save = [](QWidget* window, const FileChooserRequest& request,
                   std::function<void(std::optional<QString>)> done) { FileChooser::desktop().choose(window, request, std::move(done)); },
        .open = [](QWidget* window, const FileChooserRequest& request,
                   std::function<void(std::optional<QString>)> done) { FileChooser::desktop().choose(window, request, std::move(done)); },
        .failure =
            [](QWidget* window, const QString& title, const QString& text) {
                QMessageBox* alert = MessageBoxAlertPresenter::makeMessageBox(
                    {.style = EditorAlert::Style::critical,
                     .message = title,
                     .detail = text,
                     .buttons = {{.title = QVLocalized(QStringLiteral("common.ok"))}}},
                    window, {});
                alert->setObjectName(QStringLiteral("projectPackage.failure"));
                alert->open();
            },
        .reveal = FileViewer::reveal,
    };
}

ProjectPackageController::ProjectPackageController(SessionStore store, FileWorkQueue& fileWork,
                                                   std::function<void(const CaptureSession&)> onImport,
                                                   std::function<void(const QUuid&)> saveOpenEditor, Panels panels,
                                                   std::function<void(const QUuid&, std::function<void()>)> afterWorkAfterCapture,
                                                   QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_fileWork(fileWork)
    , m_onImport(std::move(onImport))
    , m_saveOpenEditor(std::move(saveOpenEditor))
    , m_panels(std::move(panels))
    , m_afterWorkAfterCapture(std::move(afterWorkAfterCapture))
{
}

QString ProjectPackageController::safeFileName(const QString& name)
{
    QString safe = name;
    for (const QChar separator : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\')})
        safe.replace(separator, QLatin1Char('-'));
    // A name longer than the file system takes (255 bytes with the extension) would make the export
    // fail for nothing but its suggested name.
    constexpr qsizetype maximumNameBytes = 255;
    const qsizetype maximumStemBytes = maximumNameBytes - 1 - qsizetype(qstrlen(SessionStore::projectPackageExtension));
    safe = UnicodeText::trimmed(UnicodeText::utf8Prefix(UnicodeText::trimmed(safe), maximumStemBytes));
    return safe.isEmpty() ? QStringLiteral("Quillora") : safe;
}

void ProjectPackageController::exportProject(const QUuid& sessionID, const QString& name, QWidget* attachedTo)
{
    const QString extension = QString::fromLatin1(SessionStore::projectPackageExtension);
    const FileChooserRequest request{
        .mode = FileChooserRequest::Mode::saveFile,
        .title = QVLocalized(QStringLiteral("projectPackage.export.title")),
        .message = QVLocalized(QStringLiteral("projectPackage.export.message")),
        .filters = {{QVLocalized(QStringLiteral("projectPackage.fileType")), {pattern(SessionStore::projectPackageExtension)}}},
        .suggestedName = safeFileName(name) + QLatin1Char('.') + extension,
        .defaultSuffix = extension,
        .objectName = QStringLiteral("projectPackage.saveDialog"),
    };
    m_panels.save(attachedTo, request,
                  [guard = QPointer<ProjectPackageController>(this), id = sessionID, name,
                   window = QPointer<QWidget>(attachedTo)](std::optional<QString> path) {
                      if (!guard || !path)
                          return;
                      try {
                          // The editor may hold newer work, and its autosave may have run while the
                          // dialog was open: the package is what is stored.
                          if (guard->m_saveOpenEditor)
                              guard->m_saveOpenEditor(id);
                      } catch (const std::exception& error) {
                          guard->m_panels.failure(window, QVLocalized(QStringLiteral("projectPackage.export.failed")),
                                                  errorText(error));
                          return;
                      }
                      const auto workEnded = std::make_shared<Gate>();
                      guard->m_fileWork.enqueue({
                          .title = QVLocalized(QStringLiteral("library.fileWork.exporting"), name),
                          .work = [store = guard->m_store, id, workEnded, destination = *path](const FileWork& work) {
                              workEnded->waitUntilOpen(work);
                              store.exportProjectPackage(store.load(id), destination);
                          },
                          .done =
                              [guard, window, destination = *path](const std::exception_ptr& failure) {
                                  if (!guard || FileWorkQueue::wasStopped(failure))
                                      return;
                                  if (failure)
                                      guard->m_panels.failure(
                                          window, QVLocalized(QStringLiteral("projectPackage.export.failed")),
                                          errorDescription(failure));
                                  else
                                      guard->m_panels.reveal(destination);
                          },
                      });
                      if (guard->m_afterWorkAfterCapture)
                          guard->m_afterWorkAfterCapture(id, [workEnded] { workEnded->open(); });
                      else
                          workEnded->open();
                  });
}

void ProjectPackageController::importProject(QWidget* attachedTo)
{
    const FileChooserRequest request{
        .mode = FileChooserRequest::Mode::openFile,
        .title = QVLocalized(QStringLiteral("projectPackage.import.title")),
        .message = QVLocalized(QStringLiteral("projectPackage.import.message")),
        .acceptLabel = QVLocalized(QStringLiteral("projectPackage.import.action")),
        .filters = {{QVLocalized(QStringLiteral("projectPackage.fileType")),
                     {pattern(SessionStore::projectPackageExtension), pattern(SessionStore::legacyProjectPackageExtension)}}},
        .objectName = QStringLiteral("projectPackage.openDialog"),
    };
    m_panels.open(attachedTo, request,
                  [guard = QPointer<ProjectPackageController>(this), window = QPointer<QWidget>(attachedTo)](
                      std::optional<QString> path) {
                      if (!guard || !path)
                          return;
                      guard->importPackage(QFile::encodeName(*path), [guard, window, name = QFileInfo(*path).fileName()](
                                                                         const std::optional<QString>& reason) {
                          if (guard && reason)
                              guard->presentImportFailures({{.name = name, .reason = *reason}}, window);
                      });
                  });
}

void ProjectPackageController::importPackage(const QByteArray& path,
                                             std::function<void(const std::optional<QString>& failure)> done)
{
    auto imported = std::make_shared<CaptureSession>();
    const QString name = QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
    m_fileWork.enqueue({
        .title = QVLocalized(QStringLiteral("library.fileWork.importing"), name),
        // A file manager or a dialog may give a link to the package: the package is what it leads to.
        .work = [store = m_store, path, imported](const FileWork&) {
            *imported = store.importProjectPackage(linkedRegularFile(path));
        },
        .done =
            [guard = QPointer<ProjectPackageController>(this), imported, done = std::move(done)](
                const std::exception_ptr& failure) {
                std::optional<QString> reason;
                if (!failure) {
                    if (guard && guard->m_onImport)
                        guard->m_onImport(*imported);
                } else if (!FileWorkQueue::wasStopped(failure)) {
                    reason = errorDescription(failure);
                }
                if (done)
                    done(reason);
            },
    });
}

void ProjectPackageController::presentImportFailures(const QList<ImportFailure>& failures, QWidget* attachedTo)
{
    if (failures.isEmpty())
        return;
    if (failures.size() == 1) {
        m_panels.failure(attachedTo, QVLocalized(QStringLiteral("projectPackage.import.failed")), failures.first().reason);
        return;
    }
    // A list the alert can still show: the first few, then how many more.
    constexpr qsizetype shownFailures = 8;
    QStringList lines;
    for (const ImportFailure& failure : failures.first(std::min(failures.size(), shownFailures)))
        lines.append(QVLocalized(QStringLiteral("projectPackage.import.failureLine"), failure.name, failure.reason));
    if (failures.size() > shownFailures)
        lines.append(QVLocalized(QStringLiteral("projectPackage.import.moreFailures"), int(failures.size() - shownFailures)));
    m_panels.failure(attachedTo, QVLocalized(QStringLiteral("projectPackage.import.failedSeveral")), lines.join(u'\n'));
}

} // namespace qv
