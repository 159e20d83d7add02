#include "MarkdownExporter.h"

#include "AtomicFile.h"
#include "DocumentBranding.h"
#include "ExportTransaction.h"
#include "FileSystem.h"
#include "StepPictures.h"

#include <QFileInfo>
#include <QStringList>

namespace qv {

namespace {

// The images folder of one rendering, made when the first file goes into it.
class ImagesFolder {
public:
    explicit ImagesFolder(const QString& document)
        : m_path(ExportTransaction::markdownImageDirectory(document)),
          m_linkName(ExportTransaction::markdownLinkName(QFileInfo(m_path).fileName()))
    {
    }

    // Writes the file and returns its link target.
    QString add(const QString& fileName, const QByteArray& bytes)
    {
        if (!m_created) {
            FileSystem::createFolders(m_path);
            m_created = true;
        }
        AtomicFile::write(m_path + u'/' + fileName, bytes);
        return m_linkName + u'/' + fileName;
    }

private:
    QString m_path;
    QString m_linkName;
    bool m_created = false;
};

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A text that must stay on its Markdown line (a heading, a picture's text, a quoted line): a line
// break there would end the line and spill the rest as loose markup, so each break, with the
// spaces around it, becomes one space.
QString oneLine(QStringView text, MarkdownExporter::Placement placement = MarkdownExporter::Placement::inLine)
{
    QString folded;
    folded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            folded += text[i];
            continue;
        }
        while (!folded.isEmpty() && isSpaceOrTab(folded.back()))
            folded.chop(1);
        while (i + 1 < text.size() && (isLineBreak(text[i + 1]) || isSpaceOrTab(text[i + 1])))
            ++i;
        folded += u' ';
    }
    return MarkdownExporter::escape(folded, placement);
}

void addBlock(QStringList& lines, const ExportPlan::NumberedBlock& block, const std::optional<QString>& picture)
{
    using Placement = MarkdownExporter::Placement;
    const CaptureStep& step = block.step;
    switch (step.kind) {
    case ActionKind::note: {
        // An empty note writes nothing, and an empty caption no quoted line.
        if (step.title.isEmpty() && step.caption.isEmpty())
            return;
        if (!step.title.isEmpty())
            lines << u"> **" + oneLine(step.title) + u"**";
        if (!step.caption.isEmpty()) {
            QString caption = step.caption;
            caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            for (const QString& captionLine : caption.split(u'\n')) {
                const QString quoted = oneLine(captionLine, Placement::lineStart);
                lines << (quoted.isEmpty() ? QStringLiteral(">") : QString(u"> " + quoted));
            }
        }
        lines << QString();
        return;
    }
    case ActionKind::section:
        lines << u"## " + oneLine(step.title, Placement::heading) << QString();
        if (!step.caption.isEmpty())
            lines << MarkdownExporter::escape(step.caption, Placement::lineStart) << QString();
        return;
    default:
        break;
    }
    const QString number = block.ordinal ? QString::number(*block.ordinal) + u". " : QString();
    lines << u"### " + number + oneLine(step.title, Placement::heading) << QString();
    if (!step.caption.isEmpty())
        lines << MarkdownExporter::escape(step.caption, Placement::lineStart) << QString();
    if (picture)
        lines << u"![" + oneLine(step.title) + u"](" + *picture + u")" << QString();
}

} // namespace

MarkdownExporter::MarkdownExporter(CaptureSession session, SessionStore store, ExportPlan::Options options)
    : m_session(std::move(session)), m_store(std::move(store)), m_options(std::move(options))
{
}

QString MarkdownExporter::suggestedFileName() const
{
    return ExportPlan::suggestedFileName(ExportFormat::markdown, m_session.name);
}

int MarkdownExporter::write(const QString& destination, const ExportControl& control) const
{
    return ExportTransaction::writeMarkdown(destination, control,
                                            [&](const QString& staged) { return writeRendered(staged, control); });
}

