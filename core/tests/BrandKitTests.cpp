#include "BrandKit.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(BrandKit, ReadsThreeOrSixHexDigitsWithOneOptionalSign)
{
    const ColorComponents accent{.red = 236.0 / 255, .green = 48.0 / 255, .blue = 19.0 / 255};
    for (const char* text : {"#EC3013", "ec3013", "  #EC3013\n", "\t#ec3013 "})
        EXPECT_EQ(BrandKit::components(QString::fromLatin1(text)), accent) << text;
    EXPECT_EQ(BrandKit::components(u"#abc"), BrandKit::components(u"#aabbcc"));
    EXPECT_EQ(BrandKit::components(u"000"), (ColorComponents{0, 0, 0}));
    EXPECT_EQ(BrandKit::components(u"FFFFFF"), (ColorComponents{1, 1, 1}));

    for (const char* text : {"", "#", "   ", "##EC3013", "#EC301", "#EC30133", "#GG0000", "#EC 3013", "#12", "EC3013#",
                             "+EC3013", "0xEC3013"})
        EXPECT_EQ(BrandKit::components(QString::fromLatin1(text)), std::nullopt) << text;
    // Only ASCII digits: full-width ones look alike but are not hexadecimal here.
    EXPECT_EQ(BrandKit::components(QString::fromUtf8("\uFF21\uFF22\uFF23")), std::nullopt);
}

TEST(BrandKit, BlankAccentIsValidAndMeansTheDefault)
{
    EXPECT_TRUE(BrandKit::isValidHex(u""));
    EXPECT_TRUE(BrandKit::isValidHex(u"   "));
    EXPECT_TRUE(BrandKit::isValidHex(u"#abc"));
    EXPECT_FALSE(BrandKit::isValidHex(u"#12"));
    EXPECT_FALSE(BrandKit::isValidHex(u"#"));

    const struct {
        const char* accent;
        const char* css;
    } cases[] = {
        {"", "#EC3013"}, {"   ", "#EC3013"}, {"#12", "#EC3013"}, {"#abc", "#AABBCC"}, {"1a2b3c", "#1A2B3C"},
        {" #000000 ", "#000000"}, {"0a0B0c", "#0A0B0C"},
    };
    for (const auto& test : cases) {
        const BrandKit kit{.accentHex = QString::fromLatin1(test.accent)};
        EXPECT_EQ(kit.accentCSSHex(), QString::fromLatin1(test.css)) << test.accent;
        EXPECT_EQ(kit.accentComponents(), BrandKit::components(QString::fromLatin1(test.css)).value()) << test.accent;
    }
}

TEST(BrandKit, ConfiguredByAnyContentEvenWhiteSpaceOrAnEmptyLogo)
{
    EXPECT_FALSE(BrandKit::unbranded().isConfigured());
    EXPECT_EQ(BrandKit::unbranded(), BrandKit{});
    EXPECT_TRUE((BrandKit{.name = " "}).isConfigured());
    EXPECT_TRUE((BrandKit{.accentHex = "#zz"}).isConfigured());
    EXPECT_TRUE((BrandKit{.logoPNG = QByteArray()}).isConfigured());
    EXPECT_TRUE((BrandKit{.footerNote = "\n"}).isConfigured());
}

TEST(BrandKit, EqualityComparesTextsCanonicallyAndLogosByByte)
{
    const BrandKit kit{.name = QString::fromUtf8("Caf\u00e9"), .accentHex = "#abc", .footerNote = "Internal"};
    BrandKit decomposed = kit;
    decomposed.name = QString::fromUtf8("Cafe\u0301");
    EXPECT_EQ(kit, decomposed);

    BrandKit upperAccent = kit;
    upperAccent.accentHex = "#ABC";
    EXPECT_NE(kit, upperAccent);
    EXPECT_EQ(kit.accentCSSHex(), upperAccent.accentCSSHex());

    BrandKit emptyLogo = kit;
    emptyLogo.logoPNG = QByteArray();
    EXPECT_NE(kit, emptyLogo);
    BrandKit logo = kit;
    logo.logoPNG = QByteArray("\x89PNG", 4);
    EXPECT_EQ(logo, BrandKit(logo));
    BrandKit otherLogo = logo;
    otherLogo.logoPNG = QByteArray("\x89PNH", 4);
    EXPECT_NE(logo, otherLogo);
}
