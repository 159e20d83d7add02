#pragma once

#include <QMainWindow>

namespace qv {

// The library window itself: titled "Quillora", 1280 by 800 points when first shown (at least 720 by
// 480), kept when closed so that it can come back as it was. It tells when it becomes the active
// window, and while shown it is one of the program's own windows that captures leave out.
class LibraryMainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit LibraryMainWindow(QWidget* parent = nullptr);

Q_SIGNALS:
    void becameActive();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

} // namespace qv
