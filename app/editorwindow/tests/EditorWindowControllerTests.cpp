#include "EditorWindowTestSupport.h"
#include "Gallery.h"
#include "KeyboardWalk.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVMotion.h"
#include "QVSegmentedControl.h"
#include "RecordingPlaybackTestSupport.h"
#include "editorview/EditorView.h"
#include "editorview/StepListPanel.h"
#include "editorview/StepListView.h"
#include "editorwindow/EditorClosing.h"
#include "editorwindow/EditorMainWindow.h"
#include "editorwindow/EditorToolbarItems.h"
#include "editorwindow/EditorWindowController.h"
#include "editorwindow/EditorWindowPlacement.h"
#include "editorwindow/RecordingPlaybackViewController.h"
#include "editorwindow/RecordingPlaybackWindow.h"
#include "editorwindow/Regeneration.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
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

    // A recorded guide whose movie file exists, played by fake players the test reaches.
    EditorWindowController& makeRecorded(CaptureSession session)
    {
        session.recordingFile = QStringLiteral("recording.mp4");
        session.recordingDuration = 10;
        EditorWindowController::Flows flows;
        flows.moviePlayer = [this](const QString& path) {
            EXPECT_EQ(path, store.recordingURL(controller->sessionID(), "recording.mp4"));
            auto player = std::make_unique<test::FakeMoviePlayer>();
            players.push_back(player.get());
            return player;
        };
        make(session, std::move(flows));
        test::writeAll(store.recordingURL(session.id, "recording.mp4"), "movie");
        controller->show();
        return *controller;
    }

    std::vector<bool> editButtonsEnabled() const
    {
        std::vector<bool> states;
        for (QPushButton* button : controller->recordingPlayback()->editingButtons())
            states.push_back(button->isEnabled());
        return states;
    }

    // Whether a closed window has been released (its release waits for the event loop).
    static bool gone(const QPointer<RecordingPlaybackWindow>& window)
    {
        return test::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !window;
        });
    }

    std::vector<test::FakeMoviePlayer*> players;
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
    // Its minimum gives way to the test screen, which is 800 wide.
    EXPECT_EQ(window->minimumSize().height(), 560);
    EXPECT_LE(window->minimumSize().width(), window->screen()->availableGeometry().width());
    EXPECT_GE(window->minimumSize().width(), window->screen()->availableGeometry().width() - 10);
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

TEST_F(EditorWindowControllerTest, EveryControlIsNamedAndReachedFromTheKeyboardOnBothInspectorTabs)
{
    make(threeSteps());
    controller->show();
    EditorMainWindow& window = *controller->window();
    // At its smallest: the test screen is narrower than the window may be.
    ASSERT_TRUE(test::waitUntil([&] { return window.isMaximized(); }));
    window.showNormal();
    window.resize(EditorWindowController::minimumSize);
    for (const int tab : {0, 1}) {
        Q_EMIT controller->view()->inspectorTabPicker()->activated(tab);
        const test::KeyboardWalk walk = test::walkKeyboard(window);
        EXPECT_TRUE(walk.problems.isEmpty()) << tab << "\n" << walk.report().toStdString();
    }
}

TEST_F(EditorWindowControllerTest, TabVisitsTheToolbarsItemsInTheirVisibleOrder)
{
    CaptureSession session = threeSteps();
    session.recordingFile = QStringLiteral("recording.mp4");
    session.recordingDuration = 10;
    EditorWindowController::Flows flows;
    flows.cloudConfiguration = [] { return std::optional<CloudIntelligenceConfiguration>(); };
    flows.preview = [](EditorWindowController&) {};
    make(session, std::move(flows));
    controller->show();
    const test::KeyboardWalk walk = test::walkKeyboard(*controller->window());
    std::vector<QWidget*> visited;
    for (QWidget* stop : walk.stopsFrom(controller->itemButton(Items::recordingItemID))) {
        if (controller->toolbar()->isAncestorOf(stop))
            visited.push_back(stop);
    }
    const std::vector<QWidget*> leftToRight{controller->itemButton(Items::recordingItemID), controller->regenerateButton(),
                                            controller->itemButton(Items::previewItemID)};
    EXPECT_EQ(visited, leftToRight) << walk.report().toStdString();
}

