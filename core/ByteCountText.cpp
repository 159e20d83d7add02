#include "ByteCountText.h"

#include "NumberText.h"
#include "QVLocalized.h"

#include <array>
#include <cmath>

namespace qv {

QString fileSizeText(std::int64_t bytes)
{
    if (bytes > -1000 && bytes < 1000)
        return QVLocalizedPlural("byteCount.bytes", static_cast<long long>(bytes));
    struct Unit {
        const char* name;
        int fractionDigits;
    };
    static constexpr std::array units{Unit{"KB", 0}, Unit{"MB", 1}, Unit{"GB", 2}, Unit{"TB", 2}, Unit{"PB", 2},
                                      Unit{"EB", 2}};
    double value = static_cast<double>(bytes);
    std::size_t index = 0;
    value /= 1000;
    // Up a unit whenever the shown number would read 1000.
    const auto reachesNextUnit = [&] {
        const double scale = std::pow(10.0, units[index].fractionDigits);
        return std::round(std::abs(value) * scale) >= 1000 * scale;
    };
    while (index + 1 < units.size() && reachesNextUnit()) {
        value /= 1000;
        ++index;
    }
    QString text = numberText(value, units[index].fractionDigits);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text + u' ' + QLatin1String(units[index].name);
}

} // namespace qv
