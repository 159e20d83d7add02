#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qv::DesktopEntries {

// The name the desktop shows people for the application of a window (its menus, its panel): the
// Name of the application's desktop entry under the XDG data folders' "applications", in the
// language given ("zh-Hans", "en", "ja") where the entry has one. `windowIDs` are what the window
// calls its application (a GTK application id, the class and instance of WM_CLASS): the entry whose
// StartupWMClass is one of them, else the one whose file is named after one (case aside), else the
// one that starts the program file `executable` ("gtk4-demo"). The entries are read once. None
// without an entry.
std::optional<QString> applicationName(const QStringList& windowIDs, const QString& executable,
                                       const QString& language);

} // namespace qv::DesktopEntries
