#pragma once

#include <QPointF>

#include <chrono>

#include <type_traits>
#include <variant>

namespace qv {

// One global input event as the listener reports it. Points are screen points of the virtual
// desktop (origin top left, y downwards). A key press carries its key code and whether it produced
// text, never the characters.
struct InputEvent {
    enum class MouseButton { left, right, middle };

    // A mouse button went down; clickCount is the system's click count (1, 2, ...).
    struct MouseDown {
        QPointF point;
        MouseButton button = MouseButton::left;
        qint64 clickCount = 1;
        quint64 flags = 0;
        // When the listener saw the press (monotonic clock); zero when unknown.
        std::chrono::steady_clock::time_point time{};
        bool operator==(const MouseDown&) const = default;
    };
    // The left button was released 6 points or more away from where it went down.
    struct DragEnded {
        QPointF start;
        QPointF end;
        bool operator==(const DragEnded&) const = default;
    };
    // A key press that is not a shortcut.
    struct KeyDown {
        quint16 keyCode = 0;
        bool hasText = false;
        bool isSecureInput = false;
        // When the listener saw the press (monotonic clock); zero when unknown.
        std::chrono::steady_clock::time_point time{};
        bool operator==(const KeyDown&) const = default;
    };
    // A key press with Control, Option or Command held, or of a command key; point is the pointer.
    struct Shortcut {
        quint16 keyCode = 0;
        quint64 flags = 0;
        QPointF point;
        std::chrono::steady_clock::time_point time{};
        bool operator==(const Shortcut&) const = default;
    };
    // One scroll-wheel event; deltaY is positive when scrolling up.
    struct Scroll {
        QPointF point;
        double deltaY = 0;
        bool operator==(const Scroll&) const = default;
    };
    // The pointer moved (only reported when movement is observed).
    struct MouseMoved {
        QPointF point;
        bool operator==(const MouseMoved&) const = default;
    };

    std::variant<MouseDown, DragEnded, KeyDown, Shortcut, Scroll, MouseMoved> value;

    template <class Case>
        requires std::is_constructible_v<decltype(value), Case>
    InputEvent(Case event)
        : value(std::move(event))
    {
    }
    // The event as one case, or null when it is another.
    template <class Case>
    const Case* as() const
    {
        return std::get_if<Case>(&value);
    }
    bool operator==(const InputEvent&) const = default;
};

} // namespace qv
