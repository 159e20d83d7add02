#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

namespace qv {

// Month and day with two digits and the 24-hour time, "MMdd HH:mm", arranged and punctuated as a
// locale's data has it (ICU's best pattern for that skeleton), in the device's time zone when the
// formatter was made. Each kind of session view has one formatter, made on first use and kept for
// the run.
class SessionDateFormatter {
public:
    // For a locale name such as "zh_Hans_CN" or "de_DE".
    explicit SessionDateFormatter(const QString& locale);
    ~SessionDateFormatter();
    SessionDateFormatter(const SessionDateFormatter&) = delete;
    SessionDateFormatter& operator=(const SessionDateFormatter&) = delete;

    QString format(const QDateTime& date) const;
    QString pattern() const;

    // The cards' formatter: always Chinese (China) data, whatever the language and region.
    static const SessionDateFormatter& card();
    // The list rows' formatter: the user's region (the desktop's locale).
    static const SessionDateFormatter& row();

private:
    struct Icu;
    std::unique_ptr<Icu> m_icu;
};

} // namespace qv
