#include "SettingsGroup.h"

#include "QVSectionLabel.h"
#include "QVSurface.h"

#include <QBoxLayout>

namespace qv {

SettingsGroup::SettingsGroup(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* label = new QVSectionLabel(title);
    label->setContentsMargins(4, 0, 0, 0);
    column->addWidget(label);
    m_card = new QVSurface(QVSurface::card(10));
    m_card->setAccessibleName(title);
    m_items = new QVBoxLayout(m_card);
    m_items->setContentsMargins(16, 16, 16, 16);
    m_items->setSpacing(12);
    column->addWidget(m_card);
}

void SettingsGroup::addWidget(QWidget* item)
{
    m_items->addWidget(item);
}

void SettingsGroup::addLayout(QLayout* items)
{
    m_items->addLayout(items);
}

} // namespace qv
