#include "QVButton.h"

#include "QVFocusRing.h"
#include "QVFont.h"
#include "QVLengths.h"
#include "QVMotion.h"
#include "QVPainting.h"
#include "QVPlainText.h"
#include "QVSymbol.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPainter>

namespace qv {
namespace {

constexpr double horizontalPadding = 14;
// A symbol before the text: as large as the button font (QVFont::button), and the space after it.
constexpr double symbolSize = 12.5;
constexpr double symbolSpacing = 6;
constexpr double verticalPadding = 7;
constexpr double cornerRadius = QVRadius::md;

// The looks of the three styles. Hover and press feedback show only while the button is enabled;
// pressed wins over hovered. Every style dims when disabled, so that a disabled button never looks
// like one that can be pressed. Only the secondary style eases from one look to the next.
struct ButtonLookRow {
    QVDynamicColor face;
    QVDynamicColor facePressed;
    QVDynamicColor faceHovered;
    std::optional<QVDynamicColor> outline;
    std::optional<QVDynamicColor> outlineHovered;
    QVDynamicColor label;
    QVDynamicColor labelDisabled;
    double disabledOpacity;
    double pressedScale;
    bool animated;
};

constexpr ButtonLookRow primaryLook{QVColor::action,   QVColor::actionPressed,     QVColor::action,
                                    std::nullopt,      std::nullopt,              QVColor::onAction,
                                    QVColor::onAction, QVPainting::disabledOpacity, 1,
                                    false};
constexpr ButtonLookRow accentLook{QVColor::accent,       QVColor::accentPressed,     QVColor::accent,
                                   std::nullopt,          std::nullopt,              QVPainting::plainWhite,
                                   QVPainting::plainWhite, QVPainting::disabledOpacity, 1,
                                   false};
constexpr ButtonLookRow secondaryLook{QVColor::card,         QVColor::hover,             QVColor::well,
                                      QVColor::borderStrong, QVColor::textSecondary,     QVColor::text,
                                      QVColor::textMuted,    QVPainting::disabledOpacity, 0.98,
                                      true};

const ButtonLookRow& rowOf(const QVButtonStyle& style)
{
    if (std::holds_alternative<QVPrimaryButtonStyle>(style))
        return primaryLook;
    if (std::holds_alternative<QVAccentButtonStyle>(style))
        return accentLook;
    return secondaryLook;
}

std::optional<double> heightOf(const QVButtonStyle& style)
{
    return std::visit([](const auto& s) { return s.height; }, style);
}

bool fillsWidth(const QVButtonStyle& style)
{
    if (const auto* primary = std::get_if<QVPrimaryButtonStyle>(&style))
        return primary->fillsWidth;
    if (const auto* accent = std::get_if<QVAccentButtonStyle>(&style))
        return accent->fillsWidth;
    return false;
}

} // namespace

QVButtonLook buttonLook(const QVButtonStyle& style, QVButtonState state)
{
    const ButtonLookRow& row = rowOf(style);
    const bool pressed = state.enabled && state.pressed;
    const bool hovered = state.enabled && state.hovered;
    return {
        .face = pressed ? row.facePressed : hovered ? row.faceHovered : row.face,
        .outline = hovered ? row.outlineHovered : row.outline,
        .label = state.enabled ? row.label : row.labelDisabled,
        .opacity = state.enabled ? 1 : row.disabledOpacity,
        .scale = pressed ? row.pressedScale : 1,
    };
}

QVButton::QVButton(const QString& text, QVButtonStyle style, QWidget* parent)
    : QPushButton(parent)
    , m_transition(new QVTransition(this))
{
    setText(text);
    setFont(QVFont::button());
    setButtonStyle(style);
    m_shownState = currentState();
    m_from = buttonLook(m_style, m_shownState);
}

QVButton::~QVButton()
{
    delete m_focusRing;
}

void QVButton::setText(const QString& text)
{
    QVPlainText::setButtonTitle(*this, text);
}

void QVButton::setButtonStyle(QVButtonStyle style)
{
    m_style = style;
    setSizePolicy(fillsWidth(m_style) ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_from = buttonLook(m_style, currentState());
    updateGeometry();
    update();
}

void QVButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

QSize QVButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double width = metrics.horizontalAdvance(text()) + 2 * horizontalPadding;
    if (!m_symbol.isEmpty())
        width += QVSymbol::boxSide(symbolSize) + symbolSpacing;
    const double height = heightOf(m_style).value_or(metrics.height() + 2 * verticalPadding);
    return QSize(qCeil(width), qCeil(height));
}

QSize QVButton::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    const double width = metrics.horizontalAdvance(QStringLiteral("…")) + 2 * horizontalPadding;
    return QSize(qCeil(width), sizeHint().height());
}

