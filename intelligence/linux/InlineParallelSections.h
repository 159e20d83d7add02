#pragma once

namespace qv {

// While one lives on a thread, the OpenMP parallel sections entered on that thread run there, one
// section after another, with no team. The text engine enters such a region at every step of its
// recurrent network, hundreds of thousands of times a page; on one thread the runtime still makes a
// team of one for each and wakes it with a system call when it ends, a sixth of the processor time
// of reading a page. Sections run in the order a team of one runs them, so results stay the same.
// Not copyable; made and destroyed on one thread.
class InlineParallelSections {
public:
    InlineParallelSections();
    ~InlineParallelSections();
    InlineParallelSections(const InlineParallelSections&) = delete;
    InlineParallelSections& operator=(const InlineParallelSections&) = delete;

    // How many regions have run inline on this thread, for a test that the text engine's come here:
    // built with another runtime, or without one, they would not.
    static unsigned long long regionsRunInlineOnThisThread();

private:
    bool m_wasInline;
};

} // namespace qv
