#include "AtomicFile.h"

#include "FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qv {

FileError::FileError(QString operation, QString path, int errorNumber)
    : m_operation(std::move(operation)), m_path(std::move(path)), m_errorNumber(errorNumber)
{
}

QString FileError::errorDescription() const
{
    return m_operation + QStringLiteral(" failed for ") + m_path + QStringLiteral(": ")
        + QString::fromLocal8Bit(std::strerror(m_errorNumber));
}

namespace AtomicFile {

namespace {

const QString kSuffix = QStringLiteral(".qvtmp");

} // namespace

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(QStringLiteral("Opening folder"), folder, errno);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL)
        throw FileError(QStringLiteral("Syncing folder"), folder, error);
}

void write(const QString& path, const QByteArray& bytes)
{
    const QFileInfo destination(path);
    const QString folder = destination.absolutePath();
    const QString temporary = folder + u"/." + destination.fileName() + u'.'
        + QUuid::createUuid().toString(QUuid::Id128) + kSuffix;
    const QByteArray temporaryName = QFile::encodeName(temporary);

    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        throw FileError(QStringLiteral("Creating file"), temporary, errno);

    auto fail = [&](const QString& operation, int error) {
        ::close(fd);
        ::unlink(temporaryName.constData());
        throw FileError(operation, temporary, error);
    };

    if (const int error = FileSystem::writeAll(fd, bytes.constData(), std::size_t(bytes.size())))
        fail(QStringLiteral("Writing file"), error);
    if (::fsync(fd) != 0)
        fail(QStringLiteral("Syncing file"), errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporaryName.constData());
        throw FileError(QStringLiteral("Closing file"), temporary, error);
    }
    if (::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporaryName.constData());
        throw FileError(QStringLiteral("Replacing file"), path, error);
    }
    syncFolder(folder);
}

void moveIntoPlace(const QString& temporary, const QString& destination)
{
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const int fd = ::open(temporaryName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw FileError(QStringLiteral("Opening file"), temporary, errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        throw FileError(QStringLiteral("Syncing file"), temporary, error);
    if (::rename(temporaryName.constData(), QFile::encodeName(destination).constData()) != 0)
        throw FileError(QStringLiteral("Replacing file"), destination, errno);
    syncFolder(QFileInfo(destination).absolutePath());
}

} // namespace AtomicFile

} // namespace qv
