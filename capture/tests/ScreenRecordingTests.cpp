#include "FakeScreen.h"
#include "FrameTicks.h"
#include "MovieFixture.h"
#include "RecordingFrameExtractor.h"
#include "ScreenVideoRecorder.h"
#include "TestEnvironment.h"
#include "VideoTimeline.h"
#include "linux/MovieFrameReader.h"
#include "linux/MovieWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>

namespace qv {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

constexpr nanoseconds frame = VideoTimeline::frameInterval;

TEST(VideoTimeline, APauseLeavesNoGapAndIsCountedOnce)
{
    VideoTimeline timeline;
    const auto append = [&](nanoseconds source) {
        const auto output = timeline.admit(source);
        if (output)
            timeline.appended(source, *output);
        return output;
    };
    EXPECT_EQ(append(100s), 0ns); // the movie starts with the first frame
    EXPECT_EQ(append(100s + frame), frame);
    timeline.pause();
    timeline.pause();
    EXPECT_FALSE(append(105s)); // dropped while paused
    timeline.resume();
    timeline.resume(); // a second resume adds nothing
    EXPECT_EQ(append(111s), 2 * frame);
    EXPECT_EQ(append(111s + frame), 3 * frame);
    EXPECT_EQ(timeline.lastOutputTime(), 3 * frame);
    // A frame that would not come after the last one is refused.
    EXPECT_FALSE(timeline.admit(111s));
}

TEST(VideoTimeline, APauseBeforeTheFirstFrameWaitsForOneToMeasureFrom)
{
    VideoTimeline timeline;
    timeline.resume(); // without a pause: nothing
    timeline.pause();
    EXPECT_FALSE(timeline.admit(1s));
    timeline.resume();
    const auto first = timeline.admit(50s);
    ASSERT_EQ(first, 0ns);
    timeline.appended(50s, *first);
    // The next frame measures the pending gap against the first one; a normal interval adds nothing.
    EXPECT_EQ(timeline.admit(50s + frame), frame);
}

TEST(FrameTicks, ATickMissedWhileAPictureWasHandledIsTakenAtOnceAndOnlyTheLatestOfSeveral)
{
    using Time = FrameTicks::Clock::time_point;
    const Time start{100s};
    const FrameTicks::Clock::duration tick = nanoseconds(1s) / 30;
    FrameTicks ticks(start, 30);
    EXPECT_EQ(ticks.next(), start);
    struct Case {
        const char* what;
        Time handledBy;
        Time next;
    };
    const Case cases[] = {
        {"in time: the next tick", start + 5ms, start + tick},
        {"in time", start + tick + 5ms, start + 2 * tick},
        {"one tick passed meanwhile: taken at once", start + 2 * tick + 40ms, start + 3 * tick},
        {"handled just as the next tick comes: that tick", start + 4 * tick, start + 4 * tick},
        {"four ticks passed: the latest, the others skipped", start + 4 * tick + 140ms, start + 8 * tick},
        {"in time again", start + 8 * tick + 1ms, start + 9 * tick},
    };
    for (const Case& each : cases) {
        ticks.taken(each.handledBy);
        EXPECT_EQ(ticks.next(), each.next) << each.what;
        EXPECT_LE(ticks.next(), each.handledBy + tick) << each.what;
    }
}

TEST(MovieWriter, ALiveMovieTakesASixthOfASecondOfPicturesTheEncoderHasNotCaughtUpWith)
{
    // At full HD a busy machine's encoder may stall for several frames; none of them is dropped.
    QTemporaryDir folder;
    const QString path = folder.filePath("burst.mov");
    MovieWriter writer(path, {.size = {1920, 1080}, .bitRate = 8000000});
    QImage picture(1920, 1080, QImage::Format_RGB32);
    constexpr int burst = 5;
    for (int i = 0; i < burst; ++i) {
        picture.fill(qRgb(i * 30, 100, 200));
        EXPECT_TRUE(writer.append(picture, i * frame)) << i;
    }
    EXPECT_FALSE(writer.finish());
    std::vector<double> times;
    for (int i = 0; i < burst; ++i)
        times.push_back(std::chrono::duration<double>(i * frame).count());
    std::vector<double> shown;
    MovieFrameReader(path).read(times, std::nullopt,
                                [&](const MovieFrameReader::Frame& each) { shown.push_back(each.actualTime); });
    ASSERT_EQ(shown.size(), times.size());
    for (int i = 0; i < burst; ++i)
        EXPECT_NEAR(shown[i], times[i], 1e-3) << i;
}

TEST(MovieWriter, WritesH264HighInShortFragmentsWithAKeyframeAtLeastEveryTwoSeconds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("irregular.mov");
    MovieWriter writer(path, {.size = {320, 180}, .bitRate = 6000000, .realTime = false});
    // Seven frames a second, as a busy machine may deliver them: counted in frames, the keyframes
    // would lie 60 frames (8.6 s) apart.
    constexpr int frames = 42;
    QImage picture(320, 180, QImage::Format_RGB32);
    for (int i = 0; i < frames; ++i) {
        picture.fill(qRgb(i * 5, 100, 200 - i));
        ASSERT_TRUE(writer.append(picture, nanoseconds(std::int64_t(i) * 1000000000 / 7)));
    }
    // Fragments reach the file while the movie is still being written.
    EXPECT_TRUE(test::waitUntil([&] { return test::completeBoxes(path).count("mdat") >= 2; }, 60s));
    writer.finish();
    const QByteArrayList boxes = test::completeBoxes(path);
    EXPECT_EQ(boxes.mid(0, 2), (QByteArrayList{"ftyp", "moov"}));
    // A fragment is closed once it holds 0.3 s: here every third frame, between keyframes too.
    EXPECT_GE(boxes.count("moof"), frames / 3);

    const auto close = [](AVFormatContext* format) { avformat_close_input(&format); };
    AVFormatContext* opened = nullptr;
    ASSERT_EQ(avformat_open_input(&opened, path.toLocal8Bit().constData(), nullptr, nullptr), 0);
    const std::unique_ptr<AVFormatContext, decltype(close)> format(opened, close);
    ASSERT_GE(avformat_find_stream_info(format.get(), nullptr), 0);
    ASSERT_EQ(format->nb_streams, 1u);
    const AVStream& stream = *format->streams[0];
    EXPECT_EQ(stream.codecpar->codec_id, AV_CODEC_ID_H264);
    EXPECT_EQ(stream.codecpar->profile, FF_PROFILE_H264_HIGH);
    EXPECT_EQ(stream.codecpar->format, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(stream.codecpar->video_delay, 0); // no B-frames

    std::vector<double> keyframes;
    int packets = 0;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format.get(), packet) >= 0) {
        EXPECT_EQ(packet->dts, packet->pts); // decoded in the order shown
        // Shown when it was appended, in every fragment: their ends do not shift the time line.
        EXPECT_NEAR(double(packet->pts) * av_q2d(stream.time_base), packets / 7.0, 1e-4) << packets;
        if (packet->flags & AV_PKT_FLAG_KEY)
            keyframes.push_back(double(packet->pts) * av_q2d(stream.time_base));
        ++packets;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    EXPECT_EQ(packets, frames);
    ASSERT_FALSE(keyframes.empty());
    EXPECT_EQ(keyframes.front(), 0);
    keyframes.push_back((frames - 1) / 7.0);
    for (std::size_t i = 1; i < keyframes.size(); ++i)
        EXPECT_LE(keyframes[i] - keyframes[i - 1], 2.0 + 1e-6) << keyframes[i - 1];
}

class ScreenVideoRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        screen.displayList = {{1, QRectF(0, 0, 640, 360), 1}};
        screen.mainDisplay = 1;
        screen.pointer = QPointF(10, 10);
        path = folder.filePath("recording.mov");
    }

    // Frames of a solid colour, 30 a second from `from`.
    void deliverFrames(nanoseconds from, int count, QRgb colour)
    {
        for (int i = 0; i < count; ++i)
            screen.deliver(0, colour, from + i * frame);
    }

    QTemporaryDir folder;
    test::FakeScreenSource screen;
    test::FakeWindowList windows;
    QString path;
};

