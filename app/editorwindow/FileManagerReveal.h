#pragma once

#include <QString>

namespace qv {

// Shows a file selected in the desktop's file manager (the freedesktop FileManager1 service), or,
// where no file manager offers that, opens the folder that holds it. Returns at once.
void revealInFileManager(const QString& path);

} // namespace qv
