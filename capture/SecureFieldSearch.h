#pragma once

#include <QRectF>

#include <vector>

namespace qv {

// The password fields a search of the desktop's controls found (screen points), and whether it
// looked everywhere it had to: a search cut short by its time, or by a program that did not answer,
// may have missed some.
struct SecureFieldSearch {
    std::vector<QRectF> frames{};
    bool isComplete = true;

    bool operator==(const SecureFieldSearch&) const = default;
};

} // namespace qv
