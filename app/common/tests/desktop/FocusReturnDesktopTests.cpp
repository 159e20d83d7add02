// Where the keyboard goes when a window of the program closes, on the headless desktop, whose window
// manager gives the keyboard to the window under the pointer: the pointer is kept away from every
// window, so that only the program can hand the keyboard on.
#include "WindowSide.h"
#include "common/FocusReturn.h"
#include "common/linux/ProgramConnection.h"
#include "common/linux/X11WindowActivation.h"
#include "linux/X11WindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

bool hasKeyboard(const QWidget& window)
{
    return X11WindowActivation::keyboardWindow() == quint32(window.winId());
}

// Whether the window is the topmost one at its own centre.
bool onTop(const QWidget& window)
{
    const std::optional<X11WindowSystem::Hit> hit =
        X11WindowSystem::shared().windowAt(QRectF(window.frameGeometry()).center());
    return hit && hit->window.id == quint32(window.winId());
}

// The window side, run by the test below on the display (xcb).
TEST(FocusReturnHost, DISABLED_ASheetOpenedByTheAnswerOfAnotherKeepsTheKeysAndStaysAbove)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    FocusReturn::install(*qApp);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCursor::setPos(screen.bottomRight() - QPoint(2, 2));

    // An editor window, a dialog of it (the save dialog) whose answer opens a sheet in its place
    // (the export's progress), all three over the same middle of the screen.
    QWidget window;
    window.setGeometry(QRect(QPoint(), QSize(640, 480)).translated(screen.center() - QPoint(320, 240)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDialog dialog(&window);
    QDialog sheet(&window);
    for (QDialog* modal : {&dialog, &sheet}) {
        modal->setWindowModality(Qt::WindowModal);
        modal->resize(360, 200);
    }
    QObject::connect(&dialog, &QDialog::finished, &sheet, [&sheet] {
        sheet.open();
        // As a window manager that leaves the keyboard with no window once the dialog has gone.
        xcb_connection_t* connection = programConnection();
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        xcb_flush(connection);
    });
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    X11WindowActivation::giveKeyboard(quint32(dialog.winId()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasKeyboard(dialog) && dialog.isActiveWindow(); }, 10000));

    dialog.accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasKeyboard(sheet) && onTop(sheet); }, 10000))
        << "the sheet never had the keyboard above its window";
    // Longer than the window beneath is looked after once a window closed: the sheet keeps both.
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 2000) {
        ASSERT_TRUE(hasKeyboard(sheet)) << "the keyboard left the sheet after " << held.elapsed() << " ms";
        ASSERT_TRUE(onTop(sheet)) << "the window beneath came over the sheet after " << held.elapsed() << " ms";
        QTest::qWait(50);
    }
}

// The test side: runs the window side on the display and passes on its verdict.
TEST(FocusReturnDesktop, ASheetOpenedByTheAnswerOfAnotherKeepsTheKeysAndStaysAbove)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
    EXPECT_TRUE(test::runWindowSide(QStringLiteral("FocusReturnHost.*")));
}

} // namespace
} // namespace qv
