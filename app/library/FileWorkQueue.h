#pragma once

#include "FileWork.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

namespace qv {

// The library's heavy file work (package import and export, duplication): one piece at a time on a
// thread of its own, in the order asked, so that the windows keep answering meanwhile. What runs is
// shown through progress(); Cancel stops it, a quit stops everything. A piece that stops removes
// what it had made (the store's work files and its clean-up on failure).
class FileWorkQueue : public QObject {
    Q_OBJECT

public:
    struct Job {
        QString title; // what runs, as the progress tells it
        // On the work thread; throws when it fails, FileWorkStopped when it stopped.
        std::function<void(const FileWork&)> work;
        // On the GUI thread, once for every job asked: no failure when it finished, FileWorkStopped
        // when it was stopped (also before it began), else what it threw.
        std::function<void(const std::exception_ptr& failure)> done;
    };

    struct Progress {
        QString title;
        double done = 0; // 0 to 1
        int waiting = 0; // pieces asked after it
        bool operator==(const Progress&) const = default;
    };

    explicit FileWorkQueue(QObject* parent = nullptr);
    // Stops everything as stopAndWait() does.
    ~FileWorkQueue() override;

    void enqueue(Job job);
    // The running piece, none while nothing runs.
    std::optional<Progress> progress() const;
    // Nothing runs, nor waits its turn.
    bool isIdle() const { return !m_running && m_waiting.empty(); }
    // Stops the running piece; those waiting go on in turn.
    void cancelCurrent();
    // Stops the running piece and drops those waiting (a quit).
    void stopAll();
    // Stops the running piece, drops those waiting and waits until the running piece has ended:
    // then every piece asked has been told that it was stopped, the running one too, whether or
    // not its work had come to its end. Nothing is announced: the queue's owner is going away.
    void stopAndWait();

    // Whether a failure handed to `done` means the piece was stopped.
    static bool wasStopped(const std::exception_ptr& failure);

Q_SIGNALS:
    void progressChanged();
    // Nothing runs any more, nor waits.
    void becameIdle();

private:
    void startNext();
    void progressed(quint64 serial, double done);
    void finished(quint64 serial, const std::exception_ptr& failure);

    QThreadPool m_thread;
    std::deque<Job> m_waiting;
    std::optional<Job> m_running;
    std::stop_source m_stop;
    quint64 m_serial = 0;
    double m_done = 0;
};

} // namespace qv
