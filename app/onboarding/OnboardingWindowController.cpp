#include "OnboardingWindowController.h"

#include "AppSettings.h"
#include "OnboardingView.h"
#include "PermissionsService.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace qv {
namespace {

constexpr int assumedTitleBarHeight = 40;

} // namespace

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
        const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            // The window manager's frame, where the platform knows it before the first showing;
            // else room is kept for a title bar.
            m_window->winId();
            QMargins frame = m_window->windowHandle()->frameMargins();
            if (frame.isNull())
                frame = QMargins(0, assumedTitleBarHeight, 0, 0);
            const QRect place = OnboardingView::placement(screen->availableGeometry(), frame);
            m_window->setFixedSize(place.size());
            m_window->move(place.topLeft() - QPoint(frame.left(), frame.top()));
        }
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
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
