#include "DocumentBranding.h"

#include "UnicodeText.h"

#include <QBuffer>
#include <QImageReader>

namespace qv::DocumentBranding {

bool hasLogo(const BrandKit& brand)
{
    return logoImage(brand).has_value();
}

std::optional<QImage> logoImage(const BrandKit& brand)
{
    if (!brand.logoPNG || brand.logoPNG->isEmpty())
        return std::nullopt;
    QByteArray bytes = *brand.logoPNG;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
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
