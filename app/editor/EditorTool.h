#pragma once

#include "Annotation.h"
#include "EnumText.h"

#include <QString>

#include <optional>
#include <vector>

namespace qv {

// The canvas tools: one that selects and moves, seven that each draw the mark kind of their own
// name, and one that crops the step's picture.
enum class EditorTool { select, arrow, text, rectangle, ellipse, redaction, highlight, badge, crop };

template <>
struct EnumText<EditorTool> {
    static constexpr std::array cases{
        std::pair{EditorTool::select, "select"},       std::pair{EditorTool::arrow, "arrow"},
        std::pair{EditorTool::text, "text"},           std::pair{EditorTool::rectangle, "rectangle"},
        std::pair{EditorTool::ellipse, "ellipse"},     std::pair{EditorTool::redaction, "redaction"},
        std::pair{EditorTool::highlight, "highlight"}, std::pair{EditorTool::badge, "badge"},
        std::pair{EditorTool::crop, "crop"},
    };
};

// A mark tool has the name of the marks it draws, so a mark is called the same everywhere.
QString title(EditorTool tool);
QString helpDescription(EditorTool tool);
// The symbol name of the tool, shown in the palette and the Tools menu.
QString symbolName(EditorTool tool);
// The tool's key, a capital letter; the Tools menu takes it without modifiers.
QChar shortcutLetter(EditorTool tool);
// The kind a drag with the tool creates; none for select and crop.
std::optional<AnnotationKind> annotationKind(EditorTool tool);

// The tools as the palette and the Tools menu show them, a separator between groups.
const std::vector<std::vector<EditorTool>>& editorToolGroups();

} // namespace qv
