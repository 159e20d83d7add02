#include "MovieFixture.h"
#include "RecordingEvidenceExtractor.h"
#include "TestEnvironment.h"
#include "UuidText.h"
#include "linux/MovieFrameReader.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace qv {
namespace {

// The extractor as the capture engine builds it.
RecordingEvidenceExtractor extractor(double sampleInterval = 0.1)
{
    return RecordingEvidenceExtractor(TemporalEvidenceSelector(0.05, 0.2, 2.0, 0.05, 0.015, 3),
                                      OutcomeEvidenceClassifier(0.002), sampleInterval);
}

TEST(RecordingEvidenceGrid, SamplesJustBeforeEachActionAndThroughItsResultWindow)
{
    const std::vector<double> times = extractor().samplingTimes({5.0, 6.0}, 60);
    std::vector<double> expected = {4.95};
    for (int i = 2; i <= 9; ++i)
        expected.push_back(5 + i / 10.0);
    expected.push_back(5.95);
    for (int i = 2; i <= 19; ++i)
        expected.push_back(6 + i / 10.0);
    expected.push_back(8.0);
    ASSERT_EQ(times.size(), 29u);
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 1e-9) << i;

    // An action at the very end has only its before-sample; close actions stop at the next one.
    EXPECT_EQ(extractor().samplingTimes({10.0}, 10.0), std::vector<double>{9.95});
    const std::vector<double> close = extractor().samplingTimes({1.0, 1.1}, 60);
    EXPECT_NEAR(close[0], 0.95, 1e-9);
    EXPECT_NEAR(close[1], 1.05, 1e-9); // the first window ends at the next action's guard
    EXPECT_EQ(extractor(0.01).sampleInterval(), 0.05);
    EXPECT_EQ(extractor(NAN).sampleInterval(), 0.05);
}

TEST(RecordingEvidenceGrid, UniqueTimesKeepTheSmallerOfOneMillisecond)
{
    EXPECT_EQ(RecordingEvidenceExtractor::uniqueTimes({0.3, 0.1, 0.1004, 0.2, 0.1006}),
              (std::vector<double>{0.1, 0.1006, 0.2, 0.3}));
    EXPECT_EQ(RecordingEvidenceExtractor::uniqueTimes({0.0005, 0.0014}), (std::vector<double>{0.0005}));
}

TEST(RecordingEvidenceComparison, ChangeRatioCountsPixelsThatMovedMoreThanTheThreshold)
{
    const QByteArray black(16, '\0');
    QByteArray changed = black;
    changed[0] = char(37); // one pixel over the threshold
    changed[4] = char(36); // one at it
    changed[11] = char(255); // alpha alone
    EXPECT_DOUBLE_EQ(RecordingEvidenceExtractor::changeRatio(black, changed), 0.25);
    EXPECT_DOUBLE_EQ(RecordingEvidenceExtractor::changeRatio(black, QByteArray(12, '\0')), 1.0);
    EXPECT_DOUBLE_EQ(RecordingEvidenceExtractor::changeRatio(QByteArray(3, '\0'), QByteArray(3, '\0')), 1.0);
}

