#pragma once

#include <QFont>
#include <QPaintDevice>

namespace qv {

// The font marks write their text in: the interface font at `pixelSize` pixels of the device,
// falling back to fonts that hold Chinese and Japanese characters. Usable on any thread.
QFont markFont(double pixelSize, const QPaintDevice& device);

} // namespace qv
