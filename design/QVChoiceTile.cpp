#include "QVChoiceTile.h"

#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVPainting.h"
#include "QVPlainText.h"
#include "QVSymbol.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace qv {

namespace {

constexpr double radius = 7;
constexpr double cardRadius = 10;
constexpr double symbolSize = 13;
constexpr double symbolColumn = 18;
constexpr double gap = 8;
constexpr double horizontalPadding = 12;
constexpr double verticalPadding = 8;
constexpr int centredHeight = 34;
constexpr double centredPadding = 6; // a centred label is short; its tile is narrow
constexpr double cardPadding = 20;
constexpr double cardSymbolSize = 26;
constexpr double cardMarkSize = 18;
constexpr int cardSubtitleLines = 4;

QFont titleFont(const QVChoiceTile::Content& content)
{
    if (content.arrangement == QVChoiceTile::Arrangement::card)
        return QVFont::text(16, QFont::DemiBold);
    return QVFont::text(content.titleSize, QFont::Medium);
}

QFont subtitleFont(const QVChoiceTile::Content& content)
{
    if (content.arrangement == QVChoiceTile::Arrangement::card)
        return QVFont::text(12.5, QFont::Normal);
    return QVFont::text(10, QFont::Normal);
}

} // namespace

QVChoiceTile::QVChoiceTile(Content content, QWidget* parent)
    : QVAbstractButton(parent)
    , m_content(std::move(content))
{
    setCheckable(true);
    QVPlainText::setButtonTitle(*this, m_content.title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize QVChoiceTile::sizeHint() const
{
    const QFontMetricsF title(titleFont(m_content));
    const double textWidth = title.horizontalAdvance(m_content.title);
    switch (m_content.arrangement) {
    case Arrangement::centred:
        return QSize(int(std::ceil(2 * centredPadding + symbolColumn + gap + textWidth)), centredHeight);
    case Arrangement::card:
        return QSize(320, 190);
    case Arrangement::leading:
        break;
    }
    double textHeight = title.height();
    double width = textWidth;
    if (!m_content.subtitle.isEmpty()) {
        const QFontMetricsF subtitle(subtitleFont(m_content));
        textHeight += subtitle.height();
        width = std::max(width, subtitle.horizontalAdvance(m_content.subtitle));
    }
    return QSize(int(std::ceil(2 * horizontalPadding + symbolColumn + gap + width)),
                 int(std::ceil(2 * verticalPadding + std::max(textHeight, QVSymbol::boxSide(symbolSize)))));
}

QSize QVChoiceTile::minimumSizeHint() const
{
    if (m_content.arrangement == Arrangement::card)
        return sizeHint();
    return QSize(int(2 * horizontalPadding + symbolColumn), sizeHint().height());
}

void QVChoiceTile::paintControl(QPainter& painter, const QVControlState& state)
{
    const QRectF frame(rect());
    const bool chosen = state.checked;
    const double corner = m_content.arrangement == Arrangement::card ? cardRadius : radius;
    QColor face = (chosen || state.hovered ? QVColor::hover : QVColor::card).resolve(this);
    if (state.pressed)
        face = QVPainting::pressedFace(face, *this);
    QVPainting::fillRoundedRect(painter, frame, corner, face);
    QVPainting::strokeRoundedRectInside(painter, frame, corner, chosen ? 1.5 : 1,
                                        (chosen ? QVColor::borderStrong : QVColor::border).resolve(this));
    const QColor color = m_content.color.resolve(this);
    const QFont title = titleFont(m_content);
    const QFontMetricsF titleMetrics(title);
    painter.setPen(color);
    switch (m_content.arrangement) {
    case Arrangement::card:
        paintCard(painter, frame, chosen);
        break;
    case Arrangement::centred: {
        const double textWidth = std::min(titleMetrics.horizontalAdvance(m_content.title),
                                          frame.width() - 2 * centredPadding - symbolColumn - gap);
        const double contentWidth = symbolColumn + gap + textWidth;
        double x = std::max(centredPadding, (frame.width() - contentWidth) / 2);
        QVSymbol::paint(painter, QRectF(x, 0, symbolColumn, frame.height()), m_content.symbol, 11.5, color);
        x += symbolColumn + gap;
        painter.setFont(title);
        painter.drawText(QRectF(x, 0, textWidth, frame.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         titleMetrics.elidedText(m_content.title, Qt::ElideRight, textWidth));
        break;
    }
    case Arrangement::leading: {
        const QRectF inner = frame.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
        QVSymbol::paint(painter, QRectF(inner.left(), inner.top(), symbolColumn, inner.height()), m_content.symbol,
                        symbolSize, color);
        const double textLeft = inner.left() + symbolColumn + gap;
        const double textWidth = inner.right() - textLeft;
        double textHeight = titleMetrics.height();
        const QFontMetricsF subtitleMetrics(subtitleFont(m_content));
        if (!m_content.subtitle.isEmpty())
            textHeight += subtitleMetrics.height();
        double y = inner.top() + (inner.height() - textHeight) / 2;
        painter.setFont(title);
        painter.drawText(QRectF(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         titleMetrics.elidedText(m_content.title, Qt::ElideRight, textWidth));
        if (!m_content.subtitle.isEmpty()) {
            y += titleMetrics.height();
            painter.setFont(subtitleFont(m_content));
            painter.drawText(QRectF(textLeft, y, textWidth, subtitleMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                             subtitleMetrics.elidedText(m_content.subtitle, Qt::ElideRight, textWidth));
        }
        break;
    }
    }
    QVFocusMark::paint(painter, *this, frame, corner, face);
}

void QVChoiceTile::paintCard(QPainter& painter, const QRectF& frame, bool chosen)
{
    const QRectF inside = frame.adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    const QColor strong = m_content.color.resolve(this);
    const QColor symbolColor = chosen ? strong : QVColor::textSecondary.resolve(this);
    const double symbolSide = QVSymbol::boxSide(cardSymbolSize);
    QVSymbol::paint(painter, QRectF(inside.topLeft(), QSizeF(symbolSide, symbolSide)), m_content.symbol, cardSymbolSize,
                    symbolColor);
    const double markSide = QVSymbol::boxSide(cardMarkSize);
    QVSymbol::paint(painter,
                    QRectF(inside.right() - markSide, inside.top() + (symbolSide - markSide) / 2, markSide, markSide),
                    chosen ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), cardMarkSize,
                    symbolColor);
    double y = inside.top() + symbolSide + 16;
    const QFont title = titleFont(m_content);
    const QFontMetricsF titleMetrics(title);
    painter.setFont(title);
    painter.setPen(strong);
    painter.drawText(QRectF(inside.left(), y, inside.width(), titleMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                     titleMetrics.elidedText(m_content.title, Qt::ElideRight, inside.width()));
    y += titleMetrics.height() + 8;
    const QFont subtitle = subtitleFont(m_content);
    painter.setFont(subtitle);
    painter.setPen(QVColor::textSecondary.resolve(this));
    const double maxHeight = cardSubtitleLines * QFontMetricsF(subtitle).lineSpacing();
    painter.drawText(QRectF(inside.left(), y, inside.width(), std::min(maxHeight, inside.bottom() - y)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_content.subtitle);
}

} // namespace qv
