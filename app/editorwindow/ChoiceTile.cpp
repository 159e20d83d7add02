#include "ChoiceTile.h"

#include "QVFont.h"
#include "QVPainting.h"
#include "QVSymbol.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace qv {

namespace {

constexpr double radius = 7;
constexpr double symbolSize = 13;
constexpr double symbolColumn = 18;
constexpr double gap = 8;
constexpr double horizontalPadding = 12;
constexpr double verticalPadding = 8;
constexpr int centredHeight = 34;
constexpr double centredPadding = 6; // a centred label is short; its tile is narrow

QFont titleFont(const ChoiceTile::Content& content)
{
    return QVFont::text(content.titleSize, QFont::Medium);
}

QFont subtitleFont()
{
    return QVFont::text(10, QFont::Normal);
}

} // namespace

ChoiceTile::ChoiceTile(Content content, QWidget* parent) : QAbstractButton(parent), m_content(std::move(content))
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_content.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ChoiceTile::sizeHint() const
{
    const QFontMetricsF title(titleFont(m_content));
    const double textWidth = title.horizontalAdvance(m_content.title);
    if (m_content.centred)
        return QSize(int(std::ceil(2 * centredPadding + symbolColumn + gap + textWidth)), centredHeight);
    double textHeight = title.height();
    double width = textWidth;
    if (!m_content.subtitle.isEmpty()) {
        const QFontMetricsF subtitle(subtitleFont());
        textHeight += subtitle.height();
        width = std::max(width, subtitle.horizontalAdvance(m_content.subtitle));
    }
    return QSize(int(std::ceil(2 * horizontalPadding + symbolColumn + gap + width)),
                 int(std::ceil(2 * verticalPadding + std::max(textHeight, QVSymbol::boxSide(symbolSize)))));
}

QSize ChoiceTile::minimumSizeHint() const
{
    return QSize(int(2 * horizontalPadding + symbolColumn), sizeHint().height());
}

void ChoiceTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    const bool chosen = isChecked();
    QVPainting::fillRoundedRect(painter, frame, radius, (chosen ? QVColor::hover : QVColor::card).resolve(this));
    QVPainting::strokeRoundedRectInside(painter, frame, radius, chosen ? 1.5 : 1,
                                        (chosen ? QVColor::borderStrong : QVColor::border).resolve(this));
    if (isDown())
        QVPainting::fillRoundedRect(painter, frame, radius, QColor(0, 0, 0, 18));

    const QColor color = m_content.color.resolve(this);
    const QFont title = titleFont(m_content);
    const QFontMetricsF titleMetrics(title);
    painter.setPen(color);
    if (m_content.centred) {
        const double textWidth = std::min(titleMetrics.horizontalAdvance(m_content.title),
                                          frame.width() - 2 * centredPadding - symbolColumn - gap);
        const double contentWidth = symbolColumn + gap + textWidth;
        double x = std::max(centredPadding, (frame.width() - contentWidth) / 2);
        QVSymbol::paint(painter, QRectF(x, 0, symbolColumn, frame.height()), m_content.symbol, 11.5, color);
        x += symbolColumn + gap;
        painter.setFont(title);
        painter.drawText(QRectF(x, 0, textWidth, frame.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         titleMetrics.elidedText(m_content.title, Qt::ElideRight, textWidth));
    } else {
        const QRectF inner = frame.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
        QVSymbol::paint(painter, QRectF(inner.left(), inner.top(), symbolColumn, inner.height()), m_content.symbol,
                        symbolSize, color);
        const double textLeft = inner.left() + symbolColumn + gap;
        const double textWidth = inner.right() - textLeft;
        double textHeight = titleMetrics.height();
        const QFontMetricsF subtitleMetrics(subtitleFont());
        if (!m_content.subtitle.isEmpty())
            textHeight += subtitleMetrics.height();
        double y = inner.top() + (inner.height() - textHeight) / 2;
        painter.setFont(title);
        painter.drawText(QRectF(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         titleMetrics.elidedText(m_content.title, Qt::ElideRight, textWidth));
        if (!m_content.subtitle.isEmpty()) {
            y += titleMetrics.height();
            painter.setFont(subtitleFont());
            painter.drawText(QRectF(textLeft, y, textWidth, subtitleMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                             subtitleMetrics.elidedText(m_content.subtitle, Qt::ElideRight, textWidth));
        }
    }
    if (hasFocus())
        QVPainting::drawFocusRing(painter, *this, frame, radius);
}

} // namespace qv
