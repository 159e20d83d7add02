#include "AtomicFile.h"
#include "FileSystem.h"
#include "LibraryTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

using namespace qv;
using namespace qv::test;

namespace {

const QDateTime kMarch = utcDate(2026, 3, 9, 14, 5, 7);

class SessionStoreMediaTest : public LibraryTest {
protected:
    void SetUp() override { store.create(session); }

    // Entries of a folder, sorted.
    QStringList entriesOf(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    CaptureSession session = librarySession(1, kMarch, kMarch);
    QUuid stepID = QUuid::fromString(u"6F9619FF-8B86-D011-B42D-00C04FC964FF");
};

template <class Operation>
void expectNoSessionDirectory(const QUuid& sessionID, Operation operation)
{
    try {
        operation();
        ADD_FAILURE() << "expected noSessionDirectory";
    } catch (const SessionStore::StoreError& error) {
        EXPECT_EQ(error.kind(), SessionStore::StoreError::Kind::noSessionDirectory);
        EXPECT_EQ(error.sessionID(), sessionID);
        EXPECT_TRUE(error.errorDescription().contains(uuidText(sessionID))) << error.errorDescription().toStdString();
    }
}

template <class Operation>
void expectInvalidName(Operation operation)
{
    try {
        operation();
        ADD_FAILURE() << "expected a refused file name";
    } catch (const FileError& error) {
        EXPECT_EQ(error.errorNumber(), EINVAL);
    }
}

TEST_F(SessionStoreMediaTest, WritersNameTheirFilesAndReplaceNamesakes)
{
    const QString images = store.imagesDirectory(session.id);
    EXPECT_EQ(store.writeScreenshot("one", session.id, 7), "step-0007.png");
    EXPECT_EQ(store.writeScreenshot("two", session.id, 7), "step-0007.png");
    EXPECT_EQ(store.writeScreenshot("big", session.id, 12345), "step-12345.png");
    EXPECT_EQ(readAll(images + "/step-0007.png"), "two");
    EXPECT_EQ(readAll(images + "/step-12345.png"), "big");

    const QString edited = store.writeEditedScreenshot("edit", session.id, stepID);
    EXPECT_TRUE(QRegularExpression("^frame-6f9619ff-8b86-d011-b42d-00c04fc964ff-[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.png$")
                    .match(edited)
                    .hasMatch())
        << edited.toStdString();
    EXPECT_NE(store.writeEditedScreenshot("edit", session.id, stepID), edited) << "never the same file twice";

    EXPECT_EQ(store.writeEvidence("after", session.id, stepID, EvidenceFrameKind::after),
              "6f9619ff-8b86-d011-b42d-00c04fc964ff-after.png");
    EXPECT_EQ(readAll(store.evidenceDirectory(session.id) + "/6f9619ff-8b86-d011-b42d-00c04fc964ff-after.png"),
              "after");

    store.replaceScreenshot("again", session.id, "step-0007.png");
    store.replaceScreenshot("new", session.id, "custom:name.png");
    EXPECT_EQ(readAll(images + "/step-0007.png"), "again");
    EXPECT_EQ(readAll(images + "/custom:name.png"), "new");
    for (const QString name : {"", ".", "..", "../session.json"})
        expectInvalidName([&] { store.replaceScreenshot("x", session.id, name); });
}

TEST_F(SessionStoreMediaTest, WritersNeedTheMediaFolderAndCreateNothing)
{
    QDir(store.imagesDirectory(session.id)).removeRecursively();
    QDir(store.evidenceDirectory(session.id)).removeRecursively();
    expectNoSessionDirectory(session.id, [&] { store.writeScreenshot("x", session.id, 1); });
    expectNoSessionDirectory(session.id, [&] { store.writeEditedScreenshot("x", session.id, stepID); });
    expectNoSessionDirectory(session.id, [&] { store.writeEvidence("x", session.id, stepID, EvidenceFrameKind::before); });
    expectNoSessionDirectory(session.id, [&] { store.replaceScreenshot("x", session.id, "step-0001.png"); });
    EXPECT_EQ(entriesOf(folderOf(session.id)), QStringList{"session.json"});
    const QUuid unknown = uuidNumber(77);
    expectNoSessionDirectory(unknown, [&] { store.writeScreenshot("x", unknown, 1); });
    EXPECT_FALSE(QFileInfo::exists(folderOf(unknown)));
}

TEST_F(SessionStoreMediaTest, LocationsRefuseNamesThatLeaveTheirFolder)
{
    const QString images = store.imagesDirectory(session.id);
    auto screenshot = [&](std::optional<QString> name) {
        return store.screenshotURL(session.id, CaptureStep{.screenshotFile = name});
    };
    EXPECT_EQ(screenshot("step-0001.png"), images + "/step-0001.png");
    EXPECT_EQ(store.evidenceURL(session.id, "a-after.png"), store.evidenceDirectory(session.id) + "/a-after.png");
    EXPECT_EQ(screenshot(std::nullopt), std::nullopt);
    for (const QString name : {"", ".", "..", "a/b.png", "../session.json", "a:b.png"}) {
        EXPECT_EQ(screenshot(name), std::nullopt) << name.toStdString();
        EXPECT_EQ(store.evidenceURL(session.id, name), std::nullopt) << name.toStdString();
    }

    // A recording is a plain movie name, so that a hostile manifest cannot point at the session's
    // own files.
    auto recording = [&](std::optional<QString> name) {
        CaptureSession withRecording = session;
        withRecording.recordingFile = name;
        return store.recordingURL(withRecording);
    };
    EXPECT_EQ(recording("recording.mov"), folderOf(session.id) + "/recording.mov");
    EXPECT_EQ(recording("Clip.MP4"), folderOf(session.id) + "/Clip.MP4");
    for (const std::optional<QString>& name :
         {std::optional<QString>(), std::optional<QString>("session.json"), std::optional<QString>("images"),
          std::optional<QString>(".migration-backups"), std::optional<QString>("a/b.mov"),
          std::optional<QString>("a:b.mov"), std::optional<QString>("a\\b.mov"), std::optional<QString>("..")})
        EXPECT_EQ(recording(name), std::nullopt) << name.value_or("(none)").toStdString();
}

TEST_F(SessionStoreMediaTest, DeletingMediaIgnoresFailuresAndStaysInItsFolder)
{
    store.writeScreenshot("x", session.id, 1);
    store.writeEvidence("x", session.id, stepID, EvidenceFrameKind::stable);
    store.deleteScreenshot(session.id, "step-0001.png");
    store.deleteEvidence(session.id, lowerUuidText(stepID) + "-stable.png");
    store.deleteScreenshot(session.id, "missing.png");
    store.deleteScreenshot(session.id, "..");
    store.deleteEvidence(session.id, "../session.json");
    EXPECT_TRUE(entriesOf(store.imagesDirectory(session.id)).isEmpty());
    EXPECT_TRUE(entriesOf(store.evidenceDirectory(session.id)).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(store.manifestURL(session.id)));
}

TEST_F(SessionStoreMediaTest, DuplicatingCopiesTheMediaButHiddenAndUnsafeNames)
{
    CaptureSession source = session;
    source.recordingFile = QStringLiteral("recording.mov");
    CaptureSession copy = source;
    copy.id = uuidNumber(2);
    copy.name = QStringLiteral("Copy");
    const QString from = uuidText(session.id);
    put(from + "/images/step-0001.png", "source");
    put(from + "/images/.thumbnails/step-0001.png", "hidden");
    put(from + "/images/folder/inner.png", "inner");
    put(from + "/evidence/a-after.png", "frame");
    put(from + "/evidence/a:b.png", "unsafe");
    put(from + "/recording.mov", "movie");

    EXPECT_EQ(store.duplicateSession(source, copy).name, "Copy");
    const QString to = uuidText(copy.id);
    EXPECT_EQ(entriesOf(file(to + "/images")), (QStringList{"folder", "step-0001.png"}));
    EXPECT_EQ(readAll(file(to + "/images/step-0001.png")), "source");
    EXPECT_EQ(readAll(file(to + "/images/folder/inner.png")), "inner");
    EXPECT_EQ(entriesOf(file(to + "/evidence")), QStringList{"a-after.png"});
    EXPECT_EQ(readAll(store.recordingURL(copy.id, "recording.mov")), "movie");
    EXPECT_EQ(entriesOf(root()), (QStringList{from, to})) << "no work folder stays";
}

TEST_F(SessionStoreMediaTest, DuplicatingNeedsAMovieNameAndLeavesNothingWhenItFails)
{
    CaptureSession source = session;
    CaptureSession copy = source;
    for (const QString name : {"a/b.mov", "..", "session.json", "images"}) {
        source.recordingFile = name;
        copy.id = QUuid::createUuid();
        expectInvalidName([&] { store.duplicateSession(source, copy); });
        EXPECT_EQ(entriesOf(root()), QStringList{uuidText(session.id)});
    }

    // Neither media folders nor the movie are needed.
    QDir(store.imagesDirectory(session.id)).removeRecursively();
    source.recordingFile = QStringLiteral("missing.mov");
    copy.id = uuidNumber(2);
    store.duplicateSession(source, copy);
    EXPECT_EQ(entriesOf(store.directory(copy.id)), (QStringList{"evidence", "images", "session.json"}));
}

} // namespace
