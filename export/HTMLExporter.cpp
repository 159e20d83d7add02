#include "HTMLExporter.h"

#include "AtomicFile.h"
#include "DocumentBranding.h"
#include "ExportTransaction.h"
#include "FileSystem.h"
#include "QVLocalized.h"
#include "StepPictures.h"
#include "UnicodeText.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace qv {

namespace {

// One rule after another; the brand's accent follows in its own line and overrides the light one
// in both palettes.
constexpr char styleTemplate[] = R"css(:root {
  --ink: #201e1d;
  --muted: #6f6861;
  --rule: #ddd9d4;
  --bg: #ffffff;
  --card: #faf9f8;
  --accent: #ec3013;
}
@media (prefers-color-scheme: dark) {
  :root {
    --ink: #f2efec;
    --muted: #a29a92;
    --rule: #35322f;
    --bg: #1a1918;
    --card: #232120;
  }
}
* { box-sizing: border-box; }
body {
  margin: 0 auto;
  padding: 48px 24px 64px;
  max-width: 820px;
  background: var(--bg);
  color: var(--ink);
  font: 16px/1.6 -apple-system, BlinkMacSystemFont, "Segoe UI", "PingFang SC",
        "Hiragino Sans GB", "Microsoft YaHei", sans-serif;
}
.watermark {
  position: fixed;
  inset: 0;
  z-index: 3;
  pointer-events: none;
  display: flex;
  align-items: center;
  justify-content: center;
  transform: rotate(-30deg);
  color: color-mix(in srgb, var(--ink) 7%, transparent);
  font-size: clamp(42px, 9vw, 92px);
  font-weight: 800;
  letter-spacing: 0.08em;
  text-transform: uppercase;
  text-align: center;
  white-space: nowrap;
}
header, main, footer { position: relative; z-index: 1; }
header { border-bottom: 1px solid var(--rule); padding-bottom: 20px; margin-bottom: 8px; }
/* Bounded by height, not width: a wide word mark and a square glyph then sit at the same visual
   weight above the title. */
.logo { max-height: 40px; width: auto; max-width: 60%; margin-bottom: 14px; border: 0; border-radius: 0; background: none; }
h1 { font-size: 30px; line-height: 1.25; margin: 0 0 8px; letter-spacing: -0.01em; }
.meta { color: var(--muted); font-size: 13px; margin: 0; }
.step { padding: 32px 0; border-bottom: 1px solid var(--rule); }
.step:last-child { border-bottom: 0; }
h3 { display: flex; align-items: baseline; gap: 12px; font-size: 19px; line-height: 1.35; margin: 0 0 10px; font-weight: 600; }
/* A section heading has to outrank the steps it groups, or the grouping is invisible. */
.heading { padding: 40px 0 8px; border-bottom: 0; }
.heading h2 { font-size: 23px; line-height: 1.3; margin: 0; font-weight: 700; letter-spacing: -0.01em; }
.heading + .step { padding-top: 16px; }
/* An aside is not a step: no number, no rule, a visible left edge instead. */
.note {
  margin: 24px 0;
  padding: 14px 16px;
  background: var(--card);
  border-left: 3px solid var(--accent);
  border-radius: 0 6px 6px 0;
}
.note p { margin: 0; font-size: 14.5px; color: var(--muted); }
.note .note-title { font-weight: 600; color: var(--ink); margin-bottom: 4px; }
.num { flex: none; color: var(--accent); font-size: 26px; font-weight: 700; font-variant-numeric: tabular-nums; }
.caption { color: var(--muted); font-size: 14.5px; margin: 0 0 16px; }
/* Screenshots are wide and must never push the page into horizontal scrolling. */
img { display: block; max-width: 100%; height: auto; border: 1px solid var(--rule); border-radius: 6px; background: var(--card); }
footer {
  margin-top: 40px;
  padding-top: 20px;
  border-top: 1px solid var(--rule);
  color: var(--muted);
  font-size: 12px;
})css";

// The page as UTF-8 bytes, written to its file as it grows: its pictures' Base64 text is most of it
// (some 1 MB a step at the high quality), never held whole and never converted. The file lies in the
// export's staging folder, so a page cut short never replaces a document.
class Page {
public:
    explicit Page(const QString& path)
        : m_path(path)
        , m_file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644))
    {
        if (m_file < 0)
            throw FileError(QStringLiteral("Creating file"), path, errno);
        m_bytes.reserve(chunk);
    }
    ~Page()
    {
        if (m_file >= 0)
            ::close(m_file);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    Page& operator<<(QStringView text) { return *this << text.toUtf8(); }
    Page& operator<<(const QString& text) { return *this << QStringView(text); }
    Page& operator<<(const char* ascii) { return *this << QByteArrayView(ascii); }
    Page& operator<<(const QByteArray& bytes) { return *this << QByteArrayView(bytes); }
    Page& operator<<(QByteArrayView bytes)
    {
        m_bytes += bytes;
        if (m_bytes.size() >= chunk)
            flush();
        return *this;
    }
    void line(QStringView text) { *this << text << "\n"; }
    void line(const QString& text) { line(QStringView(text)); }

    // Writes the rest and makes the file's bytes durable.
    void finish()
    {
        flush();
        if (::fsync(m_file) != 0)
            throw FileError(QStringLiteral("Syncing file"), m_path, errno);
        const int file = std::exchange(m_file, -1);
        if (::close(file) != 0)
            throw FileError(QStringLiteral("Writing file"), m_path, errno);
    }

private:
    static constexpr qsizetype chunk = 1 << 20;

    void flush()
    {
        if (const int error = FileSystem::writeAll(m_file, m_bytes.constData(), std::size_t(m_bytes.size())))
            throw FileError(QStringLiteral("Writing file"), m_path, error);
        m_bytes.resize(0); // keeps its room
    }

    QString m_path;
    int m_file;
    QByteArray m_bytes;
};

