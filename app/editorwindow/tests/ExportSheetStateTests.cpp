#include "AppSettings.h"
#include "PreferenceStore.h"
#include "QVLocalized.h"
#include "editor/tests/EditorTestSupport.h"
#include "editorwindow/ExportSheetState.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::clickStep;

ExportChoices choices(ExportFormat format = ExportFormat::pdf, bool currentStepOnly = false)
{
    return ExportChoices{.format = format,
                         .quality = ImageQuality::standard,
                         .layout = PageLayout::standard(),
                         .brandName = QStringLiteral("Acme"),
                         .includesWatermark = false,
                         .watermarkText = QStringLiteral("Draft"),
                         .currentStepOnly = currentStepOnly};
}

CaptureStep withPendingRedactions(CaptureStep step, int count)
{
    for (int i = 0; i < count; ++i)
        step.annotations.push_back(test::mark(AnnotationKind::redaction, {10, 10}, {90, 40}, true));
    // A mark that needs no review never counts.
    step.annotations.push_back(test::mark(AnnotationKind::redaction, {10, 60}, {90, 90}, false));
    return step;
}

TEST(ExportSheetFacts, CountOnlyWhatWouldBeExported)
{
    CaptureStep kept = withPendingRedactions(clickStep("Open"), 2);
    CaptureStep skipped = withPendingRedactions(clickStep("Close"), 3);
    skipped.isSkipped = true;
    const CaptureSession session = test::sessionWith(
        {kept, skipped, CaptureStep::textBlock(ActionKind::note, "", "A note", QUuid::createUuid()), clickStep("Save")});

    const ExportSheetFacts nothingSelected = ExportSheetFacts::of(session, nullptr);
    EXPECT_EQ(nothingSelected, (ExportSheetFacts{.totalCount = 2, .pendingPrivacyReviewCount = 2}));

    const ExportSheetFacts onSkipped = ExportSheetFacts::of(session, &session.steps[1]);
    EXPECT_EQ(onSkipped, (ExportSheetFacts{.totalCount = 2,
                                           .currentStepTitle = QStringLiteral("Close"),
                                           .currentStepIsAvailable = false,
                                           .currentStepIsSkipped = true,
                                           .pendingPrivacyReviewCount = 2,
                                           .currentStepPendingPrivacyReviewCount = 3}));
}

