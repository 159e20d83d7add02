#include "OnboardingPreview.h"

#include "QVColor.h"
#include "QVFont.h"
#include "QVLocalized.h"
#include "QVPainting.h"
#include "QVSymbol.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

QColor dark(QVDynamicColor color, double opacity = 1)
{
    QColor resolved = color.resolve(QVAppearance::dark);
    resolved.setAlphaF(float(opacity));
    return resolved;
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

void block(QPainter& painter, const QRectF& rect, double radius, const QColor& color)
{
    QVPainting::fillRoundedRect(painter, rect, radius, color);
}

void text(QPainter& painter, const QRectF& box, const QString& shown, const QFont& font, const QColor& color,
          int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine)
{
    painter.setFont(font);
    painter.setPen(color);
    const QString fitted = (flags & Qt::TextWordWrap) ? shown
                                                      : QFontMetricsF(font).elidedText(shown, Qt::ElideRight, box.width());
    painter.drawText(box, flags, fitted);
}

// A step's card: its picture with the step number, and its title below.
void stepCard(QPainter& painter, const QPointF& at, const QString& number, const QString& title, bool active)
{
    const QRectF card(at, QSizeF(155, 8 + 62 + 8 + QFontMetricsF(QVFont::meta()).height() + 8));
    block(painter, card, 7, white(active ? 0.11 : 0.055));
    QVPainting::strokeRoundedRectInside(painter, card, 7, 1, active ? dark(QVColor::text, 0.55) : white(0.08));
    const QRectF thumbnail(card.left() + 8, card.top() + 8, card.width() - 16, 62);
    block(painter, thumbnail, 7, dark(QVColor::well, 0.7));
    const QFont badge = QVFont::badge();
    const double side = QFontMetricsF(badge).height() + 4;
    const QRectF circle(thumbnail.right() - 6 - side, thumbnail.top() + 6, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark(QVColor::ink));
    painter.drawEllipse(circle);
    text(painter, circle, number, badge, dark(QVColor::onInk), Qt::AlignCenter);
    text(painter, QRectF(card.left() + 8, thumbnail.bottom() + 8, card.width() - 16, QFontMetricsF(QVFont::meta()).height()),
         title, QVFont::meta(), dark(QVColor::textSecondary));
}

// A row with a symbol and a text on a faint face.
double symbolRow(QPainter& painter, const QPointF& at, double width, const QString& symbol, const QString& shown,
                 double symbolSize, double symbolBox, const QFont& font, const QColor& textColor, double vertical, int lines)
{
    const QFontMetricsF metrics(font);
    const double textWidth = width - 24 - symbolBox - 12;
    const double textHeight = std::min(lines * metrics.lineSpacing(),
                                       metrics.boundingRect(QRectF(0, 0, textWidth, 1000), Qt::TextWordWrap, shown).height());
    const double height = std::max(textHeight, QVSymbol::boxSide(symbolSize)) + 2 * vertical;
    const QRectF face(at, QSizeF(width, height));
    block(painter, face, 7, white(0.055));
    const double side = QVSymbol::boxSide(symbolSize);
    QVSymbol::paint(painter, QRectF(face.left() + 12 + (symbolBox - side) / 2, face.center().y() - side / 2, side, side),
                    symbol, symbolSize, dark(QVColor::textSecondary));
    text(painter, QRectF(face.left() + 12 + symbolBox + 12, face.center().y() - textHeight / 2, textWidth, textHeight),
         shown, font, textColor, Qt::AlignLeft | Qt::AlignVCenter | (lines > 1 ? Qt::TextWordWrap : Qt::TextSingleLine));
    return height;
}

} // namespace

OnboardingPreview::OnboardingPreview(Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OnboardingPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mock window with its shadow, its title bar and its three buttons.
    const QRectF window = QRectF(rect()).adjusted(0, 0, 0, -1);
    for (int ring = 8; ring >= 1; --ring) {
        const double spread = ring * 2.75;
        block(painter, window.translated(0, 16).adjusted(-spread, -spread, spread, spread), 14 + spread,
              QColor::fromRgbF(0, 0, 0, float(0.32 / 8 * (9 - ring) / 4.5)));
    }
    block(painter, window, 14, white(0.045));
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(window, 14, 14);
    painter.setClipPath(clip);
    painter.fillRect(QRectF(window.left(), window.top(), window.width(), 34), white(0.07));
    painter.restore();
    const std::array buttons{QColor(0xFF, 0x5F, 0x57), QColor(0xFE, 0xBC, 0x2E), QColor(0x28, 0xC8, 0x40)};
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        QColor color = buttons[index];
        color.setAlphaF(0.9f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(window.left() + 16 + double(index) * 17, window.top() + 12, 10, 10));
    }
    QVPainting::strokeRoundedRectInside(painter, window, 14, 1, white(0.14));
    const QRectF content = QRectF(window.left(), window.top() + 34, window.width(), window.height() - 34).adjusted(20, 20, -20, -20);
    painter.save();
    painter.setClipRect(content.adjusted(-4, -4, 4, 4));
    switch (m_kind) {
    case Kind::welcome:
        paintWelcome(painter, content);
        break;
    case Kind::capture:
        paintCapture(painter, content);
        break;
    case Kind::edit:
        paintEdit(painter, content);
        break;
    }
    painter.restore();
}

