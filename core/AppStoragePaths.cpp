#include "AppStoragePaths.h"

#include "FileSystem.h"

#include <QFile>
#include <QStandardPaths>

#include <cstdio>

namespace qv::AppStoragePaths {

QString applicationSupportRoot()
{
    return migratedApplicationSupportRoot(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString migratedApplicationSupportRoot(const QString& applicationSupport)
{
    const QString current = applicationSupport + QStringLiteral("/Quillora");
    const QString legacy = applicationSupport + QStringLiteral("/Vantrell");
    if (FileSystem::exists(current) || !FileSystem::exists(legacy))
        return current;
    if (std::rename(QFile::encodeName(legacy).constData(), QFile::encodeName(current).constData()) == 0)
        return current;
    return FileSystem::exists(current) ? current : legacy;
}

std::optional<UnnameableFolder> unnameableFolder()
{
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                 "XDG_RUNTIME_DIR", "TMPDIR"}) {
        const QByteArray path = qgetenv(variable);
        if (QFile::encodeName(QFile::decodeName(path)) != path)
            return UnnameableFolder{.variable = QString::fromLatin1(variable), .path = path};
    }
    return std::nullopt;
}

} // namespace qv::AppStoragePaths
