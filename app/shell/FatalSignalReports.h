#pragma once

#include "DiagnosticPayload.h"

#include <QString>

#include <functional>

namespace qv {

// The crash reports of this program on Linux, where the system keeps none for it: while installed,
// a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) makes the dying process
// write one JSON report into `folder`, with async-signal-safe calls only, before it ends with that
// signal as it would have without us. The next run takes the reports over with takeWaiting().
//
// A report reads {"source": "fatal-signal", "signal": 11, "signalName": "SIGSEGV", "processID": …,
// "appVersion": …, "build": …, "operatingSystem": …, "timeStampBegin": …, "timeStampEnd": …,
// "callStack": ["0x…", …]}, the times in seconds since 1970.
class FatalSignalReports {
public:
    struct Identity {
        QString appVersion;
        QString build;
        QString operatingSystem;
    };

    FatalSignalReports(QString folder, Identity identity);
    ~FatalSignalReports();
    FatalSignalReports(const FatalSignalReports&) = delete;
    FatalSignalReports& operator=(const FatalSignalReports&) = delete;

    const QString& folder() const { return m_folder; }

    // Creates the folder and takes over the fatal signals for this process. The calling thread (the
    // GUI thread in the program) gets an alternate signal stack, so that its stack overflows are
    // reported too; an overflow on another thread ends the process without a report. Only one
    // instance is installed at a time; a second install() does nothing. Never fails visibly:
    // without a folder a crash writes nothing.
    void install();
    // Gives the signals back the handling they had before install(), and the installing thread its
    // alternate stack: called on that thread.
    void uninstall();

    // Hands the complete reports that earlier runs left to `keep`, oldest first, and removes each
    // only once `keep` says it is stored for good: one it could not store waits for the next run.
    // What a crash left half-written is removed.
    void takeWaiting(const std::function<bool(const DiagnosticPayload&)>& keep) const;

private:
    QString m_folder;
    Identity m_identity;
    bool m_installed = false;
};

} // namespace qv
