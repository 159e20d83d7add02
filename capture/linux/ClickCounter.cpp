#include "ClickCounter.h"

#include <QLineF>

namespace qv {

qint64 ClickCounter::press(unsigned button, QPointF point, quint32 time)
{
    qint64 count = 1;
    if (m_last && m_last->button == button && time - m_last->time <= interval
        && QLineF(m_last->point, point).length() <= radius)
        count = m_last->count + 1;
    m_last = Press{button, point, time, count};
    return count;
}

} // namespace qv
