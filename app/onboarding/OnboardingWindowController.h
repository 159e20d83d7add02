#pragma once

#include "OnboardingNavigation.h"
#include "shell/OnboardingWindow.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace qv {

class AppSettings;
class OnboardingView;
class PermissionsService;

// Owns the first-run wizard: show() opens it on a page (or turns the open one to that page), and
// finishing it, by its start button or by closing its window in any way, marks onboarding as
// complete and hands over to the program exactly once per window.
class OnboardingWindowController : public QObject, public OnboardingWindow {
    Q_OBJECT

public:
    struct Services {
        AppSettings* settings = nullptr;
        PermissionsService* permissions = nullptr;
        // What comes after the wizard (the library window).
        std::function<void()> onFinish{};
        // Quits the program and starts it again with the same arguments; none where it cannot.
        std::function<void()> relaunch{};
        // Whether this is an X11 session; on Wayland alone nothing can be captured, and the
        // wizard says so.
        bool x11Session = true;
    };

    explicit OnboardingWindowController(Services services, QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    void show(OnboardingPage startingAt) override;
    bool bringForward() override;

    OnboardingNavigation& navigation() { return m_navigation; }
    // The wizard's window while it is open.
    OnboardingView* window() const { return m_window; }

private:
    void finish();
    void relaunch();

    Services m_services;
    OnboardingNavigation m_navigation;
    QPointer<OnboardingView> m_window;
};

} // namespace qv
