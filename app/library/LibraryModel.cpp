#include "LibraryModel.h"

#include "ExampleProjectArtwork.h"
#include "ExampleProjectCatalog.h"
#include "FileSystem.h"
#include "GuiThread.h"
#include "PendingEnrichments.h"
#include "ScreenshotThumbnails.h"
#include "QVLocalized.h"
#include "UnicodeText.h"

#include <QLocale>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <unicode/ucol.h>
#include <cmath>

namespace qv {

namespace {

// Enough for the cards of a large window at any scale; older pictures are dropped first and simply
// made again when their cards come back into view.
constexpr qsizetype thumbnailCacheKilobytes = 160 * 1024;

double largestDevicePixelRatio()
{
    double ratio = 1;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QScreen* screen : QGuiApplication::screens())
            ratio = std::max(ratio, screen->devicePixelRatio());
    }
    return ratio;
}

// The screenshot's picture for lists, scaled so that it covers `box` (pixels), never enlarged.
std::optional<QImage> decodeThumbnail(const QString& screenshot, const QString& thumbnail, QSizeF box)
{
    std::optional<QImage> image = ScreenshotThumbnails::load(screenshot, thumbnail);
    if (!image || image->isNull())
        return std::nullopt;
    const double cover = std::max(box.width() / image->width(), box.height() / image->height());
    if (cover < 1) {
        const QSize size(std::max(1, int(std::ceil(image->width() * cover))),
                         std::max(1, int(std::ceil(image->height() * cover))));
        *image = image->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Names compared as file managers sort them: by the user's locale, letter case and accents
// secondary, runs of digits by their value ("tag2" before "tag10").
class FileNameCollator {
public:
    FileNameCollator()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open(QLocale::system().name().toLatin1().constData(), &status);
        if (U_FAILURE(status)) {
            m_collator = nullptr;
            return;
        }
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    }
    ~FileNameCollator()
    {
        if (m_collator)
            ucol_close(m_collator);
    }
    FileNameCollator(const FileNameCollator&) = delete;
    FileNameCollator& operator=(const FileNameCollator&) = delete;

    bool less(const QString& a, const QString& b) const
    {
        if (!m_collator)
            return a.compare(b, Qt::CaseInsensitive) < 0;
        return ucol_strcoll(m_collator, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                            reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()))
            == UCOL_LESS;
    }

private:
    UCollator* m_collator = nullptr;
};

} // namespace