TEST(RecordingEvidenceComparison, TheChangedRegionIsTheChangedCellsWidenedByOne)
{
    QImage before(1600, 900, QImage::Format_RGB32);
    before.fill(Qt::white);
    const auto changedAt = [&](const QRect& area) {
        QImage after = before;
        QPainter(&after).fillRect(area, Qt::black);
        return RecordingEvidenceExtractor::changeObservation(before, after);
    };
    const auto same = RecordingEvidenceExtractor::changeObservation(before, before);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->changedPixelRatio, 0);
    EXPECT_FALSE(same->changedRegion);

    // One inner cell (column 5, row 4 of the 16 x 9 grid): it and its eight neighbours.
    const auto inner = changedAt(QRect(500, 400, 100, 100));
    ASSERT_TRUE(inner && inner->changedRegion);
    EXPECT_EQ(*inner->changedRegion, QRectF(400, 300, 300, 300));
    EXPECT_NEAR(inner->changedPixelRatio, 100.0 / 14400, 1e-9);
    // At the grid's corner the widening stops at the edge.
    const auto corner = changedAt(QRect(0, 0, 100, 100));
    ASSERT_TRUE(corner && corner->changedRegion);
    EXPECT_EQ(*corner->changedRegion, QRectF(0, 0, 200, 200));
    // Five changed pixels of a cell are not enough to mark it.
    const auto few = changedAt(QRect(500, 400, 50, 10));
    ASSERT_TRUE(few);
    EXPECT_FALSE(few->changedRegion);
    EXPECT_GT(few->changedPixelRatio, 0);
    EXPECT_FALSE(RecordingEvidenceExtractor::changeObservation(QImage(), before));
}

class RecordingEvidenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.create(session);
        // Grey; at 2.0 s a dark box appears in the middle and stays.
        test::writeMovie(store.recordingURL(session.id, "recording.mov"), 6, [](QImage& picture, double time) {
            picture.fill(qRgb(200, 200, 200));
            if (time >= 2)
                QPainter(&picture).fillRect(QRect(120, 60, 80, 60), qRgb(20, 20, 20));
        });
        session.recordingFile = "recording.mov";
    }

    static CaptureStep action(double time, ActionKind kind = ActionKind::click)
    {
        return CaptureStep{.id = QUuid::createUuid(), .kind = kind, .capturedAt = QDateTime::currentDateTimeUtc(), .recordingTime = time};
    }

    QImage evidenceImage(const std::optional<VisualEvidenceFrame>& frame) const
    {
        return frame ? QImage(*store.evidenceURL(session.id, frame->fileName)) : QImage();
    }

    SessionStore store{test::isolatedHome() + "/library-" + QUuid::createUuid().toString(QUuid::WithoutBraces)};
    CaptureSession session{.id = QUuid::createUuid(), .name = "Recorded", .createdAt = QDateTime::currentDateTimeUtc()};
};

// Screens 1366 pixels wide are common; the converter's runs of 8 pixels once left the last
// columns of such frames as whatever the memory held.
TEST(MovieFrameReader, FramesAreWholeAtWidthsThatAreNoMultipleOfEight)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("movie.mov");
    test::writeMovie(path, 1, [](QImage& picture, double) { picture.fill(qRgb(200, 60, 60)); }, QSize(322, 180));
    MovieFrameReader reader(path);
    int read = 0;
    for (const std::optional<QSize>& scaledTo : {std::optional<QSize>(), std::optional(QSize(90, 20))}) {
        reader.read({0.5}, scaledTo, [&](const MovieFrameReader::Frame& frame) {
            const QImage& image = frame.image;
            ASSERT_EQ(image.size(), scaledTo.value_or(QSize(322, 180)));
            for (const int x : {0, image.width() / 2, image.width() - 2, image.width() - 1}) {
                for (const int y : {0, image.height() - 1})
                    EXPECT_TRUE(test::closeTo(image.pixel(x, y), qRgb(200, 60, 60)))
                        << x << "," << y << ": " << std::hex << image.pixel(x, y);
            }
            ++read;
        });
    }
    EXPECT_EQ(read, 2);
}

