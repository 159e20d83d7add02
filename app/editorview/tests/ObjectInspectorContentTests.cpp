// What the object inspector shows: the style of new marks, a mark's sections by kind with its
// numbers and ranges, or the click highlight measured in points.
#include "editorview/ObjectInspectorContent.h"
#include "InspectorTestSupport.h"
#include "QVLocalized.h"

namespace qv::test {
namespace {

class ObjectInspectorContentTest : public InspectorFixture {
protected:
    ObjectInspectorContent content() const { return objectInspectorContent(*model); }
};

TEST_F(ObjectInspectorContentTest, ClickHighlightThenMarkThenNewMarkStyle)
{
    CaptureStep marked = clickStep("A");
    marked.annotations = {mark(AnnotationKind::arrow, {0, 0}, {50, 50})};
    openSteps({marked});
    ASSERT_TRUE(std::holds_alternative<NewMarkStyleContent>(content()));
    const auto style = std::get<NewMarkStyleContent>(content());
    EXPECT_EQ(style.colorHex, 0xEC3013u);
    EXPECT_EQ(style.lineWidth, 6);
    EXPECT_EQ(style.lineWidthText, "6");

    model->setSelectedAnnotationID(step(0).annotations[0].id);
    EXPECT_TRUE(std::holds_alternative<MarkContent>(content()));
    model->setClickHighlightSelected(true);
    ASSERT_TRUE(std::holds_alternative<ClickHighlightContent>(content()));
    EXPECT_EQ(std::get<ClickHighlightContent>(content()).stepID, step(0).id);

    // The highlight flagged while no step is selected: never its inspector.
    model->setSelectedStepIDs({});
    model->setClickHighlightSelected(true);
    EXPECT_TRUE(std::holds_alternative<NewMarkStyleContent>(content()));
}

TEST_F(ObjectInspectorContentTest, EachKindShowsItsSections)
{
    struct Case {
        AnnotationKind kind;
        bool text;
        bool privacy;
        bool weight;
        bool fill;
    };
    for (const Case& c : {Case{AnnotationKind::arrow, false, false, true, false},
                          Case{AnnotationKind::text, true, false, false, false},
                          Case{AnnotationKind::rectangle, false, false, true, true},
                          Case{AnnotationKind::ellipse, false, false, true, true},
                          Case{AnnotationKind::redaction, false, true, false, false},
                          Case{AnnotationKind::highlight, false, false, false, false},
                          Case{AnnotationKind::badge, true, false, false, false}}) {
        CaptureStep marked = clickStep("A");
        marked.annotations = {mark(c.kind, {0, 0}, {50, 50}, /*pendingReview=*/true)};
        openSteps({marked});
        model->setSelectedAnnotationID(marked.annotations[0].id);
        const auto shown = std::get<MarkContent>(content());
        const std::string kind = toString(c.kind).toStdString();
        EXPECT_EQ(shown.header, displayName(c.kind)) << kind;
        EXPECT_EQ(shown.textField.has_value(), c.text) << kind;
        EXPECT_EQ(shown.fontSize.has_value(), c.text) << kind;
        EXPECT_EQ(shown.awaitsPrivacyReview, c.privacy) << kind;
        EXPECT_EQ(shown.showsLineWidth, c.weight) << kind;
        EXPECT_EQ(shown.showsFill, c.fill) << kind;
    }
}

TEST_F(ObjectInspectorContentTest, ABadgeOffersTheNumberThePictureShows)
{
    CaptureStep marked = clickStep("A");
    marked.annotations = {mark(AnnotationKind::badge, {0, 0}, {1, 1}), mark(AnnotationKind::arrow, {0, 0}, {1, 1}),
                          mark(AnnotationKind::badge, {0, 0}, {1, 1}), mark(AnnotationKind::badge, {0, 0}, {1, 1}),
                          mark(AnnotationKind::text, {0, 0}, {1, 1})};
    openSteps({marked});
    model->setSelectedAnnotationID(marked.annotations[3].id);
    const auto badge = std::get<MarkContent>(content());
    EXPECT_EQ(badge.textField->label, QVLocalized("inspector.number"));
    EXPECT_EQ(badge.textField->placeholder, "3");
    EXPECT_EQ(badge.textField->hint, QVLocalized("inspector.badge.hint"));
    EXPECT_EQ(autoBadgeNumber(*model, marked.annotations[4].id), "1"); // not a badge

    model->setSelectedAnnotationID(marked.annotations[4].id);
    const auto text = std::get<MarkContent>(content());
    EXPECT_EQ(text.textField->label, QVLocalized("inspector.text"));
    EXPECT_EQ(text.textField->placeholder, QVLocalized("inspector.text.placeholder"));
    EXPECT_FALSE(text.textField->hint);
}

TEST_F(ObjectInspectorContentTest, SlidersHoldTheStoredValueInRangeWhileTheNumbersShowItAsStored)
{
    CaptureStep marked = clickStep("A");
    Annotation text = mark(AnnotationKind::text, {0, 0}, {50, 50});
    text.fontSize = 120;
    Annotation arrow = mark(AnnotationKind::arrow, {0, 0}, {50, 50});
    arrow.lineWidth = 6.7;
    marked.annotations = {text, arrow};
    openSteps({marked});
    model->setSelectedAnnotationID(text.id);
    // No picture composed yet: the range for an unknown size.
    const auto shown = std::get<MarkContent>(content());
    EXPECT_EQ(shown.fontSize, (SliderSetting{15.3, 102, 102}));
    EXPECT_EQ(shown.fontSizeText, "120");

    model->setSelectedAnnotationID(arrow.id);
    EXPECT_EQ(std::get<MarkContent>(content()).lineWidthText, "6");
    EXPECT_EQ(lineWidthSliderPosition(6.7), 7);
    EXPECT_EQ(lineWidthSliderPosition(40), 24);
    EXPECT_EQ(lineWidthSliderPosition(std::nan("")), 2);
}

TEST(ClickHighlightContent, SizesAreShownInPointsAndSlidersScaleWithTheScreenshot)
{
    struct Case {
        double scale;
        double radius;
        double lineWidth;
        double expectedScale;
        QString diameter;
        QString weight;
        SliderSetting radiusSlider;
        SliderSetting weightSlider;
    };
    for (const Case& c : {Case{2, 24, 5, 2, "24", "2.5", {12, 120, 24}, {2, 24, 5}},
                          Case{1, 24, 4.5, 1, "48", "4.5", {6, 60, 24}, {1, 12, 4.5}},
                          Case{1, 2, 20, 1, "4", "20.0", {6, 60, 6}, {1, 12, 12}},
                          Case{1, 11.25, 1, 1, "23", "1.0", {6, 60, 11.25}, {1, 12, 1}}, // 22.5 rounds up
                          Case{0, 0.24, 0.05, 0.01, "48", "5.0", {0.06, 0.6, 0.24}, {0.01, 0.12, 0.05}},
                          Case{-3, 1e300, 1, 0.01, "1000000000000000", "100.0", {0.06, 0.6, 0.6}, {0.01, 0.12, 0.12}}}) {
        CaptureStep step = clickStep("A");
        step.scaleFactor = c.scale;
        step.clickHighlightRadius = c.radius;
        step.clickHighlightLineWidth = c.lineWidth;
        const ClickHighlightContent shown = clickHighlightContent(step);
        EXPECT_DOUBLE_EQ(shown.scale, c.expectedScale);
        EXPECT_EQ(shown.diameterText, c.diameter) << c.scale << " " << c.radius;
        EXPECT_EQ(shown.lineWidthText, c.weight) << c.scale << " " << c.lineWidth;
        EXPECT_DOUBLE_EQ(shown.radius.lower, c.radiusSlider.lower);
        EXPECT_DOUBLE_EQ(shown.radius.upper, c.radiusSlider.upper);
        EXPECT_DOUBLE_EQ(shown.radius.value, c.radiusSlider.value);
        EXPECT_DOUBLE_EQ(shown.lineWidth.lower, c.weightSlider.lower);
        EXPECT_DOUBLE_EQ(shown.lineWidth.upper, c.weightSlider.upper);
        EXPECT_DOUBLE_EQ(shown.lineWidth.value, c.weightSlider.value);
    }
}

TEST(ClickHighlightContent, OnlyAShownHighlightOfAPointedStepIsEditable)
{
    CaptureStep step = clickStep("A");
    EXPECT_TRUE(clickHighlightContent(step).isEditable);
    step.kind = ActionKind::manual;
    EXPECT_FALSE(clickHighlightContent(step).isEditable);
    step.kind = ActionKind::click;
    step.showsClickHighlight = false;
    EXPECT_FALSE(clickHighlightContent(step).isEditable);
}

TEST(ClickHighlightContent, TheWeightKeepsItsDecimalPointInAnyRegion)
{
    const GermanLocale german;
    CaptureStep step = clickStep("A");
    step.clickHighlightLineWidth = 5;
    EXPECT_EQ(clickHighlightContent(step).lineWidthText, "2.5");
}

} // namespace
} // namespace qv::test
