#include "library/LibraryPresenter.h"
#include "LibraryTestSupport.h"

#include "ExampleProjectCatalog.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>

namespace qv {
namespace {

using test::session;
using test::step;

class LibraryPresenterTest : public ::testing::Test {
protected:
    test::LibraryFixture fixture;
    std::vector<QString> opened;
    int newCaptures = 0;
    QSet<QUuid> busy;

    LibraryPresenter& presenter()
    {
        if (!m_presenter) {
            LibraryActions actions{
                .newCapture = [this] { ++newCaptures; },
                .openSession = [this](const SessionSummary& session) { opened.push_back(session.name); },
                .isBusy = [this](const QUuid& id) { return busy.contains(id); },
            };
            m_presenter = std::make_unique<LibraryPresenter>(fixture.library(), fixture.state(), fixture.permissions,
                                                             actions);
        }
        return *m_presenter;
    }

    SessionSummary add(CaptureSession session) { return SessionSummary::of(fixture.folder.add(std::move(session))); }

private:
    std::unique_ptr<LibraryPresenter> m_presenter;
};

std::vector<QString> titles(const SidebarSection& section)
{
    std::vector<QString> result;
    for (const SidebarRow& row : section.rows)
        result.push_back(row.title + (row.count ? "=" + QString::number(*row.count) : QString()));
    return result;
}

TEST_F(LibraryPresenterTest, TheSidebarCountsModesAndTagsAndShowsTagsOnlyWhenThereAreAny)
{
    CaptureSession video = session("Video", 1);
    video.mode = CaptureMode::screenRecording;
    add(video);
    const SessionSummary tagged = add(session("Tagged", 2, {"Work"}));
    add(session("Lower", 3, {"work"}));

    auto sections = presenter().sidebarSections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(titles(sections[0]), (std::vector<QString>{"Step by step=2", "Screen recording=1"}));
    EXPECT_EQ(titles(sections[1]), (std::vector<QString>{"All guides", "History"}));
    EXPECT_EQ(titles(sections[2]), (std::vector<QString>{"Work=2"}));
    EXPECT_TRUE(sections[0].rows[0].isSelected);

    // Counts ignore the search text.
    fixture.state().setSearchText("nothing matches this");
    EXPECT_EQ(presenter().sessionCount(SidebarItem::actionDriven()), 2);

    presenter().deleteTag("WORK");
    EXPECT_EQ(presenter().sidebarSections().size(), 2u);
    EXPECT_TRUE(fixture.library().session(tagged.id)->tags.isEmpty());
}

TEST_F(LibraryPresenterTest, ASelectedTagThatDisappearsGivesWayToAllProjects)
{
    const SessionSummary a = add(session("A", 1, {"Work", "Other"}));
    const SessionSummary b = add(session("B", 2, {"work"}));
    presenter().select(SidebarItem::tag("Work"));

    // Another session still carries it, in another case: the selection stays.
    presenter().removeTag(b.id, "work");
    EXPECT_EQ(fixture.state().selection(), SidebarItem::tag("Work"));
    // Deleting another tag leaves the selection alone.
    presenter().deleteTag("Other");
    EXPECT_EQ(fixture.state().selection(), SidebarItem::tag("Work"));
    // The last one goes.
    presenter().removeTag(a.id, "WORK");
    EXPECT_EQ(fixture.state().selection(), SidebarItem::allProjects());
}

TEST_F(LibraryPresenterTest, TheCountLineTakesItsFilteredFormForAnySearchText)
{
    add(session("Alpha", 1));
    add(session("Beta", 2));
    EXPECT_EQ(presenter().headerTitle(), "Step by step");
    EXPECT_EQ(presenter().subtitle(), "2 guides");
    fixture.state().setSearchText(" ");
    EXPECT_EQ(presenter().subtitle(), "0 of 2 guides");
    fixture.state().setSearchText("alp");
    EXPECT_EQ(presenter().subtitle(), "1 of 2 guides");
    presenter().select(SidebarItem::tag("Mine"));
    EXPECT_EQ(presenter().headerTitle(), "Mine");
}

TEST_F(LibraryPresenterTest, TheContentIsChosenInOrder)
{
    auto content = [&] { return presenter().content(); };
    EXPECT_EQ(content(), LibraryContent::firstUse);
    fixture.state().setSearchText("x");
    presenter().select(SidebarItem::screenRecording());
    EXPECT_EQ(content(), LibraryContent::firstUse); // whatever the search and the selection
    add(session("Guide"));
    fixture.library().reload();
    EXPECT_EQ(content(), LibraryContent::noMatch); // a search, even in an empty scope
    fixture.state().setSearchText("");
    EXPECT_EQ(content(), LibraryContent::scopeEmpty);
    presenter().select(SidebarItem::history());
    EXPECT_EQ(content(), LibraryContent::sessions);
}

TEST_F(LibraryPresenterTest, WhileTheFirstGuidesShowNothingIsCountedOrToldAboutTheWholeLibrary)
{
    std::vector<CaptureSession> guides;
    for (int i = 0; i < 100; ++i)
        guides.push_back(session(QStringLiteral("Guide %1").arg(i), i, {"Docs"}));
    guides[1].isFinished = false; // among the first shown: an interrupted draft
    fixture.folder.addMany(guides);
    test::HeldReading held;
    LibraryModel library(fixture.folder.store(), [](const QString&) {}, held.preparation());
    LibraryPresenter reading(library, fixture.state(), fixture.permissions, {});
    ASSERT_TRUE(test::waitUntil([&] { return held.listed() && !library.sessions().empty(); }, std::chrono::minutes(1)));

    EXPECT_EQ(reading.content(), LibraryContent::sessions);
    EXPECT_EQ(reading.filteredSessions().front()->name, "Guide 0");
    ASSERT_FALSE(reading.drafts().empty()) << "the draft is shown";
    fixture.state().setSearchText("no such guide");
    EXPECT_EQ(reading.content(), LibraryContent::loading) << "no match is known only at the end";
    fixture.state().setSearchText("");
    EXPECT_EQ(reading.sessionCount(SidebarItem::actionDriven()), std::nullopt);
    EXPECT_EQ(reading.subtitle(), "");
    EXPECT_EQ(reading.sidebarSections().size(), 2u) << "no tags before they are all counted";
    EXPECT_FALSE(reading.draftNotice());

    held.release();
    ASSERT_TRUE(test::waitUntil([&] { return library.isLoaded(); }, std::chrono::minutes(1)));
    EXPECT_EQ(reading.sessionCount(SidebarItem::actionDriven()), 100);
    EXPECT_EQ(reading.subtitle(), "100 guides");
    ASSERT_EQ(reading.sidebarSections().size(), 3u);
    EXPECT_EQ(titles(reading.sidebarSections()[2]), (std::vector<QString>{"Docs=100"}));
    EXPECT_TRUE(reading.draftNotice());
}

TEST_F(LibraryPresenterTest, TheFirstCardsShownKeepTheirPlacesAsMoreGuidesArrivePinnedOldOnesAmongThem)
{
    std::vector<CaptureSession> guides;
    for (int i = 0; i < 150; ++i) {
        const int minutesAgo = i * 37 % 150; // folders in no order of date
        guides.push_back(session(QStringLiteral("Guide %1").arg(i), minutesAgo));
        guides.back().isPinned = minutesAgo == 140 || minutesAgo == 149;
    }
    fixture.folder.addMany(guides);
    LibraryModel library(fixture.folder.store(), [](const QString&) {});
    LibraryPresenter reading(library, fixture.state(), fixture.permissions, {});
    const auto shownNames = [&] {
        std::vector<QString> names;
        for (const SessionSummary* shown : reading.filteredSessions())
            names.push_back(shown->name);
        return names;
    };
    std::vector<std::vector<QString>> shownWhileReading;
    QObject::connect(&library, &LibraryModel::sessionsChanged, [&] {
        if (!library.isLoaded())
            shownWhileReading.push_back(shownNames());
    });
    ASSERT_TRUE(test::waitUntil([&] { return library.isLoaded(); }, std::chrono::minutes(1)));

    const std::vector<QString> whole = shownNames();
    ASSERT_EQ(whole.size(), 150u);
    ASSERT_FALSE(shownWhileReading.empty());
    EXPECT_EQ(std::vector<QString>(shownWhileReading.front().begin(), shownWhileReading.front().begin() + 2),
              std::vector<QString>(whole.begin(), whole.begin() + 2))
        << "the pinned guides lead the first cards";
    for (const std::vector<QString>& shown : shownWhileReading)
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), whole.begin())) << "cards shown keep their places";
}

