#include "library/LibraryMainWindow.h"
#include "library/SessionCollectionView.h"
#include "library/SessionItemView.h"
#include "LibraryWindowTestSupport.h"

#include "KeyboardWalk.h"
#include "QVFocusMark.h"
#include "QVSidebarRow.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>

namespace qv {
namespace {

using test::LibraryWindowTest;
using test::pressKey;
using test::tabTo;
using test::session;

class LibraryKeyboardTest : public LibraryWindowTest {
protected:
    QWidget& shownWindow()
    {
        controller().show();
        QWidget& window = *controller().window();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // An active window reads the library again in the background: guides stored since the
        // last reading take the keyboard only once they have arrived.
        const std::size_t stored = fixture.folder.storedCount();
        EXPECT_TRUE(test::waitUntil([&] { return fixture.library().sessions().size() == stored; }))
            << fixture.library().sessions().size() << " of " << stored << " guides shown";
        return window;
    }

    QString selectedName()
    {
        const std::optional<QUuid> id = controller().presenter().selectedSessionID();
        for (const SessionSummary& stored : fixture.library().sessions()) {
            if (id && stored.id == *id)
                return stored.name;
        }
        return {};
    }

    // The card or row of the guide named so, when it exists (only those in view do).
    SessionItemView* shownItem(const QString& name)
    {
        for (SessionItemView* view : detail().sessions()->visibleItems()) {
            if (view->item().session.name == name)
                return view;
        }
        return nullptr;
    }

    QMenu* openMenu()
    {
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Chooses the entry of the open menu titled `title` with the arrow keys and Return.
    bool choose(const QString& title)
    {
        QMenu* menu = openMenu();
        if (!menu)
            return false;
        for (int count = 0; count < 20; ++count) {
            if (menu->activeAction() && menu->activeAction()->text() == title) {
                QTest::keyClick(menu, Qt::Key_Return);
                QCoreApplication::processEvents();
                return true;
            }
            QTest::keyClick(menu, Qt::Key_Down);
        }
        return false;
    }
};

TEST_F(LibraryKeyboardTest, TheEmptyLibrarysButtonsAreReachedAndMarked)
{
    const test::KeyboardWalk walk = test::walkKeyboard(shownWindow());
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
    EXPECT_TRUE(walk.reaches(QStringLiteral("Open the Example"))) << walk.report().toStdString();
}

TEST_F(LibraryKeyboardTest, EveryControlIsNamedAndReachedInBothPresentations)
{
    fixture.folder.add(session("Pinned guide", 1, {"Docs", "Work", "Team"}, {test::step("Click")}));
    addSessions(4);
    for (const LibraryViewMode mode : {LibraryViewMode::grid, LibraryViewMode::list}) {
        controller().state().setViewMode(mode);
        QWidget& window = shownWindow();
        const test::KeyboardWalk walk = test::walkKeyboard(window);
        EXPECT_TRUE(walk.problems.isEmpty()) << toString(mode).toStdString() << "\n" << walk.report().toStdString();
        for (const char* name : {"Search guides, tags, steps", "New Capture", "Grid", "List", "Guides"})
            EXPECT_TRUE(walk.reaches(QString::fromUtf8(name))) << name << "\n" << walk.report().toStdString();
    }
}

TEST_F(LibraryKeyboardTest, TabGoesFromTheSearchFieldAndNewCaptureThroughTheSidebarToTheGuides)
{
    addSessions(3);
    const auto expectLayoutOrder = [this](QWidget& window, const char* when) {
        const test::KeyboardWalk walk = test::walkKeyboard(window);
        const std::vector<QWidget*> stops = walk.stopsFrom(controller().searchField());
        ASSERT_GE(stops.size(), 4u) << when << "\n" << walk.report().toStdString();
        EXPECT_EQ(stops[1], static_cast<QWidget*>(controller().newCaptureButton())) << when << "\n" << walk.report().toStdString();
        // The sidebar from top to bottom, its application menu last, then the guides' controls.
        const auto at = [&](const QWidget* stop) { return std::find(stops.begin(), stops.end(), stop) - stops.begin(); };
        const auto appMenu = at(sidebar().appMenuButton());
        for (QWidget* stop : stops) {
            if (sidebar().isAncestorOf(stop)) {
                EXPECT_LE(at(stop), appMenu) << when << " " << stop->objectName().toStdString();
            } else if (detail().isAncestorOf(stop)) {
                EXPECT_GT(at(stop), appMenu) << when << " " << stop->objectName().toStdString();
            }
        }
    };
    QWidget& window = shownWindow();
    expectLayoutOrder(window, "shown");

    // A new tag makes the sidebar's rows anew.
    fixture.folder.add(session("Tagged", 9, {"Work"}));
    Q_EMIT controller().window()->becameActive();
    ASSERT_TRUE(test::waitUntil([&] { return sidebar().row(SidebarItem::tag(QStringLiteral("Work"))) != nullptr; }));
    expectLayoutOrder(window, "rows made anew");

    // A window opened afresh starts at the search field.
    closeWindow();
    QWidget& again = shownWindow();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(controller().searchField()));
    pressKey(again, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(controller().newCaptureButton()));
}

TEST_F(LibraryKeyboardTest, TheAppMenuRunsACommandWithKeysOnly)
{
    QWidget& window = shownWindow();
    pressKey(window, Qt::Key_Tab);
    ASSERT_TRUE(tabTo(window, sidebar().appMenuButton()));
    pressKey(window, Qt::Key_Space);
    QWidget* popup = sidebar().appMenuPopup();
    ASSERT_TRUE(popup && popup->isVisible());
    EXPECT_TRUE(test::accessibilityProblems(*popup).isEmpty()) << test::accessibilityProblems(*popup).join('\n').toStdString();
    // The first command has the focus; Tab and Shift+Tab move among the commands.
    const QList<QVSidebarRow*> rows = popup->findChildren<QVSidebarRow*>(QStringLiteral("library.appMenu.command"));
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(QApplication::focusWidget(), rows[0]);
    EXPECT_TRUE(QVFocusMark::isShown(*rows[0]));
    pressKey(*popup, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), rows[1]);
    pressKey(*popup, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), rows[0]);
    pressKey(*popup, Qt::Key_Return);
    EXPECT_EQ(commands, QStringList{"settings"});
    EXPECT_FALSE(sidebar().appMenuPopup());

