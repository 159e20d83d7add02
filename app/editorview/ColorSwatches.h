#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractButton;

namespace qv {

// The row of colour swatches of the palette (swatchPalette), at the leading edge. The swatch whose
// colour equals `selected` in all its bits wears a ring; a colour outside the palette marks none.
// Pressing a swatch hands its colour to `onSelect`; what is selected changes only through
// setSelected, so a choice the owner refuses leaves the ring where it was.
class ColorSwatches final : public QWidget {
    Q_OBJECT
public:
    ColorSwatches(std::uint32_t selected, std::function<void(std::uint32_t)> onSelect, QWidget* parent = nullptr);

    std::uint32_t selected() const { return m_selected; }
    void setSelected(std::uint32_t colorHex);
    // The swatch of each palette colour, in palette order.
    QAbstractButton* swatch(std::size_t position) const { return m_swatches.at(position); }

    static constexpr double faceSide = 18;

private:
    std::uint32_t m_selected;
    std::function<void(std::uint32_t)> m_onSelect;
    std::vector<QAbstractButton*> m_swatches;
};

} // namespace qv
