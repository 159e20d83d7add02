#pragma once

#include <QImage>

namespace qv {

// An 8-bit grey screen picture with all its text dark on a white ground, as text recognition reads
// best: each plain area (a page, a panel, a selection's highlight, a terminal) is lifted to white and
// what is written on it stretched to black, whether it was lighter than its area (a terminal's text,
// selected text, a dark theme) or darker. The engine thresholds a picture as a whole: light text on a
// dark or coloured ground is lost or cut at the ground's edges, and an address selected reads as
// "jane.doeGexample.co". Plain areas are runs of one grey level, so photos and gradients are left
// as they are. The picture itself when it is not 8-bit grey.
QImage darkTextOnLight(const QImage& grey);

} // namespace qv
