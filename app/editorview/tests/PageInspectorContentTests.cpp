// What the page inspector shows for each selection: the bulk panel, a step's panel, how a step was
// judged, its framing and where and when it was captured.
#include "editorview/PageInspectorContent.h"
#include "InspectorTestSupport.h"
#include "QVLocalized.h"

#include <QTimeZone>

#include <cstdlib>

namespace qv::test {
namespace {

class PageInspectorContentTest : public InspectorFixture {
protected:
    PageInspectorContent content() const { return pageInspectorContent(*model); }
    StepPanelContent panel() const
    {
        const PageInspectorContent shown = content();
        EXPECT_TRUE(std::holds_alternative<StepPanelContent>(shown));
        return std::holds_alternative<StepPanelContent>(shown) ? std::get<StepPanelContent>(shown) : StepPanelContent{};
    }
};

TEST_F(PageInspectorContentTest, SeveralStepsGetTheBulkPanelWithItsMergeRule)
{
    CaptureStep skipped = clickStep("3");
    skipped.isSkipped = true;
    CaptureStep alsoSkipped = clickStep("4");
    alsoSkipped.isSkipped = true;
    openSteps({clickStep("1"), textBlock(ActionKind::note, "2"), skipped, alsoSkipped, clickStep("5")});
    struct Case {
        std::initializer_list<std::size_t> selected;
        const char* skipKey;
        bool canMerge;
    };
    for (const Case& c : {Case{{0, 4}, "editor.skip.count", false},    // not neighbours
                          Case{{0, 1}, "editor.skip.count", false},    // a note among them
                          Case{{1, 2}, "editor.skip.count", false},    // the note is not skipped
                          Case{{2, 3}, "editor.include.count", true},  // skipped steps merge
                          Case{{2, 3, 4}, "editor.skip.count", true}}) {
        select(c.selected);
        const PageInspectorContent shown = content();
        ASSERT_TRUE(std::holds_alternative<MultipleSelectionContent>(shown));
        const auto& multiple = std::get<MultipleSelectionContent>(shown);
        const int n = int(c.selected.size());
        EXPECT_EQ(multiple.count, n);
        EXPECT_EQ(multiple.title, QVLocalizedPlural("inspector.selection", n));
        EXPECT_EQ(multiple.skipTitle, QVLocalizedPlural(QString::fromLatin1(c.skipKey), n));
        EXPECT_EQ(multiple.canMerge, c.canMerge) << *c.selected.begin();
        EXPECT_EQ(multiple.mergeTitle, QVLocalizedPlural("editor.mergeSelection", n));
        EXPECT_EQ(multiple.deleteTitle, QVLocalizedPlural("editor.deleteSelection", n));
    }
}

TEST_F(PageInspectorContentTest, NothingOrAnUnknownStepShowsNothing)
{
    openSteps({clickStep("1")});
    model->setSelectedStepIDs({});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(content()));
    model->setSelectedStepIDs({QUuid::createUuid()});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(content()));
}

TEST_F(PageInspectorContentTest, HeadersCountSkippedStepsAndTextBlocksShowOnlyTheirHint)
{
    CaptureStep skipped = clickStep("2");
    skipped.isSkipped = true;
    skipped.intelligence = plannerIntelligence();
    openSteps({clickStep("1"), skipped, textBlock(ActionKind::note, "Note"), clickStep("3"),
               textBlock(ActionKind::section, "Part two")});

    select({1});
    StepPanelContent shown = panel();
    EXPECT_EQ(shown.header, QVLocalized("editor.stepHeader", 2));
    EXPECT_TRUE(shown.isSkipped);
    EXPECT_TRUE(shown.intelligence && shown.framing);
    EXPECT_EQ(shown.captureInfo.size(), 4u);
    EXPECT_FALSE(shown.textBlockHint);

    select({3});
    EXPECT_EQ(panel().header, QVLocalized("editor.stepHeader", 3)); // the skipped step before it counts
    EXPECT_FALSE(panel().intelligence); // a captured step without intelligence has no such section

    struct Case {
        std::size_t position;
        const char* header;
        const char* hint;
    };
    for (const Case& c : {Case{2, "kind.note", "editor.note.hint"}, Case{4, "kind.section", "editor.section.hint"}}) {
        select({c.position});
        shown = panel();
        EXPECT_EQ(shown.header, QVLocalized(c.header));
        EXPECT_EQ(shown.title, step(c.position).title);
        EXPECT_EQ(shown.textBlockHint, QVLocalized(c.hint));
        EXPECT_FALSE(shown.intelligence || shown.framing);
        EXPECT_TRUE(shown.captureInfo.empty());
    }
}

