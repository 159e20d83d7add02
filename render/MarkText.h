#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The text of a mark laid out in its box: from the box's top, wrapped at the box's width, in
// markFont. The geometry measures with it and the renderer draws with it, so the box a text mark
// covers always holds all of its lines. Usable on any thread.
namespace qv::MarkText {

// How high `text` stands at `fontSize` pixels when wrapped at `width` pixels; 0 for no text.
double height(const QString& text, double fontSize, double width);

// How wide the widest line of `text` stands at `fontSize` pixels when nothing wraps; 0 for no text.
double naturalWidth(const QString& text, double fontSize);

enum class Overflow { dropLines, drawAll };

// Draws the text into the box of the painter's device. With `dropLines`, lines that do not fit the
// box's height wholly are left out (a badge's label); a text mark's box was made to hold them all.
void draw(QPainter& painter, const QString& text, const QFont& font, const QColor& color, const QRectF& box,
          Qt::Alignment alignment, Overflow overflow);

} // namespace qv::MarkText
