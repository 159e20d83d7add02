#pragma once

#include "CrashDiagnosticsCollecting.h"
#include "DiagnosticPayload.h"
#include "FatalSignalReports.h"

#include <QString>

#include <memory>
#include <vector>

namespace qv {

// Keeps the crash reports its source delivers, one JSON file each in `root`
// ("diagnostic-<end time>-<UUID>.json", the bytes as delivered), and only the 20 newest entries of
// that folder. Nothing in the program reads them back: they are for the user or for support.
// The source on Linux is FatalSignalReports: started, it delivers the reports that earlier runs
// left and notices this run's crash, which the next start delivers.
class CrashDiagnosticsCollector final : public CrashDiagnosticsCollecting {
public:
    static constexpr int retainedPayloadCount = 20;

    // The folder "MetricKit" among the launch diagnostics, and a source whose reports wait in the
    // folder "Signals" beside it.
    CrashDiagnosticsCollector();
    CrashDiagnosticsCollector(QString root, std::unique_ptr<FatalSignalReports> source);

    static QString defaultRoot();
    const QString& root() const { return m_root; }

    // Creates the folder, installs the source and takes what earlier runs left; a report whose
    // copy cannot be written stays with the source for the next start.
    void start() override;
    void stop() override;

    // Writes each payload (a failed write skips it), then keeps the newest entries, also when
    // nothing was delivered. Any thread; nothing is reported.
    void didReceive(const std::vector<DiagnosticPayload>& payloads) const;

    // "diagnostic-1765612800.25-<UUID>.json": the end time in its shortest text, ".0" for a whole
    // second, and a new UUID that keeps payloads of one moment apart.
    static QString fileName(const DiagnosticPayload& payload);

private:
    // Whether the payload's file was written (atomically, synced).
    bool write(const DiagnosticPayload& payload) const;
    void prunePayloads() const;

    QString m_root;
    std::unique_ptr<FatalSignalReports> m_source;
};

} // namespace qv
