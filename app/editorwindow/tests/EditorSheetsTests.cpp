#include "EditorWindowTestSupport.h"
#include "Gallery.h"
#include "KeyboardWalk.h"
#include "QVButton.h"
#include "QVLocalized.h"
#include "QVSegmentedControl.h"
#include "editorwindow/ChangeReviewSheet.h"
#include "editorwindow/DocumentGenerationSheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

namespace qv {
namespace {

using test::clickStep;

// The texts of a picker's entries, in order.
QStringList entries(const QComboBox& picker)
{
    QStringList texts;
    for (int index = 0; index < picker.count(); ++index)
        texts.append(picker.itemText(index));
    return texts;
}

template <typename Enum>
QStringList keyed(const char* prefix)
{
    QStringList texts;
    for (Enum value : allCases<Enum>())
        texts.append(QVLocalized(QLatin1StringView(prefix) + toString(value)));
    return texts;
}

TEST(DocumentGenerationSheet, OffersEveryCaseInOrderAndHandsOverOnlyOnGenerate)
{
    QWidget window;
    window.show();
    std::vector<DocumentGenerationPreferences> generated;
    int cancels = 0;
    const DocumentGenerationPreferences start{.tone = DocumentTone::friendly};
    DocumentGenerationSheet sheet(
        start, [&] { ++cancels; }, [&](const DocumentGenerationPreferences& chosen) { generated.push_back(chosen); },
        &window);
    sheet.open();
    EXPECT_EQ(sheet.windowTitle(), QVLocalized("editor.ai.options.title"));
    EXPECT_EQ(sheet.width(), DocumentGenerationSheet::sheetWidth);
    EXPECT_EQ(entries(*sheet.audiencePicker()), keyed<DocumentAudience>("editor.ai.audience."));
    EXPECT_EQ(entries(*sheet.tonePicker()), keyed<DocumentTone>("editor.ai.tone."));
    EXPECT_EQ(entries(*sheet.languagePicker()), keyed<DocumentOutputLanguage>("editor.ai.language."));
    const QStringList details = keyed<DocumentDetailLevel>("editor.ai.detail.");
    for (int index = 0; index < details.size(); ++index)
        EXPECT_EQ(sheet.detailPicker()->segment(index)->text(), details[index]);
    EXPECT_EQ(sheet.tonePicker()->currentIndex(), 1); // starts from what the owner passed
    EXPECT_EQ(sheet.detailPicker()->currentIndex(), 1);
    const test::KeyboardWalk walk = test::walkKeyboard(sheet);
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();

    // Escape is Cancel, Return is Generate with the choices of the moment.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(generated.empty());
    sheet.languagePicker()->setCurrentIndex(3);
    Q_EMIT sheet.languagePicker()->activated(3);
    sheet.languagePicker()->setFocus(); // a picker does not take Return: the sheet's default does
    test::pressKey(sheet, Qt::Key_Return);
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generated[0], (DocumentGenerationPreferences{.tone = DocumentTone::friendly,
                                                            .outputLanguage = DocumentOutputLanguage::ja}));
    EXPECT_EQ(cancels, 1);

    test::renderToGallery(sheet, sheet.size(), "generation-options-sheet");
}

TEST(DocumentGenerationSheet, ReturnOnTheFocusedCancelCancelsAndGeneratesNothing)
{
    QWidget window;
    window.show();
    int cancels = 0;
    int generated = 0;
    DocumentGenerationSheet sheet(
        {}, [&] { ++cancels; }, [&](const DocumentGenerationPreferences&) { ++generated; }, &window);
    sheet.open();
    ASSERT_TRUE(test::tabTo(sheet, sheet.cancelButton()));
    test::pressKey(sheet, Qt::Key_Return);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(generated, 0);
}

class ChangeReviewSheetTest : public ::testing::Test {
protected:
    void SetUp() override { window.show(); }

    // Four steps; the proposal renames the guide, retitles the first step, empties the second's
    // caption, skips the third and moves the last to the front.
    DocumentChangeSet fiveChanges()
    {
        CaptureSession original = test::sessionWith(
            {clickStep("Open Settings"), clickStep("Click General"), clickStep("Click Save"), clickStep("Quit")});
        original.steps[1].caption = "The basics.";
        CaptureSession proposal = original;
        proposal.name = "Save the settings";
        proposal.steps[0].title = "Open the Settings window";
        proposal.steps[1].caption.clear();
        proposal.steps[2].isSkipped = true;
        std::rotate(proposal.steps.rbegin(), proposal.steps.rbegin() + 1, proposal.steps.rend());
        return DocumentChangeSet(original, proposal);
    }

