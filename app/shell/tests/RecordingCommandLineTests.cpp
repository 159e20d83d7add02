#include "shell/RecordingCommandLine.h"
#include "shell/RecordingSoakArguments.h"
#include "shell/RecordingValidationArguments.h"
#include "shell/RunMode.h"
#include "TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;

namespace {

const QString kProgram = QStringLiteral("/usr/bin/quillora");

QStringList line(std::initializer_list<const char*> arguments)
{
    QStringList list{kProgram};
    for (const char* argument : arguments)
        list.append(QString::fromUtf8(argument));
    return list;
}

std::optional<CommandLineError::Kind> soakError(const QStringList& arguments)
{
    try {
        RecordingSoakArguments::parse(arguments);
    } catch (const CommandLineError& error) {
        return error.kind();
    }
    return std::nullopt;
}

std::optional<CommandLineError::Kind> validationError(const QStringList& arguments)
{
    try {
        RecordingValidationArguments::parse(arguments);
    } catch (const CommandLineError& error) {
        return error.kind();
    }
    return std::nullopt;
}

constexpr auto unrecognised = CommandLineError::Kind::unrecognisedOption;
constexpr auto badValue = CommandLineError::Kind::badValue;

} // namespace

TEST(RunModeTest, TheSoakSwitchWinsAndSwitchesCountOnlyWhole)
{
    EXPECT_EQ(runMode(line({"--recording-validate", "--recording-soak"})), RunMode::recordingSoak);
    EXPECT_EQ(runMode(line({"--video", "a.mov", "--recording-validate"})), RunMode::recordingValidation);
    EXPECT_EQ(runMode(line({"--recording-soak=1", "--recording-validated"})), RunMode::application);
    EXPECT_EQ(runMode({QStringLiteral("--recording-soak")}), RunMode::recordingSoak) << "the program path counts";
    EXPECT_EQ(runMode(line({})), RunMode::application);
}

TEST(RecordingCommandLineTest, NumbersReadAsCReadsThemWholeAndUnpadded)
{
    test::GermanLocale german; // a decimal comma must not change how "2.5" reads
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"2.5", 2.5}, {"1e2", 100}, {"0x10", 16}, {"+3", 3}, {"-5", -5}, {"inf", INFINITY},
        {"", std::nullopt}, {" 2", std::nullopt}, {"2 ", std::nullopt}, {"2,5", std::nullopt},
        {"ten", std::nullopt}, {"3s", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingCommandLine::number(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_TRUE(std::isnan(RecordingCommandLine::number(QStringLiteral("nan")).value()));
}

TEST(RecordingCommandLineTest, SummaryNumbersAreShortestWithAPointOrAnExponent)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {3600, "3600.0"}, {12.5, "12.5"}, {0, "0.0"}, {2.933356, "2.933356"}, {0.1, "0.1"}, {0.0001, "0.0001"},
        {0.00001, "1e-05"}, {9007199254740992.0, "9007199254740992.0"}, {1e16, "1e+16"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"}, {INFINITY, "inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingCommandLine::numberText(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(RecordingSoakArgumentsTest, DefaultsValuesAndPaths)
{
    const RecordingSoakArguments defaults = RecordingSoakArguments::parse(line({"--recording-soak"}));
    EXPECT_EQ(defaults.duration, 3600);
    EXPECT_FALSE(defaults.forceExitAfter);
    EXPECT_EQ(defaults.videoPath, QDir::tempPath() + "/Quillora-RecordingSoak/recording.mov");
    EXPECT_EQ(defaults.reportPath, QDir::tempPath() + "/Quillora-RecordingSoak/report.json");

    const RecordingSoakArguments given = RecordingSoakArguments::parse(
        line({"--duration", "5", "--recording-soak", "--duration", "1e2", "--force-exit-after", "inf", "--video",
              "--report", "--report", "out/../r.json"}));
    EXPECT_EQ(given.duration, 100) << "a later value replaces an earlier one";
    EXPECT_EQ(given.forceExitAfter, INFINITY);
    EXPECT_EQ(given.videoPath, QDir::currentPath() + "/--report") << "a value is taken whatever it looks like";
    EXPECT_EQ(given.reportPath, QDir::currentPath() + "/r.json");
}

TEST(RecordingSoakArgumentsTest, RejectsUnknownOptionsAndBadValues)
{
    const struct {
        QStringList arguments;
        CommandLineError::Kind kind;
    } cases[] = {
        {line({"--recording-soak", "--recording-validate"}), unrecognised},
        {line({"--Duration", "5"}), unrecognised},
        {line({"--duration=5"}), unrecognised},
        {line({"--duration"}), badValue},
        {line({"--duration", "0"}), badValue},
        {line({"--duration", "-5"}), badValue},
        {line({"--duration", "nan"}), badValue},
        {line({"--force-exit-after", "soon"}), badValue},
        {line({"--video"}), badValue},
    };
    for (const auto& c : cases)
        EXPECT_EQ(soakError(c.arguments), c.kind) << c.arguments.join(u' ').toStdString();
}

TEST(RecordingValidationArgumentsTest, ReadsEveryOptionWithTheDefaultTailLoss)
{
    const RecordingValidationArguments parsed = RecordingValidationArguments::parse(
        line({"--recording-validate", "--video", "/m/a.mov", "--report", "r.json", "--expected-duration", "10"}));
    EXPECT_EQ(parsed.videoPath, "/m/a.mov");
    EXPECT_EQ(parsed.reportPath, QDir::currentPath() + "/r.json");
    EXPECT_EQ(parsed.expectedDuration, 10);
    EXPECT_EQ(parsed.maximumTailLoss, 3);
    EXPECT_EQ(RecordingValidationArguments::parse(line({"--video", "a", "--report", "b", "--expected-duration", "4",
                                                        "--maximum-tail-loss", "0"}))
                  .maximumTailLoss,
              0);
}

TEST(RecordingValidationArgumentsTest, ChecksRequiredValuesOnlyAfterReadingEverything)
{
    const auto complete = [](std::initializer_list<const char*> extra) {
        QStringList arguments = line({"--video", "a", "--report", "b", "--expected-duration", "10"});
        for (const char* argument : extra)
            arguments.append(QString::fromUtf8(argument));
        return arguments;
    };
    const struct {
        QStringList arguments;
        CommandLineError::Kind kind;
    } cases[] = {
        {line({}), badValue},
        {line({"--video", "a", "--report", "b"}), badValue},
        {complete({"--maximum-tail-loss", "-1"}), badValue},
        {complete({"--maximum-tail-loss", "lots"}), badValue},
        {complete({"--maximum-tail-loss", "nan"}), badValue},
        {complete({"--expected-duration", "0"}), badValue},
        {complete({"--expected-duration", "later"}), badValue},
        {complete({"--maximum-tail-loss"}), badValue},
        {complete({"--maximum-tail-loss", "lots", "--verbose"}), unrecognised},
        {line({"--expected-duration", "0", "--recording-soak"}), unrecognised},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validationError(c.arguments), c.kind) << c.arguments.join(u' ').toStdString();
}
