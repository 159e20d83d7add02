#include "DecodedScreenshots.h"

#include <algorithm>
#include <limits>

namespace qv {

std::vector<DecodedScreenshots::Entry>::iterator DecodedScreenshots::find(const QString& path, double maxPixel)
{
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const Entry& entry) { return entry.path == path && entry.maxPixel == maxPixel; });
}

std::optional<StepPictureComposer::Source> DecodedScreenshots::load(const QString& path, double maxPixel)
{
    // Taken before the file is read: one replaced meanwhile leaves an entry with the older stamp,
    // which the next look-up does not take.
    const std::optional<FileSystem::Stamp> stamp = FileSystem::stamp(path);
    if (!stamp)
        return std::nullopt;
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto entry = find(path, maxPixel);
        if (entry == m_entries.end() || entry->stamp != *stamp)
            break;
        if (entry->source) {
            entry->lastUse = ++m_uses;
            return entry->source;
        }
        m_decoded.wait(lock);
    }
    if (!m_keeping) {
        lock.unlock();
        return StepPictureComposer::load(path, maxPixel);
    }
    if (const auto stale = find(path, maxPixel); stale != m_entries.end())
        m_entries.erase(stale);
    m_entries.push_back(Entry{.path = path, .maxPixel = maxPixel, .stamp = *stamp, .source = {}, .lastUse = ++m_uses});
    lock.unlock();

    std::optional<StepPictureComposer::Source> source;
    try {
        source = StepPictureComposer::load(path, maxPixel);
    } catch (...) {
        // No thread may wait for an entry that is never filled.
        lock.lock();
        if (const auto entry = find(path, maxPixel); entry != m_entries.end() && !entry->source)
            m_entries.erase(entry);
        m_decoded.notify_all();
        throw;
    }

    lock.lock();
    // The entry may have been forgotten or replaced meanwhile; then this decode is not kept.
    const auto entry = find(path, maxPixel);
    if (entry != m_entries.end() && entry->stamp == *stamp && !entry->source) {
        if (source)
            entry->source = source;
        else
            m_entries.erase(entry); // whoever waited tries for itself
    }
    trim();
    m_decoded.notify_all();
    return source;
}

void DecodedScreenshots::trim()
{
    while (m_entries.size() > m_capacity) {
        // Only decoded entries go: one being decoded has a thread waiting to fill it.
        const auto oldest = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            constexpr quint64 busy = std::numeric_limits<quint64>::max();
            return (a.source ? a.lastUse : busy) < (b.source ? b.lastUse : busy);
        });
        if (!oldest->source)
            return;
        m_entries.erase(oldest);
    }
}

bool DecodedScreenshots::holds(const QString& path) const
{
    const std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& entry) { return entry.path == path && entry.source; });
}

void DecodedScreenshots::keepOnly(const QSet<QString>& paths)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& entry) { return !paths.contains(entry.path); });
    m_decoded.notify_all();
}

void DecodedScreenshots::setKeeping(bool keeping)
{
    const std::lock_guard lock(m_mutex);
    m_keeping = keeping;
    if (!keeping) {
        // A decode running now finds its entry gone and keeps nothing.
        m_entries.clear();
        m_decoded.notify_all();
    }
}

} // namespace qv
