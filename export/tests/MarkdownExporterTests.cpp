#include "ExportTestSupport.h"
#include "ExportTransaction.h"
#include "MarkdownExporter.h"

namespace qv {
namespace {

using test::captured;
using test::readAll;
using test::textBlock;

class MarkdownExporterTest : public test::ExportTest {
protected:
    QString exportDocument(const QString& name, const ExportPlan::Options& options = {},
                           const ExportControl& control = {})
    {
        MarkdownExporter(session, store, options).write(exportPath(name), control);
        return QString::fromUtf8(readAll(exportPath(name)));
    }

    QByteArray picture(std::size_t index) const { return *ExportPlan(session, store, {}).pngData(session.steps.at(index)); }
};

TEST_F(MarkdownExporterTest, WritesTheDocumentAndItsPicturesFolder)
{
    session.name = QStringLiteral("Set up #1");
    session.steps = {
        textBlock(1, ActionKind::section, "Getting started", "Before you begin"),
        captured(2, "Open *Settings*", "Choose the menu\nthen wait"),
        textBlock(3, ActionKind::note, "Tip", "Line one\n\nLine three"),
        captured(4, "Save"),
        captured(5, "Close"), // no screenshot: heading only
    };
    giveScreenshot(1, test::screenshot(320, 200), 1);
    giveScreenshot(3, test::screenshot(200, 120, Qt::darkGreen), 2);
    const QByteArray logo = test::logoPNG();
    const ExportPlan::Options options{
        .brand = {.name = "Acme [beta]", .logoPNG = logo, .footerNote = "Internal_use"},
        .includesWatermark = true,
        .watermarkText = "Draft",
    };

    EXPECT_EQ(exportDocument("Guide.md", options),
              u"![Acme \\[beta\\]](Guide-images/logo.png)\n"
              "\n"
              "# Set up #1\n"
              "\n"
              "*Acme \\[beta\\] · Steps: 3 · About 1 min · 2026-03-09*\n"
              "\n"
              "## Getting started\n"
              "\n"
              "Before you begin\n"
              "\n"
              "### 1. Open \\*Settings\\*\n"
              "\n"
              "Choose the menu\nthen wait\n"
              "\n"
              "![Open \\*Settings\\*](Guide-images/step-01.png)\n"
              "\n"
              "> **Tip**\n"
              "> Line one\n"
              ">\n"
              "> Line three\n"
              "\n"
              "### 2. Save\n"
              "\n"
              "![Save](Guide-images/step-02.png)\n"
              "\n"
              "### 3. Close\n"
              "\n"
              "---\n"
              "\n"
              "*Internal_use*\n"_qs);
    EXPECT_EQ(exportEntries(), (QStringList{"Guide-images", "Guide.md"}));
    EXPECT_EQ(exportEntries("Guide-images"), (QStringList{"logo.png", "step-01.png", "step-02.png"}));
    EXPECT_EQ(readAll(exportPath("Guide-images/logo.png")), logo);
    EXPECT_EQ(readAll(exportPath("Guide-images/step-01.png")), picture(1));
    EXPECT_EQ(readAll(exportPath("Guide-images/step-02.png")), picture(3));
    EXPECT_EQ(MarkdownExporter(session, store, options).suggestedFileName(), u"Set up #1.md");
}

TEST_F(MarkdownExporterTest, KeepsEveryOneLineTextOnItsLine)
{
    // A blank line inside a heading or a picture's text would end it and lose the picture.
    session.name = QStringLiteral("Guide\nv2");
    session.steps = {
        captured(1, "Open the menu\n\nthen choose Save", "First line\n\nSecond paragraph"),
        textBlock(2, ActionKind::note, "Tip \r\n here", "a\r\nb\rc\u2028d"),
        textBlock(3, ActionKind::section, "Part\r\ntwo"),
    };
    giveScreenshot(0, test::screenshot(64, 40), 1);
    const ExportPlan::Options options{.brand = {.name = "Acme\nInc", .logoPNG = test::logoPNG(),
                                                .footerNote = "Internal\n\nonly"}};
    EXPECT_EQ(exportDocument("Guide.md", options),
              u"![Acme Inc](Guide-images/logo.png)\n"
              "\n"
              "# Guide v2\n"
              "\n"
              "*Acme Inc · Steps: 1 · About 1 min · 2026-03-09*\n"
              "\n"
              "### 1. Open the menu then choose Save\n"
              "\n"
              "First line\n\nSecond paragraph\n"
              "\n"
              "![Open the menu then choose Save](Guide-images/step-01.png)\n"
              "\n"
              "> **Tip here**\n"
              "> a\n"
              "> b\n"
              "> c d\n"
              "\n"
              "## Part two\n"
              "\n"
              "---\n"
              "\n"
              "*Internal only*\n"_qs);
}

TEST_F(MarkdownExporterTest, WritesNoFolderWithoutPicturesAndEndsWithTheLastBlock)
{
    session.steps = {captured(1, "Save"), textBlock(2, ActionKind::note, "Only a title"),
                     textBlock(3, ActionKind::note, ""), textBlock(4, ActionKind::section, "")};
    session.steps[0].screenshotFile = QStringLiteral("step-0001.png"); // missing file
    EXPECT_EQ(exportDocument("Guide.md", {.brand = {.logoPNG = QByteArray("not a picture")}}),
              u"# Guide\n"
              "\n"
              "*Steps: 1 · About 1 min · 2026-03-09*\n"
              "\n"
              "### 1. Save\n"
              "\n"
              "> **Only a title**\n"
              "\n"
              "## \n"_qs); // an empty note writes nothing
    EXPECT_EQ(exportEntries(), QStringList{"Guide.md"});
}

TEST_F(MarkdownExporterTest, AnUnnamedBrandsLogoIsCalledLogo)
{
    session.steps = {captured(1, "Save")};
    EXPECT_TRUE(exportDocument("Guide.md", {.brand = {.logoPNG = test::logoPNG()}})
                    .startsWith(u"![Logo](Guide-images/logo.png)\n\n# Guide\n\n*Steps: 1 · About 1 min · 2026-03-09*\n"));
}

TEST_F(MarkdownExporterTest, LinksIntoAFolderWhoseNameHasSpacesAndExportsOverItAgain)
{
    session.steps = {captured(1, "Save")};
    giveScreenshot(0, test::screenshot(64, 40), 1);
    const QString first = exportDocument("My Guide (v2).md");
    EXPECT_TRUE(first.contains(u"\n![Save](My%20Guide%20%28v2%29-images/step-01.png)\n")) << first.toStdString();
    EXPECT_EQ(exportEntries("My Guide (v2)-images"), QStringList{"step-01.png"});

    session.steps[0].title = QStringLiteral("Save again");
    EXPECT_TRUE(exportDocument("My Guide (v2).md").contains(u"### 1. Save again"));
    EXPECT_EQ(exportEntries(), (QStringList{"My Guide (v2)-images", "My Guide (v2).md"}));
}

TEST_F(MarkdownExporterTest, ACancelledExportLeavesTheEarlierPairAndNoStagingFolder)
{
    session.steps = {captured(1, "a"), captured(2, "b"), captured(3, "c")};
    for (int i = 0; i < 3; ++i)
        giveScreenshot(std::size_t(i), test::screenshot(64, 40), i + 1);
    exportDocument("Guide.md");
    const QByteArray earlier = readAll(exportPath("Guide.md"));

    std::stop_source stop;
    int reports = 0;
    const ExportControl control{.stopToken = stop.get_token(), .progress = [&](int done, int) {
                                    reports = done;
                                    if (done == 2)
                                        stop.request_stop();
                                }};
    session.steps[0].title = QStringLiteral("changed");
    EXPECT_THROW(MarkdownExporter(session, store, {}).write(exportPath("Guide.md"), control), ExportCancelled);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(readAll(exportPath("Guide.md")), earlier);
    EXPECT_EQ(exportEntries(), (QStringList{"Guide-images", "Guide.md"}));
    EXPECT_EQ(exportEntries("Guide-images"), (QStringList{"step-01.png", "step-02.png", "step-03.png"}));
}

TEST(MarkdownEscape, EscapesOnlyWhereMarkdownWouldReadMarkup)
{
    using Placement = MarkdownExporter::Placement;
    const struct {
        QString text;
        Placement placement;
        QString escaped;
    } cases[] = {
        // Words stay as written.
        {u"gtk3-widget-factory"_qs, Placement::heading, u"gtk3-widget-factory"_qs},
        {u"gtk3-widget-factory"_qs, Placement::lineStart, u"gtk3-widget-factory"_qs},
        {u"snake_case and __init__ and _emphasis_"_qs, Placement::inLine, u"snake_case and \\_\\_init\\_\\_ and \\_emphasis\\_"_qs},
        {u"C:\\Users\\me (v2) + 1 - 2 = -1! {.} AT&T"_qs, Placement::inLine, u"C:\\Users\\me (v2) + 1 - 2 = -1! {.} AT&T"_qs},
        {u"Rock & Roll #1 > all"_qs, Placement::inLine, u"Rock & Roll #1 > all"_qs},
        // Inline markup, anywhere.
        {u"*bold* `code` [x](javascript:alert(1)) a|b"_qs, Placement::inLine, u"\\*bold\\* \\`code\\` \\[x\\](javascript:alert(1)) a\\|b"_qs},
        {u"<img src=x onerror=alert(1)>"_qs, Placement::inLine, u"\\<img src=x onerror=alert(1)>"_qs},
        {u"<\u0301script>"_qs, Placement::inLine, u"\\<\u0301script>"_qs},
        {u"&copy; &#169; &amp"_qs, Placement::inLine, u"\\&copy; \\&#169; &amp"_qs},
        {u"\\* a\\[ end\\"_qs, Placement::inLine, u"\\\\\\* a\\\\\\[ end\\\\"_qs},
        // Block markers only at a line's start.
        {u"- item\n+ more\n> quote\n  # head\n===\n---\n2) two\n10. ten\n2024 was\nplain - dash"_qs, Placement::lineStart,
         u"\\- item\n\\+ more\n\\> quote\n  \\# head\n\\===\n\\---\n2\\) two\n10\\. ten\n2024 was\nplain - dash"_qs},
        {u"1. #Intro"_qs, Placement::inLine, u"1. #Intro"_qs},
        {u"1. #Intro"_qs, Placement::lineStart, u"1\\. #Intro"_qs},
        // A heading's closing marks.
        {u"Issue #"_qs, Placement::heading, u"Issue \\#"_qs},
        {u"Tags ## "_qs, Placement::heading, u"Tags \\## "_qs},
        {u"#"_qs, Placement::heading, u"\\#"_qs},
        {u"Learn C#"_qs, Placement::heading, u"Learn C#"_qs},
        {u"# only"_qs, Placement::heading, u"# only"_qs},
        {u"Issue #"_qs, Placement::inLine, u"Issue #"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkdownExporter::escape(c.text, c.placement), c.escaped) << c.text.toStdString();
}

TEST_F(MarkdownExporterTest, AHyphenatedNameAndCodeLikeTextsStayReadable)
{
    session.name = QStringLiteral("gtk3-widget-factory");
    session.steps = {captured(1, "Open file_name.txt", "- keep this\n1. and this")};
    const QString document = exportDocument("Guide.md");
    EXPECT_TRUE(document.startsWith(u"# gtk3-widget-factory\n"_qs)) << document.toStdString();
    EXPECT_TRUE(document.contains(u"### 1. Open file_name.txt\n\n\\- keep this\n1\\. and this\n"_qs)) << document.toStdString();
}

} // namespace
} // namespace qv
