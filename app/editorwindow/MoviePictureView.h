#pragma once

#include <QImage>
#include <QWidget>

namespace qv {

// The picture of a playing movie: the latest frame, scaled to fit with its aspect ratio, on black.
// Frames made at the size it shows them (pixelSize()) are drawn as they are.
class MoviePictureView final : public QWidget {
    Q_OBJECT
public:
    explicit MoviePictureView(QWidget* parent = nullptr);

    void setFrame(QImage frame);
    const QImage& frame() const { return m_frame; }
    // The picture's area in device pixels.
    QSize pixelSize() const;

Q_SIGNALS:
    void pixelSizeChanged(QSize pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_frame;
};

} // namespace qv
