#pragma once

#include <QPointF>

#include <optional>

namespace qv {

// The click count X11 does not report: a press of the same button soon after the previous one and
// close to it continues the series. Times are the X server's milliseconds (they wrap around).
class ClickCounter {
public:
    static constexpr quint32 interval = 500;
    static constexpr double radius = 5;

    qint64 press(unsigned button, QPointF point, quint32 time);

private:
    struct Press {
        unsigned button;
        QPointF point;
        quint32 time;
        qint64 count;
    };
    std::optional<Press> m_last;
};

} // namespace qv
