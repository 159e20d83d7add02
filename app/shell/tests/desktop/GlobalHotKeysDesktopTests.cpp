// The global hot keys on the headless desktop's X server, pressed with real key events.
#include "shell/GlobalHotKeys.h"

#include "KeyCodes.h"
#include "TestEnvironment.h"
#include "linux/XKeyboard.h"

#include <QProcess>

#include <gtest/gtest.h>

// After the test framework, whose names the X headers' macros would change.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>

using namespace qv;
using namespace std::chrono_literals;

namespace {

void xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000)) << "xdotool " << arguments.join(u' ').toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Another X client, which tries the combinations the program holds.
class OtherClient {
public:
    OtherClient() : m_display(XOpenDisplay(nullptr)) {}
    ~OtherClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isConnected() const { return m_display != nullptr; }

    // Whether the server lets this client grab the key with the modifiers (EventFlag bits) and the
    // lock-key bits; the grab is kept.
    bool grab(KeySym key, quint64 modifiers, unsigned locks = 0)
    {
        const std::optional<unsigned> state = XKeyboard(m_display).state(modifiers);
        if (!state)
            return false;
        xcb_connection_t* connection = XGetXCBConnection(m_display);
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_grab_key_checked(connection, 1, xcb_window_t(DefaultRootWindow(m_display)),
                                             uint16_t(*state | locks), XKeysymToKeycode(m_display, key),
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    unsigned lockState() const { return XKeyboard(m_display).lockState(); }

private:
    Display* m_display;
};

constexpr quint64 optionCommand = EventFlag::option | EventFlag::command;

class GlobalHotKeysDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
    }

    // Holds the keys down until the handler has seen `action`, then lets go.
    bool pressUntilHandled(const QString& keys, HotKeyAction action)
    {
        const auto before = std::count(pressed.begin(), pressed.end(), action);
        xdotool({QStringLiteral("keydown"), keys});
        const bool handled =
            test::waitUntil([&] { return std::count(pressed.begin(), pressed.end(), action) > before; }, 10s);
        xdotool({QStringLiteral("keyup"), keys});
        return handled;
    }

    std::vector<HotKeyAction> pressed;
    GlobalHotKeys hotKeys{[this](HotKeyAction action) { pressed.push_back(action); }};
};

TEST_F(GlobalHotKeysDesktopTest, ABoundKeyReachesTheHandlerWhateverTheLockKeysAndIsHeldUntilUninstalled)
{
    ASSERT_TRUE(hotKeys.install({}).isEmpty());
    EXPECT_TRUE(pressUntilHandled(QStringLiteral("alt+super+6"), HotKeyAction::togglePause));

    // With Num Lock on, the same combination still works.
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    EXPECT_TRUE(pressUntilHandled(QStringLiteral("alt+super+z"), HotKeyAction::undoLastStep));
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});

    // Every state of the lock keys is held; uninstalling lets go of all of them.
    OtherClient other;
    ASSERT_TRUE(other.isConnected());
    const unsigned locks = other.lockState();
    ASSERT_NE(locks, 0u);
    for (unsigned subset = locks;; subset = (subset - 1) & locks) {
        EXPECT_FALSE(other.grab(XK_6, optionCommand, subset)) << "lock state " << subset;
        if (subset == 0)
            break;
    }
    hotKeys.uninstall();
    EXPECT_TRUE(other.grab(XK_6, optionCommand, locks));
}

TEST_F(GlobalHotKeysDesktopTest, AKeyAnotherClientHoldsIsAConflictAndTheOtherKeysWork)
{
    // Another program takes option-command-4 (the manual shot's default) first.
    auto other = std::make_unique<OtherClient>();
    ASSERT_TRUE(other->isConnected());
    ASSERT_TRUE(other->grab(XK_4, optionCommand));

    EXPECT_EQ(hotKeys.install({}), QSet{HotKeyAction::manualShot});
    EXPECT_TRUE(pressUntilHandled(QStringLiteral("alt+super+5"), HotKeyAction::toggleCapture));

    // Once the other program lets go, the next installation gets the key.
    other.reset();
    hotKeys.uninstall();
    EXPECT_TRUE(hotKeys.install({}).isEmpty());
    EXPECT_TRUE(pressUntilHandled(QStringLiteral("alt+super+4"), HotKeyAction::manualShot));
}

} // namespace
