#pragma once

#include "EnumText.h"
#include "PermissionKind.h"

#include <map>

namespace qv {

enum class PermissionStatus { granted, denied, notDetermined };

template <>
struct EnumText<PermissionStatus> {
    static constexpr std::array cases{
        std::pair{PermissionStatus::granted, "granted"},
        std::pair{PermissionStatus::denied, "denied"},
        std::pair{PermissionStatus::notDetermined, "notDetermined"},
    };
};

using PermissionStatuses = std::map<PermissionKind, PermissionStatus>;

} // namespace qv
