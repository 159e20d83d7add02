#pragma once

#include "CaptureStep.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace qv {

// The framing section of a captured step: framing around the action on or off, and while it is on
// either its tightness or the size of the author's manual crop; and the click highlight's switch.
struct FramingContent {
    static constexpr std::int64_t loosest = 1;
    static constexpr std::int64_t tightest = 5;

    enum class Detail { none, tightness, manualCrop };

    bool isFramed = false;
    QString stateText;
    Detail detail = Detail::none;
    std::int64_t tightness = 3; // as stored, also outside 1 to 5
    bool canLoosen = false;
    bool canTighten = false;
    QString cropSizeText; // the manual crop's whole pixels, width first
    bool showsClickHighlight = false;
    bool canSwitchClickHighlight = false; // only a step with an action point has a highlight to show

    bool operator==(const FramingContent&) const = default;
};

FramingContent framingContent(const CaptureStep& step);

// The tightness one stepper click away from `tightness`, kept within 1 to 5.
std::int64_t steppedTightness(std::int64_t tightness, int direction);

// Where and when a step was captured: application, control, label and time.
struct CaptureInfoRow {
    QString label;
    QString value;
    bool operator==(const CaptureInfoRow&) const = default;
};

std::vector<CaptureInfoRow> captureInfoRows(const CaptureStep& step);

// The time of day of a capture in the user's time zone, "HH:mm:ss" on a 24-hour clock, no date.
QString captureTimeText(const QDateTime& capturedAt);

} // namespace qv
