#include "RecordingValidationArguments.h"

#include "RecordingCommandLine.h"

namespace qv {

RecordingValidationArguments RecordingValidationArguments::parse(const QStringList& arguments)
{
    std::optional<QString> video;
    std::optional<QString> report;
    bool expectedDurationGiven = false;
    std::optional<double> expectedDuration; // absent too when its value does not read as a number
    double maximumTailLoss = 3;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& option = arguments[index];
        if (option == u"--recording-validate")
            continue;
        if (option != u"--video" && option != u"--report" && option != u"--expected-duration"
            && option != u"--maximum-tail-loss")
            throw CommandLineError::unrecognisedOption(option);
        if (++index == arguments.size())
            throw CommandLineError::badValue(option);
        const QString& value = arguments[index];
        if (option == u"--video") {
            video = RecordingCommandLine::path(value);
        } else if (option == u"--report") {
            report = RecordingCommandLine::path(value);
        } else if (option == u"--expected-duration") {
            expectedDurationGiven = true;
            expectedDuration = RecordingCommandLine::number(value);
        } else {
            maximumTailLoss = RecordingCommandLine::number(value).value_or(-1);
        }
    }
    if (!video)
        throw CommandLineError::missingOption(QStringLiteral("--video"));
    if (!report)
        throw CommandLineError::missingOption(QStringLiteral("--report"));
    if (!expectedDurationGiven)
        throw CommandLineError::missingOption(QStringLiteral("--expected-duration"));
    // Written so that "nan" fails too.
    if (!expectedDuration || !(*expectedDuration > 0))
        throw CommandLineError::badValue(QStringLiteral("--expected-duration"));
    if (!(maximumTailLoss >= 0))
        throw CommandLineError::badValue(QStringLiteral("--maximum-tail-loss"));
    return {*video, *report, *expectedDuration, maximumTailLoss};
}

} // namespace qv
