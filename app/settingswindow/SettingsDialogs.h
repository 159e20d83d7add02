#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

// The dialogs of the settings window, each answering the user's choice or none when the user
// cancels. Tests hand in their own answers.
struct SettingsDialogs {
    // A folder for the library, starting in `current`.
    std::function<std::optional<QString>(QWidget* parent, const QString& current)> chooseLibraryFolder{};
    // An image for the brand logo.
    std::function<std::optional<QString>(QWidget* parent)> chooseLogo{};
    // Where to save a brand preset, proposing `fileName`.
    std::function<std::optional<QString>(QWidget* parent, const QString& fileName)> choosePresetDestination{};
    // A brand preset to read.
    std::function<std::optional<QString>(QWidget* parent)> choosePresetSource{};
    // An opaque colour, starting from `current`.
    std::function<std::optional<QColor>(QWidget* parent, const QColor& current)> chooseColor{};

    // The desktop's modal dialogs.
    static SettingsDialogs standard();
};

} // namespace qv
