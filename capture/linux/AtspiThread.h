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
//
// The library attaches the connection it opens to each application to the process's default main
// context, whatever it was told. Where it calls the function that does so through the dynamic
// linker, the program's own definition of it moves those connections here (`Serving::ownContext`).
// Where it binds that call inside itself (linked with -Bsymbolic-functions), the window thread
// leaves the default context alone and this thread serves it (`Serving::defaultContext`); where the
// window thread iterates it anyway (a GTK platform theme, or Qt's GLib event loop), the library is
// not connected at all (`Serving::refused`): controls go unnamed rather than served by two threads.
class AtspiThread final : public InspectorThread {
public:
    enum class Serving { ownContext, defaultContext, refused };

    // First thing in main, before the application object: where the library would attach its
    // connections to the default context, asks Qt for an event loop of its own on the window thread
    // (one that leaves the default context to this thread).
    static void beforeApplication();
    // Once the application object exists: what beforeApplication() asked of Qt is not passed on to
    // the programs this one starts.
    static void withApplication();

    // Before the thread starts: the library stays unconnected, as where it cannot be kept on this
    // thread (for tests of a capture without control names).
    static void leaveLibraryUnconnected();

    // How the library is kept on this thread; decided when the thread starts.
    static Serving serving();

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
