#include "AtomicFile.h"
#include "FileSystem.h"
#include "FileWork.h"
#include "LibraryTestSupport.h"
#include "PendingEnrichments.h"
#include "WorkFileClaim.h"
#include "ZipArchive.h"
#include "ZipFixture.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <thread>
#include <zip.h>

using namespace qv;
using namespace qv::test;

namespace {

const QDateTime kMarch = utcDate(2026, 3, 9, 14, 5, 7, 250);
using Kind = ProjectPackageError::Kind;

struct PackagedEntry {
    QString path;
    int method;
};

// The entries of an archive as a plain reader sees them, in directory order.
std::vector<PackagedEntry> entriesOf(const QString& path)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    EXPECT_NE(archive, nullptr) << code;
    std::vector<PackagedEntry> entries;
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t status;
        zip_stat_index(archive, zip_uint64_t(i), 0, &status);
        entries.push_back({QString::fromUtf8(status.name), int(status.comp_method)});
    }
    zip_discard(archive);
    return entries;
}

QByteArray randomBytes(int size, unsigned seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator());
    return bytes;
}

class ProjectPackageTest : public LibraryTest {
protected:
    QString outside(const QString& name) const { return m_folder.path() + u'/' + name; }

    // A session of two steps sharing a screenshot name, with evidence, a recording (in capitals),
    // an orphaned screenshot and a migration backup that the package must leave out.
    CaptureSession storedSession()
    {
        CaptureSession session = librarySession(1, kMarch, kMarch, {"step-0002.png", "步骤-1.png", "step-0002.png"});
        session.schemaVersion = 1;
        session.steps[0].visualEvidence = StepVisualEvidence{
            .before = VisualEvidenceFrame("b-before.png", 1, VisualEvidenceSource::recording, 0.5),
            .after = VisualEvidenceFrame("a-after.png", 2, VisualEvidenceSource::recording, 0.5)};
        session.recordingFile = QStringLiteral("recording.MOV");
        store.create(session);
        writeAll(store.imagesDirectory(session.id) + QStringLiteral("/step-0002.png"), randomBytes(40000, 1));
        writeAll(store.imagesDirectory(session.id) + QString::fromUtf8("/步骤-1.png"), "png one");
        writeAll(store.imagesDirectory(session.id) + QStringLiteral("/orphan.png"), "orphan");
        writeAll(store.evidenceDirectory(session.id) + QStringLiteral("/b-before.png"), "before");
        writeAll(store.evidenceDirectory(session.id) + QStringLiteral("/a-after.png"), "after");
        writeAll(store.directory(session.id) + QStringLiteral("/recording.MOV"), "movie");
        put(uuidText(session.id) + QStringLiteral("/.migration-backups/session-v1.json"), "{}");
        return store.load(session.id);
    }

    // What the library root holds besides the sessions given.
    QStringList workEntries() const
    {
        QStringList names = FileSystem::entryNames(root()).value_or(QStringList());
        names.removeIf([](const QString& name) { return parseUuid(name).has_value(); });
        return names;
    }

    void expectImportRefused(const QString& package, Kind kind, const QString& name = {})
    {
        const QStringList before = FileSystem::entryNames(root()).value_or(QStringList());
        try {
            store.importProjectPackage(package);
            ADD_FAILURE() << "imported";
        } catch (const ProjectPackageError& error) {
            EXPECT_EQ(error.kind(), kind) << error.errorDescription().toStdString();
            EXPECT_EQ(error.name(), name);
        }
        EXPECT_EQ(FileSystem::entryNames(root()).value_or(QStringList()), before) << "the library is unchanged";
    }

    QString writePackage(const QString& name, const std::vector<RawZipEntry>& entries) const
    {
        const QString path = outside(name);
        writeAll(path, rawZip(entries));
        return path;
    }

    static RawZipEntry manifestEntry(const CaptureSession& session)
    {
        return {.name = "session.json", .data = SessionStore::encode(session)};
    }
};

