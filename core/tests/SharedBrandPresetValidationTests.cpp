// The content checks of a brand preset: limits, and which failure wins when several apply.
#include "SharedBrandPresetError.h"
#include "SharedBrandPresetValidation.h"

#include <gtest/gtest.h>

namespace {

using qv::BrandKit;
using qv::SharedBrandPresetError;
using Kind = SharedBrandPresetError::Kind;

const QByteArray kSignature("\x89PNG\r\n\x1A\n", 8);

std::optional<SharedBrandPresetError> failure(const BrandKit& kit, std::int64_t schemaVersion = 1)
{
    try {
        qv::SharedBrandPresetValidation::validate(schemaVersion, kit);
        return std::nullopt;
    } catch (const SharedBrandPresetError& error) {
        return error;
    }
}

TEST(SharedBrandPresetValidation, AcceptsEverythingWithinTheLimits)
{
    const QString emoji = QStringLiteral("👩‍👩‍👧"); // one character of several code points
    const BrandKit accepted[] = {
        {},
        {.name = QString(200, 'n'), .accentHex = "   ", .footerNote = QString(1000, 'f')},
        {.name = emoji.repeated(200)},
        {.name = "  ", .accentHex = "#abc"},
        {.logoPNG = kSignature + QByteArray(5'242'880 - 8, '\0')},
    };
    for (const BrandKit& kit : accepted)
        EXPECT_EQ(failure(kit), std::nullopt) << kit.name.size();
}

TEST(SharedBrandPresetValidation, RefusesInItsOrder)
{
    struct Case {
        BrandKit kit;
        std::int64_t schemaVersion;
        SharedBrandPresetError expected;
    };
    const Case cases[] = {
        {{.name = QString(201, 'n')}, 2, SharedBrandPresetError::unsupportedSchema(2)},
        {{.name = QString(201, 'n'), .accentHex = "#12345"}, 1, Kind::textTooLong},
        {{.footerNote = QString(1001, 'f')}, 1, Kind::textTooLong},
        {{.accentHex = "#12345", .logoPNG = QByteArray("GIF")}, 1, Kind::invalidAccent},
        {{.logoPNG = QByteArray(5'242'881, 'x')}, 1, Kind::logoTooLarge},
        {{.logoPNG = QByteArray()}, 1, Kind::invalidLogo},
        {{.logoPNG = kSignature.left(7)}, 1, Kind::invalidLogo},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure(c.kit, c.schemaVersion), c.expected) << int(c.expected.kind());
}

TEST(SharedBrandPresetError, DescribesItself)
{
    EXPECT_TRUE(SharedBrandPresetError::unsupportedSchema(3).errorDescription().contains("3"));
    EXPECT_FALSE(SharedBrandPresetError(Kind::invalidLogo).errorDescription().startsWith("brandPreset."));
}

} // namespace
