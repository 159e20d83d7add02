#include "MoviePictureView.h"

#include <QPainter>

namespace qv {

MoviePictureView::MoviePictureView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(160, 90);
}

void MoviePictureView::setFrame(QImage frame)
{
    m_frame = std::move(frame);
    update();
}

QSize MoviePictureView::pixelSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void MoviePictureView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Q_EMIT pixelSizeChanged(pixelSize());
}

void MoviePictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    QSizeF fitted = QSizeF(m_frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), fitted);
    target.moveCenter(QRectF(rect()).center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}

} // namespace qv
