#include "SessionManifestWriter.h"

#include <QMetaObject>

namespace qv {

SessionManifestWriter::SessionManifestWriter(SessionStore store, WriteHandler onWritten, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_onWritten(std::move(onWritten))
    , m_thread([this] { run(); })
{
}

SessionManifestWriter::~SessionManifestWriter()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void SessionManifestWriter::save(CaptureSession session)
{
    {
        const std::lock_guard lock(m_lock);
        m_pending = std::move(session);
    }
    m_changed.notify_all();
}

std::optional<QString> SessionManifestWriter::flush()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return !m_pending && !m_writing; });
    m_reportedThrough = m_writes;
    return m_lastError;
}

void SessionManifestWriter::run()
{
    std::unique_lock lock(m_lock);
    while (true) {
        m_changed.wait(lock, [this] { return m_pending || m_stopping; });
        if (!m_pending)
            return;
        const CaptureSession session = std::move(*m_pending);
        m_pending.reset();
        m_writing = true;
        lock.unlock();

        std::optional<QString> error;
        try {
            m_store.save(session);
        } catch (const Error& failure) {
            error = failure.errorDescription();
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        }

        lock.lock();
        m_writing = false;
        m_lastError = error;
        const std::uint64_t write = ++m_writes;
        m_changed.notify_all();
        QMetaObject::invokeMethod(this, [this, write, error] { report(write, error); }, Qt::QueuedConnection);
    }
}

void SessionManifestWriter::report(std::uint64_t write, const std::optional<QString>& error)
{
    if (write <= m_reportedThrough || !m_onWritten)
        return;
    m_onWritten(error);
}

} // namespace qv
