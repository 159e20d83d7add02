#include "QVSymbolButton.h"

#include "QVFocusMark.h"
#include "QVFocusRing.h"
#include "QVFont.h"
#include "QVPainting.h"
#include "QVPlainText.h"
#include "QVSymbol.h"

#include <QMenu>
#include <QPainter>

#include <cmath>

namespace qv {

namespace {

constexpr double squareRadius = 6;
constexpr double titlePadding = 8;
constexpr double titleSpacing = 6;
constexpr int titledHeight = 28;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

} // namespace

QVSymbolButton::QVSymbolButton(const QString& symbol, const QString& label, Look look, QWidget* parent)
    : QVAbstractButton(parent)
    , m_symbol(symbol)
    , m_look(look)
{
    setFont(QVFont::text(12.5, QFont::Normal));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLabel(label);
    if (m_look.frame.isValid())
        setFixedSize(m_look.frame);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_menu)
            m_menu->popup(mapToGlobal(QPoint(0, height())));
    });
}

QVSymbolButton::~QVSymbolButton()
{
    delete m_focusRing;
}

void QVSymbolButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    update();
}

void QVSymbolButton::setLabel(const QString& label)
{
    setToolTip(label);
    if (text().isEmpty())
        setAccessibleName(label);
}

void QVSymbolButton::setTitle(const QString& title)
{
    QVPlainText::setButtonTitle(*this, title);
    updateGeometry();
    update();
}

void QVSymbolButton::setColor(QVDynamicColor color)
{
    m_look.color = color;
    update();
}

void QVSymbolButton::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void QVSymbolButton::setMenu(QMenu* menu)
{
    m_menu = menu;
}

QSize QVSymbolButton::sizeHint() const
{
    if (m_look.frame.isValid())
        return m_look.frame;
    const double side = QVSymbol::boxSide(m_look.symbolSize);
    if (text().isEmpty()) {
        const int whole = int(std::ceil(side));
        return QSize(whole, whole);
    }
    const double width = 2 * titlePadding + side + titleSpacing + QFontMetricsF(font()).horizontalAdvance(text());
    return QSize(int(std::ceil(width)), std::max(titledHeight, int(std::ceil(side))));
}

void QVSymbolButton::paintControl(QPainter& painter, const QVControlState& state)
{
    const QRectF bounds(rect());
    QColor ink = m_look.color.resolve(this);
    QColor face;
    switch (m_look.face) {
    case Face::plain:
        if (state.pressed)
            ink = withAlpha(ink, 0.6);
        else if (state.hovered)
            ink = QVPainting::mix(ink, QVColor::text.resolve(this), 0.4);
        break;
    case Face::square:
        if (state.pressed || state.hovered || state.checked || m_highlighted) {
            face = QVColor::hover.resolve(this);
            if (state.pressed)
                face = QVPainting::pressedFace(face, *this);
            QVPainting::fillRoundedRect(painter, bounds, squareRadius, face);
        }
        break;
    case Face::circle: {
        face = circleFace(state.pressed, state.hovered);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(face, 0.92));
        painter.drawEllipse(bounds);
        painter.setPen(QPen(QVColor::borderStrong.resolve(this), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    }
    case Face::overlay:
        // Nearly transparent at rest but painted, so that the whole square takes clicks.
        face = withAlpha(Qt::white, state.pressed ? 0.12 : state.hovered ? 0.07 : 0.001);
        QVPainting::fillRoundedRect(painter, bounds, squareRadius, face);
        ink = withAlpha(ink, state.pressed ? 0.62 : 0.88);
        break;
    }
    const double side = QVSymbol::boxSide(m_look.symbolSize);
    if (text().isEmpty()) {
        QVSymbol::paint(painter, bounds, m_symbol, m_look.symbolSize, ink);
    } else {
        const QFontMetricsF metrics(font());
        const double room = std::max(0.0, bounds.width() - 2 * titlePadding - side - titleSpacing);
        const double textWidth = std::min(metrics.horizontalAdvance(text()), room);
        const double left = bounds.center().x() - (side + titleSpacing + textWidth) / 2;
        QVSymbol::paint(painter, QRectF(left, bounds.center().y() - side / 2, side, side), m_symbol, m_look.symbolSize, ink);
        painter.setFont(font());
        painter.setPen(ink);
        const QRectF textBox(left + side + titleSpacing, bounds.top(), textWidth + 0.5, bounds.height());
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(text(), Qt::ElideRight, textBox.width()));
    }
    if (m_look.face != Face::circle)
        QVFocusMark::paint(painter, *this, bounds, squareRadius, face);
}

QColor QVSymbolButton::circleFace(bool pressed, bool hovered) const
{
    const QColor face = (pressed || hovered ? QVColor::hover : QVColor::card).resolve(this);
    return pressed ? QVPainting::pressedFace(face, *this) : face;
}

void QVSymbolButton::focusInEvent(QFocusEvent* event)
{
    // A round face fills the button: a ring inside it would be lost on its outline.
    if (m_look.face == Face::circle) {
        QVFocusRing::surround(m_focusRing, *this, height() / 2.0,
                              [this] { return circleFace(isDown(), isHovered()); });
    }
    QVAbstractButton::focusInEvent(event);
}

} // namespace qv
