#include "FileWork.h"

#include "QVLocalized.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

thread_local const FileWork* currentWork = nullptr;

} // namespace

FileWork::Scope::Scope(const FileWork& work)
    : m_previous(std::exchange(currentWork, &work))
{
}

FileWork::Scope::~Scope()
{
    currentWork = m_previous;
}

const FileWork& FileWork::current()
{
    // One per thread: its counters are written by whatever work runs there.
    thread_local const FileWork none;
    return currentWork ? *currentWork : none;
}

void FileWork::advance(std::uint64_t bytes) const
{
    m_done += bytes;
    if (m_progress && m_total > 0)
        m_progress(std::min(1.0, double(m_done) / double(m_total)));
}

void FileWork::throwIfStopped() const
{
    if (isStopped())
        throw FileWorkStopped();
}

QString FileWorkStopped::errorDescription() const
{
    return QVLocalized(QStringLiteral("fileWork.stopped"));
}

} // namespace qv
