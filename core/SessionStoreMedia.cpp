#include "SessionStore.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "FileWork.h"
#include "UuidText.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

// The file of that name in a media folder of the session, which must exist; nothing is created.
QString mediaFile(const QString& folder, const QString& name, const QUuid& sessionID)
{
    if (!FileSystem::exists(folder))
        throw SessionStore::StoreError::noSessionDirectory(sessionID);
    return folder + u'/' + name;
}

// Copies a regular file to a new file at `to` a chunk at a time, so that the library's file work
// can follow a recording of gigabytes and stop it; a copy that does not end is removed.
void copyWatched(const QString& from, const QString& to, const FileWork& work)
{
    const int source = FileSystem::openRegularFile(from);
    struct stat status {};
    ::fstat(source, &status);
    work.setTotal(std::uint64_t(std::max<off_t>(status.st_size, 0)));
    const QByteArray target = QFile::encodeName(to);
    const int destination = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (destination < 0) {
        const int error = errno;
        ::close(source);
        throw FileError(QStringLiteral("Creating file"), to, error);
    }
    const auto fail = [&](const auto& failure) {
        ::close(source);
        ::close(destination);
        ::unlink(target.constData());
        throw failure;
    };
    constexpr std::size_t chunk = 1 << 20;
    std::unique_ptr<char[]> buffer;
    // The kernel copies without a round trip through this process, and as fast as the whole-file
    // copy did; where it cannot (another file system on an old kernel), the bytes pass through here.
    bool inKernel = true;
    for (;;) {
        if (work.isStopped())
            fail(FileWorkStopped());
        ssize_t count = 0;
        if (inKernel) {
            count = ::copy_file_range(source, nullptr, destination, nullptr, chunk, 0);
            if (count < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                continue;
            }
        } else {
            if (!buffer)
                buffer.reset(new char[chunk]);
            count = ::read(source, buffer.get(), chunk);
            if (count > 0) {
                if (const int error = FileSystem::writeAll(destination, buffer.get(), std::size_t(count)))
                    fail(FileError(QStringLiteral("Writing file"), to, error));
            }
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail(FileError(QStringLiteral("Copying file"), from, errno));
        if (count == 0)
            break;
        work.advance(std::uint64_t(count));
    }
    ::close(source);
    if (::close(destination) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        throw FileError(QStringLiteral("Closing file"), to, error);
    }
}

// Copies every entry of a media folder not beginning with "." that `accepts` takes into `to`, a
// folder of the copy's own.
void copyMediaDirectory(const QString& from, const QString& to, bool (*accepts)(QStringView))
{
    if (!FileSystem::exists(from))
        return;
    int error = 0;
    const std::optional<QStringList> names = FileSystem::entryNames(from, &error);
    if (!names)
        throw FileError(QStringLiteral("Listing folder"), from, error);
    for (const QString& name : *names) {
        if (!name.startsWith(u'.') && accepts(name))
            FileSystem::copy(from + u'/' + name, to + u'/' + name);
    }
}

// The thumbnail of a screenshot that is replaced or removed.
void removeThumbnail(const SessionStore& store, const QUuid& sessionID, const QString& screenshotFile)
{
    const std::optional<QString> path = store.thumbnailURL(sessionID, screenshotFile);
    if (!path || FileSystem::entryType(*path) == FileSystem::EntryType::missing)
        return;
    try {
        FileSystem::remove(*path);
    } catch (const FileError&) {
        // Made again when needed: an older thumbnail than its screenshot is never shown.
    }
}

} // namespace

QString SessionStore::writeScreenshot(const QByteArray& png, const QUuid& sessionID, int ordinal) const
{
    const QString name = QStringLiteral("step-%1.png").arg(ordinal, 4, 10, QLatin1Char('0'));
    AtomicFile::write(mediaFile(imagesDirectory(sessionID), name, sessionID), png);
    return name;
}

QString SessionStore::writeEditedScreenshot(const QByteArray& png, const QUuid& sessionID, const QUuid& stepID) const
{
    const QString name =
        QStringLiteral("frame-") + lowerUuidText(stepID) + u'-' + lowerUuidText(QUuid::createUuid()) + u".png";
    AtomicFile::write(mediaFile(imagesDirectory(sessionID), name, sessionID), png);
    return name;
}

QString SessionStore::writeEvidence(const QByteArray& png, const QUuid& sessionID, const QUuid& stepID,
                                    EvidenceFrameKind kind) const
{
    const QString name = lowerUuidText(stepID) + u'-' + toString(kind) + u".png";
    AtomicFile::write(mediaFile(evidenceDirectory(sessionID), name, sessionID), png);
    return name;
}

void SessionStore::replaceScreenshot(const QByteArray& png, const QUuid& sessionID, const QString& fileName) const
{
    const QString path = mediaFile(imagesDirectory(sessionID), fileName, sessionID);
    if (!isSingleComponentName(fileName))
        throw FileError(QStringLiteral("Writing file"), path, EINVAL);
    removeThumbnail(*this, sessionID, fileName);
    AtomicFile::write(path, png);
}

void SessionStore::deleteScreenshot(const QUuid& sessionID, const QString& fileName) const
{
    if (!isSingleComponentName(fileName))
        return;
    removeThumbnail(*this, sessionID, fileName);
    try {
        FileSystem::remove(imagesDirectory(sessionID) + u'/' + fileName);
    } catch (const FileError&) {
        // Already gone or not removable: nothing to report.
    }
}

void SessionStore::deleteEvidence(const QUuid& sessionID, const QString& fileName) const
{
    const std::optional<QString> path = evidenceURL(sessionID, fileName);
    if (!path)
        return;
    try {
        FileSystem::remove(*path);
    } catch (const FileError&) {
        // Already gone or not removable: nothing to report.
    }
}

void SessionStore::copyMedia(const CaptureSession& source, const QString& folder) const
{
    copyMediaDirectory(imagesDirectory(source.id), folder + QStringLiteral("/images"), &isSingleComponentName);
    copyMediaDirectory(evidenceDirectory(source.id), folder + QStringLiteral("/evidence"), &isPlainName);
    if (!source.recordingFile)
        return;
    const QString& fileName = *source.recordingFile;
    const QString from = recordingURL(source.id, fileName);
    if (!isRecordingFileName(fileName))
        throw FileError(QStringLiteral("Reading file"), from, EINVAL);
    if (!FileSystem::exists(from))
        return;
    const QString to = folder + u'/' + fileName;
    if (FileSystem::entryType(from) == FileSystem::EntryType::symbolicLink)
        FileSystem::copy(from, to); // a link stays a link
    else
        copyWatched(from, to, FileWork::current());
}

} // namespace qv
