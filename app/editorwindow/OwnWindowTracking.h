#pragma once

class QWidget;

namespace qv {

// Registers a window of ours (a sheet, an alert) with the capture layer while it is shown, so that
// no screenshot or movie ever shows it.
void trackAsOwnWindow(QWidget* window);

} // namespace qv
