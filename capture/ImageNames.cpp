#include "ImageNames.h"

#include <QIcon>
#include <QRegularExpression>

namespace qv::ImageNames {

bool isImageName(const QString& text)
{
    static const QRegularExpression imageFile(
        QStringLiteral(R"(^\S*\.(png|svgz?|jpe?g|gif|ico|xpm|bmp|webp|tiff?|avif)$)"),
        QRegularExpression::CaseInsensitiveOption);
    // The icon naming of freedesktop themes: lower-case words joined by hyphens.
    static const QRegularExpression iconShape(QStringLiteral(R"(^[a-z0-9]+(-[a-z0-9]+)+$)"));
    const QString trimmed = text.trimmed();
    if (imageFile.match(trimmed).hasMatch())
        return true;
    if (!iconShape.match(trimmed).hasMatch())
        return false;
    // Symbolic icons say so in their name; a hyphenated word ("e-mail") is a word unless a theme
    // has an icon of that name.
    return trimmed.endsWith(QLatin1String("-symbolic")) || QIcon::hasThemeIcon(trimmed);
}

} // namespace qv::ImageNames
