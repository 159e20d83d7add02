#include "OwnWindows.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace qv::OwnWindows {

namespace {

std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<quint32>& registered()
{
    static std::vector<quint32> windows;
    return windows;
}

struct KeyboardHolders {
    std::vector<const void*> holders;
    std::vector<const void*> untilPress; // those of `holders` that a press also ends
    std::optional<std::chrono::steady_clock::time_point> lastReleased;
};

KeyboardHolders& keyboard()
{
    static KeyboardHolders state;
    return state;
}

// The key that closes a menu reaches the listener about when the menu sees it; the menu may close
// a moment before the listener's report of that key is handled.
constexpr std::chrono::milliseconds closingKeySlack{150};

} // namespace

void add(quint32 windowID)
{
    const std::lock_guard guard(lock());
    auto& windows = registered();
    if (windowID != 0 && std::find(windows.begin(), windows.end(), windowID) == windows.end())
        windows.push_back(windowID);
}

void remove(quint32 windowID)
{
    const std::lock_guard guard(lock());
    auto& windows = registered();
    windows.erase(std::remove(windows.begin(), windows.end(), windowID), windows.end());
}

std::vector<quint32> ids()
{
    const std::lock_guard guard(lock());
    return registered();
}

void takeKeyboard(const void* holder)
{
    const std::lock_guard guard(lock());
    auto& holders = keyboard().holders;
    if (std::find(holders.begin(), holders.end(), holder) == holders.end())
        holders.push_back(holder);
}

void takeKeyboardUntilPress(const void* holder)
{
    takeKeyboard(holder);
    const std::lock_guard guard(lock());
    auto& untilPress = keyboard().untilPress;
    if (std::find(untilPress.begin(), untilPress.end(), holder) == untilPress.end())
        untilPress.push_back(holder);
}

void releaseKeyboard(const void* holder)
{
    const std::lock_guard guard(lock());
    auto& state = keyboard();
    std::erase(state.untilPress, holder);
    const auto found = std::find(state.holders.begin(), state.holders.end(), holder);
    if (found == state.holders.end())
        return;
    state.holders.erase(found);
    state.lastReleased = std::chrono::steady_clock::now();
}

void releaseHoldsUntilPress()
{
    const std::lock_guard guard(lock());
    auto& state = keyboard();
    for (const void* holder : state.untilPress)
        std::erase(state.holders, holder);
    state.untilPress.clear();
}

bool holdsKeyboard(std::chrono::steady_clock::time_point pressedAt)
{
    const std::lock_guard guard(lock());
    const auto& state = keyboard();
    if (!state.holders.empty())
        return true;
    return pressedAt != std::chrono::steady_clock::time_point{} && state.lastReleased
           && pressedAt < *state.lastReleased + closingKeySlack;
}

} // namespace qv::OwnWindows
