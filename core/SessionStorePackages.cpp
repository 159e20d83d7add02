#include "SessionStore.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "FileWork.h"
#include "PendingEnrichments.h"
#include "UuidText.h"
#include "WorkFileClaim.h"
#include "ZipArchive.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace qv {

namespace {

constexpr std::uint64_t kMaximumEntries = 10'000;
constexpr std::uint64_t kMaximumExpandedBytes = 4'294'967'296;

const QString kManifestName = QStringLiteral("session.json");
// Work items of packages and duplicates: in the library root while an import or a duplicate runs,
// beside the package while it is exported, and the manifest earlier versions staged in the
// session's folder for an export. Each is the prefix, a UUID and, for that manifest, the suffix.
const QString kImportExtractedPrefix = QStringLiteral(".import-extracted-");
const QString kImportCleanPrefix = QStringLiteral(".import-clean-");
const QString kDuplicatePrefix = QStringLiteral(".duplicate-");
const QString kExportManifestPrefix = QStringLiteral(".package-session-");
const QString kExportManifestSuffix = QStringLiteral(".json");
const QString kExportArchivePrefix = QStringLiteral(".quillora-export-");
const QString kImages = QStringLiteral("images");
const QString kEvidence = QStringLiteral("evidence");

using PackageError = ProjectPackageError;

// Removes the listed work files and folders when the call ends, whatever the result.
class WorkFiles {
public:
    explicit WorkFiles(std::initializer_list<QString> paths) : m_paths(paths) {}
    ~WorkFiles()
    {
        for (const QString& path : m_paths) {
            try {
                if (FileSystem::entryType(path) != FileSystem::EntryType::missing)
                    FileSystem::remove(path);
            } catch (const FileError&) {
                // A work file that cannot be removed is left; its hidden name keeps it out of the library.
            }
        }
    }
    WorkFiles(const WorkFiles&) = delete;
    WorkFiles& operator=(const WorkFiles&) = delete;

private:
    std::vector<QString> m_paths;
};

QString workName(const QString& prefix)
{
    return prefix + uuidText(QUuid::createUuid());
}

bool isWorkName(QStringView name, const QString& prefix, const QString& suffix = {})
{
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QStringView uuid = name.sliced(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::optional<QUuid> parsed = parseUuid(uuid);
    return parsed && uuid == uuidText(*parsed);
}

// Not empty, a single path component (no "/" anywhere), not "." or "..", no ":" and no "\". A NUL
// is refused too: the system would end the path there, at a name no check has seen.
bool isPackageFileName(QStringView name)
{
    return SessionStore::isPlainName(name) && !name.contains(u'\\') && !name.contains(QChar(0));
}

bool hasPathExtension(QStringView name, std::initializer_list<QStringView> extensions)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return false;
    const QStringView extension = name.mid(dot + 1);
    return std::ranges::any_of(extensions, [&](QStringView wanted) {
        return extension.compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

// Ascending text order, the order of the package's entries.
std::vector<QString> sorted(const QSet<QString>& names)
{
    std::vector<QString> result(names.begin(), names.end());
    std::ranges::sort(result);
    return result;
}

void validatePackageManifest(const CaptureSession& session)
{
    if (session.schemaVersion > CaptureSession::currentSchemaVersion)
        throw PackageError::unsupportedSchemaVersion(session.schemaVersion);
    const std::vector<QString> screenshots = sorted(SessionStore::screenshotFileNames(session));
    const std::vector<QString> evidence = sorted(SessionStore::evidenceFileNames(session));
    for (const auto* names : {&screenshots, &evidence}) {
        for (const QString& name : *names) {
            if (!isPackageFileName(name))
                throw PackageError::unsafeFileName(name);
        }
    }
    if (session.recordingFile && !isPackageFileName(*session.recordingFile))
        throw PackageError::unsafeFileName(*session.recordingFile);
    for (const auto* names : {&screenshots, &evidence}) {
        for (const QString& name : *names) {
            if (!name.endsWith(u".png", Qt::CaseInsensitive))
                throw PackageError::invalidPackage();
        }
    }
    if (session.recordingFile && !hasPathExtension(*session.recordingFile, {u"mov", u"mp4"}))
        throw PackageError::invalidPackage();
}

void validateArchiveEntry(const ZipReader::Entry& entry, QSet<QString>& seenPaths)
{
    const QString& path = entry.path;
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(u':'))
        throw PackageError::unsafeFileName(path);
    for (const QStringView segment : QStringView(path).split(u'/')) {
        if (segment == u"." || segment == u"..")
            throw PackageError::unsafeFileName(path);
    }
    if (seenPaths.contains(path))
        throw PackageError::unsafeFileName(path);
    seenPaths.insert(path);
    if (entry.isSymbolicLink)
        throw PackageError::symbolicLink(path);
}

// A file entry may not stand where another entry needs a folder ("extra", then "extra/child" or
// "extra/"), in either order: extracting would fail halfway with a file-system error.
void validateEntryTree(const std::vector<ZipReader::Entry>& entries)
{
    QSet<QString> files;
    for (const ZipReader::Entry& entry : entries) {
        if (!entry.path.endsWith(u'/'))
            files.insert(entry.path);
    }
    for (const ZipReader::Entry& entry : entries) {
        for (qsizetype slash = entry.path.indexOf(u'/'); slash > 0; slash = entry.path.indexOf(u'/', slash + 1)) {
            if (files.contains(entry.path.left(slash)))
                throw PackageError::invalidPackage();
        }
    }
}

// A file the package takes or gives: there, not a link, a regular file of at least one byte.
void requireRegularNonLink(const QString& path, const QString& displayName)
{
    if (!FileSystem::exists(path))
        throw PackageError::invalidPackage();
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        throw FileError(QStringLiteral("Reading attributes"), path, errno);
    if (S_ISLNK(status.st_mode))
        throw PackageError::symbolicLink(displayName);
    if (!S_ISREG(status.st_mode) || status.st_size < 1)
        throw PackageError::invalidPackage();
}

void addReferencedFiles(const std::vector<QString>& names, const QString& pathPrefix, const QString& folder,
                        ZipWriter& archive)
{
    for (const QString& name : names) {
        const QString source = folder + u'/' + name;
        requireRegularNonLink(source, name);
        archive.addFile(pathPrefix.isEmpty() ? name : pathPrefix + u'/' + name, source);
    }
}

void requireFiles(const std::vector<QString>& names, const QString& folder)
{
    for (const QString& name : names)
        requireRegularNonLink(folder + u'/' + name, name);
}

void requireReferencedFiles(const CaptureSession& session, const QString& folder)
{
    requireFiles(sorted(SessionStore::screenshotFileNames(session)), folder + u'/' + kImages);
    requireFiles(sorted(SessionStore::evidenceFileNames(session)), folder + u'/' + kEvidence);
    if (session.recordingFile)
        requireFiles({*session.recordingFile}, folder);
}

// Moves the checked files from the extracted folder into the new session folder: both lie in the
// library root, so a rename takes no second copy of a package that may be gigabytes large.
void moveRequiredFiles(const std::vector<QString>& names, const QString& from, const QString& to)
{
    for (const QString& name : names) {
        const QString source = from + u'/' + name;
        if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(to + u'/' + name).constData()) != 0)
            throw FileError(QStringLiteral("Moving file"), source, errno);
    }
}

QString parentOf(const QString& path)
{
    return path.left(path.lastIndexOf(u'/'));
}

} // namespace

