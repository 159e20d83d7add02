// The global hot keys on the headless desktop's X server, pressed with real key events.
#include "shell/GlobalHotKeys.h"

#include "KeyCodes.h"
#include "TestEnvironment.h"

// Last: it brings the X headers, whose macros would change the names of the others.
#include "DesktopKeyboard.h"

using namespace qv;
using namespace std::chrono_literals;

namespace {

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
