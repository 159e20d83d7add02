#include "library/ProjectPackageController.h"
#include "FakePackagePanels.h"
#include "LibraryTestSupport.h"
#include "QVLocalized.h"

#include "AtomicFile.h"
#include "TestEnvironment.h"
#include "ZipArchive.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace qv {
namespace {

using test::LibraryFolder;

using FakePanels = test::FakePackagePanels;

// Runs the file work asked so far to its end.
void settle(FileWorkQueue& fileWork)
{
    ASSERT_TRUE(test::waitUntil([&] { return fileWork.isIdle(); }));
}

TEST(ProjectPackageController, SuggestsASafeFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Q3/Q4: plan", "Q3-Q4- plan"},
        {"  \n ", "Quillora"},
        {"/", "-"},
        {"a\\b::c", "a-b--c"},
        {"  Release notes  ", "Release notes"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ProjectPackageController::safeFileName(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

TEST(ProjectPackageController, ALongNameIsCutSoThatItsPackageCanBeWritten)
{
    FileWorkQueue fileWork;
    // 255 bytes is the file systems' limit for a name, ".quillora" included: whole characters,
    // and no blank left at the cut.
    const std::pair<QString, QString> cases[] = {
        {QString(300, u'a'), QString(246, u'a')},
        {QString(300, u'é'), QString(123, u'é')},
        {QString(245, u'a') + QStringLiteral(" and more"), QString(245, u'a')},
        {u'x' + QStringLiteral("😀").repeated(100), u'x' + QStringLiteral("😀").repeated(61)},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ProjectPackageController::safeFileName(name), expected) << name.size();

    LibraryFolder library;
    const CaptureSession guide = library.add(test::session(QString(200, u'é') + QStringLiteral(": notes")));
    FakePanels panels;
    panels.saveIntoFolder = library.path();
    ProjectPackageController controller(library.store(), fileWork, {}, {}, panels.panels());
    controller.exportProject(guide.id, guide.name, nullptr);
    settle(fileWork);
    EXPECT_TRUE(panels.alerts.empty());
    ASSERT_EQ(panels.revealed.size(), 1);
    EXPECT_TRUE(QFile::exists(panels.revealed[0]));
}

TEST(ProjectPackageController, ExportsTheGuideAsStoredAfterItsOpenEditorSaved)
{
    FileWorkQueue fileWork;
    LibraryFolder library;
    const CaptureSession listed = library.add(test::session("As the library listed it", 0, {}, {test::step("Click")}));
    FakePanels panels;
    panels.answer = library.path() + "/guide.quillora";
    std::vector<QUuid> savedEditors;
    ProjectPackageController controller(library.store(), fileWork, {},
        [&](const QUuid& id) {
            savedEditors.push_back(id);
            CaptureSession edited = library.store().load(id);
            edited.name = "As the editor saved it";
            library.store().save(edited);
        },
        panels.panels());
    controller.exportProject(listed.id, listed.name, nullptr);
    settle(fileWork);
    EXPECT_EQ(savedEditors, std::vector<QUuid>{listed.id});
    EXPECT_EQ(panels.requests[0].suggestedName, "As the library listed it.quillora");
    LibraryFolder other;
    EXPECT_EQ(other.store().importProjectPackage(*panels.answer).name, "As the editor saved it");

    // An editor that cannot save stops the export: no package of older work is written.
    QFile::remove(*panels.answer);
    ProjectPackageController failing(library.store(), fileWork, {}, [](const QUuid&) { throw FileError("Saving", "/nowhere/session.json", ENOSPC); },
        panels.panels());
    failing.exportProject(listed.id, listed.name, nullptr);
    settle(fileWork);
    ASSERT_EQ(panels.alerts.size(), 1u);
    EXPECT_EQ(panels.alerts[0].first, "The project could not be exported");
    EXPECT_FALSE(QFile::exists(*panels.answer));

    // A guide deleted while the dialog was open is not exported from the listed copy either.
    library.store().deleteSession(listed.id);
    ProjectPackageController withoutEditor(library.store(), fileWork, {}, {}, panels.panels());
    withoutEditor.exportProject(listed.id, listed.name, nullptr);
    settle(fileWork);
    EXPECT_EQ(panels.alerts.size(), 2u);
    EXPECT_FALSE(QFile::exists(*panels.answer));
}

// A package holds the marks the work after the capture proposes: its file work waits until that
// work has ended (shown meanwhile, and stopped by Cancel), then writes the guide as stored then.
TEST(ProjectPackageController, APackageWaitsForTheWorkAfterTheCapture)
{
    FileWorkQueue fileWork;
    LibraryFolder library;
    const CaptureSession guide = library.add(test::session("Guide", 0, {}, {test::step("Click")}));
    FakePanels panels;
    panels.answer = library.path() + "/guide.quillora";
    std::function<void()> workEnded;
    ProjectPackageController controller(library.store(), fileWork, {}, {}, panels.panels(),
                                        [&](const QUuid& id, std::function<void()> then) {
                                            EXPECT_EQ(id, guide.id);
                                            workEnded = std::move(then);
                                        });
    controller.exportProject(guide.id, guide.name, nullptr);
    ASSERT_TRUE(workEnded);
    ASSERT_TRUE(fileWork.progress());
    EXPECT_EQ(fileWork.progress()->title, QVLocalized("library.fileWork.exporting", guide.name));
    QTest::qWait(200); // time enough for a writer that did not wait
    EXPECT_FALSE(QFile::exists(*panels.answer)) << "not before the work ended";
    CaptureSession marked = library.store().load(guide.id);
    marked.name = "Guide with its marks";
    library.store().save(marked);
    workEnded();
    settle(fileWork);
    ASSERT_EQ(panels.revealed.size(), 1);
    LibraryFolder other;
    EXPECT_EQ(other.store().importProjectPackage(*panels.answer).name, "Guide with its marks");

    // Cancelled while it waits: nothing is written, and nothing is said.
    QFile::remove(*panels.answer);
    controller.exportProject(guide.id, guide.name, nullptr);
    fileWork.cancelCurrent();
    settle(fileWork);
    EXPECT_FALSE(QFile::exists(*panels.answer));
    EXPECT_TRUE(panels.alerts.empty());
}

TEST(ProjectPackageController, APackageExportedFromOneLibraryArrivesWholeInAnother)
{
    FileWorkQueue fileWork;
    LibraryFolder from;
    LibraryFolder to;
    CaptureSession guide = test::session("Q3/Q4: plan", 0, {"Docs"}, {test::step("Click"), test::step("Type")});
    guide.recordingFile = "recording.mov";
    guide = from.add(guide, true);
    from.store().writeEvidence(test::pngOf(QSize(16, 10)), guide.id, guide.steps[0].id, EvidenceFrameKind::before);
    guide.steps[0].visualEvidence = StepVisualEvidence{
        .before = VisualEvidenceFrame(lowerUuidText(guide.steps[0].id) + "-before.png", 0.5,
                                      VisualEvidenceSource::recording, 0.9)};
    from.store().save(guide);
    test::writeAll(from.store().recordingURL(guide.id, "recording.mov"), "movie bytes");

    FakePanels exporting;
    const QString package = from.path() + "/Q3-Q4- plan.quillora";
    exporting.answer = package;
    ProjectPackageController exporter(from.store(), fileWork, {}, {}, exporting.panels());
    exporter.exportProject(guide.id, guide.name, nullptr);
    settle(fileWork);
    ASSERT_EQ(exporting.requests.size(), 1u);
    EXPECT_EQ(exporting.requests[0].suggestedName, "Q3-Q4- plan.quillora");
    EXPECT_EQ(exporting.requests[0].mode, FileChooserRequest::Mode::saveFile);
    ASSERT_EQ(exporting.requests[0].filters.size(), 1u);
    EXPECT_EQ(exporting.requests[0].filters[0].name, "Quillora project");
    EXPECT_EQ(exporting.requests[0].filters[0].patterns, QStringList{"*.quillora"});
    EXPECT_TRUE(exporting.alerts.empty());
    EXPECT_EQ(exporting.revealed, QStringList{package});

    FakePanels importing;
    importing.answer = package;
    std::vector<CaptureSession> imported;
    ProjectPackageController importer(to.store(), fileWork, [&](const CaptureSession& session) { imported.push_back(session); },
                                      {}, importing.panels());
    importer.importProject(nullptr);
    settle(fileWork);
    EXPECT_EQ(importing.requests[0].mode, FileChooserRequest::Mode::openFile);
    ASSERT_EQ(importing.requests[0].filters.size(), 1u);
    EXPECT_EQ(importing.requests[0].filters[0].patterns, (QStringList{"*.quillora", "*.vantrell"}));
    EXPECT_TRUE(importing.alerts.empty());
    ASSERT_EQ(imported.size(), 1u);
    const CaptureSession arrived = to.store().load(imported[0].id);
    EXPECT_EQ(arrived.name, guide.name);
    EXPECT_EQ(arrived.tags, guide.tags);
    ASSERT_EQ(arrived.steps.size(), 2u);
    EXPECT_EQ(test::readAll(*to.store().screenshotURL(arrived.id, arrived.steps[0])),
              test::readAll(*from.store().screenshotURL(guide.id, guide.steps[0])));
    EXPECT_TRUE(QFile::exists(*to.store().evidenceURL(arrived.id, arrived.steps[0].visualEvidence->before->fileName)));
    EXPECT_EQ(test::readAll(to.store().recordingURL(arrived.id, "recording.mov")), "movie bytes");

    // A package chosen through a link to it (as on a desktop) is the package the link leads to.
    const QString link = from.path() + "/on the desktop.quillora";
    ASSERT_TRUE(QFile::link(package, link));
    importing.answer = link;
    importer.importProject(nullptr);
    settle(fileWork);
    EXPECT_TRUE(importing.alerts.empty()) << (importing.alerts.empty() ? "" : importing.alerts[0].second.toStdString());
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[1].name, guide.name);
}

TEST(ProjectPackageController, AHostilePackageShowsTheFailureAndChangesNothing)
{
    FileWorkQueue fileWork;
    LibraryFolder library;
    const CaptureSession existing = library.add(test::session("Existing"));
    const QString hostile = library.path() + "/hostile.quillora";
    {
        test::writeAll(library.path() + "/payload", "x");
        ZipWriter writer(hostile);
        writer.addFile("session.json", library.store().manifestURL(existing.id));
        writer.addFile("../escaped.png", library.path() + "/payload");
        writer.close();
    }

    FakePanels panels;
    panels.answer = hostile;
    bool importedAnything = false;
    ProjectPackageController controller(library.store(), fileWork, [&](const CaptureSession&) { importedAnything = true; }, {},
                                        panels.panels());
    controller.importProject(nullptr);
    settle(fileWork);

    EXPECT_FALSE(importedAnything);
    ASSERT_EQ(panels.alerts.size(), 1u);
    EXPECT_EQ(panels.alerts[0].first, "The project could not be imported");
    EXPECT_TRUE(panels.alerts[0].second.startsWith("The package contains a file name that is not allowed"));
    const SessionListing listing = library.store().listSummaries();
    ASSERT_EQ(listing.folders().size(), 1u);
    EXPECT_EQ(listing.folders()[0].sessionID, existing.id);
    EXPECT_FALSE(QFile::exists(library.path() + "/Sessions/../escaped.png"));
}

TEST(ProjectPackageController, TheFailureAlertOpensOnItsWindowWithoutWaiting)
{
    // The alert is told from the end of a piece of file work: waiting there for it to be
    // dismissed would hold up the pieces after it.
    QWidget window;
    window.show();
    const auto openAlert = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "projectPackage.failure" && widget->isVisible())
                return qobject_cast<QMessageBox*>(widget);
        }
        return static_cast<QMessageBox*>(nullptr);
    };
    bool dismissedForTheCallToReturn = false;
    QTimer dismiss;
    dismiss.setSingleShot(true);
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
        if (QMessageBox* alert = openAlert()) {
            dismissedForTheCallToReturn = true;
            alert->close();
        }
    });
    dismiss.start(0);
    ProjectPackageController::Panels::standard().failure(&window, "The project could not be imported", "Disk full");
    EXPECT_FALSE(dismissedForTheCallToReturn);
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->parentWidget(), &window);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->text(), "The project could not be imported");
    EXPECT_EQ(alert->informativeText(), "Disk full");
    alert->close();
}

