#pragma once

#include "RetentionCandidate.h"
#include "StorageMaintenanceActions.h"
#include "StorageReport.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace qv {

class AppSettings;

// The storage pane's work without its widgets: measuring the library, removing unused media,
// finding the projects the retention policy would delete and deleting them once confirmed, all
// through the operations the window was handed. One operation runs at a time (isWorking); a prune
// and a deletion end with a fresh measurement. What this holds lives as long as the pane: results
// that arrive after it are dropped. Main thread only.
class StoragePresenter : public QObject {
    Q_OBJECT

public:
    StoragePresenter(AppSettings& settings, StorageMaintenanceActions actions, QObject* parent = nullptr);

    const std::optional<StorageReport>& report() const { return m_report; }
    bool isWorking() const { return m_working; }
    const std::optional<QString>& lastPruneSummary() const { return m_lastPruneSummary; }
    const std::vector<RetentionCandidate>& candidates() const { return m_candidates; }
    bool hasCheckedCandidates() const { return m_hasCheckedCandidates; }
    const std::optional<QString>& lastDeletionSummary() const { return m_lastDeletionSummary; }
    // The space the listed candidates take.
    std::int64_t candidateBytes() const;
    bool canPrune() const { return !m_working && m_report && m_report->orphanFileCount >= 1; }

    // Each does nothing while an operation runs.
    void measure();
    void prune();
    void findCandidates();
    // Deletes the listed candidates (the user has confirmed them).
    void deleteCandidates();

Q_SIGNALS:
    void changed();

private:
    void remeasureThenFinish();
    void setWorking(bool working);

    AppSettings& m_settings;
    StorageMaintenanceActions m_actions;
    std::optional<StorageReport> m_report;
    bool m_working = false;
    std::optional<QString> m_lastPruneSummary;
    std::vector<RetentionCandidate> m_candidates;
    bool m_hasCheckedCandidates = false;
    std::optional<QString> m_lastDeletionSummary;
};

} // namespace qv
