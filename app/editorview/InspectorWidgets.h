#pragma once

#include "QVColor.h"
#include "QVSurface.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QBoxLayout;
class QLineEdit;
class QSlider;
class QVBoxLayout;

namespace qv {

class QVLabel;
class QVSwatchRow;

// Building blocks shared by the inspectors.
namespace InspectorWidgets {

// A box on the card colour with corners of radius 7 and a 1-point outline inside its edge. A box
// around a frameless text editor (`marksFocus`) shows the focus mark while the editor has the focus.
class OutlinedBox final : public QVSurface {
public:
    explicit OutlinedBox(QVDynamicColor outline, bool marksFocus = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_marksFocus;
};

// The stack of one inspector's content: 16 points of padding on every side.
QVBoxLayout* panelLayout(QWidget* panel, int spacing);
// A group of controls under its section label, 8 points apart, added to `parent`; or laid into a
// widget of its own, so that it can be shown or left out as a whole.
QVBoxLayout* addSection(QBoxLayout* parent);
QVBoxLayout* sectionLayout(QWidget* section);
// A row with `leading` at the leading edge and `trailing` at the trailing edge, centred vertically.
void addHeaderRow(QBoxLayout* parent, QWidget* leading, QWidget* trailing);
// A slider filling a row, 12 points from its number (numberBox of `numberWidth`), after `label` when
// one is given. The slider is named `name` and announced as `title`; the number is named `name`
// followed by "Text".
QVLabel* addSliderRow(QBoxLayout* parent, QSlider* slider, const QString& name, const QString& title, int numberWidth,
                      QWidget* label = nullptr);
// A note or hint in the meta font, wrapped over as many lines as it needs.
QVLabel* wrappedText(const QString& text, QVDynamicColor color);
// A number beside a slider: meta font, secondary colour, right-aligned in a box `width` points wide.
QVLabel* numberBox(int width);
// The row of the palette's colour swatches (swatchPalette), each named by its colour; see QVSwatchRow.
QVSwatchRow* colorSwatches(std::uint32_t selected, std::function<void(std::uint32_t)> onSelect);
// The borderless trash button of a canvas object, named by its help text.
QAbstractButton* deleteButton(const QString& help);
// A one-line field in the system font at 12.5 points.
QLineEdit* textField(const QString& accessibleName);
// Shows the text without reporting an edit and, when it is already shown, without moving the cursor.
void showText(QLineEdit& field, const QString& text);

} // namespace InspectorWidgets

} // namespace qv
