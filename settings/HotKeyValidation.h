#pragma once

#include "HotKeyAction.h"
#include "HotKeyRejection.h"
#include "KeyBinding.h"

#include <optional>

namespace qv::HotKeyValidation {

// Why `binding` cannot be given to `action`, or none when it can. The first rule that applies:
// it needs control, option or command; with command, the desktop's own combinations (Tab, Space,
// the screenshot keys with shift, Escape with option, Q) are reserved; another action of
// `existing` with the same key code and exactly the same modifiers holds it (labels are ignored).
std::optional<HotKeyRejection> rejection(const KeyBinding& binding, HotKeyAction action,
                                         const HotKeyBindings& existing);

} // namespace qv::HotKeyValidation
