#pragma once

#include "BrandKit.h"
#include "SharedBrandPresetError.h"
#include "SharedBrandPresetValidation.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace qv {

// A brand kit packed as a ".qvbrand" file for use in another installation: JSON with sorted keys,
// the logo as Base64. Every preset that exists has passed the
// checks of SharedBrandPresetValidation (schema version, text lengths, accent colour, logo size,
// logo signature, in this order).
struct SharedBrandPreset {
    static constexpr std::int64_t currentSchemaVersion = SharedBrandPresetValidation::currentSchemaVersion;
    static constexpr const char* fileExtension = "qvbrand";
    static constexpr qsizetype maximumLogoBytes = SharedBrandPresetValidation::maximumLogoBytes;
    // The largest file that can hold a preset with the largest logo.
    static constexpr qsizetype maximumFileBytes = 7'056'042;

    std::int64_t schemaVersion = currentSchemaVersion;
    QString name;
    QString accentHex;
    std::optional<QByteArray> logoPNG;
    QString footerNote;

    // Takes the kit's fields as they are (nothing trimmed); throws the first failed check.
    explicit SharedBrandPreset(const BrandKit& kit);

    BrandKit brandKit() const;

    // Reads and checks a preset file: a regular file, not a link, of at most maximumFileBytes
    // (larger files are refused before reading and the read is bounded). Content that does not
    // decode is invalidFile; the file system's errors are thrown as they are.
    static SharedBrandPreset read(const QString& path);

    // Checks, then writes the file atomically, creating its folder; an existing destination must
    // be a regular file (never a folder or a link, even a dangling one) and is replaced.
    void write(const QString& path) const;

    bool operator==(const SharedBrandPreset&) const = default;

private:
    SharedBrandPreset() = default;
};

} // namespace qv
