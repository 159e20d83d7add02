#include "library/LibraryModel.h"
#include "LibraryTestSupport.h"

#include "ExampleProjectCatalog.h"
#include "PendingEnrichments.h"
#include "SessionIds.h"
#include "TestEnvironment.h"
#include "UuidText.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <map>

namespace qv {
namespace {

using test::LibraryFolder;
using test::session;
using test::step;

class LibraryModelTest : public ::testing::Test {
protected:
    LibraryFolder folder;
    QStringList revealed;

    std::unique_ptr<LibraryModel> model()
    {
        return test::loadedLibrary(folder.store(), [this](const QString& path) { revealed.append(path); });
    }
    CaptureSession stored(const QUuid& id) const { return folder.store().load(id); }
};

TEST_F(LibraryModelTest, ListsTheStoreNewestFirst)
{
    const CaptureSession older = folder.add(session("Older", 10));
    const CaptureSession newer = folder.add(session("Newer", 1));
    const auto library = model();
    ASSERT_EQ(library->sessions().size(), 2u);
    EXPECT_EQ(library->sessions()[0].id, newer.id);
    EXPECT_EQ(library->sessions()[1].id, older.id);
}

TEST_F(LibraryModelTest, TheFirstReadingArrivesFromTheBackgroundAndAReloadAskedMeanwhileFollowsIt)
{
    folder.add(session("First", 2));
    test::HeldReading held;
    LibraryModel library(folder.store(), [](const QString&) {}, held.preparation());
    std::vector<std::size_t> shown;
    QObject::connect(&library, &LibraryModel::sessionsChanged, [&] { shown.push_back(library.sessions().size()); });
    ASSERT_TRUE(test::waitUntil([&] { return held.listed(); }));
    EXPECT_FALSE(library.isLoaded()); // nothing was read on this thread
    EXPECT_TRUE(library.sessions().empty());
    folder.add(session("Arrived meanwhile", 1));
    library.reload();
    EXPECT_FALSE(library.isLoaded());
    held.release();

    ASSERT_TRUE(test::waitUntil([&] { return library.sessions().size() == 2; }));
    EXPECT_TRUE(library.isLoaded());
    EXPECT_EQ(shown, (std::vector<std::size_t>{1, 2})) << "the held reading, then the reload asked meanwhile";
}

// A library larger than the first guides the first reading tells, its folders in no order of date.
std::vector<CaptureSession> manyGuides(int count)
{
    std::vector<CaptureSession> guides;
    for (int i = 0; i < count; ++i)
        guides.push_back(session(QStringLiteral("Guide %1").arg(i), i * 37 % count));
    return guides;
}

TEST_F(LibraryModelTest, TheFirstReadingShowsTheNewestGuidesFirstAndEndsWithExactlyTheWholeLibrary)
{
    folder.addMany(manyGuides(100));
    LibraryModel library(folder.store(), [](const QString&) {});
    std::vector<std::vector<QUuid>> shownWhileReading;
    QObject::connect(&library, &LibraryModel::sessionsChanged, [&] {
        if (!library.isLoaded())
            shownWhileReading.push_back(test::idsOf(library.sessions()));
    });
    ASSERT_TRUE(test::waitUntil([&] { return library.isLoaded(); }, std::chrono::minutes(1)));
    const std::vector<QUuid> whole = test::idsOf(library.sessions());
    EXPECT_EQ(whole, test::idsOf(folder.store().listSummaries().summaries()));
    ASSERT_FALSE(shownWhileReading.empty()) << "the newest guides show before the whole library is read";
    for (const std::vector<QUuid>& shown : shownWhileReading) {
        EXPECT_FALSE(shown.empty());
        EXPECT_LT(shown.size(), whole.size());
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), whole.begin())) << "cards shown keep their places";
    }
}