TEST_F(EditorWindowControllerTest, ThePlaybackWindowIsNamedAndReachedFromTheKeyboard)
{
    makeRecorded(threeSteps());
    controller->itemButton(Items::recordingItemID)->click();
    RecordingPlaybackWindow* window = controller->recordingWindow();
    ASSERT_TRUE(window);
    const test::KeyboardWalk walk = test::walkKeyboard(*window);
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
    EXPECT_TRUE(walk.reaches(QStringLiteral("closePlayback")));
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
    QAbstractButton* regenerate = controller->regenerateButton();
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
    flows.cloudConfiguration = [] { return std::optional<CloudIntelligenceConfiguration>(); };
    make(recorded, flows);
    controller->show();
    EXPECT_EQ(toolbarItems(), (QStringList{Items::flexibleSpaceID, Items::savedItemID, Items::recordingItemID,
                                           Items::regenerateItemID, Items::previewItemID}));
    EXPECT_EQ(controller->regenerateButton()->text(), " " + QVLocalized("editor.ai.regenerate.local"));
    // The guide's movie is not there: the item opens nothing.
    controller->itemButton(Items::recordingItemID)->click();
    EXPECT_FALSE(controller->recordingWindow());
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

TEST_F(EditorWindowControllerTest, TheRecordingOpensBesideTheEditorOnlyForAMovieInTheGuidesFolder)
{
    // Names that are not a movie of the guide's own folder open nothing and say nothing.
    for (const QString& name : {QString("../recording.mp4"), QString(".."), QString("missing.mp4"), QString("folder.mp4"),
                                QString("link.mp4")}) {
        CaptureSession session = threeSteps();
        session.id = QUuid::createUuid();
        session.recordingFile = name;
        make(session);
        ASSERT_TRUE(QDir().mkpath(store.directory(session.id) + "/folder.mp4"));
        test::writeAll(store.directory(session.id) + "/../recording.mp4", "movie");
        test::writeAll(store.directory(session.id) + "/elsewhere.mp4", "movie");
        ASSERT_TRUE(QFile::link(store.directory(session.id) + "/elsewhere.mp4", store.directory(session.id) + "/link.mp4"));
        controller->show();
        controller->showRecording(2.0);
        EXPECT_FALSE(controller->recordingWindow()) << name.toStdString();
    }

    makeRecorded(threeSteps());
    EditorMainWindow* editorWindow = controller->window();
    ASSERT_TRUE(test::waitUntil([&] { return editorWindow->isMaximized(); }));
    editorWindow->showNormal();
    editorWindow->setGeometry(QRect(40, 60, 900, 600));
    controller->itemButton(Items::recordingItemID)->click();
    RecordingPlaybackWindow* window = controller->recordingWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), "app.quillora.recordingPlayback");
    EXPECT_EQ(window->windowTitle(), QVLocalized("recording.title"));
    EXPECT_EQ(window->minimumSize(), QSize(720, 500));
    EXPECT_EQ(window->content(), controller->recordingPlayback());
    EXPECT_EQ(window->parentWidget(), editorWindow);
    EXPECT_EQ(window->pos(), EditorWindowPlacement::besideEditor(window->frameGeometry().size(), editorWindow->frameGeometry(),
                                                                 editorWindow->screen()->availableGeometry()));
    ASSERT_EQ(players.size(), 1u);
    EXPECT_TRUE(players[0]->playing); // no time asked: it plays from the start
    EXPECT_TRUE(players[0]->seeks.empty());

    // While it is open, the timeline's play seeks it and plays; the toolbar item only brings it forward.
    players[0]->playing = false;
    controller->showRecording(7.0);
    players[0]->completeSeeks();
    EXPECT_EQ(players[0]->seeks, (std::vector<double>{7.0}));
    EXPECT_TRUE(players[0]->playing);
    controller->itemButton(Items::recordingItemID)->click();
    EXPECT_EQ(controller->recordingWindow(), window);
    EXPECT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->seeks.size(), 1u);

    // It moves with the editor window.
    const QPoint before = window->pos();
    editorWindow->move(editorWindow->pos() + QPoint(30, 20));
    EXPECT_TRUE(test::waitUntil([&] { return window->pos() == before + QPoint(30, 20); }));
}

