#include "EditorWindowTestSupport.h"
#include "Gallery.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVMotion.h"
#include "editorview/EditorView.h"
#include "editorview/StepListPanel.h"
#include "editorview/StepListView.h"
#include "editorwindow/EditorClosing.h"
#include "editorwindow/EditorMainWindow.h"
#include "editorwindow/EditorToolbarItems.h"
#include "editorwindow/EditorWindowController.h"
#include "editorwindow/RecordingPlayer.h"
#include "editorwindow/Regeneration.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QToolBar>
#include <QToolButton>

namespace qv {
namespace {

using test::clickStep;
namespace Items = EditorToolbarItems;

class FakePlayer final : public RecordingPlayer {
public:
    void refreshEditingAvailability() override { ++refreshes; }
    void seek(double seconds, bool autoplay) override { seeks.push_back({seconds, autoplay}); }
    int refreshes = 0;
    std::vector<std::pair<double, bool>> seeks;
};

class EditorWindowControllerTest : public test::EditorFixture {
protected:
    EditorWindowController& make(CaptureSession session, EditorWindowController::Flows flows = {})
    {
        CaptureSession stored = session;
        stored.schemaVersion = CaptureSession{}.schemaVersion;
        store.create(stored);
        controller = std::make_unique<EditorWindowController>(
            session, store, [this](const QUuid& id) { closed.push_back(id); }, std::move(flows), scheduler);
        return *controller;
    }

    EditorModel& editor() const { return controller->model(); }
    const CaptureStep& stepAt(std::size_t index) const { return editor().session().steps.at(index); }

    QStringList toolbarItems() const
    {
        QStringList names;
        for (QAction* action : controller->toolbar()->actions()) {
            if (QWidget* widget = controller->toolbar()->widgetForAction(action))
                names.append(widget->objectName());
        }
        return names;
    }

    std::unique_ptr<EditorWindowController> controller;
    std::vector<QUuid> closed;
};

CaptureSession threeSteps()
{
    return test::sessionWith({clickStep("A", std::nullopt, 1.5), clickStep("B"), clickStep("C", std::nullopt, 7)});
}

TEST_F(EditorWindowControllerTest, ShowMakesTheWindowOnceAndThenBringsItForward)
{
    make(threeSteps());
    EXPECT_FALSE(controller->window());
    controller->show();
    EditorMainWindow* window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), "app.quillora.editor");
    EXPECT_EQ(window->windowTitle(), "Publish a note");
    EXPECT_EQ(window->minimumSize(), QSize(900, 560));
    EXPECT_EQ(window->centralWidget(), controller->view());
    EditorView* view = controller->view();
    controller->show();
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(controller->view(), view);
    // On the next turn the window is zoomed to the screen.
    EXPECT_TRUE(test::waitUntil([&] { return window->isMaximized(); }));
    EXPECT_EQ(EditorMainWindow::frontToBack().front(), window);

    // The title follows the guide's name.
    editor().applyIntelligence([&] {
        CaptureSession planned = editor().session();
        planned.name = "Publish a post";
        return planned;
    }(), false);
    EXPECT_EQ(window->windowTitle(), "Publish a post");
}

TEST_F(EditorWindowControllerTest, TheToolbarListsTheRecordingOnlyForARecordedSession)
{
    EditorWindowController::Flows flows;
    flows.cloudConfiguration = [] {
        return std::optional(CloudIntelligenceConfiguration{QUrl("https://models.example/v1"), "key", "model"});
    };
    make(threeSteps(), flows);
    controller->show();
    EXPECT_EQ(toolbarItems(), (QStringList{Items::flexibleSpaceID, Items::savedItemID, Items::regenerateItemID,
                                           Items::previewItemID}));
    EXPECT_EQ(controller->toolbar()->objectName(), "app.quillora.editorToolbar");
    QToolButton* regenerate = controller->regenerateButton();
    ASSERT_TRUE(regenerate);
    EXPECT_EQ(regenerate->text(), " " + QVLocalized("editor.ai.regenerate.cloud"));
    EXPECT_EQ(regenerate->toolTip(), QVLocalized("editor.ai.regenerate.cloud.help"));
    regenerate->click();
    ASSERT_TRUE(controller->regeneration());
    EXPECT_TRUE(controller->regeneration()->generationSheet()); // the cloud model asks how to write first
    // Without its flow an item stays in its place, unavailable.
    EXPECT_FALSE(controller->itemButton(Items::previewItemID)->isEnabled());

    CaptureSession recorded = threeSteps();
    recorded.id = QUuid::createUuid();
    recorded.recordingFile = QStringLiteral("recording.mp4");
    std::vector<std::optional<double>> shown;
    flows.showRecording = [&](EditorWindowController&, std::optional<double> time) { shown.push_back(time); };
    flows.cloudConfiguration = [] { return std::optional<CloudIntelligenceConfiguration>(); };
    make(recorded, flows);
    controller->show();
    EXPECT_EQ(toolbarItems(), (QStringList{Items::flexibleSpaceID, Items::savedItemID, Items::recordingItemID,
                                           Items::regenerateItemID, Items::previewItemID}));
    EXPECT_EQ(controller->regenerateButton()->text(), " " + QVLocalized("editor.ai.regenerate.local"));
    controller->itemButton(Items::recordingItemID)->click();
    EXPECT_EQ(shown, (std::vector<std::optional<double>>{std::nullopt}));
}

