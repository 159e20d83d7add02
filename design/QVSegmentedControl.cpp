#include "QVSegmentedControl.h"

#include "QVAbstractButton.h"
#include "QVAccessibility.h"
#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVPainting.h"
#include "QVPlainText.h"
#include "QVRadioGroup.h"
#include "QVSymbol.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace qv {

namespace {

constexpr double radius = 6;
constexpr double inset = 2;
constexpr double symbolSize = 12;
constexpr double symbolSpacing = 5;
constexpr double padding = 10;

class SegmentButton final : public QVAbstractButton {
public:
    SegmentButton(const QVSegmentedControl::Segment& segment, QWidget* parent)
        : QVAbstractButton(parent)
        , m_symbol(segment.symbol)
    {
        QVPlainText::setButtonTitle(*this, segment.title);
        if (segment.title.isEmpty()) {
            setAccessibleName(segment.label);
            setToolTip(segment.label);
        }
        setCheckable(true);
        setFont(QVFont::text(12, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(QVSegmentedControl::controlHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        double width = QFontMetricsF(font()).horizontalAdvance(text());
        if (!m_symbol.isEmpty())
            width += QVSymbol::boxSide(symbolSize) + (text().isEmpty() ? 0 : symbolSpacing);
        return QSize(int(std::ceil(width + 2 * padding)), QVSegmentedControl::controlHeight);
    }

protected:
    // The control decides what is chosen.
    void nextCheckState() override {}

    void paintControl(QPainter& painter, const QVControlState& state) override
    {
        const QRectF face = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        const double faceRadius = radius - inset;
        QColor faceColor = QVColor::well.resolve(this);
        if (state.checked) {
            faceColor = QVColor::card.resolve(this);
            QVPainting::fillRoundedRect(painter, face, faceRadius, faceColor);
            QVPainting::strokeRoundedRectInside(painter, face, faceRadius, 0.5, QVColor::borderStrong.resolve(this));
        } else if (state.pressed || state.hovered) {
            faceColor = QVColor::hover.resolve(this);
            if (state.pressed)
                faceColor = QVPainting::pressedFace(faceColor, *this);
            QVPainting::fillRoundedRect(painter, face, faceRadius, faceColor);
        }
        const QColor ink = (state.checked || state.hovered ? QVColor::text : QVColor::textSecondary).resolve(this);
        const QFontMetricsF metrics(font());
        const double side = m_symbol.isEmpty() ? 0 : QVSymbol::boxSide(symbolSize);
        const double gap = m_symbol.isEmpty() || text().isEmpty() ? 0 : symbolSpacing;
        const double textWidth = std::min(metrics.horizontalAdvance(text()), std::max(0.0, face.width() - side - gap));
        double left = face.center().x() - (side + gap + textWidth) / 2;
        if (!m_symbol.isEmpty()) {
            QVSymbol::paint(painter, QRectF(left, face.center().y() - side / 2, side, side), m_symbol, symbolSize, ink);
            left += side + gap;
        }
        if (!text().isEmpty()) {
            painter.setFont(font());
            painter.setPen(ink);
            painter.drawText(QRectF(left, face.top(), textWidth + 0.5, face.height()), Qt::AlignCenter | Qt::TextSingleLine,
                             metrics.elidedText(text(), Qt::ElideRight, textWidth + 0.5));
        }
        QVFocusMark::paint(painter, *this, face, faceRadius, faceColor);
    }

private:
    QString m_symbol;
};

std::vector<QVSegmentedControl::Segment> titled(const QStringList& titles)
{
    std::vector<QVSegmentedControl::Segment> segments;
    for (const QString& title : titles)
        segments.push_back({.title = title});
    return segments;
}

} // namespace

QVSegmentedControl::QVSegmentedControl(const QStringList& titles, QWidget* parent)
    : QVSegmentedControl(titled(titles), parent)
{
}

QVSegmentedControl::QVSegmentedControl(const std::vector<Segment>& segments, QWidget* parent)
    : QWidget(parent)
{
    QVAccessibility::install();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // One Tab stop, on the chosen segment; the arrows choose the next one.
    auto* choices = new QVRadioGroup(this);
    for (std::size_t position = 0; position < segments.size(); ++position) {
        const int index = int(position);
        auto* button = new SegmentButton(segments[position], this);
        choices->add(button);
        connect(button, &QAbstractButton::clicked, this, [this, index] { choose(index); });
        layout->addWidget(button);
        m_segments.push_back(button);
    }
    setFixedHeight(controlHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCurrentIndex(segments.empty() ? -1 : 0);
}

void QVSegmentedControl::setCurrentIndex(int index)
{
    m_current = index >= 0 && index < count() ? index : -1;
    for (std::size_t position = 0; position < m_segments.size(); ++position)
        m_segments[position]->setChecked(int(position) == m_current);
    update();
}

void QVSegmentedControl::choose(int index)
{
    setCurrentIndex(index);
    Q_EMIT activated(index);
}

void QVSegmentedControl::paintEvent(QPaintEvent*)
{
    QVPainting::paintWithDisabledLook(*this, [this](QPainter& painter) {
        QVPainting::fillRoundedRect(painter, QRectF(rect()), radius, QVColor::well.resolve(this));
    });
}

} // namespace qv
