#include "SegmentedControl.h"

#include "QVColor.h"
#include "QVFont.h"
#include "QVPainting.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace qv {

namespace {

constexpr double radius = 6;
constexpr double inset = 2;

class Segment final : public QAbstractButton {
public:
    Segment(const QString& title, QWidget* parent) : QAbstractButton(parent)
    {
        setText(title);
        setAccessibleName(title);
        setCheckable(true);
        setAutoExclusive(true);
        setFocusPolicy(Qt::TabFocus);
        setFont(QVFont::text(12, QFont::Medium));
        setMinimumHeight(SegmentedControl::controlHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        return QSize(int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 20, SegmentedControl::controlHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        if (isChecked()) {
            QVPainting::fillRoundedRect(painter, face, radius - inset, QVColor::card.resolve(this));
            QVPainting::strokeRoundedRectInside(painter, face, radius - inset, 0.5, QVColor::borderStrong.resolve(this));
        }
        painter.setFont(font());
        painter.setPen((isChecked() ? QVColor::text : QVColor::textSecondary).resolve(this));
        painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine,
                         QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, face.width()));
        if (hasFocus())
            QVPainting::drawFocusRing(painter, *this, face, radius - inset);
    }
};

} // namespace

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new Segment(titles[i], this);
        connect(segment, &QAbstractButton::clicked, this, [this, i] {
            m_current = i;
            Q_EMIT activated(i);
        });
        layout->addWidget(segment);
        m_segments.push_back(segment);
    }
    setFixedHeight(controlHeight);
    setCurrentIndex(0);
}

void SegmentedControl::setCurrentIndex(int index)
{
    if (index < 0 || std::size_t(index) >= m_segments.size())
        return;
    m_current = index;
    m_segments[std::size_t(index)]->setChecked(true);
    update();
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QVPainting::fillRoundedRect(painter, QRectF(rect()), radius, QVColor::well.resolve(this));
}

} // namespace qv
