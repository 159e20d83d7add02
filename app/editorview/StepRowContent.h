#pragma once

#include "QVColor.h"

#include <QString>

#include <optional>

namespace qv {

struct CaptureStep;

// What one row of the step list shows, worked out without drawing. A captured step shows its
// number, thumbnail, title and the count of its marks; a note or section its symbol, its text (or
// a placeholder) and the name of its kind. A skipped step is muted and struck through.
struct StepRowContent {
    enum class Form { capturedStep, textBlock };

    Form form = Form::capturedStep;
    QString number{};       // the step's number, empty without one (the box stays)
    QString symbol{};       // text blocks: the symbol standing where a number stands
    QString text{};         // the title, or for a text block its display text
    QVDynamicColor textColor{};
    bool isBold = false;    // a section's text
    bool isStruckThrough = false;
    QString detail{};       // the mark count or the kind's name; empty for none

    static StepRowContent of(std::optional<int> ordinal, const CaptureStep& step);

    bool operator==(const StepRowContent&) const = default;
};

} // namespace qv
