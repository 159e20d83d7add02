#pragma once

#include "OnboardingWindow.h"

#include <memory>

namespace qv {

class AppDelegate;

// The first-run wizard of the running program, over the delegate's settings and permissions; it
// hands over to the library window when it finishes.
std::unique_ptr<OnboardingWindow> makeProgramOnboardingWindow(AppDelegate& delegate);

} // namespace qv
