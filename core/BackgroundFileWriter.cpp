#include "BackgroundFileWriter.h"

#include "AtomicFile.h"
#include "FileSystem.h"

#include <QFile>
#include <QFileInfo>

namespace qv {

BackgroundFileWriter::BackgroundFileWriter(QString path) : m_path(std::move(path))
{
    // One thread: changes are carried out one after another, in order.
    m_thread.setMaxThreadCount(1);
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    waitForDone();
}

void BackgroundFileWriter::replace(QByteArray bytes)
{
    schedule(std::move(bytes));
}

void BackgroundFileWriter::remove()
{
    schedule(std::nullopt);
}

void BackgroundFileWriter::waitForDone()
{
    m_thread.waitForDone();
}

void BackgroundFileWriter::schedule(Change change)
{
    bool alreadyQueued = false;
    {
        const std::lock_guard lock(m_mutex);
        alreadyQueued = m_due.has_value();
        m_due = std::move(change);
    }
    // A queued carrying-out takes whatever is due when it begins; otherwise one is queued behind
    // the one that may be writing now.
    if (!alreadyQueued)
        m_thread.start([this] { carryOutDue(); });
}

void BackgroundFileWriter::carryOutDue()
{
    Change change;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_due)
            return;
        change = std::move(*m_due);
        m_due.reset();
    }
    try {
        if (change) {
            FileSystem::createFolders(QFileInfo(m_path).absolutePath());
            AtomicFile::write(m_path, *change);
        } else {
            QFile::remove(m_path);
        }
    } catch (const Error&) {
    }
}

} // namespace qv
