#pragma once

#include <functional>

namespace qv {

// Where the questions about the controls on the desktop are answered. The program answers them on
// a thread of their own, so that a program that answers slowly or not at all never holds up the
// window thread; tests answer them when they choose.
class InspectorThread {
public:
    // What an answered question hands back to the thread that asked it.
    using Reply = std::function<void()>;

    virtual ~InspectorThread() = default;

    // Runs `question` there after the questions handed over before it, then its reply (when it
    // gives one) on the thread that asked.
    virtual void ask(std::function<Reply()> question) = 0;

    // The desktop's: the thread the accessibility interface is asked on. Replies come through the
    // event loop of the program's main thread.
    static InspectorThread& system();
    // Answers at once on the asking thread, for an inspector that asks no program (a benchmark's).
    static InspectorThread& immediate();
};

} // namespace qv
