#include "linux/AccessibilitySettings.h"

#include <gtest/gtest.h>

using qv::AccessibilitySettings::Command;

TEST(AccessibilitySettings, PicksTheInstalledSettingsProgramOfTheDesktop)
{
    struct Case {
        QString desktop;
        QStringList installed;
        std::optional<Command> expected;
    };
    const QStringList all{"gnome-control-center", "systemsettings", "systemsettings5", "xfce4-accessibility-settings",
                          "mate-at-properties"};
    const Case cases[] = {
        {"GNOME", all, Command{"gnome-control-center", {"universal-access"}}},
        {"ubuntu:GNOME", all, Command{"gnome-control-center", {"universal-access"}}},
        {"KDE", all, Command{"systemsettings", {"kcm_access"}}},
        {"KDE", {"systemsettings5"}, Command{"systemsettings5", {"kcm_access"}}},
        {"xfce", all, Command{"xfce4-accessibility-settings", {}}},
        {"MATE", all, Command{"mate-at-properties", {}}},
        {"GNOME", {}, std::nullopt},     // the desktop's program is not installed
        {"Hyprland", all, std::nullopt}, // unknown desktop
        {"", all, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = qv::AccessibilitySettings::command(
            c.desktop, [&](const QString& program) { return c.installed.contains(program); });
        EXPECT_EQ(found, c.expected) << c.desktop.toStdString() << " with " << c.installed.join(',').toStdString();
    }
}
