#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QLocale>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace qv::test {

// The per-process home every test runs in: XDG data, config and cache folders point into it, so
// no test ever reads or writes the user's real files.
QString isolatedHome();

// Writes one value into the isolated home's preference file, which the program reads at start; a
// null value removes the key.
void storePreference(const QString& key, const QJsonValue& value);

// Writes the interface language the program reads at start ("zh-Hans", "en" or "ja"; empty removes
// the choice) into the isolated home's preference file.
void storeLanguageChoice(const QString& code);

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

// The bytes the process's heap holds in use now, as its allocator counts them (the address
// sanitizer's allocator in the test build).
std::size_t heapBytesInUse();

// Runs the event loop until `condition` holds or `timeout` passes; returns whether it held.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Puts Qt's default locale and the C library's locale to German (decimal comma, "." grouping) while
// it lives. Machines rarely have that C locale, so it is built into the isolated home when missing.
class GermanLocale {
public:
    GermanLocale();
    ~GermanLocale();
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    // Whether the C library now writes numbers with a decimal comma.
    bool cLibraryIsGerman() const;

private:
    std::string m_previousCLocale;
    QLocale m_previousDefault;
    QByteArray m_previousLocalePath;
    bool m_hadLocalePath;
};

// Sets the process's time zone (the TZ variable) while it lives, so that local dates are fixed.
class PinnedTimeZone {
public:
    explicit PinnedTimeZone(const char* zone);
    ~PinnedTimeZone();
    PinnedTimeZone(const PinnedTimeZone&) = delete;
    PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;

private:
    QByteArray m_previous;
};

} // namespace qv::test
