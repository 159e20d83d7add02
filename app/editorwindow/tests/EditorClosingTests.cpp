#include "EditorWindowTestSupport.h"
#include "FakeAlertPresenter.h"
#include "QVLocalized.h"
#include "editorwindow/EditorClosing.h"

#include <QCoreApplication>
#include <QDir>

namespace qv {
namespace {

using test::clickStep;
using Choice = EditorClosing::SaveFailureChoice;

class EditorClosingTest : public test::EditorFixture {
protected:
    void SetUp() override { start(); }

    // A stored guide open in an editor, and the closing side of its window.
    void start()
    {
        events.clear();
        alerts.shown.clear();
        open(test::sessionWith({clickStep("Stored")}));
        closing = std::make_unique<EditorClosing>(*model, alerts, EditorClosing::Actions{
            .closeWindow = [this] { events.push_back("close"); },
            .bringForward = [this] { events.push_back("forward"); },
            .requestTermination = [this] { events.push_back("quit"); },
            .closed = [this] { events.push_back("closed"); },
        });
    }

    void editTitle(const QString& title)
    {
        model->setSelectedStepID(model->session().steps[0].id);
        model->updateSelectedStep(std::nullopt, [&](CaptureStep& step) { step.title = title; });
    }

    // The guide's folder moved away: every save fails until it is back, and what was stored stays.
    void blockSaving()
    {
        m_folder = store.directory(model->session().id);
        ASSERT_TRUE(QDir().rename(m_folder, m_folder + ".away"));
    }
    void unblockSaving() { ASSERT_TRUE(QDir().rename(m_folder + ".away", m_folder)); }
    QString titleOnDisk() const { return store.load(model->session().id).steps[0].title; }

