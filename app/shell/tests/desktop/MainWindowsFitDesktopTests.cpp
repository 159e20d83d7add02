// The library, editor and settings windows on a laptop's screen and on a small one: each starts at its
// size where the screen has room for it, else as large as the screen allows, and all of it on screen
// with its title bar and menu bar: a minimum larger than the screen gives way to it. In each language
// the keys reach every control of the editor and of each settings section and bring it into view. Each
// screen is a headless desktop of its own size.
#include "Gallery.h"
#include "KeyboardWalk.h"
#include "QVLocalization.h"
#include "QVTheme.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "WindowSide.h"
#include "WindowSystem.h"
#include "common/WindowPlacement.h"
#include "editorwindow/EditorMainWindow.h"
#include "editorwindow/EditorWindowController.h"
#include "editorwindow/tests/EditorWindowTestSupport.h"
#include "library/LibraryMainWindow.h"
#include "settingswindow/SettingsPresenter.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindowController.h"
#include "settingswindow/tests/SettingsTestSupport.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

// A window's frame as the X server has it once the window manager has framed it and it stays put.
// (Qt may keep a place the window manager changed without telling it.)
std::optional<QRect> settledFrame(qint64 processID, const QString& title)
{
    std::optional<QRectF> last;
    std::optional<QRect> settled;
    static_cast<void>(test::waitUntil([&] {
        for (const WindowInfo& window : WindowSystem::system().windows()) {
            if (window.processID == processID && window.isOnScreen && window.title == title) {
                if (last == window.frame)
                    settled = window.frame.toRect();
                last = window.frame;
                return settled.has_value();
            }
        }
        return false;
    }, 60s));
    return settled;
}

// Where a window stands on screen, its frame included, once the window manager has placed it.
void expectFits(const char* name, const QRect& frame, QSize content, QSize specified, QSize minimum, const QRect& area)
{
    SCOPED_TRACE(name);
    // The window manager's border may stand a pixel or two outside.
    EXPECT_GE(frame.left(), area.left() - 2) << "the left edge is off screen";
    EXPECT_GE(frame.top(), area.top() - 2) << "the title bar is off screen";
    EXPECT_LE(frame.right(), area.right() + 2) << "wider than the screen";
    EXPECT_LE(frame.bottom(), area.bottom() + 2) << "taller than the screen";
    // As large as it is meant to be where the screen has room, else as large as the screen allows:
    // the border, again, may stand outside, and room for a title bar is kept where the window
    // manager said nothing of its frame before the window showed.
    const QSize room = area.size() - (frame.size() - content);
    EXPECT_GE(content.width(), std::min(minimum.width(), room.width() - 2));
    EXPECT_GE(content.height(), std::min(minimum.height(), room.height() - 2 - WindowPlacement::assumedTitleBarHeight));
    EXPECT_LE(content.width(), std::min(specified.width(), room.width() + 2));
    EXPECT_LE(content.height(), std::min(specified.height(), room.height() + 2));
}

QString screenName()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QString::number(screen.width()) + u'x' + QString::number(screen.height());
}

