#pragma once

namespace qv {

// The pages of the first-run wizard, in their order.
enum class OnboardingPage { welcome, capture, edit, permissions, captureMode };

// The first-run wizard, as the shell opens it. The onboarding window controller implements it
// (finishing or closing the wizard marks onboarding as complete and calls
// AppDelegate::onboardingFinished); until it exists, the program goes straight on to its library.
class OnboardingWindow {
public:
    virtual ~OnboardingWindow() = default;
    virtual void show(OnboardingPage startingAt) = 0;
    // Brings the open wizard forward on the page it shows; false when it is not open.
    virtual bool bringForward() = 0;
};

} // namespace qv
