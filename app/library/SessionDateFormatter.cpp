#include "SessionDateFormatter.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/ustring.h>

namespace qv {

struct SessionDateFormatter::Icu {
    UDateFormat* format = nullptr;
    QString pattern;

    ~Icu()
    {
        if (format)
            udat_close(format);
    }
};

namespace {

const UChar* utf16(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

} // namespace

SessionDateFormatter::SessionDateFormatter(const QString& locale)
    : m_icu(std::make_unique<Icu>())
{
    const QByteArray localeName = locale.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    UDateTimePatternGenerator* generator = udatpg_open(localeName.constData(), &status);
    if (U_SUCCESS(status)) {
        const QString skeleton = QStringLiteral("MMddHHmm");
        UChar pattern[64];
        const int32_t length =
            udatpg_getBestPattern(generator, utf16(skeleton), int32_t(skeleton.size()), pattern, 64, &status);
        if (U_SUCCESS(status))
            m_icu->pattern = QString(reinterpret_cast<const QChar*>(pattern), length);
    }
    if (generator)
        udatpg_close(generator);
    if (m_icu->pattern.isEmpty())
        m_icu->pattern = QStringLiteral("MM/dd HH:mm");
    status = U_ZERO_ERROR;
    // The device's time zone as it is now (ICU would keep the one it saw first in the process).
    const QString zone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
    m_icu->format = udat_open(UDAT_PATTERN, UDAT_PATTERN, localeName.constData(), zone.isEmpty() ? nullptr : utf16(zone),
                              zone.isEmpty() ? 0 : int32_t(zone.size()), utf16(m_icu->pattern),
                              int32_t(m_icu->pattern.size()), &status);
    if (U_FAILURE(status))
        m_icu->format = nullptr;
}

SessionDateFormatter::~SessionDateFormatter() = default;

QString SessionDateFormatter::pattern() const
{
    return m_icu->pattern;
}

QString SessionDateFormatter::format(const QDateTime& date) const
{
    if (!date.isValid())
        return {};
    if (!m_icu->format)
        return date.toLocalTime().toString(QStringLiteral("MM/dd HH:mm"));
    UErrorCode status = U_ZERO_ERROR;
    UChar text[128];
    const int32_t length = udat_format(m_icu->format, UDate(date.toMSecsSinceEpoch()), text, 128, nullptr, &status);
    if (U_FAILURE(status))
        return date.toLocalTime().toString(QStringLiteral("MM/dd HH:mm"));
    return QString(reinterpret_cast<const QChar*>(text), length);
}

const SessionDateFormatter& SessionDateFormatter::card()
{
    static const SessionDateFormatter formatter(QStringLiteral("zh_Hans_CN"));
    return formatter;
}

const SessionDateFormatter& SessionDateFormatter::row()
{
    static const SessionDateFormatter formatter(QLocale::system().name());
    return formatter;
}

} // namespace qv