TEST_F(ProjectPackageTest, ExportWritesTheManifestThenTheReferencedMediaInNameOrderDeflated)
{
    CaptureSession session = storedSession();
    session.name = QStringLiteral("Edited in memory");
    session.schemaVersion = 1;
    session.updatedAt = kMarch;
    const QString package = outside(QStringLiteral("guide.quillora"));
    const QStringList sessionFolder = FileSystem::entryNames(store.directory(session.id)).value_or(QStringList());
    store.exportProjectPackage(session, package);

    std::vector<QString> paths;
    for (const PackagedEntry& entry : entriesOf(package)) {
        paths.push_back(entry.path);
        EXPECT_EQ(entry.method, ZIP_CM_DEFLATE) << entry.path.toStdString();
    }
    EXPECT_EQ(paths, (std::vector<QString>{"session.json", "images/step-0002.png", QString::fromUtf8("images/步骤-1.png"),
                                           "evidence/a-after.png", "evidence/b-before.png", "recording.MOV"}));
    EXPECT_EQ(workEntries(), QStringList());
    EXPECT_EQ(FileSystem::entryNames(m_folder.path())->filter(QStringLiteral(".quillora-export-")), QStringList());
    EXPECT_EQ(FileSystem::entryNames(store.directory(session.id)).value_or(QStringList()), sessionFolder)
        << "the guide's folder is as it was";

    // The given session is what travels, not the stored one, and nothing is stamped.
    const CaptureSession imported = SessionStore(outside("Other")).importProjectPackage(package);
    EXPECT_EQ(imported.name, "Edited in memory");
    EXPECT_EQ(imported.schemaVersion, 1);
    EXPECT_EQ(imported.updatedAt, kMarch);
}

TEST_F(ProjectPackageTest, ExportThenImportGivesTheSameSessionAndMediaAndASecondImportANewId)
{
    const CaptureSession session = storedSession();
    const QString package = outside(QStringLiteral("guide.quillora"));
    store.exportProjectPackage(session, package);

    const SessionStore other(outside(QStringLiteral("Other")));
    const CaptureSession first = other.importProjectPackage(package);
    EXPECT_EQ(first.id, session.id);
    EXPECT_EQ(first.steps, session.steps);
    EXPECT_EQ(first.recordingFile, session.recordingFile);
    for (const QString& relative : {QStringLiteral("images/step-0002.png"), QString::fromUtf8("images/步骤-1.png"),
                                    QStringLiteral("evidence/a-after.png"), QStringLiteral("evidence/b-before.png"),
                                    QStringLiteral("recording.MOV")})
        EXPECT_EQ(readAll(other.directory(first.id) + u'/' + relative), readAll(store.directory(session.id) + u'/' + relative))
            << relative.toStdString();
    EXPECT_FALSE(QFileInfo::exists(other.imagesDirectory(first.id) + QStringLiteral("/orphan.png")));
    EXPECT_FALSE(QFileInfo::exists(other.directory(first.id) + QStringLiteral("/.migration-backups")));

    const QByteArray firstManifest = readAll(other.manifestURL(first.id));
    const CaptureSession second = other.importProjectPackage(package);
    EXPECT_NE(second.id, session.id);
    EXPECT_EQ(second.steps, session.steps);
    EXPECT_EQ(readAll(other.manifestURL(first.id)), firstManifest);
    EXPECT_EQ(other.loadAll().size(), 2u);
    EXPECT_EQ(FileSystem::entryNames(other.root())->filter(QStringLiteral(".import-")), QStringList());
}

// A guide whose work after its capture is still owed (it failed, or has not run) carries the note
// through a package, so that its import gets that work too; one that owes none carries no note.
TEST_F(ProjectPackageTest, TheNoteOfWorkOwedAfterTheCaptureTravelsWithThePackage)
{
    const CaptureSession session = storedSession();
    const SessionStore other(outside(QStringLiteral("Other")));
    for (const bool owed : {true, false}) {
        if (owed)
            PendingEnrichments(store).mark(session.id);
        else
            PendingEnrichments(store).clear(session.id);
        const QString package = outside(owed ? QStringLiteral("owed.quillora") : QStringLiteral("done.quillora"));
        store.exportProjectPackage(session, package);
        const CaptureSession imported = other.importProjectPackage(package);
        EXPECT_EQ(PendingEnrichments(other).isMarked(imported.id), owed) << (owed ? "owed" : "done");
        EXPECT_EQ(imported.steps, session.steps);
    }
}