// The evidence grid asks for frames a tenth of a second apart and, before each action, one a few
// hundredths after the last: that one is still ahead, and was once sought again from the keyframe.
TEST(MovieFrameReader, TimesCloseTogetherAreReadOnByDecodingEachFrameOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("movie.mov");
    test::writeMovie(path, 6, [](QImage& picture, double) { picture.fill(qRgb(90, 120, 200)); }); // 180 frames
    std::vector<double> times;
    for (int tenth = 2; tenth < 60; ++tenth) {
        times.push_back(tenth / 10.0);
        if (tenth % 10 == 9)
            times.push_back(tenth / 10.0 + 0.05);
    }
    MovieFrameReader reader(path);
    std::size_t read = 0;
    const auto onScreenAt = [&](const MovieFrameReader::Frame& frame) {
        // The frame shown at that time: the last one at or before it.
        EXPECT_LE(frame.actualTime, frame.requestedTime + 1e-6);
        EXPECT_GT(frame.actualTime, frame.requestedTime - 1.0 / 30 - 1e-6);
        ++read;
    };
    reader.read(times, QSize(16, 9), onScreenAt);
    EXPECT_EQ(read, times.size());
    EXPECT_LE(reader.framesDecoded(), 180u);

    // A time behind the frames decoded is sought from its keyframe.
    reader.read({1.0}, QSize(16, 9), onScreenAt);
    EXPECT_EQ(read, times.size() + 1);
}

TEST(MovieFrameReader, TimesPassedOverAreNotDecoded)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("movie.mov");
    test::writeMovie(path, 6, [](QImage& picture, double) { picture.fill(qRgb(90, 120, 200)); }); // 180 frames
    std::vector<double> times;
    for (int tenth = 2; tenth < 60; ++tenth)
        times.push_back(tenth / 10.0);
    const auto wanted = [](double time) { return time < 0.55 || time > 3.85; };
    MovieFrameReader reader(path);
    std::vector<double> read;
    reader.read(times, QSize(16, 9), [&](const MovieFrameReader::Frame& frame) { read.push_back(frame.requestedTime); },
                wanted);
    std::vector<double> expected;
    std::copy_if(times.begin(), times.end(), std::back_inserter(expected), wanted);
    EXPECT_EQ(read, expected);
    // Up to 0.5 s, then on from the keyframe at 2 s: the frames between are never decoded.
    EXPECT_LE(reader.framesDecoded(), 180u - 30u);
}

TEST_F(RecordingEvidenceTest, WritesBeforeAfterAndStableFramesAndClassifiesTheChange)
{
    const CaptureStep note = CaptureStep::textBlock(ActionKind::note, "Note", "", QUuid::createUuid());
    session.steps = {action(1.9), note, action(3.0), action(10.0)};
    session.steps[3].visualEvidence = StepVisualEvidence{}; // outside the movie: left alone
    const CaptureSession result = extractor().extract(session, store, false);

    EXPECT_EQ(result.recordingDuration, 6.0);
    const CaptureStep& click = result.steps[0];
    ASSERT_TRUE(click.visualEvidence);
    const StepVisualEvidence& evidence = *click.visualEvidence;
    ASSERT_TRUE(evidence.before && evidence.after && evidence.stable);
    const QString id = lowerUuidText(click.id);
    EXPECT_EQ(evidence.before->fileName, id + "-before.png");
    EXPECT_EQ(evidence.after->fileName, id + "-after.png");
    EXPECT_EQ(evidence.stable->fileName, id + "-stable.png");
    EXPECT_EQ(evidence.before->source, VisualEvidenceSource::recording);
    EXPECT_EQ(evidence.before->confidence, 1.0);
    EXPECT_EQ(evidence.after->confidence, 0.8);
    EXPECT_NEAR(evidence.before->recordingTime, 1.85, 1.0 / 15);
    EXPECT_GT(evidence.stable->recordingTime, 2.0);
    // The pictures are the full-size frames of those moments.
    EXPECT_EQ(evidenceImage(evidence.before).size(), QSize(320, 180));
    EXPECT_TRUE(test::closeTo(evidenceImage(evidence.before).pixel(160, 90), qRgb(200, 200, 200)));
    EXPECT_TRUE(test::closeTo(evidenceImage(evidence.stable).pixel(160, 90), qRgb(20, 20, 20)));
    ASSERT_TRUE(click.outcomeEvidence);
    EXPECT_EQ(click.outcomeEvidence->kind, OutcomeEvidenceKind::visualChange);
    ASSERT_TRUE(click.outcomeEvidence->changedRegion);
    EXPECT_TRUE(click.outcomeEvidence->changedRegion->contains(QRectF(120, 60, 80, 60)));

    // Nothing changes in the second click's window.
    ASSERT_TRUE(result.steps[2].outcomeEvidence);
    EXPECT_LT(result.steps[2].outcomeEvidence->changedPixelRatio, 0.002);
    EXPECT_FALSE(result.steps[2].outcomeEvidence->changedRegion);
    EXPECT_EQ(result.steps[1], note);
    EXPECT_EQ(result.steps[3].visualEvidence, StepVisualEvidence{});
    // Not asked to save: the stored manifest is untouched.
    EXPECT_FALSE(store.load(session.id).recordingDuration);

    // Saved when asked; a second run writes the same names again.
    extractor().extract(session, store, true);
    EXPECT_EQ(store.load(session.id).recordingDuration, 6.0);
    EXPECT_EQ(QDir(store.evidenceDirectory(session.id)).entryList(QDir::Files).size(), 6);
}