TEST_F(EditorWindowControllerTest, ThePlayheadAndTheSelectionFollowEachOther)
{
    std::vector<CaptureStep> steps = {clickStep("A", std::nullopt, 1.5), clickStep("B", std::nullopt, 3),
                                      clickStep("C", std::nullopt, 7), clickStep("D")};
    steps[1].isSkipped = true;
    steps.push_back(CaptureStep::textBlock(ActionKind::note, "Note", "", QUuid::createUuid()));
    makeRecorded(test::sessionWith(steps));
    controller->showRecording(std::nullopt);
    test::FakeMoviePlayer& player = *players.at(0);
    RecordingPlaybackViewController& playback = *controller->recordingPlayback();

    // Selecting a step moves the playhead there without playing; the buttons judge the new step.
    editor().setSelectedStepID(stepAt(2).id);
    EXPECT_EQ(player.seeks, (std::vector<double>{7.0}));
    EXPECT_FALSE(player.playing);
    EXPECT_EQ(editButtonsEnabled(), (std::vector<bool>{true, true, true, true}));
    editor().setSelectedStepID(stepAt(4).id); // a note: no time, nothing to replace or split
    EXPECT_EQ(editButtonsEnabled(), (std::vector<bool>{true, false, false, false}));
    editor().setSelectedStepID(stepAt(3).id); // D has no time either
    EXPECT_EQ(player.seeks.size(), 1u);
    EXPECT_EQ(editButtonsEnabled(), (std::vector<bool>{true, true, true, false})); // nothing after D to merge with
    playback.mergeStepWithNext();
    EXPECT_EQ(playback.editStatus()->text(), QVLocalized("recording.edit.failed", QVLocalized("recording.edit.error.noStep")));
    EXPECT_EQ(editor().session().steps.size(), 5u);
    player.completeSeeks();
    // A paused movie leaves the author's selection alone, also one the playhead cannot show.
    editor().setSelectedStepID(stepAt(4).id);
    scheduler.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(editor().orderedSelection(), (std::vector<QUuid>{stepAt(4).id}));

    // The playhead selects the step of the marker it has passed, passing over skipped ones, and is
    // not sought back by that selection.
    for (const auto& [time, step] : std::vector<std::pair<double, int>>{{0.5, 0}, {2, 0}, {3.5, 0}, {7.2, 2}}) {
        controller->playbackTimeDidChange(time);
        EXPECT_EQ(editor().orderedSelection(), (std::vector<QUuid>{stepAt(step).id})) << time;
    }
    EXPECT_EQ(player.seeks.size(), 1u);
    EXPECT_EQ(editButtonsEnabled(), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(controller->isSelectingFromPlayback);
    // Through the player's own ticks as well.
    player.playing = true;
    player.time = 1.6;
    scheduler.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(editor().orderedSelection(), (std::vector<QUuid>{stepAt(0).id}));

    // Merging from the window merges the selected step with the next one.
    playback.mergeStepWithNext();
    EXPECT_EQ(playback.editStatus()->text(), QVLocalized("recording.edit.merged"));
    EXPECT_EQ(editor().session().steps.size(), 4u);
}

TEST_F(EditorWindowControllerTest, TypingInTheInspectorKeepsItsStepWhileTheMoviePlaysOn)
{
    makeRecorded(test::sessionWith({clickStep("A", std::nullopt, 1.5), clickStep("B", std::nullopt, 3),
                                    clickStep("C", std::nullopt, 7)}));
    editor().setSelectedStepID(stepAt(0).id);
    controller->showRecording(1.5);
    test::FakeMoviePlayer& player = *players.at(0);
    player.completeSeeks();

    // The author clicks into the first step's title in the editor window while the movie plays on.
    EditorMainWindow* window = controller->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* title = controller->view()->findChild<QLineEdit*>(QStringLiteral("inspector.step.title"));
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(title, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == title; }));
    player.playing = true;
    for (const double time : {3.2, 7.5}) {
        player.time = time;
        scheduler.advance(std::chrono::milliseconds(100));
        EXPECT_EQ(editor().orderedSelection(), (std::vector<QUuid>{stepAt(0).id})) << time;
    }
    QTest::keyClicks(title, " XYZ");
    EXPECT_EQ(stepAt(0).title, "A XYZ");
    EXPECT_EQ(stepAt(2).title, "C");

    // Once the field lets the keyboard go, the selection follows the playhead again.
    controller->view()->stepList()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() != title; }));
    player.time = 7.6;
    scheduler.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(editor().orderedSelection(), (std::vector<QUuid>{stepAt(2).id}));
    EXPECT_EQ(title->text(), "C");
}