TEST_F(LibraryModelTest, AnEditOfAGuideShownWhileTheLibraryIsReadIsNotUndoneByTheRestOfTheReading)
{
    // Large enough that more of the first guides, read before the edit, arrive after it.
    folder.addMany(manyGuides(150));
    test::HeldReading held;
    LibraryModel library(folder.store(), [](const QString&) {}, held.preparation());
    QUuid edited;
    std::vector<QString> namesSince;
    QObject::connect(&library, &LibraryModel::sessionsChanged, [&] {
        if (edited.isNull() && !library.sessions().empty()) {
            // As soon as the first guides show, with the rest of the reading still to come.
            edited = library.sessions().front().id;
            library.rename(edited, "Renamed while reading");
        } else if (const SessionSummary* shown = library.session(edited)) {
            namesSince.push_back(shown->name);
        }
    });
    ASSERT_TRUE(test::waitUntil([&] { return held.listed() && !edited.isNull(); }, std::chrono::minutes(1)));
    held.release();

    ASSERT_TRUE(test::waitUntil([&] { return library.isLoaded(); }, std::chrono::minutes(1)));
    EXPECT_EQ(library.sessions().size(), 150u);
    EXPECT_EQ(library.session(edited)->name, "Renamed while reading");
    ASSERT_FALSE(namesSince.empty());
    for (const QString& name : namesSince)
        EXPECT_EQ(name, "Renamed while reading");
}

TEST_F(LibraryModelTest, AGuideDeletedWhileTheLibraryIsReadLeavesAtOnceAndIsNotBroughtBack)
{
    folder.addMany(manyGuides(150));
    test::HeldReading held;
    LibraryModel library(folder.store(), [](const QString&) {}, held.preparation());
    QUuid deleted;
    bool shownAfterDeletion = false;
    QObject::connect(&library, &LibraryModel::sessionsChanged, [&] {
        if (deleted.isNull() && !library.sessions().empty()) {
            // As soon as the first guides show, with more of them read before the deletion to come.
            deleted = library.sessions().front().id;
            folder.store().deleteSession(deleted);
            library.reloadAfterDeleting(deleted);
            EXPECT_FALSE(library.session(deleted)) << "gone at once";
        } else if (library.session(deleted)) {
            shownAfterDeletion = true;
        }
    });
    ASSERT_TRUE(test::waitUntil([&] { return held.listed() && !deleted.isNull(); }, std::chrono::minutes(1)));
    held.release();

    ASSERT_TRUE(test::waitUntil([&] { return library.isLoaded(); }, std::chrono::minutes(1)));
    EXPECT_EQ(library.sessions().size(), 149u);
    EXPECT_FALSE(shownAfterDeletion);
}

// A step as captures make them, with everything a click records.
CaptureStep recordedStep(int ordinal)
{
    CaptureStep recorded = step(QStringLiteral("Click “Save changes” in the toolbar %1").arg(ordinal),
                                QStringLiteral("step-%1.png").arg(ordinal, 4, 10, QLatin1Char('0')));
    recorded.target = {.label = "Save changes", .role = "AXButton", .roleDescription = "button",
                       .identifier = "save-button", .isEnabled = true, .ancestryLabels = {"Toolbar", "Document window"},
                       .appName = "Text Editor", .bundleID = "org.example.editor", .windowTitle = "notes.txt",
                       .elementFrame = QRectF(640.5, 88, 96, 28)};
    recorded.caption = "Saves the document so that the changes are kept, with a sentence or two more.";
    recorded.intelligence = StepIntelligence(IntelligenceSource::local, 0.82, "Changes the document", "the Save button",
                                             "the document is saved", std::nullopt,
                                             {IntelligenceEvidenceSource::accessibility});
    recorded.annotations = {Annotation{.id = QUuid::createUuid(), .kind = AnnotationKind::arrow,
                                       .start = QPointF(100, 100), .end = QPointF(600, 180)}};
    return recorded;
}