TEST_F(ScreenVideoRecorderTest, RecordsAPlayableMovieThatLeavesPausesOut)
{
    ScreenVideoRecorder recorder(path, screen, windows);
    recorder.start(CaptureTarget::fullScreen, std::nullopt, std::nullopt);
    ASSERT_EQ(screen.streams.size(), 1u);
    const StreamRequest& request = screen.streams[0]->request;
    EXPECT_EQ(request.area, QRect(0, 0, 640, 360));
    EXPECT_EQ(request.framesPerSecond, 30);
    EXPECT_TRUE(request.showsPointer);
    EXPECT_EQ(request.workerName, "app.quillora.video");

    // No more frames at a time than the writer holds at this size (eight), so that none is dropped
    // however slow it is.
    deliverFrames(100s, 5, qRgb(220, 30, 30));
    recorder.pause();
    deliverFrames(101s, 10, qRgb(255, 255, 255)); // ten seconds later, not in the movie
    recorder.resume();
    deliverFrames(111s, 3, qRgb(30, 30, 220));
    const auto result = recorder.finish();
    EXPECT_NEAR(result.duration, 7.0 / 30, 1e-6);
    EXPECT_TRUE(screen.streams[0]->stopped);

    MovieFrameReader reader(path);
    EXPECT_NEAR(reader.duration(), 8.0 / 30, 0.01);
    std::vector<MovieFrameReader::Frame> frames;
    reader.read({0.05, 5.0 / 30, 0.22}, std::nullopt, [&](const MovieFrameReader::Frame& f) { frames.push_back(f); });
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(test::closeTo(frames[0].image.pixel(320, 180), qRgb(220, 30, 30)));
    // The first frame after the pause follows the last one before it by one frame.
    EXPECT_NEAR(frames[1].actualTime, 5.0 / 30, 1e-3);
    EXPECT_TRUE(test::closeTo(frames[1].image.pixel(320, 180), qRgb(30, 30, 220)));
    EXPECT_TRUE(test::closeTo(frames[2].image.pixel(320, 180), qRgb(30, 30, 220)));
    EXPECT_EQ(frames[2].image.size(), QSize(640, 360));
}