QVButtonState QVButton::currentState() const
{
    return {.enabled = isEnabled(), .hovered = m_hovered, .pressed = isDown()};
}

void QVButton::followState()
{
    const QVButtonState now = currentState();
    if (now.enabled == m_shownState.enabled && now.hovered == m_shownState.hovered
        && now.pressed == m_shownState.pressed)
        return;
    // Where a change is under way, the new one starts from the look it was heading to.
    m_from = buttonLook(m_style, m_shownState);
    const bool animated = rowOf(m_style).animated && now.enabled == m_shownState.enabled;
    const int duration = !animated                              ? 0
                         : now.pressed != m_shownState.pressed ? QVMotion::pressMilliseconds
                                                               : QVMotion::hoverMilliseconds;
    m_shownState = now;
    m_transition->start(duration);
}

void QVButton::paintEvent(QPaintEvent*)
{
    followState();
    const double t = m_transition->progress();
    const QVButtonLook to = buttonLook(m_style, m_shownState);
    const double opacity = m_from.opacity + (to.opacity - m_from.opacity) * t;
    QPainter screen(this);
    if (opacity >= 1) {
        paintButton(screen, to, t);
        return;
    }
    // The dimmed look fades the button as one picture: the outline and the label must not let the
    // face show through them.
    const double ratio = devicePixelRatioF();
    QImage layer(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter layerPainter(&layer);
    paintButton(layerPainter, to, t);
    layerPainter.end();
    screen.setOpacity(opacity);
    screen.drawImage(QPointF(0, 0), layer);
}

void QVButton::paintButton(QPainter& painter, const QVButtonLook& to, double t) const
{
    const auto resolved = [this](const QVDynamicColor& color) { return color.resolve(this); };
    const QColor face = QVPainting::mix(resolved(m_from.face), resolved(to.face), t);
    const QColor label = QVPainting::mix(resolved(m_from.label), resolved(to.label), t);
    const double scale = m_from.scale + (to.scale - m_from.scale) * t;

    const QRectF bounds(rect());
    painter.translate(bounds.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());

    QVPainting::fillRoundedRect(painter, bounds, cornerRadius, face);
    if (m_from.outline || to.outline) {
        const QColor fromOutline = m_from.outline ? resolved(*m_from.outline) : face;
        const QColor toOutline = to.outline ? resolved(*to.outline) : face;
        QVPainting::strokeRoundedRectInside(painter, bounds, cornerRadius, QVBorder::regular,
                                            QVPainting::mix(fromOutline, toOutline, t));
    }
    QRectF textBox = bounds.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    const QFontMetricsF metrics(font());
    if (!m_symbol.isEmpty()) {
        // The symbol and the text centred together.
        const double side = QVSymbol::boxSide(symbolSize);
        const double textWidth = std::min(metrics.horizontalAdvance(text()), textBox.width() - side - symbolSpacing);
        const double left = bounds.center().x() - (side + symbolSpacing + std::max(0.0, textWidth)) / 2;
        QVSymbol::paint(painter, QRectF(left, bounds.center().y() - side / 2, side, side), m_symbol, symbolSize,
                        label);
        textBox = QRectF(left + side + symbolSpacing, bounds.top(), std::max(0.0, textWidth) + 0.5, bounds.height());
    }
    painter.setPen(label);
    painter.setFont(font());
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, textBox.width() + 0.5);
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void QVButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void QVButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void QVButton::focusInEvent(QFocusEvent* event)
{
    // The ring outside the face, on the parent: no face colour can hide it.
    QVFocusRing::surround(m_focusRing, *this, cornerRadius,
                          [this] { return buttonLook(m_style, currentState()).face.resolve(this); });
    QPushButton::focusInEvent(event);
}

void QVButton::showEvent(QShowEvent* event)
{
    // A default set before the button was in its dialog is not the dialog's own, and on showing
    // the dialog would make the first button of its Tab order the default instead. A button that
    // is default without the focus is so by choice: tell its dialog now that there is one.
    if (isDefault() && !hasFocus() && qobject_cast<QDialog*>(window())) {
        QPushButton::setDefault(false);
        QPushButton::setDefault(true);
    }
    QPushButton::showEvent(event);
}

void QVButton::keyPressEvent(QKeyEvent* event)
{
    // Return presses the focused button in every window, never the dialog's default past it.
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (returnKey && modifiers == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace qv
