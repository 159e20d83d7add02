#include "common/WindowPlacement.h"
#include "library/AppMenuPanel.h"
#include "library/LibraryDetail.h"
#include "library/LibraryMainWindow.h"
#include "library/LibraryPresenter.h"
#include "library/LibrarySidebar.h"
#include "library/LibraryView.h"
#include "library/LibraryWindowController.h"
#include "library/SessionCard.h"
#include "library/SessionCollectionView.h"
#include "library/SessionListRow.h"
#include "LibraryTestSupport.h"
#include "LibraryWindowTestSupport.h"

#include "CutTexts.h"
#include "Gallery.h"
#include "QVDesignSystem.h"
#include "QVLocalization.h"
#include "QVSectionLabel.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QMenu>
#include <QScrollBar>
#include <QThreadPool>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <thread>

namespace qv {
namespace {

using test::LibraryWindowTest;
using test::session;

TEST_F(LibraryWindowTest, ShowMakesOneWindowOfItsSizeWithSearchBeforeNewCapture)
{
    controller().show();
    LibraryMainWindow* window = controller().window();
    ASSERT_TRUE(window);
    controller().show();
    EXPECT_EQ(controller().window(), window);
    EXPECT_EQ(window->windowTitle(), "Quillora");
    // Its size where the screen has room, else the screen's less the frame (the test screen is smaller).
    const QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                         window->geometry().top() - window->frameGeometry().top(),
                         window->frameGeometry().right() - window->geometry().right(),
                         window->frameGeometry().bottom() - window->geometry().bottom());
    const QRect area = window->screen()->availableGeometry();
    EXPECT_EQ(window->geometry(), WindowPlacement::firstPlace(QSize(1280, 800), QSize(720, 480), area, frame));
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    EXPECT_EQ(window->minimumSize(), QSize(720, 480));
    QToolBar* toolbar = controller().toolbar();
    ASSERT_TRUE(toolbar);
    const QList<QAction*> items = toolbar->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1]->objectName(), "app.quillora.search");
    EXPECT_EQ(items[2]->objectName(), "app.quillora.newCapture");
    EXPECT_GE(controller().newCaptureButton()->width(), 92);
    EXPECT_EQ(controller().searchField()->placeholderText(), "Search guides, tags, steps");
}

