// The page inspector on screen: typing, what is enabled for each selection, its sections, and texts
// from outside shown as they are.
#include "editorview/ObjectInspector.h"
#include "editorview/PageInspector.h"
#include "Gallery.h"
#include "InspectorTestSupport.h"
#include "QVButton.h"
#include "QVLabel.h"
#include "QVLocalization.h"
#include "QVLocalized.h"
#include "QVSectionLabel.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <map>

using namespace std::chrono_literals;

namespace qv::test {
namespace {

using PageInspectorTest = InspectorWidgetTest<PageInspector>;

TEST_F(PageInspectorTest, TypingIntoTheTitleEditsTheStepKeepsTheCursorAndIsOneUndo)
{
    CaptureStep planned = clickStep("Open");
    planned.intelligence = plannerIntelligence();
    openSteps({planned});
    show();
    auto* title = find<QLineEdit>("inspector.step.title");
    EXPECT_EQ(title->text(), "Open");
    title->setFocus();
    title->end(false);
    QTest::keyClicks(title, " it");
    EXPECT_EQ(step(0).title, "Open it");
    EXPECT_EQ(title->cursorPosition(), 7);
    EXPECT_EQ(step(0).intelligence->source, IntelligenceSource::author);
    // The intelligence section follows at once.
    EXPECT_TRUE(find("inspector.intelligence")->isVisibleTo(inspector));
    EXPECT_EQ(find<QLabel>("inspector.intelligence.confidence")->text(), QVLocalized("intelligence.confidence", 100));
    EXPECT_EQ(find<QLabel>("inspector.intelligence.reason")->text(), QVLocalized("intelligence.reason.authorEdited"));

    model->undo();
    EXPECT_FALSE(model->canUndo());
    EXPECT_EQ(title->text(), "Open");
    EXPECT_EQ(find<QLabel>("inspector.intelligence.confidence")->text(), QVLocalized("intelligence.confidence", 80));
}

TEST_F(PageInspectorTest, TheCaptionShowsItsPlaceholderUntilTyped)
{
    openSteps({clickStep("Open")});
    show();
    auto* caption = find<QPlainTextEdit>("inspector.step.caption");
    EXPECT_EQ(caption->placeholderText(), QVLocalized("editor.caption.placeholder"));
    QTest::keyClicks(caption, "Hi");
    EXPECT_EQ(step(0).caption, "Hi");
    EXPECT_EQ(step(0).intelligence->source, IntelligenceSource::author);
    model->undo();
    EXPECT_EQ(caption->toPlainText(), "");
}

TEST_F(PageInspectorTest, WhatIsShownAndEnabledForEachSelection)
{
    CaptureStep pointless = clickStep("3");
    pointless.actionPoint.reset();
    pointless.framingTightness = 5;
    openSteps({clickStep("1"), clickStep("2"), pointless, textBlock(ActionKind::section, "4")});
    show();

    select({0, 2});
    EXPECT_TRUE(shown("inspector.selection"));
    EXPECT_FALSE(shown("inspector.step"));
    EXPECT_FALSE(enabled("inspector.selection.merge"));
    EXPECT_TRUE(shown("inspector.selection.notMergeable"));
    EXPECT_TRUE(enabled("inspector.selection.skip") && enabled("inspector.selection.delete"));
    EXPECT_EQ(find<QVButton>("inspector.selection.skip")->text(), QVLocalizedPlural("editor.skip.count", 2));

    select({1, 2});
    EXPECT_TRUE(enabled("inspector.selection.merge"));
    EXPECT_FALSE(shown("inspector.selection.notMergeable"));

    select({2});
    EXPECT_FALSE(shown("inspector.selection"));
    EXPECT_TRUE(shown("inspector.step"));
    EXPECT_FALSE(shown("inspector.step.skipped"));
    EXPECT_FALSE(enabled("inspector.framing.clickHighlight"));
    EXPECT_TRUE(enabled("inspector.framing.looser"));
    EXPECT_FALSE(enabled("inspector.framing.tighter"));
    EXPECT_FALSE(shown("inspector.intelligence"));
    EXPECT_TRUE(shown("inspector.framing") && shown("inspector.captureInfo"));
    EXPECT_FALSE(shown("inspector.step.hint"));

    select({3});
    EXPECT_EQ(find<QVSectionLabel>("inspector.step.header")->title(), QVLocalized("kind.section"));
    EXPECT_TRUE(shown("inspector.step.hint"));
    EXPECT_FALSE(shown("inspector.framing") || shown("inspector.captureInfo") || shown("inspector.intelligence"));

    model->setSelectedStepIDs({});
    EXPECT_FALSE(shown("inspector.selection") || shown("inspector.step"));
}

TEST_F(PageInspectorTest, BulkButtonsActOnTheSelection)
{
    openSteps({clickStep("1"), clickStep("2"), clickStep("3")});
    show();
    select({0, 1});
    QTest::mouseClick(find("inspector.selection.skip"), Qt::LeftButton);
    EXPECT_TRUE(step(0).isSkipped && step(1).isSkipped);
    EXPECT_EQ(find<QVButton>("inspector.selection.skip")->text(), QVLocalizedPlural("editor.include.count", 2));
    QTest::mouseClick(find("inspector.selection.merge"), Qt::LeftButton);
    EXPECT_EQ(model->session().steps.size(), 2u);
    select({0, 1});
    QTest::mouseClick(find("inspector.selection.delete"), Qt::LeftButton);
    EXPECT_TRUE(model->session().steps.empty());
}

TEST_F(PageInspectorTest, FramingControlsSwitchBetweenTightnessAndTheManualCrop)
{
    CaptureStep cropped = clickStep("Open");
    cropped.customCrop = QRectF(0, 0, 640.9, 360.2);
    openSteps({cropped});
    show();
    EXPECT_TRUE(shown("inspector.framing.reset"));
    EXPECT_FALSE(shown("inspector.framing.tightness"));
    EXPECT_EQ(find<QLabel>("inspector.framing.cropSize")->text(), QVLocalized("editor.framing.pixels", 640, 360));
    // Said in the text's colour: red would read as an error.
    EXPECT_EQ(find<QVLabel>("inspector.framing.manual")->color().resolve(find("inspector.framing.manual")),
              QVColor::text.resolve(find("inspector.framing.manual")));

    QTest::mouseClick(find("inspector.framing.switch"), Qt::LeftButton);
    EXPECT_FALSE(step(0).isFramed);
    EXPECT_FALSE(shown("inspector.framing.reset") || shown("inspector.framing.tightness"));
    EXPECT_EQ(find<QLabel>("inspector.framing.state")->text(), QVLocalized("editor.framing.off"));
    QTest::mouseClick(find("inspector.framing.switch"), Qt::LeftButton);
    QTest::mouseClick(find("inspector.framing.reset"), Qt::LeftButton);
    EXPECT_EQ(step(0).customCrop, std::nullopt);
    EXPECT_TRUE(shown("inspector.framing.tightness"));

    QTest::mouseClick(find("inspector.framing.tighter"), Qt::LeftButton);
    QTest::mouseClick(find("inspector.framing.tighter"), Qt::LeftButton);
    EXPECT_EQ(step(0).framingTightness, 5);
    EXPECT_EQ(find<QLabel>("inspector.framing.tightness")->text(), "5");
    EXPECT_FALSE(enabled("inspector.framing.tighter"));

    QTest::mouseClick(find("inspector.framing.clickHighlight"), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_FALSE(step(0).showsClickHighlight);
    EXPECT_FALSE(find<QCheckBox>("inspector.framing.clickHighlight")->isChecked());
}

TEST_F(PageInspectorTest, TextsFromOutsideShowLiterally)
{
    const QString hostile = QStringLiteral("<b>x</b>");
    CaptureStep step = clickStep(hostile);
    step.caption = hostile;
    step.target.label = hostile;
    step.target.appName = QStringLiteral("<img src=x>");
    step.intelligence = StepIntelligence(IntelligenceSource::cloud, 0.5, hostile, hostile, std::nullopt, std::nullopt, {});
    openSteps({step});
    show();
    EXPECT_EQ(find<QLineEdit>("inspector.step.title")->text(), hostile);
    EXPECT_EQ(find<QPlainTextEdit>("inspector.step.caption")->toPlainText(), hostile);
    EXPECT_EQ(find<QLabel>("inspector.info.label")->text(), hostile);
    EXPECT_EQ(find<QLabel>("inspector.info.app")->text(), "<img src=x>");
    EXPECT_EQ(find<QLabel>("inspector.intelligence.reason")->text(), hostile);
    for (const QLabel* label : inspector->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

TEST_F(PageInspectorTest, EveryControlOfBothInspectorsHasANameForScreenReaders)
{
    CaptureStep marked = clickStep("A");
    marked.customCrop = QRectF(0, 0, 10, 10);
    marked.annotations = {mark(AnnotationKind::badge, {0, 0}, {1, 1}), mark(AnnotationKind::redaction, {0, 0}, {1, 1}, true)};
    openSteps({marked});
    show();
    auto* objects = new ObjectInspector(*model);
    window->layout()->addWidget(objects);
    QStringList unnamed;
    const auto check = [&](QWidget* root) {
        for (QWidget* control : root->findChildren<QWidget*>()) {
            const bool interactive = qobject_cast<QAbstractButton*>(control)
                                     || (qobject_cast<QAbstractSlider*>(control) && !qobject_cast<QScrollBar*>(control))
                                     || qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control);
            if (!control->isVisibleTo(root))
                continue;
            if (interactive && QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty())
                unnamed.append(control->objectName() + " " + control->metaObject()->className());
        }
    };
    check(inspector);
    model->setSelectedStepIDs({marked.id, QUuid::createUuid()});
    check(inspector);
    select({0});
    for (const auto& select : std::vector<std::function<void()>>{
             [&] { model->setSelectedAnnotationID(std::nullopt); }, [&] { model->setClickHighlightSelected(true); },
             [&] { model->setSelectedAnnotationID(marked.annotations[0].id); },
             [&] { model->setSelectedAnnotationID(marked.annotations[1].id); }}) {
        select();
        check(objects);
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
}

TEST_F(PageInspectorTest, Gallery)
{
    CaptureStep planned = clickStep("Click “Publish”");
    planned.caption = QStringLiteral("Publish the note so that the team can read it.");
    planned.target = ActionTarget{.label = QStringLiteral("Publish"), .roleDescription = QStringLiteral("button"),
                                  .appName = QStringLiteral("Notes")};
    planned.customCrop = QRectF(0, 0, 1280, 720);
    CaptureStep first = clickStep("Open the note");
    planned.intelligence = StepIntelligence(
        IntelligenceSource::cloud, 0.87, QStringLiteral("Publishing is the goal of the task."), QStringLiteral("Publish button"),
        QStringLiteral("A confirmation appears."), StepFlowRelation{StepFlowRelationKind::continues, first.id},
        {IntelligenceEvidenceSource::accessibility, IntelligenceEvidenceSource::capturedAction,
         IntelligenceEvidenceSource::visualDifference});
    planned.isSkipped = true;
    openSteps({first, planned, clickStep("Close")});
    select({0, 2});
    show();
    renderToGallery(*window, QSize(272, 400), QStringLiteral("inspector-page-selection"));
    select({1});
    renderToGallery(*window, QSize(272, 760), QStringLiteral("inspector-page-step"));
}

TEST_F(PageInspectorTest, TheControlIsNamedByItsKindInEachLanguage)
{
    // As the example guide and desktops without role descriptions describe a control: by its role.
    CaptureStep step = clickStep("Click “New”");
    step.target = ActionTarget{.label = QStringLiteral("New"), .role = QStringLiteral("AXButton"),
                               .appName = QStringLiteral("Notes")};
    const std::map<QString, QString> kinds{{"en", "Button"}, {"zh-Hans", "按钮"}, {"ja", "ボタン"}};
    for (const auto& [language, kind] : kinds) {
        storeLanguageChoice(language);
        QVLocalization::reload();
        openSteps({step});
        show();
        EXPECT_EQ(find<QLabel>("inspector.info.control")->text(), kind);
        renderToGallery(*window, QSize(272, 760), QStringLiteral("inspector-page-control-") + language);
        window.reset();
    }
    storeLanguageChoice("en");
    QVLocalization::reload();
}

} // namespace
} // namespace qv::test
