// The main menu of the program's own windows from the keyboard, in each language, and which of its
// commands can act in the window in front.
#include "shell/AppDelegate.h"

#include "AppSettings.h"
#include "PreferenceStore.h"
#include "QVLocalization.h"
#include "QVLocalized.h"
#include "TestEnvironment.h"
#include "editor/EditorModel.h"
#include "editor/tests/EditorTestSupport.h"
#include "editorview/StepListView.h"
#include "editorwindow/EditorMainWindow.h"
#include "editorwindow/EditorWindowController.h"
#include "library/tests/FakePackagePanels.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace qv {
namespace {

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(markerPath());
        settings.setStorageRoot(library.path());
        settings.setHasCompletedOnboarding(true);
        settings.setShowsMenuBarItem(false);
        settings.setUsesGlobalHotKeys(false); // no key of the test desktop is grabbed
    }
    void TearDown() override
    {
        delegate.reset();
        QFile::remove(markerPath());
        test::storeLanguageChoice(QStringLiteral("en"));
        QVLocalization::reload();
    }

    static QString markerPath() { return LaunchIncidentTracker::defaultRoot() + QStringLiteral("/active-launch.json"); }

    // The program as it starts, with the library window in front.
    QMainWindow& launch()
    {
        AppDelegate::Parts parts = AppDelegate::Parts::standard();
        parts.projectPackagePanels = [this] { return panels.panels(); };
        delegate = std::make_unique<AppDelegate>(parts, settings);
        delegate->applicationDidFinishLaunching();
        auto* window = qobject_cast<QMainWindow*>(delegate->windowController().window());
        EXPECT_TRUE(window);
        activate(*window);
        return *window;
    }

    // An editor of a guide of two steps, in front.
    EditorWindowController& openEditor()
    {
        const CaptureSession session = test::sessionWith({test::clickStep("Open the menu"), test::clickStep("Choose Print")});
        delegate->store().create(session);
        delegate->openEditor(session);
        auto& editor = dynamic_cast<EditorWindowController&>(*delegate->editors().at(session.id));
        activate(*editor.window());
        EXPECT_TRUE(test::waitUntil([&] { return delegate->activeEditor() == &editor; }));
        return editor;
    }

    static void activate(QWidget& window)
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    static void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == &window ? focused : &window, key, modifiers);
        QCoreApplication::processEvents();
    }

    // Escape until no menu is open and the bar has let go of the keyboard.
    static void closeMenus()
    {
        for (int count = 0; count < 4 && openMenu(); ++count) {
            QTest::keyClick(openMenu(), Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget()))
            QTest::keyClick(bar, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }

    // The item of a window's menus titled `title`.
    static QAction* item(QMainWindow& window, const QString& title)
    {
        for (QAction* menu : window.menuBar()->actions()) {
            for (QAction* action : menu->menu()->actions()) {
                if (action->text() == title)
                    return action;
            }
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        static QAction none;
        return &none;
    }

    QTemporaryDir library{test::isolatedHome() + QStringLiteral("/library-XXXXXX")};
    PreferenceStore preferences{QStringLiteral("app.quillora.mac"), library.filePath(QStringLiteral(".preferences"))};
    AppSettings settings{preferences};
    test::FakePackagePanels panels;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(MainMenuTest, TheLibraryWindowShowsWithItsMenuBarInPlace)
{
    AppDelegate::Parts parts = AppDelegate::Parts::standard();
    parts.projectPackagePanels = [this] { return panels.panels(); };
    delegate = std::make_unique<AppDelegate>(parts, settings);
    delegate->applicationDidFinishLaunching();
    // As the window's first frame will paint it: nothing may arrive after it shows and move the
    // content down.
    auto* window = qobject_cast<QMainWindow*>(delegate->windowController().window());
    ASSERT_TRUE(window && window->isVisible());
    const QWidget* bar = window->menuWidget();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->height(), 0);
    const QToolBar* toolbar = window->findChild<QToolBar*>();
    ASSERT_TRUE(toolbar);
    EXPECT_GT(toolbar->geometry().top(), bar->geometry().bottom());
}

TEST_F(MainMenuTest, F10AndTheAccessKeysOpenTheMenusInEveryLanguage)
{
    // The access letters: the product's own name, then Capture, File, Edit, Tools, Window.
    const QList<Qt::Key> letters{Qt::Key_Q, Qt::Key_C, Qt::Key_F, Qt::Key_E, Qt::Key_T, Qt::Key_W};
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("ja")}) {
        SCOPED_TRACE(language.toStdString());
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        QMainWindow& window = launch();
        const QList<QAction*> menus = window.menuBar()->actions();
        ASSERT_EQ(menus.size(), letters.size());
        for (qsizetype index = 0; index < menus.size(); ++index) {
            const QString title = menus[index]->text();
            EXPECT_EQ(QKeySequence::mnemonic(title), QKeySequence(Qt::ALT | letters[index])) << title.toStdString();
            // Titles without Latin letters carry theirs in brackets after the words, "文件(&F)".
            if (language != QStringLiteral("en") && index > 0) {
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^[^A-Za-z]+\\(&[A-Z]\\)$")).match(title).hasMatch())
                    << title.toStdString();
            }
        }

        // F10 opens the first menu with its first item chosen.
        press(window, Qt::Key_F10);
        ASSERT_TRUE(test::waitUntil([&] { return openMenu() == menus[0]->menu(); }));
        EXPECT_EQ(openMenu()->activeAction(), menus[0]->menu()->actions().constFirst());
        closeMenus();

        // Alt and each letter open that menu.
        for (qsizetype index = 0; index < menus.size(); ++index) {
            press(window, letters[index], Qt::AltModifier);
            EXPECT_TRUE(test::waitUntil([&] { return openMenu() == menus[index]->menu(); })) << index;
            closeMenus();
        }

        // A command without a shortcut is reached with the keys alone.
        EditorWindowController& editor = openEditor();
        press(*editor.window(), Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(test::waitUntil([&] { return openMenu() != nullptr; }));
        const QString exportProject = QVLocalized(QStringLiteral("menu.exportProject"));
        for (int count = 0; count < 6 && openMenu()->activeAction() && openMenu()->activeAction()->text() != exportProject;
             ++count)
            QTest::keyClick(openMenu(), Qt::Key_Down);
        ASSERT_TRUE(openMenu()->activeAction());
        ASSERT_EQ(openMenu()->activeAction()->text(), exportProject);
        const std::size_t before = panels.requests.size();
        QTest::keyClick(openMenu(), Qt::Key_Return);
        EXPECT_TRUE(test::waitUntil([&] { return panels.requests.size() == before + 1; }));
        delegate.reset();
    }
}

