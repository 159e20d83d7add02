#include "RecordingSoakArguments.h"

#include "RecordingCommandLine.h"

#include <QDir>

namespace qv {

QString RecordingSoakArguments::defaultFolder()
{
    return QDir::tempPath() + QStringLiteral("/Quillora-RecordingSoak");
}

RecordingSoakArguments RecordingSoakArguments::parse(const QStringList& arguments)
{
    RecordingSoakArguments parsed;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& option = arguments[index];
        if (option == u"--recording-soak")
            continue;
        if (option != u"--duration" && option != u"--force-exit-after" && option != u"--video" && option != u"--report")
            throw CommandLineError::unrecognisedOption(option);
        if (++index == arguments.size())
            throw CommandLineError::badValue(option);
        const QString& value = arguments[index];
        if (option == u"--video") {
            parsed.videoPath = RecordingCommandLine::path(value);
        } else if (option == u"--report") {
            parsed.reportPath = RecordingCommandLine::path(value);
        } else {
            const std::optional<double> seconds = RecordingCommandLine::number(value);
            // Written so that "nan" fails too.
            if (!seconds || !(*seconds > 0))
                throw CommandLineError::badValue(option);
            (option == u"--duration" ? parsed.duration : parsed.forceExitAfter.emplace()) = *seconds;
        }
    }
    return parsed;
}

} // namespace qv
