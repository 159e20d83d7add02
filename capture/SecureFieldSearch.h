#pragma once

#include <QRectF>

#include <vector>

namespace qv {

// The password fields a search of the desktop's controls found (screen points), and whether the
// program answered it: a part that did not answer may hold fields the search could not know of. A
// walk of a huge tree that its time cut short while the program answered is an answer: what it found.
struct SecureFieldSearch {
    std::vector<QRectF> frames{};
    bool isComplete = true;

    bool operator==(const SecureFieldSearch&) const = default;
};

} // namespace qv
