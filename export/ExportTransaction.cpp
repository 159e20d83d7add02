#include "ExportTransaction.h"

#include "AtomicFile.h"
#include "ExportError.h"
#include "FileSystem.h"
#include "UnicodeText.h"
#include "UuidText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace qv::ExportTransaction {

namespace {

using FileSystem::EntryType;

// A document this program wrote is far smaller; a larger file is not read, and not one of ours.
constexpr qsizetype maximumDocumentBytes = 64 * 1024 * 1024;

// Keeps the temporary name (and the atomic writer's names made from it) within NAME_MAX.
constexpr qsizetype maximumNameBytesInTemporary = 160;

QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// "." + the name (cut at a character boundary when long) + "." + a new UUID + ".exporting".
QString temporaryName(const QString& name)
{
    return u'.' + UnicodeText::utf8Prefix(name, maximumNameBytesInTemporary) + u'.' + uuidText(QUuid::createUuid())
           + u".exporting";
}

// Removes the temporary item on every way out, a folder with its content, ignoring failure; a link
// is removed, never followed.
class TemporaryItem {
public:
    explicit TemporaryItem(QString path) : m_path(std::move(path)) {}
    ~TemporaryItem()
    {
        if (m_kept || FileSystem::entryType(m_path) == EntryType::missing)
            return;
        try {
            FileSystem::remove(m_path);
        } catch (...) {
        }
    }
    TemporaryItem(const TemporaryItem&) = delete;
    TemporaryItem& operator=(const TemporaryItem&) = delete;

    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

void validateFileDestination(const QString& path)
{
    if (fileNameOf(path).isEmpty())
        throw ExportError::unsafeDestination(path);
    const EntryType type = FileSystem::entryType(path);
    if (type != EntryType::missing && type != EntryType::regularFile)
        throw ExportError::unsafeDestination(path);
}

bool isRegularFile(const QString& path)
{
    return FileSystem::entryType(path) == EntryType::regularFile;
}

// "step-" followed by one or more characters that Unicode counts as numbers, then ".png".
bool isStepPictureName(QStringView name)
{
    static constexpr QStringView prefix = u"step-";
    static constexpr QStringView suffix = u".png";
    if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() <= prefix.size() + suffix.size())
        return false;
    const QList<uint> number = name.sliced(prefix.size(), name.size() - prefix.size() - suffix.size()).toUcs4();
    return std::all_of(number.begin(), number.end(), [](uint c) { return QChar::isNumber(char32_t(c)); });
}

bool documentLinksInto(const QString& document, const QString& folderName)
{
    if (!isRegularFile(document))
        return false;
    QByteArray bytes;
    try {
        bytes = FileSystem::readFile(document, maximumDocumentBytes);
    } catch (const FileError&) {
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    // The plain form is how earlier exports wrote targets; the encoded one is today's.
    return text.contains(u'(' + folderName + u'/') || text.contains(u'(' + markdownLinkName(folderName) + u'/');
}

void validateMarkdownImageDestination(const QString& images, const QString& document)
{
    const EntryType type = FileSystem::entryType(images);
    if (type == EntryType::missing)
        return;
    if (type != EntryType::directory || !documentLinksInto(document, fileNameOf(images)))
        throw ExportError::unsafeDestination(images);
    int error = 0;
    const std::optional<QStringList> names = FileSystem::entryNames(images, &error);
    if (!names)
        throw FileError(QStringLiteral("Listing folder"), images, error);
    for (const QString& name : *names) {
        if (!isRegularFile(images + u'/' + name) || (name != u"logo.png" && !isStepPictureName(name)))
            throw ExportError::unsafeDestination(images);
    }
}

void syncFolderIgnoringFailure(const QString& folder)
{
    try {
        AtomicFile::syncFolder(folder);
    } catch (const FileError&) {
        // The document is in place; a failed sync of its folder is not a failed export.
    }
}

} // namespace

QString markdownImageDirectory(const QString& document)
{
    const QFileInfo info(document);
    return info.absolutePath() + u'/' + info.completeBaseName() + u"-images";
}

QString markdownLinkName(QStringView name)
{
    static constexpr QStringView encoded = u" \"#%&()<>?\\";
    QString result;
    result.reserve(name.size());
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || unit == 0x7F || encoded.contains(c))
            result += u'%' + QString::number(unit, 16).rightJustified(2, u'0').toUpper();
        else
            result += c;
    }
    return result;
}

