#pragma once

#include <QFont>

// The named fonts of the windows: the desktop's interface font at a size in points (Qt's
// device-independent pixels, so that 12.5 is 12.5 pixels high on a display of scale 1) and a weight.
namespace qv::QVFont {

// The interface font of `size` points and `weight`; every named font below is made this way.
QFont text(double size, QFont::Weight weight);
// The desktop's fixed-width font of `size` points and `weight`.
QFont monospaced(double size, QFont::Weight weight = QFont::Normal);

QFont paneTitle();    // 20, semibold
QFont sheetTitle();   // 17, semibold
QFont itemTitle();    // 12.5, medium
QFont nav();          // 13, regular
QFont button();       // 12.5, medium
QFont meta();         // 11, regular
QFont sectionLabel(); // 10.5, semibold
QFont badge();        // 10, semibold

} // namespace qv::QVFont
