#pragma once

#include <QFont>
#include <QPaintDevice>

namespace qv {

// The font marks write their text in, at `pixelSize` pixels of the device: fonts the program
// installs, with Chinese and Japanese characters and a line height that fits the boxes marks lay
// their text out in. Usable on any thread.
QFont markFont(double pixelSize, const QPaintDevice& device);

} // namespace qv
