#include "SettingsToggle.h"

#include "AppSettings.h"
#include "QVLabel.h"
#include "QVSwitch.h"
#include "SettingsText.h"

#include <QBoxLayout>
#include <QSignalBlocker>

namespace qv {

SettingsToggle::SettingsToggle(const QString& title, const QString& hint, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QVLabel(title, SettingsText::rowTitleFont(), QVColor::text));
    texts->addWidget(SettingsText::hint(hint));
    row->addLayout(texts, 1);
    m_switch = new QVSwitch;
    m_switch->setAccessibleName(title);
    m_switch->setAccessibleDescription(hint);
    row->addWidget(m_switch, 0, Qt::AlignTop);
    setMinimumHeight(36);
}

bool SettingsToggle::isOn() const
{
    return m_switch->isChecked();
}

void SettingsToggle::bind(AppSettings& settings, bool (AppSettings::*read)() const, void (AppSettings::*write)(bool),
                          void (AppSettings::*announce)(bool))
{
    m_switch->setChecked((settings.*read)());
    connect(&settings, announce, m_switch, [this](bool on) {
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(on);
    });
    connect(m_switch, &QAbstractButton::toggled, &settings, [&settings, write](bool on) { (settings.*write)(on); });
}

} // namespace qv
