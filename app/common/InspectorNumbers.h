#pragma once

#include <QString>

namespace qv {

// The numbers the inspectors show. Sizes come from a guide's manifest, which may hold any double
// (an imported package above all): a value that is not a number counts as 0 and magnitudes are held
// at 10^15, so no conversion to an integer overflows.

// The whole part of the value (6.7 is 6).
long long truncatedWhole(double value);
// The nearest whole number, halves away from zero (44.5 is 45).
long long roundedWhole(double value);
// A confidence from 0 to 1 as a whole percentage, halves away from zero (0.125 is 13).
int confidencePercent(double confidence);

// "%lld" of the value with its fraction dropped.
QString truncatedNumberText(double value);
// "%.1f" of the value (2.25 is "2.2").
QString oneDecimalText(double value);

} // namespace qv
