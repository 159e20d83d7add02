#pragma once

#include "ActionTarget.h"
#include "Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

// The control an action was made on, known at once or once the question about it is answered.
// The answer is none when the program did not answer, or not in time. The window thread only.
class PendingTarget {
public:
    // Known already.
    static std::shared_ptr<PendingTarget> known(ActionTarget target);
    // To be settled by an answer; none at the latest after `deadline`.
    static std::shared_ptr<PendingTarget> awaited(Scheduler& scheduler, Scheduler::Duration deadline);

    bool isSettled() const { return m_settled; }
    // The answer, once settled.
    const std::optional<ActionTarget>& target() const { return m_target; }
    // The first answer counts; what waits for it runs now.
    void settle(std::optional<ActionTarget> target);
    using Then = std::function<void(const std::optional<ActionTarget>& target)>;
    // Hands the answer to `then` once settled: at once when it is.
    void whenSettled(Then then);

private:
    bool m_settled = false;
    std::optional<ActionTarget> m_target;
    std::vector<Then> m_waiting;
    ScheduledTask m_deadline;
};

} // namespace qv
