#include "ExportFlowTestSupport.h"
#include "Gallery.h"
#include "KeyboardWalk.h"
#include "PDFExporter.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVMotion.h"
#include "QVSwitch.h"
#include "editorwindow/PreviewSheet.h"
#include "editorwindow/PrivateFolder.h"
#include "editorwindow/ShareMenu.h"
#include "editorwindow/SheetDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>
#include <QUrlQuery>

#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

namespace qv {
namespace {

using test::clickStep;

class WebShareTest : public test::ExportFlowFixture {
protected:
    CaptureSession guide()
    {
        CaptureSession session = test::sessionWith({clickStep("Open the settings", "a.png"), clickStep("Click Save", "a.png")});
        return session;
    }
};

TEST_F(WebShareTest, PagesAreWrittenPrivatelyOfferedAndRemovedWithTheWindow)
{
    const CaptureSession session = guide();
    ExportFlow& flow = make(session);
    writeScreenshot(session.id, "a.png", QSize(320, 200));
    ExportChoices chosen = choices(ExportFormat::pdf); // the page is HTML whatever the format
    chosen.brandName = QStringLiteral("Acme");
    flow.runWebShare(chosen);
    ASSERT_NE(flow.sharePreparationSheet(), nullptr);
    QTest::keyClick(flow.sharePreparationSheet(), Qt::Key_Escape); // cannot be dismissed
    EXPECT_TRUE(flow.sharePreparationSheet()->isVisible());
    EXPECT_EQ(settings.brandName(), QStringLiteral("Acme"));
    ASSERT_TRUE(test::waitUntil([&] { return picks.size() == 1; }));
    EXPECT_EQ(flow.sharePreparationSheet(), nullptr);

    flow.runWebShare(chosen);
    ASSERT_TRUE(test::waitUntil([&] { return picks.size() == 2; }));
    const QStringList folders = flow.sharedWebPageDirectories();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_NE(folders[0], folders[1]);
    const QRegularExpression name(QStringLiteral("^Quillora-Share-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"));
    for (const QString& folder : folders) {
        EXPECT_TRUE(name.match(QFileInfo(folder).fileName()).hasMatch()) << folder.toStdString();
        EXPECT_EQ(std::filesystem::status(folder.toStdString()).permissions(), std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(picks[1].file, folders[1] + QStringLiteral("/Publish a note.html"));
    EXPECT_TRUE(test::readAll(picks[1].file).contains("Acme"));
    EXPECT_EQ(picks[1].anchor, ExportFlow::sharePickerAnchor(controller->window()->size()));

    closeWindow();
    EXPECT_TRUE(temporaryEntries().isEmpty());
    EXPECT_TRUE(alerts->alerts.empty());
}

// A page shared while the work after the capture still reads the guide's pictures for sensitive
// text is written once the reading has ended, as nothing then awaits review.
TEST_F(WebShareTest, ASharedPageWaitsForTheReadingForSensitiveText)
{
    const CaptureSession session = guide();
    ExportFlow& flow = make(session);
    writeScreenshot(session.id, "a.png", QSize(320, 200));
    controller->setTextPassProgress(TextPassProgress{0, 3});
    flow.runWebShare(choices(ExportFormat::html));
    EXPECT_EQ(flow.sharePreparationSheet(), nullptr);
    ASSERT_NE(flow.textPassWaitSheet(), nullptr);
    controller->setTextPassProgress(std::nullopt);
    EXPECT_EQ(flow.textPassWaitSheet(), nullptr);
    EXPECT_NE(flow.sharePreparationSheet(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return picks.size() == 1; }));
}

TEST_F(WebShareTest, AFailedPageLeavesNoFolderAndSaysWhy)
{
    CaptureSession session = guide();
    for (CaptureStep& step : session.steps)
        step.isSkipped = true;
    ExportFlow& flow = make(session);
    flow.runWebShare(choices(ExportFormat::html));
    ASSERT_TRUE(test::waitUntil([&] { return alerts->alerts.size() == 1; }));
    EXPECT_EQ(alerts->alerts[0].message, QVLocalized("export.failed"));
    EXPECT_EQ(alerts->alerts[0].detail, ExportError::noExportableSteps().errorDescription());
    EXPECT_EQ(flow.sharePreparationSheet(), nullptr);
    EXPECT_TRUE(flow.sharedWebPageDirectories().isEmpty());
    EXPECT_TRUE(temporaryEntries().isEmpty());
}

TEST_F(WebShareTest, AWindowClosedWhileThePageIsWrittenLeavesNothing)
{
    const CaptureSession session = guide();
    make(session);
    writeScreenshot(session.id, "a.png", QSize(1600, 1000));
    flow->runWebShare(choices(ExportFormat::html));
    closeWindow();
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(test::waitUntil([&] { return temporaryEntries().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(alerts->alerts.empty());
}

TEST(SharePicker, AnchoredAtTheBottomEdgeInFromTheRight)
{
    EXPECT_EQ(ExportFlow::sharePickerAnchor(QSize(800, 600)), QPoint(776, 600));
    EXPECT_EQ(ExportFlow::sharePickerAnchor(QSize(20, 600)), QPoint(0, 600));
}

TEST(ShareMenu, OffersTheDesktopsWaysAndMailsTheFile)
{
    QWidget window;
    std::unique_ptr<QMenu> menu(ShareMenu::make(&window, "/tmp/Quillora-Share-X/Guide & more.html", "Guide & more"));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{QVLocalized("webShare.openInBrowser"), QVLocalized("webShare.showInFolder"),
                                   QVLocalized("webShare.copyPath"), QVLocalized("webShare.email")}));
    const QUrl mail = ShareMenu::mailURL("/tmp/Quillora-Share-X/Guide & more.html", "Guide & more");
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), QStringLiteral("Guide & more"));
    EXPECT_EQ(query.queryItemValue("attach", QUrl::FullyDecoded), QStringLiteral("/tmp/Quillora-Share-X/Guide & more.html"));
}

class PreviewTest : public test::ExportFlowFixture {
protected:
    PreviewSheet& open(const CaptureSession& session)
    {
        make(session);
        for (const char* file : {"a.png", "b.png"})
            writeScreenshot(session.id, file, QSize(480, 300));
        flow->preview();
        EXPECT_NE(flow->previewSheet(), nullptr);
        return *flow->previewSheet();
    }

