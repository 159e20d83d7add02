#include "OwnWindowMask.h"

#include <QPainter>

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

OwnWindowMask::Beneath OwnWindowMask::beneath(const QRect& place, const std::vector<StackedWindow>& topDown)
{
    Beneath windows;
    for (const StackedWindow& window : topDown) {
        if (!window.isOwn && window.bounds.intersects(place))
            windows.emplace_back(window.id, window.bounds);
    }
    return windows;
}

void OwnWindowMask::apply(QImage& picture, const QRect& area, const std::vector<StackedWindow>& topDown,
                          const std::optional<Overlay>& overlay)
{
    QRegion covered;
    for (const QRect& part : shownParts(topDown))
        covered += part.intersected(area);

    std::vector<Held> held;
    if (!covered.isEmpty()) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&picture);
        const QRect cleanArea = m_clean.isNull() ? QRect() : m_cleanArea;
        const auto paintFromClean = [&](const QRegion& region) {
            for (const QRect& part : region) {
                painter.drawImage(part.topLeft() - area.topLeft(), m_clean, part.translated(-m_cleanArea.topLeft()));
                const QRect underOverlay =
                    QRect(m_underOverlayAt + m_cleanArea.topLeft(), m_underOverlay.size()).intersected(part);
                if (!underOverlay.isEmpty())
                    painter.drawImage(underOverlay.topLeft() - area.topLeft(), m_underOverlay,
                                      underOverlay.translated(-m_cleanArea.topLeft() - m_underOverlayAt));
            }
        };
        for (const QRect& part : covered)
            painter.fillRect(part.translated(-area.topLeft()), QColor::fromRgb(unknownPixel));
        // Seen in the last picture: what lies beneath is known, as of now.
        const QRegion seen = covered.intersected(cleanArea).subtracted(m_painted);
        paintFromClean(seen);
        for (const QRect& part : seen)
            held.push_back({QRegion(part), part, beneath(part, topDown)});
        // Hidden since: still known only while the same windows lie beneath, in the same places.
        for (Held& earlier : m_held) {
            const QRegion still = earlier.pixels.intersected(covered).intersected(cleanArea);
            if (still.isEmpty() || beneath(earlier.place, topDown) != earlier.beneath)
                continue;
            paintFromClean(still);
            held.push_back({still, earlier.place, std::move(earlier.beneath)});
        }
    }
    m_held = std::move(held);
    m_painted = covered;

    m_underOverlay = QImage();
    m_cleanArea = area;
    if (overlay) {
        const QRect place = QRect(overlay->position, overlay->image.size()).intersected(picture.rect());
        if (!place.isEmpty()) {
            m_underOverlay = picture.copy(place);
            m_underOverlayAt = place.topLeft();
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
