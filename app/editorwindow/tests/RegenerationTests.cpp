#include "EditorWindowTestSupport.h"
#include "FakeAlertPresenter.h"
#include "IntelligenceDiagnostics.h"
#include "QVButton.h"
#include "QVLocalized.h"
#include "QVSegmentedControl.h"
#include "ScriptedHttpServer.h"
#include "editorwindow/EditorMainWindow.h"
#include "editorwindow/EditorWindowController.h"
#include "editorwindow/Regeneration.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

namespace qv {
namespace {

using test::clickStep;
using Moment = Regeneration::Moment;

// Three steps with captions, which regenerating on this computer empties.
CaptureSession captionedSession()
{
    CaptureSession session = test::sessionWith({clickStep("Open Settings"), clickStep("Click General"),
                                                clickStep("Click Save")});
    for (CaptureStep& step : session.steps)
        step.caption = "Written by the author.";
    return session;
}

// What the review can change: the name and each step's title, caption and visibility, in order.
QStringList fieldsOf(const CaptureSession& session)
{
    QStringList shown{session.name};
    for (const CaptureStep& step : session.steps)
        shown << step.id.toString() << step.title << step.caption << (step.isSkipped ? "skipped" : "shown");
    return shown;
}

class RegenerationTest : public test::EditorFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        open(captionedSession());
        button = new QToolButton(&window);
        button->setText(Regeneration::buttonTitle(Moment::made, false));
        window.resize(900, 600);
        window.show();
    }

    Regeneration& make(bool cloud)
    {
        Regeneration::CloudConfiguration configuration;
        if (cloud) {
            configuration = [this] {
                return std::optional(CloudIntelligenceConfiguration{server.url("/v1"), "key", "test-model"});
            };
        } else {
            configuration = [] { return std::optional<CloudIntelligenceConfiguration>(); };
        }
        regeneration = std::make_unique<Regeneration>(*model, store, configuration, Regeneration::PrepareCloud(), alerts,
                                                      &window, button);
        return *regeneration;
    }

    bool reviewShown() { return test::waitUntil([&] { return regeneration->reviewSheet() != nullptr; }); }

    test::ScriptedHttpServer server;
    QWidget window;
    QToolButton* button = nullptr;
    test::FakeAlertPresenter alerts;
    std::unique_ptr<Regeneration> regeneration;
};

TEST(RegenerationButton, TitlesOfEachMoment)
{
    const auto titled = [](const char* key) -> QString { return QStringLiteral(" ") + QVLocalized(key); };
    struct Row {
        Moment moment;
        const char* local;
        const char* cloud;
    };
    const Row rows[] = {
        {Moment::made, "editor.ai.regenerate.local", "editor.ai.regenerate.cloud"},
        {Moment::planning, "editor.ai.planning", "editor.ai.planning"},
        {Moment::proposalReady, "editor.ai.completed.local", "editor.ai.completed.cloud"},
        {Moment::reviewClosed, "editor.ai.regenerate.local", "editor.ai.regenerate.cloud"},
        {Moment::failed, "editor.ai.regenerate.local", "editor.ai.regenerate.cloud"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Regeneration::buttonTitle(row.moment, false), titled(row.local));
        EXPECT_EQ(Regeneration::buttonTitle(row.moment, true), titled(row.cloud));
    }
}

