#include "CaptureMode.h"

#include "DisplayName.h"

namespace qv {

QString displayName(CaptureMode mode)
{
    static constexpr std::array keys{std::pair{CaptureMode::actionDriven, QVKey("mode.actionDriven")},
                                     std::pair{CaptureMode::screenRecording, QVKey("mode.screenRecording")}};
    return localizedName(keys, mode);
}

} // namespace qv