void SessionStore::exportProjectPackage(const CaptureSession& session, const QString& destination) const
{
    validatePackageManifest(session);
    const QString folder = QFileInfo(destination).absolutePath();
    FileSystem::createFolders(folder);
    // Only a regular file is ever replaced; a link, even a dangling one, never is.
    const FileSystem::EntryType existing = FileSystem::entryType(destination);
    if (existing != FileSystem::EntryType::missing && existing != FileSystem::EntryType::regularFile)
        throw PackageError::invalidDestination();

    // What killed exports left beside their packages: work folders no running export claims.
    WorkFileClaim::disposeOfAbandoned(folder, [](QStringView name) { return isWorkName(name, kExportArchivePrefix); });
    // The archive is made in a work folder of its own, so that whatever a killed archive writer
    // leaves goes with the folder.
    const auto [work, workClaim] =
        WorkFileClaim::makeFolder([&]() -> QString { return folder + u'/' + workName(kExportArchivePrefix); });
    const QString temporary = work + QStringLiteral("/package");
    // Staged in the claimed work folder: no clean-up takes it, and no other export shares it.
    const QString staged = work + u'/' + kManifestName;
    const WorkFiles workFiles{work};

    // The library's file work watches the writing of the archive and may stop it.
    ZipWriter archive(temporary);
    AtomicFile::write(staged, encode(session));
    archive.addFile(kManifestName, staged);
    addReferencedFiles(sorted(screenshotFileNames(session)), kImages, imagesDirectory(session.id), archive);
    addReferencedFiles(sorted(evidenceFileNames(session)), kEvidence, evidenceDirectory(session.id), archive);
    if (session.recordingFile)
        addReferencedFiles({*session.recordingFile}, {}, directory(session.id), archive);
    // A guide still owed the work after its capture (one whose work failed) carries the note, so
    // that wherever it is imported it gets that work before its pictures leave the program.
    if (PendingEnrichments::isFolderMarked(directory(session.id))) {
        PendingEnrichments::markFolder(work);
        archive.addFile(PendingEnrichments::noteName(), work + u'/' + PendingEnrichments::noteName());
    }
    archive.close(FileWork::current());
    AtomicFile::moveIntoPlace(temporary, destination);
}

