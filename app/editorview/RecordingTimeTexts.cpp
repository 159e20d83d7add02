#include "RecordingTimeTexts.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// About 31 million years: far beyond any recording, and exact in a double and a 64-bit integer.
constexpr double longestTime = 1e15;

long long wholeSeconds(double seconds)
{
    if (!(seconds > 0)) // negative, zero or not a number
        return 0;
    return std::llround(std::min(seconds, longestTime));
}

QString twoDigits(long long value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString recordingDurationText(double seconds)
{
    const long long total = wholeSeconds(seconds);
    return twoDigits(total / 60) + u':' + twoDigits(total % 60);
}

QString timeText(double seconds)
{
    const long long total = wholeSeconds(seconds);
    if (total >= 3600)
        return QString::number(total / 3600) + u':' + twoDigits(total / 60 % 60) + u':' + twoDigits(total % 60);
    return twoDigits(total / 60) + u':' + twoDigits(total % 60);
}

} // namespace qv
