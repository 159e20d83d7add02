#include "SegmentedPicker.h"

#include "QVColor.h"
#include "QVFont.h"
#include "QVPainting.h"
#include "QVPlainText.h"
#include "SettingsSurface.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QPainter>

namespace qv {

namespace {

class Segment final : public QAbstractButton {
public:
    explicit Segment(const QString& title)
    {
        QVPlainText::setButtonTitle(*this, title);
        setCheckable(true);
        setFont(QVFont::text(12, QFont::Medium));
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(text()) + 24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.45);
        const QRectF face = QRectF(rect());
        if (isChecked()) {
            QVPainting::fillRoundedRect(painter, face, 5, QVColor::card.resolve(this));
            QVPainting::strokeRoundedRectInside(painter, face, 5, 0.5, QVColor::borderStrong.resolve(this));
        }
        painter.setPen((isChecked() ? QVColor::text : QVColor::textSecondary).resolve(this));
        painter.drawText(rect(), Qt::AlignCenter, text());
        QVPainting::drawFocusRing(painter, *this, face, 5);
    }
};

} // namespace

SegmentedPicker::SegmentedPicker(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* track = new SettingsSurface(SettingsSurface::well(7));
    auto* row = new QHBoxLayout(track);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false); // so that no segment may be selected
    for (const QString& title : titles) {
        auto* segment = new Segment(title);
        m_segments.push_back(segment);
        m_group->addButton(segment, int(m_segments.size()) - 1);
        row->addWidget(segment);
    }
    outer->addWidget(track);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        setCurrentIndex(index);
        Q_EMIT activated(index);
    });
}

int SegmentedPicker::currentIndex() const
{
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        if (m_segments[i]->isChecked())
            return int(i);
    }
    return -1;
}

void SegmentedPicker::setCurrentIndex(int index)
{
    for (std::size_t i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setChecked(int(i) == index);
}

QAbstractButton* SegmentedPicker::segment(int index) const
{
    return m_segments.at(std::size_t(index));
}

} // namespace qv