    bool isReady() const
    {
        return flow->previewSheet() && flow->previewSheet()->renderer().state() == PreviewRenderer::State::ready;
    }
};

TEST_F(PreviewTest, ShowsThePageCountOfTheWrittenPdfAndRendersAgainForTheWatermark)
{
    settings.setPageLayout(PageLayout{.paper = PaperSize::letter, .includesCover = true, .density = PageDensity::onePerPage});
    const CaptureSession session = test::sessionWith(
        {clickStep("Open", "a.png"), clickStep("Type", "b.png"), clickStep("Save", "a.png")});
    PreviewSheet& sheet = open(session);
    EXPECT_EQ(sheet.subtitle()->text(),
              QVLocalized("preview.subtitle", QVLocalized("paper.letter"), QVLocalized("density.onePerPage")));
    flow->preview(); // one at a time
    EXPECT_EQ(flow->previewSheet(), &sheet);
    ASSERT_TRUE(test::waitUntil([&] { return isReady(); }, std::chrono::seconds(30)));

    const QString first = sheet.renderer().file();
    QPdfDocument written;
    ASSERT_EQ(written.load(first), QPdfDocument::Error::None);
    EXPECT_EQ(written.pageCount(), 4); // the cover and one page per step
    EXPECT_EQ(sheet.pageCount()->text(), QVLocalizedPlural("preview.pageCount", 4));
    EXPECT_TRUE(sheet.pageCount()->isVisible());
    QVMotion::setEnabled(false);
    test::renderToGallery(sheet, sheet.size(), "preview-sheet");
    QVMotion::setEnabled(true);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("QVPreview-")));
    EXPECT_EQ(std::filesystem::status(QFileInfo(first).path().toStdString()).permissions(),
              std::filesystem::perms::owner_all);

    // Twice in a row: only the last render is shown and every other file goes.
    QTest::mouseClick(sheet.watermarkToggle(), Qt::LeftButton);
    EXPECT_EQ(sheet.renderer().state(), PreviewRenderer::State::rendering);
    EXPECT_FALSE(QFile::exists(first));
    QTest::mouseClick(sheet.watermarkToggle(), Qt::LeftButton);
    QTest::mouseClick(sheet.watermarkToggle(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return isReady(); }, std::chrono::seconds(30)));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.renderer().options().includesWatermark);
    EXPECT_FALSE(settings.includesDocumentWatermark()); // the settings stay
    EXPECT_EQ(temporaryEntries().size(), 1);
    EXPECT_NE(sheet.renderer().file(), first);

    const QString shown = sheet.renderer().file();
    QTest::keyClick(&sheet, Qt::Key_Return); // Close
    EXPECT_EQ(flow->previewSheet(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !QFile::exists(shown); }));
    EXPECT_TRUE(temporaryEntries().isEmpty());
}

