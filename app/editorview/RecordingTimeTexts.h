#pragma once

#include <QString>

namespace qv {

// Times of a screen recording as the editor shows them. Seconds are rounded to the nearest whole
// second, halves away from zero; a time below zero or not a number reads as zero, and one beyond
// any real recording is held to a bound, so a damaged manifest never overflows the arithmetic.

// "MM:SS" with the minutes not carried into hours (3725 s read "62:05"): the recording's length.
QString recordingDurationText(double seconds);

// "MM:SS" below an hour, "H:MM:SS" from an hour on (3725 s read "1:02:05"): times on the timeline.
QString timeText(double seconds);

} // namespace qv
