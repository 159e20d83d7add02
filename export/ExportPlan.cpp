#include "ExportPlan.h"

#include "ExportError.h"
#include "ImageDecoding.h"
#include "ImagePNG.h"
#include "QVLocalized.h"
#include "RedactionProposals.h"
#include "StepList.h"
#include "StepRenderer.h"
#include "UnicodeText.h"

#include <QLocale>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Room for the transaction's and the atomic writer's temporary names around it (NAME_MAX is 255).
constexpr qsizetype maximumBaseNameBytes = 200;

bool isUnsafeInFileName(QChar c)
{
    static constexpr char16_t replaced[] = u"/:\\?%*|\"<>";
    return std::find(std::begin(replaced), std::end(replaced) - 1, c.unicode()) != std::end(replaced) - 1
        || c.category() == QChar::Other_Control;
}

// Trims Unicode white space and "-" from both ends.
QStringView trimmedOfBlanksAndHyphens(QStringView text)
{
    auto isTrimmed = [](QChar c) { return c == u'-' || UnicodeText::isBlank(QStringView(&c, 1)); };
    while (!text.isEmpty() && isTrimmed(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isTrimmed(text.back()))
        text.chop(1);
    return text;
}

} // namespace

ExportPlan::ExportPlan(CaptureSession session, SessionStore store, Options options)
    : m_session(std::move(session)), m_store(std::move(store)), m_options(std::move(options))
{
    for (const CaptureStep& step : m_session.steps) {
        if (step.isSkipped)
            continue;
        if (m_options.stepIDs && !m_options.stepIDs->contains(step.id))
            continue;
        m_steps.push_back(step);
    }
    if (m_steps.empty())
        throw ExportError::noExportableSteps();
    // Half the cores: the decoding is a part of each picture's work only, and a screenshot decoded
    // whole is a few times the size of the picture made from it.
    m_wholeScreenshots = std::make_shared<std::counting_semaphore<>>(std::max(1, QThread::idealThreadCount() / 2));
}

std::vector<ExportPlan::NumberedBlock> ExportPlan::numberedBlocks() const
{
    const QHash<QUuid, int> numbers = stepNumbering(m_steps);
    std::vector<NumberedBlock> blocks;
    blocks.reserve(m_steps.size());
    for (const CaptureStep& step : m_steps) {
        std::optional<int> ordinal;
        if (isCaptured(step.kind))
            ordinal = numbers.value(step.id);
        blocks.push_back({step, ordinal});
    }
    return blocks;
}

int ExportPlan::captureCount() const
{
    return int(std::count_if(m_steps.begin(), m_steps.end(),
                             [](const CaptureStep& step) { return isCaptured(step.kind); }));
}

int ExportPlan::estimatedMinutes() const
{
    return std::max(1, int(std::lround(captureCount() * 20.0 / 60.0)));
}

QString ExportPlan::dateString() const
{
    return QLocale::c().toString(m_session.createdAt.toLocalTime(), u"yyyy-MM-dd");
}

QString ExportPlan::metaLine(const QString& brandText) const
{
    QStringList parts{QVLocalized("document.stepCount", captureCount()),
                      QVLocalized("document.minutes", estimatedMinutes()), dateString()};
    if (!brandText.isEmpty())
        parts.prepend(brandText);
    return parts.join(u" \u00B7 ");
}

QString ExportPlan::safeBaseName() const
{
    return safeBaseName(m_session.name);
}

QString ExportPlan::safeBaseName(QStringView name)
{
    QString replaced = name.toString();
    for (QChar& c : replaced) {
        if (isUnsafeInFileName(c))
            c = u'-';
    }
    const QStringView trimmed = trimmedOfBlanksAndHyphens(replaced);
    const QString result = trimmedOfBlanksAndHyphens(UnicodeText::utf8Prefix(trimmed, maximumBaseNameBytes)).toString();
    return result.isEmpty() ? QStringLiteral("Quillora") : result;
}

QString ExportPlan::suggestedFileName(ExportFormat format) const
{
    return suggestedFileName(format, m_session.name);
}

QString ExportPlan::suggestedFileName(ExportFormat format, QStringView sessionName)
{
    const QString base = safeBaseName(sessionName);
    const std::optional<QString> extension = fileExtension(format);
    return extension ? base + u'.' + *extension : base;
}

QString ExportPlan::imageFileName(int ordinal)
{
    return QStringLiteral("step-%1.png").arg(ordinal, 2, 10, QLatin1Char('0'));
}

std::optional<QImage> ExportPlan::composedImage(const CaptureStep& step) const
{
    const std::optional<QString> path = m_store.screenshotURL(m_session.id, step);
    if (!path)
        return std::nullopt;
    const std::optional<QSize> size = ImageDecoding::imagePixelSize(*path);
    if (!size)
        return std::nullopt;
    std::optional<QImage> image;
    {
        m_wholeScreenshots->acquire();
        const std::unique_ptr<std::counting_semaphore<>, void (*)(std::counting_semaphore<>*)> held(
            m_wholeScreenshots.get(), [](std::counting_semaphore<>* slots) { slots->release(); });
        image = ImageDecoding::loadImage(*path, maxPixel(m_options.quality));
    }
    if (!image)
        return std::nullopt;
    // A password field recorded with the picture is never shown without its mark, also when the
    // work after the capture that proposes it never ran; a picture whose fields are not known yet
    // is shown covered.
    CaptureStep shown = step;
    RedactionProposals::markSecureFields(shown);
    RedactionProposals::settleUnfinishedSearch(shown, QSizeF(*size));
    return StepRenderer::render(shown, std::move(*image), QSizeF(*size)).image;
}

std::optional<QByteArray> ExportPlan::pngData(const CaptureStep& step) const
{
    const std::optional<QImage> image = composedImage(step);
    return image ? encodePNG(*image) : std::nullopt;
}

std::optional<QByteArray> ExportPlan::encodePNG(const QImage& image)
{
    return imagePNG(image);
}

} // namespace qv
