#pragma once

#include "CaptureWindowSelection.h"

#include <QImage>
#include <QWidget>

#include <optional>


namespace qv {

class QVLabel;
class QVSpinner;
class WindowPreviewModel;

// The capture sheet's picture of the chosen window: a header with the window's present size, a
// 340 × 300 box with the latest picture (or a busy mark and the model's message) and a hint.
class WindowPreviewPane : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize boxSize{340, 300};

    WindowPreviewPane(WindowPreviewModel& model, const WindowSystem& windows, QWidget* parent = nullptr);

    void setWindow(const std::optional<CaptureWindowSelection>& window);

    // The text under the busy mark, or empty while a picture is shown.
    QString shownMessage() const;
    // The window's size in the header ("1440×900"), empty without a window.
    QString shownSize() const;

private:
    void modelChanged();
    void updateSize();

    WindowPreviewModel& m_model;
    const WindowSystem& m_windows;
    std::optional<CaptureWindowSelection> m_window;
    QVLabel* m_size = nullptr;
    QWidget* m_box = nullptr;
    QVSpinner* m_busy = nullptr;
    QVLabel* m_message = nullptr;
};

} // namespace qv
