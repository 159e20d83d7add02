#pragma once

#include "CaptureSession.h"
#include "SessionStore.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace qv {

// Keeps the manifest of a session that changes often (a capture that is running) on disk without
// making its owner wait for the disk: save() hands over a copy and returns at once, and one worker
// thread writes through the store's atomic save, always the newest copy handed over. A copy that a
// newer one replaces before its turn is never written, so a burst of changes costs one write, and
// a manifest on disk is always whole.
//
// The owner's thread (the one the writer was made on) hears of every write's outcome through
// `onWritten`, except of the writes a flush() already reported.
class SessionManifestWriter final : public QObject {
public:
    // Called on the owner's thread: none after a successful write, else the error's description.
    using WriteHandler = std::function<void(const std::optional<QString>& error)>;

    explicit SessionManifestWriter(SessionStore store, WriteHandler onWritten = {}, QObject* parent = nullptr);
    // Writes what is still pending, then ends the worker.
    ~SessionManifestWriter() override;
    SessionManifestWriter(const SessionManifestWriter&) = delete;
    SessionManifestWriter& operator=(const SessionManifestWriter&) = delete;

    void save(CaptureSession session);
    // Waits until the newest copy handed over is on disk; the outcome of that write (none when it
    // succeeded or nothing was ever handed over) is returned here and not reported again.
    std::optional<QString> flush();

private:
    void run();
    void report(std::uint64_t write, const std::optional<QString>& error);

    const SessionStore m_store;
    const WriteHandler m_onWritten;

    std::mutex m_lock; // guards the fields up to m_thread
    std::condition_variable m_changed;
    std::optional<CaptureSession> m_pending;
    bool m_writing = false;
    bool m_stopping = false;
    std::uint64_t m_writes = 0; // writes done
    std::optional<QString> m_lastError;

    std::uint64_t m_reportedThrough = 0; // owner's thread only: writes whose outcome flush() gave
    std::thread m_thread;
};

} // namespace qv
