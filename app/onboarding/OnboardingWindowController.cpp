#include "OnboardingWindowController.h"

#include "AppSettings.h"
#include "OnboardingView.h"
#include "PermissionsService.h"

#include "common/WindowPlacement.h"

namespace qv {

OnboardingWindowController::OnboardingWindowController(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    Q_ASSERT(m_services.settings && m_services.permissions);
}

OnboardingWindowController::~OnboardingWindowController()
{
    // Going away with the program is no finish: the wizard shows again at the next start.
    if (OnboardingView* window = m_window.data()) {
        m_window.clear();
        delete window;
    }
}

void OnboardingWindowController::show(OnboardingPage startingAt)
{
    m_navigation.setPage(startingAt);
    m_services.permissions->refresh();
    if (!m_window) {
        OnboardingView::Services view{
            .settings = m_services.settings,
            .permissions = m_services.permissions,
            .navigation = &m_navigation,
            .onFinish = [controller = QPointer(this)] {
                if (controller)
                    controller->finish();
            },
            .relaunch = m_services.relaunch ? std::function<void()>([controller = QPointer(this)] {
                if (controller)
                    controller->relaunch();
            })
                                            : std::function<void()>(),
            .x11Session = m_services.x11Session,
        };
        m_window = new OnboardingView(std::move(view));
        m_window->setFixedSize(WindowPlacement::placeFirst(*m_window, OnboardingView::windowSize, QSize()).size());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool OnboardingWindowController::bringForward()
{
    if (!m_window || !m_window->isVisible())
        return false;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->activateWindow();
    return true;
}

void OnboardingWindowController::finish()
{
    // The window is let go of first, so that its own close, which comes back here, finds none.
    OnboardingView* window = m_window.data();
    if (!window)
        return;
    m_window.clear();
    m_services.settings->setHasCompletedOnboarding(true);
    window->close();
    window->deleteLater();
    if (m_services.onFinish)
        m_services.onFinish();
}

void OnboardingWindowController::relaunch()
{
    // The new instance opens the library, not the wizard.
    m_services.settings->setHasCompletedOnboarding(true);
    m_services.relaunch();
}

} // namespace qv
