#include "UnicodeText.h"

#include <gtest/gtest.h>

namespace U = qv::UnicodeText;

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(UnicodeText, TrimsUnicodeWhiteSpace)
{
    EXPECT_EQ(U::trimmed(text(" \t\n\r Tag \u00A0\u3000\u2028\u0085")), "Tag");
    EXPECT_EQ(U::trimmed(text("a b")), "a b");
    EXPECT_EQ(U::trimmed(text("\u200Bzero-width stays\u200B")), text("\u200Bzero-width stays\u200B"));
    EXPECT_EQ(U::trimmed(text("😀 ")), text("😀"));
    EXPECT_TRUE(U::isBlank(text(" \u3000\n")));
    EXPECT_FALSE(U::isBlank(text(" x ")));
}

TEST(UnicodeText, CollapsesWhiteSpaceRuns)
{
    EXPECT_EQ(U::simplified(text("\u3000 Shopping \t\r\n\u2028 list\u00A0 ")), "Shopping list");
    EXPECT_EQ(U::simplified(text("a😀  b")), text("a😀 b"));
    EXPECT_EQ(U::simplified(text(" \n ")), "");
}

TEST(UnicodeText, FoldsCaseFully)
{
    EXPECT_TRUE(U::equalIgnoringCase(u"Release", u"RELEASE"));
    EXPECT_TRUE(U::equalIgnoringCase(text("Straße"), text("STRASSE")));
    EXPECT_TRUE(U::equalIgnoringCase(text("ΣΊΣΥΦΟΣ"), text("σίσυφος")));
    EXPECT_FALSE(U::equalIgnoringCase(u"release", u"releases"));
    EXPECT_EQ(U::caseFolded(text("Straße")), "strasse");
}

TEST(UnicodeText, ComparesUnderCanonicalEquivalence)
{
    const QString composed = text("caf\u00E9");
    const QString decomposed = text("cafe\u0301");
    EXPECT_NE(composed, decomposed);
    EXPECT_TRUE(U::canonicallyEqual(composed, decomposed));
    EXPECT_EQ(U::nfc(decomposed), composed);
    EXPECT_FALSE(U::canonicallyEqual(composed, u"cafe"));
    // Compatibility forms are not canonical equivalents.
    EXPECT_FALSE(U::canonicallyEqual(text("\uFB01"), u"fi"));
}

TEST(UnicodeText, CountsGraphemeClusters)
{
    EXPECT_EQ(U::graphemeCount(u""), 0);
    EXPECT_EQ(U::graphemeCount(text("abc")), 3);
    EXPECT_EQ(U::graphemeCount(text("cafe\u0301")), 4);
    EXPECT_EQ(U::graphemeCount(text("👨‍👩‍👧‍👦")), 1);
    EXPECT_EQ(U::graphemeCount(text("🇯🇵🇨🇳")), 2);
    EXPECT_EQ(U::graphemeCount(text("한국어")), 3);
    EXPECT_EQ(U::graphemeCount(text("\r\n")), 1);
    EXPECT_EQ(U::graphemePrefix(text("cafe\u0301s"), 4), text("cafe\u0301"));
    EXPECT_EQ(U::graphemePrefix(text("👨‍👩‍👧‍👦x"), 1), text("👨‍👩‍👧‍👦"));
    EXPECT_EQ(U::graphemePrefix(text("ab"), 5), "ab");
    EXPECT_EQ(U::graphemePrefix(text("ab"), 0), "");
}

TEST(UnicodeText, CutsToAUtf8LengthAtCodePointBoundaries)
{
    const struct {
        QString input;
        qsizetype bytes;
        QString expected;
    } cases[] = {
        {"abc", 2, "ab"},
        {"abc", 10, "abc"},
        {text("aé"), 2, "a"}, // é needs two bytes
        {text("日本"), 5, text("日")},
        {text("a😀"), 4, "a"}, // never half a surrogate pair
        {text("a😀"), 5, text("a😀")},
        {QStringLiteral("a") + QChar(0xD800) + u"b", 4, QStringLiteral("a") + QChar(0xD800)},
        {"abc", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U::utf8Prefix(c.input, c.bytes).toString(), c.expected) << c.input.toStdString() << " " << c.bytes;
}