TEST(StepIntelligenceContent, ConfidenceIsAWholePercentageRoundedHalfAwayFromZero)
{
    struct Case {
        double confidence;
        int percent;
    };
    for (const Case& c : {Case{0.125, 13}, Case{0.5, 50}, Case{1, 100}, Case{0, 0}, Case{0.005, 1}, Case{0.994, 99},
                          Case{std::nan(""), 0}, Case{7, 100}}) {
        CaptureStep step = clickStep("A");
        step.intelligence = plannerIntelligence();
        step.intelligence->confidence = c.confidence; // unclamped, as a direct assignment leaves it
        const auto shown = stepIntelligenceContent(step, {step});
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->confidencePercent, c.percent) << c.confidence;
        EXPECT_EQ(shown->confidenceText, QVLocalized("intelligence.confidence", c.percent));
    }
}

TEST(StepIntelligenceContent, SummaryAndTheDetailRowsThatExist)
{
    CaptureStep step = clickStep("A");
    EXPECT_FALSE(stepIntelligenceContent(step, {step}));

    step.intelligence = StepIntelligence(IntelligenceSource::cloud, 0.9, std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, {});
    auto shown = stepIntelligenceContent(step, {step});
    EXPECT_EQ(shown->symbol, "sparkles");
    EXPECT_EQ(shown->reason, QVLocalized("intelligence.reason.kept"));
    EXPECT_TRUE(shown->details.empty());

    CaptureStep related = clickStep("Open the menu");
    step.intelligence = StepIntelligence(IntelligenceSource::author, 1, QString(), QString(), QStringLiteral("<b>x</b>"),
                                         StepFlowRelation{StepFlowRelationKind::navigationFor, related.id},
                                         {IntelligenceEvidenceSource::capturedAction, IntelligenceEvidenceSource::accessibility});
    shown = stepIntelligenceContent(step, {related, step});
    EXPECT_EQ(shown->symbol, "person.fill");
    EXPECT_EQ(shown->reason, ""); // a present empty reason stays empty
    const std::vector<StepIntelligenceContent::DetailRow> expected{
        {QVLocalized("intelligence.field.target"), ""},
        {QVLocalized("intelligence.field.result"), "<b>x</b>"},
        {QVLocalized("intelligence.field.flow"),
         QVLocalized("intelligence.flow.related", QVLocalized("intelligence.flow.navigationFor"), "Open the menu")},
        {QVLocalized("intelligence.field.evidence"), QVLocalized("intelligence.evidence.accessibility") + " \u00B7 "
                                                         + QVLocalized("intelligence.evidence.capturedAction")},
    };
    EXPECT_EQ(shown->details, expected);

    // The related step deleted: the plain flow text.
    EXPECT_EQ(stepIntelligenceContent(step, {step})->details.at(2).value,
              QVLocalized("intelligence.flow.navigationFor"));
}

