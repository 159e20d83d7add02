#pragma once

#include "Annotation.h"
#include "CanvasGeometry.h"

class QPainter;

namespace qv {

// Draws, live in view points, the one mark the author is dragging out with a mark tool, styled as
// the mark the drag will add. Stored marks are part of the composed picture and never drawn here;
// the redaction and text previews stand in for the pixelation and the typed text.
struct AnnotationPreview {
    Annotation annotation; // in screenshot pixels
    CanvasGeometry geometry;
    int badgeOrdinal = 1; // what a badge without text shows

    void paint(QPainter& painter) const;
};

} // namespace qv
