#include "HotKeyRejection.h"

#include "QVLocalized.h"

namespace qv {

QString HotKeyRejection::message() const
{
    switch (m_kind) {
    case Kind::takenBy: return QVLocalized("hotkey.reject.takenBy", title(m_action));
    case Kind::needsModifier: return QVLocalized("hotkey.reject.needsModifier");
    case Kind::reservedBySystem: return QVLocalized("hotkey.reject.reserved");
    case Kind::takenByAnotherApp: return QVLocalized("hotkey.reject.otherApp");
    }
    return {};
}

} // namespace qv
