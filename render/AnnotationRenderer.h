#pragma once

#include "Annotation.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

#include <vector>

// Draws marks onto a step's picture with the shapes of AnnotationGeometry, so that a composed
// picture matches the editor canvas.
namespace qv::AnnotationRenderer {

// Draws the marks in list order onto a painter that is open on the picture, with no transform.
// `imageSize` is the picture's pixel size and `source` the picture itself: redactions pixelate the
// source, so nothing drawn before them shows through. Safe on any thread, one painter per call.
void draw(const std::vector<Annotation>& marks, QPainter& painter, QSizeF imageSize, const QImage& source);

} // namespace qv::AnnotationRenderer
