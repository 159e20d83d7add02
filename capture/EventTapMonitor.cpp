#include "EventTapMonitor.h"

#include "KeyCodes.h"
#include "RegisteredHotKeys.h"
#include "SecureInput.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace qv {

EventTapMonitor::EventTapMonitor(bool observesMovement, Handler handler)
    : EventTapMonitor(observesMovement, std::move(handler), makeSystemInputEventSource(),
                      &isSecureInputEnabled)
{
}

EventTapMonitor::EventTapMonitor(bool observesMovement, Handler handler,
                                 std::unique_ptr<InputEventSource> source, SecureInputProbe isSecureInputOn)
    : m_observesMovement(observesMovement)
    , m_handler(std::move(handler))
    , m_source(std::move(source))
    , m_isSecureInputOn(std::move(isSecureInputOn))
{
}

EventTapMonitor::~EventTapMonitor()
{
    stop();
}

bool EventTapMonitor::start()
{
    if (m_isRunning)
        return true;
    if (!m_source || !m_source->start([this](const SystemInputEvent& event) { receive(event); }))
        return false;
    m_isRunning = true;
    return true;
}

void EventTapMonitor::stop()
{
    if (!m_isRunning)
        return;
    m_source->stop();
    m_isRunning = false;
}

bool EventTapMonitor::isCommandKey(quint16 keyCode)
{
    static const QSet<quint16> commandKeys = [] {
        QSet<quint16> keys{KeyCode::returnKey, KeyCode::tab,      KeyCode::escape,     KeyCode::keypadEnter,
                           KeyCode::home,      KeyCode::end,      KeyCode::pageUp,     KeyCode::pageDown,
                           KeyCode::leftArrow, KeyCode::rightArrow, KeyCode::upArrow, KeyCode::downArrow};
        std::copy(std::begin(KeyCode::functionKeys), std::end(KeyCode::functionKeys), std::inserter(keys, keys.end()));
        return keys;
    }();
    return commandKeys.contains(keyCode);
}

void EventTapMonitor::receive(const SystemInputEvent& event)
{
    using Type = SystemInputEvent::Type;
    const QPointF location = event.location;
    switch (event.type) {
    case Type::leftMouseDown:
        m_dragTracker.mouseDown(location);
        m_handler(InputEvent::MouseDown{location, InputEvent::MouseButton::left, event.clickState, event.flags, event.time});
        break;
    case Type::leftMouseUp:
        if (const auto drag = m_dragTracker.mouseUp(location))
            m_handler(InputEvent::DragEnded{drag->first, drag->second});
        break;
    case Type::rightMouseDown:
        m_handler(InputEvent::MouseDown{location, InputEvent::MouseButton::right, 1, event.flags, event.time});
        break;
    case Type::otherMouseDown:
        m_handler(InputEvent::MouseDown{location, InputEvent::MouseButton::middle, 1, event.flags, event.time});
        break;
    case Type::leftMouseDragged:
        m_dragTracker.mouseDragged(location);
        if (m_observesMovement)
            m_handler(InputEvent::MouseMoved{location});
        break;
    case Type::mouseMoved:
    case Type::rightMouseDragged:
        if (m_observesMovement)
            m_handler(InputEvent::MouseMoved{location});
        break;
    case Type::keyDown:
        receiveKeyDown(event);
        break;
    case Type::scrollWheel: {
        const double deltaY = event.scrollPointDeltaY != 0 ? event.scrollPointDeltaY
                                                           : static_cast<double>(event.scrollLineDeltaY);
        m_handler(InputEvent::Scroll{location, deltaY});
        break;
    }
    case Type::otherMouseDragged:
        break;
    }
}

void EventTapMonitor::receiveKeyDown(const SystemInputEvent& event)
{
    const quint16 keyCode = event.keyCode;
    // A hot key belongs to the program, not to the guide.
    if (RegisteredHotKeys::contains(keyCode, event.flags))
        return;
    if ((event.flags & EventFlag::shortcutModifiers) != 0 || isCommandKey(keyCode)) {
        if (!event.isAutoRepeat)
            m_handler(InputEvent::Shortcut{keyCode, event.flags, event.location, event.time});
        return;
    }
    if (m_isSecureInputOn && m_isSecureInputOn()) {
        m_handler(InputEvent::KeyDown{keyCode, false, true, event.time});
        return;
    }
    m_handler(InputEvent::KeyDown{keyCode, event.producesText, false, event.time});
}

} // namespace qv
