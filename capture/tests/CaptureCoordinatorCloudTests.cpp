// Live cloud planning during a capture, against a scripted service on the loopback interface.
#include "CaptureCoordinatorTest.h"

#include "ScriptedHttpServer.h"
#include "StepIntelligence.h"
#include "StepTitler.h"
#include "UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qv {
namespace {

using Intelligence = CaptureCoordinator::IntelligenceState;

const QPointF savePoint(120, 110);
const QPointF openPoint(300, 200);
const QPointF closePoint(60, 250);

class CaptureCloudTest : public CaptureCoordinatorTest {
protected:
    CaptureCloudTest()
    {
        m_inspector->place(savePoint, control(QStringLiteral("Save")));
        m_inspector->place(openPoint, control(QStringLiteral("Open"), QStringLiteral("AXButton"), QRectF(280, 190, 60, 20)));
        m_inspector->place(closePoint, control(QStringLiteral("Close"), QStringLiteral("AXButton"), QRectF(40, 240, 60, 20)));
        m_cloud = CloudIntelligenceConfiguration{.endpoint = server.url(QStringLiteral("/v1")),
                                                 .apiKey = QStringLiteral("sk-test"),
                                                 .model = QStringLiteral("test-model")};
    }

    // A click step, written.
    void click(QPointF point)
    {
        press(point);
        wait(std::chrono::milliseconds(10));
    }

    // An answer that renames the guide and retitles each step "<title> (cloud)".
    static QString answerFor(const CaptureSession& session)
    {
        QJsonArray steps;
        for (const CaptureStep& step : session.steps)
            steps.append(QJsonObject{{QStringLiteral("id"), uuidText(step.id)},
                                     {QStringLiteral("title"), QString(step.title + QStringLiteral(" (cloud)"))}});
        const QJsonObject answer{{QStringLiteral("protocolVersion"), 1},
                                 {QStringLiteral("documentTitle"), QStringLiteral("Save and open a file")},
                                 {QStringLiteral("steps"), steps}};
        return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    }

    static QString sentText(const test::ScriptedHttpServer::Request& request)
    {
        return request.json()[QStringLiteral("messages")].toArray().at(1).toObject()[QStringLiteral("content")].toString();
    }

    bool reaches(Intelligence state)
    {
        return test::waitUntil([&] { return coordinator().intelligenceState() == state; });
    }

    test::ScriptedHttpServer server;
};

TEST_F(CaptureCloudTest, ABurstOfStepsMakesOneRequestWhoseAnswerIsMergedWithoutAnotherRequest)
{
    begin();
    click(savePoint);
    wait(std::chrono::milliseconds(500));
    click(openPoint);
    wait(std::chrono::milliseconds(500));
    click(closePoint);
    ASSERT_EQ(live().steps.size(), 3u);
    const CaptureSession sent = live();
    server.enqueueChat(answerFor(sent));

    wait(std::chrono::milliseconds(1180));
    EXPECT_EQ(coordinator().intelligenceState(), Intelligence::waiting) << "each step restarts the wait";
    wait(std::chrono::milliseconds(20));
    EXPECT_EQ(coordinator().intelligenceState(), Intelligence::planning);
    ASSERT_TRUE(reaches(Intelligence::completed));

    ASSERT_EQ(server.requests().size(), 1u);
    const QString text = sentText(server.requests()[0]);
    for (const CaptureStep& step : sent.steps)
        EXPECT_TRUE(text.contains(uuidText(step.id)));
    EXPECT_EQ(live().name, QStringLiteral("Save and open a file"));
    EXPECT_EQ(live().nameIntelligenceSource, IntelligenceSource::cloud);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(live().steps[i].title, sent.steps[i].title + QStringLiteral(" (cloud)"));
    EXPECT_EQ(coordinator().lastStepTitle(), sent.steps[2].title + QStringLiteral(" (cloud)"));
    EXPECT_EQ(coordinator().stepCount(), 3);
    EXPECT_EQ(onDisk().name, QStringLiteral("Save and open a file"));

    // The merged guide is neither planned again nor sent again (sending would change the state first).
    wait(std::chrono::seconds(3));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(coordinator().intelligenceState(), Intelligence::completed);
}

TEST_F(CaptureCloudTest, AStepWhileARequestIsInFlightMakesItObsolete)
{
    begin();
    server.enqueue({.silent = true});
    click(savePoint);
    wait(std::chrono::milliseconds(1200));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));

    click(openPoint);
    EXPECT_EQ(coordinator().intelligenceState(), Intelligence::waiting);
    const CaptureSession second = live();
    server.enqueueChat(answerFor(second));

    wait(std::chrono::milliseconds(1200));
    ASSERT_TRUE(reaches(Intelligence::completed));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(sentText(server.requests()[1]).contains(uuidText(second.steps[1].id)));
    EXPECT_EQ(live().steps[1].title, second.steps[1].title + QStringLiteral(" (cloud)"));
}

TEST_F(CaptureCloudTest, AFailedRequestFallsBackToTheLocalGuideAndSaysNothingElse)
{
    begin();
    server.enqueue({.status = 500, .body = "{}"});
    click(savePoint);
    const CaptureSession local = live();
    wait(std::chrono::milliseconds(1200));
    ASSERT_TRUE(reaches(Intelligence::fallback));
    EXPECT_EQ(coordinator().lastError(), std::nullopt);
    EXPECT_EQ(live().steps[0].title, local.steps[0].title);
}

TEST_F(CaptureCloudTest, WithoutAConfigurationNothingIsSentAndAPendingRequestIsDropped)
{
    begin();
    click(savePoint);
    EXPECT_EQ(coordinator().intelligenceState(), Intelligence::waiting);
    m_cloud.reset(); // the settings changed during the capture
    click(openPoint);
    EXPECT_EQ(coordinator().intelligenceState(), Intelligence::local);
    wait(std::chrono::seconds(3));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(coordinator().intelligenceState(), Intelligence::local);
}

