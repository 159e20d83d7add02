#include "MarkFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace qv {

namespace {

QStringList markFontFamilies()
{
    // The interface font first; characters it lacks come from the CJK fonts the program installs.
    static const QStringList families{
        QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(),
        QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("IPAGothic"),
    };
    return families;
}

} // namespace

QFont markFont(double pixelSize, const QPaintDevice& device)
{
    QFont font;
    font.setFamilies(markFontFamilies());
    // Sizes are image pixels; Qt turns points into pixels at the device's resolution.
    const int dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 72;
    font.setPointSizeF(pixelSize * 72.0 / dpi);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace qv
