#pragma once

#include "Annotation.h"

#include <array>
#include <cstddef>

namespace qv {

// Whether a table with one row per kind of mark (each row naming its `kind`) lists every kind once,
// in the order of the kinds, so that a row can be found by the kind's position.
template <class Row, std::size_t N>
constexpr bool coversEveryAnnotationKind(const std::array<Row, N>& rows)
{
    constexpr auto kinds = allCases<AnnotationKind>();
    if (kinds.size() != N)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].kind != kinds[i] || std::size_t(kinds[i]) != i)
            return false;
    }
    return true;
}

template <class Row, std::size_t N>
const Row& rowFor(const std::array<Row, N>& rows, AnnotationKind kind)
{
    return rows[std::size_t(kind)];
}

} // namespace qv
