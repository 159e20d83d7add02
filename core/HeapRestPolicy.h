#pragma once

#include <chrono>

namespace qv {

// When the heap's free memory goes back to the system: once the program rests after work that may
// have left much of it free (pictures decoded, composed or recognised; a window closed). Not during
// the work, where the freed blocks are what the next picture reuses. The program looks once a
// period at the processor time it used in it (all threads).
class HeapRestPolicy {
public:
    static constexpr std::chrono::milliseconds period{1000};
    // Less than this in a period is rest; more is work.
    static constexpr std::chrono::milliseconds restingBelow{40};

    // Something that frees much at once happened (a window closed): return at the next rest.
    void workEnded() { m_worked = true; }

    // Called at the end of each period with the processor time used in it; true when the free
    // memory should go back now.
    bool periodEnded(std::chrono::nanoseconds processorTime);

    // Whether a rest is awaited: while not, the program need not look.
    bool isWaiting() const { return m_worked; }

private:
    bool m_worked = false;
};

} // namespace qv
