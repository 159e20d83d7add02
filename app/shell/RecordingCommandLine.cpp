#include "RecordingCommandLine.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "Json.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace qv {

CommandLineError CommandLineError::unrecognisedOption(const QString& argument)
{
    return {Kind::unrecognisedOption, QStringLiteral("unrecognised option \"") + argument + u'"'};
}

CommandLineError CommandLineError::badValue(const QString& option)
{
    return {Kind::badValue, QStringLiteral("missing or invalid value for ") + option};
}

CommandLineError CommandLineError::missingOption(const QString& option)
{
    return {Kind::badValue, option + QStringLiteral(" is required")};
}

namespace RecordingCommandLine {

std::optional<double> number(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    // The C locale whatever the process's own is, so that "2.5" is two and a half everywhere.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

QString path(const QString& text)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(text));
}

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    const double magnitude = std::fabs(value);
    const bool exponent = (magnitude != 0 && magnitude < 1e-4) || magnitude > 9007199254740992.0;
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       exponent ? std::chars_format::scientific : std::chars_format::fixed);
    QString result = QString::fromLatin1(buffer, written.ptr - buffer);
    if (!exponent && !result.contains(u'.'))
        result += QStringLiteral(".0");
    return result;
}

void writeReport(const QString& path, const json::Value& report)
{
    FileSystem::createFolders(QFileInfo(path).path());
    AtomicFile::write(path, json::toPrettyJson(report));
}

} // namespace RecordingCommandLine

} // namespace qv
