#pragma once

#include "BrandKit.h"

#include <QtGlobal>

#include <cstdint>

// The content checks of a shared brand preset, also used to refuse a brand kit before the settings
// take it over.
namespace qv::SharedBrandPresetValidation {

inline constexpr std::int64_t currentSchemaVersion = 1;
inline constexpr qsizetype maximumNameCharacters = 200;
inline constexpr qsizetype maximumFooterCharacters = 1000;
inline constexpr qsizetype maximumLogoBytes = 5'242'880;

// Throws SharedBrandPresetError for the first check that fails, in this order: the schema version
// is 1; the name and footer are within their limits (user-perceived characters, counted untrimmed);
// the accent passes BrandKit::isValidHex; a logo is at most maximumLogoBytes; a logo begins with
// the PNG signature. Nothing is trimmed or changed.
void validate(std::int64_t schemaVersion, const BrandKit& kit);

} // namespace qv::SharedBrandPresetValidation
