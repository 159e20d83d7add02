#include "Gallery.h"
#include "KeyboardWalk.h"
#include "QVButton.h"
#include "QVChoiceTile.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVMotion.h"
#include "QVSegmentedControl.h"
#include "QVSwitch.h"
#include "common/SheetBody.h"
#include "editorwindow/ExportSheet.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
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
    // What the sheet holds: what it shows and what its sections scroll (the screen may be too low).
    const auto held = [&] { return sheet.height() + sheet.body()->verticalScrollBar()->maximum(); };
    const int pdfHeight = held();

    QTest::mouseClick(sheet.formatTile(ExportFormat::html), Qt::LeftButton);
    EXPECT_FALSE(sheet.layoutPresetSection()->isVisible());
    EXPECT_TRUE(sheet.shareButton()->isVisible());
    EXPECT_TRUE(sheet.qualityHint()->text().endsWith(QVLocalized("exportSheet.quality.htmlHint")));
    EXPECT_LT(held(), pdfHeight); // the height follows the sections shown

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
    sheet.brandField()->setFocus(); // Return from a field is the sheet's Export
    test::pressKey(sheet, Qt::Key_Return); // Export is disabled: Return does nothing
    EXPECT_TRUE(exported.empty());
    QTest::mouseClick(sheet.privacyReviewButton(), Qt::LeftButton);
    EXPECT_EQ(reviews, std::vector<bool>{false});

    // The current step has nothing pending.
    QTest::mouseClick(sheet.rangePicker()->segment(1), Qt::LeftButton);
    EXPECT_FALSE(sheet.privacyPendingRow()->isVisible());
    EXPECT_TRUE(sheet.exportButton()->isEnabled());
    EXPECT_EQ(sheet.rangeHint()->text(), QVLocalized("exportSheet.range.currentHint", QStringLiteral("Click Publish")));
    sheet.brandField()->setFocus(); // the click left the focus on Review, which Return would press
    test::pressKey(sheet, Qt::Key_Return);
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

TEST_F(ExportSheetTest, ReturnAndSpacePressTheFocusedButtonNeverExportPastIt)
{
    for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Space");
        cancels = 0;
        exported.clear();
        ExportSheet& shown = make(pdf(), {.totalCount = 3});
        ASSERT_TRUE(test::tabTo(shown, shown.findChild<QWidget*>("cancelButton")));
        test::pressKey(shown, key);
        EXPECT_EQ(cancels, 1);
        EXPECT_TRUE(exported.empty());
        // From a text field Return is the sheet's Export.
        shown.brandField()->setFocus();
        test::pressKey(shown, Qt::Key_Return);
        EXPECT_EQ(exported.size(), 1u);
    }
}

TEST_F(ExportSheetTest, FormatsAndLayoutsAreRadioButtonsChosenWithTheArrows)
{
    ExportSheet& shown = make(pdf(), {.totalCount = 3});
    for (const ExportFormat format : allCases<ExportFormat>()) {
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(shown.formatTile(format));
        EXPECT_EQ(heard->role(), QAccessible::RadioButton);
        EXPECT_EQ(heard->state().checked, format == ExportFormat::pdf);
    }
    for (const PDFLayoutPreset preset : allCases<PDFLayoutPreset>())
        EXPECT_EQ(QAccessible::queryAccessibleInterface(shown.presetButton(preset))->role(), QAccessible::RadioButton);
    // One Tab stop, on PDF; Right chooses the next format.
    const test::KeyboardWalk walk = test::walkKeyboard(shown);
    const auto isStop = [&](QWidget* widget) {
        return std::any_of(walk.stops.begin(), walk.stops.end(), [&](const QPointer<QWidget>& stop) { return stop == widget; });
    };
    EXPECT_TRUE(isStop(shown.formatTile(ExportFormat::pdf)));
    EXPECT_FALSE(isStop(shown.formatTile(ExportFormat::html)));
    ASSERT_TRUE(test::tabTo(shown, shown.formatTile(ExportFormat::pdf)));
    const auto formats = allCases<ExportFormat>();
    const ExportFormat next = *std::find_if(formats.begin() + 1, formats.end(),
                                            [&](ExportFormat format) { return shown.formatTile(format)->isEnabled(); });
    test::pressKey(shown, Qt::Key_Right);
    EXPECT_TRUE(shown.formatTile(next)->isChecked()) << toString(next).toStdString();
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

TEST_F(ExportSheetTest, WhereTheScreenIsTooLowTheSectionsScrollBetweenTheHeadAndTheButtons)
{
    // The screen of these tests is 800 points high: too low for every section of a PDF export.
    ExportSheet& sheet = make(pdf(), {.totalCount = 3});
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    EXPECT_LE(sheet.height(), SheetBody::room(sheet).height());
    const auto inView = [&](const QWidget* control, const QWidget* within) {
        return within->rect().contains(QRect(control->mapTo(within, QPoint()), control->size()));
    };
    for (const QWidget* button : {static_cast<QWidget*>(sheet.exportButton()),
                                  sheet.findChild<QWidget*>(QStringLiteral("cancelButton"))}) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible() && inView(button, &sheet)) << button->objectName().toStdString();
    }
    EXPECT_GT(sheet.body()->verticalScrollBar()->maximum(), 0);
    // Every control is still whole, and the one reached by Tab comes into view.
    for (const QLabel* label : sheet.body()->widget()->findChildren<QLabel*>()) {
        if (label->isVisible() && label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
    ASSERT_TRUE(test::tabTo(sheet, sheet.watermarkField()));
    EXPECT_TRUE(inView(sheet.watermarkField(), sheet.body()->viewport()));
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
