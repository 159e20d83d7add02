#include "RecordingHeaderButton.h"

#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVLocalized.h"
#include "QVPainting.h"
#include "QVSymbol.h"
#include "RecordingTimeTexts.h"

#include <QPainter>

namespace qv {

namespace {

constexpr double padding = 12;
constexpr double spacing = 8;

QFont titleFont()
{
    return QVFont::text(12, QFont::DemiBold);
}

} // namespace

RecordingHeaderButton::RecordingHeaderButton(QWidget* parent) : QVAbstractButton(parent)
{
    setObjectName(QStringLiteral("editor.recordingHeader"));
    setText(QVLocalized("recording.full"));
    setAccessibleName(QVLocalized("recording.full"));
    setToolTip(QVLocalized("recording.toolbar.help"));
    setFixedHeight(rowHeight);
    setMinimumWidth(120);
}

void RecordingHeaderButton::setDuration(std::optional<double> seconds)
{
    m_durationText = seconds ? recordingDurationText(*seconds) : QString();
    setAccessibleDescription(m_durationText);
    update();
}

void RecordingHeaderButton::paintControl(QPainter& painter, const QVControlState& state)
{
    const QRectF bounds(rect());
    if (state.pressed || state.hovered) {
        QColor face = QVColor::hover.resolve(this);
        if (state.pressed)
            face = QVPainting::pressedFace(face, *this);
        painter.fillRect(bounds, face);
    }
    const double playSide = QVSymbol::boxSide(16);
    const QRectF play(padding, bounds.center().y() - playSide / 2, playSide, playSide);
    QVSymbol::paint(painter, play, QStringLiteral("play.rectangle.fill"), 16, QVColor::accent.resolve(this));

    const double chevronSide = QVSymbol::boxSide(10);
    const QRectF chevron(bounds.right() - padding - chevronSide, bounds.center().y() - chevronSide / 2, chevronSide,
                         chevronSide);
    QVSymbol::paint(painter, chevron, QStringLiteral("chevron.right"), 10, QVColor::textMuted.resolve(this));

    const double x = play.right() + spacing;
    const double width = std::max(0.0, chevron.left() - spacing - x);
    const QFontMetricsF title(titleFont());
    const QFontMetricsF meta(QVFont::meta());
    const double columnHeight = title.height() + (m_durationText.isEmpty() ? 0 : 2 + meta.height());
    double y = bounds.center().y() - columnHeight / 2;
    painter.setFont(titleFont());
    painter.setPen(QVColor::text.resolve(this));
    painter.drawText(QRectF(x, y, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     title.elidedText(text(), Qt::ElideRight, width));
    if (!m_durationText.isEmpty()) {
        y += title.height() + 2;
        painter.setFont(QVFont::meta());
        painter.setPen(QVColor::textSecondary.resolve(this));
        painter.drawText(QRectF(x, y, width, meta.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_durationText);
    }
    QVFocusMark::paint(painter, *this, bounds.adjusted(2, 2, -2, -2), 6);
}

} // namespace qv
