#include "RecordingValidationAppDelegate.h"

#include "RecordingCommandLine.h"
#include "RecordingRecoveryReport.h"

#include <iostream>

namespace qv {

RecordingValidationAppDelegate::RecordingValidationAppDelegate(RecordingValidationArguments arguments,
                                                               Inspector inspect)
    : m_arguments(std::move(arguments))
    , m_inspect(std::move(inspect))
    , m_passedOutput(&std::cout)
    , m_failedOutput(&std::cerr)
{
}

void RecordingValidationAppDelegate::setOutput(std::ostream& passed, std::ostream& failed)
{
    m_passedOutput = &passed;
    m_failedOutput = &failed;
}

void RecordingValidationAppDelegate::applicationDidFinishLaunching()
{
    const double expected = m_arguments.expectedDuration;
    const double allowed = m_arguments.maximumTailLoss;
    RecordingRecoveryReport report;
    try {
        report = RecordingRecoveryReport::inspected(expected, allowed, m_inspect(m_arguments.videoPath));
    } catch (const std::exception& error) {
        report = RecordingRecoveryReport::unreadable(expected, allowed, QString::fromUtf8(error.what()));
    }
    std::optional<QString> writeError;
    try {
        RecordingCommandLine::writeReport(m_arguments.reportPath, report.toJson());
    } catch (const std::exception& error) {
        writeError = QString::fromUtf8(error.what());
    }
    // Whoever relies on the report must not read success without one.
    RecordingRecoveryReport shown = report;
    shown.passed = report.passed && !writeError;
    std::ostream& output = shown.passed ? *m_passedOutput : *m_failedOutput;
    output << shown.summary().toStdString() << '\n';
    if (writeError)
        output << "Recording recovery report not written: " << writeError->toStdString() << '\n';
    output << std::flush;
    Q_EMIT finished();
}

} // namespace qv
