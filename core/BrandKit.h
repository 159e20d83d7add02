#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv {

// A colour as red, green and blue in 0...1.
struct ColorComponents {
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const ColorComponents&) const = default;
};

// The author's branding of exported documents. Fields are stored as given: no trimming, no checks.
struct BrandKit {
    static constexpr const char* defaultAccentHex = "#EC3013";

    QString name{};
    QString accentHex{}; // as typed: "#" optional, 3 or 6 hex digits; empty or malformed means the default
    std::optional<QByteArray> logoPNG{};
    QString footerNote{};

    // The kit the document writers use when none is handed to them: everything empty.
    static const BrandKit& unbranded();

    // Whether anything is set; white space counts, and so does a logo of zero bytes.
    bool isConfigured() const;

    // Trims white space at both ends, drops one leading "#", then reads 3 digits (each doubled) or
    // 6 hex digits; anything else is none.
    static std::optional<ColorComponents> components(QStringView hex);
    // Blank text is valid (it means the default accent); otherwise whatever components() can read.
    static bool isValidHex(QStringView hex);

    ColorComponents accentComponents() const; // the default accent's when accentHex does not read
    QString accentCSSHex() const;             // "#RRGGBB", upper-case digits

    // Texts compare under canonical equivalence (the accent's letter case still counts), logos
    // byte for byte.
    bool operator==(const BrandKit& other) const;
};

} // namespace qv
