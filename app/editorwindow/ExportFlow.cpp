#include "ExportFlow.h"

#include "AppSettings.h"
#include "EditorMainWindow.h"
#include "EditorWindowController.h"
#include "ExportError.h"
#include "ExportSheet.h"
#include "FileExportProgressSheet.h"
#include "FileSavePanel.h"
#include "GuiThread.h"
#include "HTMLExporter.h"
#include "PreviewSheet.h"
#include "PrivateFolder.h"
#include "QVLocalized.h"
#include "ShareMenu.h"
#include "SharePreparationSheet.h"
#include "TextPassWaitSheet.h"
#include "common/EditorAlert.h"
#include "common/FileViewer.h"
#include "common/MessageBoxAlertPresenter.h"
#include "editor/EditorModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QUuid>

namespace qv {

namespace {

const CaptureStep* stepWithID(const CaptureSession& session, const QUuid& id)
{
    for (const CaptureStep& step : session.steps) {
        if (step.id == id)
            return &step;
    }
    return nullptr;
}

// Hides a sheet without answering it and lets it go.
template <class Sheet>
void closeSheet(QPointer<Sheet>& sheet)
{
    if (sheet) {
        sheet->dismiss();
        sheet->deleteLater();
    }
    sheet = nullptr;
}

} // namespace

ExportFlow::Services ExportFlow::Services::desktop(const EditorWindowController& controller)
{
    Services services;
    services.savePanel = FileSavePanel::open;
    services.reveal = FileViewer::reveal;
    services.sharePicker = ShareMenu::present;
    const QPointer<const EditorWindowController> owner(&controller);
    services.alerts = std::make_shared<MessageBoxAlertPresenter>(
        [owner]() -> QWidget* { return owner ? static_cast<QWidget*>(owner->window()) : nullptr; });
    services.temporaryFolder = QDir::tempPath();
    return services;
}

ExportFlow::ExportFlow(EditorWindowController& controller, AppSettings& settings, Services services)
    : QObject(&controller), m_controller(controller), m_settings(settings), m_services(std::move(services))
{
}

ExportFlow::~ExportFlow()
{
    // The window has closed: a running writer stops at its next check and leaves the earlier
    // document as it was; its outcome is no longer shown.
    m_fileExportStop.request_stop();
    for (const QString& folder : std::as_const(m_sharedWebPageDirectories))
        PrivateFolder::removeQuietly(folder);
}

ExportFlow& ExportFlow::of(EditorWindowController& controller, AppSettings& settings)
{
    if (auto* flow = controller.findChild<ExportFlow*>(QString(), Qt::FindDirectChildrenOnly))
        return *flow;
    return *new ExportFlow(controller, settings, Services::desktop(controller));
}

ExportSheet* ExportFlow::exportSheet() const
{
    return m_exportSheet;
}

FileExportProgressSheet* ExportFlow::fileExportSheet() const
{
    return m_fileExportSheet;
}

FileExportProgressState* ExportFlow::fileExportState() const
{
    return m_fileExportState;
}

SheetDialog* ExportFlow::sharePreparationSheet() const
{
    return m_sharePreparationSheet;
}

QMenu* ExportFlow::sharingPicker() const
{
    return m_sharingPicker;
}

PreviewSheet* ExportFlow::previewSheet() const
{
    return m_previewSheet;
}

TextPassWaitSheet* ExportFlow::textPassWaitSheet() const
{
    return m_textPassWaitSheet;
}

QWidget* ExportFlow::window() const
{
    return m_controller.window();
}

std::optional<QUuid> ExportFlow::firstSelectedStepID() const
{
    const std::vector<QUuid> selection = m_controller.model().orderedSelection();
    if (selection.empty())
        return std::nullopt;
    return selection.front();
}

ExportPlan::Options ExportFlow::exportOptions(const ExportChoices& choices) const
{
    return choices.exportOptions(m_settings.brandKit(), firstSelectedStepID());
}

// The export sheet

void ExportFlow::exportDocument()
{
    if (!window() || m_exportSheet || m_fileExportSheet || m_textPassWaitSheet)
        return;
    presentExportSheet(ExportChoices::fromSettings(m_settings));
}

void ExportFlow::presentExportSheet(const ExportChoices& choices)
{
    const ExportSheetFacts facts = currentFacts();
    const QPointer<ExportFlow> self(this);
    ExportSheet::Callbacks callbacks;
    callbacks.onCancel = [self] {
        if (self)
            self->dismissExportSheet();
    };
    callbacks.onReviewPrivacy = [self](bool currentStepOnly) {
        if (!self)
            return;
        self->dismissExportSheet();
        self->m_controller.model().selectFirstPendingPrivacyRedaction(currentStepOnly);
    };
    callbacks.onShare = [self](const ExportChoices& choices) {
        if (!self)
            return;
        self->dismissExportSheet();
        self->runWebShare(choices);
    };
    callbacks.onExport = [self](const ExportChoices& choices) {
        if (!self)
            return;
        self->dismissExportSheet();
        self->runExport(choices);
    };
    m_exportSheet = new ExportSheet(choices, facts, std::move(callbacks), window());
    m_exportSheet->open();
}

ExportSheetFacts ExportFlow::currentFacts() const
{
    const CaptureSession& session = m_controller.model().session();
    const std::optional<QUuid> current = firstSelectedStepID();
    return ExportSheetFacts::of(session, current ? stepWithID(session, *current) : nullptr);
}

void ExportFlow::dismissExportSheet()
{
    closeSheet(m_exportSheet);
}

// The file export

void ExportFlow::runExport(const ExportChoices& choices)
{
    if (!window() || m_textPassWaitSheet)
        return;
    choices.storeIn(m_settings);
    // Now, so that the range's step is the one selected when Export was pressed.
    const ExportPlan::Options options = exportOptions(choices);
    afterTextPass([this, format = choices.format, options] { askForDestination(format, options); }, choices);
}

void ExportFlow::askForDestination(ExportFormat format, const ExportPlan::Options& options)
{
    QWidget* editorWindow = window();
    if (!editorWindow)
        return;
    SavePanelRequest request{
        .suggestedName = ExportPlan::suggestedFileName(format, m_controller.model().session().name),
        .format = format,
        .title = QVLocalized("export.panel.title", displayName(format)),
        .message = format == ExportFormat::markdown ? QVLocalized("export.panel.imageFolder") : QString(),
    };
    const QPointer<ExportFlow> self(this);
    m_services.savePanel(editorWindow, request, [self, format, options](std::optional<QString> path) {
        if (!self || !path || path->isEmpty())
            return;
        // A failed save does not stop the export; the window's saved state shows it.
        self->m_controller.model().saveNow();
        self->beginFileExport(FileExportJob{.session = self->m_controller.model().session(),
                                            .store = self->m_controller.store(),
                                            .format = format,
                                            .url = *path,
                                            .options = options});
    });
}

// Waiting for the text pass

void ExportFlow::afterTextPass(std::function<void()> proceed, const std::optional<ExportChoices>& choices)
{
    const std::optional<TextPassProgress> progress = m_controller.textPassProgress();
    if (!progress) {
        proceed();
        return;
    }
    const QPointer<ExportFlow> self(this);
    m_textPassWaitSheet = new TextPassWaitSheet(
        *progress,
        [self] {
            if (self)
                self->stopWaitingForTextPass();
        },
        window());
    m_textPassWaiting = connect(&m_controller, &EditorWindowController::textPassProgressChanged, this,
                                [this, choices, proceed = std::move(proceed)] {
                                    if (const std::optional<TextPassProgress> now = m_controller.textPassProgress()) {
                                        if (m_textPassWaitSheet)
                                            m_textPassWaitSheet->setProgress(*now);
                                        return;
                                    }
                                    // Copies: this function goes with the connection.
                                    const std::optional<ExportChoices> chosen = choices;
                                    const std::function<void()> next = proceed;
                                    stopWaitingForTextPass();
                                    // What it proposed awaits review as the sheet shows it.
                                    if (!chosen || ExportSheetState(*chosen, currentFacts()).canExport())
                                        next();
                                    else
                                        presentExportSheet(*chosen);
                                });
    m_textPassWaitSheet->open();
}

void ExportFlow::stopWaitingForTextPass()
{
    disconnect(m_textPassWaiting);
    closeSheet(m_textPassWaitSheet);
}

void ExportFlow::beginFileExport(const FileExportJob& job)
{
    if (!window() || m_exporting)
        return;
    m_pendingFileExport = job;
    const auto phase = FileExportProgressState::Phase::exporting(displayName(job.format));
    if (m_fileExportState) {
        m_fileExportState->setPhase(phase);
    } else {
        m_fileExportState = new FileExportProgressState(phase, this);
        presentFileExportProgress();
    }

    m_exporting = true;
    m_fileExportStop = std::stop_source();
    // Made here, on the GUI thread; the writer's thread only copies them.
    const QPointer<QObject> self(this);
    const QPointer<FileExportProgressState> state(m_fileExportState);
    ExportControl control{
        .stopToken = m_fileExportStop.get_token(),
        .progress =
            [self, state](int completed, int total) {
                onGuiThread(self, [state, completed, total] {
                    if (state && state->phase().kind == FileExportProgressState::Phase::Kind::exporting)
                        state->setProgress({completed, total});
                });
            },
    };
    runInBackground(
        this, [writer = m_services.writer, job, control] { writer(job, control); },
        [this, url = job.url](const WorkOutcome& outcome) { finishFileExport(url, outcome); });
}

void ExportFlow::finishFileExport(const QString& url, const WorkOutcome& outcome)
{
    // Cleared first: the progress sheet cannot be closed while an export runs.
    m_exporting = false;
    switch (outcome.kind) {
    case WorkOutcome::Kind::finished:
        if (m_fileExportState)
            m_fileExportState->setPhase(FileExportProgressState::Phase::succeeded(QFileInfo(url).fileName()));
        break;
    case WorkOutcome::Kind::cancelled:
        dismissFileExportProgress();
        break;
    case WorkOutcome::Kind::failed:
        if (m_fileExportState)
            m_fileExportState->setPhase(FileExportProgressState::Phase::failed(outcome.message));
        break;
    }
}

void ExportFlow::presentFileExportProgress()
{
    const QPointer<ExportFlow> self(this);
    FileExportProgressSheet::Callbacks callbacks;
    callbacks.onReveal = [self] {
        if (self)
            self->reveal();
    };
    callbacks.onRetry = [self] {
        if (self)
            self->retry();
    };
    callbacks.onCancel = [self] {
        if (self)
            self->cancelFileExport();
    };
    callbacks.onClose = [self] {
        if (self)
            self->dismissFileExportProgress();
    };
    m_fileExportSheet = new FileExportProgressSheet(*m_fileExportState, std::move(callbacks), window());
    m_fileExportSheet->open();
}

void ExportFlow::dismissFileExportProgress()
{
    if (m_exporting || !m_fileExportSheet)
        return;
    closeSheet(m_fileExportSheet);
    if (m_fileExportState)
        m_fileExportState->deleteLater();
    m_fileExportState = nullptr;
    m_pendingFileExport.reset();
}

void ExportFlow::cancelFileExport()
{
    if (!m_exporting)
        return;
    if (m_fileExportState)
        m_fileExportState->setPhase(FileExportProgressState::Phase::cancelling());
    m_fileExportStop.request_stop();
}

void ExportFlow::reveal()
{
    if (m_pendingFileExport && m_services.reveal)
        m_services.reveal(m_pendingFileExport->url);
}

void ExportFlow::retry()
{
    if (m_pendingFileExport && !m_exporting)
        beginFileExport(FileExportJob(*m_pendingFileExport));
}

// Sharing as a web page

void ExportFlow::runWebShare(const ExportChoices& choices)
{
    if (!window() || m_sharePreparationSheet || m_textPassWaitSheet)
        return;
    choices.storeIn(m_settings);
    const ExportPlan::Options options = exportOptions(choices);
    afterTextPass([this, options] { shareWebPage(options); }, choices);
}

void ExportFlow::shareWebPage(const ExportPlan::Options& options)
{
    QWidget* editorWindow = window();
    if (!editorWindow || m_sharePreparationSheet)
        return;
    m_controller.model().saveNow();

    const CaptureSession& session = m_controller.model().session();
    const QString folderName = PrivateFolder::freshShareName();
    const QString folder = m_services.temporaryFolder + QLatin1Char('/') + folderName;
    const QString file = folder + QLatin1Char('/') + ExportPlan::suggestedFileName(ExportFormat::html, session.name);
    auto writer = std::make_shared<const HTMLExporter>(session, m_controller.store(), options);

    m_sharePreparationSheet = new SharePreparationSheet(editorWindow);
    m_sharePreparationSheet->open();

    const QPointer<ExportFlow> self(this);
    // Finished on the GUI thread whatever became of this flow: a share whose window closed meanwhile
    // still has its folder to remove.
    runInBackground(
        QCoreApplication::instance(),
        [base = m_services.temporaryFolder, folderName, file, writer] {
            PrivateFolder::createAndFill(base, folderName, [&](const QString&) { writer->write(file); });
        },
        [self, folder, file](const WorkOutcome& outcome) {
            if (!self) {
                PrivateFolder::removeQuietly(folder);
                return;
            }
            self->finishWebShare(folder, file, outcome);
        });
}

void ExportFlow::finishWebShare(const QString& folder, const QString& file, const WorkOutcome& outcome)
{
    closeSheet(m_sharePreparationSheet);
    if (outcome.kind != WorkOutcome::Kind::finished) {
        PrivateFolder::removeQuietly(folder);
        presentExportFailure(outcome.message);
        return;
    }
    m_sharedWebPageDirectories.append(folder);
    const QPointer<ExportFlow> self(this);
    QTimer::singleShot(m_services.sharePickerDelayMilliseconds, this, [self, file, folder] {
        if (self)
            self->presentSharingPicker(file, folder);
    });
}

QPoint ExportFlow::sharePickerAnchor(QSize content)
{
    return QPoint(std::max(0, content.width() - 24), content.height());
}

void ExportFlow::presentSharingPicker(const QString& file, const QString& folder)
{
    QWidget* editorWindow = window();
    // Not on a closed window, nor for a page whose folder is gone.
    if (!editorWindow || !editorWindow->isVisible() || !m_sharedWebPageDirectories.contains(folder)
        || !m_services.sharePicker)
        return;
    if (m_sharingPicker)
        m_sharingPicker->deleteLater();
    m_sharingPicker = m_services.sharePicker(editorWindow, sharePickerAnchor(editorWindow->size()), file,
                                             m_controller.model().session().name);
}

void ExportFlow::presentExportFailure(const QString& message)
{
    if (!window() || !m_services.alerts)
        return;
    m_services.alerts->present(EditorAlert{.style = EditorAlert::Style::informational,
                                           .message = QVLocalized("export.failed"),
                                           .detail = message,
                                           .buttons = {{QVLocalized("common.ok")}}},
                               {});
}

// The preview

void ExportFlow::preview()
{
    if (!window() || m_previewSheet || m_textPassWaitSheet)
        return;
    // Its file is the guide's pictures as they would go out.
    afterTextPass([this] { showPreview(); });
}

void ExportFlow::showPreview()
{
    QWidget* editorWindow = window();
    if (!editorWindow || m_previewSheet)
        return;
    // A failed save does not stop the preview: it shows the guide the editor holds.
    m_controller.model().saveNow();
    ExportPlan::Options options{.brand = m_settings.brandKit(),
                                .layout = m_settings.pageLayout(),
                                .quality = m_settings.imageQuality(),
                                .includesWatermark = m_settings.includesDocumentWatermark(),
                                .watermarkText = m_settings.documentWatermarkText()};
    const QPointer<ExportFlow> self(this);
    m_previewSheet = new PreviewSheet(
        PreviewRenderer::Input{m_controller.model().session(), m_controller.store(), options, m_services.temporaryFolder},
        [self] {
            if (self)
                closeSheet(self->m_previewSheet);
        },
        editorWindow);
    m_previewSheet->open();
}

} // namespace qv
