#include "ExportFlowTestSupport.h"
#include "Gallery.h"
#include "KeyboardWalk.h"
#include "PDFExporter.h"
#include "QVButton.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVMotion.h"
#include "QVFocusMark.h"
#include "QVSegmentedControl.h"
#include "editorwindow/ExportSheet.h"
#include "editorwindow/FileExportProgressSheet.h"
#include "editorwindow/TextPassWaitSheet.h"
#include "RedactionProposals.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QThreadPool>

#include <thread>

namespace qv {
namespace {

using test::clickStep;
using test::GatedWriter;
using Kind = FileExportProgressState::Phase::Kind;

class FileExportFlowTest : public test::ExportFlowFixture {
protected:
    CaptureSession threeSteps() const
    {
        return test::sessionWith({clickStep("Open the settings"), clickStep("Click General"), clickStep("Click Save")});
    }

    QStringList buttonTitles() const
    {
        QStringList titles;
        for (QVButton* button : flow->fileExportSheet()->buttons())
            titles.append(button->text());
        return titles;
    }

    bool phaseIs(Kind kind) const { return flow->fileExportState() && flow->fileExportState()->phase().kind == kind; }

    // The progress sheet in its phase of the moment, walked as a keyboard user meets it.
    void expectWalkable() const
    {
        const test::KeyboardWalk walk = test::walkKeyboard(*flow->fileExportSheet());
        EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
    }

    GatedWriter gate;
};

TEST_F(FileExportFlowTest, FromTheSheetThroughTheSaveDialogToSuccess)
{
    ExportFlow& flow = make(threeSteps(), gate.writer());
    savePanelAnswer = destinations.filePath("guide.pdf");
    flow.exportDocument();
    ASSERT_NE(flow.exportSheet(), nullptr);
    flow.exportDocument(); // shown already
    QTest::mouseClick(flow.exportSheet()->qualityPicker()->segment(1), Qt::LeftButton);
    flow.exportSheet()->brandField()->setFocus(); // Return from a field: the sheet's Export
    test::pressKey(*flow.exportSheet(), Qt::Key_Return);

    EXPECT_EQ(flow.exportSheet(), nullptr);
    EXPECT_EQ(settings.imageQuality(), ImageQuality::high);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].suggestedName, QStringLiteral("Publish a note.pdf"));
    EXPECT_EQ(requests[0].title, QVLocalized("export.panel.title", QStringLiteral("PDF")));
    EXPECT_TRUE(requests[0].message.isEmpty());

    // Exporting: a spinner, the writer's progress and Cancel.
    ASSERT_NE(flow.fileExportSheet(), nullptr);
    EXPECT_EQ(flow.fileExportState()->phase(), FileExportProgressState::Phase::exporting("PDF"));
    ASSERT_TRUE(test::waitUntil([&] { return flow.fileExportState()->progress().total == 2; }));
    EXPECT_TRUE(flow.fileExportSheet()->progressBar()->isVisible());
    EXPECT_EQ(buttonTitles(), QStringList{QVLocalized("common.cancel")});
    EXPECT_EQ(flow.fileExportSheet()->windowTitle(), QVLocalized("export.progress.title"));
    expectWalkable();
    flow.exportDocument(); // nothing while the progress sheet is up
    EXPECT_EQ(flow.exportSheet(), nullptr);

    gate.end(GatedWriter::Ending::succeed);
    ASSERT_TRUE(test::waitUntil([&] { return phaseIs(Kind::succeeded); }));
    EXPECT_EQ(flow.fileExportState()->phase().text, QStringLiteral("guide.pdf"));
    EXPECT_EQ(buttonTitles(), (QStringList{QVLocalized("export.progress.reveal"), QVLocalized("common.done")}));
    // Its window says how the export ended, no longer that it runs.
    EXPECT_EQ(flow.fileExportSheet()->windowTitle(), QVLocalized("export.progress.success"));
    expectWalkable();
    QTest::keyClick(flow.fileExportSheet(), Qt::Key_Escape); // no cancel action after success
    ASSERT_NE(flow.fileExportSheet(), nullptr);
    QTest::mouseClick(flow.fileExportSheet()->buttons().at(0), Qt::LeftButton);
    EXPECT_EQ(revealed, std::vector<QString>{*savePanelAnswer});
    flow.fileExportSheet()->buttons().back()->setFocus(); // the click left the focus on Reveal
    test::pressKey(*flow.fileExportSheet(), Qt::Key_Return); // Done
    EXPECT_EQ(flow.fileExportSheet(), nullptr);
    EXPECT_EQ(flow.fileExportState(), nullptr);
    EXPECT_EQ(flow.pendingFileExport(), std::nullopt);
}

