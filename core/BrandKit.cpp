#include "BrandKit.h"

#include "UnicodeText.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

QString twoHexDigits(double component)
{
    const int value = int(std::round(component * 255));
    return QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

} // namespace

const BrandKit& BrandKit::unbranded()
{
    static const BrandKit kit{};
    return kit;
}

bool BrandKit::isConfigured() const
{
    return !name.isEmpty() || !accentHex.isEmpty() || logoPNG.has_value() || !footerNote.isEmpty();
}

std::optional<ColorComponents> BrandKit::components(QStringView hex)
{
    QString digits = UnicodeText::trimmed(hex);
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    if (digits.size() == 3) {
        QString doubled;
        for (const QChar digit : digits)
            doubled.append(digit).append(digit);
        digits = doubled;
    }
    if (digits.size() != 6)
        return std::nullopt;
    const uint value = digits.toUInt(nullptr, 16);
    return ColorComponents{.red = double((value >> 16) & 0xFF) / 255,
                           .green = double((value >> 8) & 0xFF) / 255,
                           .blue = double(value & 0xFF) / 255};
}

bool BrandKit::isValidHex(QStringView hex)
{
    return UnicodeText::isBlank(hex) || components(hex).has_value();
}

ColorComponents BrandKit::accentComponents() const
{
    if (const auto parsed = components(accentHex))
        return *parsed;
    return *components(QString::fromLatin1(defaultAccentHex));
}

QString BrandKit::accentCSSHex() const
{
    const ColorComponents accent = accentComponents();
    return QStringLiteral("#") + twoHexDigits(accent.red) + twoHexDigits(accent.green) + twoHexDigits(accent.blue);
}

bool BrandKit::operator==(const BrandKit& other) const
{
    return UnicodeText::canonicallyEqual(name, other.name) && UnicodeText::canonicallyEqual(accentHex, other.accentHex)
        && logoPNG == other.logoPNG && UnicodeText::canonicallyEqual(footerNote, other.footerNote);
}

} // namespace qv
