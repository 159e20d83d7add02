#pragma once

#include <QString>

#include <functional>

namespace qv::PrivateFolder {

// Makes the folder `name` inside `base` for this user alone (mode 0700), failing when anything is
// there already, and returns its path. Shared temporary folders are readable by everyone, the
// guide's pictures must not be. Throws FileError.
QString create(const QString& base, const QString& name);

// Makes the folder as create() does and runs `fill` with its path; when either fails, nothing is left
// and the error passes on.
void createAndFill(const QString& base, const QString& name, const std::function<void(const QString& folder)>& fill);

// Removes a folder and all it holds, never through a link; a failure leaves it.
void removeQuietly(const QString& path);

} // namespace qv::PrivateFolder
