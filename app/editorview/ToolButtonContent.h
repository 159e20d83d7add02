#pragma once

#include "QVToolTipBubble.h"
#include "editor/EditorTool.h"

#include <QString>

#include <optional>

namespace qv {

// The texts and symbol of a palette button: a tool's own unless given. Undo and redo have no tool
// and give their own symbol and texts.
struct ToolButtonContent {
    std::optional<EditorTool> tool{};
    std::optional<QString> systemImage{};
    std::optional<QString> title{};
    std::optional<QString> description{};

    QString symbol() const;
    QVToolTipContent toolTipDescriptor() const;
    // The button's tool tip: the given title; else the tool's name, a space and its letter.
    QString helpText() const;
};

} // namespace qv
