// Pictures of the library window for the gallery of windows: empty, with three guides (as a grid
// and as a list, a capture running), with one guide of one step in each language, with a thousand,
// and the application menu.
#include "QVLabel.h"
#include "library/AppMenuPanel.h"
#include "library/LibraryDetail.h"
#include "library/LibraryMainWindow.h"
#include "library/LibraryPresenter.h"
#include "library/LibraryView.h"
#include "library/LibraryWindowController.h"
#include "library/SessionCollectionView.h"
#include "LibraryTestSupport.h"

#include "Gallery.h"
#include "QVLocalization.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

#include <map>

namespace qv {
namespace {

class LibraryGalleryTest : public ::testing::Test {
protected:
    test::LibraryFixture fixture;
    std::unique_ptr<LibraryWindowController> controller;

    void open()
    {
        controller = std::make_unique<LibraryWindowController>(nullptr, fixture.permissions, fixture.library(),
                                                               fixture.settings(), LibraryWindowCallbacks{},
                                                               fixture.defaults(), [](const QString&) {});
        controller->show();
    }

    // Waits until every card or row in view has the picture it can have.
    void waitForPictures()
    {
        SessionCollectionView* sessions = controller->view()->detail()->sessions();
        ASSERT_TRUE(test::waitUntil([&] {
            const auto views = sessions->visibleItems();
            return std::all_of(views.begin(), views.end(), [&](SessionItemView* view) {
                // A guide with a screenshot waits for its decoded picture; one without has none to wait for.
                return view->item().thumbnail.has_value() || !view->item().session.firstScreenshotFile;
            });
        }));
        QCoreApplication::processEvents();
    }

    void addThreeGuides()
    {
        fixture.library().installExampleProject();
        CaptureSession video = test::session("Record the quarterly review", 30, {"Finance", "Video", "Q3", "Review"},
                                             {test::step("Click"), test::step("Type")});
        video.mode = CaptureMode::screenRecording;
        video.target = CaptureTarget::fullScreen;
        video.isPinned = true;
        fixture.folder.add(video, true);
        CaptureSession draft = test::session("Set up a shared printer", 90, {"IT"}, {test::step("Open settings")});
        draft.isFinished = false;
        fixture.folder.add(draft, true);
        fixture.library().reload();
    }
};

TEST_F(LibraryGalleryTest, AnEmptyLibrary)
{
    fixture.setPermission(PermissionKind::inputMonitoring, PermissionStatus::notDetermined);
    open();
    const auto pictures = test::renderToGallery(*controller->window(), QSize(1280, 800), "library-window-empty");
    EXPECT_EQ(pictures.dark.size(), QSize(1280, 800));
}

TEST_F(LibraryGalleryTest, ThreeGuidesAsAGridAndAsAList)
{
    addThreeGuides();
    open();
    controller->state().setSelection(SidebarItem::allProjects());
    controller->presenter().selectSession(fixture.library().sessions()[1].id);
    controller->presenter().setCaptureStatus({.state = CaptureCoordinator::State::capturing, .stepCount = 7});
    waitForPictures();
    test::renderToGallery(*controller->window(), QSize(1280, 800), "library-window-three");

    controller->state().setViewMode(LibraryViewMode::list);
    waitForPictures();
    test::renderToGallery(*controller->window(), QSize(1280, 800), "library-window-three-list");
}

TEST_F(LibraryGalleryTest, OneGuideOfOneStepInEachLanguage)
{
    CaptureSession draft = test::session("gtk3-widget-factory", 5, {"GTK"}, {test::step("Press Ctrl+A")});
    draft.isFinished = false;
    fixture.folder.add(draft, true);
    fixture.library().reload();
    const std::map<QString, QString> counts{{"en", "1 guide"}, {"zh-Hans", "1 个指南"}, {"ja", "1 件のガイド"}};
    for (const auto& [language, count] : counts) {
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        open();
        controller->presenter().setCaptureStatus({.state = CaptureCoordinator::State::capturing, .stepCount = 1});
        waitForPictures();
        test::renderToGallery(*controller->window(), QSize(1280, 800), "library-window-one-" + language);
        EXPECT_EQ(controller->view()->detail()->subtitleLabel()->text(), count);
        controller.reset();
    }
    test::storeLanguageChoice("en");
    QVLocalization::reload();
}

TEST_F(LibraryGalleryTest, AThousandGuides)
{
    std::vector<CaptureSession> sessions;
    for (int i = 0; i < 1000; ++i)
        sessions.push_back(test::session(QStringLiteral("Guide %1").arg(i + 1), i,
                                         i % 4 == 0 ? QStringList{QStringLiteral("Team %1").arg(i % 12)} : QStringList{},
                                         {test::step("Click"), test::step("Type")}));
    fixture.folder.addMany(sessions);
    open();
    controller->state().setSelection(SidebarItem::history());
    waitForPictures();
    const auto pictures = test::renderToGallery(*controller->window(), QSize(1280, 800), "library-window-thousand");
    EXPECT_EQ(pictures.light.size(), QSize(1280, 800));
}

TEST_F(LibraryGalleryTest, TheApplicationMenu)
{
    QCoreApplication::setApplicationVersion("1.0");
    AppMenuPanel panel(LibraryPresenter::versionString(), {});
    test::renderToGallery(panel, QSize(AppMenuPanel::panelWidth(), panel.sizeHint().height()), "library-app-menu");
}

} // namespace
} // namespace qv
