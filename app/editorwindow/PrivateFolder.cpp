#include "PrivateFolder.h"

#include "AtomicFile.h"
#include "FileSystem.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace qv::PrivateFolder {

QString create(const QString& base, const QString& name)
{
    const QString path = base + QLatin1Char('/') + name;
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0)
        throw FileError(QStringLiteral("mkdir"), path, errno);
    return path;
}

void createAndFill(const QString& base, const QString& name, const std::function<void(const QString& folder)>& fill)
{
    const QString folder = create(base, name);
    try {
        fill(folder);
    } catch (...) {
        removeQuietly(folder);
        throw;
    }
}

void removeQuietly(const QString& path)
{
    try {
        FileSystem::remove(path);
    } catch (const std::exception&) {
        // What cannot be removed stays; nothing depends on it.
    }
}

} // namespace qv::PrivateFolder
