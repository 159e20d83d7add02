#pragma once

class QApplication;

// When a window of ours that has the keyboard closes (a sheet, an alert, the playback window, the
// About window), the window beneath it gets the keyboard back, its last focused control the focus:
// the window of its parent, else the window of ours that had the keyboard before it; or, when the
// closing window's answer opened a modal window over that one, the modal window. Window managers
// that give the keyboard to the window under the pointer, or to none at all, would otherwise leave
// no window with it, so that even the program's shortcuts would go nowhere.
namespace qv::FocusReturn {

// Watches every window the program shows and closes from now on while `application` lives.
void install(QApplication& application);

// Ends a return under way: the program puts its windows away (a capture starts), so none of them
// takes the keyboard. Does nothing before install().
void stop();

} // namespace qv::FocusReturn
