#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own count (its header is not installed with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace qv::test {

QString isolatedHome()
{
    return QString::fromLocal8Bit(qgetenv("QV_TEST_HOME"));
}

void storePreference(const QString& key, const QJsonValue& value)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Quillora";
    QDir().mkpath(folder);
    const QString path = folder + "/app.quillora.mac.json";
    QJsonObject preferences;
    if (QFile::exists(path))
        preferences = QJsonDocument::fromJson(readAll(path)).object();
    if (value.isNull())
        preferences.remove(key);
    else
        preferences.insert(key, value);
    writeAll(path, QJsonDocument(preferences).toJson());
}

void storeLanguageChoice(const QString& code)
{
    storePreference(QStringLiteral("AppleLanguages"), code.isEmpty() ? QJsonValue() : QJsonValue(QJsonArray{code}));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

std::size_t heapBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

GermanLocale::GermanLocale()
    : m_previousCLocale(std::setlocale(LC_ALL, nullptr)),
      m_previousLocalePath(qgetenv("LOCPATH")),
      m_hadLocalePath(qEnvironmentVariableIsSet("LOCPATH"))
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* name = "de_DE.UTF-8";
    if (std::setlocale(LC_ALL, name))
        return;
    const QString folder = isolatedHome() + "/locales";
    if (!QFileInfo::exists(folder + '/' + name)) {
        QDir().mkpath(folder);
        QProcess localedef;
        localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", folder + '/' + name});
        localedef.waitForFinished(60'000);
    }
    qputenv("LOCPATH", folder.toLocal8Bit());
    std::setlocale(LC_ALL, name);
}

GermanLocale::~GermanLocale()
{
    if (m_hadLocalePath)
        qputenv("LOCPATH", m_previousLocalePath);
    else
        qunsetenv("LOCPATH");
    std::setlocale(LC_ALL, m_previousCLocale.c_str());
    QLocale::setDefault(m_previousDefault);
}

bool GermanLocale::cLibraryIsGerman() const
{
    return std::strcmp(std::localeconv()->decimal_point, ",") == 0;
}

PinnedTimeZone::PinnedTimeZone(const char* zone) : m_previous(qgetenv("TZ"))
{
    qputenv("TZ", zone);
    ::tzset();
}

PinnedTimeZone::~PinnedTimeZone()
{
    if (m_previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_previous);
    ::tzset();
}

} // namespace qv::test
