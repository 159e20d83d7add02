#include "ExportFormat.h"

#include "DisplayName.h"

#include <algorithm>

namespace qv {

namespace {

struct FormatTraits {
    ExportFormat format;
    const char* name;
    const char* systemImage;
    const char* fileExtension; // null when there is none
    bool needsImageFolder;
    bool isImplemented;
};

constexpr std::array traitsTable{
    FormatTraits{ExportFormat::pdf, "PDF", "doc.richtext", "pdf", false, true},
    FormatTraits{ExportFormat::markdown, "Markdown", "text.alignleft", "md", true, true},
    FormatTraits{ExportFormat::html, "HTML", "safari", "html", false, true},
    FormatTraits{ExportFormat::notion, "Notion", "square.on.square", nullptr, false, false},
};

const FormatTraits& traits(ExportFormat format)
{
    return *std::find_if(traitsTable.begin(), traitsTable.end(),
                         [&](const FormatTraits& candidate) { return candidate.format == format; });
}

} // namespace

QString displayName(ExportFormat format)
{
    return QString::fromLatin1(traits(format).name);
}

QString summary(ExportFormat format)
{
    static constexpr std::array keys{std::pair{ExportFormat::pdf, QVKey("format.pdf.summary")},
                                     std::pair{ExportFormat::markdown, QVKey("format.markdown.summary")},
                                     std::pair{ExportFormat::html, QVKey("format.html.summary")},
                                     std::pair{ExportFormat::notion, QVKey("format.notion.summary")}};
    return localizedName(keys, format);
}

QString systemImage(ExportFormat format)
{
    return QString::fromLatin1(traits(format).systemImage);
}

std::optional<QString> fileExtension(ExportFormat format)
{
    const char* extension = traits(format).fileExtension;
    if (!extension)
        return std::nullopt;
    return QString::fromLatin1(extension);
}

bool needsImageFolder(ExportFormat format)
{
    return traits(format).needsImageFolder;
}

bool isImplemented(ExportFormat format)
{
    return traits(format).isImplemented;
}

} // namespace qv