TEST_F(ProjectPackageTest, ExportRefusesBadDestinationsAndFilesAndLeavesNothingBehind)
{
    CaptureSession session = storedSession();
    const QString folder = outside(QStringLiteral("folder.quillora"));
    QDir().mkpath(folder);
    const QString target = outside(QStringLiteral("target.txt"));
    writeAll(target, "keep");
    const QString link = outside(QStringLiteral("link.quillora"));
    QFile::link(target, link);
    const QString dangling = outside(QStringLiteral("dangling.quillora"));
    QFile::link(outside(QStringLiteral("nowhere")), dangling);
    for (const QString& destination : {folder, link, dangling}) {
        try {
            store.exportProjectPackage(session, destination);
            ADD_FAILURE() << destination.toStdString();
        } catch (const ProjectPackageError& error) {
            EXPECT_EQ(error.kind(), Kind::invalidDestination);
        }
    }
    EXPECT_EQ(readAll(target), "keep");
    EXPECT_EQ(FileSystem::entryType(dangling), FileSystem::EntryType::symbolicLink);

    // A regular file is replaced.
    const QString existing = outside(QStringLiteral("existing.quillora"));
    writeAll(existing, "old");
    store.exportProjectPackage(session, existing);
    EXPECT_EQ(entriesOf(existing).front().path, "session.json");

    // Missing, empty or linked media: refused, with the destination as it was.
    const QString screenshot = store.imagesDirectory(session.id) + QStringLiteral("/step-0002.png");
    const QByteArray screenshotBytes = readAll(screenshot);
    const QByteArray existingBytes = readAll(existing);
    const QStringList sessionFolder = FileSystem::entryNames(store.directory(session.id)).value_or(QStringList());
    auto expectRefused = [&](Kind kind) {
        try {
            store.exportProjectPackage(session, existing);
            ADD_FAILURE() << "exported";
        } catch (const ProjectPackageError& error) {
            EXPECT_EQ(error.kind(), kind);
        }
        EXPECT_EQ(readAll(existing), existingBytes);
        EXPECT_EQ(FileSystem::entryNames(m_folder.path())->filter(QStringLiteral(".quillora-export-")), QStringList());
        EXPECT_EQ(FileSystem::entryNames(store.directory(session.id)).value_or(QStringList()), sessionFolder);
    };
    QFile::remove(screenshot);
    expectRefused(Kind::invalidPackage);
    writeAll(screenshot, "");
    expectRefused(Kind::invalidPackage);
    QFile::remove(screenshot);
    QFile::link(target, screenshot);
    expectRefused(Kind::symbolicLink);
    QFile::remove(screenshot);
    writeAll(screenshot, screenshotBytes);

    // A newer manifest or an unsafe name is refused before anything is made.
    const QString fresh = outside(QStringLiteral("new/folder/guide.quillora"));
    CaptureSession newer = session;
    newer.schemaVersion = 3;
    EXPECT_THROW(store.exportProjectPackage(newer, fresh), ProjectPackageError);
    CaptureSession unsafe = session;
    unsafe.steps[0].screenshotFile = QStringLiteral("../escape.png");
    EXPECT_THROW(store.exportProjectPackage(unsafe, fresh), ProjectPackageError);
    EXPECT_FALSE(QFileInfo::exists(outside(QStringLiteral("new"))));

    // A session without a folder in the library has no pictures to pack.
    CaptureSession homeless = librarySession(2, kMarch, kMarch, {"shot.png"});
    EXPECT_THROW(store.exportProjectPackage(homeless, fresh), ProjectPackageError);
    EXPECT_FALSE(QFileInfo::exists(fresh));
}

