#include "QVFocusMark.h"

#include "QVColor.h"
#include "QVPainting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qv::QVFocusMark {

namespace {

double luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// Marks each window shown while the keyboard is in use (since the last key, before the next mouse
// press) as one whose focus moved by keyboard, so that a window opened by a shortcut shows the mark
// on its first control at once, as GNOME and KDE programs do.
class KeyboardOpenedWindows : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::Shortcut:
            m_keyboard = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_keyboard = false;
            break;
        case QEvent::Show:
            if (m_keyboard && watched->isWidgetType()) {
                auto* widget = static_cast<QWidget*>(watched);
                if (widget->isWindow() && !widget->windowFlags().testFlag(Qt::ToolTip))
                    widget->setAttribute(Qt::WA_KeyboardFocusChange);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_keyboard = false;
};

void followKeyboardOpenedWindows()
{
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new KeyboardOpenedWindows(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(followKeyboardOpenedWindows)

double contrast(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor colour(const QWidget& surface, const QColor& faceColor)
{
    // The window's own surfaces, on which controls stand.
    const QColor windows[] = {QVColor::canvas.resolve(&surface), QVColor::card.resolve(&surface)};
    const QColor candidates[] = {QVColor::action.resolve(&surface), QVColor::text.resolve(&surface),
                                 QColor(Qt::white), QColor(Qt::black)};
    for (const QColor& candidate : candidates) {
        const bool apartFromFace = !faceColor.isValid() || contrast(candidate, faceColor) >= minimumContrast;
        const bool apartFromWindow = std::all_of(std::begin(windows), std::end(windows), [&](const QColor& window) {
            return contrast(candidate, window) >= minimumContrast;
        });
        if (apartFromFace && apartFromWindow)
            return candidate;
    }
    return candidates[0];
}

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
    const QRectF outside = face.adjusted(-margin, -margin, margin, margin);
    // A little slack: faces are laid out on fractional points.
    if (QRectF(surface.rect()).adjusted(-0.01, -0.01, 0.01, 0.01).contains(outside)) {
        QVPainting::strokeRoundedRectInside(painter, outside, radius + margin, width, colour(surface, faceColor));
        return;
    }
    QVPainting::strokeRoundedRectInside(painter, face, radius, width, colour(surface, faceColor));
}

} // namespace qv::QVFocusMark
