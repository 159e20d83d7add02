#pragma once

#include "LiveDocumentView.h"
#include "SessionStore.h"

#include <QWidget>

namespace qv {

class CaptureCoordinator;

// The live document's window: a 380 × 500 floating panel (at least 320 × 320) with a title bar,
// close button and resize edges, showing the session under capture as the capture engine publishes
// it. Its Include buttons include steps on the capture engine. Never takes the focus.
class LiveDocumentPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize panelSize{380, 500};
    static constexpr QSize minimumPanelSize{320, 320};

    LiveDocumentPanel(CaptureCoordinator& coordinator, SessionStore store, QWidget* parent = nullptr);

    // Moves the panel just below the HUD: its right edge 20 points in from the right of the primary
    // screen's available area, its top 72 points below the area's top. Without a screen it stays.
    void positionBesideHUD();
    // Shows the panel again (also after the user closed it, where it was) and raises it, without
    // activating it.
    void orderFront();

    LiveDocumentView& view() const { return *m_view; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void place();

    CaptureCoordinator& m_coordinator;
    LiveDocumentView* m_view;
    // Placed before its first showing: placed again once shown, when its frame is known.
    bool m_placesWhenShown = false;
};

} // namespace qv
