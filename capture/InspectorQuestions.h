#pragma once

#include "CaptureInspector.h"
#include "InspectionDeadline.h"
#include "InspectorThread.h"
#include "Scheduler.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

// The questions a capture asks about the controls the user acts on, each asked on the inspector's
// thread and waited for at most until its deadline: an answer that comes later is dropped, and a
// question that has not begun by then is never asked, so that a program that stops answering
// neither holds up the window thread nor piles questions up behind it. The window thread only;
// the scheduler gives the deadlines and tells the time on both threads.
class InspectorQuestions {
public:
    // When a question began to be asked and when it was answered.
    struct Timing {
        Scheduler::TimePoint askedAt;
        Scheduler::TimePoint answeredAt;
    };
    template <class Answer>
    using Answered = std::function<void(std::optional<Answer> answer, Timing timing)>;

    InspectorQuestions(std::shared_ptr<CaptureInspector> inspector, InspectorThread& thread, Scheduler& scheduler);
    // Drops what waits for an answer: no callback runs after this.
    ~InspectorQuestions();
    InspectorQuestions(const InspectorQuestions&) = delete;
    InspectorQuestions& operator=(const InspectorQuestions&) = delete;

    // Asks `question` of the inspector; `answered` runs once, on this thread: with the answer, or
    // with none when `deadline` passed first. A question the inspector is still answering at its
    // deadline is waited for up to `patience` longer: a program that stopped answering ends its
    // question soon (each message waits for it a short while), so one still under way is a busy
    // program still answering. It may run before ask() returns.
    template <class Answer>
    void ask(std::function<Answer(CaptureInspector&)> question, Scheduler::Duration deadline, Answered<Answer> answered,
             Scheduler::Duration patience = {});

    // From now on no question is waited for beyond `latest`, those asked already included (a
    // capture that ends waits for no program).
    void hurry(Scheduler::TimePoint latest);
    // Questions are waited for until their own deadlines again.
    void unhurry() { m_latest.reset(); }

private:
    struct Waiting {
        virtual ~Waiting() = default;
        // Hands the asker no answer, unless it had one.
        virtual void giveUp() = 0;
        // Forgets the asker.
        virtual void drop() = 0;
        // Settled on the asking thread; the inspector's thread reads it before it asks.
        std::atomic<bool> settled = false;
        // Set by the inspector's thread as it begins to ask.
        std::atomic<bool> begun = false;
        Scheduler::TimePoint due;
        // How much longer a question under way at `due` is waited for.
        Scheduler::Duration patience{};
        ScheduledTask deadline;
    };
    template <class Answer>
    struct Pending final : Waiting {
        Answered<Answer> answered;

        void settle(std::optional<Answer> answer, Timing timing)
        {
            if (settled.exchange(true))
                return;
            deadline.cancel();
            std::exchange(answered, nullptr)(std::move(answer), timing);
        }
        void giveUp() override { settle(std::nullopt, {}); }
        void drop() override
        {
            settled = true;
            deadline.cancel();
            answered = nullptr;
        }
    };

    // Gives up on `waiting` at its deadline, or waits out its patience when it is under way.
    void watch(const std::shared_ptr<Waiting>& waiting, Scheduler::Duration deadline, Scheduler::Duration patience);
    void arm(const std::shared_ptr<Waiting>& waiting);

    std::shared_ptr<CaptureInspector> m_inspector;
    InspectorThread& m_thread;
    Scheduler& m_scheduler;
    std::optional<Scheduler::TimePoint> m_latest;
    std::vector<std::weak_ptr<Waiting>> m_waiting;
    // Replies that come after this object has gone find it expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

template <class Answer>
void InspectorQuestions::ask(std::function<Answer(CaptureInspector&)> question, Scheduler::Duration deadline,
                             Answered<Answer> answered, Scheduler::Duration patience)
{
    auto pending = std::make_shared<Pending<Answer>>();
    pending->answered = std::move(answered);
    watch(pending, deadline, patience);
    m_thread.ask([pending, question = std::move(question), inspector = m_inspector, &clock = m_scheduler,
                  latest = pending->due + pending->patience, alive = std::weak_ptr(m_alive)]() -> InspectorThread::Reply {
        pending->begun = true;
        if (pending->settled)
            return {};
        const Scheduler::TimePoint askedAt = clock.now();
        const InspectionDeadline answeredBy(QDeadlineTimer(latest - askedAt));
        std::optional<Answer> answer = question(*inspector);
        const Timing timing{askedAt, clock.now()};
        return [pending, answer = std::move(answer), timing, alive]() mutable {
            if (alive.lock())
                pending->settle(std::move(answer), timing);
        };
    });
}

} // namespace qv
