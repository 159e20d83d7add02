#pragma once

#include <QStringList>

namespace qv {

// What a start of the program does, told by its command line before anything else happens.
enum class RunMode {
    recordingSoak,       // "--recording-soak" anywhere (tested first)
    recordingValidation, // "--recording-validate" anywhere, without the soak switch
    application,         // neither
};

// Switches count only as whole arguments, the program path included.
RunMode runMode(const QStringList& arguments);

} // namespace qv
