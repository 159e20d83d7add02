#pragma once

#include <QFont>

namespace qv::QVFont {

// `font`, or where it draws every Latin letter at one width (the default face of some languages,
// Japanese among them, is such a face) a proportional face that writes everything it writes. The
// interface font is chosen through it.
QFont proportional(const QFont& font);

} // namespace qv::QVFont
