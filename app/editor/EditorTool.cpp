#include "EditorTool.h"

#include "DisplayName.h"

namespace qv {

QString title(EditorTool tool)
{
    if (const auto kind = annotationKind(tool))
        return displayName(*kind);
    static constexpr std::array keys{std::pair{EditorTool::select, QVKey("tool.select")},
                                     std::pair{EditorTool::crop, QVKey("tool.crop")}};
    return localizedName(keys, tool);
}

QString helpDescription(EditorTool tool)
{
    static constexpr std::array keys{
        std::pair{EditorTool::select, QVKey("tool.select.help")},
        std::pair{EditorTool::arrow, QVKey("tool.arrow.help")},
        std::pair{EditorTool::text, QVKey("tool.text.help")},
        std::pair{EditorTool::rectangle, QVKey("tool.rectangle.help")},
        std::pair{EditorTool::ellipse, QVKey("tool.ellipse.help")},
        std::pair{EditorTool::redaction, QVKey("tool.redaction.help")},
        std::pair{EditorTool::highlight, QVKey("tool.highlight.help")},
        std::pair{EditorTool::badge, QVKey("tool.badge.help")},
        std::pair{EditorTool::crop, QVKey("tool.crop.help")},
    };
    return localizedName(keys, tool);
}

std::optional<AnnotationKind> annotationKind(EditorTool tool)
{
    switch (tool) {
    case EditorTool::select:
    case EditorTool::crop:
        return std::nullopt;
    case EditorTool::arrow:
        return AnnotationKind::arrow;
    case EditorTool::text:
        return AnnotationKind::text;
    case EditorTool::rectangle:
        return AnnotationKind::rectangle;
    case EditorTool::ellipse:
        return AnnotationKind::ellipse;
    case EditorTool::redaction:
        return AnnotationKind::redaction;
    case EditorTool::highlight:
        return AnnotationKind::highlight;
    case EditorTool::badge:
        return AnnotationKind::badge;
    }
    return std::nullopt;
}

const std::vector<std::vector<EditorTool>>& editorToolGroups()
{
    static const std::vector<std::vector<EditorTool>> groups{
        {EditorTool::select},
        {EditorTool::arrow, EditorTool::rectangle, EditorTool::ellipse, EditorTool::text, EditorTool::badge},
        {EditorTool::highlight, EditorTool::redaction},
        {EditorTool::crop},
    };
    return groups;
}

} // namespace qv
