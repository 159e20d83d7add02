#include "StepRowDelegate.h"

#include "CaptureStep.h"
#include "QVColor.h"
#include "QVPictureWell.h"
#include "QVDisclosure.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVPainting.h"
#include "QVSidebarRow.h"
#include "QVLengths.h"
#include "QVSymbol.h"
#include "StepListModel.h"
#include "StepRowContent.h"
#include "TextLines.h"

#include <QPainter>

#include <algorithm>

namespace qv {

namespace {

// The row's content sits inside its selection, which is inset from the list's edges.
constexpr int selectionInset = 6;
constexpr int contentInset = 6;

QFont titleFont(bool bold, bool struckThrough)
{
    QFont font = QVFont::text(11.5, bold ? QFont::DemiBold : QFont::Normal);
    font.setStrikeOut(struckThrough);
    return font;
}

QFont detailFont()
{
    return QVFont::text(9, QFont::Normal);
}

QFont numberFont()
{
    return QVFont::text(10, QFont::Medium);
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

QRect contentRect(const QRect& rowRect)
{
    return rowRect.adjusted(selectionInset + contentInset, StepRowDelegate::verticalPadding,
                            -(selectionInset + contentInset), -StepRowDelegate::verticalPadding);
}

double textWidth(const StepRowContent& content, const QRect& rowRect)
{
    double used = StepRowDelegate::numberWidth + StepRowDelegate::spacing;
    if (content.form == StepRowContent::Form::capturedStep)
        used += StepRowDelegate::thumbnailSize.width() + StepRowDelegate::spacing;
    return std::max(20.0, contentRect(rowRect).width() - used);
}

double textColumnHeight(const StepRowContent& content, const QStringList& lines)
{
    double height = lines.size() * lineHeight(titleFont(content.isBold, content.isStruckThrough));
    if (!content.detail.isEmpty())
        height += 1 + lineHeight(detailFont());
    return height;
}

} // namespace

StepRowDelegate::StepRowDelegate(const StepListModel& rows, QObject* parent) : QStyledItemDelegate(parent), m_rows(rows) {}

QSize StepRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = option.rect.width() > 0 ? option.rect.width() : 208;
    if (m_rows.rowKind(index.row()) == StepListModel::RowKind::skippedGroup)
        return QSize(width, groupRowHeight);
    const CaptureStep* step = m_rows.step(index.row());
    if (!step)
        return QSize(width, groupRowHeight);
    const StepRowContent content = StepRowContent::of(m_rows.ordinal(index.row()), *step);
    const bool isCapturedStep = content.form == StepRowContent::Form::capturedStep;
    HeightKey key{content.text, !content.detail.isEmpty(), content.isBold, isCapturedStep, width};
    const auto known = m_heights.constFind(step->id);
    if (known != m_heights.constEnd() && known->key == key)
        return QSize(width, known->height);

    const QFont font = titleFont(content.isBold, content.isStruckThrough);
    const QStringList lines = TextLines::wrapped(content.text, font, textWidth(content, QRect(0, 0, width, 1)), 2);
    double height = textColumnHeight(content, lines);
    if (isCapturedStep)
        height = std::max<double>(height, thumbnailSize.height());
    const int rowHeight = int(std::ceil(height)) + 2 * verticalPadding;
    m_heights.insert(step->id, KnownHeight{std::move(key), rowHeight});
    return QSize(width, rowHeight);
}

void StepRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QWidget* widget = option.widget;
    const QRectF selection = QRectF(option.rect).adjusted(selectionInset, 1, -selectionInset, -1);
    // The selection and the pointer marked as on a sidebar row.
    if (const auto background = sidebarRowBackground({.isSelected = bool(option.state & QStyle::State_Selected),
                                                      .isHovering = bool(option.state & QStyle::State_MouseOver)}))
        QVPainting::fillRoundedRect(*painter, selection, QVRadius::sm, background->resolve(widget));
    // The current row carries the list's focus mark, along its selection and inside the row.
    if ((option.state & QStyle::State_HasFocus) && widget && QVFocusMark::isShown(*widget)) {
        const double inset = QVFocusMark::margin;
        QVFocusMark::paintRing(*painter, *widget, selection.adjusted(inset, inset, -inset, -inset),
                               std::max(0.0, QVRadius::sm - inset));
    }

    if (m_rows.rowKind(index.row()) == StepListModel::RowKind::skippedGroup) {
        paintGroup(*painter, option, index);
        painter->restore();
        return;
    }
    const CaptureStep* step = m_rows.step(index.row());
    if (!step) {
        painter->restore();
        return;
    }
    const StepRowContent content = StepRowContent::of(m_rows.ordinal(index.row()), *step);
    const QRect area = contentRect(option.rect);
    const QFont font = titleFont(content.isBold, content.isStruckThrough);
    const QStringList lines = TextLines::wrapped(content.text, font, textWidth(content, option.rect), 2);
    const double columnHeight = textColumnHeight(content, lines);

    // The number, or a text block's symbol, in a box aligned to its trailing edge.
    const QRectF numberBox(area.left(), area.top(), numberWidth, area.height());
    double x = numberBox.right() + spacing;
    if (content.form == StepRowContent::Form::capturedStep) {
        if (!content.number.isEmpty()) {
            QFont number = numberFont();
            // Long numbers shrink to fit, down to 80 % of the size.
            const double natural = QFontMetricsF(number).horizontalAdvance(content.number);
            if (natural > numberWidth)
                number.setPointSizeF(number.pointSizeF() * std::max(0.8, numberWidth / natural));
            painter->setFont(number);
            painter->setPen(QVColor::textMuted.resolve(widget));
            painter->drawText(numberBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, content.number);
        }
        const QRectF thumb(x, area.top() + (area.height() - thumbnailSize.height()) / 2.0, thumbnailSize.width(),
                           thumbnailSize.height());
        QVPictureWell::paint(*painter, widget, thumb, m_rows.thumbnail(index.row()), QVPictureWell::Scaling::fill, 4, 0);
        QVPainting::strokeRoundedRectInside(*painter, thumb, 4, 0.5, QVColor::border.resolve(widget));
        x = thumb.right() + spacing;
    } else {
        QVSymbol::paint(*painter, numberBox.adjusted(numberWidth - QVSymbol::boxSide(10), 0, 0, 0), content.symbol, 10,
                        QVColor::textMuted.resolve(widget));
    }

    const double width = std::max(0.0, area.right() + 1 - x);
    double y = area.top() + (area.height() - columnHeight) / 2.0;
    painter->setFont(font);
    painter->setPen(content.textColor.resolve(widget));
    const double titleLine = lineHeight(font);
    for (const QString& line : lines) {
        painter->drawText(QRectF(x, y, width, titleLine), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += titleLine;
    }
    if (!content.detail.isEmpty()) {
        y += 1;
        painter->setFont(detailFont());
        painter->setPen(QVColor::textMuted.resolve(widget));
        const QString detail = QFontMetricsF(detailFont()).elidedText(content.detail, Qt::ElideRight, width);
        painter->drawText(QRectF(x, y, width, lineHeight(detailFont())), Qt::AlignLeft | Qt::AlignVCenter, detail);
    }
    painter->restore();
}

void StepRowDelegate::paintGroup(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QWidget* widget = option.widget;
    const QRect area = contentRect(option.rect);
    painter.setFont(QVFont::meta());
    QVDisclosure::paint(painter, QRectF(area), m_rows.showsSkippedSteps(), QStringLiteral("eye.slash"),
                        index.data().toString(), QVColor::textMuted.resolve(widget), QVColor::textSecondary.resolve(widget));
}

} // namespace qv
