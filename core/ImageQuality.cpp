#include "ImageQuality.h"

#include "DisplayName.h"

namespace qv {

QString displayName(ImageQuality quality)
{
    static constexpr std::array keys{std::pair{ImageQuality::standard, QVKey("quality.standard")},
                                     std::pair{ImageQuality::high, QVKey("quality.high")}};
    return localizedName(keys, quality);
}

QString summary(ImageQuality quality)
{
    static constexpr std::array keys{std::pair{ImageQuality::standard, QVKey("quality.standard.summary")},
                                     std::pair{ImageQuality::high, QVKey("quality.high.summary")}};
    return localizedName(keys, quality);
}

double maxPixel(ImageQuality quality)
{
    return quality == ImageQuality::high ? 1600 : 900;
}

} // namespace qv
