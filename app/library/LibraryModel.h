#pragma once

#include "CaptureSession.h"
#include "FileWorkQueue.h"
#include "SessionStore.h"
#include "common/FileViewer.h"
#include "SessionSummary.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <QSizeF>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace qv {

// The library as the windows see it: the summaries of the stored sessions, newest first, the tag
// questions of the sidebar, the edits the library offers on one session at a time (tags, name, pin,
// keeping an interrupted draft, duplication with every file), the pictures of the session cards,
// revealing a session in the file manager and installing the example guide.
//
// One instance lives for the whole run. It holds what the cards, rows and search need, never whole
// sessions: a library of a thousand long guides takes a few megabytes. It is first read on the
// thread pool, so that the windows show at once, with the newest guides as soon as they are known
// (isLoaded() tells when the whole of it has arrived); afterwards a reading looks again only at the
// manifests that changed. The shell reloads it after a capture, an import, a deletion from the
// settings and an editor's close, the library window whenever it comes forward (but not as it first
// shows during the first reading). Only a reading replaces the whole list; an edit replaces one
// element in place. Each change of the list is announced with sessionsChanged().
//
// Card pictures are made on the thread pool from the small pictures kept beside the screenshots
// (ScreenshotThumbnails), at the size the cards show them, so that a library of any size scrolls
// without waiting on the disk: thumbnail() answers from the cache at once and, the first time,
// starts the work and announces the picture with thumbnailReady().
//
// GUI thread only.
class LibraryModel : public QObject {
    Q_OBJECT

public:
    // The largest area a card picture fills, in points: the widest card's picture well, as wide as
    // the card and high enough for a 16:10 screenshot.
    static constexpr QSizeF thumbnailBox{300, 188};

    // Work on the stored guides around the library's first reading, on the thread pool so that a
    // large library never holds up the windows: `cleanUp` once that reading is done (what it
    // removes is never listed, and the first guides show sooner), then `upgrade` given it, so that
    // each manifest is read once. `upgrade` answers whether it rewrote manifests; those alone are
    // then read again before the whole list is shown.
    struct Preparation {
        std::function<void()> cleanUp;
        std::function<bool(const SessionListing& firstReading)> upgrade;
    };

    // Reads the library in the background, with `prepare`. `reveal` shows a path in the
    // file manager.
    explicit LibraryModel(SessionStore store, FileRevealer reveal = FileViewer::reveal, Preparation prepare = {},
                          QObject* parent = nullptr);
    ~LibraryModel() override;

    const std::vector<SessionSummary>& sessions() const { return m_sessions; }
    const SessionStore& store() const { return m_store; }
    // Whether the first reading of the library has arrived; until then the list holds the guides
    // known to come first (pinned ones, then the newest) so far, at first none: shown, they begin
    // the library as it will show the whole list.
    bool isLoaded() const { return m_isLoaded; }
    // The first session of the list with the id, or none.
    const SessionSummary* session(const QUuid& id) const;

    // Reads the library again, at once (only what changed since the last reading is read); pictures
    // and failures of sessions no longer listed are forgotten. Before the first reading has
    // arrived, another reading follows it instead.
    void reload();
    // The same after the guide was deleted: while the first reading goes on, it leaves the guides
    // shown at once (unless its manifest is still there), and what was read before cannot bring
    // it back.
    void reloadAfterDeleting(const QUuid& id);
    // The same without holding up the windows: the library is read on the thread pool and shown
    // when it arrives. A result that an edit or another reload overtook is not shown; the library
    // is read once more instead.
    void reloadInBackground();

    // Every tag of the library once, whatever its letter case (the written form of the newest
    // session wins), empty texts left out, sorted as file managers sort names.
    QStringList allTags() const;
    // The number of sessions that carry the tag, letter case ignored.
    int sessionCount(const QString& tag) const;
    // Every tag of allTags() with its session count, in one pass over the library.
    std::vector<std::pair<QString, int>> tagCounts() const;

