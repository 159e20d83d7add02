#include "QVTagTone.h"

#include <unicode/ustring.h>

#include <cstdint>

namespace qv {
namespace {

// teal, blue, amber, green, rose, violet
constexpr std::array<QVTagTone, 6> tones = {{
    {QVColor::dynamic(0x196B63, 0x7EDDD2), QVColor::dynamic(0xE0F3F0, 0x203734), QVColor::dynamic(0x9BCFC8, 0x35625C)},
    {QVColor::dynamic(0x28639B, 0x8DC4FF), QVColor::dynamic(0xE3EEF8, 0x203345), QVColor::dynamic(0xA8C8E5, 0x355A7A)},
    {QVColor::dynamic(0x805C12, 0xF1C56A), QVColor::dynamic(0xF5ECD7, 0x3A3020), QVColor::dynamic(0xD8BF83, 0x6D572C)},
    {QVColor::dynamic(0x3E762F, 0x93D581), QVColor::dynamic(0xE7F2E2, 0x253923), QVColor::dynamic(0xB2D3A7, 0x466B3E)},
    {QVColor::dynamic(0x8A496A, 0xE7A0C3), QVColor::dynamic(0xF4E6ED, 0x3D2732), QVColor::dynamic(0xDBB4C8, 0x70465A)},
    {QVColor::dynamic(0x66538D, 0xBDAAE9), QVColor::dynamic(0xECE8F5, 0x302A3D), QVColor::dynamic(0xC6B9DF, 0x554873)},
}};

// Locale-independent full lower-casing of each code point on its own: no trimming, no
// normalisation, no context (a final capital sigma becomes the ordinary small sigma), and the sharp s
// stays as it is (case folding would turn it into "ss" and give "Straße" the tone of "STRASSE").
QByteArray lowerCasedUtf8(const QString& title)
{
    QString lower;
    lower.reserve(title.size());
    for (qsizetype i = 0; i < title.size();) {
        const qsizetype length = title.at(i).isHighSurrogate() && i + 1 < title.size() && title.at(i + 1).isLowSurrogate() ? 2 : 1;
        UChar mapped[8];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t written = u_strToLower(mapped, 8, reinterpret_cast<const UChar*>(title.utf16() + i),
                                             int32_t(length), "", &status);
        if (U_SUCCESS(status))
            lower.append(QStringView(reinterpret_cast<const char16_t*>(mapped), written));
        else
            lower.append(QStringView(title).mid(i, length));
        i += length;
    }
    return lower.toUtf8();
}

} // namespace

const std::array<QVTagTone, 6>& QVTagTone::palette()
{
    return tones;
}

int QVTagTone::stableIndex(const QString& title)
{
    // The multiply-after-xor steps of FNV-1a with its 64-bit prime, from a seed of our own; changing
    // either would recolour every tag of every user.
    std::uint64_t h = 0x14650FB0739D0383ull;
    for (const char byte : lowerCasedUtf8(title)) {
        h ^= std::uint8_t(byte);
        h *= 0x100000001B3ull;
    }
    return int(h % tones.size());
}

const QVTagTone& QVTagTone::of(const QString& title)
{
    return tones[std::size_t(stableIndex(title))];
}

} // namespace qv
