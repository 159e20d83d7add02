#pragma once

#include "QVLocalized.h"

#include <QString>

#include <array>
#include <cstddef>
#include <utility>

namespace qv {

// Display names of enumerations come from one literal key per case (prefix, point, case name,
// each written with QVKey so the table check finds it), looked up at every read.
template <class E, std::size_t N>
QString localizedName(const std::array<std::pair<E, const char*>, N>& keys, E value)
{
    for (const auto& [candidate, key] : keys) {
        if (candidate == value)
            return QVLocalized(QString::fromLatin1(key));
    }
    return {};
}

} // namespace qv
