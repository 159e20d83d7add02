#pragma once

class QCoreApplication;
class QWidget;

namespace qv {

// Registers a window of ours (a sheet, an alert) with the capture layer while it is shown, so that
// no screenshot or movie ever shows it.
void trackAsOwnWindow(QWidget* window);

// Registers every window the program shows from now on while `application` lives, the ones Qt makes
// on its behalf too (menus, drop-downs, tool tips): during a capture none of them may show in a
// screenshot or the movie.
void trackEveryOwnWindow(QCoreApplication& application);

} // namespace qv
