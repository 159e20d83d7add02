#include "AtomicFile.h"
#include "FileSystem.h"
#include "LaunchIncidentTracker.h"
#include "ModelTestSupport.h"
#include "TestEnvironment.h"
#include "UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

namespace {

const QUuid kOldLaunch = QUuid::fromString(u"0A1B2C3D-0000-4000-8000-00000000000F");
const QUuid kSession = QUuid::fromString(u"5E551011-0000-4000-8000-000000000001");

class LaunchIncidentTrackerTest : public ::testing::Test {
protected:
    QString root() const { return m_folder.path() + QStringLiteral("/Diagnostics/Crashes"); }
    QString markerPath() const { return root() + QStringLiteral("/active-launch.json"); }

    LaunchIncidentTracker tracker()
    {
        return LaunchIncidentTracker(root(), [this] { return m_now; });
    }

    QJsonObject storedMarker() const { return json::parse(readAll(markerPath())).toObject(); }

    void leaveMarker(const LaunchMarker& marker) const
    {
        QDir().mkpath(root());
        writeAll(markerPath(), json::toPrettyJson(marker.toJson()));
    }

    static LaunchMarker oldMarker()
    {
        return {.launchID = kOldLaunch,
                .startedAt = utcDate(2025, 3, 1, 8, 15, 30),
                .updatedAt = utcDate(2025, 3, 1, 8, 20, 0),
                .appVersion = "1.4",
                .buildNumber = "140",
                .operatingSystem = "Debian 12",
                .phase = LaunchPhase::capturing,
                .activeSessionID = kSession};
    }

    QTemporaryDir m_folder{isolatedHome() + QStringLiteral("/launch-XXXXXX")};
    QDateTime m_now = utcDate(2026, 3, 9, 14, 5, 7, 250);
};

TEST_F(LaunchIncidentTrackerTest, AFirstLaunchReportsNothingAndLeavesAMarkerInLaunchingPhase)
{
    LaunchIncidentTracker first = tracker();
    EXPECT_FALSE(first.beginLaunch("2.0", "200", "Debian 12").has_value());
    EXPECT_EQ(QDir(root()).entryList(QDir::Files), QStringList{"active-launch.json"});
    const LaunchMarker marker = LaunchMarker::fromJson(storedMarker());
    EXPECT_EQ(marker.phase, LaunchPhase::launching);
    EXPECT_EQ(marker.startedAt, utcDate(2026, 3, 9, 14, 5, 7)) << "dates are kept at whole seconds";
    EXPECT_EQ(marker.updatedAt, marker.startedAt);
    EXPECT_EQ(marker.appVersion, "2.0");
    EXPECT_EQ(marker.buildNumber, "200");
    EXPECT_EQ(marker.operatingSystem, "Debian 12");
    EXPECT_FALSE(storedMarker().contains("activeSessionID"));
    EXPECT_EQ(storedMarker()["startedAt"], "2026-03-09T14:05:07Z");
}

TEST_F(LaunchIncidentTrackerTest, AMarkerLeftBehindBecomesOneReportAndIsReplaced)
{
    leaveMarker(oldMarker());
    LaunchIncidentTracker next = tracker();
    const std::optional<UnexpectedTerminationReport> report = next.beginLaunch("2.0", "200", "Debian 12");
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->previousLaunch, oldMarker());
    EXPECT_EQ(report->detectedAt, m_now);

    const QString name = QStringLiteral("unexpected-termination-1773065107.25-") + uuidText(kOldLaunch) + ".json";
    EXPECT_EQ(LaunchIncidentTracker::reportFileName(*report), name);
    ASSERT_TRUE(QFileInfo::exists(root() + u'/' + name));
    const auto stored = UnexpectedTerminationReport::fromJson(json::parse(readAll(root() + u'/' + name)));
    EXPECT_EQ(stored.previousLaunch, oldMarker());
    EXPECT_EQ(stored.detectedAt, utcDate(2026, 3, 9, 14, 5, 7)) << "the name keeps the fraction, the file does not";
    EXPECT_EQ(next.reports(), std::vector{stored});

    const LaunchMarker fresh = LaunchMarker::fromJson(storedMarker());
    EXPECT_NE(fresh.launchID, kOldLaunch);
    EXPECT_EQ(fresh.phase, LaunchPhase::launching);
}

TEST_F(LaunchIncidentTrackerTest, AnUnreadableMarkerGivesNoReportAndIsReplaced)
{
    QJsonObject unknownPhase = oldMarker().toJson().toObject();
    unknownPhase.insert("phase", "sleeping");
    QJsonObject fraction = oldMarker().toJson().toObject();
    fraction.insert("startedAt", "2025-03-01T08:15:30.500Z");
    QJsonObject noBuild = oldMarker().toJson().toObject();
    noBuild.remove("buildNumber");
    for (const QByteArray& content : {QByteArray("{broken"), json::toPrettyJson(unknownPhase),
                                      json::toPrettyJson(fraction), json::toPrettyJson(noBuild)}) {
        SCOPED_TRACE(content.toStdString());
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        writeAll(markerPath(), content);
        LaunchIncidentTracker next = tracker();
        EXPECT_FALSE(next.beginLaunch("2.0", "200", "Debian 12").has_value());
        EXPECT_EQ(QDir(root()).entryList(QDir::Files), QStringList{"active-launch.json"});
        EXPECT_EQ(LaunchMarker::fromJson(storedMarker()).appVersion, "2.0");
    }

    QJsonObject withoutSession = oldMarker().toJson().toObject();
    withoutSession.remove("activeSessionID");
    EXPECT_FALSE(LaunchMarker::fromJson(withoutSession).activeSessionID.has_value());
}

