#pragma once

#include <QString>

#include <functional>

namespace qv {

// Shows a file or folder in the desktop's file manager, selected in a window of the folder that
// holds it. Windows take it as a function so that tests can see what would be shown.
using FileRevealer = std::function<void(const QString& path)>;

namespace FileViewer {

// Asks the file manager over the session bus (org.freedesktop.FileManager1.ShowItems); when no
// file manager answers there, opens the folder holding the item instead. Nothing is reported.
void reveal(const QString& path);

} // namespace FileViewer

} // namespace qv
