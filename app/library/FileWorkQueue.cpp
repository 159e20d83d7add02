#include "FileWorkQueue.h"

#include "GuiThread.h"

#include <QPointer>

#include <chrono>

namespace qv {

namespace {

// How often the progress crosses to the windows at most.
constexpr std::chrono::milliseconds progressInterval(100);

} // namespace

FileWorkQueue::FileWorkQueue(QObject* parent)
    : QObject(parent)
{
    m_thread.setMaxThreadCount(1);
    // A package of gigabytes may take minutes: the thread stays while it works.
    m_thread.setExpiryTimeout(-1);
}

FileWorkQueue::~FileWorkQueue()
{
    stopAndWait();
}

void FileWorkQueue::enqueue(Job job)
{
    m_waiting.push_back(std::move(job));
    if (!m_running)
        startNext();
    else
        Q_EMIT progressChanged();
}

std::optional<FileWorkQueue::Progress> FileWorkQueue::progress() const
{
    if (!m_running)
        return std::nullopt;
    return Progress{.title = m_running->title, .done = m_done, .waiting = int(m_waiting.size())};
}

void FileWorkQueue::cancelCurrent()
{
    m_stop.request_stop();
}

void FileWorkQueue::stopAll()
{
    std::deque<Job> dropped = std::exchange(m_waiting, {});
    m_stop.request_stop();
    for (Job& job : dropped) {
        if (job.done)
            job.done(std::make_exception_ptr(FileWorkStopped()));
    }
    if (!m_running)
        Q_EMIT becameIdle();
    Q_EMIT progressChanged();
}

void FileWorkQueue::stopAndWait()
{
    std::deque<Job> dropped = std::exchange(m_waiting, {});
    m_stop.request_stop();
    m_thread.waitForDone();
    // The end the work thread sent is told here, and ignored when it arrives.
    ++m_serial;
    std::optional<Job> running = std::exchange(m_running, std::nullopt);
    const std::exception_ptr stopped = std::make_exception_ptr(FileWorkStopped());
    if (running && running->done)
        running->done(stopped);
    for (Job& job : dropped) {
        if (job.done)
            job.done(stopped);
    }
}

bool FileWorkQueue::wasStopped(const std::exception_ptr& failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const FileWorkStopped&) {
        return true;
    } catch (...) {
        return false;
    }
}

void FileWorkQueue::startNext()
{
    m_running = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_stop = std::stop_source();
    m_done = 0;
    const quint64 serial = ++m_serial;
    const QPointer<FileWorkQueue> guard(this);
    auto told = std::make_shared<std::chrono::steady_clock::time_point>();
    FileWork control(m_stop.get_token(), [guard, serial, told](double done) {
        const auto now = std::chrono::steady_clock::now();
        if (now - *told < progressInterval && done < 1)
            return;
        *told = now;
        onGuiThread(guard, [guard, serial, done] { guard->progressed(serial, done); });
    });
    m_thread.start([guard, serial, work = m_running->work, control = std::move(control)] {
        std::exception_ptr failure;
        try {
            control.throwIfStopped();
            // The store's package and copy work follows it as the current file work of the thread.
            const FileWork::Scope current(control);
            work(control);
        } catch (...) {
            failure = std::current_exception();
        }
        onGuiThread(guard, [guard, serial, failure] { guard->finished(serial, failure); });
    });
    Q_EMIT progressChanged();
}

void FileWorkQueue::progressed(quint64 serial, double done)
{
    // A late word of a piece that has ended says nothing about the next.
    if (serial != m_serial || !m_running)
        return;
    m_done = done;
    Q_EMIT progressChanged();
}

void FileWorkQueue::finished(quint64 serial, const std::exception_ptr& failure)
{
    if (serial != m_serial || !m_running)
        return; // stopAndWait() has told it already
    Job job = std::move(*m_running);
    m_running.reset();
    // The next piece starts before this one's end is told: whatever the telling waits for (an
    // alert) holds up neither the queue nor its progress.
    if (!m_waiting.empty())
        startNext();
    const quint64 current = m_serial;
    if (job.done)
        job.done(failure);
    // A piece started meanwhile tells of the end of the work itself.
    if (current != m_serial || !isIdle())
        return;
    Q_EMIT progressChanged();
    Q_EMIT becameIdle();
}

} // namespace qv
