#include "ExportTransaction.h"

#include "AtomicFile.h"
#include "ExportError.h"
#include "FileSystem.h"
#include "UnicodeText.h"
#include "UuidText.h"
#include "WorkFileClaim.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::ExportTransaction {

namespace {

using FileSystem::EntryType;

// A document this program wrote is far smaller; a larger file is not read, and not one of ours.
constexpr qsizetype maximumDocumentBytes = 64 * 1024 * 1024;

// Keeps the staging folder's name (and the atomic writer's names made from it) within NAME_MAX.
constexpr qsizetype maximumNameBytesInTemporary = 160;

const QString kStagingSuffix = QStringLiteral(".exporting");

// Inside a Markdown staging folder once the new pair is complete. Which of them are still there
// tells how far its swap got; "new-images" is an empty folder when the export has no pictures, and
// "new-pictures" names the new pictures, one a line. A roll back first renames the new document to
// "withdrawn-document", so that a swap being undone is never taken for one whose document has
// moved in.
const QString kNewDocument = QStringLiteral("new-document");
const QString kNewImages = QStringLiteral("new-images");
const QString kNewPictures = QStringLiteral("new-pictures");
const QString kPreviousImages = QStringLiteral("previous-images");
const QString kWithdrawnDocument = QStringLiteral("withdrawn-document");
const QString kDocumentName = QStringLiteral("document-name");
// The previous pictures of a swap that is over, renamed so before its staging folder is removed.
const QString kDiscardedImages = QStringLiteral("discarded-images");

// A picture this program writes is far smaller; a larger one is not copied as a backup.
constexpr qsizetype maximumPictureBytes = 512 * 1024 * 1024;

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

bool present(const QString& path)
{
    return FileSystem::entryType(path) != EntryType::missing;
}

// Whether the folder lists anything (false when it cannot be listed).
bool holdsEntries(const QString& folder)
{
    return !FileSystem::entryNames(folder).value_or(QStringList()).isEmpty();
}

// "." + the name (cut at a character boundary when long) + ".".
QString stagingPrefix(const QString& name)
{
    return u'.' + UnicodeText::utf8Prefix(name, maximumNameBytesInTemporary) + u'.';
}

// The prefix, a new UUID and ".exporting".
QString stagingName(const QString& name)
{
    return stagingPrefix(name) + uuidText(QUuid::createUuid()) + kStagingSuffix;
}

// Whether the name is one stagingName() makes: what a killed export leaves behind.
bool isStagingName(QStringView name)
{
    constexpr qsizetype uuidLength = 36;
    if (!name.startsWith(u'.') || !name.endsWith(kStagingSuffix)
        || name.size() < 2 + uuidLength + kStagingSuffix.size())
        return false;
    const QStringView withoutSuffix = name.chopped(kStagingSuffix.size());
    const QStringView uuid = withoutSuffix.last(uuidLength);
    return withoutSuffix[withoutSuffix.size() - uuidLength - 1] == u'.' && parseUuid(uuid)
        && uuid == uuidText(*parseUuid(uuid));
}

// A fresh staging folder beside the destination, claimed while the export runs. Every way out
// removes it with its content, ignoring failure, except while the previous pictures of a failed
// swap wait in it.
class StagingFolder {
public:
    StagingFolder(const QString& folder, const QString& name)
    {
        auto made = WorkFileClaim::makeFolder([&]() -> QString { return folder + u'/' + stagingName(name); });
        m_path = std::move(made.first);
        m_claim = std::move(made.second);
    }
    ~StagingFolder()
    {
        if (holdsEntries(m_path + u'/' + kPreviousImages))
            return;
        try {
            if (present(m_path))
                FileSystem::remove(m_path);
        } catch (const FileError&) {
        }
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const QString& path() const { return m_path; }

private:
    QString m_path;
    WorkFileClaim m_claim;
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

// A folder (not a link) holding nothing but regular files named "logo.png" or "step-<n>.png".
bool holdsOnlyPictures(const QString& images)
{
    if (FileSystem::entryType(images) != EntryType::directory)
        return false;
    int error = 0;
    const std::optional<QStringList> names = FileSystem::entryNames(images, &error);
    if (!names)
        throw FileError(QStringLiteral("Listing folder"), images, error);
    return std::all_of(names->begin(), names->end(), [&](const QString& name) {
        return isRegularFile(images + u'/' + name) && (name == u"logo.png" || isStepPictureName(name));
    });
}

void validateMarkdownImageDestination(const QString& images, const QString& document)
{
    if (!present(images))
        return;
    if (FileSystem::entryType(images) != EntryType::directory || !documentLinksInto(document, fileNameOf(images))
        || !holdsOnlyPictures(images))
        throw ExportError::unsafeDestination(images);
}

void syncFolderIgnoringFailure(const QString& folder)
{
    try {
        AtomicFile::syncFolder(folder);
    } catch (const FileError&) {
        // The document is in place; a failed sync of its folder is not a failed export.
    }
}

void moveOrThrow(const detail::Mover& move, const QString& from, const QString& to, const QString& operation)
{
    if (!move(from, to, false))
        throw FileError(operation, from, errno);
}

// The Markdown pair of one export, complete in its staging folder. The swap brings the new
// pictures into the images folder, then the document over the previous one, then removes the
// previous pictures the new document does not use; each step is one rename, so that at every
// moment a document is in place and every picture it links to is there (the previous document may
// briefly show a new picture of the same name). A picture that replaces a previous one first keeps
// that one in the staging folder, for a roll back. What is left in the staging folder tells how far
// the swap got, so that one cut short by a crash is finished, or put back, at the next export into
// the folder.
struct MarkdownSwap {
    QString staging;
    QString document;

    QString images() const { return markdownImageDirectory(document); }
    QString newDocument() const { return staging + u'/' + kNewDocument; }
    QString newImages() const { return staging + u'/' + kNewImages; }
    QString newPictures() const { return staging + u'/' + kNewPictures; }
    QString previousImages() const { return staging + u'/' + kPreviousImages; }
    QString withdrawnDocument() const { return staging + u'/' + kWithdrawnDocument; }
    QString documentName() const { return staging + u'/' + kDocumentName; }
};

// The names of the new pictures the swap recorded, when they are names of pictures.
std::optional<QStringList> recordedPictures(const MarkdownSwap& swap)
{
    QByteArray bytes;
    try {
        bytes = FileSystem::readFile(swap.newPictures(), 1024 * 1024);
    } catch (const FileError&) {
        return std::nullopt;
    }
    const QStringList names = QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
    if (!std::all_of(names.begin(), names.end(),
                     [](const QString& name) { return name == u"logo.png" || isStepPictureName(name); }))
        return std::nullopt;
    return names;
}

// Gives the staged pair its fixed names and records its pictures, which it returns; the document
// goes last, and with it the swap is sealed.
QStringList seal(const MarkdownSwap& swap, const QString& stagedDocument, const detail::Mover& move)
{
    const QString stagedImages = markdownImageDirectory(stagedDocument);
    if (present(stagedImages))
        moveOrThrow(move, stagedImages, swap.newImages(), QStringLiteral("Moving"));
    else if (::mkdir(QFile::encodeName(swap.newImages()).constData(), 0777) != 0)
        throw FileError(QStringLiteral("Creating folder"), swap.newImages(), errno);
    int error = 0;
    const std::optional<QStringList> pictures = FileSystem::entryNames(swap.newImages(), &error);
    if (!pictures)
        throw FileError(QStringLiteral("Listing folder"), swap.newImages(), error);
    AtomicFile::write(swap.newPictures(), pictures->join(u'\n').toUtf8());
    AtomicFile::write(swap.documentName(), fileNameOf(swap.document).toUtf8());
    moveOrThrow(move, stagedDocument, swap.newDocument(), QStringLiteral("Moving"));
    return *pictures;
}

// Keeps the previous picture in the staging folder before a new one replaces it: as a second link
// to the same file, or as a copy where the file system has no such links.
void keepPrevious(const MarkdownSwap& swap, const QString& name)
{
    const QString previous = swap.images() + u'/' + name;
    const QString kept = swap.previousImages() + u'/' + name;
    if (!isRegularFile(previous) || present(kept))
        return;
    if (!present(swap.previousImages()) && ::mkdir(QFile::encodeName(swap.previousImages()).constData(), 0777) != 0)
        throw FileError(QStringLiteral("Creating folder"), swap.previousImages(), errno);
    if (::link(QFile::encodeName(previous).constData(), QFile::encodeName(kept).constData()) != 0)
        AtomicFile::write(kept, FileSystem::readFile(previous, maximumPictureBytes, FileSystem::FinalLink::refuse));
}

// Brings the new pictures in: the whole folder when there is no images folder, else one picture
// after the other, each replacing its previous namesake in one rename. Throws on failure.
void movePicturesIn(const MarkdownSwap& swap, const detail::Mover& move)
{
    if (!present(swap.newImages()))
        return; // all in already
    const QString images = swap.images();
    int error = 0;
    const std::optional<QStringList> pictures = FileSystem::entryNames(swap.newImages(), &error);
    if (!pictures)
        throw FileError(QStringLiteral("Listing folder"), swap.newImages(), error);
    if (!present(images) && !pictures->isEmpty()) {
        moveOrThrow(move, swap.newImages(), images, QStringLiteral("Moving into place"));
        return;
    }
    for (const QString& name : *pictures) {
        keepPrevious(swap, name);
        if (!move(swap.newImages() + u'/' + name, images + u'/' + name, true))
            throw FileError(QStringLiteral("Moving into place"), images + u'/' + name, errno);
    }
    if (::rmdir(QFile::encodeName(swap.newImages()).constData()) != 0)
        throw FileError(QStringLiteral("Removing folder"), swap.newImages(), errno);
}

// Once the new document is in place: removes the previous pictures it does not link to, and the
// images folder when nothing is left in it. Best effort: a picture left over is one nobody links to.
void removeUnusedPictures(const MarkdownSwap& swap, const QStringList& pictures)
{
    const QString images = swap.images();
    if (FileSystem::entryType(images) != EntryType::directory)
        return;
    for (const QString& name : FileSystem::entryNames(images).value_or(QStringList())) {
        if (!pictures.contains(name) && (name == u"logo.png" || isStepPictureName(name)) && isRegularFile(images + u'/' + name))
            ::unlink(QFile::encodeName(images + u'/' + name).constData());
    }
    ::rmdir(QFile::encodeName(images).constData()); // only when empty
}

// Takes the new pictures out of the images folder again, putting back the previous ones they
// replaced. False with errno set when a previous picture cannot go back: it then stays in the
// staging folder.
bool putPreviousPicturesBack(const MarkdownSwap& swap, const QStringList& pictures, const detail::Mover& move)
{
    const QString images = swap.images();
    for (const QString& name : pictures) {
        if (present(swap.newImages() + u'/' + name))
            continue; // never moved in
        const QString kept = swap.previousImages() + u'/' + name;
        if (present(kept)) {
            if (!move(kept, images + u'/' + name, true))
                return false;
        } else if (isRegularFile(images + u'/' + name)) {
            ::unlink(QFile::encodeName(images + u'/' + name).constData());
        }
    }
    ::rmdir(QFile::encodeName(swap.previousImages()).constData());
    ::rmdir(QFile::encodeName(images).constData()); // a folder the new pictures brought, now empty
    return true;
}

// Puts the previous pictures back, then throws `failure`. The new document is withdrawn first, so
// that a staging folder left by a roll back that fails too, or is killed, is put back, never
// finished, at the next export; it then keeps the previous pictures, and the error says where they
// are.
[[noreturn]] void rollBackAndThrow(const MarkdownSwap& swap, const QStringList& pictures, const detail::Mover& move,
                                   const FileError& failure)
{
    if (!move(swap.newDocument(), swap.withdrawnDocument(), false)) {
        // Unsealed instead: a roll back cut short then keeps the previous pictures where they wait.
        ::unlink(QFile::encodeName(swap.documentName()).constData());
        ::unlink(QFile::encodeName(swap.newDocument()).constData());
    }
    if (!putPreviousPicturesBack(swap, pictures, move))
        throw FileError(QStringLiteral("Moving back"), swap.previousImages(), errno);
    throw failure;
}

// Runs a sealed swap from wherever it stopped; on failure, rolls back and throws.
void finishSwap(const MarkdownSwap& swap, const QStringList& pictures, const detail::Mover& move)
{
    try {
        movePicturesIn(swap, move);
    } catch (const FileError& error) {
        rollBackAndThrow(swap, pictures, move, error);
    }
    // rename(2) replaces the previous document whole; a link there is replaced as a link.
    if (!move(swap.newDocument(), swap.document, true))
        rollBackAndThrow(swap, pictures, move, FileError(QStringLiteral("Moving into place"), swap.document, errno));
    removeUnusedPictures(swap, pictures);
}

// The document's name recorded in a staging folder, when it is one this folder can hold.
std::optional<QString> recordedDocumentName(const QString& staging)
{
    QString name;
    try {
        name = QString::fromUtf8(FileSystem::readFile(staging + u'/' + kDocumentName, 4096));
    } catch (const FileError&) {
        return std::nullopt;
    }
    const bool isOneName = !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/')
        && !name.contains(QChar(0));
    if (!isOneName || !fileNameOf(staging).startsWith(stagingPrefix(name)))
        return std::nullopt;
    return name;
}

// Removes the staging folder of a swap that is over. Its previous pictures first leave their name
// in one rename: a removal cut short (in whatever order the folder lists) then never leaves them
// where recover() takes them for pictures still waiting to go back, and keeps the folder for them.
void removeFinished(const MarkdownSwap& swap, const detail::Mover& move)
{
    const QString discarded = swap.staging + u'/' + kDiscardedImages;
    if (present(discarded))
        FileSystem::remove(discarded);
    if (present(swap.previousImages()) && !move(swap.previousImages(), discarded, false))
        throw FileError(QStringLiteral("Moving"), swap.previousImages(), errno);
    FileSystem::remove(swap.staging);
}

// What a killed export left: a swap that was sealed is finished (or dropped, when the pair it was
// to replace is no longer one it may replace); one cut short while rolling back is undone, its new
// pictures taken out and the previous ones put back; one whose document had moved in loses the
// previous pictures it no longer uses; one that had not yet begun is removed. A staging folder
// still holding previous pictures that cannot go back is kept.
void recover(const QString& staging, const detail::Mover& move)
{
    const std::optional<QString> name = recordedDocumentName(staging);
    const MarkdownSwap swap{.staging = staging, .document = folderOf(staging) + u'/' + name.value_or(QString())};
    // Until the staged document takes its fixed name, the swap is not sealed.
    const bool sealed = name && !present(staging + u'/' + *name);
    const std::optional<QStringList> pictures = sealed ? recordedPictures(swap) : std::nullopt;
    if (!pictures) {
        // Cut short before its swap began, or left by an earlier version, whose previous pictures
        // waited here as one folder: they go back where the images folder is missing, else they stay.
        const QString previous = staging + u'/' + kPreviousImages;
        if (holdsEntries(previous) && !(name && !present(swap.images()) && move(previous, swap.images(), false)))
            return;
        FileSystem::remove(staging);
        return;
    }
    if (present(swap.withdrawnDocument())) {
        if (!putPreviousPicturesBack(swap, *pictures, move))
            return;
    } else if (present(swap.newDocument())) {
        const QStringList waiting = FileSystem::entryNames(swap.newImages()).value_or(QStringList());
        const bool nothingMoved = present(swap.newImages())
            && QSet<QString>(waiting.begin(), waiting.end()) == QSet<QString>(pictures->begin(), pictures->end());
        if (nothingMoved) {
            try {
                validateFileDestination(swap.document);
                validateMarkdownImageDestination(swap.images(), swap.document);
            } catch (const std::exception&) {
                FileSystem::remove(staging);
                return;
            }
        }
        try {
            finishSwap(swap, *pictures, move);
        } catch (const FileError&) {
            if (holdsEntries(swap.previousImages()))
                return;
        }
    } else {
        removeUnusedPictures(swap, *pictures);
    }
    removeFinished(swap, move);
}

// Work files that killed runs left in the folder: staging folders (and the temporary files of
// earlier versions) and atomic writes' temporaries, each only when nobody is at work on it.
void disposeOfLeftovers(const QString& folder, const detail::Mover& move)
{
    WorkFileClaim::disposeOfAbandoned(
        folder, [](QStringView name) { return isStagingName(name) || AtomicFile::isTemporaryName(name); },
        [&](const QString& path) {
            if (isStagingName(fileNameOf(path)))
                recover(path, move);
            else
                FileSystem::remove(path);
        });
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

bool move(const QString& from, const QString& to, bool replacing)
{
    if (replacing)
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    return FileSystem::renameNoReplace(from, to);
}

void writeFile(const QString& destination, const ExportControl& control,
               const std::function<void(const QString&)>& render)
{
    control.throwIfCancelled();
    const QString path = absolute(destination);
    validateFileDestination(path);
    const QString folder = folderOf(path);
    FileSystem::createFolders(folder);
    disposeOfLeftovers(folder, move);

    const StagingFolder staging(folder, fileNameOf(path));
    const QString temporaryPath = staging.path() + u'/' + fileNameOf(path);
    render(temporaryPath);
    control.throwIfCancelled();
    if (!isRegularFile(temporaryPath))
        throw ExportError::couldNotCreateContext(path);

    validateFileDestination(path);
    // rename(2) replaces a regular file whole, and a link there (one that appeared since the
    // check) as a link, never its target.
    if (!move(temporaryPath, path, true))
        throw FileError(QStringLiteral("Replacing file"), path, errno);
    syncFolderIgnoringFailure(folder);
}

void writeMarkdown(const QString& destination, const ExportControl& control,
                   const std::function<void(const QString&)>& render, const Mover& move)
{
    control.throwIfCancelled();
    const QString document = absolute(destination);
    const QString images = markdownImageDirectory(document);
    const QString folder = folderOf(document);
    if (FileSystem::entryType(folder) == EntryType::directory)
        disposeOfLeftovers(folder, move);
    validateFileDestination(document);
    validateMarkdownImageDestination(images, document);
    FileSystem::createFolders(folder);

    const StagingFolder staging(folder, fileNameOf(document));
    const QString stagedDocument = staging.path() + u'/' + fileNameOf(document);
    render(stagedDocument);
    control.throwIfCancelled();
    if (!isRegularFile(stagedDocument))
        throw ExportError::couldNotCreateContext(document);
    validateFileDestination(document);
    validateMarkdownImageDestination(images, document);

    const MarkdownSwap swap{.staging = staging.path(), .document = document};
    finishSwap(swap, seal(swap, stagedDocument, move), move);
    try {
        removeFinished(swap, move);
    } catch (const FileError&) {
        // The export is in place; the next one into this folder clears what is left.
    }
    syncFolderIgnoringFailure(folder);
}

} // namespace detail

} // namespace qv::ExportTransaction
