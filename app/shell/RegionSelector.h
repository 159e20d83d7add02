#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScreen;

namespace qv {

class RegionOverlayWindow;

// Lets the user drag out the screen rectangle a region capture records: every screen gets a dimmed
// overlay, a drag on one of them shows the rectangle with its size, and a rectangle of at least
// 24 × 24 points is reported in the capture's coordinates (CaptureOptions::region), or none when the
// user cancels with Escape. The capture sheet and the settings' capture
// pane open it. One selection at a time; GUI thread only.
class RegionSelector {
public:
    using Completion = std::function<void(std::optional<QRectF>)>;

    // Shows the overlays with `initial` (the capture's coordinates) as the selection on the screen
    // it lies on. While a selection is shown, a new one is cancelled at once: its completion gets none.
    static void select(const std::optional<QRectF>& initial, Completion completion);
    // The selection being shown, if any.
    static RegionSelector* active();

    const std::vector<RegionOverlayWindow*>& overlays() const { return m_overlays; }

    ~RegionSelector();

private:
    RegionSelector() = default;
    void present(const std::optional<QRectF>& initial, Completion completion);
    // Ends the selection once: overlays gone, the previously active window active again, then the
    // completion.
    void finish(const std::optional<QRectF>& region);

    std::vector<RegionOverlayWindow*> m_overlays;
    Completion m_completion;
    QPointer<QWidget> m_previousActiveWindow;
};

// The dimmed overlay of one screen, on which a region is dragged. It shows the picture of the
// screen taken as it opened, dimmed, and the region clear: many X11 desktops draw no translucent
// windows (without a compositing manager they come out black). Without a picture it is a
// translucent window.
class RegionOverlayWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr double minimumSide = 24;

    RegionOverlayWindow(QScreen* screen, const std::optional<QRectF>& initial,
                        std::function<void(std::optional<QRectF>)> onFinish, QPixmap backdrop = {});

    // The screen's frame in the capture's coordinates when the overlay was made.
    QRectF screenFrame() const { return m_screenFrame; }
    // The rectangle shown, in the overlay's own points; none without one.
    std::optional<QRectF> selection() const { return m_selection; }

    // The capture's coordinates and the overlay's own points, for the overlay of the screen at
    // `screenFrame` whose points are `pixelsPerPoint` of the capture's units.
    static QRectF localRect(const QRectF& global, const QRectF& screenFrame, double pixelsPerPoint = 1);
    static QRectF globalRect(const QRectF& local, const QRectF& screenFrame, double pixelsPerPoint = 1);
    // "101 × 50": width and height rounded to whole units, halves away from zero.
    static QString readoutText(const QRectF& selection);
    // The 96 × 24 box of the readout: 8 points above the selection when there is room in `bounds`,
    // else 8 points inside its top edge, kept 8 points inside the bottom of `bounds`.
    static QRectF readoutBox(const QRectF& selection, const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void drawLabel(QPainter& painter, const QString& text, const QPointF& centre) const;
    // The whole overlay in its own points.
    QRectF bounds() const;

    QRectF m_screenFrame;
    double m_pixelsPerPoint;
    QPixmap m_backdrop;
    std::function<void(std::optional<QRectF>)> m_onFinish;
    std::optional<QPointF> m_anchor;
    std::optional<QRectF> m_selection;
};

} // namespace qv