CaptureSession SessionStore::importProjectPackage(const QString& package) const
{
    return importProjectPackage(QFile::encodeName(package));
}

CaptureSession SessionStore::importProjectPackage(const QByteArray& package) const
{
    struct stat status {};
    if (::lstat(package.constData(), &status) != 0)
        throw FileError(QStringLiteral("Reading attributes"), QFile::decodeName(package), errno);
    if (!S_ISREG(status.st_mode))
        throw PackageError::invalidPackage();

    const ZipReader archive(package);
    const std::uint64_t count = archive.entryCount();
    if (count > kMaximumEntries)
        throw PackageError::tooManyFiles();
    std::vector<ZipReader::Entry> entries;
    entries.reserve(count);
    QSet<QString> seenPaths;
    std::uint64_t declaredBytes = 0;
    for (std::uint64_t index = 0; index < count; ++index) {
        ZipReader::Entry entry = archive.entry(index);
        validateArchiveEntry(entry, seenPaths);
        if (__builtin_add_overflow(declaredBytes, entry.size, &declaredBytes) || declaredBytes > kMaximumExpandedBytes)
            throw PackageError::expandedSizeLimit();
        entries.push_back(std::move(entry));
    }
    validateEntryTree(entries);
    const FileWork& work = FileWork::current();
    work.setTotal(declaredBytes);

    // Each work folder is claimed as it is made: the start's clean-up of killed runs may be running.
    FileSystem::createFolders(m_root);
    const auto [extracted, extractedClaim] =
        WorkFileClaim::makeFolder([&]() -> QString { return m_root + u'/' + workName(kImportExtractedPrefix); });
    const WorkFiles extractedWork{extracted};
    for (std::uint64_t index = 0; index < count; ++index) {
        const QString target = extracted + u'/' + entries[index].path;
        if (entries[index].path.endsWith(u'/')) {
            FileSystem::createFolders(target);
            continue;
        }
        FileSystem::createFolders(parentOf(target));
        // Declared sizes are only claims: an entry that inflates past its own stops there, and
        // one of another size is refused.
        if (!archive.extract(index, target, entries[index].size, work))
            throw PackageError::invalidPackage();
    }

    const QString manifest = extracted + u'/' + kManifestName;
    if (FileSystem::entryType(manifest) != FileSystem::EntryType::regularFile)
        throw PackageError::invalidPackage();
    const QByteArray manifestBytes = FileSystem::readFileUpTo(manifest, maximumManifestBytes);
    if (manifestBytes.size() > maximumManifestBytes)
        throw PackageError::expandedSizeLimit();
    CaptureSession session = decode(manifestBytes);
    validatePackageManifest(session);
    requireReferencedFiles(session, extracted);

    if (FileSystem::entryType(directory(session.id)) != FileSystem::EntryType::missing)
        session.id = QUuid::createUuid();

    const auto [clean, cleanClaim] =
        WorkFileClaim::makeFolder([&]() -> QString { return m_root + u'/' + workName(kImportCleanPrefix); });
    const WorkFiles cleanWork{clean};
    FileSystem::createFolders(clean + u'/' + kImages);
    FileSystem::createFolders(clean + u'/' + kEvidence);
    AtomicFile::write(clean + u'/' + kManifestName, encode(session));
    moveRequiredFiles(sorted(screenshotFileNames(session)), extracted + u'/' + kImages, clean + u'/' + kImages);
    moveRequiredFiles(sorted(evidenceFileNames(session)), extracted + u'/' + kEvidence, clean + u'/' + kEvidence);
    if (session.recordingFile)
        moveRequiredFiles({*session.recordingFile}, extracted, clean);
    if (PendingEnrichments::isFolderMarked(extracted))
        PendingEnrichments::markFolder(clean);
    // The last moment the import can stop: after the move the session is in the library.
    work.throwIfStopped();
    // A folder of the id may have appeared meanwhile (an import of the same package at the same
    // time): the session then takes a new id, as it would have had the folder been there before.
    while (!FileSystem::renameNoReplace(clean, m_root + u'/' + uuidText(session.id))) {
        if (errno != EEXIST)
            throw FileError(QStringLiteral("Moving folder"), m_root + u'/' + uuidText(session.id), errno);
        session.id = QUuid::createUuid();
        AtomicFile::write(clean + u'/' + kManifestName, encode(session));
    }
    return load(session.id);
}

