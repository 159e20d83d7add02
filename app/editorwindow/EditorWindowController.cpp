#include "EditorWindowController.h"

#include "EditorClosing.h"
#include "EditorMainWindow.h"
#include "EditorToolbarItems.h"
#include "EditorWindowPlacement.h"
#include "common/WindowPlacement.h"
#include "MediaMoviePlayer.h"
#include "QVColor.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVSymbolButton.h"
#include "RecordingPlaybackViewController.h"
#include "RecordingPlaybackWindow.h"
#include "Regeneration.h"
#include "StepList.h"
#include "SystemScheduler.h"
#include "common/MessageBoxAlertPresenter.h"
#include "editor/EditorModel.h"
#include "editorview/EditorView.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QAbstractButton>

namespace qv {

EditorWindowController::EditorWindowController(const CaptureSession& session, const SessionStore& store,
                                               std::function<void(const QUuid&)> onClose, Flows flows,
                                               QObject* parent)
    : EditorWindowController(session, store, std::move(onClose), std::move(flows), SystemScheduler::shared(), parent)
{
}

EditorWindowController::EditorWindowController(const CaptureSession& session, const SessionStore& store,
                                               std::function<void(const QUuid&)> onClose, Flows flows,
                                               Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_sessionID(session.id)
    , m_store(store)
    , m_onClose(std::move(onClose))
    , m_flows(std::move(flows))
    , m_model(std::make_unique<EditorModel>(session, store, scheduler))
    , m_alerts(m_flows.alerts)
    , m_scheduler(scheduler)
{
    if (!m_alerts)
        m_alerts = std::make_shared<MessageBoxAlertPresenter>([this]() -> QWidget* { return m_window.get(); });
    const QPointer<EditorWindowController> self(this);
    EditorClosing::Actions actions;
    actions.closeWindow = [self] {
        if (self && self->m_window)
            self->m_window->close();
    };
    actions.bringForward = [self] {
        if (self)
            self->show();
    };
    actions.requestTermination = m_flows.requestTermination;
    actions.closed = [self] {
        if (!self)
            return;
        // The owner may drop this controller: told once the window's own close has run its course.
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self && self->m_onClose)
                    self->m_onClose(self->m_sessionID);
            },
            Qt::QueuedConnection);
    };
    m_closing = std::make_unique<EditorClosing>(*m_model, *m_alerts, std::move(actions));
    // A regeneration still running when the window closes is dropped.
    m_closing->addCleanUp([self] {
        if (self && self->m_regeneration)
            self->m_regeneration->windowWillClose();
    });
    // So is the recording playback window.
    m_closing->addCleanUp([self] {
        if (self)
            self->dismissRecordingWindow();
    });
}

EditorWindowController::~EditorWindowController()
{
    if (m_window)
        m_window->setCloseHandlers({}, {});
}

void EditorWindowController::show()
{
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    buildWindow();
    place();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Editor windows open zoomed to the screen's visible area; the placed frame is the one they
    // return to when the author un-zooms them.
    WindowPlacement::zoomOnceShown(*m_window);

    updateSavedState(m_model->isSaved());
    connect(m_model.get(), &EditorModel::savedChanged, this, [this] { updateSavedState(m_model->isSaved()); });
    connect(m_model.get(), &EditorModel::selectedStepIDsChanged, this, &EditorWindowController::editorSelectionDidChange);
}

