#include "MediaModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <atomic>

namespace qv {

namespace {

std::atomic<const MediaFactory*> alreadyLoaded = nullptr;

MediaModule::Loading load()
{
    // The running executable's own path: the application object may not exist yet, or at all.
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (executable.isEmpty())
        return {nullptr, QStringLiteral("The running program's path is unknown")};
    MediaModule::Loading loading = MediaModule::loadFirstOf(MediaModule::candidatePaths(executable));
    alreadyLoaded = loading.factory;
    return loading;
}

const MediaModule::Loading& loaded()
{
    static const MediaModule::Loading module = load();
    return module;
}

} // namespace

const MediaFactory* MediaModule::factory()
{
    return loaded().factory;
}

QString MediaModule::loadError()
{
    return loaded().error;
}

const MediaFactory* MediaModule::factoryIfLoaded()
{
    return alreadyLoaded;
}

MediaModule::Loading MediaModule::loadFirstOf(const QStringList& candidates)
{
    QString path;
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty())
        return {nullptr, QStringLiteral("The media module is missing: ") + candidates.join(QStringLiteral(", "))};
    // Its libraries stay its own: they bind to its definitions before the program's.
    void* const handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {nullptr, QString::fromLocal8Bit(::dlerror())};
    const auto entry = reinterpret_cast<MediaFactoryEntry>(::dlsym(handle, mediaFactoryEntryName));
    const MediaFactory* const factory = entry ? entry(MediaFactory::interfaceVersion) : nullptr;
    if (!factory) {
        ::dlclose(handle);
        return {nullptr, QStringLiteral("The media module does not fit this program: ") + path};
    }
    // Never unloaded: pictures and engines it made may live until the process ends.
    return {factory, {}};
}

QStringList MediaModule::candidatePaths(const QString& executablePath)
{
    const QDir folder = QFileInfo(executablePath).absoluteDir();
    return {QDir::cleanPath(folder.filePath(QLatin1StringView(fileName))),
            QDir::cleanPath(folder.filePath(QStringLiteral("../lib/quillora/") + QLatin1StringView(fileName)))};
}

} // namespace qv