TEST_F(LibraryModelTest, AThousandGuidesOfFiftyStepsTakeAFewMegabytes)
{
    std::vector<CaptureStep> steps;
    for (int ordinal = 1; ordinal <= 50; ++ordinal)
        steps.push_back(recordedStep(ordinal));
    // One manifest in a thousand folders: each takes its identity from its folder.
    const QByteArray manifest = SessionStore::encode(session("Guide", 0, {"Docs", "Team"}, steps));
    for (int i = 0; i < 1000; ++i) {
        const QString guideFolder = folder.store().root() + u'/' + uuidText(QUuid::createUuid());
        ASSERT_TRUE(QDir().mkpath(guideFolder));
        test::writeAll(guideFolder + "/session.json", manifest);
    }
    const std::size_t before = test::heapBytesInUse();
    const auto library = model();
    ASSERT_EQ(library->sessions().size(), 1000u);
    const std::size_t held = test::heapBytesInUse() - before;
    // Whole guides would hold hundreds of megabytes; the program's budget leaves the library 80.
    EXPECT_LT(held, std::size_t(24) << 20) << held / 1024 << " KiB";
}

TEST_F(LibraryModelTest, ABackgroundReloadNeverUndoesAnEditMadeWhileItRan)
{
    const CaptureSession guide = folder.add(session("Guide"));
    const auto library = model();
    folder.add(session("Arrived", 1));
    QSignalSpy changes(library.get(), &LibraryModel::sessionsChanged);
    library->reloadInBackground();
    library->rename(guide.id, "Renamed meanwhile"); // saved before the first reading is shown
    ASSERT_TRUE(test::waitUntil([&] { return library->sessions().size() == 2; }));
    EXPECT_EQ(library->session(guide.id)->name, "Renamed meanwhile");
    EXPECT_EQ(changes.count(), 2); // the rename, then the second reading
}

TEST_F(LibraryModelTest, TagsAreMergedAcrossLetterCaseWithTheNewestSpellingAndSortedByValue)
{
    folder.add(session("New", 1, {"Work", "tag10", "Straße"}));
    folder.add(session("Old", 5, {"work", "", "tag2", "STRASSE"}));
    const auto library = model();
    EXPECT_EQ(library->allTags(), (QStringList{"Straße", "tag2", "tag10", "Work"}));
    EXPECT_EQ(library->sessionCount("WORK"), 2);
    EXPECT_EQ(library->sessionCount("strasse"), 2);
    EXPECT_EQ(library->sessionCount(" work"), 0); // taken as typed
    const auto counts = library->tagCounts();
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts.back(), std::make_pair(QStringLiteral("Work"), 2));
}

TEST_F(LibraryModelTest, TagEditsAreTrimmedCaseBlindAndSaved)
{
    const CaptureSession guide = folder.add(session("Guide", 0, {"Docs"}));
    const auto library = model();
    QSignalSpy changes(library.get(), &LibraryModel::sessionsChanged);

    library->addTag("  Release \n", guide.id);
    EXPECT_EQ(stored(guide.id).tags, (QStringList{"Docs", "Release"}));
    library->addTag("RELEASE", guide.id); // nothing added, but still saved and replaced
    EXPECT_EQ(stored(guide.id).tags, (QStringList{"Docs", "Release"}));
    EXPECT_EQ(changes.count(), 2);

    library->removeTag("docs", guide.id);
    EXPECT_EQ(library->sessions()[0].tags, QStringList{"Release"});
    EXPECT_EQ(stored(guide.id).tags, QStringList{"Release"});
}

TEST_F(LibraryModelTest, RenameTrimsMarksTheAuthorAndIgnoresBlankNames)
{
    CaptureSession guide = session("Generated");
    guide.nameIntelligenceSource = IntelligenceSource::local;
    guide = folder.add(guide);
    const auto library = model();
    QSignalSpy changes(library.get(), &LibraryModel::sessionsChanged);

    library->rename(guide.id, " \n\t ");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(stored(guide.id).nameIntelligenceSource, IntelligenceSource::local);

    library->rename(guide.id, "Generated");
    EXPECT_EQ(stored(guide.id).nameIntelligenceSource, IntelligenceSource::author);

    library->rename(guide.id, "  Ship a release  ");
    EXPECT_EQ(library->sessions()[0].name, "Ship a release");
    EXPECT_EQ(stored(guide.id).name, "Ship a release");
}

