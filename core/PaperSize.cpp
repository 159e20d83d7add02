#include "PaperSize.h"

#include "DisplayName.h"

#include <algorithm>

namespace qv {

QString displayName(PaperSize paper)
{
    static constexpr std::array keys{std::pair{PaperSize::a4, QVKey("paper.a4")},
                                     std::pair{PaperSize::letter, QVKey("paper.letter")}};
    return localizedName(keys, paper);
}

QSizeF points(PaperSize paper)
{
    return paper == PaperSize::letter ? QSizeF(612, 792) : QSizeF(595.28, 841.89);
}

PaperSize localeDefaultPaperSize(QLocale::Territory territory)
{
    static constexpr std::array letterTerritories{QLocale::UnitedStates, QLocale::Canada,    QLocale::Mexico,
                                                  QLocale::Philippines,  QLocale::Chile,     QLocale::Colombia,
                                                  QLocale::CostaRica,    QLocale::Guatemala, QLocale::Venezuela};
    return std::find(letterTerritories.begin(), letterTerritories.end(), territory) != letterTerritories.end()
               ? PaperSize::letter
               : PaperSize::a4;
}

} // namespace qv