TEST_F(LaunchIncidentTrackerTest, PhasesAreRecordedUntilAnOrderlyFinish)
{
    LaunchIncidentTracker launch = tracker();
    launch.update(LaunchPhase::idle); // before beginLaunch: nothing happens
    EXPECT_FALSE(QFileInfo::exists(markerPath()));

    launch.beginLaunch("2.0", "200", "Debian 12");
    m_now = m_now.addSecs(60);
    launch.update(LaunchPhase::paused, kSession);
    LaunchMarker marker = LaunchMarker::fromJson(storedMarker());
    EXPECT_EQ(marker.phase, LaunchPhase::paused);
    EXPECT_EQ(marker.activeSessionID, kSession);
    EXPECT_EQ(marker.updatedAt, utcDate(2026, 3, 9, 14, 6, 7));
    EXPECT_EQ(marker.startedAt, utcDate(2026, 3, 9, 14, 5, 7));

    launch.update(LaunchPhase::idle);
    EXPECT_FALSE(storedMarker().contains("activeSessionID"));
    EXPECT_EQ(storedMarker()["phase"], "idle");

    launch.update(LaunchPhase::terminating);
    launch.finishLaunch();
    EXPECT_FALSE(QFileInfo::exists(markerPath()));
    launch.update(LaunchPhase::idle);
    launch.finishLaunch();
    EXPECT_FALSE(QFileInfo::exists(markerPath()));
    EXPECT_FALSE(tracker().beginLaunch("2.0", "200", "Debian 12").has_value()) << "an orderly quit reports nothing";
}

TEST_F(LaunchIncidentTrackerTest, AReportThatCannotBeWrittenLeavesTheIncidentForTheNextLaunch)
{
    leaveMarker(oldMarker());
    // A folder where the report goes makes its write fail.
    const QString blocked = root() + u'/'
        + LaunchIncidentTracker::reportFileName({.detectedAt = m_now, .previousLaunch = oldMarker()});
    QDir().mkpath(blocked);

    LaunchIncidentTracker failing = tracker();
    EXPECT_THROW(failing.beginLaunch("2.0", "200", "Debian 12"), FileError);
    failing.update(LaunchPhase::terminating);
    failing.finishLaunch();
    EXPECT_EQ(LaunchMarker::fromJson(storedMarker()), oldMarker()) << "the old incident is still on disk";

    QDir(blocked).removeRecursively();
    const std::optional<UnexpectedTerminationReport> report = tracker().beginLaunch("2.0", "201", "Debian 12");
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->previousLaunch, oldMarker());
}

TEST_F(LaunchIncidentTrackerTest, OnlyTheTwentyNewestReportsAreKept)
{
    QDir().mkpath(root());
    const QDateTime base = utcDate(2026, 1, 1, 0, 0, 0);
    for (int i = 0; i < 25; ++i) {
        const QString path = root() + QStringLiteral("/unexpected-termination-%1.json").arg(i);
        writeAll(path, "{}");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(base.addSecs(i), QFileDevice::FileModificationTime));
    }
    writeAll(root() + QStringLiteral("/.unexpected-termination-hidden.json"), "{}");
    writeAll(root() + QStringLiteral("/other.json"), "{}");
    leaveMarker(oldMarker());

    ASSERT_TRUE(tracker().beginLaunch("2.0", "200", "Debian 12").has_value());
    const QStringList reports = QDir(root()).entryList({"unexpected-termination-*"}, QDir::Files);
    EXPECT_EQ(reports.size(), 20);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(reports.contains(QStringLiteral("unexpected-termination-%1.json").arg(i))) << i;
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/.unexpected-termination-hidden.json")));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/other.json")));
}

TEST_F(LaunchIncidentTrackerTest, ReportsSkipBrokenFilesAndComeNewestFirst)
{
    EXPECT_TRUE(tracker().reports().empty()) << "no folder yet";
    QDir().mkpath(root());
    std::vector<UnexpectedTerminationReport> written;
    for (int day : {3, 9, 5}) {
        const UnexpectedTerminationReport report{.detectedAt = utcDate(2026, 3, day, 12, 0, 0),
                                                 .previousLaunch = oldMarker()};
        AtomicFile::write(root() + u'/' + LaunchIncidentTracker::reportFileName(report),
                          json::toPrettyJson(report.toJson()));
        written.push_back(report);
    }
    writeAll(root() + QStringLiteral("/unexpected-termination-broken.json"), "{");
    EXPECT_EQ(tracker().reports(), (std::vector{written[1], written[2], written[0]}));
}

TEST(LaunchIncidentTracker, ReportNamesWriteSecondsWithAPointAndNoExponent)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0.0"},
        {1, "0.001"},
        {1741234567000, "1741234567.0"},
        {1741234567250, "1741234567.25"},
        {253402300799999, "253402300799.999"},
    };
    for (const auto& [milliseconds, seconds] : cases) {
        const UnexpectedTerminationReport report{
            .detectedAt = QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc()),
            .previousLaunch = {.launchID = kOldLaunch}};
        EXPECT_EQ(LaunchIncidentTracker::reportFileName(report),
                  QStringLiteral("unexpected-termination-") + seconds + u'-' + uuidText(kOldLaunch) + ".json");
    }
}

TEST(LaunchIncidentTracker, DefaultRootIsTheDiagnosticsFolder)
{
    EXPECT_EQ(LaunchIncidentTracker::defaultRoot(),
              QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Quillora/Diagnostics/Crashes"));
}

} // namespace
