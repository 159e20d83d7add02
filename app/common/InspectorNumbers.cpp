#include "InspectorNumbers.h"

#include "NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace qv {

namespace {

constexpr double largestWhole = 1e15;

double held(double value)
{
    return std::isnan(value) ? 0 : std::clamp(value, -largestWhole, largestWhole);
}

} // namespace

long long truncatedWhole(double value)
{
    return static_cast<long long>(std::trunc(held(value)));
}

long long roundedWhole(double value)
{
    return std::llround(held(value));
}

int confidencePercent(double confidence)
{
    return int(roundedWhole(std::clamp(held(confidence), 0.0, 1.0) * 100));
}

QString truncatedNumberText(double value)
{
    return integerText(truncatedWhole(value));
}

QString oneDecimalText(double value)
{
    // As printf's "%.1f" writes it (an exact tie such as 2.25 goes to the even digit), without its
    // dependence on the C locale.
    std::array<char, 32> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), held(value),
                                       std::chars_format::fixed, 1);
    return QString::fromLatin1(digits.data(), written.ptr - digits.data());
}

} // namespace qv
