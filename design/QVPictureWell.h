#pragma once

#include <QImage>
#include <QRectF>

class QPainter;
class QWidget;

// A picture on its well (a step's screenshot, a guide's thumbnail, a window's preview), drawn by
// the widget or list row that shows it.
namespace qv::QVPictureWell {

enum class Scaling {
    fill, // the whole well covered, the proportions kept; what overflows is cut off
    fit,  // the whole picture shown, the well around it
};

// The well (QVColor::well in the look of `widget`, corners of `radius`) and over it `picture`;
// without a picture, the "photo" symbol of `placeholderSize` points in QVColor::textMuted, or
// nothing where that is 0.
void paint(QPainter& painter, const QWidget* widget, const QRectF& box, const QImage& picture, Scaling scaling,
           double radius, double placeholderSize);

} // namespace qv::QVPictureWell