// Frame k of a numbered movie shows k in binary: ten 8 x 8 blocks along the top edge, white for a
// one, too few pixels to count as a change of the screen.
void drawFrameNumber(QImage& picture, double time)
{
    const int number = int(std::lround(time * 30));
    QPainter painter(&picture);
    for (int bit = 0; bit < 10; ++bit)
        painter.fillRect(QRect(bit * 8, 0, 8, 8), number & (1 << bit) ? Qt::white : Qt::black);
}

int frameNumber(const QImage& picture)
{
    int number = 0;
    for (int bit = 0; bit < 10; ++bit) {
        if (qGray(picture.pixel(bit * 8 + 4, 4)) > 128)
            number |= 1 << bit;
    }
    return number;
}

TEST_F(RecordingEvidenceTest, EachMomentIsTheFrameTheSampledChangesChoose)
{
    // A box appears at 2 s; from 5 s on another one moves, so the windows after that never settle.
    const QString path = store.recordingURL(session.id, "numbered.mov");
    test::writeMovie(path, 8, [](QImage& picture, double time) {
        picture.fill(qRgb(200, 200, 200));
        QPainter painter(&picture);
        if (time >= 2)
            painter.fillRect(QRect(120, 60, 80, 60), qRgb(20, 20, 20));
        if (time >= 5)
            painter.fillRect(QRect(int((time - 5) * 90), 130, 40, 40), qRgb(200, 30, 30));
        painter.end();
        drawFrameNumber(picture, time);
    });
    session.recordingFile = "numbered.mov";
    MovieFrameReader reader(path);
    const double duration = reader.duration();
    const TemporalEvidenceSelector selector(0.05, 0.2, 2.0, 0.05, 0.015, 3);
    bool settled = false;
    bool unsettled = false;
    const auto extractAt = [&](const std::vector<double>& times) {
        session.steps.clear();
        for (const double time : times)
            session.steps.push_back(action(time));
        MovieFrameReader::resetMostPicturesAlive();
        const CaptureSession result = extractor().extract(session, store, false);

        // The moments the sampled changes choose, worked out here from the movie read one frame at a time.
        std::vector<TemporalFrameSample> samples;
        QByteArray previous;
        reader.read(extractor().samplingTimes(times, duration), RecordingEvidenceExtractor::sampleSize,
                    [&](const MovieFrameReader::Frame& frame) {
                        const QByteArray pixels(reinterpret_cast<const char*>(frame.image.constBits()),
                                                frame.image.sizeInBytes());
                        samples.push_back({frame.actualTime, samples.empty() ? 1.0
                                                                             : RecordingEvidenceExtractor::changeRatio(previous, pixels)});
                        previous = pixels;
                    });
        for (std::size_t i = 0; i < times.size(); ++i) {
            SCOPED_TRACE(times[i]);
            const auto next = i + 1 < times.size() ? std::optional(times[i + 1]) : std::nullopt;
            const TemporalEvidenceSelection chosen = selector.select(times[i], next, duration, samples);
            ASSERT_TRUE(result.steps[i].visualEvidence);
            const StepVisualEvidence& evidence = *result.steps[i].visualEvidence;
            const std::pair<const std::optional<VisualEvidenceFrame>&, std::optional<double>> moments[] = {
                {evidence.before, chosen.beforeTime}, {evidence.after, chosen.afterTime}, {evidence.stable, chosen.stableTime}};
            for (const auto& [frame, time] : moments) {
                ASSERT_EQ(frame.has_value(), time.has_value());
                if (!frame)
                    continue;
                EXPECT_DOUBLE_EQ(frame->recordingTime, *time);
                // The picture written is the frame of that time, at full size.
                const QImage picture = evidenceImage(frame);
                EXPECT_EQ(picture.size(), QSize(320, 180));
                EXPECT_EQ(frameNumber(picture), std::lround(*time * 30));
            }
            (chosen.stableConfidence > 0.5 ? settled : unsettled) |= chosen.stableTime.has_value();
        }
    };
    // At the very start, close together, across the moving box, and at the very end.
    extractAt({0.02, 1.9, 2.0, 3.0, 5.2, 7.95});
    EXPECT_TRUE(settled && unsettled);
    // Far apart: the first settles long before its window ends, across the box's appearing; and
    // a lead that falls a rounding's hair before the frame shown then (1.65 - 0.05 < 1.6).
    extractAt({0.5, 4.5});
    extractAt({0.0, 1.65});

    // Clicks a tenth of a second apart: the decoded frames held at once stay a few, not one set per
    // click of the longest result window.
    std::vector<double> dense;
    for (int i = 10; i <= 40; ++i)
        dense.push_back(i / 10.0);
    extractAt(dense);
    EXPECT_LE(MovieFrameReader::mostPicturesAlive(), 5u);
}

