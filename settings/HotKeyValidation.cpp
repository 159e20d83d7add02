#include "HotKeyValidation.h"

namespace qv::HotKeyValidation {

namespace {

namespace code {
constexpr std::uint16_t q = 12;
constexpr std::uint16_t three = 20;
constexpr std::uint16_t four = 21;
constexpr std::uint16_t five = 23;
constexpr std::uint16_t tab = 48;
constexpr std::uint16_t space = 49;
constexpr std::uint16_t escape = 53;
} // namespace code

bool isReservedBySystem(const KeyBinding& binding)
{
    const HotKeyModifiers modifiers = binding.modifiers;
    if (!modifiers.contains(HotKeyModifiers::command))
        return false;
    const std::uint16_t key = binding.keyCode;
    if (key == code::tab || key == code::space)
        return true;
    const bool option = modifiers.contains(HotKeyModifiers::option);
    if (modifiers.contains(HotKeyModifiers::shift))
        return key == code::three || key == code::four || key == code::five || (key == code::escape && option);
    if (option)
        return key == code::escape;
    return key == code::q;
}

} // namespace

std::optional<HotKeyRejection> rejection(const KeyBinding& binding, HotKeyAction action,
                                         const HotKeyBindings& existing)
{
    if (!binding.modifiers.isSufficient())
        return HotKeyRejection::needsModifier();
    if (isReservedBySystem(binding))
        return HotKeyRejection::reservedBySystem();
    for (const auto& [other, taken] : existing) {
        if (other != action && taken.keyCode == binding.keyCode && taken.modifiers == binding.modifiers)
            return HotKeyRejection::takenBy(other);
    }
    return std::nullopt;
}

} // namespace qv::HotKeyValidation
