#include "FileSystem.h"

#include "AtomicFile.h"

#include <QFile>
#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::FileSystem {

namespace {

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

std::int64_t allocatedSize(const struct stat& status)
{
    return status.st_blocks > 0 ? std::int64_t(status.st_blocks) * 512 : std::int64_t(status.st_size);
}

// Takes ownership of the descriptor.
std::int64_t sizeBelow(int folder)
{
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return 0;
    }
    std::int64_t total = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] == '.') // hidden, and "." and ".."
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode)) {
            total += allocatedSize(status);
        } else if (S_ISDIR(status.st_mode)) {
            const int child =
                ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                total += sizeBelow(child);
        }
    }
    ::closedir(listing);
    return total;
}

} // namespace

EntryType entryType(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return EntryType::missing;
    if (S_ISREG(status.st_mode))
        return EntryType::regularFile;
    if (S_ISDIR(status.st_mode))
        return EntryType::directory;
    if (S_ISLNK(status.st_mode))
        return EntryType::symbolicLink;
    return EntryType::other;
}

bool exists(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

std::optional<QStringList> entryNames(const QString& folder, int* errorNumber)
{
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing) {
        if (errorNumber)
            *errorNumber = errno;
        return std::nullopt;
    }
    QStringList names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(listing);
    return names;
}

std::int64_t entrySize(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return allocatedSize(status);
}

std::int64_t folderSize(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return descriptor < 0 ? 0 : sizeBelow(descriptor);
}

std::optional<QDateTime> modificationDate(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000,
                                          QTimeZone::utc());
}

std::optional<Stamp> stamp(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Stamp{.device = std::uint64_t(status.st_dev),
                 .inode = std::uint64_t(status.st_ino),
                 .size = std::int64_t(status.st_size),
                 .modifiedNanoseconds = std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                 .changedNanoseconds = std::int64_t(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec};
}

bool setModified(const QString& path, std::int64_t nanoseconds)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(nanoseconds / 1'000'000'000), long(nanoseconds % 1'000'000'000)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

void createFolders(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(nativePath(path), error);
    if (error)
        throw FileError(QStringLiteral("Creating folder"), path, error.value());
}

void remove(const QString& path)
{
    if (entryType(path) == EntryType::missing)
        throw FileError(QStringLiteral("Removing"), path, ENOENT);
    std::error_code error;
    std::filesystem::remove_all(nativePath(path), error);
    if (error)
        throw FileError(QStringLiteral("Removing"), path, error.value());
}

void copy(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::copy(nativePath(from), nativePath(to),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          error);
    if (error)
        throw FileError(QStringLiteral("Copying"), from + QStringLiteral(" to ") + to, error.value());
}

int writeAll(int descriptor, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= std::size_t(written);
    }
    return 0;
}

bool renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag (network shares among them). A folder claims the name with an
    // empty folder of its own first, since mkdir() fails when anything is there and rename() then
    // replaces only that empty folder; a file can only check that the name is still free.
    if (entryType(from) == EntryType::directory) {
        if (::mkdir(target.constData(), 0755) != 0)
            return false;
        if (::rename(source.constData(), target.constData()) != 0) {
            const int error = errno;
            ::rmdir(target.constData());
            errno = error;
            return false;
        }
        return true;
    }
    if (entryType(to) != EntryType::missing) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

int openRegularFile(const QString& path, FinalLink finalLink)
{
    return openRegularFile(QFile::encodeName(path), finalLink);
}

int openRegularFile(const QByteArray& nativePath, FinalLink finalLink)
{
    const QString path = QFile::decodeName(nativePath); // for the error only
    // Without blocking, so that a pipe put in the file's place cannot hold the reader for ever.
    const int descriptor =
        ::open(nativePath.constData(),
               O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (finalLink == FinalLink::refuse ? O_NOFOLLOW : 0));
    if (descriptor < 0)
        throw FileError(QStringLiteral("Opening file"), path, errno);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = status.st_mode == 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(descriptor);
        throw FileError(QStringLiteral("Opening file"), path, error);
    }
    return descriptor;
}

namespace {

QByteArray readDescriptor(const QString& path, FinalLink finalLink, qsizetype limit)
{
    const int descriptor = openRegularFile(path, finalLink);
    struct stat status {};
    ::fstat(descriptor, &status);
    QByteArray bytes;
    if (status.st_size > 0)
        bytes.reserve(qsizetype(std::min<std::int64_t>(status.st_size, std::int64_t(limit) + 1)));
    char buffer[65536];
    while (bytes.size() <= limit) {
        const ssize_t count = ::read(descriptor, buffer, std::size_t(std::min<qsizetype>(qsizetype(sizeof buffer),
                                                                                      limit + 1 - bytes.size())));
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(descriptor);
            throw FileError(QStringLiteral("Reading file"), path, error);
        }
        bytes.append(buffer, count);
    }
    ::close(descriptor);
    return bytes;
}

} // namespace

QByteArray readFile(const QString& path, qsizetype limit, FinalLink finalLink)
{
    QByteArray bytes = readDescriptor(path, finalLink, limit);
    if (bytes.size() > limit)
        throw FileError(QStringLiteral("Reading file"), path, EFBIG);
    return bytes;
}

QByteArray readFileUpTo(const QString& path, qsizetype limit)
{
    return readDescriptor(path, FinalLink::refuse, limit);
}

} // namespace qv::FileSystem
