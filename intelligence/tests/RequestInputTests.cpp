#include "RequestInput.h"

#include "StepSemanticSummary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;

namespace {

const QDateTime kStart(QDate(2026, 3, 9), QTime(14, 0), QTimeZone::utc());

CaptureStep step(ActionKind kind, double seconds = 0, ActionTarget target = {})
{
    return {.id = QUuid::createUuid(), .kind = kind, .target = std::move(target),
            .capturedAt = kStart.addMSecs(qint64(std::llround(seconds * 1000))), .title = "Step"};
}

CaptureSession session(std::vector<CaptureStep> steps, QString language = "en")
{
    return {.id = QUuid::createUuid(), .name = "Quillora 2026-03-09 14.00.00", .sourceLanguage = std::move(language),
            .steps = std::move(steps)};
}

QJsonObject document(const CaptureSession& session,
                     const DocumentGenerationPreferences& preferences = DocumentGenerationPreferences::defaults())
{
    return QJsonDocument::fromJson(RequestInput(session, preferences).encodedText().toUtf8()).object();
}

QJsonObject firstStep(const CaptureStep& captured)
{
    return document(session({captured}))[QStringLiteral("steps")].toArray().at(0).toObject();
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(RequestInput, DescribesAStepWithTrimmedLimitedTextsAndOnlyWhatIsKnown)
{
    CaptureStep clicked = step(ActionKind::click, 0,
                               {.label = text("  Save\u00A0"),
                                .role = "AXCheckBox",
                                .roleDescription = " ",
                                .identifier = QString(170, u'i'),
                                .help = text("e\u0301").repeated(301),
                                .isEnabled = true,
                                .isSelected = false,
                                .ancestryLabels = {"", "Toolbar", " ", " Window ", "A", "B", "Seventh"},
                                .appName = "Editor",
                                .windowTitle = "\n"});
    clicked.title = " \n ";
    clicked.keyboardShortcut = QString(30, u'k');
    clicked.isOutcomeUnchangedConfirmed = true;
    clicked.outcomeTarget = ActionTarget{.label = " ", .roleDescription = "box", .isSelected = true};
    clicked.outcomeEvidence = StepOutcomeEvidence(OutcomeEvidenceKind::visualChange, QRectF(1, 2, 3, 4), 0.25,
                                                  {OutcomeEvidenceSource::visual}, 0.75);
    const QJsonObject encoded = firstStep(clicked);

    EXPECT_EQ(encoded["id"].toString(), uuidText(clicked.id));
    EXPECT_EQ(encoded["kind"].toString(), "click");
    EXPECT_EQ(encoded["title"].toString(), "");
    EXPECT_EQ(encoded["label"].toString(), "Save");
    EXPECT_EQ(encoded["identifier"].toString(), QString(160, u'i'));
    EXPECT_EQ(encoded["help"].toString(), text("e\u0301").repeated(300));
    EXPECT_EQ(encoded["keyboardShortcut"].toString(), QString(24, u'k'));
    EXPECT_EQ(encoded["app"].toString(), "Editor");
    EXPECT_FALSE(encoded.contains("window")) << "blank texts are left out";
    EXPECT_FALSE(encoded.contains("roleDescription"));
    EXPECT_FALSE(encoded.contains("isExpanded"));
    EXPECT_EQ(encoded["isSelected"], QJsonValue(false));
    EXPECT_EQ(encoded["ancestry"].toArray(), (QJsonArray{"Toolbar", "Window", "A", "B"}));
    EXPECT_EQ(encoded["outcome"].toObject(), (QJsonObject{{"isSelected", true}}))
        << "the outcome carries no role description";
    EXPECT_EQ(encoded["resultEvidence"].toObject(),
              (QJsonObject{{"kind", "visualChange"}, {"changedPixelRatio", 0.25}, {"sources", QJsonArray{"visual"}},
                           {"confidence", 0.75}}));
    EXPECT_EQ(encoded["unchangedOutcomeConfirmed"], QJsonValue(true));
    EXPECT_EQ(encoded["confirmedNoOp"].toString(), "confirmedUnchanged");
    EXPECT_EQ(encoded["availableEvidenceSources"].toArray(),
              (QJsonArray{"accessibility", "capturedAction", "visualDifference"}));
    EXPECT_FALSE(encoded.contains("pauseBefore"));
    EXPECT_FALSE(encoded.contains("drag"));

    CaptureStep bare = step(ActionKind::manual);
    bare.outcomeTarget = ActionTarget{.label = ""};
    const QJsonObject minimal = firstStep(bare);
    EXPECT_EQ(minimal["outcome"].toObject(), QJsonObject());
    EXPECT_EQ(minimal["ancestry"].toArray(), QJsonArray());
    EXPECT_EQ(minimal["availableEvidenceSources"].toArray(), (QJsonArray{"accessibility", "capturedAction"}))
        << "an inspected outcome is accessibility evidence";
    EXPECT_EQ(QStringList(minimal.keys()),
              (QStringList{"ancestry", "availableEvidenceSources", "id", "kind", "outcome", "title",
                           "unchangedOutcomeConfirmed"}));
}

TEST(RequestInput, SummarisesDragsAndScrolls)
{
    CaptureStep drag = step(ActionKind::drag);
    drag.displayFrame = QRectF(0, 0, 1000, 1000);
    drag.actionPoint = QPointF(500, 500);
    drag.dragEndPoint = QPointF(300, 300);
    EXPECT_EQ(firstStep(drag)["drag"].toObject(), (QJsonObject{{"direction", "upLeft"}, {"distance", "medium"}}));

    CaptureStep scroll = step(ActionKind::scroll);
    scroll.scrollAmount = -200;
    const QJsonObject scrolled = firstStep(scroll);
    EXPECT_EQ(scrolled["scrollDistance"].toString(), "long");
    EXPECT_FALSE(scrolled.contains("scrollDirection")) << "only a stored direction is sent as such";
    EXPECT_EQ(scrolled["confirmedNoOp"].toString(), "navigationScroll");

    CaptureStep typing = step(ActionKind::typing);
    typing.typingIntent = TypingIntent::delete_;
    EXPECT_EQ(firstStep(typing)["typingIntent"].toString(), "delete");
}

TEST(DeterministicEvidence, NamesTheFirstRuleThatShowsAStepDidNothing)
{
    const ActionTarget disabled{.isEnabled = false};
    const ActionTarget selectedRadio{.role = "AXRadioButton", .isSelected = true};
    const ActionTarget selectedTabs{.role = "AXTabGroup", .isSelected = true};
    const ActionTarget checkBox{.role = "AXCheckBox"};
    const auto confirmed = [](CaptureStep s) {
        s.isOutcomeUnchangedConfirmed = true;
        return s;
    };
    const struct {
        const char* name;
        CaptureStep step;
        std::optional<ConfirmedNoOp> expected;
    } cases[] = {
        {"scroll whatever its target", step(ActionKind::scroll, 0, selectedRadio), ConfirmedNoOp::navigationScroll},
        {"click on a disabled control", step(ActionKind::click, 0, disabled), ConfirmedNoOp::disabled},
        {"drag on a disabled control", step(ActionKind::drag, 0, disabled), ConfirmedNoOp::disabled},
        {"typing into a disabled field", step(ActionKind::typing, 0, disabled), std::nullopt},
        {"click on a selected radio button", step(ActionKind::click, 0, selectedRadio), ConfirmedNoOp::alreadySelected},
        {"right click on a selected tab group", step(ActionKind::rightClick, 0, selectedTabs), std::nullopt},
        {"check box confirmed unchanged", confirmed(step(ActionKind::click, 0, checkBox)),
         ConfirmedNoOp::confirmedUnchanged},
        {"check box not confirmed", step(ActionKind::click, 0, checkBox), std::nullopt},
        {"role compared exactly", confirmed(step(ActionKind::click, 0, {.role = "AXCheckBox "})), std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(DeterministicEvidence::confirmedNoOp(test.step), test.expected) << test.name;
}

TEST(RequestInput, MarksPausesAndTheCutOfLongCaptures)
{
    const double seconds[] = {0, 1, 2.5, 7.5, 37.5, 67.51, 60};
    std::vector<CaptureStep> steps;
    for (double at : seconds)
        steps.push_back(step(ActionKind::click, at));
    // A note between two clicks does not interrupt the measure.
    steps.insert(steps.begin() + 2, CaptureStep::textBlock(ActionKind::note, "Note", "", QUuid::createUuid()));
    const QJsonArray sent = document(session(steps))["steps"].toArray();
    QStringList pauses;
    for (const QJsonValue& entry : sent)
        pauses.append(entry["pauseBefore"].toString(QStringLiteral("-")));
    EXPECT_EQ(pauses, (QStringList{"-", "immediate", "short", "short", "medium", "long", "-"}))
        << "1 s is immediate, 5 s short, 30 s medium, 30.01 s long; a step before its predecessor gets none";

    std::vector<CaptureStep> many;
    for (int i = 0; i < 121; ++i)
        many.push_back(step(ActionKind::click, i));
    const QJsonArray cut = document(session(many))["steps"].toArray();
    ASSERT_EQ(cut.size(), 120);
    EXPECT_EQ(cut[2]["id"].toString(), uuidText(many[2].id));
    EXPECT_EQ(cut[3]["id"].toString(), uuidText(many[4].id)) << "the fourth position is the one left out";
    EXPECT_EQ(cut[3]["sequenceBreak"], QJsonValue(true));
    EXPECT_FALSE(cut[3].toObject().contains("pauseBefore"));
    EXPECT_EQ(cut[119]["id"].toString(), uuidText(many[120].id));

    many.pop_back();
    for (const QJsonValue& entry : document(session(many))["steps"].toArray())
        EXPECT_FALSE(entry.toObject().contains("sequenceBreak"));
}

TEST(RequestInput, ResolvesTheLanguagesAndKeepsTheEnvelopeWithoutSteps)
{
    const DocumentGenerationPreferences japanese{.audience = DocumentAudience::internalTeam,
                                                 .detailLevel = DocumentDetailLevel::detailed,
                                                 .tone = DocumentTone::direct,
                                                 .outputLanguage = DocumentOutputLanguage::en};
    const CaptureSession onlyText =
        session({CaptureStep::textBlock(ActionKind::section, "Setup", "", QUuid::createUuid())}, " ja ");
    EXPECT_EQ(document(onlyText, japanese),
              (QJsonObject{{"protocolVersion", 1},
                           {"language", "ja"},
                           {"preferences", QJsonObject{{"audience", "internalTeam"}, {"detailLevel", "detailed"},
                                                       {"tone", "direct"}, {"outputLanguage", "en"}}},
                           {"steps", QJsonArray()}}));

    const QJsonObject blank = document(session({}, " \n"));
    EXPECT_EQ(blank["language"].toString(), "zh-Hans");
    EXPECT_EQ(blank["preferences"]["outputLanguage"].toString(), "zh-Hans");
    EXPECT_EQ(document(session({}, QString(25, u'x')))["language"].toString(), QString(20, u'x'));
}

TEST(RequestInput, RefusesToEncodeANumberThatIsNotFinite)
{
    CaptureStep measured = step(ActionKind::click);
    measured.outcomeEvidence = StepOutcomeEvidence(OutcomeEvidenceKind::visualChange, std::nullopt, 0.1, {}, 0.5);
    measured.outcomeEvidence->changedPixelRatio = std::numeric_limits<double>::quiet_NaN();
    try {
        RequestInput(session({measured}), {}).encodedText();
        FAIL() << "a NaN was encoded";
    } catch (const json::EncodingError& error) {
        EXPECT_EQ(error.codingPath(), (QStringList{"steps", "0", "resultEvidence", "changedPixelRatio"}));
    }
}