TEST_F(LibraryWindowTest, TheSidebarAndTheSearchFieldShowTheirWholeTextsInEveryLanguage)
{
    // In the program's own font, which is larger than Qt's default.
    const QFont qtDefault = QApplication::font();
    QApplication::setFont(QVFont::nav());
    for (const QString& language : QVLocalization::languages()) {
        SCOPED_TRACE(language.toStdString());
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        closeWindow();
        controller().show();
        QCoreApplication::processEvents();
        EXPECT_EQ(test::cutTexts(sidebar()), QStringList());

        // The placeholder fits when its text, typed in beside the clear button, needs no scrolling.
        // The field scrolls its text when it paints.
        QLineEdit* field = controller().searchField();
        const QString placeholder = field->placeholderText();
        const auto cursorAt = [field] {
            field->grab();
            return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        field->setText(placeholder);
        field->home(false);
        const int start = cursorAt();
        field->end(false);
        EXPECT_GE(cursorAt() - start, field->fontMetrics().horizontalAdvance(placeholder) - 1);
        field->clear();
        test::renderToGallery(*controller().window(), QSize(1280, 800), QStringLiteral("library-") + language);
    }
    QApplication::setFont(qtDefault);
    test::storeLanguageChoice(QStringLiteral("en"));
    QVLocalization::reload();
}

TEST_F(LibraryWindowTest, TheSidebarsHeadingsStayWholeWhenItsRowsScroll)
{
    std::vector<CaptureSession> tagged;
    for (int i = 0; i < 30; ++i)
        tagged.push_back(session(QStringLiteral("Guide %1").arg(i), i, {QStringLiteral("Tag %1").arg(i)}));
    fixture.folder.addMany(tagged);
    controller().show();
    controller().window()->resize(LibraryMainWindow::minimumWindowSize);
    ASSERT_EQ(sidebar().sectionTitles().size(), 3);
    const QList<QVSectionLabel*> headings = sidebar().findChildren<QVSectionLabel*>();
    ASSERT_EQ(headings.size(), 3);
    ASSERT_TRUE(test::waitUntil([&] { return headings.back()->isVisible() && sidebar().height() < 480; }));
    for (const QVSectionLabel* heading : headings)
        EXPECT_GE(heading->contentsRect().height(), heading->fontMetrics().height()) << heading->title().toStdString();
}

TEST_F(LibraryWindowTest, ALostSearchItemComesBackBeforeNewCaptureAndDuplicatesGo)
{
    controller().show();
    QToolBar* toolbar = controller().toolbar();
    QAction* search = toolbar->actions()[1];
    toolbar->removeAction(search);
    controller().ensurePrimaryToolbarItems();
    ASSERT_EQ(toolbar->actions().size(), 3);
    EXPECT_EQ(toolbar->actions()[1]->objectName(), "app.quillora.search");

    auto* second = new QAction(toolbar);
    second->setObjectName("app.quillora.search");
    toolbar->addAction(second);
    auto* third = new QAction(toolbar);
    third->setObjectName("app.quillora.newCapture");
    toolbar->insertAction(toolbar->actions()[0], third);
    controller().ensurePrimaryToolbarItems();
    QStringList names;
    for (QAction* item : toolbar->actions())
        names.append(item->objectName());
    EXPECT_EQ(names, (QStringList{"app.quillora.newCapture", "flexibleSpace", "app.quillora.search"}));
}

TEST_F(LibraryWindowTest, TheToolbarButtonTakesFreshOptionsWhileTheViewsButtonKeepsTheLastOnes)
{
    fixture.settings().setDefaultTarget(CaptureTarget::fullScreen);
    // Before the window was ever shown.
    controller().presentCaptureSheet();
    ASSERT_TRUE(controller().window());
    EXPECT_TRUE(controller().state().isShowingSheet());
    EXPECT_EQ(sheetsOpened, 1);
    EXPECT_EQ(sheetOptions->target, CaptureTarget::fullScreen);

    // The sheet edits the options and is cancelled.
    CaptureOptions edited = controller().state().options();
    edited.target = CaptureTarget::region;
    controller().state().setOptions(edited);
    controller().captureSheet()->reject();
    EXPECT_FALSE(controller().state().isShowingSheet());

    controller().presenter().newCapture(); // the empty state's button
    EXPECT_EQ(sheetOptions->target, CaptureTarget::region);
    controller().captureSheet()->reject();

    QTest::mouseClick(controller().newCaptureButton(), Qt::LeftButton);
    EXPECT_EQ(sheetOptions->target, CaptureTarget::fullScreen);
    EXPECT_EQ(sheetsOpened, 3);
}

TEST_F(LibraryWindowTest, ACaptureStartsInTheModeOfTheSelectedItem)
{
    withSheet = false; // without a sheet the capture starts at once
    controller().show();
    const std::pair<SidebarItem, CaptureMode> cases[] = {
        {SidebarItem::screenRecording(), CaptureMode::screenRecording},
        {SidebarItem::tag("Video"), CaptureMode::actionDriven},
        {SidebarItem::history(), CaptureMode::actionDriven},
    };
    for (const auto& [item, mode] : cases) {
        controller().state().setSelection(item);
        controller().presentCaptureSheet();
        ASSERT_FALSE(started.empty());
        EXPECT_EQ(started.back().first, mode);
        EXPECT_FALSE(controller().state().isShowingSheet());
    }
    EXPECT_EQ(started.size(), 3u);
}

TEST_F(LibraryWindowTest, BecomingActiveReloadsTheLibraryAndAsksForThePermissionsAgain)
{
    controller().show();
    EXPECT_EQ(detail().emptyState()->objectName(), "library.emptyState");
    fixture.folder.add(session("Arrived meanwhile"));
    fixture.permissionSystem->setAnswer(PermissionKind::accessibility, PermissionStatus::denied);
    Q_EMIT controller().window()->becameActive();
    ASSERT_TRUE(test::waitUntil([&] { return detail().permissionNotice() != nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return fixture.library().sessions().size() == 1; }));
    EXPECT_FALSE(detail().emptyState());
}

TEST_F(LibraryWindowTest, BecomingActiveWhileTheLibraryIsFirstReadReadsItOnlyOnce)
{
    addSessions(3);
    test::HeldReading held;
    LibraryModel library(fixture.folder.store(), [](const QString&) {}, held.preparation());
    int readings = 0;
    QObject::connect(&library, &LibraryModel::sessionsChanged, [&] { readings += library.isLoaded(); });
    LibraryWindowController window(nullptr, fixture.permissions, library, fixture.settings(), {}, fixture.defaults());
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return held.listed() && window.window()->isActiveWindow(); }));
    held.release();

    ASSERT_TRUE(test::waitUntil([&] { return library.isLoaded(); }));
    // Any reading that followed has been started by now: let it end and arrive.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(readings, 1);

    // Once read, coming forward reads the library again.
    Q_EMIT window.window()->becameActive();
    ASSERT_TRUE(test::waitUntil([&] { return readings == 2; }));
}