TEST_F(EditorWindowControllerTest, TheSavedLabelShowsTheModelsStateFromTheStart)
{
    make(threeSteps());
    editor().toggleSkip(stepAt(1).id); // unsaved before the window exists
    controller->show();
    EXPECT_EQ(controller->savedStateField()->text(), QVLocalized("editor.unsaved"));
    EXPECT_EQ(controller->savedStateField()->color(), QVColor::textMuted);
    ASSERT_TRUE(editor().saveNow());
    EXPECT_EQ(controller->savedStateField()->text(), QVLocalized("editor.saved"));
    EXPECT_EQ(controller->savedStateField()->color(), QVColor::textSecondary);
}

TEST_F(EditorWindowControllerTest, TheOpenPlayerFollowsTheSelectionUnlessItMadeIt)
{
    CaptureSession session = threeSteps();
    session.steps.push_back(CaptureStep::textBlock(ActionKind::note, "Note", "", QUuid::createUuid()));
    make(session);
    controller->show();
    FakePlayer player;
    controller->setRecordingPlayer(&player);

    editor().setSelectedStepID(stepAt(2).id);
    EXPECT_EQ(player.refreshes, 1);
    EXPECT_EQ(player.seeks, (std::vector<std::pair<double, bool>>{{7.0, false}}));
    editor().setSelectedStepID(stepAt(3).id); // a note has no time
    editor().setSelectedStepID(stepAt(1).id); // nor has B
    EXPECT_EQ(player.refreshes, 3);
    EXPECT_EQ(player.seeks.size(), 1u);

    controller->isSelectingFromPlayback = true;
    editor().setSelectedStepID(stepAt(0).id);
    EXPECT_EQ(player.refreshes, 4);
    EXPECT_EQ(player.seeks.size(), 1u);
    controller->isSelectingFromPlayback = false;
    controller->setRecordingPlayer(nullptr);
    editor().setSelectedStepID(stepAt(2).id);
    EXPECT_EQ(player.refreshes, 4);
}

TEST_F(EditorWindowControllerTest, MenuCommandsActOnTheSelection)
{
    make(test::sessionWith({clickStep("A"), clickStep("B"), clickStep("C"), clickStep("D")}));
    const auto titles = [&] {
        QStringList result;
        for (const CaptureStep& step : editor().session().steps)
            result.append(step.kind == ActionKind::note ? QStringLiteral("[note]") : step.title);
        return result;
    };
    controller->undo(); // nothing to undo
    controller->redo();
    EXPECT_FALSE(editor().canUndo());

    controller->duplicateSelectedStep();
    EXPECT_EQ(titles(), (QStringList{"A", "A", "B", "C", "D"}));
    controller->undo();
    controller->redo();
    controller->undo();
    EXPECT_EQ(titles(), (QStringList{"A", "B", "C", "D"}));

    // One selected step merges with the next; a selection that cannot merge falls back to the same.
    editor().setSelectedStepIDs({stepAt(1).id, stepAt(2).id});
    controller->mergeSteps();
    EXPECT_EQ(titles(), (QStringList{"A", "B", "D"}));
    editor().setSelectedStepIDs({stepAt(0).id, stepAt(2).id});
    controller->mergeSteps();
    EXPECT_EQ(titles(), (QStringList{"A", "D"}));

    editor().setSelectedStepIDs({});
    controller->insertNote();
    EXPECT_EQ(titles(), (QStringList{"A", "D", "[note]"}));
    editor().setSelectedStepID(stepAt(0).id);
    controller->insertSection();
    EXPECT_EQ(stepAt(1).kind, ActionKind::section);
}

