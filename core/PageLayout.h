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

    // The export default: the locale's paper, a cover, one step per page. The locale is read
    // once, at the first call, and the paper kept from then on.
    static const PageLayout& standard();

    // All three keys are written and all three are required, strictly, on reading.
    static PageLayout fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const PageLayout&) const = default;
};

} // namespace qv
