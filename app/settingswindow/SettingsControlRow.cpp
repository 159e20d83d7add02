#include "SettingsControlRow.h"

#include "QVAccessibility.h"
#include "QVLabel.h"
#include "SettingsText.h"

#include <QBoxLayout>

namespace qv {

SettingsControlRow::SettingsControlRow(const QString& title, const QString& hint, int controlWidth, QWidget* control,
                                       QWidget* parent)
    : QWidget(parent)
    , m_control(control)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleLabel = new QVLabel(title, SettingsText::rowTitleFont(), QVColor::text);
    texts->addWidget(titleLabel);
    m_hint = SettingsText::hint(hint);
    texts->addWidget(m_hint);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    // Only once in the row: shown without a parent, it would flash up as a window of its own.
    m_hint->setVisible(!hint.isEmpty());

    // The control's column: exactly `controlWidth` wide (a strut of that width), the control at its
    // top. A layout, not a widget of its own, so that the title and the control are siblings: screen
    // readers find a control's label only there.
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addSpacerItem(new QSpacerItem(controlWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    // A control that grows fills the box; any other keeps its size at the box's trailing edge.
    if (control->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) {
        line->addWidget(control, 1);
    } else {
        line->addStretch(1);
        line->addWidget(control);
    }
    box->addLayout(line);
    row->addLayout(box);
    row->setAlignment(box, Qt::AlignTop);
    QVAccessibility::setLabel(*titleLabel, *control);
    setMinimumHeight(38);
}

void SettingsControlRow::setHint(const QString& hint)
{
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

} // namespace qv
