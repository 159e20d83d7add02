#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace qv {

// When the X server saw an event, on this program's monotonic clock. The server stamps each event
// in milliseconds of its own clock; the event reaches this program later, and on a busy machine long
// after the programs it went to have acted on it. The smallest gap seen between stamp and arrival
// is the one with the least delay in it.
class ServerClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // The event stamped `stamp` that arrived at `arrived`.
    TimePoint at(quint32 stamp, TimePoint arrived);

private:
    std::optional<quint32> m_last;
    qint64 m_stamp = 0; // counted on past the wrap of the 32-bit stamps (49 days)
    std::optional<std::chrono::steady_clock::duration> m_offset;
};

} // namespace qv
