#include "ProcessApplication.h"

#include "DesktopEntries.h"
#include "QVLocalization.h"
#include "X11WindowSystem.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace qv::ProcessApplication {

std::optional<RunningApplication> describe(qint64 processID, std::optional<QString> ownName,
                                           const X11WindowSystem& windows)
{
    if (processID <= 0)
        return std::nullopt;
    const QString procFolder = QStringLiteral("/proc/") + QString::number(processID);
    const QString executable = QFileInfo(QFile::symLinkTarget(procFolder + "/exe")).fileName();
    QString command;
    if (QFile comm(procFolder + "/comm"); comm.open(QIODevice::ReadOnly))
        command = QString::fromUtf8(comm.readAll()).trimmed();
    // The kernel keeps a command's first 15 characters; the executable's name tells the rest.
    if (command.size() == 15 && executable.startsWith(command))
        command = executable;
    if (ownName && ownName->isEmpty())
        ownName.reset();
    if (!ownName && executable.isEmpty() && command.isEmpty())
        return std::nullopt;
    RunningApplication running;
    running.processID = processID;
    running.localizedName = ownName ? ownName : command.isEmpty() ? std::nullopt : std::optional(command);
    // A program's file name is no name for people: the desktop shows them the name of its entry.
    const auto isFileName = [&](const QString& name) {
        return std::ranges::any_of(std::array{executable, command}, [&name](const QString& file) {
            return !file.isEmpty() && (name == file || name == QFileInfo(file).baseName());
        });
    };
    if (running.localizedName && isFileName(*running.localizedName)) {
        const QString language = QVLocalization::currentLanguage();
        std::optional<QString> name;
        for (const WindowInfo& window : windows.windows()) {
            if (window.processID == processID
                && (name = DesktopEntries::applicationName(windows.applicationIDs(window.id), executable, language)))
                break;
        }
        // A window the window manager does not hold is in no list of its: the program file names the entry.
        if (!name)
            name = DesktopEntries::applicationName({}, executable, language);
        if (name)
            running.localizedName = std::move(name);
    }
    if (!executable.isEmpty())
        running.bundleIdentifier = executable;
    return running;
}

} // namespace qv::ProcessApplication
