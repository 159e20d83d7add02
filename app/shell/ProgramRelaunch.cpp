#include "ProgramRelaunch.h"

#include <QCoreApplication>
#include <QProcess>

namespace qv::ProgramRelaunch {

Command command()
{
    return {.program = QCoreApplication::applicationFilePath(), .arguments = QCoreApplication::arguments().mid(1)};
}

bool startAgain()
{
    const Command again = command();
    return QProcess::startDetached(again.program, again.arguments);
}

} // namespace qv::ProgramRelaunch
