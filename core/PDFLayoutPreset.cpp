#include "PDFLayoutPreset.h"

#include "DisplayName.h"

#include <algorithm>

namespace qv {

namespace {

struct PresetTraits {
    PDFLayoutPreset preset;
    const char* systemImage;
    bool includesCover;
    PageDensity density;
};

constexpr std::array traitsTable{
    PresetTraits{PDFLayoutPreset::standardGuide, "doc.richtext", true, PageDensity::onePerPage},
    PresetTraits{PDFLayoutPreset::quickReference, "list.bullet.rectangle", false, PageDensity::compact},
    PresetTraits{PDFLayoutPreset::stepDeck, "rectangle.stack", false, PageDensity::onePerPage},
};

const PresetTraits& traits(PDFLayoutPreset preset)
{
    return *std::find_if(traitsTable.begin(), traitsTable.end(),
                         [&](const PresetTraits& candidate) { return candidate.preset == preset; });
}

} // namespace

QString displayName(PDFLayoutPreset preset)
{
    static constexpr std::array keys{
        std::pair{PDFLayoutPreset::standardGuide, QVKey("layoutPreset.standardGuide")},
        std::pair{PDFLayoutPreset::quickReference, QVKey("layoutPreset.quickReference")},
        std::pair{PDFLayoutPreset::stepDeck, QVKey("layoutPreset.stepDeck")},
    };
    return localizedName(keys, preset);
}

QString summary(PDFLayoutPreset preset)
{
    static constexpr std::array keys{
        std::pair{PDFLayoutPreset::standardGuide, QVKey("layoutPreset.standardGuide.summary")},
        std::pair{PDFLayoutPreset::quickReference, QVKey("layoutPreset.quickReference.summary")},
        std::pair{PDFLayoutPreset::stepDeck, QVKey("layoutPreset.stepDeck.summary")},
    };
    return localizedName(keys, preset);
}

QString systemImage(PDFLayoutPreset preset)
{
    return QString::fromLatin1(traits(preset).systemImage);
}

PageLayout layout(PDFLayoutPreset preset, PaperSize paper)
{
    const PresetTraits& chosen = traits(preset);
    return {.paper = paper, .includesCover = chosen.includesCover, .density = chosen.density};
}

std::optional<PDFLayoutPreset> matchingPreset(const PageLayout& layout)
{
    const auto found = std::find_if(traitsTable.begin(), traitsTable.end(), [&](const PresetTraits& candidate) {
        return candidate.includesCover == layout.includesCover && candidate.density == layout.density;
    });
    if (found == traitsTable.end())
        return std::nullopt;
    return found->preset;
}

} // namespace qv
