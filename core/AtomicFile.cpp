#include "AtomicFile.h"

#include "FileSystem.h"
#include "UnicodeText.h"
#include "WorkFileClaim.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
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
constexpr qsizetype kMaximumNameBytes = 200;

} // namespace

bool isTemporaryName(QStringView name)
{
    // "." + a name + "." + 32 hexadecimal digits + the suffix.
    constexpr qsizetype randomLength = 32;
    if (!name.startsWith(u'.') || !name.endsWith(kSuffix) || name.size() < 2 + randomLength + 1 + kSuffix.size())
        return false;
    const QStringView random = name.chopped(kSuffix.size()).last(randomLength);
    const QChar dot = name[name.size() - kSuffix.size() - randomLength - 1];
    return dot == u'.' && std::ranges::all_of(random, [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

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
    // Claimed until it has its name, so that a clean-up of what killed runs left never takes it.
    const std::pair<QString, int> made = WorkFileClaim::makeFile([&]() -> QString {
        // The name is cut (at a character boundary) so that the temporary's stays within NAME_MAX.
        return folder + u"/." + UnicodeText::utf8Prefix(destination.fileName(), kMaximumNameBytes) + u'.'
            + QUuid::createUuid().toString(QUuid::Id128) + kSuffix;
    });
    const QString& temporary = made.first;
    const int fd = made.second;
    const QByteArray temporaryName = QFile::encodeName(temporary);

    auto fail = [&](const QString& operation, const QString& failedPath, int error) {
        ::close(fd);
        ::unlink(temporaryName.constData());
        throw FileError(operation, failedPath, error);
    };

    if (const int error = FileSystem::writeAll(fd, bytes.constData(), std::size_t(bytes.size())))
        fail(QStringLiteral("Writing file"), temporary, error);
    if (::fsync(fd) != 0)
        fail(QStringLiteral("Syncing file"), temporary, errno);
    if (::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0)
        fail(QStringLiteral("Replacing file"), path, errno);
    // The data is synced: a failure to close cannot lose it any more.
    ::close(fd);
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
