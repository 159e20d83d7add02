#include "OwnWindows.h"

#include <algorithm>
#include <mutex>

namespace qv::OwnWindows {

namespace {

std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<quint32>& registered()
{
    static std::vector<quint32> windows;
    return windows;
}

} // namespace

void add(quint32 windowID)
{
    const std::lock_guard guard(lock());
    auto& windows = registered();
    if (windowID != 0 && std::find(windows.begin(), windows.end(), windowID) == windows.end())
        windows.push_back(windowID);
}

void remove(quint32 windowID)
{
    const std::lock_guard guard(lock());
    auto& windows = registered();
    windows.erase(std::remove(windows.begin(), windows.end(), windowID), windows.end());
}

std::vector<quint32> ids()
{
    const std::lock_guard guard(lock());
    return registered();
}

} // namespace qv::OwnWindows
