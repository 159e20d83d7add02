#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

// The one keyboard-focus mark of the windows: a ring in QVColor::action around the control that
// has the focus, shown once the focus has moved by the keyboard in its window (Tab, arrows), as
// Qt's own styles do. Every focusable control draws it through this helper, so that it looks the
// same everywhere and stays visible on any face.
namespace qv::QVFocusMark {

// The ring's width and the gap between it and the face it surrounds.
inline constexpr double width = 2;
inline constexpr double gap = 1;
// The room a control keeps around a face whose mark stands outside it.
inline constexpr double margin = width + gap;

// Whether `widget` shows the mark now: it has the focus and its window's focus moved by keyboard.
bool isShown(const QWidget& widget);

// The least contrast a mark keeps against what lies beside it (the face and the window).
inline constexpr double minimumContrast = 3;

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white), as the Web's
// accessibility guidelines measure it.
double contrast(const QColor& a, const QColor& b);
// The mark's colour beside `faceColor` on `surface`'s window: the action colour where it stands
// out from both the face and the window's surfaces, else the text colour or white that does.
QColor colour(const QWidget& surface, const QColor& faceColor = QColor());

// The mark of `widget` around `face` (a rounded rectangle of `radius`), when it is shown.
void paint(QPainter& painter, const QWidget& widget, const QRectF& face, double radius,
           const QColor& faceColor = QColor());
// The mark itself, drawn on `surface` whatever its focus (a text field's box shows the mark while
// the field inside it has the focus). Where the surface keeps `margin` around the face the ring
// stands outside the face, apart from it by `gap`, so that no face colour can hide it; else it lies
// along the inside of the face's edge. Either way in colour(surface, faceColor).
void paintRing(QPainter& painter, const QWidget& surface, const QRectF& face, double radius,
               const QColor& faceColor = QColor());

} // namespace qv::QVFocusMark
