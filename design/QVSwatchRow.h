#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractButton;

namespace qv {

class QVSwatch;

// A row of colour dots (QVSwatch), at the leading edge, the colours 8 points apart. The dot whose
// colour equals the selected one in all its bits wears a ring; a colour outside the palette marks
// none. Pressing a dot hands its colour to `onSelect`; what is selected changes only through
// setSelected, so a choice the owner refuses leaves the ring where it was. The dots are radio
// buttons, one Tab stop moved by the arrow keys (QVRadioGroup).
class QVSwatchRow : public QWidget {
    Q_OBJECT

public:
    struct Colour {
        std::uint32_t rgb; // 0xRRGGBB
        QString name;
    };

    QVSwatchRow(const std::vector<Colour>& palette, std::uint32_t selected,
                std::function<void(std::uint32_t)> onSelect, QWidget* parent = nullptr);

    std::uint32_t selected() const { return m_selected; }
    void setSelected(std::uint32_t rgb);
    // The dot of each colour, in palette order.
    QAbstractButton* swatch(std::size_t position) const;

private:
    std::vector<Colour> m_palette;
    std::uint32_t m_selected;
    std::function<void(std::uint32_t)> m_onSelect;
    std::vector<QVSwatch*> m_swatches;
};

} // namespace qv