TEST_F(LibraryWindowTest, ComingBackDuringTheFirstReadingShowsAGuideChangedMeanwhile)
{
    CaptureSession guide = session(QStringLiteral("Before"), 0, {}, {test::step("Click")});
    fixture.folder.addMany({guide});
    test::HeldReading held;
    LibraryModel library(fixture.folder.store(), [](const QString&) {}, held.preparation());
    LibraryWindowController window(nullptr, fixture.permissions, library, fixture.settings(), {}, fixture.defaults());
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return held.listed() && window.window()->isActiveWindow(); }));
    // The user edits the guide elsewhere, after the first reading has read it, and comes back.
    guide.name = QStringLiteral("After");
    fixture.folder.store().save(guide);
    Q_EMIT window.window()->becameActive();
    held.release();

    ASSERT_TRUE(test::waitUntil([&] {
        return library.isLoaded() && library.sessions().size() == 1 && library.sessions().front().name == "After";
    }));
}

TEST_F(LibraryWindowTest, TypingASearchNarrowsTheSessionsAndTheCountLine)
{
    addSessions(5);
    controller().show();
    EXPECT_EQ(detail().subtitleLabel()->text(), "5 guides");
    ASSERT_TRUE(test::waitUntil([&] { return detail().sessions()->visibleItems().size() == 5; }));
    // Keys that keep the same guides in view keep their cards as they are, tag badges included.
    const auto cards = detail().sessions()->visibleItems();
    const auto tagged = std::find_if(cards.begin(), cards.end(), [](auto* card) { return !card->tagBadges().empty(); });
    ASSERT_NE(tagged, cards.end());
    const auto badges = (*tagged)->tagBadges();
    QTest::keyClicks(controller().searchField(), "guide");
    EXPECT_EQ(detail().subtitleLabel()->text(), "5 of 5 guides");
    EXPECT_EQ(detail().sessions()->visibleItems(), cards);
    EXPECT_EQ((*tagged)->tagBadges(), badges);
    QTest::keyClicks(controller().searchField(), " 3");
    EXPECT_EQ(controller().state().searchText(), "guide 3");
    EXPECT_EQ(detail().subtitleLabel()->text(), "1 of 5 guides");
    EXPECT_EQ(detail().sessions()->count(), 1u);
    controller().searchField()->setText("nothing like it");
    ASSERT_TRUE(detail().emptyState());
    EXPECT_FALSE(detail().sessions()->isVisible());
}

