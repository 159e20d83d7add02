#pragma once

#include "EnumText.h"

#include <QString>

namespace qv {

// How the steps of a PDF fill its pages.
enum class PageDensity { onePerPage, compact };

template <>
struct EnumText<PageDensity> {
    static constexpr std::array cases{std::pair{PageDensity::onePerPage, "onePerPage"},
                                      std::pair{PageDensity::compact, "compact"}};
};

QString displayName(PageDensity density); // "density." + case name
QString summary(PageDensity density);     // "density." + case name + ".summary"

} // namespace qv
