#include "QVToolTipBubble.h"

#include "QVAccessibility.h"

#include "QVColor.h"
#include "QVFont.h"
#include "QVMotion.h"
#include "QVPainting.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace qv {

namespace {

constexpr double horizontalPadding = 10;
constexpr double verticalPadding = 8;
constexpr double rowSpacing = 4;
constexpr double capsuleHeight = 17;
constexpr double capsulePadding = 5;
constexpr double slideDistance = 8;
constexpr int animationMilliseconds = 120;

QFont titleFont()
{
    return QVFont::text(11, QFont::DemiBold);
}

QFont shortcutFont()
{
    // The interface font has no rounded cut here; the same size and weight keep the capsule's look.
    return QVFont::text(9, QFont::DemiBold);
}

QColor white(double opacity)
{
    QColor colour(Qt::white);
    colour.setAlphaF(float(opacity));
    return colour;
}

double innerWidth()
{
    return QVToolTipBubble::bubbleWidth - 2 * horizontalPadding;
}

QRectF wrappedRect(const QString& text)
{
    return QFontMetricsF(QVFont::meta()).boundingRect(QRectF(0, 0, innerWidth(), 10000), Qt::TextWordWrap, text);
}

} // namespace

QVToolTipBubble::QVToolTipBubble(QVToolTipContent content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_animation(new QVariantAnimation(this))
{
    QVAccessibility::install();
    setAccessibleName(m_content.title);
    setAccessibleDescription(m_content.description);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 46)); // 18 %
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
    resize(sizeHint());
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPresence(value.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (!m_presented)
            hide();
    });
    hide();
}

QSize QVToolTipBubble::sizeHint() const
{
    double height = 2 * verticalPadding + std::max(QFontMetricsF(titleFont()).height(), m_content.shortcut ? capsuleHeight : 0.0);
    if (!m_content.description.isEmpty())
        height += rowSpacing + wrappedRect(m_content.description).height();
    return QSize(bubbleWidth, int(std::ceil(height)));
}

void QVToolTipBubble::place(QPoint position)
{
    m_position = position;
    setPresence(m_presence);
}

void QVToolTipBubble::setPresence(double presence)
{
    m_presence = presence;
    // Slides in from the leading edge as it fades in.
    move(m_position - QPoint(int(std::lround((1 - presence) * slideDistance)), 0));
    update();
}

void QVToolTipBubble::setPresented(bool presented)
{
    if (presented == m_presented)
        return;
    m_presented = presented;
    m_animation->stop();
    if (presented) {
        show();
        raise();
    }
    if (!QVMotion::isEnabled()) {
        setPresence(presented ? 1 : 0);
        if (!presented)
            hide();
        return;
    }
    m_animation->setDuration(animationMilliseconds);
    m_animation->setStartValue(m_presence);
    m_animation->setEndValue(presented ? 1.0 : 0.0);
    m_animation->start();
}

void QVToolTipBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_presence);
    const QRectF bubble = QRectF(rect());
    QVPainting::fillRoundedRect(painter, bubble, 6, QVColor::toolTip.resolve(this));
    QVPainting::strokeRoundedRectInside(painter, bubble, 6, 1, QVColor::toolTipBorder.resolve(this));

    const double titleHeight = std::max(QFontMetricsF(titleFont()).height(), m_content.shortcut ? capsuleHeight : 0.0);
    const double top = verticalPadding;
    double x = horizontalPadding;
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    const double titleWidth = std::min(QFontMetricsF(titleFont()).horizontalAdvance(m_content.title),
                                       innerWidth() - (m_content.shortcut ? 8 + capsuleHeight : 0));
    painter.drawText(QRectF(x, top, titleWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(titleFont()).elidedText(m_content.title, Qt::ElideRight, titleWidth));
    x += titleWidth;
    if (m_content.shortcut) {
        x += 8;
        const double capsuleWidth = QFontMetricsF(shortcutFont()).horizontalAdvance(*m_content.shortcut) + 2 * capsulePadding;
        const QRectF capsule(x, top + (titleHeight - capsuleHeight) / 2, capsuleWidth, capsuleHeight);
        QVPainting::fillRoundedRect(painter, capsule, 3, white(0.14));
        painter.setFont(shortcutFont());
        painter.setPen(white(0.8));
        painter.drawText(capsule, Qt::AlignCenter, *m_content.shortcut);
    }
    if (!m_content.description.isEmpty()) {
        painter.setFont(QVFont::meta());
        painter.setPen(white(0.78));
        painter.drawText(QRectF(horizontalPadding, top + titleHeight + rowSpacing, innerWidth(), 10000),
                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_content.description);
    }
}

} // namespace qv