void writeBlock(Page& page, const ExportPlan::NumberedBlock& block, const std::optional<QByteArray>& png)
{
    const CaptureStep& step = block.step;
    const QString title = HTMLExporter::escape(step.title);
    const QString caption = HTMLExporter::escape(step.caption);
    switch (step.kind) {
    case ActionKind::note:
        page.line(u"<aside class=\"note\">");
        if (!step.title.isEmpty())
            page.line(u"<p class=\"note-title\">" + title + u"</p>");
        if (!step.caption.isEmpty())
            page.line(u"<p>" + caption + u"</p>");
        page.line(u"</aside>");
        return;
    case ActionKind::section:
        page.line(u"<section class=\"heading\">");
        page.line(u"<h2>" + title + u"</h2>");
        if (!step.caption.isEmpty())
            page.line(u"<p class=\"caption\">" + caption + u"</p>");
        page.line(u"</section>");
        return;
    default:
        break;
    }
    page.line(u"<section class=\"step\">");
    const QString number =
        block.ordinal ? u"<span class=\"num\">" + QString::number(*block.ordinal) + u"</span>" : QString();
    page.line(u"<h3>" + number + title + u"</h3>");
    if (!step.caption.isEmpty())
        page.line(u"<p class=\"caption\">" + caption + u"</p>");
    if (png)
        page << u"<img alt=\"" + title + u"\" src=\"data:image/png;base64," << png->toBase64() << "\">\n";
    page.line(u"</section>");
}

} // namespace

HTMLExporter::HTMLExporter(CaptureSession session, SessionStore store, ExportPlan::Options options)
    : m_session(std::move(session)), m_store(std::move(store)), m_options(std::move(options))
{
}

QString HTMLExporter::suggestedFileName() const
{
    return ExportPlan::suggestedFileName(ExportFormat::html, m_session.name);
}

int HTMLExporter::write(const QString& destination, const ExportControl& control) const
{
    return ExportTransaction::writeFile(destination, control,
                                        [&](const QString& temporary) { return writeRendered(temporary, control); });
}

QString HTMLExporter::escape(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': result += u"&amp;"; break;
        case u'<': result += u"&lt;"; break;
        case u'>': result += u"&gt;"; break;
        case u'"': result += u"&quot;"; break;
        case u'\'': result += u"&#39;"; break;
        default: result += c;
        }
    }
    return result;
}

int HTMLExporter::writeRendered(const QString& path, const ExportControl& control) const
{
    control.throwIfCancelled();
    const ExportPlan plan(m_session, m_store, m_options);
    const BrandKit& brand = m_options.brand;
    const bool hasLogo = DocumentBranding::hasLogo(brand);

    QString footer;
    if (!brand.footerNote.isEmpty())
        footer = escape(brand.footerNote);
    else if (UnicodeText::isBlank(brand.name) && !hasLogo)
        footer = QVLocalized("document.madeWith");

    const QString watermark = DocumentBranding::watermarkDisplayText(m_options.watermarkText, brand.name, hasLogo);

    Page page(path);
    page.line(u"<!DOCTYPE html>");
    page.line(u"<html lang=\"" + escape(m_session.sourceLanguage) + u"\">");
    page.line(u"<head>");
    page.line(u"<meta charset=\"utf-8\">");
    page.line(u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    page.line(u"<title>" + escape(m_session.name) + u"</title>");
    page.line(u"<style>");
    page << styleTemplate << "\n";
    page.line(u":root { --accent: " + brand.accentCSSHex() + u"; }");
    page.line(u"</style>");
    page.line(u"</head>");
    page.line(u"<body>");
    if (m_options.includesWatermark && !watermark.isEmpty())
        page.line(u"<div class=\"watermark\" aria-hidden=\"true\">" + escape(watermark) + u"</div>");
    page.line(u"");
    page.line(u"<header>");
    if (hasLogo)
        page << u"<img class=\"logo\" alt=\"" + escape(brand.name) + u"\" src=\"data:image/png;base64,"
             << brand.logoPNG->toBase64() << "\">\n";
    page.line(u"<h1>" + escape(m_session.name) + u"</h1>");
    page.line(u"<p class=\"meta\">" + plan.metaLine(escape(brand.name)) + u"</p>");
    page.line(u"</header>");
    page.line(u"<main>");

    const std::vector<ExportPlan::NumberedBlock> blocks = plan.numberedBlocks();
    StepPictures pictures(plan, blocks, control);
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        control.throwIfCancelled();
        writeBlock(page, blocks[index], pictures.take(index));
        control.reportProgress(int(index + 1), int(blocks.size()));
    }

    page.line(u"</main>");
    page.line(footer.isEmpty() ? QString() : QString(u"<footer>" + footer + u"</footer>"));
    page.line(u"</body>");
    page << "</html>";

    control.throwIfCancelled();
    page.finish();
    return int(plan.steps().size());
}

} // namespace qv