void EditorWindowController::buildWindow()
{
    const QPointer<EditorWindowController> self(this);
    m_window = std::make_unique<EditorMainWindow>();
    m_window->setObjectName(windowIdentifier);
    m_window->setWindowTitle(m_model->session().name);
    m_window->setAccessibleName(m_model->session().name);
    connect(m_window.get(), &EditorMainWindow::onScreenChanged, m_model.get(), &EditorModel::setOnScreen);
    // The title follows the guide's name, also when an undo or a plan renames it.
    connect(m_model.get(), &EditorModel::sessionChanged, m_window.get(), [this] {
        if (m_window->windowTitle() != m_model->session().name) {
            m_window->setWindowTitle(m_model->session().name);
            m_window->setAccessibleName(m_model->session().name);
        }
    });
    std::function<void(std::optional<double>)> playRecording = [self](std::optional<double> time) {
        if (self)
            self->showRecording(time);
    };
    std::function<void()> exportGuide;
    if (m_flows.exportDocument) {
        exportGuide = [self] {
            if (self)
                self->exportDocument();
        };
    }
    m_view = new EditorView(*m_model, std::move(playRecording), std::move(exportGuide));
    m_window->setCentralWidget(m_view);
    m_window->resize(contentSize);
    m_window->setMinimumSize(minimumSize);
    m_window->setContextMenuPolicy(Qt::PreventContextMenu); // the toolbar is not customised
    m_window->setCloseHandlers([self] { return !self || self->m_closing->windowShouldClose(); },
                               [self] {
                                   if (self)
                                       self->m_closing->windowWillClose();
                               });
    buildToolbar();
    if (m_flows.cloudConfiguration)
        m_regeneration = std::make_unique<Regeneration>(*m_model, m_store, m_flows.cloudConfiguration,
                                                        m_flows.prepareCloud, *m_alerts, m_window.get(),
                                                        regenerateButton());
}

void EditorWindowController::buildToolbar()
{
    namespace Items = EditorToolbarItems;
    const QPointer<EditorWindowController> self(this);
    m_toolbar = new QToolBar(m_window.get());
    m_toolbar->setObjectName(Items::toolbarID);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);

    const auto addButton = [&](const QString& identifier, const Items::ButtonItem& item,
                               const std::function<void(EditorWindowController&)>& action, bool available) {
        auto* button = new QVSymbolButton(item.symbol, item.toolTip, {.face = QVSymbolButton::Face::square}, m_toolbar);
        button->setObjectName(identifier);
        button->setTitle(item.title());
        button->setAccessibleName(item.label);
        // A flow this build does not have leaves its item visible but unavailable.
        button->setEnabled(available);
        connect(button, &QAbstractButton::clicked, this, [self, action] {
            if (self && action)
                action(*self);
        });
        m_toolbar->addWidget(button);
    };

    const bool usesCloud = m_flows.cloudConfiguration && m_flows.cloudConfiguration().has_value();
    // The list is decided now, from the session as it is when the toolbar is made.
    for (const QString& identifier : Items::identifiers(m_model->session().recordingFile.has_value())) {
        if (identifier == Items::flexibleSpaceID) {
            auto* space = new QWidget(m_toolbar);
            space->setObjectName(Items::flexibleSpaceID);
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            m_toolbar->addWidget(space);
        } else if (identifier == Items::savedItemID) {
            m_savedStateField = new QVLabel(Items::savedStateText(true), QVFont::text(11, QFont::Normal),
                                            QVColor::textSecondary, m_toolbar);
            m_savedStateField->setObjectName(Items::savedItemID);
            m_savedStateField->setContentsMargins(8, 0, 8, 0);
            m_toolbar->addWidget(m_savedStateField);
        } else if (identifier == Items::recordingItemID) {
            addButton(identifier, Items::recording(),
                      [](EditorWindowController& controller) { controller.showRecording(std::nullopt); }, true);
        } else if (identifier == Items::regenerateItemID) {
            addButton(identifier, Items::regenerate(usesCloud),
                      [](EditorWindowController& controller) { controller.regenerate(); },
                      bool(m_flows.cloudConfiguration));
        } else if (identifier == Items::previewItemID) {
            addButton(identifier, Items::preview(), [](EditorWindowController& controller) { controller.preview(); },
                      bool(m_flows.preview));
        }
    }
}

QAbstractButton* EditorWindowController::itemButton(const QString& identifier) const
{
    return m_toolbar ? m_toolbar->findChild<QAbstractButton*>(identifier) : nullptr;
}

QAbstractButton* EditorWindowController::regenerateButton() const
{
    return itemButton(EditorToolbarItems::regenerateItemID);
}

void EditorWindowController::place()
{
    namespace Placement = EditorWindowPlacement;
    EditorMainWindow* window = m_window.get();
    const EditorMainWindow* reference = nullptr;
    for (EditorMainWindow* other : EditorMainWindow::frontToBack()) {
        if (other != window && other->isVisible() && !other->isMinimized() && other->objectName() == windowIdentifier) {
            reference = other;
            break;
        }
    }
    if (!reference) {
        WindowPlacement::placeFirst(*window, contentSize, minimumSize);
        return;
    }
    window->move(Placement::cascaded(reference->frameGeometry()));
    QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().topLeft());
    if (!screen)
        screen = reference->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint inside = Placement::keptInside(window->frameGeometry(), screen->availableGeometry());
    if (inside != window->frameGeometry().topLeft())
        window->move(inside);
}

