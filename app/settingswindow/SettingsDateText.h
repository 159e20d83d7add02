#pragma once

#include <QDateTime>
#include <QString>

namespace qv {

// Dates as the desktop's locale writes them, in the local time zone (ICU's styles).
namespace SettingsDateText {

// The abbreviated date with the short time: "Mar 9, 2026, 10:25".
QString dateAndTime(const QDateTime& date);
// The time of day with seconds, without the date: "10:25:07".
QString timeOfDay(const QDateTime& date);
// The day only, as "yyyy-MM-dd" whatever the locale.
QString day(const QDateTime& date);

} // namespace SettingsDateText

} // namespace qv
