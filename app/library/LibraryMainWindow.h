#pragma once

#include <QMainWindow>

#include <functional>

namespace qv {

// The library window itself: titled "Quillora", 1280 by 800 points when first shown where the screen
// has room (at least 720 by 480), kept when closed so that it can come back as it was. It tells when it becomes the active
// window, and while shown it is one of the program's own windows that captures leave out. A close
// goes ahead only when its owner's check (if any) allows it.
class LibraryMainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize windowSize{1280, 800};
    static constexpr QSize minimumWindowSize{720, 480};

    explicit LibraryMainWindow(QWidget* parent = nullptr);

    // Asked at every close; false keeps the window open.
    void setCloseCheck(std::function<bool()> check) { m_closeCheck = std::move(check); }

Q_SIGNALS:
    void becameActive();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::function<bool()> m_closeCheck;
};

} // namespace qv
