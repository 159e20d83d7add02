#pragma once

#include "CaptureSession.h"
#include "EnumText.h"
#include "Error.h"
#include "ProjectPackageError.h"
#include "RetentionCandidate.h"
#include "RetentionPolicy.h"
#include "SessionListing.h"
#include "StorageReport.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qv {

// Which moment around a step an evidence frame shows.
enum class EvidenceFrameKind { before, after, stable };

template <>
struct EnumText<EvidenceFrameKind> {
    static constexpr std::array cases{std::pair{EvidenceFrameKind::before, "before"},
                                      std::pair{EvidenceFrameKind::after, "after"},
                                      std::pair{EvidenceFrameKind::stable, "stable"}};
};

// The guides on disk. Each session has a folder named by its UUID with "session.json", "images"
// (screenshots), "evidence" (evidence frames) and the movie beside them. A store holds only its root
// and reads the disk afresh on every call, on the caller's thread: that is what lets editors,
// exporters and background work share one store without locks.
//
// A session's folder is found by its actual name: the canonical upper-case UUID text, else the
// first entry of the root whose name is the same UUID in another letter case (a case-sensitive file
// system keeps them apart). A manifest takes its identity from its folder: a manifest whose own id
// differs is read with the folder's id, so that every save, removal or clean-up of that session
// reaches its own folder and one id is never listed twice.
//
// Paths are returned as absolute path texts.
class SessionStore {
public:
    class StoreError : public Error {
    public:
        enum class Kind { noSessionDirectory, unsupportedSchemaVersion };

        static StoreError noSessionDirectory(const QUuid& sessionID);
        static StoreError unsupportedSchemaVersion(std::int64_t version);

        Kind kind() const { return m_kind; }
        const QUuid& sessionID() const { return m_sessionID; }
        std::int64_t schemaVersion() const { return m_schemaVersion; }
        QString errorDescription() const override;

    private:
        StoreError(Kind kind, QUuid sessionID, std::int64_t schemaVersion);

        Kind m_kind;
        QUuid m_sessionID;
        std::int64_t m_schemaVersion;
    };

    // Media entries removed by a clean-up and the space they took.
    struct PruneResult {
        int files = 0;
        std::int64_t bytes = 0;
        bool operator==(const PruneResult&) const = default;
    };

    using ProjectPackageError = qv::ProjectPackageError;

    // Extensions of project packages, without the dot; an import reads a package whatever its name.
    static constexpr const char* projectPackageExtension = "quillora";
    static constexpr const char* legacyProjectPackageExtension = "vantrell"; // the former product's

    // A manifest of thousands of steps stays far below this; a larger file is not read at all.
    static constexpr qsizetype maximumManifestBytes = 64 * 1024 * 1024;

    // A store on `root`, or on defaultRoot() when none is given. Creates the root folder and its
    // parents; a failure is ignored (later operations then fail on their own).
    explicit SessionStore(const std::optional<QString>& root = std::nullopt);

    const QString& root() const { return m_root; }

    // The folder "Sessions" in the application's data folder; computed on every call.
    static QString defaultRoot();

    // The one JSON form of every session manifest of the program: pretty-printed with sorted keys,
    // dates as "2026-03-09T14:05:07.250Z". Encoding throws json::EncodingError before anything is
    // written; decoding throws json::DecodingError (a bad date with "无法解析时间：" and the text).
    static QByteArray encode(const CaptureSession& session);
    static CaptureSession decode(const QByteArray& bytes);

    // Checks on names read from a manifest or passed in, so that none steps out of its folder:
    // isSingleComponentName refuses "", ".", ".." and any "/"; isPlainName also refuses ":". A
    // recording name is a plain name without "\" that ends in ".mov" or ".mp4" (any case), so it
    // can never stand for the manifest, a media folder or the migration backups.
    static bool isSingleComponentName(QStringView name);
    static bool isPlainName(QStringView name);
    static bool isRecordingFileName(QStringView name);

    // The media a session's steps reference: screenshot names, and the names of every step's
    // before, after and stable evidence frames.
    static QSet<QString> screenshotFileNames(const CaptureSession& session);
    static QSet<QString> evidenceFileNames(const CaptureSession& session);

