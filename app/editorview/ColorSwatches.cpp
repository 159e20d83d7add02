#include "ColorSwatches.h"

#include "ObjectInspectorContent.h"
#include "QVColor.h"
#include "QVLocalized.h"
#include "QVPainting.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace qv {

namespace {

// The selection ring is 1.5 points wide with its outer edge 3 points outside the face; the button's
// frame holds it, so that the faces stand 8 points apart.
constexpr double ringOutset = 3;
constexpr double ringWidth = 1.5;
constexpr int frameSide = int(ColorSwatches::faceSide + 2 * ringOutset);
constexpr int faceSpacing = 8 - 2 * int(ringOutset);

const char* nameKey(std::size_t position)
{
    static constexpr std::array keys{QVKey("inspector.color.red"),    QVKey("inspector.color.amber"),
                                     QVKey("inspector.color.green"),  QVKey("inspector.color.blue"),
                                     QVKey("inspector.color.violet"), QVKey("inspector.color.black"),
                                     QVKey("inspector.color.white")};
    static_assert(keys.size() == swatchPalette.size());
    return keys.at(position);
}

class SwatchButton final : public QAbstractButton {
public:
    SwatchButton(std::uint32_t colorHex, const QString& name, QWidget* parent)
        : QAbstractButton(parent)
        , m_colorHex(colorHex)
    {
        setFixedSize(frameSide, frameSide);
        setCheckable(true);
        setToolTip(name);
        setAccessibleName(name);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect()).adjusted(ringOutset, ringOutset, -ringOutset, -ringOutset);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromHex(m_colorHex));
        painter.drawEllipse(face);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QVColor::border.resolve(this), 1));
        painter.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
        if (isChecked()) {
            const double inset = ringWidth / 2;
            painter.setPen(QPen(QVColor::text.resolve(this), ringWidth));
            painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
        }
        if (hasFocus())
            QVPainting::drawFocusRing(painter, *this, QRectF(rect()), frameSide / 2.0);
    }

private:
    std::uint32_t m_colorHex;
};

} // namespace

ColorSwatches::ColorSwatches(std::uint32_t selected, std::function<void(std::uint32_t)> onSelect, QWidget* parent)
    : QWidget(parent)
    , m_selected(selected)
    , m_onSelect(std::move(onSelect))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(faceSpacing);
    for (std::size_t position = 0; position < swatchPalette.size(); ++position) {
        const std::uint32_t colorHex = swatchPalette[position];
        auto* swatch = new SwatchButton(colorHex, QVLocalized(nameKey(position)), this);
        connect(swatch, &QAbstractButton::clicked, this, [this, colorHex] {
            m_onSelect(colorHex);
            setSelected(m_selected); // the ring follows the owner's answer, not the click
        });
        row->addWidget(swatch, 0, Qt::AlignVCenter);
        m_swatches.push_back(swatch);
    }
    row->addStretch(1);
    setSelected(selected);
}

void ColorSwatches::setSelected(std::uint32_t colorHex)
{
    m_selected = colorHex;
    for (std::size_t position = 0; position < m_swatches.size(); ++position)
        m_swatches[position]->setChecked(swatchPalette[position] == colorHex);
}

} // namespace qv
