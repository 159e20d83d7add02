#include "InspectorWidgets.h"

#include "ObjectInspectorContent.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLengths.h"
#include "QVLocalized.h"
#include "QVSurface.h"
#include "QVSwatchRow.h"
#include "QVSymbolButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace qv::InspectorWidgets {

OutlinedBox::OutlinedBox(QVDynamicColor outline, bool marksFocus)
    : QVSurface({QVColor::card, QVRadius::md, outline, QVBorder::regular})
    , m_marksFocus(marksFocus)
{
    if (!marksFocus)
        return;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
        if ((before && isAncestorOf(before)) || (now && isAncestorOf(now)))
            update();
    });
}

void OutlinedBox::paintEvent(QPaintEvent* event)
{
    QVSurface::paintEvent(event);
    // Where typing goes, however the control inside got the focus.
    const QWidget* focus = QApplication::focusWidget();
    if (!m_marksFocus || !focus || !isAncestorOf(focus))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QVFocusMark::paintRing(painter, *this, QRectF(rect()), QVRadius::md);
}

QVBoxLayout* panelLayout(QWidget* panel, int spacing)
{
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout* addSection(QBoxLayout* parent)
{
    auto* section = new QVBoxLayout;
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);
    parent->addLayout(section);
    return section;
}

QVBoxLayout* sectionLayout(QWidget* section)
{
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

void addHeaderRow(QBoxLayout* parent, QWidget* leading, QWidget* trailing)
{
    auto* row = new QHBoxLayout;
    row->addWidget(leading, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
    parent->addLayout(row);
}

QVLabel* addSliderRow(QBoxLayout* parent, QSlider* slider, const QString& name, const QString& title, int numberWidth,
                      QWidget* label)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    if (label)
        row->addWidget(label);
    slider->setObjectName(name);
    slider->setAccessibleName(title);
    row->addWidget(slider, 1);
    QVLabel* number = numberBox(numberWidth);
    number->setObjectName(name + QStringLiteral("Text"));
    row->addWidget(number);
    parent->addLayout(row);
    return number;
}

QVLabel* wrappedText(const QString& text, QVDynamicColor color)
{
    auto* label = new QVLabel(text, QVFont::meta(), color);
    label->setWordWrap(true);
    return label;
}

QVLabel* numberBox(int width)
{
    auto* label = new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QVSwatchRow* colorSwatches(std::uint32_t selected, std::function<void(std::uint32_t)> onSelect)
{
    static constexpr std::array names{QVKey("inspector.color.red"),    QVKey("inspector.color.amber"),
                                      QVKey("inspector.color.green"),  QVKey("inspector.color.blue"),
                                      QVKey("inspector.color.violet"), QVKey("inspector.color.black"),
                                      QVKey("inspector.color.white")};
    static_assert(names.size() == swatchPalette.size());
    std::vector<QVSwatchRow::Colour> palette;
    for (std::size_t position = 0; position < swatchPalette.size(); ++position)
        palette.push_back({swatchPalette[position], QVLocalized(names[position])});
    return new QVSwatchRow(palette, selected, std::move(onSelect));
}

QAbstractButton* deleteButton(const QString& help)
{
    return new QVSymbolButton(QStringLiteral("trash"), help,
                              {.symbolSize = 13, .color = QVColor::textSecondary, .frame = QSize(22, 22)});
}

QLineEdit* textField(const QString& accessibleName)
{
    auto* field = new QLineEdit;
    field->setFont(QVFont::text(12.5, QFont::Normal));
    field->setAccessibleName(accessibleName);
    return field;
}

void showText(QLineEdit& field, const QString& text)
{
    if (field.text() == text)
        return;
    const QSignalBlocker quiet(&field);
    field.setText(text);
}

} // namespace qv::InspectorWidgets
