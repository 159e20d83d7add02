#pragma once

#include "EnumText.h"

#include <QString>

#include <optional>

namespace qv {

// The interface language the user chose; stored by its code ("system", "zh-Hans", "en", "ja").
enum class ApplicationLanguage { system, simplifiedChinese, english, japanese };

template <>
struct EnumText<ApplicationLanguage> {
    static constexpr std::array cases{std::pair{ApplicationLanguage::system, "system"},
                                      std::pair{ApplicationLanguage::simplifiedChinese, "zh-Hans"},
                                      std::pair{ApplicationLanguage::english, "en"},
                                      std::pair{ApplicationLanguage::japanese, "ja"}};
};

// "settings.language.system" for the system's choice; each language in its own script.
QString displayName(ApplicationLanguage language);

// The code of the text tables the language selects; none for the system's choice.
std::optional<QString> tableLanguage(ApplicationLanguage language);

} // namespace qv
