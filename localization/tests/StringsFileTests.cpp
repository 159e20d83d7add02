#include "StringsFile.h"

#include <gtest/gtest.h>

using qv::StringsFile::parse;

TEST(StringsFile, ReadsThePlatformSyntax)
{
    const auto table = parse(R"(/* A comment
spanning lines */
"simple" = "Simple";
// a line comment
"escapes" = "quote \" backslash \\ newline \n tab \t unit \U00e9";
"spacing"="no spaces"  ;
bare.key = bare_value;
"alone";
"unicode" = "简体中文 · 日本語";
)");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->size(), 6);
    EXPECT_EQ(table->value("simple"), "Simple");
    EXPECT_EQ(table->value("escapes"), QString::fromUtf8("quote \" backslash \\ newline \n tab \t unit é"));
    EXPECT_EQ(table->value("spacing"), "no spaces");
    EXPECT_EQ(table->value("bare.key"), "bare_value");
    EXPECT_EQ(table->value("alone"), "alone");
    EXPECT_EQ(table->value("unicode"), QString::fromUtf8("简体中文 · 日本語"));
}

TEST(StringsFile, RefusesWhatIsNotATable)
{
    for (const char* text : {R"("key" = "value")", R"("key" = "unterminated;)", R"("key" "value";)",
                             "/* open comment", R"(= "value";)", R"({"json": true})"}) {
        EXPECT_FALSE(parse(text).has_value()) << text;
    }
    EXPECT_TRUE(parse("").has_value());
}

TEST(StringsFile, LaterDuplicatesWin)
{
    const auto table = parse(R"("a" = "1"; "a" = "2";)");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->value("a"), "2");
    EXPECT_EQ(qv::StringsFile::parseEntries(R"("a" = "1"; "a" = "2";)")->size(), 2);
}
