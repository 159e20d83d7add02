#pragma once

#include <QString>

namespace qv {

// The text with every line break (CR LF, CR, LF, paragraph separator) turned into the line
// separator, the only forced break a QTextLayout knows: without it the line feeds of a caption or a
// mark's text would not start new lines. Marks and PDF texts both go through it.
QString withLineSeparators(QStringView text);

} // namespace qv
