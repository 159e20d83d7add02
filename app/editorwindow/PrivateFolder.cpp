#include "PrivateFolder.h"

#include "FileSystem.h"
#include "UuidText.h"
#include "WorkFileClaim.h"

#include <QFile>
#include <QUuid>

#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::PrivateFolder {

namespace {

const QLatin1StringView previewPrefix("Quillora-Preview-");
const QLatin1StringView sharePrefix("Quillora-Share-");

// The claims of this run's folders, by path; the folders are made and removed on any thread.
std::mutex claimsMutex;
std::map<QString, WorkFileClaim>& claims()
{
    static std::map<QString, WorkFileClaim> held;
    return held;
}

bool isNamed(QStringView name, QLatin1StringView prefix)
{
    if (!name.startsWith(prefix))
        return false;
    const std::optional<QUuid> uuid = parseUuid(name.sliced(prefix.size()));
    return uuid && name.sliced(prefix.size()) == uuidText(*uuid);
}

bool isOwnedByThisUser(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && status.st_uid == ::geteuid();
}

} // namespace

QString freshPreviewName()
{
    return previewPrefix + uuidText(QUuid::createUuid());
}

QString freshShareName()
{
    return sharePrefix + uuidText(QUuid::createUuid());
}

QString create(const QString& base, const QString& name)
{
    auto [path, claim] = WorkFileClaim::makeFolder([&]() -> QString { return base + QLatin1Char('/') + name; }, S_IRWXU);
    const std::lock_guard lock(claimsMutex);
    claims().insert_or_assign(path, std::move(claim));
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
    const std::lock_guard lock(claimsMutex);
    claims().erase(path);
}

void removeAbandoned(const QString& base)
{
    // Another user's folder is not even opened: a lock taken on it, however briefly, would keep
    // that user's run from claiming it.
    WorkFileClaim::disposeOfAbandoned(base, [&base](QStringView name) {
        return (isNamed(name, previewPrefix) || isNamed(name, sharePrefix))
            && isOwnedByThisUser(base + QLatin1Char('/') + name);
    });
}

} // namespace qv::PrivateFolder
