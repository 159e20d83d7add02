#include "QVLocalized.h"
#include "QVMotion.h"
#include "QVToolTipBubble.h"
#include "editor/tests/EditorTestSupport.h"
#include "editorview/ToolButton.h"
#include "editorview/ToolPalette.h"

#include <QTest>
#include <QToolTip>

namespace qv {
namespace {

TEST(ToolButtonContent, ToolsNameTheirKeyAndUndoRedoGiveTheirOwnTexts)
{
    const ToolButtonContent arrow{.tool = EditorTool::arrow};
    EXPECT_EQ(arrow.symbol(), "arrow.up.right");
    EXPECT_EQ(arrow.toolTipDescriptor(),
              (QVToolTipContent{title(EditorTool::arrow), helpDescription(EditorTool::arrow), QStringLiteral("A")}));
    EXPECT_EQ(arrow.helpText(), title(EditorTool::arrow) + " A");

    const ToolButtonContent undo{.systemImage = QStringLiteral("arrow.uturn.backward"),
                                 .title = QVLocalized("editor.undo.help"),
                                 .description = QVLocalized("editor.undo.description")};
    EXPECT_EQ(undo.toolTipDescriptor(),
              (QVToolTipContent{QVLocalized("editor.undo.help"), QVLocalized("editor.undo.description"), std::nullopt}));
    EXPECT_EQ(undo.helpText(), QVLocalized("editor.undo.help"));

    // Given texts replace the tool's, but a tool keeps its key.
    const ToolButtonContent retitled{.tool = EditorTool::crop, .title = QStringLiteral("Trim")};
    EXPECT_EQ(retitled.toolTipDescriptor().shortcut, QStringLiteral("C"));
    EXPECT_EQ(retitled.helpText(), "Trim");

    const ToolButtonContent nothing;
    EXPECT_EQ(nothing.symbol(), "questionmark");
    EXPECT_EQ(nothing.toolTipDescriptor(), QVToolTipContent{});
    EXPECT_EQ(nothing.helpText(), "");
}

class ToolPaletteTest : public test::EditorFixture {
protected:
    void SetUp() override
    {
        QVMotion::setEnabled(false);
        open(test::sessionWith({test::clickStep("A"), test::clickStep("B")}));
        window = std::make_unique<QWidget>();
        window->resize(400, 600);
        palette = new ToolPalette(*model, window.get());
        palette->setGeometry(0, 0, ToolPalette::columnWidth, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { QVMotion::setEnabled(true); }

    std::vector<EditorTool> selectedTools() const
    {
        std::vector<EditorTool> selected;
        for (EditorTool tool : allCases<EditorTool>()) {
            if (palette->toolButton(tool)->isSelected())
                selected.push_back(tool);
        }
        return selected;
    }

    std::unique_ptr<QWidget> window;
    ToolPalette* palette = nullptr;
};

TEST_F(ToolPaletteTest, ExactlyTheModelsToolIsSelectedWhereverItIsChosen)
{
    EXPECT_EQ(selectedTools(), std::vector{EditorTool::select});
    QTest::mouseClick(palette->toolButton(EditorTool::ellipse), Qt::LeftButton);
    EXPECT_EQ(model->tool(), EditorTool::ellipse);
    EXPECT_EQ(selectedTools(), std::vector{EditorTool::ellipse});
    QTest::mouseClick(palette->toolButton(EditorTool::ellipse), Qt::LeftButton); // stays chosen
    EXPECT_TRUE(palette->toolButton(EditorTool::ellipse)->isChecked());
    model->setTool(EditorTool::crop); // as the Tools menu does
    EXPECT_EQ(selectedTools(), std::vector{EditorTool::crop});
    EXPECT_FALSE(palette->undoButton()->isSelected());
}

TEST_F(ToolPaletteTest, UndoAndRedoAreAvailableExactlyWhenThereIsSomethingToTakeBackOrRedo)
{
    EXPECT_FALSE(palette->undoButton()->isEnabled());
    EXPECT_FALSE(palette->redoButton()->isEnabled());
    model->toggleSkip(step(1).id);
    EXPECT_TRUE(palette->undoButton()->isEnabled());
    EXPECT_FALSE(palette->redoButton()->isEnabled());
    QTest::mouseClick(palette->undoButton(), Qt::LeftButton);
    EXPECT_FALSE(step(1).isSkipped);
    EXPECT_FALSE(palette->undoButton()->isEnabled());
    EXPECT_TRUE(palette->redoButton()->isEnabled());
    QTest::mouseClick(palette->redoButton(), Qt::LeftButton);
    EXPECT_TRUE(step(1).isSkipped);
}

TEST_F(ToolPaletteTest, RestingOnAButtonShowsItsBubbleBesideItOverWhatLiesThere)
{
    ToolButton* rectangle = palette->toolButton(EditorTool::rectangle);
    EXPECT_EQ(rectangle->toolTip(), title(EditorTool::rectangle) + " R");
    EXPECT_EQ(rectangle->accessibleName(), title(EditorTool::rectangle));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(rectangle, &enter);
    QVToolTipBubble* bubble = rectangle->bubble();
    ASSERT_TRUE(bubble);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->parentWidget(), window.get()); // so that it may stand over the canvas
    EXPECT_EQ(bubble->content().shortcut, QStringLiteral("R"));
    const QPoint origin = rectangle->mapTo(window.get(), QPoint(0, 0));
    EXPECT_EQ(bubble->x(), origin.x() + ToolButton::bubbleOffset);
    EXPECT_NEAR(bubble->geometry().center().y(), rectangle->mapTo(window.get(), rectangle->rect().center()).y(), 1);
    // The desktop's help tag stays away while the bubble shows: it would cover the description.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), rectangle->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(rectangle, &help);
    EXPECT_FALSE(QToolTip::isVisible());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(rectangle, &leave);
    EXPECT_FALSE(bubble->isVisible());

    // Undo's bubble grows upwards from the button's bottom edge and names no key.
    model->toggleSkip(step(1).id);
    ToolButton* undo = palette->undoButton();
    QCoreApplication::sendEvent(undo, &enter);
    ASSERT_TRUE(undo->bubble());
    EXPECT_EQ(undo->bubble()->geometry().bottom(), undo->mapTo(window.get(), undo->rect().bottomLeft()).y());
    EXPECT_FALSE(undo->bubble()->content().shortcut);
}

} // namespace
} // namespace qv