TEST_F(RegenerationTest, LocalPlanningReviewsAtOnceAndTheButtonFollowsEachMoment)
{
    make(false);
    const CaptureSession before = model->session();
    regeneration->regenerateClicked();
    EXPECT_FALSE(regeneration->generationSheet()); // no options without the cloud model
    EXPECT_EQ(button->text(), Regeneration::buttonTitle(Moment::planning, false));
    EXPECT_FALSE(button->isEnabled());
    regeneration->regenerateClicked(); // planning runs: nothing more

    ASSERT_TRUE(reviewShown());
    EXPECT_EQ(button->text(), Regeneration::buttonTitle(Moment::proposalReady, false));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(fieldsOf(model->session()), fieldsOf(before)); // nothing changes before the author applies
    const std::vector<DocumentChange>& changes = regeneration->reviewSheet()->review().changeSet().changes();
    EXPECT_EQ(std::count_if(changes.begin(), changes.end(),
                            [](const DocumentChange& change) { return change.kind == DocumentChangeKind::caption; }),
              3);
    EXPECT_TRUE(server.requests().empty());

    button->setEnabled(false); // closing the review leaves the enabled state alone
    regeneration->reviewSheet()->cancelButton()->click();
    EXPECT_FALSE(regeneration->reviewSheet());
    EXPECT_EQ(button->text(), Regeneration::buttonTitle(Moment::reviewClosed, false));
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(RegenerationTest, TheButtonHasTheFocusAgainOnceItCanAct)
{
    auto* next = new QToolButton(&window); // the toolbar's next item, where a disabled button's focus goes
    next->setText(QStringLiteral("Preview"));
    next->show();
    for (QToolButton* each : {button, next})
        each->setFocusPolicy(Qt::TabFocus);
    make(false);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus(Qt::TabFocusReason);
    regeneration->regenerateClicked();
    ASSERT_TRUE(reviewShown());
    regeneration->reviewSheet()->cancelButton()->click();
    EXPECT_EQ(window.focusWidget(), button);
}

TEST_F(RegenerationTest, TheCloudModelAsksHowToWriteAndTheWindowKeepsTheLastChoice)
{
    make(true);
    regeneration->regenerateClicked();
    DocumentGenerationSheet* sheet = regeneration->generationSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->preferences(), DocumentGenerationPreferences::defaults());
    regeneration->regenerateClicked(); // one sheet at a time
    EXPECT_EQ(regeneration->generationSheet(), sheet);

    // Cancel forgets what was changed and plans nothing.
    sheet->audiencePicker()->activated(1);
    sheet->cancelButton()->click();
    EXPECT_FALSE(regeneration->generationSheet());
    EXPECT_FALSE(regeneration->isPlanning());
    regeneration->regenerateClicked();
    sheet = regeneration->generationSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->audiencePicker()->currentIndex(), 0);

    sheet->audiencePicker()->setCurrentIndex(1);
    Q_EMIT sheet->audiencePicker()->activated(1);
    sheet->detailPicker()->segment(2)->click();
    server.enqueueChat("{\"documentTitle\":\"Change the general settings\"}");
    sheet->generateButton()->click();
    EXPECT_FALSE(regeneration->generationSheet());
    EXPECT_EQ(button->text(), Regeneration::buttonTitle(Moment::planning, true));
    const DocumentGenerationPreferences chosen{.audience = DocumentAudience::beginner,
                                               .detailLevel = DocumentDetailLevel::detailed};
    EXPECT_EQ(regeneration->generationPreferences(), chosen);

    ASSERT_TRUE(reviewShown());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].body.contains("beginner"));
    EXPECT_EQ(button->text(), Regeneration::buttonTitle(Moment::proposalReady, true));
    const DocumentChange& first = regeneration->reviewSheet()->review().changeSet().changes().front();
    EXPECT_EQ(first.kind, DocumentChangeKind::documentName);
    EXPECT_EQ(first.after, QStringList{"Change the general settings"});
    regeneration->reviewSheet()->cancelButton()->click();
    EXPECT_EQ(button->text(), Regeneration::buttonTitle(Moment::reviewClosed, true));

    regeneration->regenerateClicked();
    ASSERT_TRUE(regeneration->generationSheet());
    EXPECT_EQ(regeneration->generationSheet()->preferences(), chosen);
}

// The key is read from the keyring only when Regenerate is clicked: the click waits for it and is
// then routed by what came, and the button names what it does from then on.
TEST_F(RegenerationTest, AClickGetsTheKeyFirstAndGoesWhereTheKeyThatCameLeads)
{
    for (const bool keyStored : {true, false}) {
        SCOPED_TRACE(keyStored ? "a key is stored" : "no key is stored");
        bool keyRead = false;
        int asked = 0;
        std::function<void()> ready;
        regeneration = std::make_unique<Regeneration>(
            *model, store,
            [&]() -> std::optional<CloudIntelligenceConfiguration> {
                if (!keyRead || !keyStored)
                    return std::nullopt;
                return CloudIntelligenceConfiguration{server.url("/v1"), "key", "test-model"};
            },
            [&](std::function<void()> then) {
                ++asked;
                ready = std::move(then);
            },
            alerts, &window, button);
        regeneration->regenerateClicked();
        regeneration->regenerateClicked(); // while the keyring asks: nothing more
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(regeneration->generationSheet());
        EXPECT_FALSE(regeneration->isPlanning());

        keyRead = true;
        regeneration->followCloudIntelligence();
        EXPECT_EQ(button->text(), Regeneration::buttonTitle(Moment::made, keyStored));
        ready();
        if (keyStored) {
            ASSERT_TRUE(regeneration->generationSheet()) << "how to write it is asked first";
            regeneration->generationSheet()->cancelButton()->click();
        } else {
            ASSERT_TRUE(reviewShown()) << "planned on this computer at once";
            regeneration->reviewSheet()->cancelButton()->click();
        }
        EXPECT_TRUE(server.requests().empty());
    }
}

