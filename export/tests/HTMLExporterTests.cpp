#include "ExportError.h"
#include "ExportTestSupport.h"
#include "HTMLExporter.h"
#include "HeapBlockCounter.h"

#include <QRegularExpression>
#include <QSet>

#include <random>

namespace qv {
namespace {

using test::captured;
using test::readAll;
using test::textBlock;

class HTMLExporterTest : public test::ExportTest {
protected:
    QString exportPage(const ExportPlan::Options& options = {}, const ExportControl& control = {})
    {
        HTMLExporter(session, store, options).write(exportPath("guide.html"), control);
        return QString::fromUtf8(readAll(exportPath("guide.html")));
    }

    QString pictureBase64(std::size_t index, const ExportPlan::Options& options = {}) const
    {
        return QString::fromLatin1(ExportPlan(session, store, options).pngData(session.steps.at(index))->toBase64());
    }

    // The page without its fixed style template, which is checked only for its outline.
    static QString withoutStyleTemplate(const QString& page)
    {
        const qsizetype start = page.indexOf(u"<style>\n") + 8;
        const qsizetype end = page.indexOf(u"\n:root { --accent: ");
        EXPECT_TRUE(start > 8 && end > start);
        const QStringView css = QStringView(page).sliced(start, end - start);
        EXPECT_TRUE(css.startsWith(u":root {") && css.endsWith(u"}"));
        EXPECT_TRUE(css.contains(u"@media (prefers-color-scheme: dark)"));
        return QString(page).remove(start, end - start + 1);
    }
};

TEST_F(HTMLExporterTest, WritesTheWholePageOfABrandedGuide)
{
    session.name = QStringLiteral("Set up & share");
    session.steps = {
        textBlock(1, ActionKind::section, "Getting started", "Before you begin"),
        captured(2, "Open <Settings>", "Choose the menu"),
        textBlock(3, ActionKind::note, "Tip", "Line one\nLine two"),
        captured(4, "Save"), // no screenshot: heading only
    };
    giveScreenshot(1, test::screenshot(320, 200), 1);
    const QByteArray logo = test::logoPNG();
    const ExportPlan::Options options{
        .brand = {.name = "Acme", .accentHex = "#0a84ff", .logoPNG = logo, .footerNote = "Internal use"},
        .includesWatermark = true,
        .watermarkText = "  Draft\n",
    };

    const QString expected = u"<!DOCTYPE html>\n"
                             "<html lang=\"en\">\n"
                             "<head>\n"
                             "<meta charset=\"utf-8\">\n"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                             "<title>Set up &amp; share</title>\n"
                             "<style>\n"
                             ":root { --accent: #0A84FF; }\n"
                             "</style>\n"
                             "</head>\n"
                             "<body>\n"
                             "<div class=\"watermark\" aria-hidden=\"true\">Draft</div>\n"
                             "\n"
                             "<header>\n"
                             "<img class=\"logo\" alt=\"Acme\" src=\"data:image/png;base64,"_qs
        + QString::fromLatin1(logo.toBase64())
        + u"\">\n"
          "<h1>Set up &amp; share</h1>\n"
          "<p class=\"meta\">Acme · Steps: 2 · About 1 min · 2026-03-09</p>\n"
          "</header>\n"
          "<main>\n"
          "<section class=\"heading\">\n"
          "<h2>Getting started</h2>\n"
          "<p class=\"caption\">Before you begin</p>\n"
          "</section>\n"
          "<section class=\"step\">\n"
          "<h3><span class=\"num\">1</span>Open &lt;Settings&gt;</h3>\n"
          "<p class=\"caption\">Choose the menu</p>\n"
          "<img alt=\"Open &lt;Settings&gt;\" src=\"data:image/png;base64,"_qs
        + pictureBase64(1)
        + u"\">\n"
          "</section>\n"
          "<aside class=\"note\">\n"
          "<p class=\"note-title\">Tip</p>\n"
          "<p>Line one\nLine two</p>\n"
          "</aside>\n"
          "<section class=\"step\">\n"
          "<h3><span class=\"num\">2</span>Save</h3>\n"
          "</section>\n"
          "</main>\n"
          "<footer>Internal use</footer>\n"
          "</body>\n"
          "</html>"_qs;
    EXPECT_EQ(withoutStyleTemplate(exportPage(options)), expected);
    EXPECT_EQ(HTMLExporter(session, store, options).suggestedFileName(), u"Set up & share.html");
}

struct BrandingCase {
    const char* what;
    ExportPlan::Options options;
    QStringList lines; // consecutive lines the page must hold
    QStringList absent; // texts it must not hold
};

TEST_F(HTMLExporterTest, ChoosesTheMetaFooterLogoAndWatermarkLinesFromTheBrand)
{
    session.steps = {captured(1, "Only")};
    const QByteArray logo = test::logoPNG();
    const QString logoLine =
        u"<img class=\"logo\" alt=\"\" src=\"data:image/png;base64," + QString::fromLatin1(logo.toBase64()) + u"\">";
    const BrandingCase cases[] = {
        {"unbranded",
         {},
         {"<body>", "", "<header>", "<h1>Guide</h1>", "<p class=\"meta\">Steps: 1 · About 1 min · 2026-03-09</p>"},
         {"class=\"watermark\"", "<img"}},
        {"unbranded footer", {}, {"</main>", "<footer>Made with Quillora</footer>", "</body>"}, {}},
        {"blank brand name", {.brand = {.name = "  "}}, {"<p class=\"meta\">   · Steps: 1 · About 1 min · 2026-03-09</p>"}, {}},
        {"blank brand footer", {.brand = {.name = "  "}}, {"<footer>Made with Quillora</footer>"}, {}},
        {"logo without a name", {.brand = {.logoPNG = logo}}, {"<header>", logoLine, "<h1>Guide</h1>"}, {}},
        {"logo without a name or note", {.brand = {.logoPNG = logo}}, {"</main>", "", "</body>"}, {"<footer"}},
        {"name without a note", {.brand = {.name = "Acme"}}, {"</main>", "", "</body>"}, {"<footer"}},
        {"note with a name", {.brand = {.name = "Acme", .footerNote = "a & b"}}, {"<footer>a &amp; b</footer>"}, {}},
        {"watermark falls back to the product",
         {.includesWatermark = true},
         {"<body>", "<div class=\"watermark\" aria-hidden=\"true\">Quillora</div>", ""},
         {}},
        {"watermark falls back to the brand name",
         {.brand = {.name = " Acme "}, .includesWatermark = true, .watermarkText = " \n "},
         {"<div class=\"watermark\" aria-hidden=\"true\">Acme</div>"},
         {}},
        {"a logo stands for the brand", {.brand = {.logoPNG = logo}, .includesWatermark = true}, {}, {"class=\"watermark\""}},
        {"watermark switched off", {.watermarkText = "Draft"}, {}, {"class=\"watermark\"", "Draft"}},
        {"a logo that does not decode is no logo",
         {.brand = {.logoPNG = QByteArray("not a picture")}, .includesWatermark = true},
         {"<div class=\"watermark\" aria-hidden=\"true\">Quillora</div>", "", "<header>", "<h1>Guide</h1>"},
         {"<img"}},
        {"no logo, no footer", {.brand = {.logoPNG = QByteArray("not a picture")}}, {"<footer>Made with Quillora</footer>"}, {}},
    };
    for (const BrandingCase& sample : cases) {
        const QString page = exportPage(sample.options);
        EXPECT_TRUE(page.contains(u'\n' + sample.lines.join(u'\n') + u'\n')) << sample.what << "\n" << page.toStdString();
        for (const QString& text : sample.absent)
            EXPECT_FALSE(page.contains(text)) << sample.what << ": " << text.toStdString();
    }
}

TEST_F(HTMLExporterTest, WritesEmptyNotesAndUntitledStepsAsBareBlocks)
{
    session.steps = {textBlock(1, ActionKind::note, ""), captured(2, ""), textBlock(3, ActionKind::section, "")};
    const QString page = exportPage();
    EXPECT_TRUE(page.contains(u"<main>\n<aside class=\"note\">\n</aside>\n<section class=\"step\">\n"
                              "<h3><span class=\"num\">1</span></h3>\n</section>\n"
                              "<section class=\"heading\">\n<h2></h2>\n</section>\n</main>\n"));
}

// A strict reading of the page's markup: every "<" opens a tag of the page's own vocabulary with
// name="value" attributes; values and text hold no quote or angle bracket, and every "&" starts one
// of the five entities the writer makes. Collects the decoded text nodes and attribute values.
struct Markup {
    QStringList problems;
    QStringList texts;
    QList<std::pair<QString, QString>> attributes;
};

QString decodedEntities(QStringView text, QStringList& problems)
{
    static const std::pair<QStringView, QChar> entities[] = {
        {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&#39;", u'\''}};
    QString result;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'>' || text[i] == u'<' || text[i] == u'"') {
            problems << u"raw " + text[i] + u" in " + text.toString();
            return {};
        }
        if (text[i] != u'&') {
            result += text[i++];
            continue;
        }
        const auto entity = std::find_if(std::begin(entities), std::end(entities),
                                         [&](const auto& e) { return text.sliced(i).startsWith(e.first); });
        if (entity == std::end(entities)) {
            problems << u"stray & in " + text.toString();
            return {};
        }
        result += entity->second;
        i += entity->first.size();
    }
    return result;
}

Markup readMarkup(const QString& page)
{
    static const QRegularExpression tag(uR"re(<(/?)([a-z0-9]+)((?: [a-z-]+="[^"]*")*)>)re"_qs);
    static const QRegularExpression attribute(uR"re( ([a-z-]+)="([^"]*)")re"_qs);
    static const QSet<QString> tagNames{"html", "head", "meta", "title", "style", "body", "div", "header", "img", "h1",
                                        "p", "main", "section", "h2", "h3", "span", "aside", "footer"};
    static const QSet<QString> attributeNames{"lang", "charset", "name", "content", "class", "aria-hidden", "alt", "src"};
    Markup markup;
    qsizetype at = page.startsWith(u"<!DOCTYPE html>\n") ? 16 : 0;
    while (at < page.size() && markup.problems.isEmpty()) {
        const qsizetype open = page.indexOf(u'<', at);
        const qsizetype textEnd = open < 0 ? page.size() : open;
        if (textEnd > at)
            markup.texts << decodedEntities(QStringView(page).sliced(at, textEnd - at), markup.problems);
        if (open < 0)
            break;
        const QRegularExpressionMatch match =
            tag.match(page, open, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch() || !tagNames.contains(match.captured(2))) {
            markup.problems << u"unexpected markup at " + page.mid(open, 60);
            break;
        }
        for (auto it = attribute.globalMatch(match.captured(3)); it.hasNext();) {
            const QRegularExpressionMatch pair = it.next();
            const QString value = decodedEntities(pair.captured(2), markup.problems);
            if (!attributeNames.contains(pair.captured(1))
                || (pair.captured(1) == u"src" && !value.startsWith(u"data:image/png;base64,")))
                markup.problems << u"unexpected attribute " + pair.captured(0);
            markup.attributes << std::pair{pair.captured(1), value};
        }
        at = match.capturedEnd();
        if (match.captured(2) == u"style" && match.captured(1).isEmpty())
            at = page.indexOf(u"</style>", at); // the style sheet is the writer's own text
    }
    return markup;
}

TEST_F(HTMLExporterTest, HostileTextsStayInertText)
{
    const QString hostile[] = {
        u"x\"\u0301 src=x onerror=alert(1) a="_qs, // a quote and a combining mark form one character
        u"<script>alert(1)</script>"_qs,
        u"javascript:alert('x')"_qs,
        u"'\u0301&\u0338<\u0338>\u20D2 \"\u0308"_qs,
    };
    for (const QString& text : hostile) {
        session.name = text;
        session.sourceLanguage = text;
        session.steps = {captured(1, text, text), textBlock(2, ActionKind::note, text, text),
                         textBlock(3, ActionKind::section, text, text)};
        giveScreenshot(0, test::screenshot(64, 40), 1);
        const Markup markup = readMarkup(exportPage({.brand = {.name = text, .logoPNG = test::logoPNG(), .footerNote = text},
                                                     .includesWatermark = true,
                                                     .watermarkText = text}));
        ASSERT_EQ(markup.problems, QStringList()) << text.toStdString();
        // Title, heading, step, note (title and caption), section (title and caption), footer, watermark.
        EXPECT_EQ(markup.texts.count(text), 10) << text.toStdString();
        for (const char* name : {"lang", "alt"}) {
            const auto values = std::count_if(markup.attributes.begin(), markup.attributes.end(),
                                              [&](const auto& pair) { return pair.first == QLatin1String(name) && pair.second == text; });
            EXPECT_EQ(values, name == std::string_view("alt") ? 2 : 1) << name << ": " << text.toStdString();
        }
    }
}

TEST_F(HTMLExporterTest, ReportsProgressPerBlockAndACancelledExportLeavesThePreviousPage)
{
    session.steps = {captured(1, "a"), textBlock(2, ActionKind::note, "n"), captured(3, "b")};
    giveScreenshot(0, test::screenshot(64, 40), 1);
    giveScreenshot(2, test::screenshot(64, 40), 2);
    std::vector<std::pair<int, int>> reports;
    const ExportControl watching{.progress = [&](int done, int total) { reports.emplace_back(done, total); }};
    EXPECT_EQ(HTMLExporter(session, store, {}).write(exportPath("guide.html"), watching), 3);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    const QByteArray previous = readAll(exportPath("guide.html"));

    std::stop_source stop;
    const ExportControl stopping{.stopToken = stop.get_token(), .progress = [&](int, int) { stop.request_stop(); }};
    session.name = QStringLiteral("Changed");
    EXPECT_THROW(HTMLExporter(session, store, {}).write(exportPath("guide.html"), stopping), ExportCancelled);

    session.steps[0].isSkipped = session.steps[1].isSkipped = session.steps[2].isSkipped = true;
    EXPECT_THROW(HTMLExporter(session, store, {}).write(exportPath("guide.html")), ExportError);
    EXPECT_EQ(readAll(exportPath("guide.html")), previous);
    EXPECT_EQ(exportEntries(), QStringList{"guide.html"});
}

// The page's Base64 pictures are most of it, some 1 MB a step at the high quality: the page goes
// to its file as it grows and is never held whole, and comes out as the pictures are.
TEST_F(HTMLExporterTest, WritesThePageAsItGrowsWithoutHoldingItWhole)
{
    constexpr int steps = 12;
    std::mt19937 random(3);
    for (int i = 0; i < steps; ++i) {
        QImage grain(900, 560, QImage::Format_RGB32);
        for (int y = 0; y < grain.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(grain.scanLine(y));
            for (int x = 0; x < grain.width(); ++x)
                row[x] = qRgb(int(random() % 256), int(random() % 256), int(random() % 256));
        }
        session.steps.push_back(captured(i + 1, "Step"));
        giveScreenshot(std::size_t(i), grain, i + 1);
    }
    {
        const test::HeapBlockCounter largeBlocks(8 << 20);
        if (!test::HeapBlockCounter::isCounting())
            GTEST_SKIP() << "counting heap blocks needs the address sanitizer";
        HTMLExporter(session, store, {}).write(exportPath("guide.html"));
        EXPECT_EQ(largeBlocks.mostBlocks(), 0u) << largeBlocks.mostBytes() << " bytes in blocks of 8 MB or more";
    }
    const QString page = QString::fromUtf8(readAll(exportPath("guide.html")));
    EXPECT_GT(page.size(), steps * (1 << 20));
    for (std::size_t i = 0; i < std::size_t(steps); i += 5)
        EXPECT_TRUE(page.contains(pictureBase64(i))) << i;
}

TEST(HTMLEscape, EscapesEveryFiveCharactersOneCodeUnitAtATime)
{
    EXPECT_EQ(HTMLExporter::escape(u"a&b<c>d\"e'f"), u"a&amp;b&lt;c&gt;d&quot;e&#39;f");
    EXPECT_EQ(HTMLExporter::escape(u"\"\u0301&\u0338"), u"&quot;\u0301&amp;\u0338");
    EXPECT_EQ(HTMLExporter::escape(u"日本語 😀"), u"日本語 😀");
}

} // namespace
} // namespace qv
