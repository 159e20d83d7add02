#include "QVFocusMark.h"

#include "QVColor.h"
#include "QVPainting.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace qv::QVFocusMark {

namespace {

// Colours closer than this (in 8-bit RGB) do not tell a ring from the face under it.
constexpr double sameColourDistance = 90;

double distance(const QColor& a, const QColor& b)
{
    const double red = a.red() - b.red();
    const double green = a.green() - b.green();
    const double blue = a.blue() - b.blue();
    return std::sqrt(red * red + green * green + blue * blue);
}

} // namespace

bool isShown(const QWidget& widget)
{
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paint(QPainter& painter, const QWidget& widget, const QRectF& face, double radius, const QColor& faceColor)
{
    if (isShown(widget))
        paintRing(painter, widget, face, radius, faceColor);
}

void paintRing(QPainter& painter, const QWidget& surface, const QRectF& face, double radius, const QColor& faceColor)
{
    const QColor action = QVColor::action.resolve(&surface);
    const QRectF outside = face.adjusted(-margin, -margin, margin, margin);
    // A little slack: faces are laid out on fractional points.
    if (QRectF(surface.rect()).adjusted(-0.01, -0.01, 0.01, 0.01).contains(outside)) {
        QVPainting::strokeRoundedRectInside(painter, outside, radius + margin, width, action);
        return;
    }
    const bool hidden = faceColor.isValid() && distance(faceColor, action) < sameColourDistance;
    QVPainting::strokeRoundedRectInside(painter, face, radius, width,
                                        hidden ? QVColor::onAction.resolve(&surface) : action);
}

} // namespace qv::QVFocusMark
