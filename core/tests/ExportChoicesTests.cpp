#include "ExportFormat.h"
#include "ImageQuality.h"
#include "ModelTestSupport.h"
#include "PDFLayoutPreset.h"
#include "PageLayout.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::failsToDecode;
using qv::test::keysOf;
using qv::test::parseJson;

TEST(ExportFormat, NamesExtensionsAndWriters)
{
    const struct {
        ExportFormat format;
        const char* name;
        std::optional<QString> extension;
        bool needsImageFolder;
        bool implemented;
    } cases[] = {
        {ExportFormat::pdf, "PDF", "pdf", false, true},
        {ExportFormat::markdown, "Markdown", "md", true, true},
        {ExportFormat::html, "HTML", "html", false, true},
        {ExportFormat::notion, "Notion", std::nullopt, false, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(displayName(test.format), QString::fromLatin1(test.name));
        EXPECT_EQ(fileExtension(test.format), test.extension) << test.name;
        EXPECT_EQ(needsImageFolder(test.format), test.needsImageFolder) << test.name;
        EXPECT_EQ(isImplemented(test.format), test.implemented) << test.name;
    }
    // The stored text is the case name, not the file extension.
    EXPECT_EQ(fromString<ExportFormat>(u"markdown"), ExportFormat::markdown);
    EXPECT_EQ(fromString<ExportFormat>(u"md"), std::nullopt);
}

TEST(ExportChoices, ImageAndPaperSizes)
{
    EXPECT_EQ(maxPixel(ImageQuality::standard), 900);
    EXPECT_EQ(maxPixel(ImageQuality::high), 1600);
    EXPECT_EQ(points(PaperSize::a4), QSizeF(595.28, 841.89));
    EXPECT_EQ(points(PaperSize::letter), QSizeF(612, 792));
}

namespace {

std::string territoryCode(QLocale::Territory territory)
{
    return QLocale::territoryToCode(territory).toStdString();
}

} // namespace

TEST(PaperSize, LetterOnlyInTheTerritoriesThatUseIt)
{
    for (const auto territory : {QLocale::UnitedStates, QLocale::Canada, QLocale::Mexico, QLocale::Philippines,
                                 QLocale::Chile, QLocale::Colombia, QLocale::CostaRica, QLocale::Guatemala,
                                 QLocale::Venezuela})
        EXPECT_EQ(localeDefaultPaperSize(territory), PaperSize::letter) << territoryCode(territory);
    for (const auto territory : {QLocale::UnitedKingdom, QLocale::Germany, QLocale::Japan, QLocale::China,
                                 QLocale::Brazil, QLocale::PuertoRico, QLocale::AnyTerritory})
        EXPECT_EQ(localeDefaultPaperSize(territory), PaperSize::a4) << territoryCode(territory);

    EXPECT_EQ(PageLayout::standard(), (PageLayout{.paper = localeDefaultPaperSize(QLocale::system().territory()),
                                                  .includesCover = true,
                                                  .density = PageDensity::onePerPage}));
}

TEST(PageLayout, RoundTripsAndRequiresEveryKey)
{
    const PageLayout layout{.paper = PaperSize::letter, .includesCover = false, .density = PageDensity::compact};
    EXPECT_EQ(keysOf(layout.toJson()), (QStringList{"density", "includesCover", "paper"}));
    EXPECT_EQ(PageLayout::fromJson(json::parse(json::toCompactJson(layout.toJson()))), layout);

    for (const char* text : {
             R"({"includesCover": true, "density": "compact"})",
             R"({"paper": "legal", "includesCover": true, "density": "compact"})",
             R"({"paper": "a4", "density": "compact"})",
             R"({"paper": "a4", "includesCover": 1, "density": "compact"})",
             R"({"paper": "a4", "includesCover": true, "density": null})",
             R"({"paper": "a4", "includesCover": true, "density": "Compact"})",
         })
        EXPECT_TRUE(failsToDecode([&] { PageLayout::fromJson(parseJson(text)); })) << text;
}

TEST(PDFLayoutPreset, LayoutsAndMatching)
{
    const struct {
        PDFLayoutPreset preset;
        bool cover;
        PageDensity density;
    } cases[] = {
        {PDFLayoutPreset::standardGuide, true, PageDensity::onePerPage},
        {PDFLayoutPreset::quickReference, false, PageDensity::compact},
        {PDFLayoutPreset::stepDeck, false, PageDensity::onePerPage},
    };
    for (const auto& test : cases) {
        for (const PaperSize paper : allCases<PaperSize>()) {
            const PageLayout made = layout(test.preset, paper);
            EXPECT_EQ(made, (PageLayout{.paper = paper, .includesCover = test.cover, .density = test.density}));
            EXPECT_EQ(matchingPreset(made), test.preset);
        }
    }
    EXPECT_EQ(matchingPreset({.paper = PaperSize::a4, .includesCover = true, .density = PageDensity::compact}),
              std::nullopt);
}
