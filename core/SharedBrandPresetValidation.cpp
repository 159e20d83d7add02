#include "SharedBrandPresetValidation.h"

#include "SharedBrandPresetError.h"
#include "UnicodeText.h"

namespace qv::SharedBrandPresetValidation {

void validate(std::int64_t schemaVersion, const BrandKit& kit)
{
    using Kind = SharedBrandPresetError::Kind;
    if (schemaVersion != currentSchemaVersion)
        throw SharedBrandPresetError::unsupportedSchema(schemaVersion);
    if (UnicodeText::graphemeCount(kit.name) > maximumNameCharacters
        || UnicodeText::graphemeCount(kit.footerNote) > maximumFooterCharacters)
        throw SharedBrandPresetError(Kind::textTooLong);
    if (!BrandKit::isValidHex(kit.accentHex))
        throw SharedBrandPresetError(Kind::invalidAccent);
    if (kit.logoPNG) {
        if (kit.logoPNG->size() > maximumLogoBytes)
            throw SharedBrandPresetError(Kind::logoTooLarge);
        if (!kit.logoPNG->startsWith(QByteArrayView("\x89PNG\r\n\x1A\n", 8)))
            throw SharedBrandPresetError(Kind::invalidLogo);
    }
}

} // namespace qv::SharedBrandPresetValidation
