#include "WorkFileClaim.h"

#include "AtomicFile.h"
#include "FileSystem.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qv {

namespace {

// Opens the item itself, never through a link, without waiting on whatever it is.
int openItem(const char* name)
{
    return ::open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Whether the descriptor still stands for what the name names.
bool namesDescriptor(int descriptor, const QString& path)
{
    struct stat held {}, named {};
    return ::fstat(descriptor, &held) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Claims through a descriptor kept open as long as the claim matters; 0, or the error number of a
// claim that failed: the item has gone or is being disposed of.
int claimDescriptor(int descriptor, const QString& path)
{
    // Another holder is disposing of it; any other failure means the file system keeps no locks.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return EWOULDBLOCK;
    // It may have been disposed of between being made and being locked.
    return namesDescriptor(descriptor, path) ? 0 : ENOENT;
}

// An item `make` made, or not (`error` tells why), and the descriptor it opened on it: -1, with
// `error` set, when the item had gone before it could be opened.
struct MadeItem {
    bool made = false;
    int descriptor = -1;
    int error = 0;
};

// Makes an item at a fresh path and claims it. A clean-up may take an item just made for a leftover
// before it is claimed; another is then made, at the next path. `remove` takes away an item that
// could not be claimed.
std::pair<QString, int> makeClaimed(const std::function<QString()>& freshPath, const QString& operation,
                                    const std::function<MadeItem(const char* name)>& make, int (*remove)(const char* name))
{
    constexpr int attempts = 3;
    for (int attempt = 1;; ++attempt) {
        const QString path = freshPath();
        const QByteArray name = QFile::encodeName(path);
        const MadeItem item = make(name.constData());
        if (!item.made)
            throw FileError(operation, path, item.error);
        const int error = item.descriptor < 0 ? item.error : claimDescriptor(item.descriptor, path);
        if (error == 0)
            return {path, item.descriptor};
        if (item.descriptor >= 0)
            ::close(item.descriptor);
        remove(name.constData()); // unless the clean-up has removed it already
        if (attempt == attempts)
            throw FileError(QStringLiteral("Claiming"), path, error);
    }
}

} // namespace

WorkFileClaim::~WorkFileClaim()
{
    release();
}

WorkFileClaim::WorkFileClaim(WorkFileClaim&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

WorkFileClaim& WorkFileClaim::operator=(WorkFileClaim&& other) noexcept
{
    if (this != &other) {
        release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

void WorkFileClaim::release()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor); // closing drops the lock
    m_descriptor = -1;
}

std::pair<QString, WorkFileClaim> WorkFileClaim::makeFolder(const std::function<QString()>& freshPath, unsigned mode)
{
    const auto [path, descriptor] = makeClaimed(
        freshPath, QStringLiteral("Creating folder"),
        [mode](const char* name) {
            if (::mkdir(name, mode_t(mode)) != 0)
                return MadeItem{.error = errno};
            const int descriptor = openItem(name);
            return MadeItem{.made = true, .descriptor = descriptor, .error = descriptor < 0 ? errno : 0};
        },
        ::rmdir);
    return {path, WorkFileClaim(descriptor)};
}

std::pair<QString, int> WorkFileClaim::makeFile(const std::function<QString()>& freshPath)
{
    return makeClaimed(
        freshPath, QStringLiteral("Creating file"),
        [](const char* name) {
            const int descriptor = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            return MadeItem{.made = descriptor >= 0, .descriptor = descriptor, .error = descriptor < 0 ? errno : 0};
        },
        ::unlink);
}

void WorkFileClaim::disposeOfAbandoned(const QString& folder, const std::function<bool(QStringView)>& isOurs,
                                       const std::function<void(const QString&)>& dispose)
{
    for (const QString& name : FileSystem::entryNames(folder).value_or(QStringList())) {
        if (!isOurs(name))
            continue;
        const QString path = folder + u'/' + name;
        const int descriptor = openItem(QFile::encodeName(path).constData());
        if (descriptor < 0)
            continue; // a link among them (ELOOP), or gone
        struct stat status {};
        const bool isFileOrFolder =
            ::fstat(descriptor, &status) == 0 && (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode));
        // Only a lock this call holds proves that no one is at work on the item.
        if (isFileOrFolder && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && namesDescriptor(descriptor, path)) {
            try {
                if (dispose)
                    dispose(path);
                else
                    FileSystem::remove(path);
            } catch (const std::exception&) {
                // Left for a later run.
            }
        }
        ::close(descriptor);
    }
}

} // namespace qv