// An export asked for while the work after the capture still reads the guide's pictures for
// sensitive text waits for it, with its progress and Cancel shown; what the reading proposed must
// be reviewed before anything goes, as the export sheet, shown again with the choices, says.
TEST_F(FileExportFlowTest, AnExportWaitsForTheReadingForSensitiveTextAndWhatItProposes)
{
    ExportFlow& flow = make(threeSteps(), gate.writer());
    savePanelAnswer = destinations.filePath("guide.pdf");
    controller->setTextPassProgress(TextPassProgress{1, 4});
    ExportChoices chosen = choices(ExportFormat::pdf);
    chosen.brandName = QStringLiteral("Acme");
    flow.runExport(chosen);
    EXPECT_TRUE(requests.empty()) << "no destination is asked for yet";
    ASSERT_NE(flow.textPassWaitSheet(), nullptr);
    EXPECT_EQ(flow.textPassWaitSheet()->progressBar()->value(), 1);
    EXPECT_EQ(flow.textPassWaitSheet()->progressBar()->maximum(), 4);
    controller->setTextPassProgress(TextPassProgress{3, 4});
    EXPECT_EQ(flow.textPassWaitSheet()->progressBar()->value(), 3);
    const test::KeyboardWalk walk = test::walkKeyboard(*flow.textPassWaitSheet());
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
    test::renderToGallery(*flow.textPassWaitSheet(), flow.textPassWaitSheet()->size(), "export-text-pass-wait");
    flow.exportDocument(); // nothing while it waits
    EXPECT_EQ(flow.exportSheet(), nullptr);
    QTest::keyClick(flow.textPassWaitSheet(), Qt::Key_Escape); // gives the export up
    EXPECT_EQ(flow.textPassWaitSheet(), nullptr);
    controller->setTextPassProgress(std::nullopt);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(flow.exportSheet(), nullptr);

    // Asked again; the reading ends having proposed to hide something in the second step.
    controller->setTextPassProgress(TextPassProgress{0, 4});
    flow.runExport(chosen);
    const CaptureSession baseline = editor().session();
    CaptureSession enriched = baseline;
    enriched.steps[1].annotations.push_back(RedactionProposals::proposal(QRectF(10, 10, 80, 20)));
    controller->applyBackgroundEnrichment(enriched, baseline);
    controller->setTextPassProgress(std::nullopt);
    EXPECT_EQ(flow.textPassWaitSheet(), nullptr);
    EXPECT_TRUE(requests.empty()) << "nothing goes before the review";
    ASSERT_NE(flow.exportSheet(), nullptr);
    EXPECT_EQ(flow.exportSheet()->state().choices(), chosen);
    EXPECT_EQ(flow.exportSheet()->state().rangePendingCount(), 1);
    EXPECT_FALSE(flow.exportSheet()->exportButton()->isEnabled());

    // Reviewed: the export goes on at once.
    QTest::mouseClick(flow.exportSheet()->privacyReviewButton(), Qt::LeftButton);
    editor().reviewSelectedRedactionAndContinue();
    flow.runExport(chosen);
    EXPECT_EQ(flow.textPassWaitSheet(), nullptr);
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_TRUE(test::waitUntil([&] { return gate.isWaiting(); }));
    gate.end(GatedWriter::Ending::succeed);
    ASSERT_TRUE(test::waitUntil([&] { return phaseIs(Kind::succeeded); }));
}

TEST_F(FileExportFlowTest, ACancelledSaveDialogKeepsTheChoices)
{
    ExportFlow& flow = make(threeSteps(), gate.writer());
    ExportChoices chosen = choices(ExportFormat::markdown);
    chosen.quality = ImageQuality::high;
    flow.runExport(chosen);
    EXPECT_EQ(settings.defaultExportFormat(), ExportFormat::markdown);
    EXPECT_EQ(settings.imageQuality(), ImageQuality::high);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].message, QVLocalized("export.panel.imageFolder"));
    EXPECT_EQ(flow.fileExportSheet(), nullptr);
    EXPECT_TRUE(gate.jobs().empty());
}

