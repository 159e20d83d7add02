#include "SettingsControlRow.h"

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

    auto* box = new QWidget;
    box->setFixedWidth(controlWidth);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // A control that grows fills the box; any other keeps its size at the box's trailing edge.
    if (control->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) {
        boxLayout->addWidget(control, 1, Qt::AlignTop);
    } else {
        boxLayout->addStretch(1);
        boxLayout->addWidget(control, 0, Qt::AlignTop);
    }
    row->addWidget(box, 0, Qt::AlignTop);
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(title);
    titleLabel->setBuddy(control);
    setMinimumHeight(38);
}

void SettingsControlRow::setHint(const QString& hint)
{
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

} // namespace qv