    // Edits of one session, saved through the store. An id that is not listed does nothing; a save
    // that fails leaves the listed session as it is stored.
    void addTag(const QString& tag, const QUuid& sessionID);
    void removeTag(const QString& tag, const QUuid& sessionID);
    // Sessions for which `spare` answers true keep the tag.
    void removeTagEverywhere(const QString& tag, const std::function<bool(const QUuid&)>& spare = {});
    // A name that is blank after trimming changes nothing; any other marks the name as the author's.
    void rename(const QUuid& sessionID, const QString& name);
    void keepDraft(const QUuid& sessionID);
    void togglePinned(const QUuid& sessionID);

    // Stores a finished, unpinned copy of the session named after it, with every screenshot,
    // evidence frame and the recording, under a new id, then reloads; the copying is file work of
    // the library (fileWork()). The copy is listed only once complete; when any step fails or the
    // work is stopped, nothing of it remains (after a failure the library is reloaded); nothing is
    // reported. A copy of a guide that still owes the work after its capture owes it too
    // (PendingEnrichments), so that it ends with the marks its original gets.
    void duplicate(const SessionSummary& listed);

    // The library's heavy file work (duplication, and the package import and export), one piece at
    // a time off the window thread, with its progress.
    FileWorkQueue& fileWork() { return m_fileWork; }

    // The sessions not marked finished, in list order.
    std::vector<SessionSummary> interruptedDrafts() const;

    // The card picture of the session when it is ready; none while it is being decoded or when it
    // cannot be made (no screenshot, a name that is not a plain file name, a file that does not
    // decode). A failure is not tried again while the session's first screenshot stays the same.
    std::optional<QImage> thumbnail(const SessionSummary& session);

    // Shows the session's manifest in the file manager.
    void revealInFinder(const SessionSummary& session);

    // Installs the example guide unless the library has it, reloads and returns the example as
    // stored. Throws what the installation throws, without a reload.
    CaptureSession installExampleProject();

Q_SIGNALS:
    // The list changed; also when the first reading arrives, after which isLoaded() is true.
    void sessionsChanged();
    // The card picture of the session is ready (or could not be made).
    void thumbnailReady(const QUuid& sessionID);
    // A copy made by duplicate() is in the library.
    void duplicated(const QUuid& copyID);

private:
    struct Thumbnail {
        QString sourceFile;
        QImage image;
    };

    void apply(SessionListing listing);
    void edit(const QUuid& sessionID, const std::function<bool(CaptureSession&)>& change);
    void startArrived(quint64 generation, std::vector<SessionSummary> first);
    void backgroundReloadArrived(quint64 generation, SessionListing listing);
    void thumbnailDecoded(const QUuid& sessionID, const QString& sourceFile, const std::optional<QImage>& image);

    const SessionStore m_store;
    const FileRevealer m_reveal;
    // The last reading, on which the next one builds, and the list as edits since have left it.
    SessionListing m_listing;
    std::vector<SessionSummary> m_sessions;
    bool m_isLoaded = false;
    // Counts the changes of the list, so that a background reload can tell whether it is still news
    // (the first guides of the first reading are not a change: that reading stays news).
    quint64 m_generation = 0;
    bool m_backgroundReloadRunning = false;
    Preparation m_prepare; // until the first reading takes it
    // A reading was asked for while one ran in the background: it follows that one.
    bool m_reloadAgain = false;
    QThreadPool* m_pictureDecoders;
    // Pictures and failures remember the screenshot they were made from: when a session's first
    // screenshot changes (a draft's first step arrives, an editor replaces the picture), its picture
    // is made again.
    QCache<QUuid, Thumbnail> m_thumbnails;
    QHash<QUuid, QString> m_thumbnailFailures;
    QHash<QUuid, QString> m_thumbnailsInProgress;
    FileWorkQueue m_fileWork; // last: it stops its work, which may hand results to the model, first
};

} // namespace qv
