#pragma once

#include <QString>
#include <QStringList>

namespace qv::ProgramRelaunch {

// What starts this program again: its own executable (as the kernel knows it, not as argv[0] may
// claim) with the arguments it was started with.
struct Command {
    QString program;
    QStringList arguments;
};
Command command();

// Starts a new instance with command(), detached; false when it could not be started.
bool startAgain();

} // namespace qv::ProgramRelaunch