// The window side, run by the test below in a headless desktop of the screen's size (xcb).
TEST(MainWindowsFitHost, DISABLED_ShowEachMainWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    // The library window, as the program opens it after its wizard.
    test::storePreference(QStringLiteral("hasCompletedOnboarding"), true);
    test::storePreference(QStringLiteral("showsMenuBarItem"), false);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QV_QUILLORA_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const std::optional<QRect> library = settledFrame(program.processId(), QStringLiteral("Quillora"));
    ASSERT_TRUE(library) << "the library window never showed";
    // The window manager's border is a pixel on each side.
    expectFits("library", *library, library->size() - QSize(2, 2), LibraryMainWindow::windowSize,
               LibraryMainWindow::minimumWindowSize, area);
    // As the user sees it, once it has painted.
    const QPoint middle = library->center();
    const QImage screen = test::screenOnceShown(QGuiApplication::primaryScreen()->geometry(), [&](const QImage& shown) {
        return shown.pixelColor(middle).lightness() > 60;
    });
    test::writeToGallery(screen, QStringLiteral("library-window-on-") + screenName(), QVAppearance::light);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(30000));

    // The editor and settings windows, in each language, in the program's own look.
    QVTheme::shared().install();
    QTemporaryDir guides;
    ASSERT_TRUE(guides.isValid());
    const SessionStore store(guides.path());
    CaptureSession session = test::sessionWith({test::clickStep(QStringLiteral("Open the settings"), "shot-1.png", 2),
                                                test::clickStep(QStringLiteral("Choose General"), "shot-2.png", 9)});
    session.recordingFile = QStringLiteral("recording.mp4");
    session.recordingDuration = 12;
    store.create(session);
    test::writeMockScreen(store, session.id, QStringLiteral("shot-1.png"), QColor(0x2563EB), 0);
    test::writeMockScreen(store, session.id, QStringLiteral("shot-2.png"), QColor(0x17A34A), 1);
    for (const QString& language : QVLocalization::languages()) {
        SCOPED_TRACE(language.toStdString());
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        {
            EditorWindowController editor(session, store, [](const QUuid&) {});
            editor.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.window()));
            // It opens zoomed to the screen's area; un-zoomed it has its first size.
            const std::optional<QRect> zoomed = settledFrame(QCoreApplication::applicationPid(), session.name);
            ASSERT_TRUE(zoomed) << "the editor window never showed";
            EXPECT_TRUE(editor.window()->isMaximized());
            expectFits("editor", *zoomed, editor.window()->size(), area.size(), EditorWindowController::minimumSize, area);
            const QSize normal = editor.window()->normalGeometry().size();
            const QSize minimum = EditorWindowController::minimumSize;
            EXPECT_LE(normal.width(), std::min(EditorWindowController::contentSize.width(), area.width()));
            EXPECT_LE(normal.height(), std::min(EditorWindowController::contentSize.height(), area.height()));
            EXPECT_GE(normal.width(), std::min(minimum.width(), area.width() - 2));
            EXPECT_GE(normal.height(), std::min(minimum.height(), area.height() - WindowPlacement::assumedTitleBarHeight - 2));
            // A minimum larger than the screen gave way to it, and the columns share what there is
            // side by side, none under another or cut by the window's edge.
            EXPECT_TRUE(area.size().expandedTo(editor.window()->minimumSize()) == area.size());
            QWidget* view = editor.window()->centralWidget();
            const auto columnAt = [view](const char* name) {
                const auto* column = view->findChild<QWidget*>(QString::fromLatin1(name));
                return column ? QRect(column->mapTo(view, QPoint()), column->size()) : QRect();
            };
            const QRect steps = columnAt("editor.stepColumn");
            const QRect canvas = columnAt("editor.canvasColumn");
            const QRect inspector = columnAt("editor.inspectorColumn");
            EXPECT_LE(steps.right(), canvas.left());
            EXPECT_LE(canvas.right(), inspector.left());
            EXPECT_LE(inspector.right(), view->rect().right());
            const QImage seen = test::screenOnceShown(*zoomed, [](const QImage& shown) {
                return shown.pixelColor(shown.rect().center()).lightness() > 60;
            });
            test::writeToGallery(seen, QStringLiteral("editor-window-%1-on-%2").arg(language, screenName()),
                                 QVAppearance::light);
            // The timeline's markers select their steps, which the step list reaches with the keys.
            const auto marker = [](QAccessibleInterface& control) {
                const QAccessibleInterface* strip = control.parent();
                return strip && strip->object()
                       && strip->object()->objectName() == QStringLiteral("editor.recordingTimeline.markers");
            };
            const test::KeyboardWalk walk
                = test::walkKeyboard(*editor.window(), {.reachedOtherwise = marker, .checkFocusMarks = false});
            EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
        }
        test::WindowFixture fixture;
        SettingsWindowController settings(fixture.services());
        settings.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings.window()));
        const std::optional<QRect> shown = settledFrame(QCoreApplication::applicationPid(), settings.window()->windowTitle());
        ASSERT_TRUE(shown) << "the settings window never showed";
        expectFits("settings", *shown, settings.window()->size(), SettingsView::defaultWindowSize,
                   SettingsView::minimumWindowSize, area);
        EXPECT_TRUE(area.size().expandedTo(settings.window()->minimumSize()) == area.size());
        const QImage seen = test::screenOnceShown(*shown, [](const QImage& shown) {
            return shown.pixelColor(shown.rect().center()).lightness() > 60;
        });
        test::writeToGallery(seen, QStringLiteral("settings-window-%1-on-%2").arg(language, screenName()),
                             QVAppearance::light);
        for (const SettingsSection section : allCases<SettingsSection>()) {
            settings.window()->presenter().select(section);
            const test::KeyboardWalk walk = test::walkKeyboard(*settings.window(), {.checkFocusMarks = false});
            EXPECT_TRUE(walk.problems.isEmpty()) << toString(section).toStdString() << "\n" << walk.report().toStdString();
        }
        settings.window()->close();
    }
    test::storeLanguageChoice(QStringLiteral("en"));
}

// The test side: each screen size is a headless desktop of its own, in which the window side runs.
TEST(MainWindowsFitDesktop, EachMainWindowFitsALaptopsScreenAndASmallOne)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
    for (const QString& size : {QStringLiteral("1366x768"), QStringLiteral("800x600")}) {
        SCOPED_TRACE(size.toStdString());
        EXPECT_TRUE(test::runWindowSide(QStringLiteral("MainWindowsFitHost.*"), size, std::chrono::minutes(4)));
    }
}

} // namespace
} // namespace qv
