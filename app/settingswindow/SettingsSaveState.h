#pragma once

#include "QVColor.h"

#include <QString>

#include <optional>

namespace qv {

// What the settings window's status line says about the settings: nothing happened yet (idle), a
// setting changed and was written at once (changed), Save confirmed that everything is on disk
// (saved), a section went back to its defaults (reset), or saving failed (failed).
enum class SettingsSaveState { idle, changed, saved, reset, failed };

// The status line of a state: an optional symbol before the text, in one colour; only the idle
// hint is drawn in the small metadata font.
struct SettingsStatusLine {
    std::optional<QString> symbol;
    QString text;
    QVDynamicColor color;
    bool usesMetaFont = false;
};

SettingsStatusLine statusLine(SettingsSaveState state);

} // namespace qv
