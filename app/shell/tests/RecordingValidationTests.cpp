#include "shell/RecordingAssetInspection.h"
#include "shell/RecordingRecoveryReport.h"
#include "shell/RecordingValidationAppDelegate.h"
#include "HeadlessServices.h"
#include "TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

using namespace qv;

namespace {

class RecordingValidationTest : public ::testing::Test {
protected:
    // A movie made by the ffmpeg program from a test source ("color=…" for pictures,
    // "anullsrc=…" for sound only).
    QString movie(const QString& name, const QStringList& source)
    {
        if (!test::hasProgram(QStringLiteral("ffmpeg")))
            return {};
        const QString path = folder.filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + source << path);
        return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? path : QString();
    }

    RecordingValidationArguments arguments(const QString& video, const QString& report) const
    {
        return {.videoPath = video, .reportPath = report, .expectedDuration = 3, .maximumTailLoss = 3};
    }

    void validate(const RecordingValidationArguments& validationArguments)
    {
        RecordingValidationAppDelegate delegate(validationArguments);
        delegate.setOutput(out, err);
        bool finished = false;
        QObject::connect(&delegate, &RecordingValidationAppDelegate::finished, [&] { finished = true; });
        delegate.applicationDidFinishLaunching();
        EXPECT_TRUE(finished);
    }

    QTemporaryDir folder{test::isolatedHome() + QStringLiteral("/validation-XXXXXX")};
    std::ostringstream out;
    std::ostringstream err;
};

const QStringList kTwoSecondsOfPictures{"-f", "lavfi", "-i", "color=c=blue:s=64x64:r=30:d=2", "-c:v", "libx264",
                                        "-pix_fmt", "yuv420p"};

} // namespace

TEST_F(RecordingValidationTest, TailLossDecidesAgainstTheAllowanceAndTheMovieMustPlay)
{
    const RecordingAssetInspection playable{.fileSizeBytes = 500, .isPlayable = true, .hasVideoTrack = true};
    const auto check = [&](double expected, double asset, double allowed, RecordingAssetInspection inspection) {
        inspection.duration = asset;
        return RecordingRecoveryReport::inspected(expected, allowed, inspection);
    };
    const RecordingRecoveryReport shortBy = check(10, 8.5, 3, playable);
    EXPECT_TRUE(shortBy.passed);
    EXPECT_EQ(shortBy.tailLoss, 1.5);
    EXPECT_EQ(shortBy.summary(), "Recording recovery passed: asset 8.5s, tail loss 1.5s");
    EXPECT_FALSE(shortBy.toJson().toObject().contains("error"));

    const RecordingRecoveryReport tooShort = check(10, 6.5, 3, playable);
    EXPECT_FALSE(tooShort.passed);
    EXPECT_EQ(tooShort.error, "Recovered recording exceeded the allowed tail loss.");
    EXPECT_EQ(tooShort.summary(), "Recording recovery failed: asset 6.5s, tail loss 3.5s") << "never the error";

    EXPECT_EQ(check(10, 12, 3, playable).tailLoss, 0);
    EXPECT_FALSE(check(10, 9.99, 0, playable).passed);
    EXPECT_TRUE(check(10, 10, 0, playable).passed);
    RecordingAssetInspection soundOnly = playable;
    soundOnly.hasVideoTrack = false;
    EXPECT_EQ(check(10, 10, 3, soundOnly).error, "Recovered recording exceeded the allowed tail loss.");
    const RecordingRecoveryReport unknownLength = check(10, std::numeric_limits<double>::quiet_NaN(), 3, playable);
    EXPECT_EQ(unknownLength.tailLoss, 0);
    EXPECT_FALSE(unknownLength.passed);
}

TEST_F(RecordingValidationTest, InspectionReadsLengthTrackAndPlayabilityOfRealFiles)
{
    const QString pictures = movie("pictures.mov", kTwoSecondsOfPictures);
    const QString sound = movie("sound.mov", {"-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t", "1", "-c:a", "aac"});
    if (pictures.isEmpty() || sound.isEmpty())
        GTEST_SKIP() << "the ffmpeg program is needed to make test movies";

    const RecordingAssetInspection movieInspection = RecordingAssetInspection::inspect(pictures);
    EXPECT_NEAR(movieInspection.duration, 2, 0.05);
    EXPECT_TRUE(movieInspection.isPlayable);
    EXPECT_TRUE(movieInspection.hasVideoTrack);
    EXPECT_EQ(movieInspection.fileSizeBytes, QFileInfo(pictures).size());

    const RecordingAssetInspection soundInspection = RecordingAssetInspection::inspect(sound);
    EXPECT_FALSE(soundInspection.hasVideoTrack);
    EXPECT_FALSE(soundInspection.isPlayable);

    test::writeAll(folder.filePath("garbage.mov"), QByteArray(4096, 'x'));
    EXPECT_ANY_THROW(RecordingAssetInspection::inspect(folder.filePath("garbage.mov")));
}

TEST_F(RecordingValidationTest, APlayableMovieWithinTheAllowancePassesOnStandardOutput)
{
    const QString pictures = movie("pictures.mov", kTwoSecondsOfPictures);
    if (pictures.isEmpty())
        GTEST_SKIP() << "the ffmpeg program is needed to make test movies";
    const QString report = folder.filePath("reports/recovery.json");
    validate(arguments(pictures, report));
    EXPECT_TRUE(QString::fromStdString(out.str()).startsWith("Recording recovery passed: asset 2")) << out.str();
    EXPECT_EQ(err.str(), "");
    const QJsonObject written = QJsonDocument::fromJson(test::readAll(report)).object();
    EXPECT_EQ(written.value("passed"), true);
    EXPECT_EQ(written.value("expectedDuration"), 3);
    EXPECT_EQ(written.value("maximumTailLoss"), 3);
    EXPECT_TRUE(written.value("isPlayable").toBool());
}

TEST_F(RecordingValidationTest, AMissingMovieFailsWithTheWholeTimeLost)
{
    const QString report = folder.filePath("recovery.json");
    validate(arguments(folder.filePath("gone.mov"), report));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "Recording recovery failed: asset 0.0s, tail loss 3.0s\n");
    const QJsonObject written = QJsonDocument::fromJson(test::readAll(report)).object();
    EXPECT_EQ(written.value("tailLoss"), 3);
    EXPECT_EQ(written.value("fileSizeBytes"), 0);
    EXPECT_FALSE(written.value("error").toString().isEmpty());
}

TEST_F(RecordingValidationTest, AReportThatCannotBeWrittenIsNeverAPass)
{
    const QString pictures = movie("pictures.mov", kTwoSecondsOfPictures);
    if (pictures.isEmpty())
        GTEST_SKIP() << "the ffmpeg program is needed to make test movies";
    test::writeAll(folder.filePath("blocker"), "a file, not a folder");
    validate(arguments(pictures, folder.filePath("blocker/recovery.json")));
    EXPECT_EQ(out.str(), "");
    const QString lines = QString::fromStdString(err.str());
    EXPECT_TRUE(lines.startsWith("Recording recovery failed: asset 2")) << err.str();
    EXPECT_TRUE(lines.contains("\nRecording recovery report not written: ")) << err.str();
}
