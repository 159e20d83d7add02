#pragma once

#include "Annotation.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

#include <vector>

// Paints marks into a step's picture; every shape comes from AnnotationGeometry, as on the editor
// canvas.
namespace qv::AnnotationRenderer {

// Draws the marks in list order onto a painter that is open on the picture, with no transform.
// `imageSize` is the picture's pixel size and `source` the picture as it was before any mark: a
// redaction averages those pixels, so a ring or arrow beneath it cannot be read through it. Safe on any thread, one painter per call.
void draw(const std::vector<Annotation>& marks, QPainter& painter, QSizeF imageSize, const QImage& source);

} // namespace qv::AnnotationRenderer