TEST_F(CaptureCloudTest, FinishingDropsTheRequestInFlight)
{
    begin();
    server.enqueue({.silent = true});
    click(savePoint);
    wait(std::chrono::milliseconds(1200));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    EXPECT_EQ(coordinator().intelligenceState(), Intelligence::planning) << "the state keeps its last value";
    EXPECT_EQ(m_store.load(finished->id).steps[0].title, finished->steps[0].title);
}

// The merge of an answer into a live session that moved on while the request was out.
TEST_F(CaptureCloudTest, AnAnswerChangesOnlyWhatStayedAsItWasSent)
{
    begin();
    const auto step = [this](const char* title, bool skipped = false) {
        return CaptureStep{.id = QUuid::createUuid(), .kind = ActionKind::click,
                           .target = control(QString::fromUtf8(title)), .capturedAt = m_scheduler.currentDateTime(),
                           .title = QString::fromUtf8(title),
                           .caption = QStringLiteral("local caption"), .isSkipped = skipped};
    };
    CaptureSession base = live();
    base.name = QStringLiteral("Quillora 2026-03-01 09.00.00");
    base.steps = {step("Dragged"), step("Recaptioned"), step("Included", true), step("Unskipped", true),
                  step("Untouched"), step("Unanswered")};

    CaptureSession result = base;
    result.name = QStringLiteral("Cloud name");
    result.nameIntelligenceSource = IntelligenceSource::cloud;
    const StepIntelligence cloudIntelligence(IntelligenceSource::cloud, 0.9, QStringLiteral("Why"), std::nullopt,
                                             std::nullopt, std::nullopt, {});
    for (CaptureStep& answered : result.steps) {
        answered.title += QStringLiteral(" (cloud)");
        answered.caption = QStringLiteral("cloud caption");
        answered.isSkipped = !answered.isSkipped;
        answered.intelligence = cloudIntelligence;
    }
    result.steps.pop_back();                                // not answered
    std::reverse(result.steps.begin(), result.steps.end()); // another order
    result.steps.push_back(step("Invented by the model"));  // never taken

    CaptureSession now = base;
    now.steps[0].title = QStringLiteral("Drag “Dragged”");
    now.steps[1].caption = QStringLiteral("planned again");
    now.steps[3].isSkipped = false;
    now.steps.push_back(step("Recorded later"));
    replaceLive(now);
    ASSERT_TRUE(coordinator().includeStep(base.steps[2].id));
    const CaptureSession beforeAnswer = live();

    applyCloudResult(result, base);
    const std::vector<CaptureStep>& merged = live().steps;
    ASSERT_EQ(merged.size(), 7u);
    EXPECT_EQ(merged[0].title, QStringLiteral("Drag “Dragged”"));
    EXPECT_EQ(merged[0].caption, QStringLiteral("cloud caption"));
    EXPECT_EQ(merged[1].title, QStringLiteral("Recaptioned (cloud)"));
    EXPECT_EQ(merged[1].caption, QStringLiteral("planned again"));
    EXPECT_TRUE(merged[0].isSkipped && merged[1].isSkipped) << "skip state and intelligence come with the answer";
    EXPECT_EQ(merged[0].intelligence, cloudIntelligence);
    EXPECT_EQ(merged[2].title, QStringLiteral("Included (cloud)"));
    EXPECT_FALSE(merged[2].isSkipped) << "the author's choice stands";
    EXPECT_EQ(merged[2].intelligence, beforeAnswer.steps[2].intelligence);
    EXPECT_FALSE(merged[3].isSkipped) << "changed since the request";
    EXPECT_EQ(merged[3].intelligence, std::nullopt);
    EXPECT_EQ(merged[5], beforeAnswer.steps[5]);
    EXPECT_EQ(merged[6], beforeAnswer.steps[6]);
    EXPECT_EQ(live().name, QStringLiteral("Cloud name"));
    EXPECT_EQ(live().nameIntelligenceSource, IntelligenceSource::cloud);
    EXPECT_EQ(coordinator().intelligenceState(), Intelligence::completed);
    EXPECT_EQ(coordinator().lastStepTitle(), QStringLiteral("Recorded later"));
    const CaptureSession stored = onDisk();
    ASSERT_EQ(stored.steps.size(), 7u);
    EXPECT_EQ(stored.steps[1].title, QStringLiteral("Recaptioned (cloud)"));

    // A name that changed since, or that the author gave, stays.
    for (const auto& [name, source] : {std::pair{QStringLiteral("Renamed meanwhile"), std::optional<IntelligenceSource>()},
                                       std::pair{base.name, std::optional(IntelligenceSource::author)}}) {
        now.name = name;
        now.nameIntelligenceSource = source;
        replaceLive(now);
        applyCloudResult(result, base);
        EXPECT_EQ(live().name, name);
    }

    // Every step skipped: no title to show.
    for (CaptureStep& answered : result.steps)
        answered.isSkipped = true;
    CaptureSession answeredOnly = base;
    answeredOnly.steps.pop_back();
    replaceLive(answeredOnly);
    applyCloudResult(result, base);
    EXPECT_EQ(coordinator().lastStepTitle(), std::nullopt);

    // An answer for another session changes nothing.
    CaptureSession other = base;
    other.id = QUuid::createUuid();
    replaceLive(now);
    applyCloudResult(result, other);
    EXPECT_EQ(live().steps, now.steps);
    EXPECT_EQ(live().name, now.name);
}

} // namespace
} // namespace qv
