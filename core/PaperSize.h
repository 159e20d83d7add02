#pragma once

#include "EnumText.h"

#include <QLocale>
#include <QSizeF>
#include <QString>

namespace qv {

// Page sizes of an exported PDF.
enum class PaperSize { a4, letter };

template <>
struct EnumText<PaperSize> {
    static constexpr std::array cases{std::pair{PaperSize::a4, "a4"}, std::pair{PaperSize::letter, "letter"}};
};

QString displayName(PaperSize paper); // "paper." + case name
QSizeF points(PaperSize paper);       // portrait, in PDF points (1/72 inch)

// Letter where that is the usual paper (the United States, Canada, Mexico, the Philippines,
// Chile, Colombia, Costa Rica, Guatemala, Venezuela), A4 everywhere else and for a locale without
// a territory. Reads the system locale at each call unless given a territory.
PaperSize localeDefaultPaperSize(QLocale::Territory territory = QLocale::system().territory());

} // namespace qv
