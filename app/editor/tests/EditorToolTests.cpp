#include "editor/EditorTool.h"
#include "QVLocalized.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(EditorTool, GroupsEveryToolOnceInPaletteOrder)
{
    std::vector<EditorTool> flattened;
    for (const auto& group : editorToolGroups())
        flattened.insert(flattened.end(), group.begin(), group.end());
    EXPECT_EQ(flattened, (std::vector<EditorTool>{EditorTool::select, EditorTool::arrow, EditorTool::rectangle,
                                                  EditorTool::ellipse, EditorTool::text, EditorTool::badge,
                                                  EditorTool::highlight, EditorTool::redaction, EditorTool::crop}));
}

TEST(EditorTool, MarkToolsDrawAndAreNamedAfterTheirKind)
{
    EXPECT_FALSE(annotationKind(EditorTool::select));
    EXPECT_FALSE(annotationKind(EditorTool::crop));
    for (EditorTool tool : allCases<EditorTool>()) {
        EXPECT_FALSE(helpDescription(tool).startsWith("tool.")) << toString(tool).toStdString();
        if (const auto kind = annotationKind(tool)) {
            EXPECT_EQ(toString(*kind), toString(tool));
            EXPECT_EQ(title(tool), displayName(*kind));
        }
    }
    EXPECT_EQ(title(EditorTool::crop), QVLocalized("tool.crop"));
}

} // namespace
} // namespace qv
