#pragma once

#include <QtGlobal>

#include <vector>

namespace qv {

// The program's own windows (HUD, panels, region overlay), which must never appear in a screenshot
// or a movie. The windows register their window-system ids when shown and remove them when hidden;
// the capture devices paint over whatever of them is on screen. Safe to use from any thread.
namespace OwnWindows {

void add(quint32 windowID);
void remove(quint32 windowID);
std::vector<quint32> ids();

} // namespace OwnWindows

} // namespace qv
