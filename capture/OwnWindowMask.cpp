#include "OwnWindowMask.h"

#include <QPainter>
#include <QRegion>

namespace qv {

std::vector<QRect> OwnWindowMask::shownParts(const std::vector<StackedWindow>& topDown)
{
    QRegion above; // what the windows stacked higher hide
    QRegion shown;
    for (const StackedWindow& window : topDown) {
        if (window.isOwn)
            shown += QRegion(window.bounds).subtracted(above);
        if (window.covers)
            above += window.bounds;
    }
    return std::vector<QRect>(shown.begin(), shown.end());
}

void OwnWindowMask::apply(QImage& picture, const QRect& area, const std::vector<QRect>& windows,
                          const std::optional<Overlay>& overlay)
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
        if (known.isEmpty() || m_clean.isNull())
            continue;
        painter.drawImage(known.topLeft() - area.topLeft(), m_clean, known.translated(-m_cleanArea.topLeft()));
        const QRect underOverlay =
            QRect(m_underOverlayAt + m_cleanArea.topLeft(), m_underOverlay.size()).intersected(known);
        if (!underOverlay.isEmpty())
            painter.drawImage(underOverlay.topLeft() - area.topLeft(), m_underOverlay,
                              underOverlay.translated(-m_cleanArea.topLeft() - m_underOverlayAt));
    }
    m_underOverlay = QImage();
    m_cleanArea = area;
    if (overlay) {
        const QRect covered = QRect(overlay->position, overlay->image.size()).intersected(picture.rect());
        if (!covered.isEmpty()) {
            m_underOverlay = picture.copy(covered);
            m_underOverlayAt = covered.topLeft();
            if (picture.format() != QImage::Format_RGB32)
                picture = picture.convertToFormat(QImage::Format_RGB32);
            // Drawn before the clean picture shares the pixels, so nothing is copied.
            QPainter(&picture).drawImage(overlay->position, overlay->image);
        }
    }
    // Shared, not copied: the next picture only reads from it.
    m_clean = picture;
}

} // namespace qv
