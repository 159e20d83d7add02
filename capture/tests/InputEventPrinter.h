#pragma once

#include "InputEvent.h"

#include <ostream>

namespace qv {

// Readable test failures for input events.
inline void PrintTo(const InputEvent& event, std::ostream* out)
{
    const auto point = [](QPointF p) { return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")"; };
    if (const auto* down = event.as<InputEvent::MouseDown>())
        *out << "mouseDown" << point(down->point) << " button " << int(down->button) << " count " << down->clickCount
             << " flags 0x" << std::hex << down->flags << std::dec;
    else if (const auto* drag = event.as<InputEvent::DragEnded>())
        *out << "dragEnded" << point(drag->start) << "->" << point(drag->end);
    else if (const auto* key = event.as<InputEvent::KeyDown>())
        *out << "keyDown " << key->keyCode << " text " << key->hasText << " secure " << key->isSecureInput;
    else if (const auto* shortcut = event.as<InputEvent::Shortcut>())
        *out << "shortcut " << shortcut->keyCode << " flags 0x" << std::hex << shortcut->flags << std::dec
             << point(shortcut->point);
    else if (const auto* scroll = event.as<InputEvent::Scroll>())
        *out << "scroll" << point(scroll->point) << " " << scroll->deltaY;
    else if (const auto* moved = event.as<InputEvent::MouseMoved>())
        *out << "mouseMoved" << point(moved->point);
}

} // namespace qv
