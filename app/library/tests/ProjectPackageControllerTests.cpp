#include "library/ProjectPackageController.h"
#include "LibraryTestSupport.h"

#include "TestEnvironment.h"
#include "ZipArchive.h"

#include <QDir>

namespace qv {
namespace {

using test::LibraryFolder;

// File dialogs that answer at once with a path the test chose (or cancel), and an alert that only
// records what it was asked to say.
struct FakePanels {
    std::optional<QString> answer;
    std::vector<ProjectPackageController::FileRequest> requests;
    std::vector<std::pair<QString, QString>> alerts;
    QStringList revealed;

    ProjectPackageController::Panels panels()
    {
        auto dialog = [this](QWidget*, const ProjectPackageController::FileRequest& request,
                             std::function<void(std::optional<QString>)> done) {
            requests.push_back(request);
            done(answer);
        };
        return {.save = dialog,
                .open = dialog,
                .failure = [this](QWidget*, const QString& title, const QString& text) { alerts.emplace_back(title, text); },
                .reveal = [this](const QString& path) { revealed.append(path); }};
    }
};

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

TEST(ProjectPackageController, APackageExportedFromOneLibraryArrivesWholeInAnother)
{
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
    ProjectPackageController exporter(from.store(), {}, exporting.panels());
    exporter.exportProject(from.store().load(guide.id), nullptr);
    ASSERT_EQ(exporting.requests.size(), 1u);
    EXPECT_EQ(exporting.requests[0].suggestedName, "Q3-Q4- plan.quillora");
    EXPECT_EQ(exporting.requests[0].nameFilters, QStringList{"Quillora project (*.quillora)"});
    EXPECT_TRUE(exporting.alerts.empty());
    EXPECT_EQ(exporting.revealed, QStringList{package});

    FakePanels importing;
    importing.answer = package;
    std::vector<CaptureSession> imported;
    ProjectPackageController importer(to.store(), [&](const CaptureSession& session) { imported.push_back(session); },
                                      importing.panels());
    importer.importProject(nullptr);
    EXPECT_EQ(importing.requests[0].nameFilters, QStringList{"Quillora project (*.quillora *.vantrell)"});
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
}

TEST(ProjectPackageController, AHostilePackageShowsTheFailureAndChangesNothing)
{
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
    ProjectPackageController controller(library.store(), [&](const CaptureSession&) { importedAnything = true; },
                                        panels.panels());
    controller.importProject(nullptr);

    EXPECT_FALSE(importedAnything);
    ASSERT_EQ(panels.alerts.size(), 1u);
    EXPECT_EQ(panels.alerts[0].first, "The project could not be imported");
    EXPECT_TRUE(panels.alerts[0].second.startsWith("The package contains a file name that is not allowed"));
    EXPECT_EQ(library.store().sessionIDs(), std::vector<QUuid>{existing.id});
    EXPECT_FALSE(QFile::exists(library.path() + "/Sessions/../escaped.png"));
}

TEST(ProjectPackageController, CancelledDialogsDoNothingAndARefusedDestinationRevealsNothing)
{
    LibraryFolder library;
    const CaptureSession guide = library.add(test::session("Guide"));
    FakePanels panels;
    bool imported = false;
    ProjectPackageController controller(library.store(), [&](const CaptureSession&) { imported = true; },
                                        panels.panels());
    controller.importProject(nullptr);
    controller.exportProject(guide, nullptr);
    EXPECT_FALSE(imported);
    EXPECT_TRUE(panels.alerts.empty());

    // A folder in the way of the package.
    panels.answer = library.path() + "/folder.quillora";
    QDir().mkpath(*panels.answer);
    controller.exportProject(guide, nullptr);
    ASSERT_EQ(panels.alerts.size(), 1u);
    EXPECT_EQ(panels.alerts[0].first, "The project could not be exported");
    EXPECT_TRUE(panels.revealed.isEmpty());
}

} // namespace
} // namespace qv
