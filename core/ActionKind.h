#pragma once

#include "EnumText.h"

#include <QString>

namespace qv {

// The action that made a step. Notes and sections are the author's text blocks: no captured
// action, never numbered, merged or counted as captures.
enum class ActionKind {
    click,
    rightClick,
    doubleClick,
    middleClick,
    drag,
    typing,
    scroll,
    shortcut,
    manual,
    dwell,
    note,
    section,
};

template <>
struct EnumText<ActionKind> {
    static constexpr std::array cases{
        std::pair{ActionKind::click, "click"},
        std::pair{ActionKind::rightClick, "rightClick"},
        std::pair{ActionKind::doubleClick, "doubleClick"},
        std::pair{ActionKind::middleClick, "middleClick"},
        std::pair{ActionKind::drag, "drag"},
        std::pair{ActionKind::typing, "typing"},
        std::pair{ActionKind::scroll, "scroll"},
        std::pair{ActionKind::shortcut, "shortcut"},
        std::pair{ActionKind::manual, "manual"},
        std::pair{ActionKind::dwell, "dwell"},
        std::pair{ActionKind::note, "note"},
        std::pair{ActionKind::section, "section"},
    };
};

// Text blocks carry no action of their own, so they take no number, no place on the recording and
// no part in a merge. Ask this rather than naming the two kinds.
constexpr bool isCaptured(ActionKind kind)
{
    return kind != ActionKind::note && kind != ActionKind::section;
}

QString displayName(ActionKind kind); // "kind." + case name

} // namespace qv
