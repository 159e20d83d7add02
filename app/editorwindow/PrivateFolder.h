#pragma once

#include <QString>

#include <functional>

namespace qv::PrivateFolder {

// The program's folders in the temporary folder, each for this user alone (mode 0700): shared
// temporary folders are readable by everyone, the guide's pictures must not be. Each is claimed
// for as long as this run keeps it, so that a later start removes it only once the run that made
// it has gone, however it ended.

// Fresh names of a preview's folder and of a shared page's: a prefix and a UUID.
QString freshPreviewName();
QString freshShareName();

// Makes the folder `name` inside `base`, failing when anything is there already, claims it and
// returns its path. Throws FileError.
QString create(const QString& base, const QString& name);

// Makes the folder as create() does and runs `fill` with its path; when either fails, nothing is left
// and the error passes on.
void createAndFill(const QString& base, const QString& name, const std::function<void(const QString& folder)>& fill);

// Removes a folder and all it holds, never through a link, and lets its claim go; a failure leaves it.
void removeQuietly(const QString& path);

// Removes from `base` the program's folders (named as above) that earlier runs left behind: only
// this user's, only those no running program claims.
void removeAbandoned(const QString& base);

} // namespace qv::PrivateFolder
