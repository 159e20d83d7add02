#include "editorwindow/EditorWindowPlacement.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

namespace Placement = EditorWindowPlacement;

TEST(EditorWindowPlacement, EachNextCascadesFromTheFrontmost)
{
    EXPECT_EQ(Placement::cascaded(QRect(320, 153, 1280, 800)), QPoint(348, 181));
}

TEST(EditorWindowPlacement, AWindowIsMovedBackInsideTheVisibleArea)
{
    const QRect visible(0, 27, 1920, 1053); // below a top panel
    struct Case {
        QRect frame;
        QPoint expected;
    };
    const Case cases[] = {
        {{348, 181, 1280, 800}, {348, 181}},     // fits: stays
        {{700, 181, 1280, 800}, {640, 181}},     // past the right edge
        {{348, 400, 1280, 800}, {348, 280}},     // past the bottom edge
        {{-50, 0, 1280, 800}, {0, 27}},          // before the left and top edges
        {{348, 181, 2400, 1200}, {0, 27}},       // larger than the area: its left and top edges
        {{1900, 1070, 900, 560}, {1020, 520}},   // a small window in the far corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(Placement::keptInside(c.frame, visible), c.expected) << c.frame.x() << "," << c.frame.y();
}

TEST(EditorWindowPlacement, ThePlaybackWindowGoesBesideItsEditor)
{
    const QRect visible(0, 27, 1920, 1053);
    const QSize size(900, 620);
    struct Case {
        QRect editor;
        std::optional<QRect> visible;
        QPoint expected;
    };
    const Case cases[] = {
        {{40, 60, 900, 600}, visible, {952, 60}},      // to its right, top edges level
        {{1000, 60, 900, 600}, visible, {88, 60}},     // no room on the right: to its left
        {{300, 60, 1600, 900}, visible, {0, 60}},      // no room on either side: at the area's left edge
        {{40, 500, 900, 600}, visible, {952, 460}},    // its top kept so that it ends inside the area
        {{40, 10, 900, 600}, visible, {952, 27}},      // and never above the area's top
        {{100, 100, 800, 600}, std::nullopt, {50, 90}}, // on no screen: centred on the editor
    };
    for (const Case& c : cases)
        EXPECT_EQ(Placement::besideEditor(size, c.editor, c.visible), c.expected) << c.editor.x() << "," << c.editor.y();
}

} // namespace
} // namespace qv