CaptureSession SessionStore::duplicateSession(const CaptureSession& source, const CaptureSession& copy,
                                              const std::function<void(const QString& folder)>& prepare) const
{
    const QByteArray manifest = manifestToSave(copy);
    FileSystem::createFolders(m_root);
    // Claimed as it is made: the start's clean-up of killed runs may be running.
    const auto [work, workClaim] =
        WorkFileClaim::makeFolder([&]() -> QString { return m_root + u'/' + workName(kDuplicatePrefix); });
    const WorkFiles workFiles{work};
    FileSystem::createFolders(work + u'/' + kImages);
    FileSystem::createFolders(work + u'/' + kEvidence);
    copyMedia(source, work);
    AtomicFile::write(work + u'/' + kManifestName, manifest);
    if (prepare)
        prepare(work);
    // The last moment the copy can stop: after the move it is in the library.
    FileWork::current().throwIfStopped();
    const QString destination = m_root + u'/' + uuidText(copy.id);
    if (!FileSystem::renameNoReplace(work, destination))
        throw FileError(QStringLiteral("Moving folder"), destination, errno);
    return load(copy.id);
}

void SessionStore::removeLeftovers() const
{
    WorkFileClaim::disposeOfAbandoned(m_root, [](QStringView name) {
        return isWorkName(name, kImportExtractedPrefix) || isWorkName(name, kImportCleanPrefix)
            || isWorkName(name, kDuplicatePrefix)
            || AtomicFile::isTemporaryName(name);
    });
    for (const SessionFolder& session : sessionFolders()) {
        const QString folder = m_root + u'/' + session.name;
        if (FileSystem::entryType(folder) != FileSystem::EntryType::directory)
            continue; // a link to a guide kept elsewhere is not entered
        WorkFileClaim::disposeOfAbandoned(folder, [](QStringView name) {
            return isWorkName(name, kExportManifestPrefix, kExportManifestSuffix) || AtomicFile::isTemporaryName(name);
        });
        // Its media and backup folders; a link among them is not entered.
        for (const QString& name : FileSystem::entryNames(folder).value_or(QStringList())) {
            if (FileSystem::entryType(folder + u'/' + name) == FileSystem::EntryType::directory)
                WorkFileClaim::disposeOfAbandoned(folder + u'/' + name, &AtomicFile::isTemporaryName);
        }
    }
}

} // namespace qv
