#pragma once

#include <QFont>
#include <QStringList>

namespace qv::TextLines {

// The lines `text` wraps onto in `width`, at most `maximum`, the last elided when the text goes
// on; one empty line for an empty text.
QStringList wrapped(const QString& text, const QFont& font, double width, int maximum);

} // namespace qv::TextLines
