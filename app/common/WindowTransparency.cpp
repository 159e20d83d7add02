#include "WindowTransparency.h"

#include <QWidget>

namespace qv::WindowTransparency {

void applyTo(QWidget& window)
{
    window.setAttribute(Qt::WA_TranslucentBackground, shows());
}

double cornerRadius(const QWidget& widget, double rounded)
{
    return widget.window()->testAttribute(Qt::WA_TranslucentBackground) ? rounded : 0;
}

} // namespace qv::WindowTransparency