    // Escape closes the menu and gives the focus back to its button.
    pressKey(window, Qt::Key_Space);
    ASSERT_TRUE(sidebar().appMenuPopup());
    pressKey(*sidebar().appMenuPopup(), Qt::Key_Escape);
    EXPECT_FALSE(sidebar().appMenuPopup());
    EXPECT_EQ(QApplication::focusWidget(), sidebar().appMenuButton());
}

TEST_F(LibraryKeyboardTest, AGuideIsOpenedRenamedAndDeletedWithKeysOnly)
{
    addSessions(6);
    QWidget& window = shownWindow();
    ASSERT_TRUE(tabTo(window, detail().sessions()));
    SessionCollectionView& guides = *detail().sessions();

    // Entering the guides selects the first; the arrows move over the grid, row by row.
    EXPECT_EQ(selectedName(), "Guide 0");
    pressKey(window, Qt::Key_Right);
    EXPECT_EQ(selectedName(), "Guide 1");
    const int columns = SessionCollectionView::columns(guides.width());
    ASSERT_GT(columns, 1);
    pressKey(window, Qt::Key_Down);
    EXPECT_EQ(selectedName(), QStringLiteral("Guide %1").arg(1 + columns));
    pressKey(window, Qt::Key_End);
    EXPECT_EQ(selectedName(), "Guide 5");
    pressKey(window, Qt::Key_Home);
    EXPECT_EQ(selectedName(), "Guide 0");
    pressKey(window, Qt::Key_Left); // nothing before the first
    EXPECT_EQ(selectedName(), "Guide 0");

    // Return opens the selected guide.
    pressKey(window, Qt::Key_Right);
    pressKey(window, Qt::Key_Return);
    ASSERT_EQ(opened, (std::vector<QString>{"Guide 1"}));

    // The menu key opens its menu at the card, its first entry chosen; Rename asks for the name,
    // typed and confirmed with Return.
    pressKey(window, Qt::Key_Menu);
    ASSERT_TRUE(openMenu());
    const SessionItemView* card = nullptr;
    for (SessionItemView* view : guides.visibleItems()) {
        if (view->item().session.name == "Guide 1")
            card = view;
    }
    ASSERT_TRUE(card);
    EXPECT_TRUE(QRect(card->mapToGlobal(QPoint()), card->size()).contains(openMenu()->pos()));
    ASSERT_FALSE(openMenu()->actions().isEmpty());
    EXPECT_EQ(openMenu()->activeAction(), openMenu()->actions().constFirst());
    ASSERT_TRUE(choose("Rename…"));
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeModalWidget() != nullptr; }));
    QWidget* dialog = QApplication::activeModalWidget();
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field) << "the name field has the focus";
    field->selectAll();
    QTest::keyClicks(field, "Renamed by keys");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !dialog->isVisible(); }));
    ASSERT_TRUE(test::waitUntil([&] { return selectedName() == "Renamed by keys"; }));
    // Here no window manager gives the window back its activation when the dialog goes.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), &guides) << "the focus comes back to the guides";

    // Shift+F10 opens the same menu; Delete removes the guide at once.
    const std::size_t before = fixture.library().sessions().size();
    pressKey(window, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(choose("Delete"));
    ASSERT_TRUE(test::waitUntil([&] { return fixture.library().sessions().size() == before - 1; }));
    for (const SessionSummary& stored : fixture.library().sessions())
        EXPECT_NE(stored.name, "Renamed by keys");
    EXPECT_EQ(QApplication::focusWidget(), &guides);
}

