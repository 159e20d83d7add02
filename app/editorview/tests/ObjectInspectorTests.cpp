// The object inspector on screen: the swatches, sliders and fields of a mark, the privacy
// confirmation, the click highlight and the style of new marks.
#include "Gallery.h"
#include "InspectorTestSupport.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSectionLabel.h"
#include "QVSlider.h"
#include "QVSwatchRow.h"
#include "editorview/ObjectInspector.h"
#include "editorview/ObjectInspectorContent.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace qv::test {
namespace {

class ObjectInspectorTest : public InspectorWidgetTest<ObjectInspector> {
protected:
    // The palette positions whose swatch wears the selection ring.
    std::vector<std::size_t> ringed(const char* name) const
    {
        std::vector<std::size_t> positions;
        auto* swatches = find<QVSwatchRow>(name);
        for (std::size_t i = 0; i < swatchPalette.size(); ++i) {
            if (swatches->swatch(i)->isChecked())
                positions.push_back(i);
        }
        return positions;
    }

    const Annotation& markAt(std::size_t stepPosition, std::size_t markPosition) const
    {
        return step(stepPosition).annotations.at(markPosition);
    }
};

TEST_F(ObjectInspectorTest, SwatchesRingTheSelectedColourAndSetTheMarkAndTheNextMarkStyle)
{
    CaptureStep marked = clickStep("A");
    Annotation highlight = mark(AnnotationKind::highlight, {0, 0}, {40, 20});
    highlight.colorHex = EditorModel::highlightMarkColor; // not in the palette
    marked.annotations = {highlight, mark(AnnotationKind::rectangle, {0, 0}, {40, 20})};
    openSteps({marked});
    show();
    EXPECT_EQ(ringed("inspector.newMarkStyle.color"), std::vector<std::size_t>{0});

    model->setSelectedAnnotationID(highlight.id);
    EXPECT_TRUE(ringed("inspector.mark.color").empty());
    QTest::mouseClick(find<QVSwatchRow>("inspector.mark.color")->swatch(3), Qt::LeftButton);
    EXPECT_EQ(markAt(0, 0).colorHex, 0x2563EBu);
    EXPECT_EQ(model->newMarkColor(), 0x2563EBu);
    EXPECT_EQ(ringed("inspector.mark.color"), std::vector<std::size_t>{3});

    model->setSelectedAnnotationID(std::nullopt);
    EXPECT_EQ(ringed("inspector.newMarkStyle.color"), std::vector<std::size_t>{3});
    QTest::mouseClick(find<QVSwatchRow>("inspector.newMarkStyle.color")->swatch(6), Qt::LeftButton);
    EXPECT_EQ(model->newMarkColor(), 0xFFFFFFu);
}

TEST_F(ObjectInspectorTest, TheNewMarkWeightIsNeitherUndoneNorSaved)
{
    openSteps({clickStep("A")});
    show();
    auto* weight = find<QSlider>("inspector.newMarkStyle.weight");
    EXPECT_EQ(weight->minimum(), 2);
    EXPECT_EQ(weight->maximum(), 24);
    weight->setValue(9);
    EXPECT_EQ(model->newMarkLineWidth(), 9);
    EXPECT_EQ(find<QLabel>("inspector.newMarkStyle.weightText")->text(), "9");
    EXPECT_FALSE(model->canUndo());
    EXPECT_TRUE(model->isSaved());
}

TEST_F(ObjectInspectorTest, EachKindShowsItsSectionsAndTheWeightWritesWholeWidths)
{
    CaptureStep marked = clickStep("A");
    Annotation rectangle = mark(AnnotationKind::rectangle, {0, 0}, {40, 20});
    rectangle.lineWidth = 6.7;
    marked.annotations = {rectangle, mark(AnnotationKind::highlight, {0, 0}, {40, 20})};
    openSteps({marked});
    show();
    model->setSelectedAnnotationID(rectangle.id);
    EXPECT_EQ(find<QVSectionLabel>("inspector.mark.header")->title(), QVLocalized("annotation.rectangle"));
    EXPECT_TRUE(shown("inspector.mark.weight") && shown("inspector.mark.fill"));
    EXPECT_FALSE(shown("inspector.mark.text") || shown("inspector.mark.fontSize") || shown("inspector.mark.privacyReview"));
    EXPECT_EQ(find<QSlider>("inspector.mark.weight")->value(), 7);
    EXPECT_EQ(find<QLabel>("inspector.mark.weightText")->text(), "6");
    find<QSlider>("inspector.mark.weight")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(markAt(0, 0).lineWidth, 8);
    EXPECT_EQ(model->newMarkLineWidth(), 8);
    QTest::mouseClick(find("inspector.mark.fill"), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(markAt(0, 0).isFilled);

    model->setSelectedAnnotationID(marked.annotations[1].id);
    EXPECT_FALSE(shown("inspector.mark.weight") || shown("inspector.mark.fill"));
    EXPECT_TRUE(shown("inspector.mark.color"));
}

TEST_F(ObjectInspectorTest, TheFontSizeSliderRunsOverTheWholeRangeWithoutRounding)
{
    CaptureStep marked = clickStep("A");
    Annotation text = mark(AnnotationKind::text, {0, 0}, {40, 20});
    text.fontSize = 120;
    marked.annotations = {text};
    openSteps({marked});
    show();
    model->setSelectedAnnotationID(text.id);
    auto* slider = find<QVSlider>("inspector.mark.fontSize");
    EXPECT_EQ(slider->value(), QVSlider::continuousPositions); // 120 sits at the right end of 15.3 to 102
    EXPECT_DOUBLE_EQ(slider->upper(), 102);
    slider->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_DOUBLE_EQ(markAt(0, 0).fontSize, 15.3);
    slider->setValue(QVSlider::continuousPositions / 4);
    EXPECT_DOUBLE_EQ(markAt(0, 0).fontSize, 15.3 + (102 - 15.3) / 4);
    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(markAt(0, 0).fontSize, 102);
    EXPECT_EQ(model->newMarkLineWidth(), 6); // the font size is no style of new marks
}

TEST_F(ObjectInspectorTest, ABadgeFieldShowsItsNumberUntilTheAuthorTypes)
{
    CaptureStep marked = clickStep("A");
    marked.annotations = {mark(AnnotationKind::badge, {0, 0}, {1, 1}), mark(AnnotationKind::badge, {0, 0}, {1, 1})};
    openSteps({marked});
    show();
    model->setSelectedAnnotationID(marked.annotations[1].id);
    auto* field = find<QLineEdit>("inspector.mark.text");
    EXPECT_EQ(field->placeholderText(), "2");
    QTest::keyClicks(field, "AB");
    EXPECT_EQ(markAt(0, 1).text, "AB");
    EXPECT_EQ(field->cursorPosition(), 2);
    model->undo();
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(model->canUndo());
}

TEST_F(ObjectInspectorTest, ConfirmingAProposedRedactionMovesOnToTheNextAwaitingReview)
{
    CaptureStep first = clickStep("A");
    first.annotations = {mark(AnnotationKind::redaction, {0, 0}, {40, 20}, true)};
    CaptureStep second = clickStep("B");
    second.annotations = {mark(AnnotationKind::arrow, {0, 0}, {1, 1}), mark(AnnotationKind::redaction, {0, 0}, {40, 20}, true)};
    openSteps({first, second});
    show();
    model->setSelectedAnnotationID(first.annotations[0].id);
    EXPECT_TRUE(shown("inspector.mark.privacyReview"));
    QTest::mouseClick(find("inspector.mark.confirmPrivacy"), Qt::LeftButton);
    EXPECT_FALSE(markAt(0, 0).requiresPrivacyReview);
    EXPECT_EQ(model->selectedStepID(), second.id);
    EXPECT_EQ(model->selectedAnnotationID(), second.annotations[1].id);
    EXPECT_TRUE(shown("inspector.mark.privacyReview"));

    QTest::mouseClick(find("inspector.mark.confirmPrivacy"), Qt::LeftButton);
    EXPECT_EQ(model->selectedAnnotationID(), second.annotations[1].id); // none left: it stays selected
    EXPECT_FALSE(shown("inspector.mark.privacyReview"));
}

TEST_F(ObjectInspectorTest, DeletingAMarkOrHidingTheClickHighlightLeavesTheEmptyContent)
{
    CaptureStep marked = clickStep("A");
    marked.annotations = {mark(AnnotationKind::arrow, {0, 0}, {40, 20})};
    openSteps({marked});
    show();
    model->setSelectedAnnotationID(marked.annotations[0].id);
    QTest::mouseClick(find("inspector.mark.delete"), Qt::LeftButton);
    EXPECT_TRUE(step(0).annotations.empty());
    EXPECT_TRUE(shown("inspector.newMarkStyle"));

    model->setClickHighlightSelected(true);
    EXPECT_TRUE(shown("inspector.clickHighlight"));
    QTest::mouseClick(find("inspector.clickHighlight.delete"), Qt::LeftButton);
    EXPECT_FALSE(step(0).showsClickHighlight);
    EXPECT_TRUE(shown("inspector.newMarkStyle"));
    model->undo();
    EXPECT_TRUE(step(0).showsClickHighlight);
}

TEST_F(ObjectInspectorTest, TheClickHighlightInPointsAndControlsThatSnapBackWhileItIsHidden)
{
    CaptureStep hidden = clickStep("A");
    hidden.kind = ActionKind::manual;
    openSteps({clickStep("B"), hidden});
    show();
    model->setClickHighlightSelected(true);
    auto* size = find<QVSlider>("inspector.clickHighlight.size");
    EXPECT_EQ(find<QLabel>("inspector.clickHighlight.sizeText")->text(), "24");
    EXPECT_EQ(find<QLabel>("inspector.clickHighlight.weightText")->text(), "2.2"); // 2.25 as "%.1f" writes it
    EXPECT_DOUBLE_EQ(size->lower(), 12);
    EXPECT_DOUBLE_EQ(size->upper(), 120);
    size->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(step(0).clickHighlightRadius, 120);
    QTest::mouseClick(find<QVSwatchRow>("inspector.clickHighlight.color")->swatch(2), Qt::LeftButton);
    EXPECT_EQ(step(0).clickHighlightColorHex, 0x17A34Au);
    EXPECT_EQ(model->newMarkColor(), EditorModel::defaultNewMarkColor);

    select({1});
    model->setClickHighlightSelected(true);
    const CaptureStep before = step(1);
    const int position = size->value();
    size->triggerAction(QAbstractSlider::SliderToMinimum);
    QTest::mouseClick(find<QVSwatchRow>("inspector.clickHighlight.color")->swatch(4), Qt::LeftButton);
    EXPECT_EQ(step(1), before);
    EXPECT_EQ(size->value(), position);
    EXPECT_EQ(ringed("inspector.clickHighlight.color"), std::vector<std::size_t>{0});
}

TEST_F(ObjectInspectorTest, Gallery)
{
    CaptureStep marked = clickStep("A");
    marked.annotations = {mark(AnnotationKind::redaction, {0, 0}, {40, 20}, true),
                          mark(AnnotationKind::badge, {0, 0}, {40, 20})};
    openSteps({marked});
    model->setSelectedStepIDs({});
    show();
    renderToGallery(*window, QSize(272, 400), QStringLiteral("inspector-object-new-mark-style"));
    select({0});
    model->setClickHighlightSelected(true);
    renderToGallery(*window, QSize(272, 400), QStringLiteral("inspector-object-click-highlight"));
    model->setSelectedAnnotationID(marked.annotations[1].id);
    renderToGallery(*window, QSize(272, 600), QStringLiteral("inspector-object-badge"));
    model->setSelectedAnnotationID(marked.annotations[0].id);
    renderToGallery(*window, QSize(272, 600), QStringLiteral("inspector-object-redaction"));
}

} // namespace
} // namespace qv::test
