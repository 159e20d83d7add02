#include "ServerClock.h"

namespace qv {

ServerClock::TimePoint ServerClock::at(quint32 stamp, TimePoint arrived)
{
    m_stamp = m_last ? m_stamp + qint32(stamp - *m_last) : stamp;
    m_last = stamp;
    const TimePoint stamped{std::chrono::milliseconds(m_stamp)};
    if (!m_offset || arrived - stamped < *m_offset)
        m_offset = arrived - stamped;
    return stamped + *m_offset;
}

} // namespace qv
