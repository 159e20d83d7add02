#include "editor/EditorTool.h"
#include "QVLocalized.h"
#include "QVSymbol.h"

#include <QSet>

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

TEST(EditorTool, EachToolHasAKnownSymbolAndAKeyOfItsOwn)
{
    QSet<QChar> letters;
    for (EditorTool tool : allCases<EditorTool>()) {
        EXPECT_FALSE(QVSymbol::iconName(symbolName(tool)).isEmpty()) << symbolName(tool).toStdString();
        EXPECT_TRUE(shortcutLetter(tool).isUpper());
        letters.insert(shortcutLetter(tool));
    }
    EXPECT_EQ(letters.size(), qsizetype(allCases<EditorTool>().size()));
    EXPECT_EQ(shortcutLetter(EditorTool::redaction), QChar('B'));
    EXPECT_EQ(symbolName(EditorTool::badge), "1.circle");
}

} // namespace
} // namespace qv
