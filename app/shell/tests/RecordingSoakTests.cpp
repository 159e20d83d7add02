#include "shell/RecordingAssetInspection.h"
#include "shell/RecordingSoakAppDelegate.h"
#include "ManualScheduler.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

using namespace qv;
using namespace std::chrono_literals;

namespace {

// Writes a few bytes into the movie when started, as a recorder does, and ends with a set length.
class FakeRecorder final : public RecordingSoakAppDelegate::Recorder {
public:
    FakeRecorder(QString path, bool startFails, int* starts) : m_path(std::move(path)), m_startFails(startFails), m_starts(starts) {}
    void start() override
    {
        ++*m_starts;
        if (m_startFails)
            throw std::runtime_error("the screen cannot be recorded");
        test::writeAll(m_path, QByteArray(100, 'm'));
    }
    double finish() override { return 59.9; }

private:
    QString m_path;
    bool m_startFails;
    int* m_starts;
};

class RecordingSoakTest : public ::testing::Test {
protected:
    RecordingSoakArguments arguments(double duration) const
    {
        RecordingSoakArguments soak;
        soak.duration = duration;
        soak.videoPath = folder.filePath(QStringLiteral("movies/recording.mov"));
        soak.reportPath = folder.filePath(QStringLiteral("report.json"));
        return soak;
    }

    std::unique_ptr<RecordingSoakAppDelegate> soak(RecordingSoakArguments soakArguments)
    {
        auto delegate = std::make_unique<RecordingSoakAppDelegate>(
            std::move(soakArguments), scheduler,
            [this](const QString& path) { return std::make_unique<FakeRecorder>(path, recorderFails, &starts); },
            [this](const QString&) { return inspection; });
        delegate->setOutput(out, err);
        QObject::connect(delegate.get(), &RecordingSoakAppDelegate::finished, [this] { ++finishedCount; });
        return delegate;
    }

    QJsonObject report(const QString& path) const
    {
        return QJsonDocument::fromJson(test::readAll(path)).object();
    }

