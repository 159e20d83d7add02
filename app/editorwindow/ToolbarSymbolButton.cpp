#include "ToolbarSymbolButton.h"

#include "QVColor.h"
#include "QVSymbol.h"

#include <QEvent>

namespace qv {

namespace {

constexpr double symbolSize = 13;

} // namespace

ToolbarSymbolButton::ToolbarSymbolButton(const QString& symbol, QWidget* parent) : QToolButton(parent), m_symbol(symbol)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    followLook();
}

void ToolbarSymbolButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        followLook();
}

void ToolbarSymbolButton::followLook()
{
    const double ratio = devicePixelRatioF();
    const QPixmap picture = QVSymbol::pixmap(m_symbol, symbolSize, QVColor::text.resolve(this), ratio);
    setIconSize(picture.deviceIndependentSize().toSize());
    setIcon(QIcon(picture));
}

} // namespace qv