void EditorWindowController::updateSavedState(bool isSaved)
{
    if (!m_savedStateField)
        return;
    m_savedStateField->setText(EditorToolbarItems::savedStateText(isSaved));
    m_savedStateField->setColor(isSaved ? QVColor::textSecondary : QVColor::textMuted);
}

void EditorWindowController::editorSelectionDidChange()
{
    if (!m_recordingPlayback)
        return;
    m_recordingPlayback->refreshEditingAvailability();
    if (isSelectingFromPlayback)
        return;
    const CaptureStep* step = m_model->selectedStep();
    if (step && step->recordingTime)
        m_recordingPlayback->seek(*step->recordingTime, false);
}

void EditorWindowController::undo()
{
    m_model->undo();
}

void EditorWindowController::redo()
{
    m_model->redo();
}

void EditorWindowController::duplicateSelectedStep()
{
    const std::vector<QUuid> selection = m_model->orderedSelection();
    if (!selection.empty())
        m_model->duplicate(selection.front());
}

bool EditorWindowController::canDuplicateSelectedStep() const
{
    return !m_model->orderedSelection().empty();
}

bool EditorWindowController::canMergeSteps() const
{
    return ::qv::canMergeSteps(m_model->session().steps, m_model->orderedSelection()) || m_model->canMergeWithNext();
}

void EditorWindowController::mergeSteps()
{
    const std::vector<QUuid> selection = m_model->orderedSelection();
    if (::qv::canMergeSteps(m_model->session().steps, selection))
        m_model->merge(selection);
    else
        m_model->mergeWithNext();
}

void EditorWindowController::insertNote()
{
    const std::vector<QUuid> selection = m_model->orderedSelection();
    m_model->insertTextBlock(ActionKind::note, selection.empty() ? std::nullopt : std::optional<QUuid>(selection.front()));
}

void EditorWindowController::insertSection()
{
    const std::vector<QUuid> selection = m_model->orderedSelection();
    m_model->insertTextBlock(ActionKind::section,
                             selection.empty() ? std::nullopt : std::optional<QUuid>(selection.front()));
}

void EditorWindowController::followCloudIntelligence()
{
    auto* button = qobject_cast<QVSymbolButton*>(regenerateButton());
    if (!button || !m_regeneration)
        return;
    const EditorToolbarItems::ButtonItem item = EditorToolbarItems::regenerate(m_regeneration->usesConfiguredCloudIntelligence());
    button->setLabel(item.toolTip);
    button->setAccessibleName(item.label);
    m_regeneration->followCloudIntelligence();
}

void EditorWindowController::regenerate()
{
    if (m_regeneration)
        m_regeneration->regenerateClicked();
}

void EditorWindowController::preview()
{
    if (m_flows.preview)
        m_flows.preview(*this);
}

void EditorWindowController::exportDocument()
{
    if (m_flows.exportDocument)
        m_flows.exportDocument(*this);
}

void EditorWindowController::applyBackgroundEnrichment(const CaptureSession& enriched, const CaptureSession& baseline)
{
    m_model->applyBackgroundEnrichment(enriched, baseline);
}

void EditorWindowController::setTextPassProgress(std::optional<TextPassProgress> progress)
{
    m_textPassProgress = progress;
    Q_EMIT textPassProgressChanged();
}

