#include "SessionStore.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "UuidText.h"

#include <cerrno>

namespace qv {

namespace {

// The file of that name in a media folder of the session, which must exist; nothing is created.
QString mediaFile(const QString& folder, const QString& name, const QUuid& sessionID)
{
    if (!FileSystem::exists(folder))
        throw SessionStore::StoreError::noSessionDirectory(sessionID);
    return folder + u'/' + name;
}

// Removes whatever is at the path, a dangling link included, so that a copy can take its place.
void clearDestination(const QString& path)
{
    if (FileSystem::entryType(path) != FileSystem::EntryType::missing)
        FileSystem::remove(path);
}

// Copies every entry of a media folder not beginning with "." that `accepts` takes over its namesake.
void copyMediaDirectory(const QString& from, const QString& to, bool (*accepts)(QStringView))
{
    if (!FileSystem::exists(from))
        return;
    // Replacing entries through a linked destination folder would remove files outside the library.
    if (FileSystem::entryType(to) == FileSystem::EntryType::symbolicLink)
        throw FileError(QStringLiteral("Copying into"), to, ELOOP);
    FileSystem::createFolders(to);
    int error = 0;
    const std::optional<QStringList> names = FileSystem::entryNames(from, &error);
    if (!names)
        throw FileError(QStringLiteral("Listing folder"), from, error);
    for (const QString& name : *names) {
        if (name.startsWith(u'.') || !accepts(name))
            continue;
        const QString destination = to + u'/' + name;
        clearDestination(destination);
        FileSystem::copy(from + u'/' + name, destination);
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

void SessionStore::copyScreenshots(const QUuid& from, const QUuid& to) const
{
    copyMediaDirectory(imagesDirectory(from), imagesDirectory(to), &isSingleComponentName);
}

void SessionStore::copyEvidence(const QUuid& from, const QUuid& to) const
{
    copyMediaDirectory(evidenceDirectory(from), evidenceDirectory(to), &isPlainName);
}

void SessionStore::copyRecording(const QString& fileName, const QUuid& from, const QUuid& to) const
{
    const QString source = recordingURL(from, fileName);
    if (!isRecordingFileName(fileName))
        throw FileError(QStringLiteral("Reading file"), source, EINVAL);
    if (!FileSystem::exists(source))
        return;
    const QString destination = recordingURL(to, fileName);
    clearDestination(destination);
    FileSystem::copy(source, destination);
}

} // namespace qv
