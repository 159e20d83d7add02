#include "AtspiThread.h"

#include "AtspiAccessibilityService.h"
#include "AtspiLinkage.h"
#include "GuiThread.h"
#include "IntelligenceDiagnostics.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <glib.h>

#include <atomic>
#include <thread>
#include <utility>

#include <dlfcn.h>

namespace qv {

namespace {

std::atomic<bool> s_started = false;
// Whether beforeApplication() asked Qt for its own event loop.
bool s_setNoGlib = false;
// Set before the thread starts, by tests of a capture without control names.
std::atomic<bool> s_leftUnconnected = false;
// The thread's main context, from its start on, where it serves one of its own.
std::atomic<GMainContext*> s_context = nullptr;
std::atomic<AtspiThread::Serving> s_serving = AtspiThread::Serving::ownContext;
// How often the library called the program's connection set-up.
std::atomic<int> s_setupCalls = 0;

// GTK attaches its windows' sources to the default context and needs them served on the window
// thread.
bool gtkLoaded()
{
    for (const char* name : {"libgtk-3.so.0", "libgtk-4.so.1"}) {
        if (void* gtk = dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(gtk);
            return true;
        }
    }
    return false;
}

AtspiThread::Serving chooseServing()
{
    if (s_leftUnconnected)
        return AtspiThread::Serving::refused;
    if (AtspiLinkage::reachesProgramSetup())
        return AtspiThread::Serving::ownContext;
    const QAbstractEventDispatcher* windowLoop =
        QCoreApplication::instance() ? QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()) : nullptr;
    if ((windowLoop && windowLoop->inherits("QEventDispatcherGlib")) || gtkLoaded())
        return AtspiThread::Serving::refused;
    return AtspiThread::Serving::defaultContext;
}

// From any thread.
void logWarning(const QString& message)
{
    onGuiThread([message] {
        qWarning("%s", qPrintable(message));
        IntelligenceDiagnostics::shared().record(IntelligenceLogLevel::warning, QStringLiteral("capture"), message);
    });
}

} // namespace

struct AtspiThread::State {
    Serving serving;
    GMainContext* context;
    GMainLoop* loop;
    std::thread thread;

    explicit State(Serving how)
        : serving(how)
        , context(how == Serving::defaultContext ? g_main_context_ref(g_main_context_default()) : g_main_context_new())
        , loop(g_main_loop_new(context, FALSE))
    {
    }

    ~State()
    {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }
};

void AtspiThread::beforeApplication()
{
    // Qt's GTK platform theme serves GTK's windows through the default context on the window
    // thread; where it may load, the window thread keeps that context (and the library stays
    // unconnected).
    const QString gtkTheme = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqgtk3.so");
    if (!AtspiLinkage::reachesProgramSetup() && !QFileInfo::exists(gtkTheme)
        && !qEnvironmentVariableIsSet("QT_NO_GLIB")) {
        qputenv("QT_NO_GLIB", "1");
        s_setNoGlib = true;
    }
}

void AtspiThread::withApplication()
{
    // Qt read it when the application object was made; the programs this one starts choose their
    // own event loop.
    if (std::exchange(s_setNoGlib, false))
        qunsetenv("QT_NO_GLIB");
}

void AtspiThread::leaveLibraryUnconnected()
{
    s_leftUnconnected = true;
}

AtspiThread::Serving AtspiThread::serving()
{
    return s_serving.load();
}

AtspiThread::AtspiThread()
    : m_state(std::make_unique<State>(chooseServing()))
{
    // Whatever used the library before on another thread would go on using it there.
    Q_ASSERT(!atspi_is_initialized());
    s_serving = m_state->serving;
    // From the first question on, whatever runs where the library runs is queued behind it.
    s_started = true;
    if (m_state->serving == Serving::refused) {
        logWarning(QStringLiteral("Controls are not named \u00B7 the accessibility library attaches its connections "
                                  "to the window thread's main context, which GTK or Qt's GLib event loop serves there"));
    } else {
        if (m_state->serving == Serving::ownContext)
            s_context = m_state->context;
        // The first question waits for the connection; the window thread does not.
        ask([context = m_state->context, serving = m_state->serving] {
            const int setupsBefore = s_setupCalls.load();
            if (AtspiAccessibilityService::connectBus()) {
                atspi_set_main_context(context);
                // Told otherwise by the linker; never two threads on the library without a word.
                if (serving == Serving::ownContext && s_setupCalls.load() == setupsBefore)
                    logWarning(QStringLiteral("The accessibility library did not call the program's connection "
                                              "set-up \u00B7 the window thread may serve its connections as well"));
            }
            return Reply{};
        });
    }
    m_state->thread = std::thread([state = m_state.get()] {
        const bool own = state->serving != Serving::defaultContext;
        if (own)
            g_main_context_push_thread_default(state->context);
        g_main_loop_run(state->loop);
        if (own)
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
    if (!s_started.load()) {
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
// threads must never handle the library's state. Where the library calls this function through the
// dynamic linker, the program's definition stands in for its own, which it calls in turn (else the
// thread serves the default context, or the library stays unconnected: AtspiThread::Serving).
extern "C" void atspi_dbus_connection_setup_with_g_main(DBusConnection* connection, GMainContext* context)
{
    using Setup = void (*)(DBusConnection*, GMainContext*);
    static const auto library = reinterpret_cast<Setup>(dlsym(RTLD_NEXT, "atspi_dbus_connection_setup_with_g_main"));
    ++qv::s_setupCalls;
    GMainContext* own = qv::AtspiThread::runningContext();
    library(connection, own && (!context || context == g_main_context_default()) ? own : context);
}
