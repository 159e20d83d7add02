#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

// The dialogs of the settings window. The file dialogs answer later, through `done`, with the
// user's choice or none when the user cancels; the colour dialog answers at once. Tests hand in
// their own answers.
struct SettingsDialogs {
    using Done = std::function<void(std::optional<QString>)>;

    // A folder for the library, starting in `current`.
    std::function<void(QWidget* parent, const QString& current, Done done)> chooseLibraryFolder{};
    // An image for the brand logo.
    std::function<void(QWidget* parent, Done done)> chooseLogo{};
    // Where to save a brand preset, proposing `fileName`.
    std::function<void(QWidget* parent, const QString& fileName, Done done)> choosePresetDestination{};
    // A brand preset to read.
    std::function<void(QWidget* parent, Done done)> choosePresetSource{};
    // An opaque colour, starting from `current`.
    std::function<std::optional<QColor>(QWidget* parent, const QColor& current)> chooseColor{};

    // The desktop's file chooser and Qt's colour dialog.
    static SettingsDialogs standard();
};

} // namespace qv