TEST(FramingContent, FramingShowsTightnessOrTheManualCropOnlyWhileOn)
{
    CaptureStep step = clickStep("A");
    FramingContent shown = framingContent(step);
    EXPECT_EQ(shown.detail, FramingContent::Detail::tightness);
    EXPECT_EQ(shown.stateText, QVLocalized("editor.framing.on"));

    step.customCrop = QRectF(3, 4, 640.9, 360.2);
    shown = framingContent(step);
    EXPECT_EQ(shown.detail, FramingContent::Detail::manualCrop);
    EXPECT_EQ(shown.cropSizeText, QVLocalized("editor.framing.pixels", 640, 360));

    step.isFramed = false;
    shown = framingContent(step);
    EXPECT_EQ(shown.detail, FramingContent::Detail::none);
    EXPECT_EQ(shown.stateText, QVLocalized("editor.framing.off"));

    step.isFramed = true;
    step.customCrop = QRectF(0, 0, 1e300, std::nan(""));
    EXPECT_EQ(framingContent(step).cropSizeText, QVLocalized("editor.framing.pixels", 1000000000000000LL, 0));
}

TEST(FramingContent, TheStepperStaysWithinOneToFiveAndShowsOtherValuesAsStored)
{
    struct Case {
        std::int64_t stored;
        bool canLoosen;
        bool canTighten;
        std::int64_t looser;
        std::int64_t tighter;
    };
    for (const Case& c : {Case{1, false, true, 1, 2}, Case{3, true, true, 2, 4}, Case{5, true, false, 4, 5},
                          Case{7, true, false, 5, 5}, Case{-2, false, true, 1, 1},
                          Case{std::numeric_limits<std::int64_t>::max(), true, false, 5, 5}}) {
        CaptureStep step = clickStep("A");
        step.framingTightness = c.stored;
        const FramingContent shown = framingContent(step);
        EXPECT_EQ(shown.tightness, c.stored);
        EXPECT_EQ(shown.canLoosen, c.canLoosen) << c.stored;
        EXPECT_EQ(shown.canTighten, c.canTighten) << c.stored;
        EXPECT_EQ(steppedTightness(c.stored, -1), c.looser) << c.stored;
        EXPECT_EQ(steppedTightness(c.stored, 1), c.tighter) << c.stored;
    }
}

TEST(FramingContent, TheClickHighlightSwitchNeedsAnActionPoint)
{
    CaptureStep step = clickStep("A");
    step.showsClickHighlight = true;
    EXPECT_TRUE(framingContent(step).canSwitchClickHighlight);
    step.actionPoint.reset();
    EXPECT_FALSE(framingContent(step).canSwitchClickHighlight);
    EXPECT_TRUE(framingContent(step).showsClickHighlight); // the stored flag, shown as it is
}

TEST(CaptureInfo, MissingValuesAreDashesOrNoneAndPresentOnesShowAsTheyAre)
{
    CaptureStep step = clickStep("A");
    auto values = [&] {
        QStringList result;
        for (const CaptureInfoRow& row : captureInfoRows(step))
            result.append(row.value);
        return result;
    };
    EXPECT_EQ(values().mid(0, 3), (QStringList{"\u2014", "\u2014", QVLocalized("editor.info.none")}));
    step.target.role = QStringLiteral("AXButton");
    step.target.appName = QString();
    step.target.label = QStringLiteral("<b>x</b>");
    EXPECT_EQ(values().mid(0, 3), (QStringList{"", "Button", "<b>x</b>"})); // the kind, not the role's code name
    step.target.roleDescription = QStringLiteral("push button"); // the recorded program's word
    EXPECT_EQ(values().at(1), "Button");
    step.target.role.reset(); // stored without a role: the program's word is all there is
    EXPECT_EQ(values().at(1), "push button");
    EXPECT_EQ(captureInfoRows(step).at(3).label, QVLocalized("editor.info.time"));
}

TEST(CaptureInfo, TheTimeIsTheLocalTimeOfDayWithoutADate)
{
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "UTC-09:00"); // nine hours ahead of UTC, no summer time
    tzset();
    EXPECT_EQ(captureTimeText(QDateTime(QDate(2026, 3, 1), QTime(5, 5, 9), QTimeZone::utc())), "14:05:09");
    EXPECT_EQ(captureTimeText(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59, 900), QTimeZone::utc())), "08:59:59");
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
}

} // namespace
} // namespace qv::test
