#pragma once

#include "InspectorThread.h"

#include <functional>
#include <memory>

typedef struct _GMainContext GMainContext;

namespace qv {

// The thread the accessibility library (libatspi) runs on in the program. Every question to the
// accessibility bus is asked there, one after the other, so that a program that answers slowly or
// not at all never holds up the window thread; the bus's events (the focus follows them) and the
// connections to each application are served there too, by a GLib main loop of its own. The
// library keeps its state for one thread: once this thread runs, nothing else may call it.
class AtspiThread final : public InspectorThread {
public:
    ~AtspiThread() override;
    AtspiThread(const AtspiThread&) = delete;
    AtspiThread& operator=(const AtspiThread&) = delete;

    // Started at first use, with the library connected to the bus there; runs until the program
    // ends.
    static AtspiThread& shared();

    // Replies go to the main thread's event loop.
    void ask(std::function<Reply()> question) override;

    // Runs `work` where the library runs: on this thread once it has been started, else at once on
    // the calling thread (tests that ask the bus themselves, without a capture).
    static void runWhereAtspiRuns(std::function<void()> work);

    // The main context of the thread once it runs, for the connections the library opens later.
    static GMainContext* runningContext();

private:
    AtspiThread();
    // Ends the thread; questions still waiting are dropped.
    void stop();

    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace qv
