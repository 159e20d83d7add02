#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime (its header comes with clang only).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*made)(const volatile void*, std::size_t),
                                                        void (*freed)(const volatile void*));
#endif

namespace qv::test {

namespace heapBlocks {
struct Block {
    const volatile void* address = nullptr;
    std::size_t bytes = 0;
};
struct State {
    std::size_t leastBytes = 0;
    std::array<Block, 512> held{};
    std::size_t blocks = 0;
    std::size_t bytes = 0;
    std::size_t mostBlocks = 0;
    std::size_t mostBytes = 0;
};
} // namespace heapBlocks

// Counts the heap blocks of at least a given size made while it lives, on every thread: the most
// of them held at once, and their most bytes at once. Listens to the address sanitizer's
// allocation hooks, so it counts nothing in a build without it (see isCounting()). One at a time.
class HeapBlockCounter {
public:
    explicit HeapBlockCounter(std::size_t leastBytes)
    {
        static std::once_flag installed;
#if defined(__SANITIZE_ADDRESS__)
        std::call_once(installed, [] { s_hooked = __sanitizer_install_malloc_and_free_hooks(&made, &freed) != 0; });
#endif
        const std::lock_guard lock(s_mutex);
        s_state = {};
        s_state.leastBytes = leastBytes;
        s_counting = true;
    }
    ~HeapBlockCounter() { s_counting = false; }
    HeapBlockCounter(const HeapBlockCounter&) = delete;
    HeapBlockCounter& operator=(const HeapBlockCounter&) = delete;

    static bool isCounting() { return s_hooked; }

    std::size_t mostBlocks() const
    {
        const std::lock_guard lock(s_mutex);
        return s_state.mostBlocks;
    }
    std::size_t mostBytes() const
    {
        const std::lock_guard lock(s_mutex);
        return s_state.mostBytes;
    }

private:
    using Block = heapBlocks::Block;
    using State = heapBlocks::State;

    static void made(const volatile void* address, std::size_t bytes)
    {
        if (!s_counting || bytes < s_state.leastBytes)
            return;
        const std::lock_guard lock(s_mutex);
        const auto free = std::find_if(s_state.held.begin(), s_state.held.end(),
                                       [](const Block& block) { return block.address == nullptr; });
        if (free == s_state.held.end())
            return;
        *free = {address, bytes};
        ++s_state.blocks;
        s_state.bytes += bytes;
        s_state.mostBlocks = std::max(s_state.mostBlocks, s_state.blocks);
        s_state.mostBytes = std::max(s_state.mostBytes, s_state.bytes);
    }

    static void freed(const volatile void* address)
    {
        if (!s_counting)
            return;
        const std::lock_guard lock(s_mutex);
        const auto block = std::find_if(s_state.held.begin(), s_state.held.end(),
                                        [address](const Block& held) { return held.address == address; });
        if (block == s_state.held.end())
            return;
        --s_state.blocks;
        s_state.bytes -= block->bytes;
        *block = {};
    }

    static inline std::mutex s_mutex;
    static inline State s_state;
    static inline std::atomic<bool> s_counting = false;
    static inline bool s_hooked = false;
};

} // namespace qv::test
