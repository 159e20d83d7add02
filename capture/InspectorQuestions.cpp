#include "InspectorQuestions.h"

#include <algorithm>
#include <utility>

namespace qv {

InspectorQuestions::InspectorQuestions(std::shared_ptr<CaptureInspector> inspector, InspectorThread& thread,
                                       Scheduler& scheduler)
    : m_inspector(std::move(inspector))
    , m_thread(thread)
    , m_scheduler(scheduler)
{
}

InspectorQuestions::~InspectorQuestions()
{
    for (const std::weak_ptr<Waiting>& held : m_waiting) {
        if (const auto waiting = held.lock())
            waiting->drop();
    }
}

void InspectorQuestions::watch(const std::shared_ptr<Waiting>& waiting, Scheduler::Duration deadline,
                               Scheduler::Duration patience)
{
    std::erase_if(m_waiting, [](const std::weak_ptr<Waiting>& held) {
        const auto waiting = held.lock();
        return !waiting || waiting->settled;
    });
    waiting->due = m_scheduler.now() + deadline;
    waiting->patience = patience;
    if (m_latest) {
        waiting->due = std::min(waiting->due, *m_latest);
        waiting->patience = {};
    }
    arm(waiting);
    m_waiting.push_back(waiting);
}

void InspectorQuestions::arm(const std::shared_ptr<Waiting>& waiting)
{
    waiting->deadline = m_scheduler.schedule(waiting->due - m_scheduler.now(), [this, held = std::weak_ptr(waiting)] {
        const auto question = held.lock();
        if (!question)
            return;
        if (question->begun && question->patience > Scheduler::Duration::zero()) {
            question->due += std::exchange(question->patience, {});
            arm(question);
            return;
        }
        question->giveUp();
    });
}

void InspectorQuestions::hurry(Scheduler::TimePoint latest)
{
    m_latest = latest;
    for (const std::weak_ptr<Waiting>& held : m_waiting) {
        const auto waiting = held.lock();
        if (!waiting || waiting->settled)
            continue;
        waiting->patience = {};
        if (waiting->due > latest) {
            waiting->due = latest;
            arm(waiting);
        }
    }
}

} // namespace qv
