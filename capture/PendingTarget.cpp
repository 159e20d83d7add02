#include "PendingTarget.h"

namespace qv {

std::shared_ptr<PendingTarget> PendingTarget::known(ActionTarget target)
{
    auto pending = std::make_shared<PendingTarget>();
    pending->settle(std::move(target));
    return pending;
}

std::shared_ptr<PendingTarget> PendingTarget::awaited(Scheduler& scheduler, Scheduler::Duration deadline)
{
    auto pending = std::make_shared<PendingTarget>();
    pending->m_deadline = scheduler.schedule(deadline, [held = std::weak_ptr(pending)] {
        if (const auto pending = held.lock())
            pending->settle(std::nullopt);
    });
    return pending;
}

void PendingTarget::settle(std::optional<ActionTarget> target)
{
    if (m_settled)
        return;
    m_settled = true;
    m_target = std::move(target);
    m_deadline.cancel();
    // What waits may let this object go: it works on copies.
    const std::optional<ActionTarget> answer = m_target;
    for (const Then& then : std::exchange(m_waiting, {}))
        then(answer);
}

void PendingTarget::whenSettled(Then then)
{
    if (m_settled)
        then(m_target);
    else
        m_waiting.push_back(std::move(then));
}

} // namespace qv
