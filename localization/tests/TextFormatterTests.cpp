#include "TextFormatter.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using qv::FormatArgument;
namespace TextFormatter = qv::TextFormatter;

namespace {

QString format(const char* pattern, std::vector<FormatArgument> arguments)
{
    return TextFormatter::format(QString::fromUtf8(pattern), arguments);
}

} // namespace

TEST(TextFormatter, FillsEachConversionKind)
{
    struct Case {
        const char* pattern;
        std::vector<FormatArgument> arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"Hello %@!", {QStringLiteral("世界")}, "Hello 世界!"},
        {"%d steps", {42}, "42 steps"},
        {"%ld, %lld, %i", {-7L, 9000000000LL, 3}, "-7, 9000000000, 3"},
        {"key %hu", {std::uint16_t(65535)}, "key 65535"},
        {"%u", {4294967295U}, "4294967295"},
        {"%.1f s", {2.25}, "2.2 s"},
        {"%.2f", {1.005}, "1.00"},
        {"%f", {0.5}, "0.500000"},
        {"%.0f%%", {99.6}, "100%"},
        {"%05d|%-4d|%4d", {42, 7, -3}, "00042|7   |  -3"},
        {"%x %X %o", {255, 255, 8}, "ff FF 10"},
        {"%s", {"bytes"}, "bytes"},
        {"%2$@ before %1$@", {QStringLiteral("one"), QStringLiteral("two")}, "two before one"},
        {"%1$d of %2$d", {3, 10}, "3 of 10"},
        {"%c", {0x3042}, "あ"},
        {"100%% sure", {}, "100% sure"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format(c.pattern, c.arguments), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(TextFormatter, MismatchesRenderHarmlessly)
{
    // A translation that names the wrong type must never read memory it was not given.
    EXPECT_EQ(format("%d items", {QStringLiteral("three")}), "three items");
    EXPECT_EQ(format("%@ items", {3}), "3 items");
    EXPECT_EQ(format("%.1f", {QStringLiteral("x")}), "x");
    EXPECT_EQ(format("%d", {2.5}), "2.5");
    EXPECT_EQ(format("%s and %s", {QStringLiteral("one")}), "one and %s");
    EXPECT_EQ(format("%3$@", {QStringLiteral("one")}), "%3$@");
    EXPECT_EQ(format("%0$@ %k %", {QStringLiteral("one")}), "%0$@ %k %");
    EXPECT_EQ(format("%u", {-5}), "-5");
    EXPECT_EQ(format("%f", {std::numeric_limits<double>::quiet_NaN()}), "nan");
    EXPECT_EQ(format("no conversions", {1, 2}), "no conversions");
}

TEST(TextFormatter, NumbersIgnoreTheProcessLocale)
{
    const qv::test::GermanLocale german;
    ASSERT_TRUE(german.cLibraryIsGerman());
    EXPECT_EQ(format("%.2f|%d|%f|%'d", {1234567.5, 1234567, 0.25, 1234567}), "1234567.50|1234567|0.250000|1234567");
}

TEST(TextFormatter, ListsConversionsByPosition)
{
    EXPECT_EQ(TextFormatter::conversions(u"%@ has %ld steps (%.1f%%)"), QStringList({"1:@", "2:ld", "3:f"}));
    EXPECT_EQ(TextFormatter::conversions(u"%2$ld steps in %1$@"), QStringList({"1:@", "2:ld"}));
    EXPECT_TRUE(TextFormatter::conversions(u"plain 100%% text").isEmpty());
}