TEST_F(LibraryPresenterTest, EmptyStatesOfferACaptureOnlyWhereOneCanStart)
{
    LibraryEmptyState firstUse = presenter().emptyState(LibraryContent::firstUse);
    EXPECT_TRUE(firstUse.offersCapture);
    EXPECT_TRUE(firstUse.offersExample);
    EXPECT_EQ(firstUse.minimumHeight, 280);

    const std::pair<SidebarItem, bool> scopes[] = {
        {SidebarItem::actionDriven(), true}, {SidebarItem::screenRecording(), true},
        {SidebarItem::allProjects(), false}, {SidebarItem::history(), false}, {SidebarItem::tag("T"), false}};
    for (const auto& [item, offers] : scopes) {
        presenter().select(item);
        const LibraryEmptyState state = presenter().emptyState(LibraryContent::scopeEmpty);
        EXPECT_EQ(state.offersCapture, offers) << int(item.kind);
        EXPECT_EQ(state.systemImage, symbol(item));
        EXPECT_FALSE(state.offersExample);
    }

    fixture.setPermission(PermissionKind::screenRecording, PermissionStatus::denied);
    presenter().select(SidebarItem::actionDriven());
    EXPECT_FALSE(presenter().emptyState(LibraryContent::scopeEmpty).offersCapture);
    firstUse = presenter().emptyState(LibraryContent::firstUse);
    EXPECT_FALSE(firstUse.offersCapture);
    EXPECT_TRUE(firstUse.offersExample);
}