    ChangeReviewSheet& make(DocumentChangeSet changeSet)
    {
        ChangeReviewSheet::Actions actions;
        actions.onCancel = [this] { calls.append("cancel"); };
        actions.onDone = [this] { calls.append("done"); };
        actions.onUndo = [this] { calls.append("undo"); };
        actions.onApply = [this](const QSet<DocumentChangeID>& accepted) {
            calls.append(QStringLiteral("apply %1").arg(accepted.size()));
        };
        sheet = std::make_unique<ChangeReviewSheet>(std::move(changeSet), std::move(actions), &window);
        sheet->open();
        return *sheet;
    }

    QWidget window;
    std::unique_ptr<ChangeReviewSheet> sheet;
    QStringList calls;
};

TEST_F(ChangeReviewSheetTest, AcceptingApplyingAndUndoing)
{
    make(fiveChanges());
    ASSERT_EQ(sheet->review().changeSet().changes().size(), 5u);
    EXPECT_EQ(sheet->size(), ChangeReviewSheet::sheetSize);
    EXPECT_EQ(sheet->findChild<QWidget*>("review.count")->property("text").toString(),
              QVLocalizedPlural("editor.ai.review.count", qint64(5)));
    // Nothing accepted at first: Apply 0, unavailable, and Return does nothing.
    EXPECT_EQ(sheet->applyButton()->text(), QVLocalized("editor.ai.review.apply", qint64(0)));
    EXPECT_FALSE(sheet->applyButton()->isEnabled());
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_TRUE(calls.isEmpty());

    const std::vector<DocumentChange>& changes = sheet->review().changeSet().changes();
    sheet->toggleButton(changes[1].id)->click();
    sheet->acceptAllButton()->click();
    EXPECT_EQ(sheet->applyButton()->text(), QVLocalized("editor.ai.review.apply", qint64(5)));
    sheet->toggleButton(changes[1].id)->click(); // taking one back lowers the count
    EXPECT_EQ(sheet->applyButton()->text(), QVLocalized("editor.ai.review.apply", qint64(4)));
    EXPECT_EQ(sheet->toggleButton(changes[0].id)->text(), QVLocalized("editor.ai.review.accepted"));
    EXPECT_EQ(sheet->toggleButton(changes[1].id)->toolTip(), QVLocalized("editor.ai.review.accept.help"));

    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(calls, (QStringList{"apply 4"}));
    EXPECT_TRUE(sheet->undoButton()->isVisible());
    EXPECT_TRUE(sheet->doneButton()->isVisible());
    EXPECT_FALSE(sheet->cancelButton()->isVisible());
    EXPECT_FALSE(sheet->toggleButton(changes[1].id)->isEnabled()); // frozen until Undo
    QTest::keyClick(sheet.get(), Qt::Key_Escape); // no cancel action once applied
    EXPECT_EQ(calls.size(), 1);

    sheet->undoButton()->click();
    EXPECT_TRUE(sheet->toggleButton(changes[0].id)->isChecked()); // the same changes stay accepted
    EXPECT_FALSE(sheet->toggleButton(changes[1].id)->isChecked());
    sheet->applyButton()->click();
    sheet->doneButton()->click();
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(calls, (QStringList{"apply 4", "undo", "apply 4", "done"}));

    test::renderToGallery(*sheet, ChangeReviewSheet::sheetSize, "change-review-sheet");
}

TEST_F(ChangeReviewSheetTest, EveryControlIsNamedAndReachedFromTheKeyboard)
{
    make(fiveChanges());
    sheet->acceptAllButton()->click();
    const test::KeyboardWalk walk = test::walkKeyboard(*sheet);
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
    EXPECT_TRUE(walk.reaches(sheet->applyButton()->text()));
}

TEST_F(ChangeReviewSheetTest, ReturnOnTheFocusedCancelCancelsAndAppliesNothing)
{
    make(fiveChanges());
    sheet->acceptAllButton()->click();
    ASSERT_TRUE(sheet->applyButton()->isEnabled());
    ASSERT_TRUE(test::tabTo(*sheet, sheet->cancelButton()));
    test::pressKey(*sheet, Qt::Key_Return);
    EXPECT_EQ(calls, QStringList{"cancel"});
}

TEST_F(ChangeReviewSheetTest, AnEmptySetOffersOnlyDone)
{
    const CaptureSession session = test::sessionWith({clickStep("One")});
    make(DocumentChangeSet(session, session));
    EXPECT_FALSE(sheet->findChild<QWidget*>("review.count"));
    EXPECT_TRUE(sheet->findChild<QWidget*>("review.noChanges"));
    EXPECT_TRUE(sheet->doneButton()->isVisible());
    EXPECT_FALSE(sheet->cancelButton()->isVisible());
    EXPECT_FALSE(sheet->applyButton()->isVisible());
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(calls.isEmpty());
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(calls, QStringList{"done"});
    test::renderToGallery(*sheet, ChangeReviewSheet::sheetSize, "change-review-sheet-empty");
}

TEST(ChangeReviewRowContent, ReadsEachKindOfChange)
{
    const auto change = [](DocumentChangeKind kind, QStringList before, QStringList after,
                           std::optional<bool> afterIsSkipped = std::nullopt, std::optional<int> step = std::nullopt) {
        return DocumentChange{.id = DocumentChangeID::order(), .kind = kind, .stepNumber = step,
                              .before = std::move(before), .after = std::move(after), .afterIsSkipped = afterIsSkipped};
    };
    const QString beforeLabel = QVLocalized("editor.ai.review.before");
    const QString afterLabel = QVLocalized("editor.ai.review.after");
    const QString empty = QVLocalized("editor.ai.review.empty");
    using Line = ChangeReviewRowContent::ValueLine;

    // A caption emptied: the after line shows the empty text, muted.
    const ChangeReviewRowContent caption =
        ChangeReviewRowContent::of(change(DocumentChangeKind::caption, {"The basics."}, {""}, std::nullopt, 2));
    EXPECT_EQ(caption.iconName, "text.alignleft");
    EXPECT_EQ(caption.kindTitle, QVLocalized("editor.ai.review.kind.caption"));
    EXPECT_EQ(caption.stepText, QVLocalized("editor.ai.review.step", qint64(2)));
    EXPECT_EQ(caption.lines, (std::vector<Line>{{beforeLabel, "The basics.", false}, {afterLabel, empty, true}}));

    // Visibility: skipped hides, not skipped or unknown restores; no before and after texts.
    struct Visibility {
        std::optional<bool> afterIsSkipped;
        const char* symbol;
        const char* key;
    };
    for (const Visibility& row : {Visibility{true, "eye.slash", "editor.ai.review.visibility.remove"},
                                  Visibility{false, "eye", "editor.ai.review.visibility.restore"},
                                  Visibility{std::nullopt, "eye", "editor.ai.review.visibility.restore"}}) {
        const ChangeReviewRowContent visibility =
            ChangeReviewRowContent::of(change(DocumentChangeKind::visibility, {"A"}, {"A"}, row.afterIsSkipped, 1));
        EXPECT_EQ(visibility.iconName, row.symbol);
        EXPECT_EQ(visibility.visibilityText, QVLocalized(row.key));
        EXPECT_TRUE(visibility.lines.empty());
    }

    // Order over nine steps: six titles a line, nothing marking the rest; no step number.
    QStringList nine;
    for (int index = 1; index <= 9; ++index)
        nine.append(QString::number(index));
    QStringList reversed(nine.rbegin(), nine.rend());
    const ChangeReviewRowContent order = ChangeReviewRowContent::of(change(DocumentChangeKind::order, nine, reversed));
    EXPECT_EQ(order.iconName, "arrow.up.arrow.down");
    EXPECT_FALSE(order.stepText);
    EXPECT_EQ(order.lines[0].value, QString::fromUtf8("1  →  2  →  3  →  4  →  5  →  6"));
    EXPECT_EQ(order.lines[1].value, QString::fromUtf8("9  →  8  →  7  →  6  →  5  →  4"));
    EXPECT_EQ(ChangeReviewRowContent::of(change(DocumentChangeKind::order, {}, {})).lines[0],
              (Line{beforeLabel, empty, true}));
}

} // namespace
} // namespace qv
