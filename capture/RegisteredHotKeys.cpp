#include "RegisteredHotKeys.h"

#include "KeyCodes.h"

namespace qv {

std::set<std::pair<quint16, quint64>>& RegisteredHotKeys::combinations()
{
    static std::set<std::pair<quint16, quint64>> registered;
    return registered;
}

void RegisteredHotKeys::add(quint16 keyCode, quint64 modifiers)
{
    combinations().emplace(keyCode, modifiers & EventFlag::combinationModifiers);
}

void RegisteredHotKeys::remove(quint16 keyCode, quint64 modifiers)
{
    combinations().erase({keyCode, modifiers & EventFlag::combinationModifiers});
}

void RegisteredHotKeys::clear()
{
    combinations().clear();
}

bool RegisteredHotKeys::contains(quint16 keyCode, quint64 flags)
{
    return combinations().contains({keyCode, flags & EventFlag::combinationModifiers});
}

} // namespace qv