TEST_F(LibraryModelTest, PinAndKeepDraftAreSavedAndUnknownIdsDoNothing)
{
    CaptureSession draft = session("Draft");
    draft.isFinished = false;
    draft = folder.add(draft);
    const auto library = model();
    EXPECT_EQ(library->interruptedDrafts().size(), 1u);

    library->togglePinned(draft.id);
    library->keepDraft(draft.id);
    EXPECT_TRUE(stored(draft.id).isPinned);
    EXPECT_TRUE(stored(draft.id).isFinished);
    EXPECT_TRUE(library->interruptedDrafts().empty());

    QSignalSpy changes(library.get(), &LibraryModel::sessionsChanged);
    library->togglePinned(QUuid::createUuid());
    library->rename(QUuid::createUuid(), "Name");
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(LibraryModelTest, AnEditThatCannotBeSavedLeavesTheListAsStored)
{
    const CaptureSession guide = folder.add(session("Guide"));
    const auto library = model();
    ASSERT_TRUE(QDir(folder.store().directory(guide.id)).removeRecursively());
    library->rename(guide.id, "Renamed");
    EXPECT_EQ(library->sessions()[0].name, "Guide");
}

TEST_F(LibraryModelTest, EditsAndCopiesStartFromWhatIsStoredNotFromAnOlderList)
{
    const CaptureSession guide = folder.add(session("Guide", 1, {"Old"}));
    const auto library = model();
    CaptureSession edited = stored(guide.id); // an editor saves before the library reads again
    edited.steps.push_back(step("Added in the editor"));
    edited.tags = {"Edited"};
    folder.store().save(edited);

    library->rename(guide.id, "Renamed");
    library->togglePinned(guide.id);
    library->addTag("Extra", guide.id);

    const CaptureSession now = stored(guide.id);
    EXPECT_EQ(now.name, "Renamed");
    EXPECT_TRUE(now.isPinned);
    EXPECT_EQ(now.steps.size(), edited.steps.size());
    EXPECT_EQ(now.tags, (QStringList{"Edited", "Extra"}));
    EXPECT_EQ(library->session(guide.id)->tags, now.tags);

    library->duplicate(SessionSummary::of(guide)); // the caller's copy predates the editor's save
    ASSERT_TRUE(test::waitUntil([&] { return library->fileWork().isIdle(); }));
    ASSERT_EQ(library->sessions().size(), 2u);
    EXPECT_EQ(library->sessions()[0].name, "Renamed copy");
    EXPECT_EQ(stored(library->sessions()[0].id).steps.size(), edited.steps.size());
}

TEST_F(LibraryModelTest, RemovingATagEverywhereSavesOnlyTheSessionsThatCarriedIt)
{
    const CaptureSession a = folder.add(session("A", 1, {"Draft", "Keep"}));
    const CaptureSession b = folder.add(session("B", 2, {"draft"}));
    const CaptureSession c = folder.add(session("C", 3, {"Other"}));
    const QDateTime untouched = stored(c.id).updatedAt;
    const auto library = model();

    library->removeTagEverywhere("DRAFT");
    EXPECT_EQ(stored(a.id).tags, QStringList{"Keep"});
    EXPECT_TRUE(stored(b.id).tags.isEmpty());
    EXPECT_EQ(stored(c.id).updatedAt, untouched);
    EXPECT_EQ(library->allTags(), (QStringList{"Keep", "Other"}));
}

TEST_F(LibraryModelTest, DuplicateCopiesEveryFileUnderNewIds)
{
    CaptureSession source = session("Guide", 5, {"Docs"}, {step("Click Save"), step("Type")});
    source.isPinned = true;
    source.isFinished = false;
    source.recordingFile = "recording.mov";
    source = folder.add(source, true);
    const QUuid stepID = source.steps[1].id;
    folder.store().writeEvidence(test::pngOf(QSize(8, 8)), source.id, stepID, EvidenceFrameKind::after);
    test::writeAll(folder.store().recordingURL(source.id, "recording.mov"), "movie");
    const auto library = model();

    library->duplicate(SessionSummary::of(source));
    ASSERT_TRUE(test::waitUntil([&] { return library->fileWork().isIdle(); }));

    ASSERT_EQ(library->sessions().size(), 2u);
    const CaptureSession copy = stored(library->sessions()[0].id);
    EXPECT_NE(copy.id, source.id);
    EXPECT_EQ(copy.name, "Guide copy");
    EXPECT_EQ(copy.nameIntelligenceSource, IntelligenceSource::author);
    EXPECT_TRUE(copy.isFinished);
    EXPECT_FALSE(copy.isPinned);
    EXPECT_EQ(copy.tags, QStringList{"Docs"});
    ASSERT_EQ(copy.steps.size(), 2u);
    EXPECT_EQ(copy.steps[1].id, stepID);
    const auto screenshot = folder.store().screenshotURL(copy.id, copy.steps[0]);
    ASSERT_TRUE(screenshot);
    EXPECT_EQ(test::readAll(*screenshot), test::readAll(*folder.store().screenshotURL(source.id, source.steps[0])));
    EXPECT_EQ(QDir(folder.store().evidenceDirectory(copy.id)).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(test::readAll(folder.store().recordingURL(copy.id, "recording.mov")), "movie");
    // The source is as it was.
    EXPECT_TRUE(stored(source.id).isPinned);
}

// A guide still owed the work after its capture (its marks over sensitive text) hands that debt on
// to its copy, which is told to the library's owner; one owed nothing hands nothing on.
TEST_F(LibraryModelTest, ACopyOwesTheWorkAfterTheCaptureItsSourceOwes)
{
    const CaptureSession owing = folder.add(session("Owing", 0, {}, {step("Click Save")}), true);
    const CaptureSession settled = folder.add(session("Settled", 1, {}, {step("Click Open")}), true);
    const PendingEnrichments pending(folder.store());
    pending.mark(owing.id);
    const auto library = model();
    QSignalSpy duplicated(library.get(), &LibraryModel::duplicated);
    for (const CaptureSession& source : {owing, settled})
        library->duplicate(SessionSummary::of(source));
    ASSERT_TRUE(test::waitUntil([&] { return duplicated.count() == 2; }));
    ASSERT_EQ(library->sessions().size(), 4u);
    std::map<QString, bool> owes;
    for (const SessionSummary& listed : library->sessions())
        owes[listed.name] = pending.isMarked(listed.id);
    EXPECT_EQ(owes, (std::map<QString, bool>{{"Owing", true}, {"Owing copy", true}, {"Settled", false},
                                             {"Settled copy", false}}));
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(duplicated.at(i).at(0).value<QUuid>().isNull());
}

TEST_F(LibraryModelTest, AFailedDuplicateLeavesNothingBehind)
{
    CaptureSession source = session("Guide");
    source.recordingFile = "../outside.mov"; // not a plain name: the copy of the recording fails
    source = folder.add(source);
    const auto library = model();
    library->duplicate(SessionSummary::of(source));
    ASSERT_TRUE(test::waitUntil([&] { return library->fileWork().isIdle(); }));
    ASSERT_EQ(library->sessions().size(), 1u);
    EXPECT_EQ(folder.store().listSummaries().folders().size(), 1u);

    // A recording that is merely missing is no failure.
    source.recordingFile = "missing.mov";
    folder.store().save(source);
    library->reload();
    library->duplicate(library->sessions()[0]);
    ASSERT_TRUE(test::waitUntil([&] { return library->fileWork().isIdle(); }));
    EXPECT_EQ(library->sessions().size(), 2u);
}

TEST_F(LibraryModelTest, ThumbnailsAreDecodedInTheBackgroundAtCardSizeAndCached)
{
    const SessionSummary guide = SessionSummary::of(folder.add(session("Guide", 0, {}, {step("Click")}), true));
    const auto library = model();
    QSignalSpy ready(library.get(), &LibraryModel::thumbnailReady);

    EXPECT_FALSE(library->thumbnail(guide).has_value()); // not yet
    ASSERT_TRUE(test::waitUntil([&] { return ready.count() == 1; }));
    EXPECT_EQ(ready.at(0).at(0).value<QUuid>(), guide.id);
    const std::optional<QImage> picture = library->thumbnail(guide);
    ASSERT_TRUE(picture);
    // A 320 x 200 screenshot covering the 300 x 188 card box.
    EXPECT_EQ(picture->size(), QSize(301, 188));
    EXPECT_EQ(ready.count(), 1);

    // A session that leaves the library leaves the cache too.
    folder.store().deleteSession(guide.id);
    library->reload();
    EXPECT_FALSE(library->thumbnail(guide).has_value());
}

TEST_F(LibraryModelTest, AFailedPictureIsNotTriedAgainUntilItsScreenshotChanges)
{
    SessionSummary guide = SessionSummary::of(folder.add(session("Guide", 0, {}, {step("Note"), step("Click")})));
    const auto library = model();
    QSignalSpy ready(library.get(), &LibraryModel::thumbnailReady);
    EXPECT_FALSE(library->thumbnail(guide).has_value());
    EXPECT_FALSE(library->thumbnail(guide).has_value());
    EXPECT_EQ(ready.count(), 0); // no screenshot: nothing to decode, and no second look at the disk

    // A name that is not a plain file name is never opened.
    guide.firstScreenshotFile = "../session.json";
    EXPECT_FALSE(library->thumbnail(guide).has_value());
    EXPECT_EQ(ready.count(), 0);

    // A file that does not decode fails once.
    guide.firstScreenshotFile = "broken.png";
    test::writeAll(folder.store().imagesDirectory(guide.id) + "/broken.png", "not a picture");
    EXPECT_FALSE(library->thumbnail(guide).has_value());
    ASSERT_TRUE(test::waitUntil([&] { return ready.count() == 1; }));
    EXPECT_FALSE(library->thumbnail(guide).has_value());
    EXPECT_EQ(ready.count(), 1);

    // The capture writes the first real screenshot: the card gets its picture.
    guide.firstScreenshotFile = folder.store().writeScreenshot(test::pngOf(QSize(64, 40)), guide.id, 2);
    EXPECT_FALSE(library->thumbnail(guide).has_value());
    ASSERT_TRUE(test::waitUntil([&] { return ready.count() == 2; }));
    EXPECT_TRUE(library->thumbnail(guide).has_value());
}

TEST_F(LibraryModelTest, RevealShowsTheManifest)
{
    const CaptureSession guide = folder.add(session("Guide"));
    const auto library = model();
    library->revealInFinder(SessionSummary::of(guide));
    EXPECT_EQ(revealed, QStringList{folder.store().manifestURL(guide.id)});
}

TEST_F(LibraryModelTest, TheExampleIsInstalledOnceWithDrawnScreenshots)
{
    const auto library = model();
    const CaptureSession example = library->installExampleProject();
    EXPECT_EQ(example.id, ExampleProjectCatalog::projectID());
    ASSERT_EQ(library->sessions().size(), 1u);
    ASSERT_EQ(example.steps.size(), 3u);
    const QImage first(*folder.store().screenshotURL(example.id, example.steps[0]));
    EXPECT_EQ(first.size(), QSize(1440, 900));

    const QDateTime updated = stored(example.id).updatedAt;
    const CaptureSession again = library->installExampleProject();
    EXPECT_EQ(again.id, example.id);
    EXPECT_EQ(stored(example.id).updatedAt, updated);
    EXPECT_EQ(library->sessions().size(), 1u);
}

} // namespace
} // namespace qv
