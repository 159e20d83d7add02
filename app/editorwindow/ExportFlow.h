#pragma once

#include "BackgroundWork.h"
#include "ExportChoices.h"
#include "FileExportJob.h"
#include "FileExportProgressState.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QMenu;
class QWidget;

namespace qv {

class AppSettings;
class EditorAlertPresenter;
class SheetDialog;
class EditorWindowController;
class ExportSheet;
class FileExportProgressSheet;
class PreviewSheet;
class TextPassWaitSheet;
struct ExportSheetFacts;

// What the save dialog of an export is asked.
struct SavePanelRequest {
    QString suggestedName; // the guide's safe name with the format's extension
    ExportFormat format;
    QString title;
    QString message; // for Markdown: where the pictures go; else empty
};

// The export road of one editor window: the export sheet filled from the settings, the save dialog,
// the file export with its progress sheet (cancel, retry, reveal), sharing as a web page from a
// private temporary folder, and the PDF preview. One exists per editor controller, as its child;
// everything runs on the GUI thread except the writers, which get self-contained copies.
//
// It goes with its controller, after the window closed: a running writer is asked to stop (the
// earlier document stays as it was), nothing more is shown, and every shared page's folder is
// deleted, also one still being written once its writer ends.
//
// Nothing of the guide leaves before the work after its capture has read its pictures for sensitive
// text: an export, a share or a preview asked for meanwhile waits, with its progress and Cancel
// shown; an export or a share then goes on only when nothing in its range awaits review, otherwise
// the export sheet comes back with the choices made, showing what awaits review.
class ExportFlow final : public QObject {
    Q_OBJECT
public:
    // The services of the desktop, replaced in tests.
    struct Services {
        // Asks for the destination on the window; answers with a path, or none when cancelled.
        std::function<void(QWidget* window, const SavePanelRequest&, std::function<void(std::optional<QString>)>)>
            savePanel;
        FileExportJob::Writer writer = FileExportJob::write;
        // Shows a written file in the file manager.
        std::function<void(const QString& path)> reveal;
        // Offers what can be done with a shared page: a menu at `anchor` of `window`.
        std::function<QMenu*(QWidget* window, QPoint anchor, const QString& file, const QString& title)> sharePicker;
        std::shared_ptr<EditorAlertPresenter> alerts;
        QString temporaryFolder; // where shared pages and previews are written
        int sharePickerDelayMilliseconds = 200;

        // The desktop's own: the file dialog, the file manager, the share menu, message boxes and
        // the user's temporary folder.
        static Services desktop(const EditorWindowController& controller);
    };

    ExportFlow(EditorWindowController& controller, AppSettings& settings, Services services);
    ~ExportFlow() override;

    // The flow of a controller, made with the desktop's services on first use.
    static ExportFlow& of(EditorWindowController& controller, AppSettings& settings);

    // Shows the export sheet, unless it, a progress sheet or the wait for the text pass is shown.
    void exportDocument();
    // Stores the choices, asks for the destination (once the text pass has ended) and starts the
    // file export.
    void runExport(const ExportChoices& choices);
    void beginFileExport(const FileExportJob& job);
    void dismissExportSheet();
    void dismissFileExportProgress();
    // Writes the guide as a web page into a new private folder (once the text pass has ended) and
    // then offers it.
    void runWebShare(const ExportChoices& choices);
    // Shows the PDF as the export would write it, from the settings (once the text pass has ended).
    void preview();

    ExportPlan::Options exportOptions(const ExportChoices& choices) const;

    ExportSheet* exportSheet() const;
    FileExportProgressSheet* fileExportSheet() const;
    FileExportProgressState* fileExportState() const;
    const std::optional<FileExportJob>& pendingFileExport() const { return m_pendingFileExport; }
    bool isExporting() const { return m_exporting; }
    SheetDialog* sharePreparationSheet() const;
    QMenu* sharingPicker() const;
    const QStringList& sharedWebPageDirectories() const { return m_sharedWebPageDirectories; }
    PreviewSheet* previewSheet() const;
    TextPassWaitSheet* textPassWaitSheet() const;

    // Where the share menu opens: the bottom edge of the window's content, 24 points in from its
    // right edge, never left of its left edge.
    static QPoint sharePickerAnchor(QSize content);

private:
    QWidget* window() const;
    std::optional<QUuid> firstSelectedStepID() const;
    ExportSheetFacts currentFacts() const;
    void presentExportSheet(const ExportChoices& choices);
    void askForDestination(ExportFormat format, const ExportPlan::Options& options);
    void shareWebPage(const ExportPlan::Options& options);
    void showPreview();
    // Runs `proceed` at once when the text pass has ended; else once it has, and with `choices`
    // only if nothing in their range awaits review then.
    void afterTextPass(std::function<void()> proceed, const std::optional<ExportChoices>& choices = std::nullopt);
    void stopWaitingForTextPass();
    void presentFileExportProgress();
    void cancelFileExport();
    void reveal();
    void retry();
    void finishFileExport(const QString& url, const WorkOutcome& outcome);
    void finishWebShare(const QString& folder, const QString& file, const WorkOutcome& outcome);
    void presentSharingPicker(const QString& file, const QString& folder);
    void presentExportFailure(const QString& message);

    EditorWindowController& m_controller;
    AppSettings& m_settings;
    Services m_services;

    QPointer<ExportSheet> m_exportSheet;
    QPointer<FileExportProgressSheet> m_fileExportSheet;
    QPointer<FileExportProgressState> m_fileExportState;
    std::optional<FileExportJob> m_pendingFileExport;
    bool m_exporting = false;
    std::stop_source m_fileExportStop;

    QPointer<SheetDialog> m_sharePreparationSheet;
    QPointer<QMenu> m_sharingPicker;
    QStringList m_sharedWebPageDirectories;

    QPointer<PreviewSheet> m_previewSheet;

    QPointer<TextPassWaitSheet> m_textPassWaitSheet;
    QMetaObject::Connection m_textPassWaiting;
};

} // namespace qv