TEST_F(EditorWindowControllerTest, ClosingSavesAndTellsTheOwnerOnce)
{
    make(threeSteps());
    controller->show();
    editor().toggleSkip(stepAt(0).id);
    ASSERT_TRUE(controller->window()->close());
    EXPECT_TRUE(closed.empty()); // told on the next turn, so that the owner may let go of the controller
    EXPECT_TRUE(test::waitUntil([&] { return closed.size() == 1; }));
    EXPECT_EQ(closed.front(), controller->sessionID());
    EXPECT_TRUE(store.load(controller->sessionID()).steps[0].isSkipped);
}

TEST_F(EditorWindowControllerTest, UnsavedWorkThatCannotBeWrittenKeepsTheWindowOpen)
{
    CaptureSession session = threeSteps();
    session.schemaVersion = 3; // newer than this program writes: saving fails
    make(session);
    controller->show();
    editor().toggleSkip(stepAt(0).id);
    EXPECT_FALSE(controller->window()->close());
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_TRUE(controller->closing().isPresentingSaveFailure());

    // The alert is a message box on the window; Discard closes it without saving.
    QMessageBox* alert = controller->window()->findChild<QMessageBox*>();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(test::waitUntil([&] { return alert->isVisible(); }));
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->text(), QVLocalized("editor.saveFailed.title"));
    QStringList buttons;
    for (QAbstractButton* button : alert->buttons())
        buttons.append(button->text());
    EXPECT_EQ(buttons.size(), 3);
    EXPECT_EQ(alert->defaultButton()->text(), QVLocalized("editor.saveFailed.retry"));
    EXPECT_EQ(alert->escapeButton()->text(), QVLocalized("common.cancel"));
    const QByteArray stored = [&] {
        QFile manifest(store.manifestURL(controller->sessionID()));
        return manifest.open(QIODevice::ReadOnly) ? manifest.readAll() : QByteArray();
    }();
    for (QAbstractButton* button : alert->buttons()) {
        if (button->text() == QVLocalized("editor.saveFailed.discard"))
            button->click();
    }
    EXPECT_TRUE(test::waitUntil([&] { return closed.size() == 1; }));
    EXPECT_FALSE(controller->window()->isVisible());
    QFile manifest(store.manifestURL(controller->sessionID()));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    EXPECT_EQ(manifest.readAll(), stored);
}

TEST_F(EditorWindowControllerTest, Gallery)
{
    QVMotion::setEnabled(false);
    const QColor accents[] = {QColor(0x2563EB), QColor(0x17A34A), QColor(0x7C3AED), QColor(0xEC3013)};
    std::vector<CaptureStep> steps{
        clickStep("Open the Settings window", "shot-1.png", 3.2),
        clickStep("Click General", "shot-2.png", 11.8),
        CaptureStep::textBlock(ActionKind::section, "Publishing", "", QUuid::createUuid()),
        clickStep("Type the name of the new team space and check that it is free", "shot-3.png", 24),
        CaptureStep::textBlock(ActionKind::note, "", "Save your work before you publish.", QUuid::createUuid()),
        clickStep("Click Publish", "shot-4.png", 40.5),
        clickStep("Click Cancel", "shot-2.png", 52),
    };
    steps[5].annotations = {test::mark(AnnotationKind::rectangle, {1000, 620}, {1260, 760}),
                            test::mark(AnnotationKind::arrow, {700, 400}, {990, 640})};
    steps[6].isSkipped = true;
    CaptureSession session = test::sessionWith(std::move(steps));
    session.recordingFile = QStringLiteral("recording.mp4");
    session.recordingDuration = 63.4;
    store.create(session);
    for (int i = 0; i < 4; ++i)
        test::writeMockScreen(store, session.id, QStringLiteral("shot-%1.png").arg(i + 1), accents[i], i);
    // The window as it is with every flow in place.
    EditorWindowController::Flows flows;
    flows.regenerate = flows.preview = flows.exportDocument = [](EditorWindowController&) {};
    flows.showRecording = [](EditorWindowController&, std::optional<double>) {};
    make(session, flows);
    controller->show();
    EditorMainWindow* window = controller->window();
    ASSERT_TRUE(test::waitUntil([&] { return window->isMaximized(); }));
    window->showNormal();
    editor().setSelectedStepID(stepAt(5).id);
    controller->view()->stepList()->view().setFocus();
    // Thumbnails of the rows on screen and the canvas picture.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        scheduler.advance(std::chrono::milliseconds(200));
        QThreadPool::globalInstance()->waitForDone();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(editor().thumbnails().size(), 4);
    const test::GalleryPictures pictures = test::renderToGallery(*window, QSize(1280, 800), "editor-window");
    EXPECT_NE(pictures.light.pixel(1200, 400), pictures.dark.pixel(1200, 400)); // the inspector's card
    QVMotion::setEnabled(true);
}

} // namespace
} // namespace qv