TEST_F(ScreenVideoRecorderTest, AMovieWithoutFramesIsDeletedAndSaysWhy)
{
    {
        ScreenVideoRecorder recorder(path, screen, windows);
        recorder.start(CaptureTarget::fullScreen, std::nullopt, std::nullopt);
        EXPECT_TRUE(QFileInfo::exists(path));
        try {
            recorder.finish();
            FAIL() << "finished without frames";
        } catch (const RecordingError& error) {
            EXPECT_EQ(error.kind(), RecordingError::Kind::noFrames);
        }
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    {
        ScreenVideoRecorder recorder(path, screen, windows);
        recorder.start(CaptureTarget::fullScreen, std::nullopt, std::nullopt);
        screen.streams.back()->onStop("The connection to the X display was lost.");
        try {
            recorder.finish();
            FAIL() << "finished without frames";
        } catch (const ScreenSourceError& error) {
            EXPECT_EQ(error.errorDescription(), "The connection to the X display was lost.");
        }
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // Never started: nothing to finish.
    ScreenVideoRecorder idle(path, screen, windows);
    EXPECT_THROW(idle.finish(), RecordingError);
}

// Files of this process may grow no larger than the limit while it lives, as on a disk that is full;
// a write beyond it fails (EFBIG) instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limited = m_before;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

TEST_F(ScreenVideoRecorderTest, AMovieWhoseDiskFillsKeepsWhatWasSavedAndSaysWhy)
{
    ScreenVideoRecorder recorder(path, screen, windows);
    QStringList told; // on the stream's worker, which is this thread here
    recorder.whenWritingFails([&](const QString& reason) { told.append(reason); });
    recorder.start(CaptureTarget::fullScreen, std::nullopt, std::nullopt);
    QImage noise(640, 360, QImage::Format_RGB32); // pictures that do not compress, so that the file grows
    std::uint32_t seed = 1;
    int delivered = 0;
    {
        const FileSizeLimit full(1 << 20);
        ASSERT_TRUE(test::waitUntil(
            [&] {
                for (int y = 0; y < noise.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
                    for (int x = 0; x < noise.width(); ++x)
                        line[x] = (seed = seed * 1664525u + 1013904223u) | 0xFF000000u;
                }
                screen.streams[0]->onFrame(noise, 1s + delivered++ * frame);
                return !told.isEmpty();
            },
            120s))
            << "the movie never outgrew the limit";
    }
    ASSERT_EQ(told.size(), 1);
    const ScreenVideoRecorder::Result result = recorder.finish();
    ASSERT_TRUE(result.cutShortBy);
    EXPECT_EQ(*result.cutShortBy, told.front());
    // What reached the disk before is a movie that plays.
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_GT(result.duration, 0);
    EXPECT_LT(result.duration, delivered / 30.0);
    MovieFrameReader reader(path);
    EXPECT_NEAR(reader.duration(), result.duration, 1e-6);
    int frames = 0;
    reader.read({0.0}, std::nullopt, [&](const MovieFrameReader::Frame&) { ++frames; });
    EXPECT_EQ(frames, 1);
}

TEST_F(ScreenVideoRecorderTest, OnlyARegularFileAtTheOutputPathIsEverReplaced)
{
    test::writeAll(path, "an older recording");
    {
        ScreenVideoRecorder recorder(path, screen, windows);
        recorder.start(CaptureTarget::fullScreen, std::nullopt, std::nullopt);
        deliverFrames(1s, 6, qRgb(0, 0, 0));
        recorder.finish();
        EXPECT_TRUE(test::readAll(path).mid(4, 4) == "ftyp");
    }

    // A folder or a link at the path is neither deleted nor written through.
    const QString folderPath = folder.filePath("folder.mov");
    QDir().mkpath(folderPath + "/inside");
    const QString kept = folder.filePath("kept.txt");
    test::writeAll(kept, "keep me");
    const QString linkPath = folder.filePath("link.mov");
    QFile::link(kept, linkPath);
    for (const QString& target : {folderPath, linkPath}) {
        ScreenVideoRecorder recorder(target, screen, windows);
        try {
            recorder.start(CaptureTarget::fullScreen, std::nullopt, std::nullopt);
            FAIL() << "recorded into " << target.toStdString();
        } catch (const RecordingError& error) {
            EXPECT_EQ(error.kind(), RecordingError::Kind::writerFailed);
            EXPECT_TRUE(error.errorDescription().startsWith("The screen recording could not be written: "));
        }
    }
    EXPECT_TRUE(QFileInfo(folderPath + "/inside").isDir());
    EXPECT_TRUE(QFileInfo(linkPath).isSymLink());
    EXPECT_EQ(test::readAll(kept), "keep me");
}

TEST_F(ScreenVideoRecorderTest, NoDisplayFailsBeforeAnyFileIsMade)
{
    screen.displayList.clear();
    screen.mainDisplay.reset();
    ScreenVideoRecorder recorder(path, screen, windows);
    try {
        recorder.start(CaptureTarget::fullScreen, std::nullopt, std::nullopt);
        FAIL() << "started without a display";
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.kind(), RecordingError::Kind::noDisplay);
        EXPECT_EQ(error.errorDescription(), "No display was found to record.");
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(RecordingError::writerFailed({}).errorDescription(),
              "The screen recording could not be written: Unknown error");
}

class RecordingFrameExtractorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A second each of red, green and blue.
        test::writeMovie(folder().filePath("colours.mov"), 3, [](QImage& picture, double time) {
            picture.fill(time < 1 ? qRgb(220, 30, 30) : time < 2 ? qRgb(30, 220, 30) : qRgb(30, 30, 220));
        });
    }

    static QTemporaryDir& folder()
    {
        static QTemporaryDir directory;
        return directory;
    }

    static ExtractedRecordingFrame extract(double time) { return RecordingFrameExtractor().extract(movie(), time); }
    static QString movie() { return folder().filePath("colours.mov"); }

    static std::optional<RecordingFrameExtractor::ExtractionError::Kind> errorOf(const QString& path, double time)
    {
        try {
            RecordingFrameExtractor().extract(path, time);
        } catch (const RecordingFrameExtractor::ExtractionError& error) {
            return error.kind();
        }
        return std::nullopt;
    }
};

