#pragma once

#include "EnumText.h"

#include <QString>

namespace qv {

// How a session was captured: one screenshot per action, or a screen recording beside the steps.
enum class CaptureMode { actionDriven, screenRecording };

template <>
struct EnumText<CaptureMode> {
    static constexpr std::array cases{std::pair{CaptureMode::actionDriven, "actionDriven"},
                                      std::pair{CaptureMode::screenRecording, "screenRecording"}};
};

QString displayName(CaptureMode mode); // "mode." + case name

} // namespace qv
