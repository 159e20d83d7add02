#pragma once

#include "EnumText.h"
#include "PageLayout.h"

#include <QString>

#include <optional>

namespace qv {

// Ready-made combinations of a PDF's cover and density; derived from a layout, never stored.
enum class PDFLayoutPreset { standardGuide, quickReference, stepDeck };

template <>
struct EnumText<PDFLayoutPreset> {
    static constexpr std::array cases{std::pair{PDFLayoutPreset::standardGuide, "standardGuide"},
                                      std::pair{PDFLayoutPreset::quickReference, "quickReference"},
                                      std::pair{PDFLayoutPreset::stepDeck, "stepDeck"}};
};

QString displayName(PDFLayoutPreset preset); // "layoutPreset." + case name
QString summary(PDFLayoutPreset preset);     // "layoutPreset." + case name + ".summary"
QString systemImage(PDFLayoutPreset preset);

// The preset's cover and density on the given paper.
PageLayout layout(PDFLayoutPreset preset, PaperSize paper);

// The preset whose cover and density the layout has, whatever its paper; none for a cover with
// compact pages, which the windows show as a custom layout.
std::optional<PDFLayoutPreset> matchingPreset(const PageLayout& layout);

} // namespace qv
