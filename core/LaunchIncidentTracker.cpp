#include "LaunchIncidentTracker.h"

#include "AppStoragePaths.h"
#include "AtomicFile.h"
#include "FileSystem.h"
#include "UuidText.h"

#include <QLocale>

#include <algorithm>
#include <limits>

namespace qv {

namespace {

const QString kMarkerName = QStringLiteral("active-launch.json");
// Markers and reports take a few hundred bytes; a larger file is not one of them.
constexpr qsizetype kMaximumFileBytes = 1024 * 1024;
const QString kReportPrefix = QStringLiteral("unexpected-termination-");

struct ReportFile {
    QString path;
    std::optional<QDateTime> modifiedAt;
};

// The report files directly in the folder, in listing order; nothing when it cannot be listed.
std::vector<ReportFile> reportFiles(const QString& root)
{
    std::vector<ReportFile> files;
    for (const QString& name : FileSystem::entryNames(root).value_or(QStringList())) {
        if (name.startsWith(kReportPrefix)) {
            const QString path = root + u'/' + name;
            files.push_back({path, FileSystem::modificationDate(path)});
        }
    }
    return files;
}

} // namespace

QString LaunchIncidentTracker::defaultRoot()
{
    return AppStoragePaths::applicationSupportRoot() + QStringLiteral("/Diagnostics/Crashes");
}

LaunchIncidentTracker::LaunchIncidentTracker(const std::optional<QString>& root, Clock now)
    : m_root(root ? *root : defaultRoot()),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

QString LaunchIncidentTracker::markerPath() const
{
    return m_root + u'/' + kMarkerName;
}

QString LaunchIncidentTracker::reportFileName(const UnexpectedTerminationReport& report)
{
    QString seconds =
        QString::number(double(report.detectedAt.toMSecsSinceEpoch()) / 1000.0, 'f', QLocale::FloatingPointShortest);
    if (!seconds.contains(u'.'))
        seconds += QStringLiteral(".0");
    return kReportPrefix + seconds + u'-' + uuidText(report.previousLaunch.launchID) + QStringLiteral(".json");
}

std::optional<UnexpectedTerminationReport> LaunchIncidentTracker::beginLaunch(const QString& appVersion,
                                                                              const QString& buildNumber,
                                                                              const QString& operatingSystem)
{
    FileSystem::createFolders(m_root);

    std::optional<UnexpectedTerminationReport> report;
    try {
        const LaunchMarker previous =
            LaunchMarker::fromJson(json::parse(FileSystem::readFile(markerPath(), kMaximumFileBytes)));
        report = UnexpectedTerminationReport{.detectedAt = m_now(), .previousLaunch = previous};
    } catch (const std::exception&) {
        // No marker, or one nobody can read: nothing to report, and it is replaced below.
    }
    if (report) {
        AtomicFile::write(m_root + u'/' + reportFileName(*report), json::toPrettyJson(report->toJson()));
        pruneReports();
    }

    const QDateTime startedAt = m_now();
    m_marker = LaunchMarker{.launchID = QUuid::createUuid(),
                            .startedAt = startedAt,
                            .updatedAt = startedAt,
                            .appVersion = appVersion,
                            .buildNumber = buildNumber,
                            .operatingSystem = operatingSystem,
                            .phase = LaunchPhase::launching};
    persistMarker();
    return report;
}

void LaunchIncidentTracker::persistMarker() const
{
    AtomicFile::write(markerPath(), json::toPrettyJson(m_marker->toJson()));
}

void LaunchIncidentTracker::update(LaunchPhase phase, const std::optional<QUuid>& activeSessionID)
{
    if (!m_marker)
        return;
    m_marker->phase = phase;
    m_marker->activeSessionID = activeSessionID;
    m_marker->updatedAt = m_now();
    try {
        persistMarker();
    } catch (const Error&) {
        // The next update writes the marker again.
    }
}

void LaunchIncidentTracker::finishLaunch()
{
    if (!m_marker)
        return;
    m_marker.reset();
    try {
        FileSystem::remove(markerPath());
    } catch (const FileError&) {
        // Already gone, or the next launch reports a launch that did end in order.
    }
}

std::vector<UnexpectedTerminationReport> LaunchIncidentTracker::reports() const
{
    std::vector<UnexpectedTerminationReport> result;
    for (const ReportFile& file : reportFiles(m_root)) {
        try {
            result.push_back(
                UnexpectedTerminationReport::fromJson(json::parse(FileSystem::readFile(file.path, kMaximumFileBytes))));
        } catch (const std::exception&) {
            // An unreadable report is left out.
        }
    }
    std::ranges::stable_sort(result, std::greater{}, &UnexpectedTerminationReport::detectedAt);
    return result;
}

void LaunchIncidentTracker::pruneReports() const
{
    std::vector<ReportFile> files = reportFiles(m_root);
    if (files.size() <= std::size_t(retainedReportCount))
        return;
    // A file whose date cannot be read counts as the oldest.
    std::ranges::stable_sort(files, std::greater{}, [](const ReportFile& file) {
        return file.modifiedAt ? file.modifiedAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    });
    for (auto file = files.begin() + retainedReportCount; file != files.end(); ++file) {
        try {
            FileSystem::remove(file->path);
        } catch (const FileError&) {
            // The next one is tried.
        }
    }
}

} // namespace qv
