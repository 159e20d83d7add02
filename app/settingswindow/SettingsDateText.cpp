#include "SettingsDateText.h"

#include <QLocale>

#include <unicode/udat.h>

namespace qv::SettingsDateText {

namespace {

QString formatted(const QDateTime& date, UDateFormatStyle timeStyle, UDateFormatStyle dateStyle)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray locale = QLocale::system().name().toUtf8();
    UDateFormat* format = udat_open(timeStyle, dateStyle, locale.constData(), nullptr, 0, nullptr, 0, &status);
    if (U_FAILURE(status) || !format) {
        if (format)
            udat_close(format);
        return QLocale::system().toString(date.toLocalTime(), QLocale::ShortFormat);
    }
    UChar text[128];
    const int32_t length = udat_format(format, UDate(date.toMSecsSinceEpoch()), text, 128, nullptr, &status);
    udat_close(format);
    if (U_FAILURE(status))
        return QLocale::system().toString(date.toLocalTime(), QLocale::ShortFormat);
    return QString(reinterpret_cast<const QChar*>(text), length);
}

} // namespace

QString dateAndTime(const QDateTime& date)
{
    return formatted(date, UDAT_SHORT, UDAT_MEDIUM);
}

QString timeOfDay(const QDateTime& date)
{
    return formatted(date, UDAT_MEDIUM, UDAT_NONE);
}

QString day(const QDateTime& date)
{
    return date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace qv::SettingsDateText
