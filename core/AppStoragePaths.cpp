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

} // namespace qv::AppStoragePaths