    // Locations. None creates anything; the session folder is looked up by its actual name.
    QString directory(const QUuid& sessionID) const;
    QString manifestURL(const QUuid& sessionID) const;
    QString imagesDirectory(const QUuid& sessionID) const;
    QString evidenceDirectory(const QUuid& sessionID) const;
    // The name is used unchanged: callers pass a name they made or tested.
    QString recordingURL(const QUuid& sessionID, const QString& fileName) const;
    // Absent without a recording or when its name is not a recording name.
    std::optional<QString> recordingURL(const CaptureSession& session) const;
    // Absent without a screenshot or when its name is not a plain name.
    std::optional<QString> screenshotURL(const QUuid& sessionID, const CaptureStep& step) const;
    std::optional<QString> screenshotURL(const QUuid& sessionID, const QString& fileName) const;
    // Absent when the name is not a plain name.
    std::optional<QString> evidenceURL(const QUuid& sessionID, const QString& fileName) const;
    // Where the small picture for lists of that screenshot is kept (ScreenshotThumbnails): under
    // the screenshot's name in the session's hidden folder ".thumbnails", which packages and
    // duplicates leave out (it is made again when needed). Absent when the name is not a plain name.
    std::optional<QString> thumbnailURL(const QUuid& sessionID, const QString& screenshotFile) const;

    // Every session whose folder name is a UUID and whose manifest reads, newest createdAt first;
    // equal dates keep the listing order. A manifest that cannot be read (not a regular file, over
    // maximumManifestBytes, not a manifest) leaves its session out, with the reason logged.
    std::vector<CaptureSession> loadAll() const;
    // The first summaries of a listing while it is being read: each call gives more of them, newest
    // first, those the library shows first (pinned guides, then the newest) as it will show the
    // finished listing (unless a manifest changes meanwhile).
    using ListingStart = std::function<void(std::vector<SessionSummary> first)>;

    // The summaries of the sessions loadAll() would give, in its order, without holding whole
    // sessions: only manifests that changed since `previous` was read (or that are new) are read and
    // decoded, and an unreadable manifest that did not change is neither read nor logged again.
    // When many are read, `started` (on this thread) hears of the first ones as soon as they are
    // known: the manifests are read in the library's order, by what each one's first bytes declare.
    SessionListing listSummaries(const SessionListing& previous = {}, const ListingStart& started = {}) const;
    // Throws the read or decoding error.
    CaptureSession load(const QUuid& sessionID) const;
    // Creates the images and then the evidence folder (with the session folder and the root), then
    // saves. Folders made before a failure remain.
    void create(const CaptureSession& session) const;
    // Writes the manifest atomically with schema version 2 and a fresh updatedAt, on a copy (the
    // caller's value is unchanged). A newer schema version throws unsupportedSchemaVersion and
    // writes nothing; a missing session folder fails the write, and no folder is created.
    void save(const CaptureSession& session) const;
    // Removes the session folder with everything in it; throws when there is none.
    void deleteSession(const QUuid& sessionID) const;

    // Removes what killed runs left in the library, which would otherwise stay for ever: the work
    // folders of package imports in the root (up to the size of a package each), the staged
    // manifests of package exports in session folders, and the atomic writer's temporaries in the
    // root, the session folders and the folders in them. Only those names, only when no running
    // import, export or write claims them, and never through a link. For the start of the program.
    void removeLeftovers() const;

    // Media. The writers need the target folder (else noSessionDirectory, nothing created), replace
    // a file of the same name atomically and return the name they wrote:
    // "step-0007.png" (at least four digits), "frame-<step id>-<new UUID>.png" and
    // "<step id>-<kind>.png", UUIDs in lower case.
    QString writeScreenshot(const QByteArray& png, const QUuid& sessionID, int ordinal) const;
    QString writeEditedScreenshot(const QByteArray& png, const QUuid& sessionID, const QUuid& stepID) const;
    QString writeEvidence(const QByteArray& png, const QUuid& sessionID, const QUuid& stepID,
                          EvidenceFrameKind kind) const;
    // Needs a single-component name, else a FileError (EINVAL) for writing. The old picture's
    // thumbnail is removed.
    void replaceScreenshot(const QByteArray& png, const QUuid& sessionID, const QString& fileName) const;
    // Never fail: a refused name, a missing file or a failed removal is ignored. A screenshot's
    // thumbnail goes with it.
    void deleteScreenshot(const QUuid& sessionID, const QString& fileName) const;
    void deleteEvidence(const QUuid& sessionID, const QString& fileName) const;

