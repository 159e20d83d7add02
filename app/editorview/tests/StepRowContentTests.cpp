#include "CaptureStep.h"
#include "QVLocalized.h"
#include "editor/tests/EditorTestSupport.h"
#include "editorview/StepRowContent.h"

namespace qv {
namespace {

using Form = StepRowContent::Form;

CaptureStep block(ActionKind kind, const QString& title, const QString& caption, bool skipped = false)
{
    CaptureStep step = CaptureStep::textBlock(kind, title, caption, QUuid::createUuid());
    step.isSkipped = skipped;
    return step;
}

TEST(StepRowContent, CapturedStepsShowTheirNumberTitleAndMarks)
{
    CaptureStep step = test::clickStep("");
    StepRowContent content = StepRowContent::of(3, step);
    EXPECT_EQ(content.form, Form::capturedStep);
    EXPECT_EQ(content.number, "3");
    EXPECT_EQ(content.text, ""); // an empty title stays empty: no placeholder
    EXPECT_EQ(content.textColor, QVColor::text);
    EXPECT_TRUE(content.detail.isEmpty());
    EXPECT_FALSE(content.isStruckThrough);

    step.annotations = {test::mark(AnnotationKind::arrow, {1, 1}, {9, 9})};
    step.isSkipped = true;
    content = StepRowContent::of(std::nullopt, step);
    EXPECT_EQ(content.number, "");
    EXPECT_EQ(content.detail, QVLocalized("editor.markCount", 1));
    EXPECT_EQ(content.textColor, QVColor::textMuted);
    EXPECT_TRUE(content.isStruckThrough);
}

TEST(StepRowContent, TextBlocksShowTheirTextOrAMutedPlaceholder)
{
    struct Case {
        CaptureStep step;
        QString text;
        QVDynamicColor color;
    };
    const Case cases[] = {
        {block(ActionKind::note, "", ""), QVLocalized("editor.emptyNote"), QVColor::textMuted},
        {block(ActionKind::section, "", ""), QVLocalized("editor.untitledSection"), QVColor::textMuted},
        {block(ActionKind::note, "", "Only a caption"), "Only a caption", QVColor::text},
        {block(ActionKind::note, "  ", "Caption"), "  ", QVColor::text}, // spaces are text
        {block(ActionKind::section, "Set-up", "", true), "Set-up", QVColor::textMuted},
    };
    for (const Case& c : cases) {
        const StepRowContent content = StepRowContent::of(std::nullopt, c.step);
        EXPECT_EQ(content.form, Form::textBlock);
        EXPECT_EQ(content.text, c.text);
        EXPECT_EQ(content.textColor, c.color) << c.text.toStdString();
        EXPECT_EQ(content.isBold, c.step.kind == ActionKind::section);
        EXPECT_EQ(content.isStruckThrough, c.step.isSkipped);
        EXPECT_EQ(content.detail, displayName(c.step.kind));
        EXPECT_EQ(content.symbol, c.step.kind == ActionKind::section
                                      ? "text.line.first.and.arrowtriangle.forward" : "text.quote");
    }
}

} // namespace
} // namespace qv
