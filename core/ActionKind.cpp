#include "ActionKind.h"

#include "DisplayName.h"

namespace qv {

QString displayName(ActionKind kind)
{
    static constexpr std::array keys{
        std::pair{ActionKind::click, QVKey("kind.click")},
        std::pair{ActionKind::rightClick, QVKey("kind.rightClick")},
        std::pair{ActionKind::doubleClick, QVKey("kind.doubleClick")},
        std::pair{ActionKind::middleClick, QVKey("kind.middleClick")},
        std::pair{ActionKind::drag, QVKey("kind.drag")},
        std::pair{ActionKind::typing, QVKey("kind.typing")},
        std::pair{ActionKind::scroll, QVKey("kind.scroll")},
        std::pair{ActionKind::shortcut, QVKey("kind.shortcut")},
        std::pair{ActionKind::manual, QVKey("kind.manual")},
        std::pair{ActionKind::dwell, QVKey("kind.dwell")},
        std::pair{ActionKind::note, QVKey("kind.note")},
        std::pair{ActionKind::section, QVKey("kind.section")},
    };
    return localizedName(keys, kind);
}

} // namespace qv
