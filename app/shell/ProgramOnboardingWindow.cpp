#include "ProgramOnboardingWindow.h"

#include "AppDelegate.h"
#include "ProgramRelaunch.h"
#include "linux/DesktopSession.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingWindowController.h"

namespace qv {

std::unique_ptr<OnboardingWindow> makeProgramOnboardingWindow(AppDelegate& delegate)
{
    OnboardingWindowController::Services services{
        .settings = &delegate.settings(),
        .permissions = &delegate.permissions(),
        .onFinish = [&delegate] { delegate.onboardingFinished(); },
        .relaunch =
            [&delegate] {
                // The program quits even when the new instance could not start.
                ProgramRelaunch::startAgain();
                delegate.terminate();
            },
        .x11Session = !DesktopSession::current().isWayland,
    };
    return std::make_unique<OnboardingWindowController>(std::move(services));
}

} // namespace qv
