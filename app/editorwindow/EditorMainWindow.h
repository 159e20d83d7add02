#pragma once

#include <QMainWindow>

#include <functional>
#include <vector>

namespace qv {

// The window of one open session. Its close is asked of its controller first (`shouldClose`) and
// reported once it is granted (`willClose`); the window itself is kept after it closes. While
// shown it is one of the program's own windows that captures leave out. Editor windows know their
// order of activation, the frontmost first, for placing a new one beside the last used.
class EditorMainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorMainWindow(QWidget* parent = nullptr);
    ~EditorMainWindow() override;

    void setCloseHandlers(std::function<bool()> shouldClose, std::function<void()> willClose);

    // Every editor window, the most recently active first.
    static std::vector<EditorMainWindow*> frontToBack();

Q_SIGNALS:
    // Shown and not minimised, or hidden, closed or minimised.
    void onScreenChanged(bool onScreen);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void bringToFrontOfOrder();
    void setOnScreen(bool onScreen);

    std::function<bool()> m_shouldClose;
    std::function<void()> m_willClose;
    bool m_isOnScreen = true; // as its model starts: a window first shown minimised must tell
};

} // namespace qv
