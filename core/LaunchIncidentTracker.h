#pragma once

#include "LaunchMarker.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace qv {

// Crash detection that needs no crash handler: a running launch keeps "active-launch.json" in the
// diagnostics folder current (launch, phase, session under capture) and an orderly quit deletes
// it, so finding the file at start-up means the last run died. It then becomes an
// "unexpected-termination-<seconds>-<launch id>.json" report beside it; the newest 20 stay.
// Synchronous; used from one thread.
class LaunchIncidentTracker {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int retainedReportCount = 20;

    // The folder "Diagnostics/Crashes" in the application's data folder; computed on every call,
    // creates nothing.
    static QString defaultRoot();

    // Creates and writes nothing. The clock defaults to the system's time.
    explicit LaunchIncidentTracker(const std::optional<QString>& root = std::nullopt, Clock now = {});

    // Creates the folder, turns a marker left by an earlier launch into a report (returned) and
    // writes this launch's marker in phase "launching". Throws when the folder cannot be created or
    // a file cannot be encoded or written. When the report cannot be written the earlier marker
    // stays where it is and this launch stores none, so the incident is reported by a later launch.
    std::optional<UnexpectedTerminationReport> beginLaunch(const QString& appVersion, const QString& buildNumber,
                                                           const QString& operatingSystem);

    // Records the phase and the session under capture (absent clears it). Does nothing before a
    // marker is stored or after finishLaunch; a failed write is dropped.
    void update(LaunchPhase phase, const std::optional<QUuid>& activeSessionID = std::nullopt);

    // Forgets this launch's marker and removes its file. A marker this launch did not store (an
    // earlier launch's, left because its report could not be written) stays for the next launch.
    // Never throws.
    void finishLaunch();

    // Every readable report, newest detectedAt first; unreadable files are skipped.
    std::vector<UnexpectedTerminationReport> reports() const;

    // The report's file name: detectedAt as seconds since 1970 in the shortest decimal text with a
    // point ("1741234567.0", "1741234567.25") and the previous launch id in upper case.
    static QString reportFileName(const UnexpectedTerminationReport& report);

private:
    QString markerPath() const;
    void persistMarker() const;
    void pruneReports() const;

    QString m_root;
    Clock m_now;
    std::optional<LaunchMarker> m_marker;
};

} // namespace qv