TEST_F(EditorWindowControllerTest, ThePlaybackWindowClosesByEveryRoadAndOpensAfreshLater)
{
    makeRecorded(threeSteps());
    const std::vector<std::function<void()>> roads = {
        [&] { controller->recordingWindow()->findChild<QPushButton*>("closePlayback")->click(); },
        [&] {
            QWidget* window = controller->recordingWindow();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            auto* reveal = window->findChild<QPushButton*>("revealRecording");
            reveal->setFocus();
            QTest::keyClick(reveal, Qt::Key_Escape);
        },
        [&] { controller->recordingWindow()->close(); }, // the title bar's control
        [&] { controller->dismissRecordingWindow(); },
    };
    for (std::size_t road = 0; road < roads.size(); ++road) {
        controller->showRecording(std::nullopt);
        const QPointer<RecordingPlaybackWindow> window = controller->recordingWindow();
        ASSERT_TRUE(window);
        roads[road]();
        EXPECT_FALSE(controller->recordingWindow()) << road;
        EXPECT_FALSE(controller->recordingPlayback()) << road;
        EXPECT_TRUE(gone(window)) << road;
    }
    EXPECT_EQ(players.size(), roads.size()); // a fresh window each time

    // Closing the editor closes its playback window.
    controller->showRecording(std::nullopt);
    const QPointer<RecordingPlaybackWindow> window = controller->recordingWindow();
    controller->window()->close();
    EXPECT_FALSE(controller->recordingWindow());
    EXPECT_TRUE(gone(window));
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
    EXPECT_FALSE(controller->canDuplicateSelectedStep());
    EXPECT_FALSE(controller->canMergeSteps());
    controller->insertNote();
    EXPECT_EQ(titles(), (QStringList{"A", "D", "[note]"}));
    editor().setSelectedStepID(stepAt(0).id);
    controller->insertSection();
    EXPECT_EQ(stepAt(1).kind, ActionKind::section);
}

