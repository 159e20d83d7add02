#pragma once

#include "EnumText.h"

#include <algorithm>
#include <vector>

namespace qv {

// Confidences and ratios live in 0...1. At or below 0 gives 0, and so does NaN, so that a
// non-finite value never reaches a manifest; above 1 gives 1.
constexpr double clampedToUnitRange(double value)
{
    if (!(value > 0))
        return 0;
    return value > 1 ? 1 : value;
}

// A list of evidence sources holds each case once, sorted by case name in code-point order (not
// in declaration order), so that equal sets compare equal.
template <TextEnum E>
std::vector<E> normalisedSources(std::vector<E> sources)
{
    std::sort(sources.begin(), sources.end(), [](E a, E b) { return toString(a) < toString(b); });
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    return sources;
}

} // namespace qv
