#include "OwnWindowMask.h"

#include <QPainter>

namespace qv {

void OwnWindowMask::apply(QImage& picture, const QRect& area, const std::vector<QRect>& windows)
{
    bool painted = false;
    for (const QRect& window : windows) {
        const QRect covered = window.intersected(area);
        if (covered.isEmpty())
            continue;
        if (!painted) {
            picture = picture.convertToFormat(QImage::Format_RGB32);
            painted = true;
        }
        QPainter painter(&picture);
        const QRect target = covered.translated(-area.topLeft());
        painter.fillRect(target, QColor::fromRgb(unknownPixel));
        const QRect known = covered.intersected(m_cleanArea);
        if (!known.isEmpty() && !m_clean.isNull())
            painter.drawImage(known.topLeft() - area.topLeft(), m_clean, known.translated(-m_cleanArea.topLeft()));
    }
    // Shared, not copied: the next picture only reads from it.
    m_clean = picture;
    m_cleanArea = area;
}

} // namespace qv
