#pragma once

#include "Error.h"
#include "JsonValue.h"

#include <QString>

#include <optional>

namespace qv {

// A command line of a recording test mode that cannot be used. The texts are fixed English, like
// everything these modes print: they speak to scripts and developers.
class CommandLineError : public Error {
public:
    enum class Kind { unrecognisedOption, badValue };

    static CommandLineError unrecognisedOption(const QString& argument);
    // The option's value is missing, or is not what the option takes.
    static CommandLineError badValue(const QString& option);
    // A required option is not given (a bad-value error too).
    static CommandLineError missingOption(const QString& option);

    Kind kind() const { return m_kind; }
    QString errorDescription() const override { return m_description; }

private:
    CommandLineError(Kind kind, QString description) : m_kind(kind), m_description(std::move(description)) {}

    Kind m_kind;
    QString m_description;
};

// What the soak and the validation mode share: how option values read, how reports are written
// and how numbers are printed.
namespace RecordingCommandLine {

// The whole text as a number, read as C reads a double in its own locale (decimal, exponent and
// hexadecimal forms, "inf", "nan"); nothing for an empty text, leading white space or anything left
// over.
std::optional<double> number(const QString& text);

// A path made absolute against the working folder, without "." or ".." components.
QString path(const QString& text);

// A duration in a summary line: the shortest text that reads back as the same number, a whole
// number with ".0" ("3600.0"), and exponent form below 1e-4 and above 2^53 ("1e-05", "1e+16").
QString numberText(double value);

// Creates the report's folder and replaces the file atomically with the report as JSON, indented
// with sorted keys. Throws the file-system error, or json::EncodingError for a number that is
// not finite (and then writes nothing).
void writeReport(const QString& path, const json::Value& report);

} // namespace RecordingCommandLine

} // namespace qv