    test::FakeAlertPresenter alerts;
    std::unique_ptr<EditorClosing> closing;
    QStringList events;

private:
    QString m_folder;
};

TEST_F(EditorClosingTest, ASavedOrSaveableEditorClosesAtOnceAndTheCleanUpSavesOnce)
{
    QStringList stops;
    closing->addCleanUp([&] { stops.append("share"); });
    closing->addCleanUp([&] { stops.append("playback"); });
    EXPECT_TRUE(closing->windowShouldClose());

    editTitle("Edited");
    EXPECT_TRUE(closing->windowShouldClose()); // saved now, without an alert
    EXPECT_EQ(titleOnDisk(), "Edited");
    EXPECT_TRUE(alerts.shown.empty());

    editTitle("Edited again");
    closing->windowWillClose();
    EXPECT_EQ(stops, (QStringList{"share", "playback"}));
    EXPECT_EQ(events, (QStringList{"closed"}));
    EXPECT_EQ(titleOnDisk(), "Edited again");

    // A text mark placed but never typed into is not stored.
    model->addAnnotation(test::mark(AnnotationKind::text, {5, 5}, {5, 5}));
    EXPECT_TRUE(closing->windowShouldClose());
    EXPECT_TRUE(store.load(model->session().id).steps[0].annotations.empty());
}

// Each case closes (or quits over) an editor whose save fails, answers the alerts in turn (after
// `fixedBefore` answers the disk takes writes again) and lets the window close when asked.
struct FailureCase {
    const char* name;
    bool atQuit;
    std::vector<Choice> answers;
    std::size_t fixedBefore;
    QStringList events;    // what the editor asked of its window and the application
    QString titleOnDisk;
};

TEST_F(EditorClosingTest, ASaveThatFailsIsRetriedCancelledOrDiscarded)
{
    const std::vector<FailureCase> cases{
        {"close, cancel", false, {Choice::cancel}, 9, {}, "Stored"},
        {"close, retry that saves", false, {Choice::retry}, 0, {"close", "closed"}, "Edited"},
        {"close, retry that fails, then cancel", false, {Choice::retry, Choice::cancel}, 9, {}, "Stored"},
        {"close, retry that fails, then one that saves", false, {Choice::retry, Choice::retry}, 1,
         {"close", "closed"}, "Edited"},
        {"close, discard", false, {Choice::discard}, 9, {"close", "closed"}, "Stored"},
        {"quit, cancel", true, {Choice::cancel}, 9, {"forward"}, "Stored"},
        {"quit, retry that saves", true, {Choice::retry}, 0, {"forward", "quit"}, "Edited"},
        {"quit, retry that fails, then discard", true, {Choice::retry, Choice::discard}, 9,
         {"forward", "close", "closed", "quit"}, "Stored"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        editTitle("Edited");
        blockSaving();
        EXPECT_FALSE(c.atQuit ? closing->prepareForApplicationTermination() : closing->windowShouldClose());
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_TRUE(closing->isPresentingSaveFailure());

        for (std::size_t index = 0; index < c.answers.size(); ++index) {
            if (index == c.fixedBefore)
                unblockSaving();
            ASSERT_TRUE(test::waitUntil([&] { return alerts.shown.size() == index + 1; })); // a retry shows it again
            alerts.answer(std::size_t(c.answers[index]));
            // The window closes when asked: its check runs, then its clean-up.
            if (!events.isEmpty() && events.back() == "close" && closing->windowShouldClose())
                closing->windowWillClose();
        }
        QCoreApplication::processEvents(); // a discard at quit asks again on the next turn
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(alerts.shown.size(), c.answers.size());
        EXPECT_FALSE(closing->isPresentingSaveFailure());
        if (c.fixedBefore > c.answers.size())
            unblockSaving();
        EXPECT_EQ(titleOnDisk(), c.titleOnDisk);
        EXPECT_EQ(closing->allowsCloseWithoutSaving(), c.answers.back() == Choice::discard);
        // Cancel keeps the unsaved work in the editor; the autosave goes on.
        EXPECT_EQ(model->isSaved(), c.titleOnDisk == "Edited");
        EXPECT_EQ(model->session().steps[0].title, "Edited");
    }
}

TEST_F(EditorClosingTest, TheAlertNamesTheGuideAndWhyItsSaveFailedAndComesOneAtATime)
{
    editTitle("Edited");
    blockSaving();
    EXPECT_FALSE(closing->windowShouldClose());
    const QString reason = model->lastSaveErrorDescription();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(closing->windowShouldClose()); // a second close while the alert is shown adds none
    EXPECT_FALSE(closing->prepareForApplicationTermination());
    ASSERT_EQ(alerts.shown.size(), 1u);
    const EditorAlert& alert = alerts.shown.front();
    EXPECT_EQ(alert.style, EditorAlert::Style::critical);
    EXPECT_EQ(alert.message, QVLocalized("editor.saveFailed.title"));
    EXPECT_EQ(alert.detail, QVLocalized("editor.saveFailed.detail", "Publish a note", reason));
    EXPECT_EQ(alert.buttons, (std::vector<EditorAlert::Button>{
                                 {QVLocalized("editor.saveFailed.retry"), EditorAlert::ButtonRole::accept},
                                 {QVLocalized("common.cancel"), EditorAlert::ButtonRole::cancel},
                                 {QVLocalized("editor.saveFailed.discard"), EditorAlert::ButtonRole::destructive}}));
    EXPECT_EQ(EditorClosing::saveFailureAlert("Publish a note", {}).detail,
              QVLocalized("editor.saveFailed.detail", "Publish a note", QVLocalized("editor.saveFailed.unknown")));
}

TEST_F(EditorClosingTest, AnAnswerAfterTheEditorIsGoneDoesNothing)
{
    editTitle("Edited");
    blockSaving();
    EXPECT_FALSE(closing->prepareForApplicationTermination());
    closing.reset();
    alerts.answer(std::size_t(Choice::discard));
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (QStringList{"forward"}));
}

} // namespace
} // namespace qv