TEST_F(LibraryPresenterTest, ThePermissionNoticeNamesTheFirstMissingPermission)
{
    EXPECT_FALSE(presenter().permissionNotice());
    fixture.setPermission(PermissionKind::inputMonitoring, PermissionStatus::notDetermined);
    ASSERT_TRUE(presenter().permissionNotice());
    EXPECT_EQ(presenter().permissionNotice()->permission, PermissionKind::inputMonitoring);
    fixture.setPermission(PermissionKind::accessibility, PermissionStatus::denied);
    fixture.setPermission(PermissionKind::screenRecording, PermissionStatus::denied);
    const LibraryNotice notice = *presenter().permissionNotice();
    EXPECT_EQ(notice.permission, PermissionKind::screenRecording);
    EXPECT_EQ(notice.title, "Screenshots are not available");

    fixture.permissionSystem->requestGrants = true;
    presenter().performNoticeAction(notice);
    EXPECT_EQ(fixture.permissionSystem->requested, QList<PermissionKind>{PermissionKind::screenRecording});
    EXPECT_EQ(presenter().permissionNotice()->permission, PermissionKind::accessibility);
}

TEST_F(LibraryPresenterTest, DraftsLeaveOutTheSessionUnderCapture)
{
    CaptureSession first = session("First draft", 1, {}, {step("Click"), step("Note")});
    first.steps[1].kind = ActionKind::note;
    first.isFinished = false;
    const SessionSummary firstListed = add(first);
    CaptureSession second = session("Second draft", 2);
    second.isFinished = false;
    const SessionSummary secondListed = add(second);

    EXPECT_EQ(presenter().draftNotice()->message, "2 captures stopped before they were finished.");
    presenter().setCaptureStatus({.state = CaptureCoordinator::State::capturing, .stepCount = 1, .sessionID = second.id});
    EXPECT_FALSE(presenter().isInterrupted(secondListed));
    EXPECT_TRUE(presenter().isInterrupted(firstListed));
    EXPECT_EQ(presenter().draftNotice()->message,
              "“First draft” stopped before it was finished (1 step). Open it to keep what was captured.");

    presenter().performNoticeAction(*presenter().draftNotice());
    EXPECT_EQ(opened, std::vector<QString>{"First draft"});

    presenter().setCaptureStatus({});
    EXPECT_TRUE(presenter().isInterrupted(secondListed));
}

TEST_F(LibraryPresenterTest, OnlyTheNewestSessionOfTheWholeLibraryIsNewest)
{
    const SessionSummary newest = add(session("Newest", 1, {"A"}));
    const SessionSummary older = add(session("Older", 2));
    EXPECT_TRUE(presenter().isNewest(newest));
    EXPECT_FALSE(presenter().isNewest(older));
}