TEST_F(LibraryKeyboardTest, TabIntoALongLibraryShowsTheGuideItSelects)
{
    controller().state().setSelection(SidebarItem::allProjects());
    addSessions(200);
    for (const LibraryViewMode mode : {LibraryViewMode::grid, LibraryViewMode::list}) {
        SCOPED_TRACE(toString(mode).toStdString());
        closeWindow();
        controller().state().setViewMode(mode);
        QWidget& window = shownWindow();
        ASSERT_TRUE(tabTo(window, detail().sessions()));
        EXPECT_EQ(selectedName(), "Guide 0");
        // Not the middle of the long list of guides, with the selected one far above.
        SessionItemView* selected = shownItem("Guide 0");
        ASSERT_TRUE(selected);
        const QRect onScreen(selected->mapTo(detail().viewport(), QPoint(0, 0)), selected->size());
        EXPECT_TRUE(detail().viewport()->rect().contains(onScreen));
    }
}

TEST_F(LibraryKeyboardTest, TheListMovesByRowsAndKeepsTheSelectedGuideInView)
{
    controller().state().setViewMode(LibraryViewMode::list);
    controller().state().setSelection(SidebarItem::allProjects());
    addSessions(200);
    QWidget& window = shownWindow();
    ASSERT_TRUE(tabTo(window, detail().sessions()));
    pressKey(window, Qt::Key_Down);
    pressKey(window, Qt::Key_Down);
    EXPECT_EQ(selectedName(), "Guide 2");
    pressKey(window, Qt::Key_End);
    EXPECT_EQ(selectedName(), "Guide 199");
    // The selected row exists (only the rows in view do) and shows the focus mark.
    SessionItemView* shown = shownItem("Guide 199");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->showsFocusMark());
    pressKey(window, Qt::Key_PageUp);
    EXPECT_LT(selectedName().mid(6).toInt(), 199);
}

} // namespace
} // namespace qv
