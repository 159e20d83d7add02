#pragma once

#include "CaptureWindowSelection.h"
#include "Scheduler.h"

#include <QImage>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class ScreenCapturer;
class ScreenSource;

// The live picture of the window chosen in the capture sheet: one shot of the window now, then one
// 0.9 s after each shot ends, until the run is cancelled. In place of a picture it may hold a
// message ("captureSheet.window.preview.empty" or ".unavailable"). GUI thread only.
class WindowPreviewModel : public QObject {
    Q_OBJECT

public:
    // A picture of the window with that number at its display's pixel size; none, or a throw, when
    // it cannot be taken.
    using Capturer = std::function<std::optional<QImage>(quint32 windowID)>;

    static constexpr std::chrono::milliseconds refreshInterval{900};

    // The real screen and window list, and the program's scheduler.
    explicit WindowPreviewModel(QObject* parent = nullptr);
    WindowPreviewModel(Scheduler& scheduler, const WindowSystem& windows, Capturer capturer,
                       QObject* parent = nullptr);
    ~WindowPreviewModel() override;

    const std::optional<QImage>& image() const { return m_image; }
    const std::optional<QString>& message() const { return m_message; }

    // Cancels the run under way, clears picture and message, and shows the empty message without
    // a window; with one, refreshes at once and then at the interval until cancel() or the next run.
    void run(const std::optional<CaptureWindowSelection>& window);
    // Ends the run; picture and message stay as they are.
    void cancel();
    // One shot of the window at its present bounds (else the ones it was listed with). Bounds of
    // 16 points or less either way, a missing shot or a failed one give the unavailable message.
    void refresh(const CaptureWindowSelection& window);

Q_SIGNALS:
    void changed();

private:
    void set(std::optional<QImage> image, std::optional<QString> message);
    void refreshAndContinue(const CaptureWindowSelection& window);

    Scheduler& m_scheduler;
    const WindowSystem& m_windows;
    std::unique_ptr<ScreenSource> m_screen;
    std::unique_ptr<ScreenCapturer> m_screenCapturer;
    Capturer m_capturer;
    ScheduledTask m_next;
    std::optional<QImage> m_image;
    std::optional<QString> m_message;
};

} // namespace qv