namespace detail {

void writeFile(const QString& destination, const ExportControl& control,
               const std::function<void(const QString&)>& render)
{
    control.throwIfCancelled();
    const QString path = absolute(destination);
    validateFileDestination(path);
    const QString folder = folderOf(path);
    FileSystem::createFolders(folder);

    const QString temporaryPath = folder + u'/' + temporaryName(fileNameOf(path));
    TemporaryItem temporary(temporaryPath);
    render(temporaryPath);
    control.throwIfCancelled();
    if (!isRegularFile(temporaryPath))
        throw ExportError::couldNotCreateContext(path);

    validateFileDestination(path);
    // rename(2) replaces a regular file whole, and a link there (one that appeared since the
    // check) as a link, never its target.
    if (::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) != 0)
        throw FileError(QStringLiteral("Replacing file"), path, errno);
    syncFolderIgnoringFailure(folder);
}

void writeMarkdown(const QString& destination, const ExportControl& control,
                   const std::function<void(const QString&)>& render, const Mover& move)
{
    control.throwIfCancelled();
    const QString document = absolute(destination);
    const QString images = markdownImageDirectory(document);
    validateFileDestination(document);
    validateMarkdownImageDestination(images, document);
    const QString folder = folderOf(document);
    FileSystem::createFolders(folder);

    const QString staging = folder + u'/' + temporaryName(fileNameOf(document));
    if (::mkdir(QFile::encodeName(staging).constData(), 0777) != 0)
        throw FileError(QStringLiteral("Creating folder"), staging, errno);
    TemporaryItem stagingFolder(staging);

    const QString stagedDocument = staging + u'/' + fileNameOf(document);
    render(stagedDocument);
    control.throwIfCancelled();
    if (!isRegularFile(stagedDocument))
        throw ExportError::couldNotCreateContext(document);
    validateFileDestination(document);
    validateMarkdownImageDestination(images, document);

    const QString stagedImages = markdownImageDirectory(stagedDocument);
    const QString previousDocument = staging + u"/previous-document";
    const QString previousImages = staging + u"/previous-images";
    const bool documentExisted = FileSystem::entryType(document) != EntryType::missing;
    const bool imagesExisted = FileSystem::entryType(images) != EntryType::missing;
    const bool hasNewImages = FileSystem::entryType(stagedImages) != EntryType::missing;
    bool documentMovedAside = false;
    bool imagesMovedAside = false;

    // Puts the previous pair back, then throws `failure`. When a backup cannot go back, the staging
    // folder stays with it and the error says where it is.
    auto rollBackAndThrow = [&](const FileError& failure) {
        std::optional<FileError> stuck;
        if (imagesMovedAside && !move(previousImages, images))
            stuck.emplace(QStringLiteral("Moving back"), previousImages, errno);
        if (documentMovedAside && !move(previousDocument, document))
            stuck.emplace(QStringLiteral("Moving back"), previousDocument, errno);
        if (stuck) {
            stagingFolder.keep();
            throw *stuck;
        }
        throw failure;
    };

    if (documentExisted) {
        if (!move(document, previousDocument))
            rollBackAndThrow(FileError(QStringLiteral("Moving aside"), document, errno));
        documentMovedAside = true;
    }
    if (imagesExisted) {
        if (!move(images, previousImages))
            rollBackAndThrow(FileError(QStringLiteral("Moving aside"), images, errno));
        imagesMovedAside = true;
    }
    if (hasNewImages && !move(stagedImages, images))
        rollBackAndThrow(FileError(QStringLiteral("Moving into place"), images, errno));
    if (!move(stagedDocument, document)) {
        const FileError failure(QStringLiteral("Moving into place"), document, errno);
        if (hasNewImages) {
            try {
                FileSystem::remove(images);
            } catch (const FileError&) {
                // Putting the previous images back then fails and keeps them safe.
            }
        }
        rollBackAndThrow(failure);
    }
    syncFolderIgnoringFailure(folder);
}

} // namespace detail

} // namespace qv::ExportTransaction