TEST_F(MainMenuTest, AMenuOpenedByItsAccessKeyStaysOpenWhenItsOwnAltPressArrivesLate)
{
    QMainWindow& window = launch();
    QMenu* edit = window.menuBar()->actions().at(3)->menu();
    press(window, Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(test::waitUntil([&] { return openMenu() == edit; }));
    // With the accessibility bus on, Qt holds each key press until the bus has seen it, while the
    // letter's shortcut acts at once: the Alt press that came first is handed back to the window
    // after the menu has opened.
    QCoreApplication::postEvent(window.windowHandle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(openMenu(), edit);
    // Alt pressed while the menu is open still closes it.
    if (openMenu())
        QTest::keyClick(openMenu(), Qt::Key_Alt);
    EXPECT_TRUE(test::waitUntil([&] { return openMenu() == nullptr; }));
    closeMenus();
}

TEST_F(MainMenuTest, CommandsThatCannotActInTheWindowInFrontAreGreyed)
{
    QMainWindow& library = launch();
    const QStringList editorCommands{QVLocalized("menu.undo"), QVLocalized("menu.redo"), QVLocalized("menu.deleteMark"),
        QVLocalized("menu.duplicateStep"), QVLocalized("menu.mergeSteps"), QVLocalized("menu.insertNote"),
        QVLocalized("menu.insertSection"), QVLocalized("menu.export"), QVLocalized("menu.exportProject"),
        title(EditorTool::arrow)};
    const auto enabled = [](QMainWindow& window, const QStringList& titles) {
        QStringList on;
        for (const QString& title : titles) {
            if (item(window, title)->isEnabled())
                on.append(title);
        }
        return on;
    };
    // With the library in front no editor command acts, nor Finish Capture without a capture.
    EXPECT_EQ(enabled(library, editorCommands), QStringList());
    EXPECT_FALSE(item(library, QVLocalized("capture.finish"))->isEnabled());
    EXPECT_EQ(enabled(library, {QVLocalized("menu.newCapture"), QVLocalized("menu.importProject"), QVLocalized("menu.settings")}).size(), 3);

    // In front, the editor's commands follow its selection and history as they change, before any
    // menu opens: a shortcut acts only while its item is enabled.
    EditorWindowController& editor = openEditor();
    QMainWindow& window = *editor.window();
    editor.model().setSelectedStepIDs({});
    EXPECT_EQ(enabled(window, editorCommands),
        (QStringList{QVLocalized("menu.insertNote"), QVLocalized("menu.insertSection"), QVLocalized("menu.export"),
            QVLocalized("menu.exportProject"), title(EditorTool::arrow)}));
    editor.model().setSelectedStepID(editor.model().session().steps[0].id);
    window.findChild<StepListView*>()->setFocus();
    EXPECT_TRUE(item(window, QVLocalized("menu.duplicateStep"))->isEnabled());
    EXPECT_TRUE(item(window, QVLocalized("menu.mergeSteps"))->isEnabled());
    EXPECT_FALSE(item(window, QVLocalized("menu.undo"))->isEnabled());
    press(window, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(editor.model().session().steps.size(), 3u);
    EXPECT_TRUE(item(window, QVLocalized("menu.undo"))->isEnabled());
    EXPECT_FALSE(item(window, QVLocalized("menu.redo"))->isEnabled());
    press(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.model().session().steps.size(), 2u);
    EXPECT_TRUE(item(window, QVLocalized("menu.redo"))->isEnabled());

    // Back in front, the library greys them again; its shortcuts do nothing.
    activate(library);
    EXPECT_EQ(enabled(library, editorCommands), QStringList());
    press(library, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.model().session().steps.size(), 2u);
}

} // namespace
} // namespace qv
