#include "QVMenuTriggerLabel.h"

#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVLengths.h"
#include "QVPainting.h"
#include "QVPlainText.h"
#include "QVSymbol.h"

#include <QPainter>

namespace qv {
namespace {

constexpr double fontSize = 12.5;
constexpr double spacing = QVSpace::s2;
constexpr double minimumGap = 8; // the flexible space's own minimum
constexpr double chevronSize = 9;
const QString chevronSymbol = QStringLiteral("chevron.up.chevron.down");

} // namespace

QVMenuTriggerLabel::QVMenuTriggerLabel(const QString& title, std::optional<QString> systemImage, QWidget* parent)
    : QPushButton(parent)
    , m_systemImage(std::move(systemImage))
{
    setText(title);
    setFont(QVFont::text(fontSize, QFont::Normal));
    // Return opens the menu of the focused trigger in every window, not only in dialogs.
    setAutoDefault(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void QVMenuTriggerLabel::setText(const QString& title)
{
    QVPlainText::setButtonTitle(*this, title);
}

QSize QVMenuTriggerLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double width = metrics.horizontalAdvance(text()) + spacing + minimumGap + spacing + QVSymbol::boxSide(chevronSize);
    if (m_systemImage)
        width += QVSymbol::boxSide(fontSize) + spacing;
    const double height = qMax(QVControlSize::menuTriggerHeight, metrics.height());
    return QSize(qCeil(width), qCeil(height));
}

QSize QVMenuTriggerLabel::minimumSizeHint() const
{
    return QSize(qCeil(QVSymbol::boxSide(chevronSize) + spacing + minimumGap), sizeHint().height());
}

void QVMenuTriggerLabel::paintEvent(QPaintEvent*)
{
    QVPainting::paintWithDisabledLook(*this, [this](QPainter& painter) { paintLabel(painter); });
}

void QVMenuTriggerLabel::paintLabel(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor foreground = QVColor::text.resolve(this);
    const QRectF bounds(rect());
    double left = 0;
    if (m_systemImage) {
        const double side = QVSymbol::boxSide(fontSize);
        QVSymbol::paint(painter, QRectF(left, 0, side, bounds.height()), *m_systemImage, fontSize, foreground);
        left += side + spacing;
    }
    const double chevronSide = QVSymbol::boxSide(chevronSize);
    const double chevronLeft = bounds.width() - chevronSide;
    QVSymbol::paint(painter, QRectF(chevronLeft, 0, chevronSide, bounds.height()), chevronSymbol, chevronSize,
                    QVColor::textMuted.resolve(this));
    const QRectF titleBox(left, 0, qMax(0.0, chevronLeft - spacing - minimumGap - spacing - left), bounds.height());
    painter.setPen(foreground);
    painter.setFont(font());
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, titleBox.width() + 0.5));
    QVFocusMark::paint(painter, *this, bounds, QVRadius::sm);
}

} // namespace qv
