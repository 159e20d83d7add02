#include "SharedBrandPresetError.h"

#include "QVLocalized.h"

namespace qv {

SharedBrandPresetError SharedBrandPresetError::unsupportedSchema(std::int64_t version)
{
    SharedBrandPresetError error(Kind::unsupportedSchema);
    error.m_schemaVersion = version;
    return error;
}

QString SharedBrandPresetError::errorDescription() const
{
    switch (m_kind) {
    case Kind::unsupportedSchema: return QVLocalized("brandPreset.error.unsupportedSchema", m_schemaVersion);
    case Kind::invalidFile: return QVLocalized("brandPreset.error.invalidFile");
    case Kind::textTooLong: return QVLocalized("brandPreset.error.textTooLong");
    case Kind::invalidAccent: return QVLocalized("brandPreset.error.invalidAccent");
    case Kind::logoTooLarge: return QVLocalized("brandPreset.error.logoTooLarge");
    case Kind::invalidLogo: return QVLocalized("brandPreset.error.invalidLogo");
    case Kind::invalidDestination: return QVLocalized("brandPreset.error.invalidDestination");
    }
    return {};
}

} // namespace qv