TEST_F(EditorWindowControllerTest, TheStepListsMenuOpensFromTheKeyboardAtTheCurrentRowWithItsFirstItemChosen)
{
    make(threeSteps());
    controller->show();
    EditorMainWindow& window = *controller->window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* list = window.findChild<StepListView*>();
    ASSERT_TRUE(test::tabTo(window, list));
    test::pressKey(window, Qt::Key_Home);
    test::pressKey(window, Qt::Key_Down);
    const QModelIndex current = list->currentIndex();
    ASSERT_EQ(current.row(), 1);
    const QRect shown = list->visualRect(current);
    const QRect row(list->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    const auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}, {Qt::Key_Menu, Qt::NoModifier}}) {
        test::pressKey(window, key, modifiers);
        QMenu* menu = openMenu();
        ASSERT_TRUE(menu) << key;
        EXPECT_TRUE(row.contains(menu->pos())) << "at the row";
        ASSERT_FALSE(menu->actions().isEmpty());
        EXPECT_EQ(menu->activeAction(), menu->actions().constFirst());
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return !openMenu(); }));
    }
    // On X11 the menu key comes first as a context-menu event for the focused control, at the
    // pointer's place or Qt's guess of it, then as the key, which the open menu gets.
    QCursor::setPos(window.mapToGlobal(QPoint(window.width() - 5, window.height() - 5)));
    QContextMenuEvent fromTheKey(QContextMenuEvent::Keyboard, list->rect().center(), list->mapToGlobal(list->rect().center()));
    QApplication::sendEvent(list, &fromTheKey);
    QMenu* menu = openMenu();
    ASSERT_TRUE(menu) << "the menu key's own event";
    QTest::keyClick(menu, Qt::Key_Menu);
    ASSERT_EQ(openMenu(), menu) << "one menu";
    EXPECT_TRUE(row.contains(menu->pos())) << "at the row, not at the pointer";
    EXPECT_EQ(menu->activeAction(), menu->actions().constFirst());
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !openMenu(); }));
    // Return chooses that first item for the current row's step: skipping it.
    test::pressKey(window, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(openMenu());
    QTest::keyClick(openMenu(), Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return stepAt(1).isSkipped; }));
    EXPECT_FALSE(stepAt(0).isSkipped);
}

TEST_F(EditorWindowControllerTest, OffScreenTheWindowLetsItsDecodedScreenshotsGoAndKeepsItsPicture)
{
    const CaptureSession session = test::sessionWith({clickStep("A", "a.png"), clickStep("B", "b.png")});
    store.create(session);
    for (const char* name : {"a.png", "b.png"})
        writeScreenshot(session.id, name, {400, 300});
    make(session);
    controller->show();
    EditorMainWindow* window = controller->window();
    const QString images = store.imagesDirectory(session.id);
    const auto held = [&](const char* name) { return editor().decodedScreenshots().holds(images + '/' + name); };
    const auto readAgain = [&] {
        return test::waitUntil([&] {
            QThreadPool::globalInstance()->waitForDone();
            return held("a.png") && held("b.png");
        });
    };
    ASSERT_TRUE(readAgain());
    const qint64 picture = editor().canvasImage().cacheKey();

    struct Way {
        const char* name;
        std::function<void()> away;
        std::function<void()> back;
    };
    const Way ways[] = {
        {"hidden", [&] { window->hide(); }, [&] { window->show(); }},
        {"minimised", [&] { window->setWindowState(window->windowState() | Qt::WindowMinimized); },
         [&] { window->setWindowState(window->windowState() & ~Qt::WindowMinimized); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.away();
        EXPECT_FALSE(held("a.png") || held("b.png"));
        way.back();
        EXPECT_EQ(editor().canvasImage().cacheKey(), picture); // no blank while they are read
        EXPECT_TRUE(readAgain());
    }
}

TEST_F(EditorWindowControllerTest, AWindowFirstShownMinimisedTellsItIsOffScreen)
{
    EditorMainWindow window;
    std::vector<bool> told;
    QObject::connect(&window, &EditorMainWindow::onScreenChanged, [&](bool onScreen) { told.push_back(onScreen); });
    window.setWindowState(Qt::WindowMinimized);
    window.show();
    EXPECT_EQ(told, std::vector{false});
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
    flows.preview = flows.exportDocument = [](EditorWindowController&) {};
    flows.cloudConfiguration = [] { return std::optional<CloudIntelligenceConfiguration>(); };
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