TEST(ProjectPackageController, CancelledDialogsDoNothingAndARefusedDestinationRevealsNothing)
{
    FileWorkQueue fileWork;
    LibraryFolder library;
    const CaptureSession guide = library.add(test::session("Guide"));
    FakePanels panels;
    bool imported = false;
    ProjectPackageController controller(library.store(), fileWork, [&](const CaptureSession&) { imported = true; }, {},
                                        panels.panels());
    controller.importProject(nullptr);
    settle(fileWork);
    controller.exportProject(guide.id, guide.name, nullptr);
    EXPECT_FALSE(imported);
    EXPECT_TRUE(panels.alerts.empty());

    // A folder in the way of the package.
    panels.answer = library.path() + "/folder.quillora";
    QDir().mkpath(*panels.answer);
    controller.exportProject(guide.id, guide.name, nullptr);
    settle(fileWork);
    ASSERT_EQ(panels.alerts.size(), 1u);
    EXPECT_EQ(panels.alerts[0].first, "The project could not be exported");
    EXPECT_TRUE(panels.revealed.isEmpty());
}

TEST(ProjectPackageController, TheWindowsAnswerWhileAPackageIsImportedAndAStoppedImportLeavesNothing)
{
    LibraryFolder from;
    CaptureSession guide = test::session("Large", 0, {}, {test::step("Click")});
    guide.recordingFile = "recording.mov";
    guide = from.add(guide, true);
    // A movie of some megabytes that deflate cannot shrink: its import takes a while.
    QByteArray movie(48 * 1024 * 1024, Qt::Uninitialized);
    quint32 state = 7;
    for (char& byte : movie) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    test::writeAll(from.store().recordingURL(guide.id, "recording.mov"), movie);
    movie.clear();
    const QString package = from.path() + "/large.quillora";
    from.store().exportProjectPackage(from.store().load(guide.id), package);

    LibraryFolder to;
    FileWorkQueue fileWork;
    FakePanels panels;
    std::vector<CaptureSession> imported;
    ProjectPackageController controller(to.store(), fileWork,
                                        [&](const CaptureSession& session) { imported.push_back(session); }, {},
                                        panels.panels());
    std::optional<std::optional<QString>> ended;
    controller.importPackage(QFile::encodeName(package), [&](const std::optional<QString>& failure) { ended = failure; });
    EXPECT_FALSE(ended) << "the import runs off the window thread";
    // The window thread goes on with what comes meanwhile.
    int turnsWhileImporting = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] { turnsWhileImporting += fileWork.isIdle() ? 0 : 1; });
    turns.start(0);
    ASSERT_TRUE(test::waitUntil([&] { return ended.has_value(); }, std::chrono::minutes(2)));
    turns.stop();
    EXPECT_GT(turnsWhileImporting, 0);
    EXPECT_EQ(*ended, std::nullopt);
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(QFileInfo(to.store().recordingURL(imported[0].id, "recording.mov")).size(), 48 * 1024 * 1024);

    // Stopped (Cancel, a quit) once under way: nothing of it reaches the library, no work folder
    // stays, and nothing is told.
    ended.reset();
    controller.importPackage(QFile::encodeName(package), [&](const std::optional<QString>& failure) { ended = failure; });
    fileWork.cancelCurrent();
    ASSERT_TRUE(test::waitUntil([&] { return ended.has_value(); }, std::chrono::minutes(2)));
    EXPECT_EQ(*ended, std::nullopt);
    EXPECT_EQ(imported.size(), 1u);
    EXPECT_EQ(QDir(to.store().root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1)
        << "only the guide imported before";
    EXPECT_TRUE(panels.alerts.empty());
}

} // namespace
} // namespace qv
