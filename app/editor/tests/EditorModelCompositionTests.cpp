// The canvas picture and the thumbnails, composed on the thread pool; the waits and delays run on
// virtual time, the compositions for real.
#include "EditorTestSupport.h"
#include "ScreenshotThumbnails.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>


using namespace std::chrono_literals;

namespace qv::test {
namespace {

class EditorCompositionTest : public EditorFixture {
protected:
    CaptureStep first = unframed(clickStep("One", QStringLiteral("one.png")));
    CaptureStep second = unframed(clickStep("Two", QStringLiteral("two.png")));
    CaptureStep note = CaptureStep::textBlock(ActionKind::note, "Note", "", QUuid::createUuid());
    CaptureStep missing = unframed(clickStep("Gone", QStringLiteral("gone.png")));

    static CaptureStep unframed(CaptureStep step)
    {
        step.isFramed = false;
        return step;
    }

    void SetUp() override
    {
        open(sessionWith({first, second, note, missing}), {{"one.png", {400, 300}}, {"two.png", {200, 100}}});
    }

    bool composed() { return waitFor([&] { return !model->isCanvasImageLoading(); }); }
    void select(const CaptureStep& step)
    {
        model->setSelectedStepID(step.id);
        model->refreshCanvas();
    }
    void recolourRing(std::uint32_t colour)
    {
        model->updateSelectedStep(std::nullopt, [&](CaptureStep& step) { step.clickHighlightColorHex = colour; });
    }
};

TEST_F(EditorCompositionTest, ComposesTheFirstStepAtOnceAndOnlyOnce)
{
    EXPECT_TRUE(model->isCanvasImageLoading());
    EXPECT_EQ(scheduler.pendingCount(), 0u); // no delay for a picture not yet on show
    ASSERT_TRUE(composed());
    EXPECT_EQ(model->canvasImage().size(), QSize(400, 300));
    EXPECT_EQ(model->canvasSourceSize(), QSizeF(400, 300));
    EXPECT_EQ(model->canvasCropRect(), QRectF(0, 0, 400, 300));

    SignalCounter loading(model.get(), &EditorModel::canvasImageLoadingChanged);
    model->refreshCanvas();
    model->updateSelectedStep(std::nullopt, [](CaptureStep& step) { step.caption = "Only words"; });
    EXPECT_EQ(loading.count(), 0);
}

TEST_F(EditorCompositionTest, AnEditKeepsThePictureAndComposesOnceAfterTheBurst)
{
    ASSERT_TRUE(composed());
    SignalCounter pictures(model.get(), &EditorModel::canvasImageChanged);
    recolourRing(0x00FF00);
    EXPECT_FALSE(model->canvasImage().isNull());
    EXPECT_TRUE(model->isCanvasImageLoading());
    scheduler.advance(30ms);
    recolourRing(0x0000FF);
    scheduler.advance(49ms);
    EXPECT_TRUE(model->isCanvasImageLoading());
    scheduler.advance(1ms);
    ASSERT_TRUE(composed());
    EXPECT_EQ(pictures.count(), 1);
}

TEST_F(EditorCompositionTest, AnotherStepClearsThePictureAtOnceAndTheOldResultIsDropped)
{
    ASSERT_TRUE(composed());
    recolourRing(0x00FF00); // a composition of the first step waits
    select(second);
    EXPECT_TRUE(model->canvasImage().isNull());
    EXPECT_EQ(model->canvasSourceSize(), QSizeF(0, 0));
    select(first);
    select(second);
    scheduler.advance(1s);
    ASSERT_TRUE(composed());
    EXPECT_EQ(model->canvasImage().size(), QSize(200, 100));
}

TEST_F(EditorCompositionTest, TheStepsBesideTheShownOneInTheListAreReadAhead)
{
    CaptureStep one = unframed(clickStep("One", QStringLiteral("a.png")));
    CaptureStep skipped = unframed(clickStep("Skipped", QStringLiteral("b.png")));
    skipped.isSkipped = true;
    CaptureStep three = unframed(clickStep("Three", QStringLiteral("c.png")));
    CaptureStep four = unframed(clickStep("Four", QStringLiteral("d.png")));
    const CaptureSession other = sessionWith({one, note, skipped, three, four});
    store.create(other);
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        writeScreenshot(other.id, name, {40, 30});
    EditorModel editor(other, store, scheduler);
    const auto shown = [&](const CaptureStep& step) {
        editor.setSelectedStepID(step.id);
        editor.refreshCanvas();
        ASSERT_TRUE(waitFor([&] { return !editor.isCanvasImageLoading(); }));
        QThreadPool::globalInstance()->waitForDone();
    };
    const auto held = [&](const char* name) {
        return editor.decodedScreenshots().holds(store.imagesDirectory(other.id) + u'/' + QLatin1String(name));
    };
    shown(one); // the list runs one, note, three, four, then the skipped group
    EXPECT_TRUE(held("a.png") && held("c.png"));
    EXPECT_FALSE(held("b.png") || held("d.png"));
    shown(four);
    EXPECT_TRUE(held("d.png") && held("c.png"));
    EXPECT_FALSE(held("a.png"));
    shown(skipped);
    EXPECT_TRUE(held("b.png"));
    EXPECT_FALSE(held("c.png") || held("d.png"));
}

TEST_F(EditorCompositionTest, AScreenshotReplacedAfterItWasReadAheadIsReadAgain)
{
    ASSERT_TRUE(composed());
    QThreadPool::globalInstance()->waitForDone();
    const QString images = store.imagesDirectory(model->session().id);
    ASSERT_TRUE(model->decodedScreenshots().holds(images + "/two.png")); // read ahead
    writeScreenshot(model->session().id, "new.png", {200, 100}, Qt::red);
    ASSERT_TRUE(QFile::remove(images + "/two.png"));
    ASSERT_TRUE(QFile::rename(images + "/new.png", images + "/two.png"));
    select(second);
    ASSERT_TRUE(composed());
    EXPECT_EQ(model->canvasImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(EditorCompositionTest, OffScreenTheDecodedScreenshotsGoAndThePictureOnShowStays)
{
    const QString images = store.imagesDirectory(model->session().id);
    const auto held = [&] {
        return std::pair(model->decodedScreenshots().holds(images + "/one.png"),
                         model->decodedScreenshots().holds(images + "/two.png"));
    };
    ASSERT_TRUE(composed());
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_EQ(held(), std::pair(true, true));
    const qint64 picture = model->canvasImage().cacheKey();

    model->setOnScreen(false);
    EXPECT_EQ(held(), std::pair(false, false));
    model->setOnScreen(true);
    EXPECT_EQ(model->canvasImage().cacheKey(), picture);
    EXPECT_FALSE(model->isCanvasImageLoading());
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(held(), std::pair(true, true));

    // A picture composed while off screen keeps nothing decoded either.
    select(second);
    model->setOnScreen(false);
    ASSERT_TRUE(composed());
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(model->canvasImage().size(), QSize(200, 100));
    EXPECT_EQ(held(), std::pair(false, false));
    model->setOnScreen(true);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(held(), std::pair(true, true));

    // Nor does one that decoded off screen and was then given up before its picture arrived.
    model->setOnScreen(false);
    select(first);
    QThreadPool::globalInstance()->waitForDone();
    model->setSelectedStepID(std::nullopt);
    model->refreshCanvas();
    QCoreApplication::processEvents();
    EXPECT_EQ(held(), std::pair(false, false));
}

TEST_F(EditorCompositionTest, TextBlocksAndMissingFilesShowNoPicture)
{
    ASSERT_TRUE(composed());
    select(note);
    EXPECT_FALSE(model->isCanvasImageLoading());
    EXPECT_TRUE(model->canvasImage().isNull());

    select(missing);
    ASSERT_TRUE(composed());
    EXPECT_TRUE(model->canvasImage().isNull());
    EXPECT_EQ(model->canvasCropRect(), QRectF());
    model->thumbnailRowAppeared(missing.id);
    scheduler.advance(100ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->thumbnails().contains(missing.id));
}

TEST_F(EditorCompositionTest, GivesTheCropInPixelsOfTheFullSizeScreenshot)
{
    CaptureStep large = clickStep("Large", QStringLiteral("large.png"));
    large.customCrop = QRectF(400, 200, 1000, 600);
    const CaptureSession other = sessionWith({large});
    store.create(other);
    writeScreenshot(other.id, "large.png", {4400, 2200});
    EditorModel editor(other, store, scheduler);
    ASSERT_TRUE(waitFor([&] { return !editor.isCanvasImageLoading(); }));
    EXPECT_EQ(editor.canvasSourceSize(), QSizeF(4400, 2200));
    EXPECT_EQ(editor.canvasCropRect(), QRectF(400, 200, 1000, 600));
    EXPECT_EQ(editor.canvasImage().size(), QSize(500, 300)); // decoded at 2200 pixels wide
}

TEST_F(EditorCompositionTest, ThumbnailsFollowTheRowsOnScreen)
{
    model->thumbnailRowAppeared(first.id);
    scheduler.advance(60ms);
    ASSERT_TRUE(waitFor([&] { return model->thumbnails().contains(first.id); }));
    EXPECT_EQ(model->thumbnails().value(first.id).size(), QSize(320, 240));

    // A row that leaves during the wait and comes back unchanged still gets its thumbnail.
    model->thumbnailRowAppeared(second.id);
    scheduler.advance(30ms);
    model->thumbnailRowDisappeared(second.id);
    scheduler.advance(100ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->thumbnails().contains(second.id));
    model->thumbnailRowAppeared(second.id);
    scheduler.advance(60ms);
    EXPECT_TRUE(waitFor([&] { return model->thumbnails().contains(second.id); }));
}

TEST_F(EditorCompositionTest, ThumbnailsComeFromTheSmallPictureBesideTheScreenshot)
{
    CaptureStep large = unframed(clickStep("Large", QStringLiteral("large.png")));
    const CaptureSession other = sessionWith({large});
    store.create(other);
    writeScreenshot(other.id, "large.png", {1920, 1080}, Qt::red);
    const QString screenshot = *store.screenshotURL(other.id, "large.png");
    // A small picture of another colour, made from the screenshot as it is, stands for it in the list.
    QImage small(600, 338, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ScreenshotThumbnails::write(small, screenshot, *store.thumbnailURL(other.id, "large.png"));
    EditorModel editor(other, store, scheduler);

    editor.thumbnailRowAppeared(large.id);
    scheduler.advance(60ms);
    ASSERT_TRUE(waitFor([&] { return editor.thumbnails().contains(large.id); }));
    const QImage thumbnail = editor.thumbnails().value(large.id);
    EXPECT_EQ(thumbnail.size(), QSize(320, 180));
    EXPECT_EQ(thumbnail.pixelColor(5, 5), QColor(Qt::blue));
    ASSERT_TRUE(waitFor([&] { return !editor.isCanvasImageLoading(); }));
    EXPECT_EQ(editor.canvasImage().pixelColor(20, 20), QColor(Qt::red)); // the canvas shows the screenshot
}

} // namespace
} // namespace qv::test
