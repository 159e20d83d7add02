#include "GlobalHotKeys.h"

#include "KeyCodes.h"
#include "RegisteredHotKeys.h"
#include "linux/X11HotKeyGrabber.h"

namespace qv {

namespace {

constexpr auto allActions = EnumText<HotKeyAction>::cases;

quint32 idOf(HotKeyAction action)
{
    return quint32(action);
}

KeyBinding bindingOf(const HotKeyBindings& bindings, HotKeyAction action)
{
    const auto given = bindings.find(action);
    return given != bindings.end() ? given->second : defaultBinding(action);
}

// The input listener's flags for a binding's modifiers.
quint64 eventFlags(HotKeyModifiers modifiers)
{
    quint64 flags = 0;
    flags |= modifiers.contains(HotKeyModifiers::control) ? EventFlag::control : 0;
    flags |= modifiers.contains(HotKeyModifiers::option) ? EventFlag::option : 0;
    flags |= modifiers.contains(HotKeyModifiers::shift) ? EventFlag::shift : 0;
    flags |= modifiers.contains(HotKeyModifiers::command) ? EventFlag::command : 0;
    return flags;
}

} // namespace

std::unique_ptr<HotKeyGrabber> GlobalHotKeys::desktopGrabber()
{
    return std::make_unique<X11HotKeyGrabber>();
}

GlobalHotKeys::GlobalHotKeys(Handler handler, std::unique_ptr<HotKeyGrabber> grabber, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_grabber(std::move(grabber))
{
}

GlobalHotKeys::~GlobalHotKeys()
{
    // Whether or not it counts as installed: nothing may stay grabbed or call into a destroyed object.
    releaseAll();
    if (m_listening)
        m_grabber->stopListening();
}

QSet<HotKeyAction> GlobalHotKeys::install(const HotKeyBindings& bindings)
{
    m_installAfterSuspension = false;
    if (m_installed)
        return m_conflicts;
    m_bindings = bindings;
    m_listening = m_grabber->listen([this](quint32 id) { dispatch(id); });
    clearConflicts();
    for (const auto& [action, name] : allActions) {
        // Without a listener a grab would only swallow the key: the action cannot work.
        const KeyBinding binding = bindingOf(bindings, action);
        const quint64 modifiers = eventFlags(binding.modifiers);
        if (!m_listening || !m_grabber->grab(idOf(action), binding.keyCode, modifiers)) {
            insertConflict(action);
            continue;
        }
        m_grabbed.insert(idOf(action));
        // Its presses belong to the program, not to a guide being recorded.
        RegisteredHotKeys::add(binding.keyCode, modifiers);
    }
    m_installed = true;
    return m_conflicts;
}

void GlobalHotKeys::uninstall()
{
    m_installAfterSuspension = false;
    if (!m_installed)
        return;
    releaseAll();
    if (m_listening)
        m_grabber->stopListening();
    m_listening = false;
    clearConflicts();
    m_installed = false;
}

QSet<HotKeyAction> GlobalHotKeys::reinstall(const HotKeyBindings& bindings)
{
    if (!m_installed) {
        m_bindings = bindings;
        return m_conflicts;
    }
    if (bindings == m_bindings)
        return m_conflicts;
    uninstall();
    return install(bindings);
}

void GlobalHotKeys::setSuspended(bool suspended)
{
    if (suspended && m_installed) {
        uninstall();
        m_installAfterSuspension = true;
    } else if (!suspended && m_installAfterSuspension) {
        install(m_bindings);
    }
}

void GlobalHotKeys::releaseAll()
{
    for (const quint32 id : m_grabbed) {
        m_grabber->release(id);
        const KeyBinding binding = bindingOf(m_bindings, allActions[id].first);
        RegisteredHotKeys::remove(binding.keyCode, eventFlags(binding.modifiers));
    }
    m_grabbed.clear();
}

void GlobalHotKeys::insertConflict(HotKeyAction action)
{
    m_conflicts.insert(action);
    Q_EMIT conflictsChanged(m_conflicts);
}

void GlobalHotKeys::clearConflicts()
{
    if (m_conflicts.isEmpty())
        return;
    m_conflicts.clear();
    Q_EMIT conflictsChanged(m_conflicts);
}

void GlobalHotKeys::dispatch(quint32 id)
{
    if (id < allActions.size())
        m_handler(allActions[id].first);
}

} // namespace qv
