#include "AtspiThread.h"

#include "AtspiAccessibilityService.h"
#include "GuiThread.h"

#include <QCoreApplication>

#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <glib.h>

#include <atomic>
#include <thread>

#include <dlfcn.h>

namespace qv {

namespace {

// The thread's main context, from its start on.
std::atomic<GMainContext*> s_context = nullptr;

} // namespace

struct AtspiThread::State {
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    std::thread thread;

    ~State()
    {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }
};

AtspiThread::AtspiThread()
    : m_state(std::make_unique<State>())
{
    // Whatever used the library before on another thread would go on using it there.
    Q_ASSERT(!atspi_is_initialized());
    s_context = m_state->context;
    // The first question waits for the connection; the window thread does not.
    ask([context = m_state->context] {
        AtspiAccessibilityService::connectBus();
        atspi_set_main_context(context);
        return Reply{};
    });
    m_state->thread = std::thread([state = m_state.get()] {
        g_main_context_push_thread_default(state->context);
        g_main_loop_run(state->loop);
        g_main_context_pop_thread_default(state->context);
    });
    // It ends with the application, before the program's other statics go, which it may use.
    if (QCoreApplication::instance())
        qAddPostRoutine([] { shared().stop(); });
}

AtspiThread::~AtspiThread()
{
    stop();
}

void AtspiThread::stop()
{
    if (!m_state->thread.joinable())
        return;
    // Quit from within the loop, ahead of the questions waiting: a quit before it runs would be lost.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_HIGH);
    g_source_set_callback(
        source,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        m_state->loop, nullptr);
    g_source_attach(source, m_state->context);
    g_source_unref(source);
    m_state->thread.join();
}

AtspiThread& AtspiThread::shared()
{
    static AtspiThread thread;
    return thread;
}

InspectorThread& InspectorThread::system()
{
    return AtspiThread::shared();
}

void AtspiThread::ask(std::function<Reply()> question)
{
    using Question = std::function<Reply()>;
    // Always queued, in the order asked: never run at once on the asking thread, as invoking on a
    // context that nobody iterates yet would.
    GSource* source = g_idle_source_new();
    // As urgent as the bus's own messages, which come in between.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            if (Reply reply = (*static_cast<Question*>(data))())
                onGuiThread(std::move(reply));
            return G_SOURCE_REMOVE;
        },
        new Question(std::move(question)), [](gpointer data) { delete static_cast<Question*>(data); });
    g_source_attach(source, m_state->context);
    g_source_unref(source);
}

void AtspiThread::runWhereAtspiRuns(std::function<void()> work)
{
    if (!s_context.load()) {
        work();
        return;
    }
    shared().ask([work = std::move(work)] {
        work();
        return Reply{};
    });
}

GMainContext* AtspiThread::runningContext()
{
    return s_context.load();
}

} // namespace qv

// The library serves the connection it opens to each application (for that application's answers)
// on the process's default main context, which the window thread runs, whatever main context it was
// given. Once the library runs on its own thread, such connections are served there instead: two
// threads must never handle the library's state. The library calls this function through the
// dynamic linker, so the program's definition stands in for its own, which it calls in turn.
extern "C" void atspi_dbus_connection_setup_with_g_main(DBusConnection* connection, GMainContext* context)
{
    using Setup = void (*)(DBusConnection*, GMainContext*);
    static const auto library = reinterpret_cast<Setup>(dlsym(RTLD_NEXT, "atspi_dbus_connection_setup_with_g_main"));
    GMainContext* own = qv::AtspiThread::runningContext();
    library(connection, own && (!context || context == g_main_context_default()) ? own : context);
}
