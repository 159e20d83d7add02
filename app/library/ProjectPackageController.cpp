#include "ProjectPackageController.h"

#include "QVLocalized.h"
#include "UnicodeText.h"
#include "common/ErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace qv {

namespace {

QString pattern(const char* extension)
{
    return QStringLiteral("*.") + QString::fromLatin1(extension);
}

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
                QMessageBox alert(QMessageBox::Warning, title, title, QMessageBox::NoButton, window);
                alert.setObjectName(QStringLiteral("projectPackage.failure"));
                alert.setTextFormat(Qt::PlainText);
                alert.setInformativeText(text);
                alert.addButton(QVLocalized(QStringLiteral("common.ok")), QMessageBox::AcceptRole);
                alert.setWindowModality(Qt::ApplicationModal);
                alert.exec();
            },
        .reveal = FileViewer::reveal,
    };
}

ProjectPackageController::ProjectPackageController(SessionStore store,
                                                   std::function<void(const CaptureSession&)> onImport,
                                                   std::function<void(const QUuid&)> saveOpenEditor, Panels panels,
                                                   QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_onImport(std::move(onImport))
    , m_saveOpenEditor(std::move(saveOpenEditor))
    , m_panels(std::move(panels))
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
                  [guard = QPointer<ProjectPackageController>(this), id = sessionID,
                   window = QPointer<QWidget>(attachedTo)](std::optional<QString> path) {
                      if (!guard || !path)
                          return;
                      try {
                          // The editor may hold newer work, and its autosave may have run while the
                          // dialog was open: the package is what is stored now.
                          if (guard->m_saveOpenEditor)
                              guard->m_saveOpenEditor(id);
                          guard->m_store.exportProjectPackage(guard->m_store.load(id), *path);
                      } catch (const std::exception& error) {
                          guard->m_panels.failure(window, QVLocalized(QStringLiteral("projectPackage.export.failed")),
                                                  errorText(error));
                          return;
                      }
                      guard->m_panels.reveal(*path);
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
                      if (const std::optional<QString> reason = guard->importPackage(QFile::encodeName(*path)))
                          guard->presentImportFailures({{.name = QFileInfo(*path).fileName(), .reason = *reason}},
                                                       window);
                  });
}

std::optional<QString> ProjectPackageController::importPackage(const QByteArray& path)
{
    CaptureSession imported;
    try {
        imported = m_store.importProjectPackage(path);
    } catch (const std::exception& error) {
        return errorText(error);
    }
    if (m_onImport)
        m_onImport(imported);
    return std::nullopt;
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