// The sheet's rules over the scenarios that matter: the format, the range, the review gate.
TEST(ExportSheetState, StateTable)
{
    const ExportSheetFacts available{.totalCount = 4, .currentStepTitle = QStringLiteral("Click Publish"),
                                     .currentStepIsAvailable = true};
    ExportSheetFacts pendingElsewhere = available;
    pendingElsewhere.pendingPrivacyReviewCount = 3;
    ExportSheetFacts pendingHere = pendingElsewhere;
    pendingHere.currentStepPendingPrivacyReviewCount = 1;
    const ExportSheetFacts skippedCurrent{.totalCount = 4, .currentStepTitle = QStringLiteral("Close"),
                                          .currentStepIsSkipped = true};
    const ExportSheetFacts noSelection{.totalCount = 0};

    struct Case {
        const char* name;
        ExportChoices choices;
        ExportSheetFacts facts;
        bool canExport;
        int rangePending;
        QString hint;
        bool hintHasSymbol;
        bool rangeEnabled;
    };
    const QString skippedHint = QVLocalized("exportSheet.range.skippedHint");
    const QString currentHint = QVLocalized("exportSheet.range.currentHint", QStringLiteral("Click Publish"));
    const QString skippedLabel = QVLocalized("exportSheet.range.currentSkipped");
    const Case cases[] = {
        {"all steps, nothing pending", choices(), available, true, 0, skippedHint, false, true},
        {"an empty guide may still be exported", choices(), noSelection, true, 0, skippedHint, false, false},
        {"pending redactions block all steps", choices(), pendingElsewhere, false, 3, skippedHint, false, true},
        {"the current step has none of them", choices(ExportFormat::pdf, true), pendingElsewhere, true, 0, currentHint,
         false, true},
        {"the current step has one", choices(ExportFormat::pdf, true), pendingHere, false, 1, currentHint, false, true},
        {"a skipped current step", choices(ExportFormat::html, true), skippedCurrent, false, 0, skippedLabel, true,
         true},
        {"a format without a writer", choices(ExportFormat::notion), available, false, 0, skippedHint, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportSheetState state(c.choices, c.facts);
        EXPECT_EQ(state.canExport(), c.canExport);
        EXPECT_EQ(state.rangePendingCount(), c.rangePending);
        EXPECT_EQ(state.rangeHint().text, c.hint);
        EXPECT_EQ(state.rangeHint().symbol.has_value(), c.hintHasSymbol);
        EXPECT_EQ(state.rangeChoiceIsEnabled(), c.rangeEnabled);
    }
    EXPECT_EQ(ExportSheetState(choices(ExportFormat::pdf, true), available).rangeHint().maximumLines, 2);
}

TEST(ExportSheetState, FormatsPresetsAndQuality)
{
    ExportSheetState state(choices(ExportFormat::notion), {});
    // A remembered format without a writer shows as chosen until another is chosen; it cannot be chosen.
    state.chooseFormat(ExportFormat::html);
    state.chooseFormat(ExportFormat::notion);
    EXPECT_EQ(state.choices().format, ExportFormat::html);
    EXPECT_TRUE(state.showsShareButton());
    EXPECT_FALSE(state.showsLayoutPresets());
    EXPECT_EQ(state.qualityHint(), QVLocalized("quality.standard.summary") + QVLocalized("exportSheet.quality.htmlHint"));
    state.setQuality(ImageQuality::high);
    state.chooseFormat(ExportFormat::pdf);
    EXPECT_EQ(state.qualityHint(), QVLocalized("quality.high.summary"));
    EXPECT_TRUE(state.showsLayoutPresets());

    // A cover with compact pages matches no preset; a preset keeps the paper.
    ExportChoices custom = choices();
    custom.layout = PageLayout{.paper = PaperSize::letter, .includesCover = true, .density = PageDensity::compact};
    ExportSheetState customState(custom, {});
    EXPECT_EQ(customState.matchedPreset(), std::nullopt);
    EXPECT_EQ(customState.layoutSummary(), QVLocalized("layoutPreset.custom.summary"));
    customState.applyPreset(PDFLayoutPreset::stepDeck);
    EXPECT_EQ(customState.choices().layout,
              (PageLayout{.paper = PaperSize::letter, .includesCover = false, .density = PageDensity::onePerPage}));
    EXPECT_EQ(customState.matchedPreset(), PDFLayoutPreset::stepDeck);
}

class ExportChoicesTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    PreferenceStore defaults{QString::fromLatin1(PreferenceStore::applicationDomain), folder.path()};
    AppSettings settings{defaults};
};

TEST_F(ExportChoicesTest, RememberedInTheSettings)
{
    settings.setDefaultExportFormat(ExportFormat::notion);
    settings.setBrandName(QStringLiteral("Acme"));
    ExportChoices remembered = ExportChoices::fromSettings(settings);
    EXPECT_EQ(remembered.format, ExportFormat::markdown);
    EXPECT_EQ(remembered.brandName, QStringLiteral("Acme"));
    EXPECT_FALSE(remembered.currentStepOnly);

    remembered.format = ExportFormat::html;
    remembered.quality = ImageQuality::high;
    remembered.includesWatermark = true;
    remembered.watermarkText = QStringLiteral("Internal");
    remembered.currentStepOnly = true;
    remembered.storeIn(settings);
    // What a new store reads from the file: every choice but the range.
    PreferenceStore reread(QString::fromLatin1(PreferenceStore::applicationDomain), folder.path());
    AppSettings again(reread);
    ExportChoices expected = remembered;
    expected.currentStepOnly = false;
    EXPECT_EQ(ExportChoices::fromSettings(again), expected);
}

TEST_F(ExportChoicesTest, OptionsForTheRange)
{
    BrandKit brand = settings.brandKit();
    brand.name = QStringLiteral("Stored");
    const QUuid current = QUuid::createUuid();
    ExportChoices chosen = choices();
    const ExportPlan::Options all = chosen.exportOptions(brand, current);
    EXPECT_EQ(all.brand.name, QStringLiteral("Acme"));
    EXPECT_EQ(all.watermarkText, QStringLiteral("Draft"));
    EXPECT_EQ(all.stepIDs, std::nullopt);
    chosen.currentStepOnly = true;
    EXPECT_EQ(chosen.exportOptions(brand, current).stepIDs, QSet<QUuid>{current});
    // Asked for the current step without one: nothing, never every step.
    EXPECT_EQ(chosen.exportOptions(brand, std::nullopt).stepIDs, QSet<QUuid>{});
}

} // namespace
} // namespace qv
