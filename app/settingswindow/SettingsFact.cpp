#include "SettingsFact.h"

#include "QVLabel.h"
#include "SettingsText.h"

#include <QBoxLayout>

namespace qv {

SettingsFact::SettingsFact(const QString& systemImage, const QString& title, const QString& detail,
                           QVDynamicColor tint, QWidget* parent)
    : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(12);
    m_symbolBox = new QWidget;
    m_symbolBox->setFixedWidth(16);
    auto* centred = new QHBoxLayout(m_symbolBox);
    centred->setContentsMargins(0, 2, 0, 0);
    centred->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_row->addWidget(m_symbolBox, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QVLabel(QString(), SettingsText::inputFont(), QVColor::text);
    m_title->setWordWrap(true);
    m_detail = SettingsText::hint(QString());
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    m_row->addLayout(texts, 1);
    setMinimumHeight(34);
    setContent(systemImage, title, detail, tint);
}

void SettingsFact::setContent(const QString& systemImage, const QString& title, const QString& detail,
                              QVDynamicColor tint)
{
    delete m_symbol;
    m_systemImage = systemImage;
    m_symbol = new QVSymbolView(systemImage, 12, tint);
    m_symbolBox->layout()->addWidget(m_symbol);
    m_title->setText(title);
    m_detail->setText(detail);
    setAccessibleName(title);
    setAccessibleDescription(detail);
}

QString SettingsFact::title() const
{
    return m_title->text();
}

} // namespace qv
