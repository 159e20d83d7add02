#pragma once

#include <QWidget>

namespace qv {

class AppSettings;
class QVSwitch;

// A switch row: the title above its hint at the left, the switch at the right, level with the
// title. At least 36 points high; a long hint makes it taller.
class SettingsToggle : public QWidget {
    Q_OBJECT

public:
    SettingsToggle(const QString& title, const QString& hint, QWidget* parent = nullptr);

    QVSwitch* toggle() const { return m_switch; }
    bool isOn() const;

    // Keeps the switch and a flag of the settings in step: the switch shows the flag, follows
    // every announcement of it, and a flip by the user writes it.
    void bind(AppSettings& settings, bool (AppSettings::*read)() const, void (AppSettings::*write)(bool),
              void (AppSettings::*announce)(bool));

private:
    QVSwitch* m_switch;
};

} // namespace qv
