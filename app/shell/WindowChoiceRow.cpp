#include "WindowChoiceRow.h"

#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVPainting.h"
#include "QVSymbol.h"

#include <QFontMetricsF>
#include <QPainter>

namespace qv {

namespace {

constexpr double kMargin = 8;
constexpr double kIconWidth = 18;

} // namespace

WindowChoiceRow::WindowChoiceRow(const CaptureWindowSelection& window, bool isSelected, QWidget* parent)
    : QVAbstractButton(parent), m_window(window)
{
    setObjectName(QStringLiteral("windowChoiceRow"));
    setCheckable(true);
    setChecked(isSelected);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(window.appName + QStringLiteral(", ") + window.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WindowChoiceRow::nextCheckState()
{
    // A click chooses the row, never unchooses it; the sheet unchecks the others.
    setChecked(true);
}

QString WindowChoiceRow::sizeText(const QRectF& frame)
{
    return QString::number(qint64(frame.width())) + u'\u00D7' + QString::number(qint64(frame.height()));
}

QSize WindowChoiceRow::sizeHint() const
{
    const double height = QFontMetricsF(QVFont::text(12, QFont::Medium)).height() + 1
        + QFontMetricsF(QVFont::meta()).height() + 2 * kMargin;
    return QSize(300, int(std::ceil(height)));
}

void WindowChoiceRow::paintControl(QPainter& painter, const QVControlState& state)
{
    const QRectF bounds(rect());
    QColor face;
    if (state.checked || state.hovered || state.pressed) {
        face = QVColor::hover.resolve(this);
        if (state.pressed)
            face = QVPainting::pressedFace(face, *this);
        QVPainting::fillRoundedRect(painter, bounds, 6, face);
    }
    const QRectF content = bounds.adjusted(kMargin, kMargin, -kMargin, -kMargin);

    const QRectF icon(content.left(), content.center().y() - kIconWidth / 2, kIconWidth, kIconWidth);
    QVSymbol::paint(painter, icon, state.checked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 13,
                    (state.checked ? QVColor::accent : QVColor::textMuted).resolve(this));

    const QFont sizeFont = QVFont::meta();
    const QString size = sizeText(m_window.frame);
    const double sizeWidth = QFontMetricsF(sizeFont).horizontalAdvance(size);
    painter.setFont(sizeFont);
    painter.setPen(QVColor::textMuted.resolve(this));
    painter.drawText(QRectF(content.right() - sizeWidth, content.top(), sizeWidth, content.height()),
                     Qt::AlignRight | Qt::AlignVCenter, size);

    const double textLeft = icon.right() + 8;
    const double textWidth = std::max(0.0, content.right() - sizeWidth - 8 - textLeft);
    const QFont nameFont = QVFont::text(12, QFont::Medium);
    const QFont titleFont = QVFont::meta();
    const double nameHeight = QFontMetricsF(nameFont).height();
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double top = content.center().y() - (nameHeight + 1 + titleHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(QVColor::text.resolve(this));
    painter.drawText(QRectF(textLeft, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(m_window.appName, Qt::ElideRight, textWidth));
    painter.setFont(titleFont);
    painter.setPen(QVColor::textSecondary.resolve(this));
    painter.drawText(QRectF(textLeft, top + nameHeight + 1, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(m_window.title, Qt::ElideRight, textWidth));
    QVFocusMark::paint(painter, *this, bounds, 6, face);
}

} // namespace qv