void EditorWindowController::showRecording(std::optional<double> time)
{
    if (m_recordingWindow && m_recordingPlayback) {
        if (time)
            m_recordingPlayback->seek(*time, true);
        m_recordingWindow->show();
        m_recordingWindow->raise();
        m_recordingWindow->activateWindow();
        return;
    }
    if (!m_window)
        return;
    const CaptureSession& session = m_model->session();
    // Only a recording name of the guide's own folder, and only a movie that is a plain file there:
    // never a folder, a link or anything a damaged manifest points at.
    const std::optional<QString> moviePath = m_store.recordingURL(session);
    if (!moviePath)
        return;
    const QFileInfo movie(*moviePath);
    if (!movie.exists() || movie.isSymLink() || !movie.isFile())
        return;

    const QPointer<EditorWindowController> self(this);
    std::unique_ptr<RecordingMoviePlayer> player =
        m_flows.moviePlayer ? m_flows.moviePlayer(*moviePath) : std::make_unique<MediaMoviePlayer>(*moviePath);
    auto* playback = new RecordingPlaybackViewController(
        *moviePath, session.recordingDuration, time,
        [self] {
            if (self)
                self->dismissRecordingWindow();
        },
        [self](double playhead) {
            if (self)
                self->playbackTimeDidChange(playhead);
        },
        recordingEditingActions(), std::move(player), m_scheduler);
    auto* window = new RecordingPlaybackWindow(playback, m_window.get());
    window->setOnClosed([self] {
        if (self)
            self->forgetRecordingWindow();
    });
    QScreen* screen = m_window->screen();
    const std::optional<QRect> visibleArea = screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt;
    window->move(EditorWindowPlacement::besideEditor(window->frameGeometry().size(), m_window->frameGeometry(), visibleArea));
    m_recordingWindow = window;
    m_recordingPlayback = playback;
    window->show();
    window->raise();
    window->activateWindow();
}

RecordingEditingActions EditorWindowController::recordingEditingActions()
{
    const QPointer<EditorWindowController> self(this);
    const auto selectedCapturedStep = [self] {
        if (!self)
            return false;
        const CaptureStep* step = self->m_model->selectedStep();
        return step && step->kind != ActionKind::note && step->kind != ActionKind::section;
    };
    return RecordingEditingActions{
        .canReplace = selectedCapturedStep,
        .canSplit = selectedCapturedStep,
        .canMerge = [self] { return self && self->m_model->canMergeWithNext(); },
        .onAdd =
            [self](const ExtractedRecordingFrame& frame) {
                if (self)
                    self->m_model->addStepFromRecordingFrame(frame, false);
            },
        .onReplace =
            [self](const ExtractedRecordingFrame& frame) {
                if (self)
                    self->m_model->replaceSelectedScreenshot(frame);
            },
        .onSplit =
            [self](const ExtractedRecordingFrame& frame) {
                if (self)
                    self->m_model->addStepFromRecordingFrame(frame, true);
            },
        .onMerge =
            [self] {
                if (!self || !self->m_model->canMergeWithNext())
                    throw EditorModel::RecordingEditError(EditorModel::RecordingEditError::Kind::noSelectedStep);
                self->m_model->mergeWithNext();
            },
    };
}

void EditorWindowController::playbackTimeDidChange(double time)
{
    // An edit goes to the step it was begun on: while the author types in the inspector the
    // playhead leaves the selection alone, and it follows again once the field lets the keyboard go.
    if (m_view && m_view->isTypingInInspector())
        return;
    const std::optional<RecordingTimeline> timeline = m_model->recordingTimeline();
    if (!timeline)
        return;
    const std::optional<RecordingTimelineMarker> marker = timeline->marker(time);
    if (!marker)
        return;
    const std::vector<QUuid> selection = m_model->orderedSelection();
    if (!selection.empty() && selection.front() == marker->stepID)
        return;
    isSelectingFromPlayback = true;
    m_model->setSelectedStepID(marker->stepID);
    isSelectingFromPlayback = false;
}

void EditorWindowController::dismissRecordingWindow()
{
    RecordingPlaybackWindow* window = m_recordingWindow;
    if (!window)
        return;
    forgetRecordingWindow();
    window->setOnClosed(nullptr);
    window->close();
}

void EditorWindowController::forgetRecordingWindow()
{
    if (m_recordingWindow)
        m_recordingWindow->deleteLater();
    m_recordingWindow = nullptr;
    m_recordingPlayback = nullptr;
}

bool EditorWindowController::prepareForApplicationTermination()
{
    return m_closing->prepareForApplicationTermination();
}

const CaptureSession& EditorWindowController::session() const
{
    return m_model->session();
}

QWidget* EditorWindowController::editorWindow() const
{
    return m_window.get();
}

void EditorWindowController::saveChanges()
{
    if (!m_model->isSaved() && !m_model->saveNow())
        std::rethrow_exception(m_model->lastSaveError());
}

} // namespace qv
