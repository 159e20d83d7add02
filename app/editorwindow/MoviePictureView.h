#pragma once

#include <QImage>
#include <QWidget>

namespace qv {

// The picture of a playing movie: the latest frame, scaled to fit with its aspect ratio, on black.
class MoviePictureView final : public QWidget {
    Q_OBJECT
public:
    explicit MoviePictureView(QWidget* parent = nullptr);

    void setFrame(QImage frame);
    const QImage& frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
};

} // namespace qv
