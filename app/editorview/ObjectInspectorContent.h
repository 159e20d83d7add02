#pragma once

#include "Annotation.h"
#include "CaptureStep.h"

#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

namespace qv {

class EditorModel;

// The colours offered for marks, the style of new marks and the click highlight, in display order:
// red (the default), amber, green, blue, violet, near black, white.
inline constexpr std::array<std::uint32_t, 7> swatchPalette{0xEC3013, 0xF5A524, 0x17A34A, 0x2563EB,
                                                            0x7C3AED, 0x201E1D, 0xFFFFFF};

// A slider's range and where its thumb stands: the stored value held within the range (the number
// beside it shows the stored value as it is).
struct SliderSetting {
    double lower = 0;
    double upper = 1;
    double value = 0;

    static SliderSetting clamped(double lower, double upper, double stored);
    bool operator==(const SliderSetting&) const = default;
};

// The weight of marks: whole numbers from 2 to 24.
inline constexpr int minimumMarkLineWidth = 2;
inline constexpr int maximumMarkLineWidth = 24;
// Where the weight slider's thumb stands for a stored width: the nearest whole width within range.
int lineWidthSliderPosition(double lineWidth);

// Nothing selected on the canvas: the style the next drawn mark takes.
struct NewMarkStyleContent {
    std::uint32_t colorHex = 0;
    double lineWidth = 0;
    QString lineWidthText;

    bool operator==(const NewMarkStyleContent&) const = default;
};

// The selected mark, as it was when drawn; edits find it again by its id.
struct MarkContent {
    struct TextField {
        QString label;       // "Number" for a badge, "Text" for a text mark
        QString placeholder; // a badge's number as the picture shows it while the text is empty
        std::optional<QString> hint;
    };

    QUuid stepID;
    Annotation mark;
    QString header;
    std::optional<TextField> textField; // text marks and badges
    std::optional<SliderSetting> fontSize;
    QString fontSizeText;
    bool awaitsPrivacyReview = false; // a proposed redaction not yet confirmed
    bool showsLineWidth = false;
    QString lineWidthText;
    bool showsFill = false;

    bool operator==(const MarkContent&) const = default;
};

// The click highlight of the selected step: colour, size shown as a diameter in screen points,
// weight in points with one decimal. Sizes are stored in image pixels.
struct ClickHighlightContent {
    QUuid stepID;
    std::uint32_t colorHex = 0;
    double scale = 1; // image pixels per point, at least 0.01
    SliderSetting radius;
    QString diameterText;
    SliderSetting lineWidth;
    QString lineWidthText;
    bool isEditable = false; // shown on the picture; otherwise the controls change nothing

    bool operator==(const ClickHighlightContent&) const = default;
};

using ObjectInspectorContent = std::variant<NewMarkStyleContent, MarkContent, ClickHighlightContent>;

// The click highlight while it is selected (and a step is), else the selected mark, else the style of
// new marks.
ObjectInspectorContent objectInspectorContent(const EditorModel& model);

ClickHighlightContent clickHighlightContent(const CaptureStep& step);

// The number a badge shows while its text is empty: its place among the badges of the selected step,
// "1" when it is not found there.
QString autoBadgeNumber(const EditorModel& model, const QUuid& markID);

} // namespace qv
