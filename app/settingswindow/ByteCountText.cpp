#include "ByteCountText.h"

#include "QVLocalized.h"

#include <array>
#include <cmath>

namespace qv {

QString byteCountText(std::int64_t bytes)
{
    if (bytes == 1)
        return QVLocalized(QStringLiteral("settings.byteCount.oneByte"));
    if (bytes < 1000 && bytes > -1000)
        return QVLocalized(QStringLiteral("settings.byteCount.bytes"), bytes);
    struct Unit {
        const char* name;
        double size;
        int decimals;
    };
    static constexpr std::array units{Unit{"KB", 1e3, 0}, Unit{"MB", 1e6, 1}, Unit{"GB", 1e9, 2},
                                      Unit{"TB", 1e12, 2}, Unit{"PB", 1e15, 2}};
    const double magnitude = std::abs(double(bytes));
    std::size_t index = 0;
    // The largest unit that keeps the rounded number at 1 or more; 999,950 bytes read "1 MB".
    while (index + 1 < units.size()) {
        const double scale = std::pow(10.0, units[index].decimals);
        if (std::round(magnitude / units[index].size * scale) / scale < 1000)
            break;
        ++index;
    }
    const Unit& unit = units[index];
    QString number = QString::number(std::copysign(magnitude / unit.size, double(bytes)), 'f', unit.decimals);
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    return number + QLatin1Char(' ') + QLatin1String(unit.name);
}

} // namespace qv