TEST_F(LibraryWindowTest, ThePresentationSwitchesAndIsRemembered)
{
    addSessions(3);
    controller().show();
    EXPECT_EQ(detail().sessions()->mode(), LibraryViewMode::grid);
    ASSERT_TRUE(test::waitUntil([&] { return !detail().sessions()->visibleItems().empty(); }));
    EXPECT_TRUE(qobject_cast<SessionCard*>(detail().sessions()->visibleItems()[0]));
    QTest::mouseClick(detail().viewModeButton(LibraryViewMode::list), Qt::LeftButton);
    EXPECT_EQ(fixture.defaults().string(LibraryUIState::viewModeKey), "list");
    EXPECT_EQ(detail().sessions()->mode(), LibraryViewMode::list);
    ASSERT_FALSE(detail().sessions()->visibleItems().empty());
    EXPECT_TRUE(qobject_cast<SessionListRow*>(detail().sessions()->visibleItems()[0]));
}

TEST_F(LibraryWindowTest, AThousandSessionsMakeOnlyTheCardsInView)
{
    addSessions(1000);
    controller().show();
    controller().state().setSelection(SidebarItem::allProjects());
    SessionCollectionView* sessions = detail().sessions();
    ASSERT_EQ(sessions->count(), 1000u);
    ASSERT_TRUE(test::waitUntil([&] { return !sessions->visibleItems().empty(); }));
    const std::size_t made = sessions->findChildren<SessionCard*>().size();
    EXPECT_LT(made, 60u);
    EXPECT_EQ(sessions->visibleItems().front()->item().session.name, "Guide 0");

    // Scrolled to the end: the last cards exist, and no more were made than before.
    detail().verticalScrollBar()->setValue(detail().verticalScrollBar()->maximum());
    const auto visible = sessions->visibleItems();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back()->item().session.name, "Guide 999");
    EXPECT_LE(sessions->findChildren<SessionCard*>().size(), made + 8);
}

TEST_F(LibraryWindowTest, TheSidebarSelectsCountsAndDeletesTags)
{
    fixture.folder.add(session("Tagged", 1, {"Work"}));
    fixture.folder.add(session("Also", 2, {"work"}));
    controller().show();
    EXPECT_EQ(sidebar().sectionTitles(), (QStringList{"Capture", "Library", "Tags"}));
    EXPECT_EQ(sidebar().countText(SidebarItem::actionDriven()), "2");
    EXPECT_EQ(sidebar().countText(SidebarItem::tag("Work")), "2");
    QTest::mouseClick(sidebar().row(SidebarItem::tag("Work")), Qt::LeftButton);
    EXPECT_EQ(controller().state().selection(), SidebarItem::tag("Work"));
    EXPECT_EQ(detail().titleLabel()->text(), "Work");

    QMenu* menu = sidebar().tagMenu("Work");
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Delete Tag");
    menu->actions()[0]->trigger();
    EXPECT_EQ(controller().state().selection(), SidebarItem::allProjects());
    EXPECT_EQ(sidebar().sectionTitles(), (QStringList{"Capture", "Library"}));
}

TEST_F(LibraryWindowTest, TheFooterFollowsTheCapture)
{
    controller().show();
    EXPECT_FALSE(sidebar().captureStatus()->isVisible());
    using State = CaptureCoordinator::State;
    const std::tuple<State, const char*, bool> cases[] = {
        {State::capturing, "Capturing", true}, {State::paused, "Paused", false}, {State::finishing, "Capturing", false}};
    for (const auto& [state, text, active] : cases) {
        controller().presenter().setCaptureStatus({.state = state, .stepCount = 4});
        EXPECT_TRUE(sidebar().captureStatus()->isVisible());
        EXPECT_EQ(sidebar().captureStatusText()->text(), text);
        EXPECT_EQ(sidebar().captureStepCount()->text(), "4 steps");
        EXPECT_EQ(sidebar().isCaptureDotActive(), active);
    }
    controller().presenter().setCaptureStatus({});
    EXPECT_FALSE(sidebar().captureStatus()->isVisible());
}

