#include "CaptureTarget.h"

#include "DisplayName.h"

namespace qv {

QString displayName(CaptureTarget target)
{
    static constexpr std::array keys{std::pair{CaptureTarget::activeWindow, QVKey("target.activeWindow")},
                                     std::pair{CaptureTarget::fullScreen, QVKey("target.fullScreen")},
                                     std::pair{CaptureTarget::region, QVKey("target.region")}};
    return localizedName(keys, target);
}

} // namespace qv
