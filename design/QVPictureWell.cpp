#include "QVPictureWell.h"

#include "QVColor.h"
#include "QVSymbol.h"

#include <QPainter>
#include <QPainterPath>

namespace qv::QVPictureWell {

void paint(QPainter& painter, const QWidget* widget, const QRectF& box, const QImage& picture, Scaling scaling,
           double radius, double placeholderSize)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath well;
    well.addRoundedRect(box, radius, radius);
    painter.setClipPath(well, Qt::IntersectClip);
    painter.fillRect(box, QVColor::well.resolve(widget));
    if (!picture.isNull()) {
        const QSizeF size = picture.deviceIndependentSize().scaled(
            box.size(), scaling == Scaling::fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), picture);
    } else if (placeholderSize > 0) {
        QVSymbol::paint(painter, box, QStringLiteral("photo"), placeholderSize, QVColor::textMuted.resolve(widget));
    }
    painter.restore();
}

} // namespace qv::QVPictureWell
