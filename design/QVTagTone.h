#pragma once

#include "QVColor.h"

#include <QString>

#include <array>

namespace qv {

// One of the six colour tones a tag is drawn in. A tag's tone follows from its text alone (a hash
// of the lower-cased text), so it needs no stored colour and is the same on every machine.
struct QVTagTone {
    QVDynamicColor foreground; // the dot, the text and the symbol
    QVDynamicColor background; // the fill
    QVDynamicColor border;     // the outline

    static const std::array<QVTagTone, 6>& palette();
    // The palette index of a tag, 0 to 5.
    static int stableIndex(const QString& title);
    static const QVTagTone& of(const QString& title);
};

} // namespace qv
