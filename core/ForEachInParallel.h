#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace qv {

// Runs `work` for every index below `count`, on every core: for work on the library's guides
// (reading, decoding or upgrading manifests), each of which stands alone. Every thread takes the
// next index until none is left; returns when all are done.
inline void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next = 0;
    const auto workRemaining = [&] {
        for (std::size_t index = next++; index < count; index = next++)
            work(index);
    };
    constexpr std::size_t indicesPerThread = 16; // fewer are done sooner than a thread starts
    const std::size_t helpers =
        std::min<std::size_t>(std::max(1U, std::thread::hardware_concurrency()) - 1, count / indicesPerThread);
    std::vector<std::jthread> threads;
    threads.reserve(helpers);
    for (std::size_t started = 0; started < helpers; ++started)
        threads.emplace_back(workRemaining);
    workRemaining();
}

} // namespace qv