TEST_F(ProjectPackageTest, AnExportRemovesWhatKilledExportsLeftBesideItsPackage)
{
    const CaptureSession session = storedSession();
    const QString id = QStringLiteral("0F2E4C6A-1B3D-4E5F-8A9B-0C1D2E3F4A5B");
    // A killed export's work folder with the archive writer's half file, and an archive of that name.
    QDir().mkpath(outside(".quillora-export-" + id));
    writeAll(outside(".quillora-export-" + id + "/package.Xa81Qz"), "half");
    writeAll(outside(".quillora-export-" + uuidText(uuidNumber(7))), "half");
    // Alike, but not the program's; a link of such a name; a running export's folder: they stay.
    const QStringList kept{".quillora-export-not-a-uuid", ".quillora-export-" + id.toLower(), "quillora-export-" + id};
    for (const QString& name : kept)
        writeAll(outside(name), "mine");
    QDir().mkpath(outside("mine"));
    writeAll(outside("mine/keep.txt"), "mine");
    const QString link = ".quillora-export-" + uuidText(uuidNumber(8));
    ASSERT_TRUE(QFile::link(outside("mine"), outside(link)));
    const QString running = ".quillora-export-" + uuidText(uuidNumber(9));
    const auto runningFolder = WorkFileClaim::makeFolder([&] { return outside(running); });

    const QStringList before = FileSystem::entryNames(m_folder.path()).value_or(QStringList());
    store.exportProjectPackage(session, outside("guide.quillora"));
    QStringList expected = before;
    expected.removeAll(".quillora-export-" + id);
    expected.removeAll(".quillora-export-" + uuidText(uuidNumber(7)));
    expected << "guide.quillora";
    expected.sort();
    QStringList entries = FileSystem::entryNames(m_folder.path()).value_or(QStringList());
    entries.sort();
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(readAll(outside("mine/keep.txt")), "mine");
    EXPECT_EQ(entriesOf(outside("guide.quillora")).front().path, "session.json");
}

TEST_F(ProjectPackageTest, TwoExportsOfOneSessionAtOnceEachPackTheirOwnManifest)
{
    const CaptureSession stored = storedSession();
    auto exportMany = [&](const QString& name) {
        CaptureSession session = stored;
        session.name = name;
        for (int round = 0; round < 15; ++round)
            store.exportProjectPackage(session, outside(name + QString::number(round)));
    };
    std::thread first(exportMany, QStringLiteral("first"));
    std::thread second(exportMany, QStringLiteral("second"));
    first.join();
    second.join();
    const SessionStore other(outside(QStringLiteral("Other")));
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")}) {
        for (int round = 0; round < 15; ++round)
            EXPECT_EQ(other.importProjectPackage(outside(name + QString::number(round))).name, name);
    }
}

TEST_F(ProjectPackageTest, ImportsOfOnePackageAtOnceEachAddTheirOwnSession)
{
    const QString package = outside(QStringLiteral("guide.quillora"));
    store.exportProjectPackage(storedSession(), package);
    const SessionStore other(outside(QStringLiteral("Other")));
    std::vector<QUuid> ids[2];
    auto importMany = [&](std::vector<QUuid>& into) {
        for (int round = 0; round < 8; ++round) {
            try {
                into.push_back(other.importProjectPackage(package).id);
            } catch (const Error& error) {
                ADD_FAILURE() << error.what();
            }
        }
    };
    std::thread first(importMany, std::ref(ids[0]));
    std::thread second(importMany, std::ref(ids[1]));
    first.join();
    second.join();
    QSet<QUuid> distinct(ids[0].begin(), ids[0].end());
    distinct.unite(QSet<QUuid>(ids[1].begin(), ids[1].end()));
    EXPECT_EQ(distinct.size(), 16);
    EXPECT_EQ(other.loadAll().size(), 16u);
    for (const QUuid& id : distinct)
        EXPECT_EQ(other.load(id).id, id);
}

TEST_F(ProjectPackageTest, WorkBesideTheCleanUpOfKilledRunsIsNeverTakenForTheirLeftovers)
{
    // A package handed over at launch is imported, its guide saved and exported, while the start
    // clears what killed runs left.
    const QString package = outside(QStringLiteral("guide.quillora"));
    store.exportProjectPackage(storedSession(), package);
    const SessionStore other(outside(QStringLiteral("Other")));
    std::atomic<bool> importing = true;
    std::thread cleaner([&] {
        while (importing)
            other.removeLeftovers();
    });
    int failures = 0;
    for (int round = 0; round < 60; ++round) {
        try {
            const CaptureSession imported = other.importProjectPackage(package);
            other.save(imported);
            other.exportProjectPackage(imported, outside(QStringLiteral("again.quillora")));
        } catch (const Error& error) {
            if (++failures == 1)
                ADD_FAILURE() << error.what();
        }
    }
    importing = false;
    cleaner.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(other.loadAll().size(), 60u - std::size_t(failures));
}