void OnboardingPreview::paintWelcome(QPainter& painter, const QRectF& content) const
{
    // The library's sidebar: six bars, the second one the selection.
    for (int index = 0; index < 6; ++index) {
        const bool selected = index == 1;
        block(painter, QRectF(content.left(), content.top() + index * 24, selected ? 150 : 118, 12), 4,
              selected ? dark(QVColor::text, 0.35) : dark(QVColor::textMuted, 0.18));
    }
    // The toolbar and the step cards.
    const double left = content.left() + 160 + 16;
    double x = left;
    for (int index = 0; index < 5; ++index) {
        const double width = index == 4 ? 120 : 28;
        block(painter, QRectF(x, content.top(), width, 20), 4, white(index == 0 ? 0.20 : 0.10));
        x += width + 8;
    }
    const double cards = content.top() + 20 + 12;
    stepCard(painter, QPointF(left, cards), QStringLiteral("1"), QVLocalized(QStringLiteral("onboarding.mock.step1")), false);
    stepCard(painter, QPointF(left + 155 + 12, cards), QStringLiteral("2"),
             QVLocalized(QStringLiteral("onboarding.mock.step2")), true);
    const double cardHeight = 8 + 62 + 8 + QFontMetricsF(QVFont::meta()).height() + 8;
    stepCard(painter, QPointF(left, cards + cardHeight + 12), QStringLiteral("3"),
             QVLocalized(QStringLiteral("onboarding.mock.step3")), false);
}

void OnboardingPreview::paintCapture(QPainter& painter, const QRectF& content) const
{
    const std::array points{std::pair{"cursorarrow.click", QVKey("onboarding.capture.point1")},
                            std::pair{"keyboard", QVKey("onboarding.capture.point2")},
                            std::pair{"eye", QVKey("onboarding.capture.point3")}};
    std::array<double, 3> heights{};
    const QFont font = QVFont::text(12.5, QFont::Medium);
    // Measured first, so that the column is centred vertically.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter measure(&scratch);
    for (std::size_t index = 0; index < points.size(); ++index)
        heights[index] = symbolRow(measure, QPointF(), 250, QString::fromLatin1(points[index].first),
                                   QVLocalized(QString::fromLatin1(points[index].second)), 15, 24, font, Qt::transparent,
                                   12, 2);
    measure.end();
    double y = content.center().y() - (heights[0] + heights[1] + heights[2] + 24) / 2;
    for (std::size_t index = 0; index < points.size(); ++index) {
        symbolRow(painter, QPointF(content.left(), y), 250, QString::fromLatin1(points[index].first),
                  QVLocalized(QString::fromLatin1(points[index].second)), 15, 24, font, dark(QVColor::text), 12, 2);
        y += heights[index] + 12;
    }
    // The clicked screen: two blocks and the click ring.
    const QRectF screen(content.left() + 250 + 20, content.top(), content.right() - content.left() - 270, content.height());
    block(painter, screen, 8, dark(QVColor::well, 0.65));
    const QPointF centre = screen.center();
    const double total = 24 + 12 + 80;
    block(painter, QRectF(centre.x() - 95, centre.y() - total / 2, 190, 24), 5, white(0.16));
    block(painter, QRectF(centre.x() - 115, centre.y() - total / 2 + 36, 230, 80), 5, white(0.10));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(dark(QVColor::accent), 3));
    painter.drawEllipse(QRectF(centre.x() + 74 - 19.5, centre.y() + 20 - 19.5, 39, 39));
}

void OnboardingPreview::paintEdit(QPainter& painter, const QRectF& content) const
{
    const std::array tools{std::pair{"arrow.up.right", QVKey("annotation.arrow")},
                           std::pair{"rectangle", QVKey("annotation.rectangle")},
                           std::pair{"textformat", QVKey("annotation.text")},
                           std::pair{"eye.slash", QVKey("annotation.redaction")}};
    const QFont font = QVFont::text(12.5, QFont::Medium);
    const double rowHeight = std::max(QFontMetricsF(font).lineSpacing(), QVSymbol::boxSide(14)) + 16;
    double y = content.center().y() - (4 * rowHeight + 3 * 12) / 2;
    for (const auto& [symbol, key] : tools) {
        symbolRow(painter, QPointF(content.left(), y), 170, QString::fromLatin1(symbol), QVLocalized(QString::fromLatin1(key)),
                  14, 20, font, dark(QVColor::textSecondary), 8, 1);
        y += rowHeight + 12;
    }
    // The page and the three formats below it.
    const double left = content.left() + 170 + 16;
    const QFont chipFont = QVFont::badge();
    const double chipHeight = QFontMetricsF(chipFont).height() + 8;
    const QRectF page(left, content.top(), content.right() - left, content.height() - chipHeight - 12);
    block(painter, page, 8, white(0.86));
    block(painter, QRectF(page.left() + 16, page.top() + 16, 180, 12), 3, QColor::fromRgbF(0, 0, 0, 0.55f));
    block(painter, QRectF(page.left() + 16, page.top() + 36, 270, 82), 3, QColor::fromRgbF(0, 0, 0, 0.15f));
    block(painter, QRectF(page.left() + 16, page.top() + 126, 220, 8), 3, QColor::fromRgbF(0, 0, 0, 0.40f));
    double x = left;
    for (const QString& format : {QStringLiteral("PDF"), QStringLiteral("Markdown"), QStringLiteral("HTML")}) {
        const bool ink = format == u"PDF";
        const double width = QFontMetricsF(chipFont).horizontalAdvance(format) + 16;
        const QRectF chip(x, page.bottom() + 12, width, chipHeight);
        block(painter, chip, chipHeight / 2, ink ? dark(QVColor::ink) : white(0.10));
        text(painter, chip, format, chipFont, ink ? dark(QVColor::onInk) : dark(QVColor::textSecondary), Qt::AlignCenter);
        x += width + 8;
    }
}

} // namespace qv
