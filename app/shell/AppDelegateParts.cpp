#include "AppDelegate.h"

#include "BuildStatusWindow.h"

namespace qv {

// The windows and services of this build. The library window and the first-run wizard are not
// built yet: the build-status notice takes their place and says so.
AppDelegate::Parts AppDelegate::Parts::standard()
{
    Parts parts;
    const auto notice = [](AppDelegate& delegate) {
        return std::make_unique<BuildStatusWindow>([&delegate] { delegate.terminate(); });
    };
    parts.libraryWindow = notice;
    parts.onboarding = notice;
    return parts;
}

} // namespace qv
