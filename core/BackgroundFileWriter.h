#pragma once

#include <QByteArray>
#include <QString>
#include <QThreadPool>

#include <mutex>
#include <optional>

namespace qv {

// Keeps one small file up to date from a thread of its own, for a caller that must not wait for the
// disk (the window thread): each change replaces the file whole and synced (AtomicFile), so a power
// cut leaves the old content or the new, never an empty file. Changes are carried out in the order
// they are made; one not yet begun gives way to a newer one. Failures are dropped: the file is a
// copy of what the caller holds in memory.
class BackgroundFileWriter {
public:
    explicit BackgroundFileWriter(QString path);
    // Waits for the changes made so far.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // The file's folders are made when missing.
    void replace(QByteArray bytes);
    void remove();

    // Returns once every change made so far is on disk (or has failed).
    void waitForDone();

private:
    // The file's next content; none removes it.
    using Change = std::optional<QByteArray>;

    void schedule(Change change);
    void carryOutDue();

    const QString m_path;
    std::mutex m_mutex;
    std::optional<Change> m_due;
    QThreadPool m_thread;
};

} // namespace qv
