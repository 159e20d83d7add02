#pragma once

namespace qv {

// The collector of crash reports, as the shell starts and stops it; the crash-diagnostics
// collector implements it.
class CrashDiagnosticsCollecting {
public:
    virtual ~CrashDiagnosticsCollecting() = default;
    // Creates its folder and begins taking reports; cannot fail.
    virtual void start() = 0;
    // Takes no more reports; called as the application ends.
    virtual void stop() = 0;
};

} // namespace qv
