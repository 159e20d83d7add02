#pragma once

#include "Scheduler.h"

#include <deque>
#include <functional>
#include <memory>

namespace qv {

// The serial write chain of a capture: jobs run one after the other in the order they were queued,
// each only once the job before it has said that it is done, so steps enter a guide in input order
// although a job may wait in between (for a timer, for work on another thread). A job starts at the
// scheduler's next turn at the earliest, never inside the call that queues it. Dropping the chain
// drops the jobs still waiting; a job's done() then does nothing.
class StepWriteChain {
public:
    using Done = std::function<void()>;
    using Job = std::function<void(Done done)>;

    explicit StepWriteChain(Scheduler& scheduler);
    StepWriteChain(const StepWriteChain&) = delete;
    StepWriteChain& operator=(const StepWriteChain&) = delete;

    void enqueue(Job job);
    // No job runs and none waits.
    bool isIdle() const { return !m_running && m_jobs.empty(); }

private:
    void runNext();
    void jobDone();

    Scheduler& m_scheduler;
    std::deque<Job> m_jobs;
    bool m_running = false;
    ScheduledTask m_next;
    std::shared_ptr<StepWriteChain*> m_self; // lets a late done() see that the chain is gone
};

} // namespace qv
