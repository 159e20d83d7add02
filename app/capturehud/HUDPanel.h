#pragma once

#include "HUDView.h"

#include <QWidget>

#include <functional>

namespace qv {

class CaptureCoordinator;

// The capture HUD: a 230 × 40 floating bar at the top-right corner of the screen while a capture
// runs. It follows the capture engine's state, step count and planning state by itself and pauses,
// resumes and undoes the last step on it directly; showing the live document and finishing are
// the owner's, handed in as functions and called on the next turn of the event loop (never once the
// HUD is gone), so the owner may release the HUD from them. Never takes the focus.
class HUDPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize panelSize{230, 40};

    HUDPanel(CaptureCoordinator& coordinator, std::function<void()> onShowLiveDocument, std::function<void()> onFinish,
             QWidget* parent = nullptr);

    // Moves the bar 20 points in from the top-right corner of the primary screen's available
    // area; without a screen it stays where it is.
    void positionAtTopRight();
    // Shows and raises the bar without activating it.
    void orderFront();

    HUDView& view() const { return *m_view; }

private:
    void refresh();

    CaptureCoordinator& m_coordinator;
    HUDView* m_view;
};

} // namespace qv
