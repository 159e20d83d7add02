#include "PageDensity.h"

#include "DisplayName.h"

namespace qv {

QString displayName(PageDensity density)
{
    static constexpr std::array keys{std::pair{PageDensity::onePerPage, QVKey("density.onePerPage")},
                                     std::pair{PageDensity::compact, QVKey("density.compact")}};
    return localizedName(keys, density);
}

QString summary(PageDensity density)
{
    static constexpr std::array keys{std::pair{PageDensity::onePerPage, QVKey("density.onePerPage.summary")},
                                     std::pair{PageDensity::compact, QVKey("density.compact.summary")}};
    return localizedName(keys, density);
}

} // namespace qv