    // Adds a copy of a stored session to the library under the id and with the manifest of `copy`
    // (saved as save() would): the source's screenshots (every entry not beginning with "."), its
    // evidence frames (every plain name) and its recording. A recording name is needed, else a
    // FileError (EINVAL) for reading; a missing source movie is no error. The copy is made in a
    // claimed work folder in the root and becomes the session's folder only once complete, so the
    // library never lists a half-made copy, and a failure, a stop (the current file work) or a
    // killed run leaves nothing (see removeLeftovers()). `prepare`, when given, runs on the copy's
    // folder last, before it joins the library. Returns the copy as stored.
    CaptureSession duplicateSession(const CaptureSession& source, const CaptureSession& copy,
                                    const std::function<void(const QString& folder)>& prepare = {}) const;

    // Retention and storage. None of these throws; busy sessions (open in an editor, under capture)
    // are never proposed, removed or cleaned.

    // The sessions the policy would delete among those not busy, oldest updatedAt first.
    std::vector<RetentionCandidate> retentionCandidates(const RetentionPolicy& policy,
                                                        const QSet<QUuid>& busySessionIDs,
                                                        const QDateTime& now) const;
    // Removes the folders of the given sessions that are not busy; returns how many went.
    int deleteSessions(const std::vector<QUuid>& ids, const QSet<QUuid>& busySessionIDs) const;
    StorageReport storageReport(const QSet<QUuid>& busySessionIDs) const;
    // Media no step references any more, in listing order (hidden names never count), and the
    // thumbnails of screenshots that are not referenced or not there. Nothing when the session
    // folder or the media folder is a link, so clean-up stays inside the library.
    std::vector<QString> orphanedScreenshotURLs(const CaptureSession& session) const;
    std::vector<QString> orphanedEvidenceURLs(const CaptureSession& session) const;
    std::vector<QString> orphanedMediaURLs(const CaptureSession& session) const;
    // Removes the orphaned screenshots and evidence frames of every session that is not busy.
    PruneResult pruneOrphanedScreenshots(const QSet<QUuid>& busySessionIDs) const;

    // Project packages: one session and the media its steps reference, as a ZIP archive of
    // "session.json", "images/<name>", "evidence/<name>" and the recording.
    //
    // Writes the given session (not the stored manifest) with its referenced files to the
    // destination, replacing a regular file there but never a folder or a link. On failure the
    // destination is as it was and no work file remains. What killed exports left beside the
    // destination (hidden work folders of the program's naming, unclaimed) is removed first.
    void exportProjectPackage(const CaptureSession& session, const QString& destination) const;
    // Adds the session of a package to the library and returns it as stored; it keeps its id
    // unless the library already has a folder of that id. A package is hostile input: every entry
    // path, the entry count, the declared and the actual sizes, the manifest and every file it
    // references are checked, and the library is changed only by the final move of a complete
    // session folder, which never replaces anything.
    CaptureSession importProjectPackage(const QString& package) const;
    // The same for a package path given as the file system's own bytes (a name need not be UTF-8).
    CaptureSession importProjectPackage(const QByteArray& package) const;

private:
    struct SessionFolder {
        QUuid id;
        QString name;
    };

    // The manifest bytes save() writes: schema version 2 and a fresh updatedAt; a newer schema
    // version throws unsupportedSchemaVersion.
    static QByteArray manifestToSave(const CaptureSession& session);
    // Copies the media of a stored session (see duplicateSession()) into `folder`, a fresh one laid
    // out as a session folder.
    void copyMedia(const CaptureSession& source, const QString& folder) const;

    // One entry per UUID among the root's entries, in listing order; see directory().
    std::vector<SessionFolder> sessionFolders() const;
    CaptureSession loadFolder(const SessionFolder& folder) const;
    std::vector<QString> orphanedEntries(const CaptureSession& session, const QString& folderName,
                                         const QSet<QString>& referenced) const;

    QString m_root;
};

} // namespace qv
