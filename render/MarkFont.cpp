#include "MarkFont.h"

#include <QStringList>

namespace qv {

QFont markFont(double pixelSize, const QPaintDevice& device)
{
    // The fonts the program installs rather than the desktop's interface font: a placed text's box is
    // 1.4 font sizes high and a badge's label box 1.3 for a label of 0.92, and a line that does not
    // fit is left out, so a taller interface font (the CJK sans fonts of some desktops are about 1.45)
    // would make every such text vanish. These are about 1.2 and look the same on every machine.
    // WenQuanYi holds Latin, Chinese and kana; IPAGothic the Japanese ideographs it lacks.
    static const QStringList families{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("IPAGothic")};
    QFont font;
    font.setFamilies(families);
    // Sizes are image pixels; Qt turns points into pixels at the device's resolution.
    const int dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 72;
    font.setPointSizeF(pixelSize * 72.0 / dpi);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace qv
