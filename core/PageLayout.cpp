#include "PageLayout.h"

namespace qv {

const PageLayout& PageLayout::standard()
{
    static const PageLayout layout{
        .paper = localeDefaultPaperSize(), .includesCover = true, .density = PageDensity::onePerPage};
    return layout;
}

PageLayout PageLayout::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {.paper = reader.required<PaperSize>(QStringLiteral("paper")),
            .includesCover = reader.required<bool>(QStringLiteral("includesCover")),
            .density = reader.required<PageDensity>(QStringLiteral("density"))};
}

json::Value PageLayout::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("paper"), paper)
        .set(QStringLiteral("includesCover"), includesCover)
        .set(QStringLiteral("density"), density);
    return writer;
}

} // namespace qv
