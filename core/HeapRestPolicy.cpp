#include "HeapRestPolicy.h"

namespace qv {

bool HeapRestPolicy::periodEnded(std::chrono::nanoseconds processorTime)
{
    if (processorTime >= restingBelow) {
        m_worked = true;
        return false;
    }
    const bool returnNow = m_worked;
    m_worked = false;
    return returnNow;
}

} // namespace qv
