#include "QVCard.h"

#include "QVColor.h"
#include "QVLengths.h"
#include "QVPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr double radius = QVRadius::lg;

// The outline lies above the content, so that it also covers the content's clipped corners.
class CardOutline : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QVPainting::strokeRoundedRectInside(painter, QRectF(rect()), radius, QVBorder::hairline,
                                            QVColor::border.resolve(this));
    }
};

} // namespace

QVCard::QVCard(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_outline(new CardOutline(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    m_outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_outline->raise();
}

void QVCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QVPainting::fillRoundedRect(painter, QRectF(rect()), radius, QVColor::card.resolve(this));
}

void QVCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_outline->setGeometry(rect());
    m_outline->raise();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    m_content->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

} // namespace qv
