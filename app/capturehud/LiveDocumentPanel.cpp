#include "LiveDocumentPanel.h"

#include "CaptureCoordinator.h"
#include "CapturePanelPlacement.h"
#include "QVLocalized.h"
#include "common/CapturePanelWindow.h"

#include <QVBoxLayout>

#include <utility>

namespace qv {

LiveDocumentPanel::LiveDocumentPanel(CaptureCoordinator& coordinator, SessionStore store, QWidget* parent)
    : QWidget(parent), m_coordinator(coordinator)
{
    setObjectName(QStringLiteral("liveDocumentPanel"));
    CapturePanelWindow::configure(*this, {}); // a tool window's usual title bar, close button and edges
    setWindowTitle(QVLocalized("liveDocument.title"));
    resize(panelSize);
    setMinimumSize(minimumPanelSize);

    m_view = new LiveDocumentView(std::move(store), [this](const QUuid& stepID) { m_coordinator.includeStep(stepID); },
                                  this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(&m_coordinator, &CaptureCoordinator::sessionChanged, this, &LiveDocumentPanel::refresh);
    connect(&m_coordinator, &CaptureCoordinator::intelligenceStateChanged, this, &LiveDocumentPanel::refresh);
    refresh();
}

void LiveDocumentPanel::refresh()
{
    m_view->present(m_coordinator.session(), m_coordinator.intelligenceState());
}

void LiveDocumentPanel::positionBesideHUD()
{
    m_placesWhenShown = !isVisible();
    place();
}

void LiveDocumentPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_placesWhenShown, false))
        place();
}

void LiveDocumentPanel::place()
{
    if (const std::optional<QRect> area = CapturePanelPlacement::mainScreenArea())
        move(CapturePanelPlacement::topRight(*area, frameGeometry().size(), CapturePanelPlacement::liveDocumentTop));
}

void LiveDocumentPanel::orderFront()
{
    CapturePanelWindow::orderFront(*this);
}

} // namespace qv
