#pragma once

#include "BackgroundFileWriter.h"
#include "IntelligenceLogEntry.h"
#include "IntelligenceUsageSummary.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// One log for the whole program, so that the settings window can show a user what cloud planning,
// recording and the work after a capture did, beside the cloud service's usage counters. Each
// change goes at once into one compact JSON file, which is read only when the log is made; the file
// is replaced whole and synced on a thread of its own (BackgroundFileWriter), so the log's thread
// never waits for the disk and a power cut loses at most the changes of its last moments.
//
// Belongs to the thread it lives on (the main thread for the shared log): a call made on another
// thread is carried out there, in the order the calls arrive, so every change, write and deletion
// happens on that one thread. Nothing reports a failure: a file that cannot be read or decoded
// starts an empty log, and failed writes and deletions are dropped.
//
// Messages never keep credentials: the value of a key name such as "token:" or "api_key=" and
// anything shaped like a service's access token are replaced by "[redacted]" before a line is kept.
class IntelligenceDiagnostics : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<qv::IntelligenceLogEntry> entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(qv::IntelligenceUsageSummary usage READ usage NOTIFY usageChanged)

public:
    // The number of lines kept; older lines are dropped.
    static constexpr qsizetype capacity = 100;

    // The one log of the program, made at first use at the default path and bound to the
    // application's thread; never destroyed.
    static IntelligenceDiagnostics& shared();

    // "Diagnostics/intelligence-log.json" in the application-support folder.
    static QString defaultStoragePath();

    // Loads the file at the path (the default path when none is given); never writes it.
    explicit IntelligenceDiagnostics(const std::optional<QString>& storagePath = std::nullopt,
                                     QObject* parent = nullptr);

    const QString& storagePath() const { return m_storagePath; }
    // Oldest first.
    const std::vector<IntelligenceLogEntry>& entries() const { return m_entries; }
    const IntelligenceUsageSummary& usage() const { return m_usage; }

    // Appends a line dated now; the counters are untouched.
    void record(IntelligenceLogLevel level, const QString& operation, const QString& message);

    // Count a cloud request or connection test that starts, and its outcome; each also sets the time
    // of last use. Counters stop at the largest 64-bit value.
    void recordRequestStarted(IntelligenceUsageOperation operation);
    void recordRequestCompleted(IntelligenceUsageOperation operation, bool succeeded);
    // Counts screenshots attached to a planning request; a count below 1 changes nothing.
    void recordVisualSamples(std::int64_t count);

    // Removes every line; deletes the file when the counters are empty too.
    void clear();
    // Empties the counters; deletes the file when there are no lines either.
    void resetUsage();

    // Returns once every change made so far is in the file (or failed to be written).
    void waitForWrites();

Q_SIGNALS:
    void entriesChanged();
    void usageChanged();

private:
    // Queues the call on the log's own thread when made elsewhere; true when it was queued.
    template <class Call>
    bool deferredToOwnThread(Call call);

    void countUsage(std::int64_t IntelligenceUsageSummary::*counter, std::int64_t amount);
    void persist();

    QString m_storagePath;
    std::vector<IntelligenceLogEntry> m_entries;
    IntelligenceUsageSummary m_usage;
    BackgroundFileWriter m_file;
};

} // namespace qv