TEST_F(FileExportFlowTest, RetryWritesTheSameSnapshotAgain)
{
    ExportFlow& flow = make(threeSteps(), gate.writer());
    savePanelAnswer = destinations.filePath("guide.html");
    flow.runExport(choices(ExportFormat::html));
    gate.end(GatedWriter::Ending::fail);
    ASSERT_TRUE(test::waitUntil([&] { return phaseIs(Kind::failed); }));
    EXPECT_EQ(flow.fileExportState()->phase().text, ExportError::unsafeDestination(*savePanelAnswer).errorDescription());
    EXPECT_EQ(buttonTitles(), (QStringList{QVLocalized("common.cancel"), QVLocalized("export.progress.retry")}));
    EXPECT_EQ(flow.fileExportSheet()->windowTitle(), QVLocalized("export.failed"));
    expectWalkable();

    editor().deleteStep(editor().session().steps.front().id); // edited in between
    flow.fileExportSheet()->buttons().back()->setFocus(); // the walk left the focus on Cancel
    test::pressKey(*flow.fileExportSheet(), Qt::Key_Return); // Retry
    EXPECT_TRUE(phaseIs(Kind::exporting));
    gate.end(GatedWriter::Ending::fail);
    ASSERT_TRUE(test::waitUntil([&] { return phaseIs(Kind::failed); }));
    const std::vector<FileExportJob> jobs = gate.jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].session.steps.size(), jobs[0].session.steps.size());
    EXPECT_EQ(jobs[1].session.steps.size(), 3u);
    EXPECT_EQ(jobs[1].url, jobs[0].url);
    EXPECT_EQ(jobs[1].format, ExportFormat::html);

    QVMotion::setEnabled(false);
    test::renderToGallery(*flow.fileExportSheet(), flow.fileExportSheet()->size(), "export-progress-failed");
    QVMotion::setEnabled(true);
    QTest::keyClick(flow.fileExportSheet(), Qt::Key_Escape); // after a failure: closes, no retry
    EXPECT_EQ(flow.fileExportSheet(), nullptr);
    EXPECT_EQ(gate.jobs().size(), 2u);
}

TEST_F(FileExportFlowTest, CancelStopsTheWriterAndClosesTheSheet)
{
    ExportFlow& flow = make(threeSteps(), gate.writer());
    flow.beginFileExport(FileExportJob{editor().session(), store, ExportFormat::pdf, destinations.filePath("a.pdf"), {}});
    ASSERT_TRUE(test::waitUntil([&] { return gate.isWaiting(); }));
    QTest::keyClick(flow.fileExportSheet(), Qt::Key_Escape); // Escape cancels while exporting
    EXPECT_TRUE(phaseIs(Kind::cancelling));
    EXPECT_TRUE(flow.fileExportSheet()->buttons().isEmpty() || !flow.fileExportSheet()->buttons().front()->isVisible());
    flow.dismissFileExportProgress(); // not while the writer runs
    ASSERT_NE(flow.fileExportSheet(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return flow.fileExportSheet() == nullptr; }));
    EXPECT_EQ(flow.pendingFileExport(), std::nullopt);
}

TEST_F(FileExportFlowTest, ReturnOnTheFocusedCancelCancelsInEveryPhase)
{
    ExportFlow& flow = make(threeSteps(), gate.writer());
    savePanelAnswer = destinations.filePath("guide.html");
    flow.runExport(choices(ExportFormat::html));
    ASSERT_TRUE(test::waitUntil([&] { return gate.isWaiting(); }));
    ASSERT_TRUE(test::tabTo(*flow.fileExportSheet(), flow.fileExportSheet()->buttons().front()));
    test::pressKey(*flow.fileExportSheet(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return flow.fileExportSheet() == nullptr; })) << "not cancelled";
    EXPECT_EQ(flow.pendingFileExport(), std::nullopt);

    // After a failure Cancel closes; nothing is tried again.
    flow.runExport(choices(ExportFormat::html));
    gate.end(GatedWriter::Ending::fail);
    ASSERT_TRUE(test::waitUntil([&] { return phaseIs(Kind::failed); }));
    ASSERT_TRUE(test::tabTo(*flow.fileExportSheet(), flow.fileExportSheet()->buttons().front()));
    test::pressKey(*flow.fileExportSheet(), Qt::Key_Return);
    EXPECT_EQ(flow.fileExportSheet(), nullptr);
    EXPECT_EQ(gate.jobs().size(), 2u);
}

TEST_F(FileExportFlowTest, TheEndOfAnExportGivesTheFocusToWhatComesNextAndSaysHowItEnded)
{
    ExportFlow& flow = make(threeSteps(), gate.writer());
    savePanelAnswer = destinations.filePath("guide.html");
    for (const GatedWriter::Ending ending : {GatedWriter::Ending::fail, GatedWriter::Ending::succeed}) {
        const bool failed = ending == GatedWriter::Ending::fail;
        SCOPED_TRACE(failed ? "failed" : "succeeded");
        if (failed)
            flow.runExport(choices(ExportFormat::html));
        else
            test::pressKey(*flow.fileExportSheet(), Qt::Key_Return); // Retry
        ASSERT_TRUE(test::waitUntil([&] { return gate.isWaiting(); }));
        FileExportProgressSheet* sheet = flow.fileExportSheet();
        test::pressKey(*sheet, Qt::Key_Tab); // the keyboard in use: Tab comes back to Cancel
        ASSERT_EQ(QApplication::focusWidget(), sheet->buttons().front());
        gate.end(ending);
        ASSERT_TRUE(test::waitUntil([&] { return phaseIs(failed ? Kind::failed : Kind::succeeded); }));
        QVButton* next = sheet->buttons().back();
        EXPECT_EQ(next->text(), QVLocalized(failed ? "export.progress.retry" : "common.done"));
        EXPECT_EQ(sheet->focusWidget(), next);
        EXPECT_TRUE(QVFocusMark::isShown(*next)) << "the focus mark";
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(next);
        EXPECT_TRUE(heard->text(QAccessible::Description).contains(sheet->titleLabel()->text()));
        EXPECT_TRUE(heard->text(QAccessible::Description).contains(sheet->detailLabel()->text()));
    }
    test::pressKey(*flow.fileExportSheet(), Qt::Key_Return); // Done
    EXPECT_EQ(flow.fileExportSheet(), nullptr);
}

