#include "CaptureCoordinatorTest.h"
#include "InspectorQuestions.h"

namespace qv {
namespace {

// Begins the questions and hands back their answers when the test says: a program that is still
// answering a question it began.
class HeldThread final : public InspectorThread {
public:
    void ask(std::function<Reply()> question) override { m_asked.push_back(std::move(question)); }
    // Begins the oldest question; its answer is held back.
    void begin()
    {
        m_replies.push_back(m_asked.front()());
        m_asked.pop_front();
    }
    // Hands back the oldest answer held back.
    void reply()
    {
        if (const Reply reply = m_replies.front())
            reply();
        m_replies.pop_front();
    }

private:
    std::deque<std::function<Reply()>> m_asked;
    std::deque<Reply> m_replies;
};

class InspectorQuestionsTest : public ::testing::Test {
public:
    // Asks for the control at the origin, waiting 2 s for it and `patience` more while it is answered.
    void ask(Scheduler::Duration patience)
    {
        answer.reset();
        answered = false;
        questions.ask<std::optional<ActionTarget>>(
            [](CaptureInspector& asked) { return asked.target({}); }, 2s,
            [this](std::optional<std::optional<ActionTarget>> found, InspectorQuestions::Timing) {
                answered = true;
                answer = found ? std::move(*found) : std::nullopt;
            },
            patience);
    }

    test::ManualScheduler scheduler;
    std::shared_ptr<FakeCaptureInspector> inspector = [] {
        auto made = std::make_shared<FakeCaptureInspector>();
        made->elsewhere.label = QStringLiteral("OK");
        return made;
    }();
    HeldThread thread;
    InspectorQuestions questions{inspector, thread, scheduler};
    bool answered = false;
    std::optional<ActionTarget> answer;
};

// A question the program began to answer before its deadline is waited for while its patience
// lasts; one it had not begun, or one asked without patience, is given up at the deadline.
TEST_F(InspectorQuestionsTest, AQuestionUnderWayAtItsDeadlineIsWaitedForWhileItsPatienceLasts)
{
    struct Case {
        const char* name;
        Scheduler::Duration patience;
        Scheduler::Duration begunAt;
        Scheduler::Duration answeredAt;
        bool named;
    };
    const std::vector<Case> cases{
        {"begun, answered slowly", 4s, 1s, 5s, true},
        {"begun, answered too late", 4s, 1s, 7s, false},
        {"begun without patience", {}, 1s, 3s, false},
        {"not begun by the deadline", 4s, 3s, 4s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scheduler::TimePoint start = scheduler.now();
        const int lookups = inspector->lookups;
        ask(c.patience);
        scheduler.advance(c.begunAt);
        thread.begin();
        scheduler.advance(c.answeredAt - c.begunAt);
        thread.reply();
        ASSERT_TRUE(answered);
        EXPECT_EQ(answer.has_value(), c.named);
        if (c.begunAt < 2s) {
            // The walk on the inspector's thread may go on as long as it is waited for.
            EXPECT_GT(inspector->timeLeft, std::chrono::duration_cast<std::chrono::milliseconds>(2s + c.patience - c.begunAt - 100ms).count());
        } else {
            EXPECT_EQ(inspector->lookups, lookups) << "a question given up on was asked";
        }
        scheduler.advance(10s - (scheduler.now() - start));
    }
}

// A capture that ends waits for no program, however patient its questions.
TEST_F(InspectorQuestionsTest, HurryingEndsThePatience)
{
    ask(4s);
    scheduler.advance(1s);
    thread.begin();
    scheduler.advance(1500ms);
    ASSERT_FALSE(answered) << "waited for while it is answered";
    questions.hurry(scheduler.now() + 300ms);
    scheduler.advance(300ms);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(answer);
    thread.reply();
    EXPECT_FALSE(answer);
}

} // namespace
} // namespace qv
