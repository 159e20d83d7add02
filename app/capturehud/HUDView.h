#pragma once

#include "HUDPresentation.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QMenu;

namespace qv {

class QVElidingLabel;
class QVStatusDot;
class QVSymbolButton;
class QVSymbolView;

// The content of the capture HUD: a dark rounded bar with, left to right, the state's dot and text,
// the step count, the planning symbol, the pause button, the finish button and a menu. It shows a
// HUDPresentation and reports presses through its actions; dragging its background moves the window.
class HUDView : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(bool resume)> togglePause;
        std::function<void()> undoLastStep;
        std::function<void()> showLiveDocument;
        std::function<void()> finish;
    };

    explicit HUDView(Actions actions, QWidget* parent = nullptr);

    void present(const HUDPresentation& presentation);
    const HUDPresentation& presentation() const { return m_presentation; }

    // The parts, for the tests and the accessibility tree. Buttons and the planning symbol carry
    // their symbol name in the property "symbol".
    QVElidingLabel* statusLabel() const { return m_status; }
    QLabel* stepCountLabel() const { return m_stepCount; }
    QVSymbolView* intelligenceSymbol() const { return m_intelligence; }
    QVSymbolButton* pauseButton() const { return m_pause; }
    QVSymbolButton* finishButton() const { return m_finish; }
    QVSymbolButton* moreButton() const { return m_more; }
    QMenu* moreMenu() const { return m_menu; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void fitStatusText();

    Actions m_actions;
    HUDPresentation m_presentation;
    QVStatusDot* m_dot = nullptr;
    QVElidingLabel* m_status = nullptr;
    QLabel* m_stepCount = nullptr;
    QVSymbolView* m_intelligence = nullptr;
    QVSymbolButton* m_pause = nullptr;
    QVSymbolButton* m_finish = nullptr;
    QVSymbolButton* m_more = nullptr;
    QMenu* m_menu = nullptr;
    // A drag of the background when the window manager cannot move the window itself.
    std::optional<QPoint> m_dragOffset;
};

} // namespace qv
