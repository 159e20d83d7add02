#include "HUDPanel.h"

#include "CaptureCoordinator.h"
#include "CapturePanelPlacement.h"
#include "QVLocalized.h"
#include "common/CapturePanelWindow.h"
#include "common/WindowTransparency.h"

#include <QTimer>
#include <QVBoxLayout>

namespace qv {

HUDPanel::HUDPanel(CaptureCoordinator& coordinator, std::function<void()> onShowLiveDocument,
                   std::function<void()> onFinish, QWidget* parent)
    : QWidget(parent), m_coordinator(coordinator)
{
    setObjectName(QStringLiteral("hudPanel"));
    // No title bar shows it; screen readers name the window by it.
    setWindowTitle(QVLocalized("hud.title"));
    CapturePanelWindow::configure(*this, Qt::FramelessWindowHint);
    // Its rounded bar needs transparency; without a compositing manager the bar is square.
    WindowTransparency::applyTo(*this);
    setFixedSize(panelSize);

    const auto later = [this](std::function<void()> call) {
        return [this, call = std::move(call)] {
            if (call)
                QTimer::singleShot(0, this, call);
        };
    };
    m_view = new HUDView(
        {
            .togglePause =
                [this](bool resume) {
                    if (resume)
                        m_coordinator.resume();
                    else
                        m_coordinator.pause();
                },
            .undoLastStep = [this] { m_coordinator.undoLastStep(); },
            .showLiveDocument = later(std::move(onShowLiveDocument)),
            .finish = later(std::move(onFinish)),
        },
        this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    for (auto signal : {&CaptureCoordinator::stateChanged, &CaptureCoordinator::stepCountChanged,
                        &CaptureCoordinator::intelligenceStateChanged, &CaptureCoordinator::sessionChanged})
        connect(&m_coordinator, signal, this, &HUDPanel::refresh);
    refresh();
}

void HUDPanel::refresh()
{
    m_view->present(HUDPresentation::of(m_coordinator));
}

void HUDPanel::positionAtTopRight()
{
    if (const std::optional<QRect> area = CapturePanelPlacement::mainScreenArea())
        move(CapturePanelPlacement::topRight(*area, frameGeometry().size(), CapturePanelPlacement::hudTop));
}

void HUDPanel::orderFront()
{
    CapturePanelWindow::orderFront(*this);
}

} // namespace qv
