#include "ActionDetails.h"

#include <cmath>

namespace qv {

ScrollDistance ScrollSummary::distanceForAmount(double amount)
{
    const double magnitude = std::abs(amount);
    if (magnitude < 20)
        return ScrollDistance::short_;
    if (magnitude < 150)
        return ScrollDistance::medium;
    return ScrollDistance::long_;
}

DragDirection DragSummary::directionForAngle(double degrees)
{
    struct Sector {
        double from; // included
        double to;   // excluded
        DragDirection direction;
    };
    static constexpr Sector sectors[] = {
        {-157.5, -112.5, DragDirection::upLeft}, {-112.5, -67.5, DragDirection::up},
        {-67.5, -22.5, DragDirection::upRight},  {-22.5, 22.5, DragDirection::right},
        {22.5, 67.5, DragDirection::downRight},  {67.5, 112.5, DragDirection::down},
        {112.5, 157.5, DragDirection::downLeft},
    };
    for (const Sector& sector : sectors) {
        if (degrees >= sector.from && degrees < sector.to)
            return sector.direction;
    }
    return DragDirection::left;
}

DragDistance DragSummary::distanceForRatio(double ratio)
{
    if (ratio < 0.06)
        return DragDistance::short_;
    if (ratio < 0.22)
        return DragDistance::medium;
    return DragDistance::long_;
}

} // namespace qv