TEST_F(LibraryPresenterTest, DeletingClearsOnlyItsOwnSelectionAndSparesBusySessions)
{
    const SessionSummary a = add(session("A", 1));
    const SessionSummary b = add(session("B", 2));
    const SessionSummary open = add(session("Open in an editor", 3));
    busy.insert(open.id);
    presenter().selectSession(a.id);

    presenter().deleteSession(b);
    EXPECT_EQ(presenter().selectedSessionID(), a.id);
    EXPECT_EQ(fixture.library().sessions().size(), 2u);

    EXPECT_FALSE(presenter().canChange(open));
    presenter().deleteSession(open);
    EXPECT_TRUE(QDir(fixture.folder.store().directory(open.id)).exists());

    presenter().deleteSession(a);
    EXPECT_FALSE(presenter().selectedSessionID());
    EXPECT_EQ(fixture.library().sessions().size(), 1u);
}

TEST_F(LibraryPresenterTest, TheExampleOpensOnceInstalledAndAFailureBecomesTheAlertText)
{
    presenter().openExampleProject();
    presenter().openExampleProject();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(fixture.library().sessions().size(), 1u);

    // A folder of the example's id that cannot be read is never rebuilt.
    const QString manifest = fixture.folder.store().manifestURL(ExampleProjectCatalog::projectID());
    test::writeAll(manifest, "{ not json");
    QSignalSpy errors(&presenter(), &LibraryPresenter::exampleInstallErrorChanged);
    presenter().openExampleProject();
    EXPECT_EQ(opened.size(), 2u);
    ASSERT_TRUE(presenter().exampleInstallError());
    EXPECT_TRUE(presenter().exampleInstallError()->startsWith("The library already holds a folder"));
    presenter().clearExampleInstallError();
    EXPECT_FALSE(presenter().exampleInstallError());
    EXPECT_EQ(errors.count(), 2);
}

TEST_F(LibraryPresenterTest, EveryAppMenuCommandClosesTheMenuFirst)
{
    QStringList calls;
    LibraryActions actions;
    bool menuOpenDuringCommand = true;
    std::unique_ptr<LibraryPresenter> withMenu;
    auto record = [&](const char* name) {
        return [&, name] {
            calls.append(QString::fromLatin1(name));
            menuOpenDuringCommand = withMenu->isShowingAppMenu();
        };
    };
    actions.openSettings = record("settings");
    actions.reopenWizard = record("wizard");
    actions.checkForUpdates = record("updates");
    actions.sendFeedback = record("feedback");
    actions.revealStorage = record("reveal");
    actions.showAbout = record("about");
    withMenu = std::make_unique<LibraryPresenter>(fixture.library(), fixture.state(), fixture.permissions, actions);
    using Command = LibraryPresenter::AppMenuCommand;
    for (const Command command : {Command::settings, Command::permissions, Command::checkForUpdates, Command::feedback,
                                  Command::revealProjects, Command::about}) {
        withMenu->setShowingAppMenu(true);
        withMenu->perform(command);
        EXPECT_FALSE(menuOpenDuringCommand);
    }
    EXPECT_EQ(calls, (QStringList{"settings", "wizard", "updates", "feedback", "reveal", "about"}));
}

TEST_F(LibraryPresenterTest, TheVersionLineNeedsAVersion)
{
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion({});
    EXPECT_EQ(LibraryPresenter::versionString(), "");
    QCoreApplication::setApplicationVersion("1.4.2");
    EXPECT_EQ(LibraryPresenter::versionString(), "Version 1.4.2");
    QCoreApplication::setApplicationVersion(before);
}

TEST_F(LibraryPresenterTest, AGuideOpenInAnEditorIsNotChangedByTheLibrary)
{
    // Its editor's next save would undo whatever the library wrote.
    CaptureSession open = session("Open in an editor", 1, {"Docs"});
    open.isFinished = false;
    add(open);
    const SessionSummary other = add(session("Other", 2, {"docs"}));
    busy.insert(open.id);
    const QByteArray before = test::readAll(fixture.folder.store().manifestURL(open.id));

    presenter().rename(open.id, "New name");
    presenter().addTag(open.id, "Team");
    presenter().removeTag(open.id, "Docs");
    presenter().keepDraft(open.id);
    presenter().togglePinned(open.id);
    presenter().deleteTag("Docs"); // taken from the others only
    EXPECT_EQ(test::readAll(fixture.folder.store().manifestURL(open.id)), before);
    EXPECT_EQ(fixture.library().session(open.id)->tags, QStringList{"Docs"});
    EXPECT_TRUE(fixture.library().session(other.id)->tags.isEmpty());

    busy.clear(); // its editor has closed
    presenter().rename(open.id, "New name");
    EXPECT_EQ(fixture.library().session(open.id)->name, "New name");
}

} // namespace
} // namespace qv