TEST_F(PreviewTest, EveryControlIsNamedAndReachedFromTheKeyboard)
{
    PreviewSheet& sheet = open(test::sessionWith({clickStep("Open", "a.png"), clickStep("Save", "b.png")}));
    ASSERT_TRUE(test::waitUntil([&] { return isReady(); }, std::chrono::seconds(30)));
    const test::KeyboardWalk walk = test::walkKeyboard(sheet);
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
}

TEST_F(PreviewTest, AGuideWithEveryStepSkippedShowsTheEmptyState)
{
    CaptureStep skipped = clickStep("Open", "a.png");
    skipped.isSkipped = true;
    PreviewSheet& sheet = open(test::sessionWith({skipped}));
    ASSERT_TRUE(test::waitUntil([&] { return sheet.renderer().state() == PreviewRenderer::State::empty; }));
    EXPECT_FALSE(sheet.pageCount()->isVisible());
    EXPECT_TRUE(temporaryEntries().isEmpty());
}

// Its file holds the guide's pictures as they would go out: not before the reading for sensitive
// text has proposed what to hide.
TEST_F(PreviewTest, APreviewWaitsForTheReadingForSensitiveText)
{
    const CaptureSession session = test::sessionWith({clickStep("Open", "a.png")});
    make(session);
    writeScreenshot(session.id, "a.png", QSize(480, 300));
    controller->setTextPassProgress(TextPassProgress{1, 3});
    flow->preview();
    EXPECT_EQ(flow->previewSheet(), nullptr);
    ASSERT_NE(flow->textPassWaitSheet(), nullptr);
    EXPECT_TRUE(temporaryEntries().isEmpty());
    controller->setTextPassProgress(std::nullopt);
    EXPECT_EQ(flow->textPassWaitSheet(), nullptr);
    ASSERT_NE(flow->previewSheet(), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return isReady(); }, std::chrono::seconds(30)));
}

// What a killed run left in the temporary folder goes at the next start: the program's own folders
// that nobody works in, and nothing else.
TEST_F(WebShareTest, FoldersThatEarlierRunsLeftAreRemovedButNoneInUse)
{
    const CaptureSession session = guide();
    ExportFlow& flow = make(session);
    writeScreenshot(session.id, "a.png", QSize(320, 200));
    flow.runWebShare(choices(ExportFormat::html));
    ASSERT_TRUE(test::waitUntil([&] { return picks.size() == 1; }));
    const QString inUse = QFileInfo(flow.sharedWebPageDirectories().front()).fileName();

    const QDir base(temporary.path());
    const QString preview = PrivateFolder::freshPreviewName(), share = PrivateFolder::freshShareName();
    for (const QString& left : {preview, share}) {
        ASSERT_TRUE(base.mkpath(left + QStringLiteral("/images")));
        test::writeAll(base.filePath(left + QStringLiteral("/QVPreview.pdf")), "%PDF");
    }
    const QString others[] = {QStringLiteral("Quillora-Preview-not-a-uuid"),
                              QStringLiteral("Quillora-Share-") + QUuid::createUuid().toString(), QStringLiteral("notes")};
    for (const QString& other : others)
        ASSERT_TRUE(base.mkdir(other));
    // A link under the program's name leads elsewhere: neither it nor what it leads to is touched.
    QTemporaryDir elsewhere;
    test::writeAll(elsewhere.filePath(QStringLiteral("kept.txt")), "kept");
    const QString link = PrivateFolder::freshShareName();
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.filePath(link)));

    PrivateFolder::removeAbandoned(temporary.path());
    QStringList expected{inUse, link};
    for (const QString& other : others)
        expected.append(other);
    expected.sort();
    QStringList left = temporaryEntries();
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFile::exists(elsewhere.filePath(QStringLiteral("kept.txt"))));
}

// A run with every right (root) leaves another user's folders unopened: a lock on one, however
// brief, would make that user's running program give up the folder it just made.
TEST(PrivateFolderTest, AnotherUsersFoldersAreNeitherOpenedNorRemoved)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    QTemporaryDir base;
    const QString theirs = QDir(base.path()).filePath(PrivateFolder::freshPreviewName());
    ASSERT_TRUE(QDir().mkdir(theirs));
    const uid_t nobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), nobody, nobody), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(theirs).constData(), IN_OPEN), 0);

    PrivateFolder::removeAbandoned(base.path());
    alignas(inotify_event) char events[4096];
    EXPECT_LE(::read(watch, events, sizeof events), 0) << "the folder was opened";
    ::close(watch);
    EXPECT_TRUE(QFileInfo::exists(theirs));
}

} // namespace
} // namespace qv
