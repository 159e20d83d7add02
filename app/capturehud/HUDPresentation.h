#pragma once

#include "CaptureCoordinator.h"

#include <QString>

#include <array>

namespace qv {

// What the capture HUD shows for one moment of the capture engine: every text as its localisation
// key, every symbol by its symbol name, every colour by its role. The bar is drawn from this value
// alone, so its rules are tested without a display.
struct HUDPresentation {
    // The colours of the bar's dot and planning symbol.
    enum class Tint { muted, accent, faintWhite, green, yellow };

    // One entry of the menu; a separator has no key.
    struct MenuItem {
        QString key;
        bool enabled = false;

        bool isSeparator() const { return key.isEmpty(); }
        bool operator==(const MenuItem&) const = default;
    };

    Tint dot = Tint::muted;
    QString statusKey; // empty when idle
    QString stepCountText;
    int stepCount = 0; // what screen readers hear in words ("3 steps")
    QString intelligenceSymbol;
    Tint intelligenceTint = Tint::faintWhite;
    QString intelligenceHelpKey;
    QString pauseSymbol;
    // Whether the pause button and the menu's pause item resume (else they pause).
    bool resumes = false;
    // Pause and finish; everything but the live document is off while the capture finishes.
    bool buttonsEnabled = true;
    // Live document, separator, undo last step, pause or resume, separator, finish.
    std::array<MenuItem, 6> menu;

    static HUDPresentation of(CaptureCoordinator::State state, int stepCount,
                              CaptureCoordinator::IntelligenceState intelligence, bool canUndo);
    static HUDPresentation of(const CaptureCoordinator& coordinator);
};

} // namespace qv
