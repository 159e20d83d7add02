#include "ProcessApplication.h"

#include "DesktopEntries.h"
#include "QVLocalization.h"
#include "X11WindowSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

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
    // GTK 4 calls an application by its identifier on the bus ("org.gnome.clocks"), which names
    // its desktop entry: words without a space, joined by dots.
    const auto isApplicationID = [](const QString& name) {
        return name.contains(u'.') && !name.contains(u' ') && !name.startsWith(u'.') && !name.endsWith(u'.');
    };
    if (running.localizedName && (isFileName(*running.localizedName) || isApplicationID(*running.localizedName))) {
        // What its windows call their application, when the window manager holds any; else the
        // program file alone names the entry.
        QStringList windowIDs;
        if (isApplicationID(*running.localizedName))
            windowIDs += *running.localizedName;
        for (const WindowInfo& window : windows.windows()) {
            if (window.processID == processID)
                windowIDs += windows.applicationIDs(window.id);
        }
        if (auto name = DesktopEntries::applicationName(windowIDs, executable, QVLocalization::currentLanguage()))
            running.localizedName = std::move(name);
    }
    if (!executable.isEmpty())
        running.bundleIdentifier = executable;
    return running;
}

} // namespace qv::ProcessApplication