LibraryModel::LibraryModel(SessionStore store, FileRevealer reveal, Preparation prepare, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_reveal(std::move(reveal))
    , m_prepare(std::move(prepare))
    , m_pictureDecoders(new QThreadPool(this))
    , m_thumbnails(thumbnailCacheKilobytes)
{
    // A few threads of their own, so that pictures never wait behind the program's other work nor
    // take every core from it.
    m_pictureDecoders->setMaxThreadCount(std::max(1, std::min(4, QThread::idealThreadCount() / 2)));
    reloadInBackground();
}

LibraryModel::~LibraryModel() = default;

const SessionSummary* LibraryModel::session(const QUuid& id) const
{
    const auto found =
        std::find_if(m_sessions.begin(), m_sessions.end(), [&](const SessionSummary& each) { return each.id == id; });
    return found == m_sessions.end() ? nullptr : &*found;
}

void LibraryModel::reload()
{
    if (!m_isLoaded) {
        // The whole library is being read; reading it here as well would hold up the windows.
        m_reloadAgain = true;
        return;
    }
    apply(m_store.listSummaries(m_listing));
}

void LibraryModel::reloadAfterDeleting(const QUuid& id)
{
    // As after an edit, what was read before the deletion is news only once it has looked again.
    if (!m_isLoaded && !FileSystem::exists(m_store.manifestURL(id))
        && std::erase_if(m_sessions, [&](const SessionSummary& shown) { return shown.id == id; }) > 0) {
        ++m_generation;
        Q_EMIT sessionsChanged();
    }
    reload();
}

void LibraryModel::reloadInBackground()
{
    if (m_backgroundReloadRunning) {
        m_reloadAgain = true;
        return;
    }
    m_backgroundReloadRunning = true;
    m_reloadAgain = false;
    QThreadPool::globalInstance()->start(
        [guard = QPointer<LibraryModel>(this), store = m_store, previous = m_listing, generation = m_generation,
         prepare = std::exchange(m_prepare, {}), showsStart = m_generation == 0] {
            // The very first reading (the list has not changed yet) shows its first guides as they
            // are known; a reading again after an edit keeps what is shown until it ends.
            SessionStore::ListingStart started;
            if (showsStart)
                started = [guard, generation](std::vector<SessionSummary> first) {
                    onGuiThread(guard, [guard, generation, first = std::move(first)]() mutable {
                        guard->startArrived(generation, std::move(first));
                    });
                };
            SessionListing listing = store.listSummaries(previous, started);
            if (prepare.cleanUp)
                prepare.cleanUp();
            if (prepare.upgrade && prepare.upgrade(listing))
                listing = store.listSummaries(listing);
            onGuiThread(guard, [guard, generation, listing = std::move(listing)]() mutable {
                guard->backgroundReloadArrived(generation, std::move(listing));
            });
        });
}

void LibraryModel::startArrived(quint64 generation, std::vector<SessionSummary> first)
{
    // After an edit the list keeps what it shows, the edit with it, until the whole reading is in.
    if (generation != m_generation)
        return;
    m_sessions = std::move(first);
    Q_EMIT sessionsChanged();
}

void LibraryModel::backgroundReloadArrived(quint64 generation, SessionListing listing)
{
    m_backgroundReloadRunning = false;
    if (generation != m_generation) {
        // Read before an edit was saved or a newer reading was shown: it might undo that on
        // screen. Read again; only what changed since is read.
        m_listing = std::move(listing);
        reloadInBackground();
        return;
    }
    const bool again = std::exchange(m_reloadAgain, false);
    apply(std::move(listing));
    if (again)
        reloadInBackground();
}

void LibraryModel::apply(SessionListing listing)
{
    m_listing = std::move(listing);
    m_sessions = m_listing.summaries();
    m_isLoaded = true;
    ++m_generation;
    QSet<QUuid> listed;
    listed.reserve(qsizetype(m_sessions.size()));
    for (const SessionSummary& session : m_sessions)
        listed.insert(session.id);
    const QList<QUuid> cached = m_thumbnails.keys();
    for (const QUuid& id : cached) {
        if (!listed.contains(id))
            m_thumbnails.remove(id);
    }
    m_thumbnailFailures.removeIf([&](const auto& entry) { return !listed.contains(entry.key()); });
    // A decoding still under way for a session that left is dropped when it arrives.
    m_thumbnailsInProgress.removeIf([&](const auto& entry) { return !listed.contains(entry.key()); });
    Q_EMIT sessionsChanged();
}

std::vector<std::pair<QString, int>> LibraryModel::tagCounts() const
{
    // One entry per folded tag: the first written form met (the newest session's) and how many
    // sessions carry it. Folding is the same as CaptureSession::hasTag's, so a row of the sidebar
    // counts exactly the sessions its scope lists.
    QHash<QString, qsizetype> positions;
    std::vector<std::pair<QString, int>> counts;
    QSet<QString> seenInSession;
    for (const SessionSummary& session : m_sessions) {
        seenInSession.clear();
        for (const QString& tag : session.tags) {
            if (tag.isEmpty())
                continue;
            const QString key = UnicodeText::caseFolded(tag);
            if (seenInSession.contains(key))
                continue;
            seenInSession.insert(key);
            const auto known = positions.constFind(key);
            if (known == positions.constEnd()) {
                positions.insert(key, qsizetype(counts.size()));
                counts.emplace_back(tag, 1);
            } else {
                ++counts[std::size_t(*known)].second;
            }
        }
    }
    const FileNameCollator collator;
    std::stable_sort(counts.begin(), counts.end(),
                     [&](const auto& a, const auto& b) { return collator.less(a.first, b.first); });
    return counts;
}

QStringList LibraryModel::allTags() const
{
    QStringList tags;
    for (const auto& [tag, count] : tagCounts())
        tags.append(tag);
    return tags;
}

int LibraryModel::sessionCount(const QString& tag) const
{
    return int(std::count_if(m_sessions.begin(), m_sessions.end(),
                             [&](const SessionSummary& session) { return session.hasTag(tag); }));
}

void LibraryModel::edit(const QUuid& sessionID, const std::function<bool(CaptureSession&)>& change)
{
    const auto found = std::find_if(m_sessions.begin(), m_sessions.end(),
                                    [&](const SessionSummary& session) { return session.id == sessionID; });
    if (found == m_sessions.end())
        return;
    // The change goes onto what is stored, not onto the list's copy: an editor may have saved the
    // guide since the list was read, and writing the older copy back would undo that work.
    CaptureSession changed;
    try {
        changed = m_store.load(sessionID);
    } catch (const std::exception&) {
        return; // gone or unreadable: nothing is written over it
    }
    if (!change(changed))
        return;
    try {
        m_store.save(changed);
    } catch (const std::exception&) {
        // Nothing is reported, but the list keeps showing what is stored rather than an edit that
        // was never written.
        return;
    }
    *found = SessionSummary::of(changed);
    ++m_generation;
    Q_EMIT sessionsChanged();
}

void LibraryModel::addTag(const QString& tag, const QUuid& sessionID)
{
    edit(sessionID, [&](CaptureSession& session) {
        session.addTag(tag);
        return true;
    });
}

void LibraryModel::removeTag(const QString& tag, const QUuid& sessionID)
{
    edit(sessionID, [&](CaptureSession& session) {
        session.removeTag(tag);
        return true;
    });
}

void LibraryModel::removeTagEverywhere(const QString& tag, const std::function<bool(const QUuid&)>& spare)
{
    std::vector<QUuid> carrying;
    for (const SessionSummary& session : m_sessions) {
        if (session.hasTag(tag) && !(spare && spare(session.id)))
            carrying.push_back(session.id);
    }
    for (const QUuid& id : carrying)
        removeTag(tag, id);
}

void LibraryModel::rename(const QUuid& sessionID, const QString& name)
{
    const QString trimmed = UnicodeText::trimmed(name);
    if (trimmed.isEmpty())
        return;
    edit(sessionID, [&](CaptureSession& session) {
        session.name = trimmed;
        session.nameIntelligenceSource = IntelligenceSource::author;
        return true;
    });
}

void LibraryModel::keepDraft(const QUuid& sessionID)
{
    edit(sessionID, [](CaptureSession& session) {
        session.isFinished = true;
        return true;
    });
}

void LibraryModel::togglePinned(const QUuid& sessionID)
{
    edit(sessionID, [](CaptureSession& session) {
        session.isPinned = !session.isPinned;
        return true;
    });
}

void LibraryModel::duplicate(const SessionSummary& listed)
{
    // The work after the capture may still be owed to the guide. Its note goes only once the work's
    // result is stored, so it is read before the manifest: a copy of a guide that owes nothing has
    // the work's marks, and a copy of one that does owes the work too, also after a killed run.
    const bool owesWork = PendingEnrichments(m_store).isMarked(listed.id);
    // Copied as stored, so that the manifest matches the media copied beside it.
    CaptureSession source;
    try {
        source = m_store.load(listed.id);
    } catch (const std::exception&) {
        reload();
        return;
    }
    CaptureSession copy = source;
    copy.id = QUuid::createUuid();
    copy.name = QVLocalized(QStringLiteral("library.duplicateName"), source.name);
    copy.nameIntelligenceSource = IntelligenceSource::author;
    copy.createdAt = QDateTime::currentDateTimeUtc();
    copy.isPinned = false;
    copy.isFinished = true;
    m_fileWork.enqueue({
        .title = QVLocalized(QStringLiteral("library.fileWork.duplicating"), source.name),
        .work =
            [store = m_store, source, copy, owesWork](const FileWork&) {
                store.duplicateSession(source, copy, owesWork ? &PendingEnrichments::markFolder : nullptr);
            },
        // A stopped copy leaves nothing, and the library may be going away.
        .done =
            [this, copyID = copy.id](const std::exception_ptr& failure) {
                if (FileWorkQueue::wasStopped(failure))
                    return;
                reload();
                if (!failure)
                    Q_EMIT duplicated(copyID);
            },
    });
}

std::vector<SessionSummary> LibraryModel::interruptedDrafts() const
{
    std::vector<SessionSummary> drafts;
    std::copy_if(m_sessions.begin(), m_sessions.end(), std::back_inserter(drafts),
                 [](const SessionSummary& session) { return !session.isFinished; });
    return drafts;
}

std::optional<QImage> LibraryModel::thumbnail(const SessionSummary& session)
{
    const QString sourceFile = session.firstScreenshotFile.value_or(QString());
    if (const Thumbnail* cached = m_thumbnails.object(session.id)) {
        if (cached->sourceFile == sourceFile)
            return cached->image;
        m_thumbnails.remove(session.id);
    }
    if (const auto failed = m_thumbnailFailures.constFind(session.id); failed != m_thumbnailFailures.constEnd()) {
        if (*failed == sourceFile)
            return std::nullopt;
        m_thumbnailFailures.erase(failed);
    }
    if (const auto pending = m_thumbnailsInProgress.constFind(session.id);
        pending != m_thumbnailsInProgress.constEnd() && *pending == sourceFile)
        return std::nullopt;

    const std::optional<QString> path =
        session.firstScreenshotFile ? m_store.screenshotURL(session.id, *session.firstScreenshotFile) : std::nullopt;
    const std::optional<QString> thumbnailPath =
        session.firstScreenshotFile ? m_store.thumbnailURL(session.id, *session.firstScreenshotFile) : std::nullopt;
    if (!path || !thumbnailPath) {
        m_thumbnailFailures.insert(session.id, sourceFile);
        return std::nullopt;
    }
    m_thumbnailsInProgress.insert(session.id, sourceFile);
    const QSizeF box = thumbnailBox * largestDevicePixelRatio();
    m_pictureDecoders->start([guard = QPointer<LibraryModel>(this), id = session.id, sourceFile, path = *path,
                              thumbnailPath = *thumbnailPath, box] {
        std::optional<QImage> image = decodeThumbnail(path, thumbnailPath, box);
        onGuiThread(guard, [guard, id, sourceFile, image = std::move(image)] {
            guard->thumbnailDecoded(id, sourceFile, image);
        });
    });
    return std::nullopt;
}

void LibraryModel::thumbnailDecoded(const QUuid& sessionID, const QString& sourceFile,
                                    const std::optional<QImage>& image)
{
    const auto pending = m_thumbnailsInProgress.constFind(sessionID);
    if (pending == m_thumbnailsInProgress.constEnd() || *pending != sourceFile)
        return; // the session left the library, or its picture changed meanwhile
    m_thumbnailsInProgress.erase(pending);
    if (image) {
        const qsizetype kilobytes = std::max<qsizetype>(1, image->sizeInBytes() / 1024);
        m_thumbnails.insert(sessionID, new Thumbnail{sourceFile, *image}, kilobytes);
    } else {
        m_thumbnailFailures.insert(sessionID, sourceFile);
    }
    Q_EMIT thumbnailReady(sessionID);
}

void LibraryModel::revealInFinder(const SessionSummary& session)
{
    m_reveal(m_store.manifestURL(session.id));
}

CaptureSession LibraryModel::installExampleProject()
{
    CaptureSession example = ExampleProjectCatalog::installIfMissing(m_store, &ExampleProjectArtwork::png);
    reload();
    return example;
}

} // namespace qv