    QTemporaryDir folder{test::isolatedHome() + QStringLiteral("/soak-XXXXXX")};
    test::ManualScheduler scheduler;
    RecordingAssetInspection inspection{.fileSizeBytes = 1000, .isPlayable = true, .hasVideoTrack = true, .duration = 59.95};
    bool recorderFails = false;
    int starts = 0;
    int finishedCount = 0;
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace

TEST_F(RecordingSoakTest, SamplesAtItsIntervalUntilTheTimeIsUpThenReportsAndPrintsThePass)
{
    const auto delegate = soak(arguments(60));
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(starts, 1);
    scheduler.advance(59s);
    EXPECT_EQ(finishedCount, 0) << "still recording";
    scheduler.advance(1s);
    ASSERT_EQ(finishedCount, 1);

    ASSERT_EQ(delegate->samples().size(), 21u) << "one at the start and one every 3 s";
    for (std::size_t index = 0; index < delegate->samples().size(); ++index) {
        const RecordingSoakSample& sample = delegate->samples()[index];
        EXPECT_DOUBLE_EQ(sample.elapsed, 3.0 * double(index));
        EXPECT_EQ(sample.fileSizeBytes, 100);
        EXPECT_GT(sample.peakResidentMemoryBytes, 1'000'000) << "kibibytes turned into bytes";
        EXPECT_GT(sample.availableCapacityBytes.value_or(0), 0);
    }
    const QJsonObject written = report(folder.filePath("report.json"));
    EXPECT_EQ(written.value("passed"), true);
    EXPECT_EQ(written.value("requestedDuration"), 60);
    EXPECT_EQ(written.value("recorderDuration"), 59.9);
    EXPECT_EQ(written.value("assetDuration"), 59.95);
    EXPECT_EQ(written.value("sampleCount"), 21);
    EXPECT_EQ(written.value("sampledDuration"), 60);
    EXPECT_FALSE(written.contains("error"));
    const QString peak = QString::number(written.value("peakResidentMemoryBytes").toInteger());
    EXPECT_EQ(QString::fromStdString(out.str()),
              "Recording soak passed: requested 60.0s, asset 59.95s, 1000 bytes, 21 samples, peak RSS " + peak + " bytes\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(RecordingSoakTest, SampleIntervalsAndTheShortestPassingRecordingFollowTheRequestedTime)
{
    EXPECT_EQ(RecordingSoakAppDelegate::samplingInterval(2), 0.25);
    EXPECT_EQ(RecordingSoakAppDelegate::samplingInterval(60), 3);
    EXPECT_EQ(RecordingSoakAppDelegate::samplingInterval(3600), 5);
    const std::pair<double, double> minimums[] = {{30, 29}, {100, 98}, {600, 595}, {0.5, 0}};
    for (const auto& [requested, minimum] : minimums)
        EXPECT_DOUBLE_EQ(RecordingSoakReport::minimumDuration(requested), minimum) << requested;

    const RecordingAssetInspection good{.fileSizeBytes = 10, .isPlayable = true, .hasVideoTrack = true, .duration = 29};
    EXPECT_TRUE(RecordingSoakReport::finished(30, 29, good, {}).passed);
    EXPECT_FALSE(RecordingSoakReport::finished(30, 28.9, good, {}).passed) << "the recorder fell short";
    RecordingAssetInspection noTrack = good;
    noTrack.hasVideoTrack = false;
    const RecordingSoakReport failed = RecordingSoakReport::finished(30, 30, noTrack, {});
    EXPECT_FALSE(failed.passed);
    EXPECT_EQ(failed.error, "Recording did not meet duration or playability requirements.");
}

TEST_F(RecordingSoakTest, SampleStatisticsCountGrowthAndKeepTheExtremes)
{
    const std::vector<RecordingSoakSample> samples{
        {.elapsed = 0, .fileSizeBytes = 0, .peakResidentMemoryBytes = 50, .availableCapacityBytes = 900},
        {.elapsed = 3, .fileSizeBytes = 40, .peakResidentMemoryBytes = 70},
        {.elapsed = 6, .fileSizeBytes = 40, .peakResidentMemoryBytes = 60, .availableCapacityBytes = 800},
        {.elapsed = 9, .fileSizeBytes = 90, .peakResidentMemoryBytes = 65, .availableCapacityBytes = 850},
    };
    const RecordingSoakReport report = RecordingSoakReport::failed(9, QStringLiteral("stopped"), 95, samples);
    EXPECT_EQ(report.sampleCount, 4);
    EXPECT_EQ(report.sampledDuration, 9);
    EXPECT_EQ(report.fileGrowthSampleCount, 2);
    EXPECT_EQ(report.maximumObservedFileSizeBytes, 90);
    EXPECT_EQ(report.peakResidentMemoryBytes, 70);
    EXPECT_EQ(report.minimumAvailableCapacityBytes, 800);
    EXPECT_EQ(report.fileSizeBytes, 95);
    EXPECT_EQ(report.summary(), "Recording soak failed: requested 9.0s, asset 0.0s, 95 bytes, 4 samples, peak RSS 70 bytes, stopped");
    const RecordingSoakReport none = RecordingSoakReport::failed(9, QStringLiteral("stopped"), 0, {});
    EXPECT_EQ(none.sampledDuration, 0);
    EXPECT_FALSE(none.minimumAvailableCapacityBytes);
    EXPECT_FALSE(none.toJson().toObject().contains("minimumAvailableCapacityBytes"));
}

TEST_F(RecordingSoakTest, AFolderGivenAsTheMovieIsKeptAndTheSoakFails)
{
    const QString movieFolder = folder.filePath("movies/recording.mov");
    QDir().mkpath(movieFolder);
    test::writeAll(movieFolder + "/keep.txt", "precious");

    const auto delegate = soak(arguments(60));
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(test::readAll(movieFolder + "/keep.txt"), "precious");
    const QJsonObject written = report(folder.filePath("report.json"));
    EXPECT_EQ(written.value("passed"), false);
    EXPECT_TRUE(written.value("error").toString().contains(movieFolder));
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(QString::fromStdString(err.str()).startsWith("Recording soak failed: requested 60.0s, asset 0.0s, 0 bytes, 0 samples"));
}

TEST_F(RecordingSoakTest, FailuresBecomeAFailureReportAndAnUnwritableOneStillPrintsItsLine)
{
    // The recorder cannot start: the report says why.
    recorderFails = true;
    soak(arguments(60))->applicationDidFinishLaunching();
    EXPECT_EQ(report(folder.filePath("report.json")).value("error"), "the screen cannot be recorded");
    EXPECT_TRUE(QString::fromStdString(err.str()).endsWith(", the screen cannot be recorded\n"));
    recorderFails = false;

    // A movie whose length cannot be written as JSON: the failure report carries the encoding error.
    inspection.duration = std::numeric_limits<double>::quiet_NaN();
    const auto unencodable = soak(arguments(2));
    unencodable->applicationDidFinishLaunching();
    scheduler.advance(2s);
    const QJsonObject written = report(folder.filePath("report.json"));
    EXPECT_EQ(written.value("passed"), false);
    EXPECT_EQ(written.value("assetDuration"), 0);
    EXPECT_EQ(written.value("sampleCount"), 9);
    EXPECT_TRUE(written.value("error").toString().contains("finite")) << written.value("error").toString().toStdString();

    // A report folder that cannot be made: only the line, on standard error, tells of the failure.
    test::writeAll(folder.filePath("blocker"), "a file, not a folder");
    RecordingSoakArguments blocked = arguments(2);
    blocked.reportPath = folder.filePath("blocker/report.json");
    inspection.duration = 2;
    err.str("");
    const auto unwritable = soak(blocked);
    unwritable->applicationDidFinishLaunching();
    scheduler.advance(2s);
    EXPECT_EQ(finishedCount, 3);
    EXPECT_FALSE(QFile::exists(blocked.reportPath));
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(QString::fromStdString(err.str()).contains("blocker")) << err.str();
}