TEST_F(RegenerationTest, ACloudFailureLeavesTheGuideAloneAndSaysWhy)
{
    make(true);
    const CaptureSession before = model->session();
    server.enqueue({.status = 500, .body = "{\"error\":\"overloaded\"}"});
    regeneration->regenerateDocument(DocumentGenerationPreferences::defaults());
    ASSERT_TRUE(test::waitUntil([&] { return !alerts.shown.empty(); }));
    EXPECT_FALSE(regeneration->reviewSheet());
    EXPECT_EQ(fieldsOf(model->session()), fieldsOf(before));
    EXPECT_EQ(button->text(), Regeneration::buttonTitle(Moment::failed, true));
    EXPECT_TRUE(button->isEnabled());
    const EditorAlert& alert = alerts.shown.front();
    EXPECT_EQ(alert.message, QVLocalized("editor.ai.failed"));
    EXPECT_TRUE(alert.detail.startsWith(QVLocalized("editor.ai.failed.detail", "").trimmed())) << alert.detail.toStdString();
    EXPECT_GT(alert.detail.size(), QVLocalized("editor.ai.failed.detail", "").size());
    EXPECT_EQ(alert.buttons.size(), 1u);
}

TEST_F(RegenerationTest, AcceptedChangesApplyAsOneUndoableEditThatUndoRestores)
{
    make(false);
    const CaptureSession original = model->session();
    CaptureSession proposal = original;
    proposal.name = "Save the general settings";
    proposal.steps[0].title = "Open the Settings window";
    proposal.steps[1].caption = "General holds the basics.";
    proposal.steps[2].isSkipped = true;
    std::swap(proposal.steps[0], proposal.steps[1]);
    DocumentChangeSet changeSet(original, proposal);
    ASSERT_EQ(changeSet.changes().size(), 5u);

    regeneration->presentReview(changeSet);
    ChangeReviewSheet* sheet = regeneration->reviewSheet();
    ASSERT_TRUE(sheet);
    const QUuid first = original.steps[0].id, second = original.steps[1].id, third = original.steps[2].id;
    sheet->toggleButton(DocumentChangeID::title(first))->click();
    sheet->toggleButton(DocumentChangeID::visibility(third))->click();
    EXPECT_EQ(sheet->applyButton()->text(), QVLocalized("editor.ai.review.apply", qint64(2)));
    sheet->applyButton()->click();

    const CaptureSession applied = model->session();
    EXPECT_EQ(applied.name, original.name);
    EXPECT_EQ(applied.steps[0].id, first); // the order was not accepted
    EXPECT_EQ(applied.steps[0].title, "Open the Settings window");
    EXPECT_EQ(applied.steps[1].caption, original.steps[1].caption);
    EXPECT_TRUE(applied.steps[2].isSkipped);
    EXPECT_EQ(store.load(original.id).steps[0].title, "Open the Settings window"); // saved at once
    EXPECT_FALSE(sheet->toggleButton(DocumentChangeID::title(first))->isEnabled());

    // The sheet's Undo takes back the whole application and keeps the accepted changes.
    sheet->undoButton()->click();
    EXPECT_EQ(fieldsOf(model->session()), fieldsOf(original));
    EXPECT_EQ(store.load(original.id).steps[0].title, "Open Settings");
    EXPECT_TRUE(sheet->toggleButton(DocumentChangeID::title(first))->isChecked());

    // All five at once are still one edit: one undo restores every field.
    sheet->acceptAllButton()->click();
    sheet->applyButton()->click();
    EXPECT_EQ(model->session().name, "Save the general settings");
    EXPECT_EQ(model->session().steps[0].id, second);
    model->undo();
    EXPECT_EQ(fieldsOf(model->session()), fieldsOf(original));
    EXPECT_EQ(model->session().steps[0].id, first);

    sheet->doneButton()->click();
    EXPECT_FALSE(regeneration->reviewSheet());
}

TEST_F(RegenerationTest, ClosingTheWindowCancelsTheCloudRefinement)
{
    IntelligenceDiagnostics& diagnostics = IntelligenceDiagnostics::shared();
    diagnostics.resetUsage();
    server.enqueue({.silent = true});
    auto windowAlerts = std::make_shared<test::FakeAlertPresenter>();
    EditorWindowController::Flows flows;
    flows.cloudConfiguration = [this] {
        return std::optional(CloudIntelligenceConfiguration{server.url("/v1"), "key", "test-model"});
    };
    flows.alerts = windowAlerts;
    std::vector<QUuid> closed;
    EditorWindowController controller(
        model->session(), store, [&](const QUuid& id) { closed.push_back(id); }, flows, scheduler);
    controller.show();
    controller.regenerateButton()->click();
    ASSERT_TRUE(controller.regeneration()->generationSheet());
    controller.regeneration()->generationSheet()->generateButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));

    ASSERT_TRUE(controller.window()->close());
    // The request is aborted, which the activity log counts as a failed one; nothing is shown.
    ASSERT_TRUE(test::waitUntil([&] { return diagnostics.usage().failedPlanningRequests == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return closed.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.regeneration()->reviewSheet());
    EXPECT_TRUE(windowAlerts->shown.empty());
    EXPECT_EQ(diagnostics.usage().successfulPlanningRequests, 0);
}

} // namespace
} // namespace qv
