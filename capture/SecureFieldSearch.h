#pragma once

#include <QRectF>

#include <chrono>
#include <vector>

namespace qv {

// The password fields a search of the desktop's controls found (screen points), and whether the
// search went through all of what may show: a part that did not answer, or that its time did not
// reach, may hold fields the search could not know of.
struct SecureFieldSearch {
    std::vector<QRectF> frames{};
    bool isComplete = true;

    bool operator==(const SecureFieldSearch&) const = default;
};

// How long a search may walk the program's controls, and whether it goes on where the last walk its
// time cut short stopped (same page, window and area): short and from the start while a step waits
// for it, longer and going on when it is made again because the first did not finish. `page` tells
// the page the window shows apart from those before and after it.
struct SecureFieldWalk {
    std::chrono::milliseconds time{};
    bool goesOn = false;
    quint64 page = 0;

    static constexpr SecureFieldWalk atStep(quint64 page = 0)
    {
        return {.time = std::chrono::milliseconds(200), .goesOn = false, .page = page};
    }
    static constexpr SecureFieldWalk again(quint64 page = 0)
    {
        return {.time = std::chrono::milliseconds(600), .goesOn = true, .page = page};
    }
};

} // namespace qv