TEST_F(ProjectPackageTest, HostileArchivesAreRefusedBeforeTheLibraryChanges)
{
    CaptureSession session = librarySession(5, kMarch, kMarch, {"shot.png"});
    const RawZipEntry manifest = manifestEntry(session);
    const RawZipEntry shot{.name = "images/shot.png", .data = "png"};
    auto withManifest = [&](const CaptureSession& changed) { return manifestEntry(changed); };
    CaptureSession newer = session;
    newer.schemaVersion = 3;
    CaptureSession jpeg = session;
    jpeg.steps[0].screenshotFile = QStringLiteral("shot.jpg");
    CaptureSession escaping = session;
    escaping.steps[0].screenshotFile = QStringLiteral("../shot.png");
    CaptureSession truncated = session;
    truncated.steps[0].screenshotFile = QStringLiteral("..") + QChar(0) + QStringLiteral(".png");
    CaptureSession avi = session;
    avi.recordingFile = QStringLiteral("movie.avi");

    struct Case {
        const char* what;
        std::vector<RawZipEntry> entries;
        Kind kind;
        QString name;
    };
    const Case cases[] = {
        {"parent segment", {manifest, {.name = "../x", .data = "x"}}, Kind::unsafeFileName, "../x"},
        {"backslash", {manifest, {.name = "a\\b", .data = "x"}}, Kind::unsafeFileName, "a\\b"},
        {"absolute", {manifest, {.name = "/abs", .data = "x"}}, Kind::unsafeFileName, "/abs"},
        {"drive", {manifest, {.name = "c:x", .data = "x"}}, Kind::unsafeFileName, "c:x"},
        {"dot segment", {manifest, {.name = "images/./shot.png", .data = "x"}}, Kind::unsafeFileName, "images/./shot.png"},
        {"empty path", {manifest, {.name = "", .data = "x"}}, Kind::unsafeFileName, ""},
        {"duplicate", {manifest, shot, shot}, Kind::unsafeFileName, "images/shot.png"},
        {"link", {manifest, {.name = "images/shot.png", .data = "/etc/passwd", .unixMode = 0120777}},
         Kind::symbolicLink, "images/shot.png"},
        {"over 4 GiB declared",
         {manifest, {.name = "a", .declaredSize = 2'147'483'648u}, {.name = "b", .declaredSize = 2'147'483'649u}},
         Kind::expandedSizeLimit, {}},
        {"sizes overflowing",
         {manifest, {.name = "a", .declaredSize = ~0ull}, {.name = "b", .declaredSize = ~0ull}},
         Kind::expandedSizeLimit, {}},
        {"file, then a child of it", {manifest, shot, {.name = "extra", .data = "x"}, {.name = "extra/child", .data = "x"}},
         Kind::invalidPackage, {}},
        {"child, then a file in its folder's place",
         {manifest, shot, {.name = "extra/child", .data = "x"}, {.name = "extra", .data = "x"}}, Kind::invalidPackage, {}},
        {"file, then a folder of its name", {manifest, shot, {.name = "extra", .data = "x"}, {.name = "extra/"}},
         Kind::invalidPackage, {}},
        {"no manifest", {shot}, Kind::invalidPackage, {}},
        {"manifest is a folder", {{.name = "session.json/"}, shot}, Kind::invalidPackage, {}},
        {"newer manifest", {withManifest(newer), shot}, Kind::unsupportedSchemaVersion, {}},
        {"jpeg screenshot", {withManifest(jpeg), {.name = "images/shot.jpg", .data = "x"}}, Kind::invalidPackage, {}},
        {"escaping screenshot name", {withManifest(escaping), shot}, Kind::unsafeFileName, "../shot.png"},
        {"name cut short by a NUL", {withManifest(truncated), shot}, Kind::unsafeFileName, truncated.steps[0].screenshotFile.value()},
        {"avi recording", {withManifest(avi), shot, {.name = "movie.avi", .data = "x"}}, Kind::invalidPackage, {}},
        {"missing screenshot", {manifest}, Kind::invalidPackage, {}},
        {"empty screenshot", {manifest, {.name = "images/shot.png"}}, Kind::invalidPackage, {}},
        {"content past its declared size",
         {manifest, {.name = "images/shot.png", .data = QByteArray(1 << 20, '\0'), .deflate = true, .declaredSize = 100}},
         Kind::invalidPackage, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        expectImportRefused(writePackage(QStringLiteral("hostile.quillora"), test.entries), test.kind, test.name);
    }

    // The entry count is checked before any entry; exactly 10,000 passes that check.
    std::vector<RawZipEntry> many(10'001);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i].name = "f" + QByteArray::number(qulonglong(i));
    expectImportRefused(writePackage(QStringLiteral("many.quillora"), many), Kind::tooManyFiles);
    many.pop_back();
    expectImportRefused(writePackage(QStringLiteral("many.quillora"), many), Kind::invalidPackage);

    // Exactly 4 GiB declared passes the size check; the lie is caught while reading.
    const QString fourGiB = writePackage(
        QStringLiteral("exact.quillora"),
        {manifest, {.name = "a", .declaredSize = 2'147'483'648u},
         {.name = "b", .declaredSize = 2'147'483'648u - std::uint64_t(manifest.data.size())}});
    expectImportRefused(fourGiB, Kind::invalidPackage);
}

TEST_F(ProjectPackageTest, EntriesAreReadToTheirEndAndOnlyRegularFilesAreImported)
{
    const CaptureSession session = librarySession(5, kMarch, kMarch, {"shot.png"});
    // A checksum that does not match the content is found only by reading the entry to its end.
    const QString corrupt = outside(QStringLiteral("crc.quillora"));
    writeAll(corrupt, rawZip({manifestEntry(session), {.name = "images/shot.png", .data = "png", .crc = 1234}}));
    EXPECT_THROW(store.importProjectPackage(corrupt), ZipError);

    const QString notZip = outside(QStringLiteral("text.quillora"));
    writeAll(notZip, "just text");
    EXPECT_THROW(store.importProjectPackage(notZip), ZipError);
    EXPECT_THROW(store.importProjectPackage(outside(QStringLiteral("missing.quillora"))), FileError);

    const QString good = outside(QStringLiteral("good.vantrell"));
    writeAll(good, rawZip({manifestEntry(session), {.name = "images/shot.png", .data = "png"}}));
    const QString link = outside(QStringLiteral("link.quillora"));
    QFile::link(good, link);
    expectImportRefused(link, Kind::invalidPackage);
    expectImportRefused(m_folder.path(), Kind::invalidPackage);
    EXPECT_EQ(workEntries(), QStringList());

    // Folder entries, a doubled "/" and extra files are accepted; only referenced files arrive.
    writeAll(good, rawZip({{.name = "images/"}, manifestEntry(session), {.name = "images//shot.png", .data = "png"},
                           {.name = "extra/notes.txt", .data = "extra"}}));
    const CaptureSession imported = store.importProjectPackage(good);
    EXPECT_EQ(readAll(store.imagesDirectory(imported.id) + QStringLiteral("/shot.png")), "png");
    EXPECT_EQ(FileSystem::entryNames(store.directory(imported.id))->size(), 3) << "manifest, images, evidence";
    EXPECT_EQ(workEntries(), QStringList());
}

TEST_F(ProjectPackageTest, ALowerCaseTwinOfTheIdInTheLibraryGivesTheImportANewId)
{
    CaptureSession session = librarySession(5, kMarch, kMarch, {"shot.png"});
    session.id = QUuid::fromString(u"ABCDEF01-2345-4678-9ABC-DEF012345678");
    put(lowerUuidText(session.id) + QStringLiteral("/session.json"), "not readable");
    const QString package = outside(QStringLiteral("twin.quillora"));
    writeAll(package, rawZip({manifestEntry(session), {.name = "images/shot.png", .data = "png"}}));
    EXPECT_NE(store.importProjectPackage(package).id, session.id);
    EXPECT_EQ(readAll(file(lowerUuidText(session.id) + QStringLiteral("/session.json"))), "not readable");
}

// Damaged copies of real packages, as a fuzzer would make them: each import either succeeds or
// fails with one of the program's errors, and never leaves a work folder behind.
TEST_F(ProjectPackageTest, DamagedPackagesFailCleanly)
{
    const CaptureSession session = storedSession();
    const QString valid = outside(QStringLiteral("valid.quillora"));
    store.exportProjectPackage(session, valid);
    std::vector<QByteArray> corpus{readAll(valid),
                                   rawZip({manifestEntry(session), {.name = "images/step-0002.png", .data = "x"}})};
    std::mt19937 generator(20260309);
    const SessionStore other(outside(QStringLiteral("Other")));
    const QString damaged = outside(QStringLiteral("damaged.quillora"));
    int imported = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = corpus[std::size_t(round) % corpus.size()];
        if (round % 5 == 0) {
            bytes.truncate(qsizetype(generator() % std::uint32_t(bytes.size())));
        } else {
            for (int flip = 0; flip < 1 + round % 4; ++flip)
                bytes[qsizetype(generator() % std::uint32_t(bytes.size()))] = char(generator());
        }
        writeAll(damaged, bytes);
        try {
            other.importProjectPackage(damaged);
            ++imported;
        } catch (const Error&) {
            // Refused: what matters is how.
        }
    }
    EXPECT_EQ(FileSystem::entryNames(other.root())->filter(QStringLiteral(".import-")), QStringList());
    EXPECT_EQ(int(other.loadAll().size()), imported);
}

} // namespace

TEST_F(ProjectPackageTest, WorkStoppedHalfwayLeavesNothingHalfMadeAndWorkDoneCountsToTheEnd)
{
    CaptureSession session = storedSession();
    // A movie of a few chunks, so that the work stops in its middle.
    writeAll(store.directory(session.id) + QStringLiteral("/recording.MOV"), randomBytes(3 * 1024 * 1024 + 5, 2));
    const QString package = outside(QStringLiteral("guide.quillora"));
    // Work that is stopped once a third of it is done, as Cancel would stop it.
    struct StoppedAThird {
        std::stop_source stop;
        FileWork work()
        {
            return FileWork(stop.get_token(), [this](double done) {
                if (done > 0.33)
                    stop.request_stop();
            });
        }
    };

    // The store follows the file work current on its thread.
    const auto within = [](const FileWork& work, const std::function<void()>& task) {
        const FileWork::Scope current(work);
        task();
    };
    StoppedAThird stoppedExport;
    EXPECT_THROW(within(stoppedExport.work(), [&] { store.exportProjectPackage(session, package); }), FileWorkStopped);
    EXPECT_FALSE(QFileInfo::exists(package));
    EXPECT_EQ(FileSystem::entryNames(m_folder.path())->filter(QStringLiteral(".quillora-export-")), QStringList());

    std::vector<double> told;
    within(FileWork({}, [&](double done) { told.push_back(done); }), [&] { store.exportProjectPackage(session, package); });
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::ranges::is_sorted(told));
    EXPECT_DOUBLE_EQ(told.back(), 1.0);

    const SessionStore other(outside(QStringLiteral("Other")));
    StoppedAThird stoppedImport;
    EXPECT_THROW(within(stoppedImport.work(), [&] { other.importProjectPackage(package); }), FileWorkStopped);
    EXPECT_EQ(FileSystem::entryNames(other.root()).value_or(QStringList()), QStringList())
        << "no session and no work folder";
    told.clear();
    CaptureSession imported;
    within(FileWork({}, [&](double done) { told.push_back(done); }), [&] { imported = other.importProjectPackage(package); });
    ASSERT_FALSE(told.empty());
    EXPECT_DOUBLE_EQ(told.back(), 1.0);

    // A duplicate: not in the library before it is whole, and gone when stopped.
    CaptureSession copy = session;
    copy.id = QUuid::createUuid();
    StoppedAThird stoppedCopy;
    EXPECT_THROW(within(stoppedCopy.work(), [&] { store.duplicateSession(session, copy); }), FileWorkStopped);
    EXPECT_EQ(workEntries(), QStringList());
    EXPECT_EQ(store.loadAll().size(), 1u);
    std::vector<std::size_t> listedMeanwhile;
    within(FileWork({}, [&](double) { listedMeanwhile.push_back(store.loadAll().size()); }),
           [&] { store.duplicateSession(session, copy); });
    ASSERT_FALSE(listedMeanwhile.empty());
    EXPECT_EQ(std::ranges::count(listedMeanwhile, 1u), std::ptrdiff_t(listedMeanwhile.size())) << "a half-made copy was listed";
    EXPECT_EQ(store.loadAll().size(), 2u);
    EXPECT_EQ(readAll(store.directory(copy.id) + QStringLiteral("/recording.MOV")),
              readAll(store.directory(session.id) + QStringLiteral("/recording.MOV")));
    EXPECT_EQ(readAll(other.directory(imported.id) + QStringLiteral("/recording.MOV")),
              readAll(store.directory(session.id) + QStringLiteral("/recording.MOV")));
}