QString MarkdownExporter::escape(QStringView text, Placement placement)
{
    const auto isAsciiPunctuation = [](QChar c) {
        return c.unicode() < 0x80 && QStringView(u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").contains(c);
    };
    const auto isWordCharacter = [&](qsizetype i) { return i >= 0 && i < text.size() && text[i].isLetterOrNumber(); };
    QString result;
    result.reserve(text.size() + text.size() / 8);
    bool atLineStart = placement == Placement::lineStart;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isLineBreak(c)) {
            result += c;
            atLineStart = placement == Placement::lineStart;
            continue;
        }
        if (atLineStart && c != u' ' && c != u'\t') {
            atLineStart = false;
            // Block markers: headings, quotes, bullets, setext underlines, numbered items.
            if (QStringView(u"#>-+=").contains(c)) {
                result += u'\\';
                result += c;
                continue;
            }
            qsizetype end = i;
            while (end < text.size() && end - i < 9 && text[end] >= u'0' && text[end] <= u'9')
                ++end;
            if (end > i && end < text.size() && (text[end] == u'.' || text[end] == u')')) {
                result += text.mid(i, end - i) + u'\\' + text[end];
                i = end;
                continue;
            }
        }
        bool needsEscape = false;
        switch (c.unicode()) {
        case u'`':
        case u'*':
        case u'[':
        case u']':
        case u'|':
        case u'<':
            needsEscape = true;
            break;
        case u'\\':
            needsEscape = i + 1 == text.size() || isAsciiPunctuation(text[i + 1]) || isLineBreak(text[i + 1]);
            break;
        case u'_': {
            // A run of underscores inside a word never marks emphasis.
            qsizetype first = i;
            while (first > 0 && text[first - 1] == u'_')
                --first;
            qsizetype last = i;
            while (last + 1 < text.size() && text[last + 1] == u'_')
                ++last;
            needsEscape = !(isWordCharacter(first - 1) && isWordCharacter(last + 1));
            break;
        }
        case u'&': {
            // "&copy;" or "&#169;" would show as the character it names; "AT&T" is text.
            qsizetype end = i + 1;
            if (end < text.size() && text[end] == u'#')
                ++end;
            while (end < text.size() && text[end].unicode() < 0x80 && text[end].isLetterOrNumber())
                ++end;
            needsEscape = end < text.size() && text[end] == u';' && end > i + 1;
            break;
        }
        default:
            break;
        }
        if (needsEscape)
            result += u'\\';
        result += c;
    }
    if (placement == Placement::heading) {
        // A run of # at a heading's end, after a space, would be read as its closing marks.
        qsizetype end = result.size();
        while (end > 0 && (result[end - 1] == u' ' || result[end - 1] == u'\t'))
            --end;
        qsizetype run = end;
        while (run > 0 && result[run - 1] == u'#')
            --run;
        if (run < end && (run == 0 || result[run - 1] == u' ' || result[run - 1] == u'\t'))
            result.insert(run, u'\\');
    }
    return result;
}

int MarkdownExporter::writeRendered(const QString& path, const ExportControl& control) const
{
    control.throwIfCancelled();
    const ExportPlan plan(m_session, m_store, m_options);
    const BrandKit& brand = m_options.brand;
    ImagesFolder images(path);
    QStringList lines;

    if (DocumentBranding::hasLogo(brand)) {
        const QString target = images.add(QStringLiteral("logo.png"), *brand.logoPNG);
        const QString alt = brand.name.isEmpty() ? QStringLiteral("Logo") : oneLine(brand.name);
        lines << u"![" + alt + u"](" + target + u")" << QString();
    }
    lines << u"# " + oneLine(m_session.name, Placement::heading) << QString();
    lines << u"*" + plan.metaLine(oneLine(brand.name)) + u"*" << QString();

    const std::vector<ExportPlan::NumberedBlock> blocks = plan.numberedBlocks();
    StepPictures pictures(plan, blocks, control);
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        control.throwIfCancelled();
        const ExportPlan::NumberedBlock& block = blocks[index];
        std::optional<QString> picture;
        if (const std::optional<QByteArray> png = pictures.take(index))
            picture = images.add(ExportPlan::imageFileName(block.ordinal.value_or(0)), *png);
        addBlock(lines, block, picture);
        control.reportProgress(int(index + 1), int(blocks.size()));
    }

    if (!brand.footerNote.isEmpty())
        lines << QStringLiteral("---") << QString() << u"*" + oneLine(brand.footerNote) + u"*" << QString();

    const QByteArray document = lines.join(u'\n').toUtf8();
    control.throwIfCancelled();
    AtomicFile::write(path, document);
    return int(plan.steps().size());
}

} // namespace qv
