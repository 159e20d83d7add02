#pragma once

#include <QtGlobal>

#include <optional>
#include <utility>

namespace qv {

// Tells the automatic repeats of a held key from new presses: X11 reports a repeat as another press
// of a key that is still down, or as a release and a press of it at the same server time.
class KeyRepeatDetector {
public:
    bool press(unsigned keycode, quint32 time);
    void release(unsigned keycode, quint32 time);

private:
    bool m_down[256] = {};
    std::optional<std::pair<unsigned, quint32>> m_lastRelease;
};

} // namespace qv
