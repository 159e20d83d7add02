#include "KeyRepeatDetector.h"

namespace qv {

bool KeyRepeatDetector::press(unsigned keycode, quint32 time)
{
    if (keycode >= 256)
        return false;
    const bool releasedThisInstant = m_lastRelease && *m_lastRelease == std::pair{keycode, time};
    const bool isRepeat = m_down[keycode] || releasedThisInstant;
    m_down[keycode] = true;
    return isRepeat;
}

void KeyRepeatDetector::release(unsigned keycode, quint32 time)
{
    if (keycode >= 256)
        return;
    m_down[keycode] = false;
    m_lastRelease = std::pair{keycode, time};
}

} // namespace qv
