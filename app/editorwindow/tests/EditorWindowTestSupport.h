#pragma once

#include "editor/tests/EditorTestSupport.h"

#include <QPainter>

namespace qv::test {

// A screenshot that looks like a window of some application: a title bar, a sidebar, lines of text
// and a button in the accent colour, so that pictures of the editor show something real.
inline QImage mockScreen(QSize size, QColor accent, int variant)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 248));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double unit = size.height() / 54.0;
    painter.fillRect(QRectF(0, 0, size.width(), 4 * unit), QColor(226, 226, 230));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(QColor(QRgb(i == 0 ? 0xFF5F57 : i == 1 ? 0xFEBC2E : 0x28C840)));
        painter.drawEllipse(QPointF((2 + 2.2 * i) * unit, 2 * unit), 0.7 * unit, 0.7 * unit);
    }
    painter.fillRect(QRectF(0, 4 * unit, 18 * unit, size.height()), QColor(236, 236, 240));
    for (int i = 0; i < 8; ++i) {
        painter.setBrush(i == variant % 8 ? accent.lighter(160) : QColor(222, 222, 228));
        painter.drawRoundedRect(QRectF(1.5 * unit, (7 + 3.4 * i) * unit, 15 * unit, 2.2 * unit), unit / 2, unit / 2);
    }
    for (int i = 0; i < 9; ++i) {
        painter.setBrush(QColor(210, 210, 216));
        painter.drawRoundedRect(QRectF(22 * unit, (9 + 3.2 * i) * unit, (40 + (i * 7 + variant * 5) % 28) * unit, 1.3 * unit),
                                unit / 2, unit / 2);
    }
    painter.setBrush(accent);
    painter.drawRoundedRect(QRectF((70 + variant % 3 * 4) * unit, 44 * unit, 12 * unit, 4 * unit), unit, unit);
    return image;
}

inline void writeMockScreen(const SessionStore& store, const QUuid& sessionID, const QString& fileName, QColor accent,
                            int variant, QSize size = QSize(1440, 900))
{
    ASSERT_TRUE(mockScreen(size, accent, variant).save(store.imagesDirectory(sessionID) + "/" + fileName, "PNG"));
}

} // namespace qv::test
