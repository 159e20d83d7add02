#include "ExportError.h"
#include "ExportPlan.h"
#include "ExportTestSupport.h"
#include "HeapBlockCounter.h"
#include "QVLocalized.h"

#include <QThread>

#include <latch>
#include <thread>

namespace qv {
namespace {

using test::captured;
using test::exportID;
using test::textBlock;

class ExportPlanTest : public test::ExportTest {
protected:
    ExportPlan plan(ExportPlan::Options options = {}) const { return ExportPlan(session, store, options); }

    static std::vector<std::optional<int>> ordinals(const ExportPlan& plan)
    {
        std::vector<std::optional<int>> numbers;
        for (const ExportPlan::NumberedBlock& block : plan.numberedBlocks())
            numbers.push_back(block.ordinal);
        return numbers;
    }

    static std::vector<QUuid> ids(const ExportPlan& plan)
    {
        std::vector<QUuid> result;
        for (const CaptureStep& step : plan.steps())
            result.push_back(step.id);
        return result;
    }
};

bool throwsNoExportableSteps(const std::function<void()>& build)
{
    try {
        build();
    } catch (const ExportError& error) {
        return error == ExportError::noExportableSteps();
    }
    return false;
}

TEST_F(ExportPlanTest, NumbersOnlyTheExportedCapturesAndCountsThem)
{
    session.steps = {captured(1, "a"), textBlock(2, ActionKind::note, "n"), captured(3, "b"),
                     textBlock(4, ActionKind::section, "s"), captured(5, "c")};
    session.steps[2].isSkipped = true;

    const ExportPlan all = plan();
    EXPECT_EQ(ids(all), (std::vector{exportID(1), exportID(2), exportID(4), exportID(5)}));
    EXPECT_EQ(ordinals(all), (std::vector<std::optional<int>>{1, std::nullopt, std::nullopt, 2}));
    EXPECT_EQ(all.captureCount(), 2);

    // A choice keeps session order; skipped and unknown ids change nothing.
    const ExportPlan chosen = plan({.stepIDs = QSet<QUuid>{exportID(5), exportID(3), exportID(2), exportID(99)}});
    EXPECT_EQ(ids(chosen), (std::vector{exportID(2), exportID(5)}));
    EXPECT_EQ(ordinals(chosen), (std::vector<std::optional<int>>{std::nullopt, 1}));
    EXPECT_EQ(chosen.captureCount(), 1);
}

TEST_F(ExportPlanTest, RefusesAGuideWithNothingToExportButAcceptsASingleNote)
{
    session.steps = {captured(1, "a"), captured(2, "b")};
    session.steps[0].isSkipped = session.steps[1].isSkipped = true;
    EXPECT_TRUE(throwsNoExportableSteps([&] { plan(); }));

    session.steps[1].isSkipped = false;
    EXPECT_TRUE(throwsNoExportableSteps([&] { plan({.stepIDs = QSet<QUuid>{exportID(1)}}); }));
    EXPECT_TRUE(throwsNoExportableSteps([&] { plan({.stepIDs = QSet<QUuid>{}}); }));

    session.steps = {textBlock(3, ActionKind::note, "only")};
    const ExportPlan notes = plan();
    EXPECT_EQ(notes.steps().size(), 1u);
    EXPECT_EQ(notes.captureCount(), 0);
    EXPECT_EQ(notes.estimatedMinutes(), 1);
}

TEST_F(ExportPlanTest, EstimatesTwentySecondsACaptureRoundedAndAtLeastOneMinute)
{
    const std::pair<int, int> cases[] = {{1, 1}, {4, 1}, {5, 2}, {7, 2}, {8, 3}, {10, 3}, {11, 4}, {100, 33}};
    for (const auto& [captures, minutes] : cases) {
        session.steps.clear();
        for (int i = 0; i < captures; ++i)
            session.steps.push_back(captured(i + 1, "s"));
        session.steps.push_back(textBlock(1000, ActionKind::note, "not counted"));
        EXPECT_EQ(plan().estimatedMinutes(), minutes) << captures;
    }
}

TEST_F(ExportPlanTest, DatesTheGuideInTheCurrentTimeZoneWithAsciiDigits)
{
    session.steps = {captured(1, "a")};
    session.createdAt = QDateTime(QDate(2026, 3, 9), QTime(23, 30), QTimeZone::utc());
    test::GermanLocale german;
    for (const auto& [zone, date] : {std::pair{"UTC0", "2026-03-09"}, std::pair{"JST-9", "2026-03-10"},
                                     std::pair{"EST5", "2026-03-09"}}) {
        test::PinnedTimeZone pinned(zone);
        EXPECT_EQ(plan().dateString(), QString::fromLatin1(date)) << zone;
    }
}

TEST(ExportPlanNames, MakesSafeBaseNames)
{
    const std::pair<QString, QString> cases[] = {
        {u"  /Report: Q3?  "_qs, u"Report- Q3"_qs},
        {u"a//b"_qs, u"a--b"_qs},
        {u"x\\y%z*w|v\"u<t>s"_qs, u"x-y-z-w-v-u-t-s"_qs},
        {u" \n-/:?  \u3000"_qs, u"Quillora"_qs},
        {u""_qs, u"Quillora"_qs},
        {u"Line\nbreak\ttab\u0000nul"_qs, u"Line-break-tab-nul"_qs},
        {u"Überblick 概要"_qs, u"Überblick 概要"_qs},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(ExportPlan::safeBaseName(name), safe) << name.toStdString();
}

TEST(ExportPlanNames, CutsLongNamesToTwoHundredBytesAtACharacterBoundary)
{
    const QString ideographs = QString(100, QChar(0x6982)); // 3 bytes each in UTF-8
    const QString cut = ExportPlan::safeBaseName(ideographs);
    EXPECT_EQ(cut, QString(66, QChar(0x6982)));
    // A cut that ends in blanks is trimmed again.
    EXPECT_EQ(ExportPlan::safeBaseName(QString(QString(199, u'a') + u"  tail")), QString(199, u'a'));
    const QString emoji = QString(60, u'x') + QString::fromUtf8("\U0001F600").repeated(50);
    EXPECT_EQ(ExportPlan::safeBaseName(emoji).toUtf8().size(), 60 + 4 * 35);
}

TEST(ExportPlanNames, SuggestsFileAndPictureNames)
{
    EXPECT_EQ(ExportPlan::suggestedFileName(ExportFormat::pdf, u"  /Report: Q3?  "), u"Report- Q3.pdf");
    EXPECT_EQ(ExportPlan::suggestedFileName(ExportFormat::markdown, u"Guide"), u"Guide.md");
    EXPECT_EQ(ExportPlan::suggestedFileName(ExportFormat::html, u"Guide"), u"Guide.html");
    EXPECT_EQ(ExportPlan::suggestedFileName(ExportFormat::notion, u"Guide"), u"Guide");
    EXPECT_EQ(ExportPlan::suggestedFileName(ExportFormat::html, u"::"), u"Quillora.html");

    EXPECT_EQ(ExportPlan::imageFileName(1), u"step-01.png");
    EXPECT_EQ(ExportPlan::imageFileName(12), u"step-12.png");
    EXPECT_EQ(ExportPlan::imageFileName(100), u"step-100.png");
}

TEST_F(ExportPlanTest, ComposesPicturesAtTheQualitySizeAndNoneWithoutAScreenshot)
{
    session.steps = {captured(1, "shot"), captured(2, "missing"), captured(3, "none")};
    giveScreenshot(0, test::screenshot(2880, 1800), 1);
    session.steps[1].screenshotFile = QStringLiteral("step-0002.png");

    const ExportPlan standard = plan();
    EXPECT_EQ(standard.composedImage(session.steps[0])->size(), QSize(900, 563));
    EXPECT_EQ(QImage::fromData(*standard.pngData(session.steps[0]), "png").size(), QSize(900, 563));
    EXPECT_EQ(plan({.quality = ImageQuality::high}).composedImage(session.steps[0])->size(), QSize(1600, 1000));
    for (const std::size_t index : {1u, 2u}) {
        EXPECT_FALSE(standard.composedImage(session.steps[index])) << index;
        EXPECT_FALSE(standard.pngData(session.steps[index])) << index;
    }
}

// An export makes its pictures on every core; a screenshot decoded whole, before it is reduced to the
// quality's size, is a few times the size of the picture made from it, so at most half the cores
// hold one at once.
TEST_F(ExportPlanTest, DecodesAtMostHalfTheCoresScreenshotsWholeAtOnce)
{
    constexpr int pictures = 16;
    session.steps = {captured(1, "shot")};
    giveScreenshot(0, test::screenshot(1920, 1080), 1);
    for (int ordinal = 2; ordinal <= pictures; ++ordinal) {
        session.steps.push_back(captured(ordinal, "shot"));
        session.steps.back().screenshotFile = session.steps.front().screenshotFile;
    }
    const ExportPlan high = plan({.quality = ImageQuality::high});
    const test::HeapBlockCounter wholeScreenshots(std::size_t(1920) * 1080 * 4);
    if (!test::HeapBlockCounter::isCounting())
        GTEST_SKIP() << "counting heap blocks needs the address sanitizer";
    std::latch start(pictures);
    std::vector<std::optional<QImage>> composed(pictures);
    std::vector<std::thread> threads;
    for (int index = 0; index < pictures; ++index) {
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            composed[std::size_t(index)] = high.composedImage(session.steps[std::size_t(index)]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::optional<QImage>& picture : composed)
        EXPECT_EQ(picture ? picture->size() : QSize(), QSize(1600, 900));
    EXPECT_GE(wholeScreenshots.mostBlocks(), 1u);
    EXPECT_LE(wholeScreenshots.mostBlocks(), std::size_t(std::max(1, QThread::idealThreadCount() / 2)));
}

// A guide whose work after the capture never ran has no mark over the password field its picture
// showed in the clear: the exported picture hides it all the same, and nothing else.
TEST_F(ExportPlanTest, NeverShowsARecordedPasswordFieldWithoutItsMark)
{
    QImage picture = test::screenshot(800, 500);
    const QRect field(100, 100, 200, 30);
    for (int x = field.left(); x <= field.right(); ++x) {
        for (int y = field.top(); y <= field.bottom(); ++y)
            picture.setPixel(x, y, x % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    session.steps = {captured(1, "Sign in")};
    giveScreenshot(0, picture, 1);
    session.steps[0].displayFrame = QRectF(0, 0, 800, 500);
    session.steps[0].scaleFactor = 1;
    session.steps[0].secureFieldFrames = {QRectF(field)};

    const QImage composed = plan().composedImage(session.steps[0])->convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(composed.size(), picture.size());
    EXPECT_EQ(composed.pixel(104, 110), composed.pixel(105, 110)) << "the field's stripes are gone";
    EXPECT_EQ(composed.pixel(50, 50), picture.pixel(50, 50));
    EXPECT_EQ(composed.pixel(400, 300), picture.pixel(400, 300));
    EXPECT_TRUE(session.steps[0].annotations.empty()) << "the guide itself is left as it is";

    // Where the search for the fields did not finish, any part of the picture may be one: none shows.
    session.steps[0].secureFieldFrames.clear();
    session.steps[0].isSecureFieldSearchUnfinished = true;
    const QImage covered = plan().composedImage(session.steps[0])->convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(covered.pixel(104, 110), covered.pixel(105, 110));
    EXPECT_NE(covered.pixel(50, 50), picture.pixel(50, 50));
    EXPECT_NE(covered.pixel(400, 300), picture.pixel(400, 300));
    EXPECT_TRUE(session.steps[0].isSecureFieldSearchUnfinished);
}

TEST(ExportErrorText, NamesTheLastPathComponentAndComparesByCaseAndPayload)
{
    EXPECT_EQ(ExportError::couldNotCreateContext(u"/tmp/out/Guide.pdf"_qs).errorDescription(),
              QVLocalized("export.error.write", u"Guide.pdf"_qs));
    EXPECT_EQ(ExportError::unsafeDestination(u"/tmp/out/Guide-images"_qs).errorDescription(),
              QVLocalized("export.error.unsafeDestination", u"Guide-images"_qs));
    EXPECT_EQ(ExportError::formatNotImplemented(ExportFormat::notion).errorDescription(),
              QVLocalized("export.error.notImplemented", u"Notion"_qs));
    EXPECT_TRUE(ExportError::couldNotCreateContext(u"/tmp/out/Guide.pdf"_qs).errorDescription().contains(u"Guide.pdf"));

    EXPECT_EQ(ExportError::unsafeDestination(u"/a"_qs), ExportError::unsafeDestination(u"/a"_qs));
    EXPECT_FALSE(ExportError::unsafeDestination(u"/a"_qs) == ExportError::unsafeDestination(u"/b"_qs));
    EXPECT_FALSE(ExportError::unsafeDestination(u"/a"_qs) == ExportError::couldNotCreateContext(u"/a"_qs));
    EXPECT_FALSE(ExportError::formatNotImplemented(ExportFormat::pdf)
                 == ExportError::formatNotImplemented(ExportFormat::notion));
    EXPECT_EQ(ExportError::noExportableSteps(), ExportError::noExportableSteps());
}

} // namespace
} // namespace qv
