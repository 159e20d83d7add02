#include "RunMode.h"

namespace qv {

RunMode runMode(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("--recording-soak")))
        return RunMode::recordingSoak;
    if (arguments.contains(QStringLiteral("--recording-validate")))
        return RunMode::recordingValidation;
    return RunMode::application;
}

} // namespace qv