TEST_F(LibraryWindowTest, TheAppMenuOpensAboveItsButtonAndClosesBeforeACommand)
{
    controller().show();
    QTest::mouseClick(sidebar().appMenuButton(), Qt::LeftButton);
    ASSERT_TRUE(controller().presenter().isShowingAppMenu());
    QWidget* popup = sidebar().appMenuPopup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    auto* panel = popup->findChild<AppMenuPanel*>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width(), AppMenuPanel::panelWidth());
    const QList<QVSidebarRow*> rows = panel->findChildren<QVSidebarRow*>("library.appMenu.command");
    ASSERT_EQ(rows.size(), 6);
    QTest::mouseClick(rows[0], Qt::LeftButton);
    EXPECT_EQ(commands, QStringList{"settings"});
    EXPECT_FALSE(controller().presenter().isShowingAppMenu());
    EXPECT_FALSE(sidebar().appMenuPopup());

    // The projects folder is made when missing, then shown.
    controller().presenter().perform(LibraryPresenter::AppMenuCommand::revealProjects);
    ASSERT_EQ(revealed.size(), 1);
    EXPECT_EQ(revealed[0], fixture.settings().effectiveStorageRoot());
    EXPECT_TRUE(QFileInfo(revealed[0]).isDir());
}

TEST(AppMenuPanel, ItsWidthFollowsTheWidestTitle)
{
    const std::pair<double, int> cases[] = {{0, 220}, {130, 220}, {130.2, 221}, {250, 340}, {270, 360}, {400, 360}};
    for (const auto& [widest, width] : cases)
        EXPECT_EQ(AppMenuPanel::panelWidth(widest), width) << widest;
}

TEST_F(LibraryWindowTest, TheExampleButtonOfAnEmptyLibraryOpensTheExample)
{
    fixture.setPermission(PermissionKind::screenRecording, PermissionStatus::denied);
    controller().show();
    QVEmptyState* empty = detail().emptyState();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->primaryButton()); // no capture without screenshots
    ASSERT_TRUE(empty->secondaryButton());
    QTest::mouseClick(empty->secondaryButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fixture.library().sessions().size(), 1u);
    EXPECT_TRUE(detail().sessions()->isVisibleTo(controller().window()) || controller().state().selection().kind == SidebarItem::Kind::actionDriven);
}

TEST_F(LibraryWindowTest, TheLibrarysFileWorkShowsItsProgressAndItsCancelStopsIt)
{
    FileWorkQueue& fileWork = fixture.library().fileWork();
    controller().show();
    std::optional<bool> stopped;
    fileWork.enqueue({.title = QStringLiteral("Importing “Big”"),
                      .work =
                          [](const FileWork& work) {
                              work.setTotal(4);
                              work.advance(1);
                              while (!work.isStopped())
                                  std::this_thread::yield();
                              work.throwIfStopped();
                          },
                      .done = [&](const std::exception_ptr& failure) { stopped = FileWorkQueue::wasStopped(failure); }});
    fileWork.enqueue({.title = QStringLiteral("Duplicating “Small”"), .work = [](const FileWork&) {}, .done = {}});
    const auto texts = [&] {
        QStringList shown;
        if (QVNotice* notice = detail().fileWorkNotice()) {
            for (const QLabel* label : notice->findChildren<QLabel*>())
                shown.append(label->text());
        }
        return shown;
    };
    ASSERT_TRUE(test::waitUntil([&] { return texts().contains("25% done. 1 more waits its turn."); })) << texts().join(" | ").toStdString();
    EXPECT_TRUE(texts().contains("Importing “Big”"));

    // The window answers while the work runs: its Cancel stops it, and the next goes on.
    QTest::mouseClick(detail().fileWorkNotice()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return stopped.has_value(); }));
    EXPECT_TRUE(*stopped);
    ASSERT_TRUE(test::waitUntil([&] { return fileWork.isIdle() && !detail().fileWorkNotice(); }));
}

} // namespace
} // namespace qv
