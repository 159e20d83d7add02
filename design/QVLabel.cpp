#include "QVLabel.h"

#include "QVSymbol.h"

#include <QEvent>
#include <QPainter>

namespace qv {

QVLabel::QVLabel(const QString& text, const QFont& font, QVDynamicColor color, QWidget* parent)
    : QLabel(parent)
    , m_color(color)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    followLook();
}

void QVLabel::setColor(QVDynamicColor color)
{
    m_color = color;
    followLook();
}

void QVLabel::followLook()
{
    const QColor wanted = m_color.resolve(this);
    if (palette().color(QPalette::WindowText) == wanted && palette().color(QPalette::Disabled, QPalette::WindowText) == wanted)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::All, QPalette::WindowText, wanted);
    setPalette(colours);
}

void QVLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        followLook();
    QLabel::changeEvent(event);
}

void QVLabel::paintEvent(QPaintEvent* event)
{
    // The application's look can change without a new palette reaching this label.
    followLook();
    QLabel::paintEvent(event);
}

QVSymbolView::QVSymbolView(const QString& symbol, double size, QVDynamicColor color, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_color(color)
{
    setFixedSize(sizeHint());
}

QVSymbolView::QVSymbolView(const QString& symbol, double size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_color(color)
{
    setFixedSize(sizeHint());
}

void QVSymbolView::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    update();
}

void QVSymbolView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void QVSymbolView::setColor(QVDynamicColor color)
{
    m_color = color;
    update();
}

QSize QVSymbolView::sizeHint() const
{
    const int side = qCeil(QVSymbol::boxSide(m_size));
    return QSize(side, side);
}

void QVSymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QVSymbol::paint(painter, QRectF(rect()), m_symbol, m_size, resolveColor(m_color, this));
}

} // namespace qv
