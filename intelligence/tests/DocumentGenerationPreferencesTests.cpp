#include "DocumentGenerationPreferences.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(DocumentGenerationPreferences, CaseNamesAreExactAndInDeclaredOrder)
{
    EXPECT_EQ(fromString<DocumentOutputLanguage>(u"zhHans"), DocumentOutputLanguage::zhHans);
    for (const char16_t* text : {u"zh-Hans", u"ZHHANS", u"", u"Source"})
        EXPECT_EQ(fromString<DocumentOutputLanguage>(text), std::nullopt) << QString::fromUtf16(text).toStdString();
    EXPECT_EQ(allCases<DocumentAudience>(),
              (std::array{DocumentAudience::general, DocumentAudience::beginner, DocumentAudience::experienced,
                          DocumentAudience::internalTeam}));
    EXPECT_EQ(allCases<DocumentOutputLanguage>(),
              (std::array{DocumentOutputLanguage::source, DocumentOutputLanguage::zhHans, DocumentOutputLanguage::en,
                          DocumentOutputLanguage::ja}));
}

TEST(DocumentGenerationPreferences, CodesAllFourChoicesStrictly)
{
    const QJsonValue encoded = DocumentGenerationPreferences::defaults().toJson();
    EXPECT_EQ(json::toCompactJson(encoded),
              R"({"audience":"general","detailLevel":"standard","outputLanguage":"source","tone":"professional"})");
    EXPECT_EQ(DocumentGenerationPreferences::fromJson(encoded), DocumentGenerationPreferences::defaults());

    const DocumentGenerationPreferences chosen{DocumentAudience::internalTeam, DocumentDetailLevel::detailed,
                                               DocumentTone::direct, DocumentOutputLanguage::zhHans};
    EXPECT_EQ(DocumentGenerationPreferences::fromJson(chosen.toJson()), chosen);

    for (const char* text : {R"({"audience":"general","detailLevel":"standard","outputLanguage":"source"})",
                             R"({"audience":"general","detailLevel":"standard","tone":"professional","outputLanguage":"zh-Hans"})",
                             R"({"audience":"general","detailLevel":"standard","tone":null,"outputLanguage":"source"})"}) {
        EXPECT_THROW(DocumentGenerationPreferences::fromJson(json::parse(text)), json::DecodingError) << text;
    }
}

TEST(DocumentGenerationPreferences, ResolvesTheLanguageTheModelWritesIn)
{
    const struct {
        DocumentOutputLanguage choice;
        const char* sourceLanguage;
        const char* expected;
    } cases[] = {
        {DocumentOutputLanguage::source, "ja", "ja"},
        {DocumentOutputLanguage::en, "ja", "en"},
        {DocumentOutputLanguage::zhHans, "en", "zh-Hans"},
        {DocumentOutputLanguage::ja, "", "ja"},
        {DocumentOutputLanguage::source, " \u3000\n", "zh-Hans"},
        {DocumentOutputLanguage::source, "\t en-GB \n", "en-GB"},
        {DocumentOutputLanguage::source, "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
    };
    for (const auto& test : cases) {
        const DocumentGenerationPreferences preferences{.outputLanguage = test.choice};
        EXPECT_EQ(preferences.outputLanguageCode(QString::fromUtf8(test.sourceLanguage)), test.expected)
            << toString(test.choice).toStdString() << " / " << test.sourceLanguage;
    }
    EXPECT_EQ(sessionLanguageCode(u" ja "), "ja");
}
