#include "Gallery.h"
#include "KeyboardWalk.h"
#include "QVButton.h"
#include "QVChoiceTile.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVMotion.h"
#include "QVSegmentedControl.h"
#include "QVSwitch.h"
#include "editorwindow/ExportSheet.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace qv {
namespace {

class ExportSheetTest : public ::testing::Test {
protected:
    ExportSheet& make(ExportChoices choices, ExportSheetFacts facts)
    {
        ExportSheet::Callbacks callbacks;
        callbacks.onCancel = [this] { ++cancels; };
        callbacks.onReviewPrivacy = [this](bool currentStepOnly) { reviews.push_back(currentStepOnly); };
        callbacks.onShare = [this](const ExportChoices& chosen) { shared.push_back(chosen); };
        callbacks.onExport = [this](const ExportChoices& chosen) { exported.push_back(chosen); };
        sheet = std::make_unique<ExportSheet>(std::move(choices), std::move(facts), std::move(callbacks), &window);
        sheet->show();
        return *sheet;
    }

    static ExportChoices pdf()
    {
        return ExportChoices{.format = ExportFormat::pdf, .quality = ImageQuality::standard,
                             .layout = PageLayout::standard(), .brandName = QStringLiteral("Acme"),
                             .includesWatermark = true, .watermarkText = QStringLiteral("Draft"),
                             .currentStepOnly = false};
    }

    QWidget window;
    std::unique_ptr<ExportSheet> sheet;
    int cancels = 0;
    std::vector<bool> reviews;
    std::vector<ExportChoices> shared;
    std::vector<ExportChoices> exported;
};

TEST_F(ExportSheetTest, SectionsFollowTheFormat)
{
    ExportSheet& sheet = make(pdf(), {.totalCount = 3});
    EXPECT_EQ(sheet.width(), ExportSheet::sheetWidth);
    EXPECT_TRUE(sheet.layoutPresetSection()->isVisible());
    EXPECT_FALSE(sheet.shareButton()->isVisible());
    EXPECT_TRUE(sheet.presetButton(*matchingPreset(PageLayout::standard()))->isChecked());
    const int pdfHeight = sheet.height();

    QTest::mouseClick(sheet.formatTile(ExportFormat::html), Qt::LeftButton);
    EXPECT_FALSE(sheet.layoutPresetSection()->isVisible());
    EXPECT_TRUE(sheet.shareButton()->isVisible());
    EXPECT_TRUE(sheet.qualityHint()->text().endsWith(QVLocalized("exportSheet.quality.htmlHint")));
    EXPECT_LT(sheet.height(), pdfHeight); // the height follows the sections shown

    // Notion cannot be chosen; switching back keeps the layout.
    EXPECT_FALSE(sheet.formatTile(ExportFormat::notion)->isEnabled());
    EXPECT_EQ(sheet.formatTile(ExportFormat::notion)->toolTip(),
              QVLocalized("exportSheet.format.unavailable", QStringLiteral("Notion")));
    QTest::mouseClick(sheet.formatTile(ExportFormat::pdf), Qt::LeftButton);
    EXPECT_TRUE(sheet.presetButton(*matchingPreset(PageLayout::standard()))->isChecked());

    QTest::mouseClick(sheet.presetButton(PDFLayoutPreset::quickReference), Qt::LeftButton);
    EXPECT_EQ(sheet.state().choices().layout.density, PageDensity::compact);
    EXPECT_TRUE(sheet.presetButton(PDFLayoutPreset::quickReference)->isChecked());
}

TEST_F(ExportSheetTest, PrivacyReviewGatesExportAndOpensTheReview)
{
    ExportSheet& sheet = make(pdf(), {.totalCount = 3,
                                      .currentStepTitle = QStringLiteral("Click Publish"),
                                      .currentStepIsAvailable = true,
                                      .pendingPrivacyReviewCount = 2});
    EXPECT_TRUE(sheet.privacyPendingRow()->isVisible());
    EXPECT_FALSE(sheet.exportButton()->isEnabled());
    QTest::keyClick(&sheet, Qt::Key_Return); // Export is disabled: Return does nothing
    EXPECT_TRUE(exported.empty());
    QTest::mouseClick(sheet.privacyReviewButton(), Qt::LeftButton);
    EXPECT_EQ(reviews, std::vector<bool>{false});

    // The current step has nothing pending.
    QTest::mouseClick(sheet.rangePicker()->segment(1), Qt::LeftButton);
    EXPECT_FALSE(sheet.privacyPendingRow()->isVisible());
    EXPECT_TRUE(sheet.exportButton()->isEnabled());
    EXPECT_EQ(sheet.rangeHint()->text(), QVLocalized("exportSheet.range.currentHint", QStringLiteral("Click Publish")));
    QTest::keyClick(&sheet, Qt::Key_Return);
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_TRUE(exported[0].currentStepOnly);
}

TEST_F(ExportSheetTest, EditsReachTheCallbacksAndEscapeCancels)
{
    ExportSheet& sheet = make(pdf(), {.totalCount = 1});
    EXPECT_FALSE(sheet.rangePicker()->isEnabled()); // no current step
    QTest::mouseClick(sheet.formatTile(ExportFormat::html), Qt::LeftButton);
    QTest::mouseClick(sheet.qualityPicker()->segment(1), Qt::LeftButton);
    sheet.brandField()->setFocus();
    sheet.brandField()->selectAll();
    QTest::keyClicks(sheet.brandField(), "Beta");
    QTest::mouseClick(sheet.watermarkToggle(), Qt::LeftButton);
    EXPECT_FALSE(sheet.watermarkField()->isEnabled());
    QTest::mouseClick(sheet.shareButton(), Qt::LeftButton);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].format, ExportFormat::html);
    EXPECT_EQ(shared[0].quality, ImageQuality::high);
    EXPECT_EQ(shared[0].brandName, QStringLiteral("Beta"));
    EXPECT_FALSE(shared[0].includesWatermark);
    EXPECT_EQ(shared[0].watermarkText, QStringLiteral("Draft")); // kept while switched off

    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(exported.empty());
}

TEST_F(ExportSheetTest, EveryControlIsNamedAndReachedFromTheKeyboardForEachFormat)
{
    ExportSheet& sheet = make(pdf(), {.totalCount = 3, .currentStepTitle = QStringLiteral("Click Publish"),
                                      .currentStepIsAvailable = true});
    for (const ExportFormat format : {ExportFormat::pdf, ExportFormat::html}) {
        QTest::mouseClick(sheet.formatTile(format), Qt::LeftButton);
        const test::KeyboardWalk walk = test::walkKeyboard(sheet);
        EXPECT_TRUE(walk.problems.isEmpty()) << displayName(format).toStdString() << "\n" << walk.report().toStdString();
    }
}

TEST_F(ExportSheetTest, Gallery)
{
    QVMotion::setEnabled(false);
    ExportSheet& sheet = make(pdf(), {.totalCount = 12,
                                      .currentStepTitle = QStringLiteral("Click Publish"),
                                      .currentStepIsAvailable = true,
                                      .pendingPrivacyReviewCount = 2});
    test::renderToGallery(sheet, sheet.size(), "export-sheet");
    QVMotion::setEnabled(true);
}

} // namespace
} // namespace qv
