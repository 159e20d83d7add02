#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// The header of a group that opens and closes (the skipped steps of a capture): a chevron, right
// while closed and down while open, then a symbol and a text on one line, in the painter's font.
// Drawn by whatever shows the group, a button or a list row.
namespace qv::QVDisclosure {

void paint(QPainter& painter, const QRectF& line, bool open, const QString& symbol, const QString& text,
           const QColor& chevron, const QColor& ink);

} // namespace qv::QVDisclosure
