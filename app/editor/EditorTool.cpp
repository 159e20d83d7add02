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

namespace {

struct ToolKey {
    EditorTool tool;
    const char* symbol;
    char letter;
};

constexpr std::array toolKeys{
    ToolKey{EditorTool::select, "cursorarrow", 'V'},  ToolKey{EditorTool::arrow, "arrow.up.right", 'A'},
    ToolKey{EditorTool::text, "textformat", 'T'},     ToolKey{EditorTool::rectangle, "rectangle", 'R'},
    ToolKey{EditorTool::ellipse, "circle", 'O'},      ToolKey{EditorTool::redaction, "eye.slash", 'B'},
    ToolKey{EditorTool::highlight, "highlighter", 'H'}, ToolKey{EditorTool::badge, "1.circle", 'N'},
    ToolKey{EditorTool::crop, "crop", 'C'},
};

const ToolKey& toolKey(EditorTool tool)
{
    for (const ToolKey& key : toolKeys) {
        if (key.tool == tool)
            return key;
    }
    return toolKeys.front();
}

} // namespace

QString symbolName(EditorTool tool)
{
    return QString::fromLatin1(toolKey(tool).symbol);
}

QChar shortcutLetter(EditorTool tool)
{
    return QChar::fromLatin1(toolKey(tool).letter);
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