TEST_F(RecordingEvidenceTest, ASessionWithoutActionsInTheMovieComesBackUnchanged)
{
    session.steps = {CaptureStep::textBlock(ActionKind::section, "Setup", "", QUuid::createUuid()), action(7.5),
                     CaptureStep{.id = QUuid::createUuid(), .kind = ActionKind::click, .capturedAt = QDateTime::currentDateTimeUtc()}};
    const CaptureSession result = extractor().extract(session, store, true);
    EXPECT_FALSE(result.recordingDuration);
    EXPECT_EQ(result.steps, session.steps);
    EXPECT_TRUE(QDir(store.evidenceDirectory(session.id)).isEmpty());
    EXPECT_FALSE(store.load(session.id).recordingDuration);
}

TEST_F(RecordingEvidenceTest, RefusesAMissingOrUnsafeRecordingName)
{
    using Kind = RecordingEvidenceExtractor::ExtractionError::Kind;
    session.steps = {action(1.0)};
    for (const std::optional<QString>& name : std::vector<std::optional<QString>>{
             std::nullopt, QString("missing.mov"), QString(".."), QString("../recording.mov"), QString("")}) {
        session.recordingFile = name;
        try {
            extractor().extract(session, store, false);
            ADD_FAILURE() << "accepted " << name.value_or("none").toStdString();
        } catch (const RecordingEvidenceExtractor::ExtractionError& error) {
            EXPECT_EQ(error.kind(), Kind::missingRecording);
            EXPECT_EQ(error.errorDescription(), "Recording file is missing.");
        }
    }
    EXPECT_EQ(RecordingEvidenceExtractor::ExtractionError(Kind::noDecodableFrames).errorDescription(),
              "Recording contains no decodable evidence frames.");
    EXPECT_EQ(RecordingEvidenceExtractor::ExtractionError(Kind::invalidDuration).errorDescription(),
              "Recording duration is invalid.");
}

} // namespace
} // namespace qv
