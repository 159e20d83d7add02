#include "shell/GlobalHotKeys.h"

#include "KeyCodes.h"
#include "RegisteredHotKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace qv;

namespace {

// What the desktop holds and refuses, shared with the test after the grabber moved into the hot keys.
struct Desktop {
    bool reachable = true;
    std::function<void(quint32)> listener;
    std::map<quint32, std::pair<quint16, quint64>> grabs;
    std::set<std::pair<quint16, quint64>> heldElsewhere;
    int grabRequests = 0;
    int releases = 0;

    // A press of the combination, as the desktop reports it: only to a listener that holds it.
    void press(quint16 keyCode, quint64 modifiers) const
    {
        for (const auto& [id, combination] : grabs) {
            if (listener && combination == std::pair{keyCode, modifiers})
                listener(id);
        }
    }
};

class FakeGrabber final : public HotKeyGrabber {
public:
    explicit FakeGrabber(std::shared_ptr<Desktop> desktop) : m_desktop(std::move(desktop)) {}
    bool listen(std::function<void(quint32)> pressed) override
    {
        if (m_desktop->reachable)
            m_desktop->listener = std::move(pressed);
        return m_desktop->reachable;
    }
    void stopListening() override { m_desktop->listener = nullptr; }
    bool grab(quint32 id, quint16 keyCode, quint64 modifiers) override
    {
        ++m_desktop->grabRequests;
        if (m_desktop->heldElsewhere.contains({keyCode, modifiers}))
            return false;
        m_desktop->grabs[id] = {keyCode, modifiers};
        return true;
    }
    void release(quint32 id) override
    {
        m_desktop->releases += int(m_desktop->grabs.erase(id));
    }

private:
    std::shared_ptr<Desktop> m_desktop;
};

constexpr quint64 optionCommand = EventFlag::option | EventFlag::command;
// The default keys 5, 4, 6 and Z as virtual key codes.
constexpr quint16 key5 = 23, key4 = 21, key6 = 22, keyZ = 6;

class GlobalHotKeysTest : public ::testing::Test {
protected:
    void SetUp() override { RegisteredHotKeys::clear(); }
    void TearDown() override { RegisteredHotKeys::clear(); }

    std::unique_ptr<GlobalHotKeys> makeHotKeys()
    {
        return std::make_unique<GlobalHotKeys>([this](HotKeyAction action) { pressed.push_back(action); },
                                               std::make_unique<FakeGrabber>(desktop));
    }

