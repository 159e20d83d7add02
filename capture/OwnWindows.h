#pragma once

#include <QtGlobal>

#include <chrono>
#include <vector>

namespace qv {

// The program's own windows (HUD, panels, region overlay), which must never appear in a screenshot
// or a movie. The windows register their window-system ids when shown and remove them when hidden;
// the capture devices paint over whatever of them is on screen. Safe to use from any thread.
namespace OwnWindows {

void add(quint32 windowID);
void remove(quint32 windowID);
std::vector<quint32> ids();

// The menus and windows of the program that take the keys pressed now: an open menu (also one the
// desktop draws for the program's tray icon) or a window with the keyboard focus. Each registers
// itself while it does, under any address that stays the same.
void takeKeyboard(const void* holder);
void releaseKeyboard(const void* holder);
// A menu that the desktop's panel draws may be announced as opening and never be shown, or close
// without a word: its hold also ends at the next pointer press (which closes any menu) and when a
// capture starts.
void takeKeyboardUntilPress(const void* holder);
void releaseHoldsUntilPress();
// Whether a key pressed at that moment (monotonic clock; zero when unknown) went to the program: one
// of them holds the keyboard, or the last let it go only after the key came, as a menu that the key
// closes does.
bool holdsKeyboard(std::chrono::steady_clock::time_point pressedAt);

} // namespace OwnWindows

} // namespace qv