TEST_F(RecordingFrameExtractorTest, ReadsTheFrameShownAtATime)
{
    struct Case {
        double time;
        QRgb colour;
        double actualTime;
    };
    const Case cases[] = {
        {0, qRgb(220, 30, 30), 0},
        {-0.0, qRgb(220, 30, 30), 0},
        {1.5, qRgb(30, 220, 30), 1.5},
        {3.0, qRgb(30, 30, 220), 89.0 / 30}, // the end gives the last frame
        {100, qRgb(30, 30, 220), 89.0 / 30},
    };
    for (const Case& sample : cases) {
        SCOPED_TRACE(sample.time);
        const ExtractedRecordingFrame frame = extract(sample.time);
        EXPECT_NEAR(frame.actualTime, sample.actualTime, 1.0 / 15);
        EXPECT_EQ(frame.pixelSize, QSize(320, 180));
        const QImage image = QImage::fromData(frame.pngData, "PNG");
        EXPECT_EQ(image.size(), QSize(320, 180));
        EXPECT_TRUE(test::closeTo(image.pixel(160, 90), sample.colour)) << std::hex << image.pixel(160, 90);
    }
}

TEST_F(RecordingFrameExtractorTest, ChecksTheFileBeforeTheTimeAndTheTimeBeforeTheMovie)
{
    using Kind = RecordingFrameExtractor::ExtractionError::Kind;
    const QString missing = folder().filePath("missing.mov");
    EXPECT_EQ(errorOf(missing, 1), Kind::missingRecording);
    EXPECT_EQ(errorOf(missing, NAN), Kind::missingRecording);
    for (const double time : {-0.5, double(INFINITY), double(NAN)})
        EXPECT_EQ(errorOf(movie(), time), Kind::invalidTime) << time;

    const QString text = folder().filePath("notes.mov");
    test::writeAll(text, "not a movie at all");
    EXPECT_THROW(RecordingFrameExtractor().extract(text, 0), MovieReadError);

    const std::pair<Kind, const char*> sentences[] = {
        {Kind::missingRecording, "Recording file is missing."},
        {Kind::invalidDuration, "Recording duration is invalid."},
        {Kind::invalidTime, "The requested recording time is invalid."},
        {Kind::noDecodableFrame, "No video frame could be decoded at this time."},
        {Kind::encodingFailed, "The decoded video frame could not be encoded as PNG."},
    };
    for (const auto& [kind, sentence] : sentences)
        EXPECT_EQ(RecordingFrameExtractor::ExtractionError(kind).errorDescription(), sentence);
}

} // namespace
} // namespace qv
