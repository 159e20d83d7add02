#include "StepWriteChain.h"

namespace qv {

StepWriteChain::StepWriteChain(Scheduler& scheduler)
    : m_scheduler(scheduler), m_self(std::make_shared<StepWriteChain*>(this))
{
}

void StepWriteChain::enqueue(Job job)
{
    m_jobs.push_back(std::move(job));
    if (!m_running && !m_next.isPending())
        m_next = m_scheduler.schedule(Scheduler::Duration::zero(), [this] { runNext(); });
}

void StepWriteChain::runNext()
{
    if (m_jobs.empty())
        return;
    m_running = true;
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    auto called = std::make_shared<bool>(false);
    job([chain = std::weak_ptr<StepWriteChain*>(m_self), called] {
        const auto self = chain.lock();
        if (!self || *called)
            return;
        *called = true;
        (*self)->jobDone();
    });
}

void StepWriteChain::jobDone()
{
    m_running = false;
    // The next job starts at the next turn, so that a job that finishes at once never nests the next.
    if (!m_jobs.empty())
        m_next = m_scheduler.schedule(Scheduler::Duration::zero(), [this] { runNext(); });
}

} // namespace qv