    std::shared_ptr<Desktop> desktop = std::make_shared<Desktop>();
    std::vector<HotKeyAction> pressed;
};

TEST_F(GlobalHotKeysTest, InstallingWithoutBindingsGrabsTheDefaultsAndEachPressReachesTheHandlerAsItsAction)
{
    auto hotKeys = makeHotKeys();
    EXPECT_TRUE(hotKeys->install({}).isEmpty());
    EXPECT_TRUE(hotKeys->isInstalled());
    const std::map<quint32, std::pair<quint16, quint64>> defaults{
        {0, {key5, optionCommand}}, {1, {key4, optionCommand}}, {2, {key6, optionCommand}}, {3, {keyZ, optionCommand}}};
    EXPECT_EQ(desktop->grabs, defaults);

    desktop->press(key6, optionCommand);
    desktop->press(keyZ, optionCommand);
    desktop->listener(7); // no action has this id
    EXPECT_EQ(pressed, (std::vector{HotKeyAction::togglePause, HotKeyAction::undoLastStep}));

    // The input listener leaves the program's own hot keys out of a guide; after uninstalling it no longer does.
    EXPECT_TRUE(RegisteredHotKeys::contains(key5, optionCommand | EventFlag::capsLock));
    hotKeys->uninstall();
    EXPECT_FALSE(RegisteredHotKeys::contains(key5, optionCommand));
    EXPECT_TRUE(desktop->grabs.empty());
}

TEST_F(GlobalHotKeysTest, ACombinationAnotherProgramHoldsIsAConflictAndTheOthersStillWork)
{
    desktop->heldElsewhere.insert({key4, optionCommand});
    auto hotKeys = makeHotKeys();
    std::vector<QSet<HotKeyAction>> published;
    QObject::connect(hotKeys.get(), &GlobalHotKeys::conflictsChanged,
                     [&published](const QSet<HotKeyAction>& conflicts) { published.push_back(conflicts); });

    EXPECT_EQ(hotKeys->install({}), QSet{HotKeyAction::manualShot});
    EXPECT_EQ(hotKeys->conflicts(), QSet{HotKeyAction::manualShot});
    EXPECT_EQ(published, std::vector{QSet{HotKeyAction::manualShot}});
    desktop->press(key5, optionCommand);
    desktop->press(key6, optionCommand);
    desktop->press(keyZ, optionCommand);
    EXPECT_EQ(pressed.size(), 3u);
    EXPECT_FALSE(RegisteredHotKeys::contains(key4, optionCommand));

    // A second installation changes nothing: the first bindings and conflicts stay.
    const HotKeyBindings other{{HotKeyAction::manualShot, {.keyCode = 1, .modifiers = HotKeyModifiers::control}}};
    const int requests = desktop->grabRequests;
    EXPECT_EQ(hotKeys->install(other), QSet{HotKeyAction::manualShot});
    EXPECT_EQ(desktop->grabRequests, requests);
    EXPECT_TRUE(hotKeys->bindings().empty());

    // Uninstalling empties the conflicts and no press reaches the handler any more.
    hotKeys->uninstall();
    EXPECT_TRUE(hotKeys->conflicts().isEmpty());
    EXPECT_EQ(published.back(), QSet<HotKeyAction>{});
    EXPECT_FALSE(desktop->listener);
    EXPECT_FALSE(hotKeys->isInstalled());
}

TEST_F(GlobalHotKeysTest, ReinstallingRegistersAnewOnlyWhenInstalledAndTheBindingsChanged)
{
    auto hotKeys = makeHotKeys();
    desktop->heldElsewhere.insert({key4, optionCommand});
    hotKeys->install(completedWithDefaults({}));
    const int requests = desktop->grabRequests;

    // Equal bindings: nothing is registered again, the conflict stays.
    EXPECT_EQ(hotKeys->reinstall(completedWithDefaults({})), QSet{HotKeyAction::manualShot});
    EXPECT_EQ(desktop->grabRequests, requests);

    // A new label alone makes the bindings differ: all four are let go and registered again.
    HotKeyBindings relabelled = completedWithDefaults({});
    relabelled[HotKeyAction::manualShot].keyLabel = QStringLiteral("4");
    EXPECT_EQ(hotKeys->reinstall(relabelled), QSet{HotKeyAction::manualShot});
    EXPECT_EQ(desktop->releases, 3);
    EXPECT_EQ(desktop->grabRequests, requests + 4);

    HotKeyBindings moved = relabelled;
    moved[HotKeyAction::manualShot] = {.keyCode = key4, .modifiers = HotKeyModifiers::control | HotKeyModifiers::command};
    EXPECT_TRUE(hotKeys->reinstall(moved).isEmpty());
    desktop->press(key4, EventFlag::control | EventFlag::command);
    EXPECT_EQ(pressed, std::vector{HotKeyAction::manualShot});

    // While not installed the bindings are only kept; the next installation uses the ones it is given.
    hotKeys->uninstall();
    const int before = desktop->grabRequests;
    hotKeys->reinstall(relabelled);
    EXPECT_EQ(desktop->grabRequests, before);
    EXPECT_EQ(hotKeys->bindings(), relabelled);
    hotKeys->install(moved);
    EXPECT_EQ(desktop->grabs.at(1), (std::pair{key4, EventFlag::control | EventFlag::command}));
}

TEST_F(GlobalHotKeysTest, RecordingAShortcutLetsGoOfTheKeysAndTheBindingsRecordedMeanwhileComeBackAfter)
{
    auto hotKeys = makeHotKeys();
    hotKeys->install({});
    hotKeys->setSuspended(true);
    EXPECT_TRUE(desktop->grabs.empty());
    const HotKeyBindings recorded{{HotKeyAction::undoLastStep, {.keyCode = keyZ, .modifiers = HotKeyModifiers::control}}};
    hotKeys->reinstall(recorded);
    hotKeys->setSuspended(false);
    EXPECT_TRUE(hotKeys->isInstalled());
    EXPECT_EQ(desktop->grabs.at(3), (std::pair{keyZ, EventFlag::control}));

    // Hot keys switched off during the recording stay off.
    hotKeys->setSuspended(true);
    hotKeys->uninstall();
    hotKeys->setSuspended(false);
    EXPECT_FALSE(hotKeys->isInstalled());
    EXPECT_TRUE(desktop->grabs.empty());
}

TEST_F(GlobalHotKeysTest, WithoutAKeyboardToListenToEveryActionIsAConflictAndNothingIsGrabbed)
{
    desktop->reachable = false;
    auto hotKeys = makeHotKeys();
    const QSet all{HotKeyAction::toggleCapture, HotKeyAction::manualShot, HotKeyAction::togglePause,
                   HotKeyAction::undoLastStep};
    EXPECT_EQ(hotKeys->install({}), all);
    EXPECT_EQ(desktop->grabRequests, 0);
    EXPECT_TRUE(hotKeys->isInstalled());
    hotKeys->uninstall();
    EXPECT_TRUE(hotKeys->conflicts().isEmpty());
}

TEST_F(GlobalHotKeysTest, DestroyingTheHotKeysLetsGoOfEveryGrabAndStopsListening)
{
    auto hotKeys = makeHotKeys();
    hotKeys->install({});
    hotKeys.reset();
    EXPECT_TRUE(desktop->grabs.empty());
    EXPECT_FALSE(desktop->listener);
    EXPECT_FALSE(RegisteredHotKeys::contains(keyZ, optionCommand));
}

} // namespace
