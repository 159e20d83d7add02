#include "QVSwatchRow.h"

#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVRadioGroup.h"
#include "QVSwatch.h"

#include <QHBoxLayout>

namespace qv {

namespace {

// The faces stand 8 points apart; each dot keeps the focus mark's room around its face.
constexpr int faceSpacing = 8 - 2 * int(QVFocusMark::margin);

} // namespace

QVSwatchRow::QVSwatchRow(const std::vector<Colour>& palette, std::uint32_t selected,
                         std::function<void(std::uint32_t)> onSelect, QWidget* parent)
    : QWidget(parent)
    , m_palette(palette)
    , m_selected(selected)
    , m_onSelect(std::move(onSelect))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(faceSpacing);
    auto* choices = new QVRadioGroup(this); // one Tab stop; the arrows go from colour to colour
    for (const Colour& colour : m_palette) {
        auto* swatch = new QVSwatch(colorFromHex(colour.rgb), colour.name, QVSwatch::Shape::dot, this);
        const std::uint32_t rgb = colour.rgb;
        connect(swatch, &QAbstractButton::clicked, this, [this, rgb] {
            m_onSelect(rgb);
            setSelected(m_selected); // the ring follows the owner's answer, not the click
        });
        choices->add(swatch);
        row->addWidget(swatch, 0, Qt::AlignVCenter);
        m_swatches.push_back(swatch);
    }
    row->addStretch(1);
    setSelected(selected);
}

void QVSwatchRow::setSelected(std::uint32_t rgb)
{
    m_selected = rgb;
    for (std::size_t position = 0; position < m_swatches.size(); ++position)
        m_swatches[position]->setChecked(m_palette[position].rgb == rgb);
}

QAbstractButton* QVSwatchRow::swatch(std::size_t position) const
{
    return m_swatches.at(position);
}

} // namespace qv
