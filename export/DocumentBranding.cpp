#include "DocumentBranding.h"

#include "ImageDecoding.h"
#include "UnicodeText.h"

namespace qv::DocumentBranding {

bool hasLogo(const BrandKit& brand)
{
    return logoImage(brand).has_value();
}

std::optional<QImage> logoImage(const BrandKit& brand)
{
    if (!brand.logoPNG)
        return std::nullopt;
    return ImageDecoding::decodeImage(*brand.logoPNG);
}

QString brandDisplayName(QStringView name, bool hasLogo)
{
    QString trimmed = UnicodeText::trimmed(name);
    if (!trimmed.isEmpty())
        return trimmed;
    return hasLogo ? QString() : QStringLiteral("Quillora");
}

QString watermarkDisplayText(QStringView configured, QStringView brandName, bool hasLogo)
{
    QString trimmed = UnicodeText::trimmed(configured);
    if (!trimmed.isEmpty())
        return trimmed;
    return brandDisplayName(brandName, hasLogo);
}

} // namespace qv::DocumentBranding