TEST_F(FileExportFlowTest, ACancelTooLateShowsSuccess)
{
    gate.obeysStop = false;
    ExportFlow& flow = make(threeSteps(), gate.writer());
    flow.beginFileExport(FileExportJob{editor().session(), store, ExportFormat::pdf, destinations.filePath("a.pdf"), {}});
    ASSERT_TRUE(test::waitUntil([&] { return gate.isWaiting(); }));
    QTest::mouseClick(flow.fileExportSheet()->buttons().front(), Qt::LeftButton); // Cancel
    EXPECT_TRUE(phaseIs(Kind::cancelling));
    gate.end(GatedWriter::Ending::succeed);
    ASSERT_TRUE(test::waitUntil([&] { return phaseIs(Kind::succeeded); }));
}

TEST_F(FileExportFlowTest, AFolderInTheWayFailsWithItsMessage)
{
    ExportFlow& flow = make(threeSteps());
    const QString destination = destinations.filePath("guide.pdf");
    ASSERT_TRUE(QDir().mkdir(destination));
    savePanelAnswer = destination;
    flow.runExport(choices(ExportFormat::pdf));
    ASSERT_TRUE(test::waitUntil([&] { return phaseIs(Kind::failed); }));
    EXPECT_EQ(flow.fileExportState()->phase().text, ExportError::unsafeDestination(destination).errorDescription());
}

// A real PDF of a 100-step guide, cancelled from the sheet when half of it is written: the file
// that was there before is left byte for byte.
TEST_F(FileExportFlowTest, ARealExportCancelledHalfwayLeavesTheEarlierFile)
{
    std::vector<CaptureStep> steps;
    for (int i = 0; i < 100; ++i)
        steps.push_back(clickStep(QStringLiteral("Step %1").arg(i + 1), QStringLiteral("shot-%1.png").arg(i % 4)));
    const CaptureSession session = test::sessionWith(std::move(steps));

    // The writer pauses once half the blocks are written, until the author's Cancel reached it.
    auto halfway = std::make_shared<std::atomic<bool>>(false);
    ExportFlow& flow = make(session, [halfway](const FileExportJob& job, const ExportControl& control) {
        ExportControl paused = control;
        paused.progress = [halfway, control](int completed, int total) {
            control.reportProgress(completed, total);
            if (completed == total / 2) {
                halfway->store(true);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!control.isCancelled() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        FileExportJob::write(job, paused);
    });
    for (int i = 0; i < 4; ++i)
        writeScreenshot(session.id, QStringLiteral("shot-%1.png").arg(i), QSize(640, 400), QColor::fromHsv(i * 80, 160, 200));
    const QString destination = destinations.filePath("guide.pdf");
    test::writeAll(destination, QByteArray("an earlier export of this guide"));
    const QByteArray earlier = test::readAll(destination);

    savePanelAnswer = destination;
    flow.runExport(choices(ExportFormat::pdf));
    ASSERT_TRUE(test::waitUntil([&] { return halfway->load(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(test::waitUntil([&] { return flow.fileExportState()->progress().completed >= 50; }));
    QTest::mouseClick(flow.fileExportSheet()->buttons().front(), Qt::LeftButton); // Cancel
    ASSERT_TRUE(test::waitUntil([&] { return flow.fileExportSheet() == nullptr; }, std::chrono::seconds(60)));

    EXPECT_EQ(test::readAll(destination), earlier);
    EXPECT_EQ(QDir(destinations.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("guide.pdf")});
}

TEST_F(FileExportFlowTest, ClosingTheWindowStopsTheWriterAndShowsNothing)
{
    make(threeSteps(), gate.writer());
    flow->beginFileExport(FileExportJob{editor().session(), store, ExportFormat::pdf, destinations.filePath("a.pdf"), {}});
    ASSERT_TRUE(test::waitUntil([&] { return gate.isWaiting(); }));
    closeWindow();
    // The writer saw the stop; its outcome reaches nobody.
    ASSERT_TRUE(test::waitUntil([&] { return !gate.isWaiting(); }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(alerts->alerts.empty());
}

} // namespace
} // namespace qv
