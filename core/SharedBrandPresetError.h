#pragma once

#include "Error.h"

#include <cstdint>

namespace qv {

// Why a brand preset, or a brand kit checked as one, is refused.
class SharedBrandPresetError : public Error {
public:
    enum class Kind {
        unsupportedSchema,  // the file format version is not 1
        invalidFile,        // not a regular file, a link, or content that is no preset
        textTooLong,        // name over 200 or footer over 1000 characters
        invalidAccent,      // the accent is no hexadecimal colour
        logoTooLarge,       // a logo over 5 MiB, or a file too large to hold one
        invalidLogo,        // a logo that does not begin with the PNG signature
        invalidDestination, // the destination exists and is not a regular file
    };

    SharedBrandPresetError(Kind kind) : m_kind(kind) {}
    static SharedBrandPresetError unsupportedSchema(std::int64_t version);

    Kind kind() const { return m_kind; }
    // The version found, for unsupportedSchema.
    std::int64_t schemaVersion() const { return m_schemaVersion; }
    QString errorDescription() const override;

    bool operator==(const SharedBrandPresetError& other) const
    {
        return m_kind == other.m_kind && m_schemaVersion == other.m_schemaVersion;
    }

private:
    Kind m_kind;
    std::int64_t m_schemaVersion = 0;
};

} // namespace qv
