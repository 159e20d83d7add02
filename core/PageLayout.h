#pragma once

#include "Json.h"
#include "PageDensity.h"
#include "PaperSize.h"

namespace qv {

// The page settings of an exported PDF.
struct PageLayout {
    PaperSize paper;
    bool includesCover;
    PageDensity density;

    // The locale's paper with a cover, one step per page; the paper is fixed at the first call
    // for the life of the process.
    static const PageLayout& standard();

    // All three keys are written and all three are required, strictly, on reading.
    static PageLayout fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const PageLayout&) const = default;
};

} // namespace qv
