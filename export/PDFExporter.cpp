#include "PDFExporter.h"

#include "AtomicFile.h"
#include "DocumentBranding.h"
#include "ExportTransaction.h"
#include "PDFCanvas.h"
#include "PDFCompactLayout.h"
#include "PDFDocument.h"
#include "PDFOnePerPageLayout.h"

#include <QLoggingCategory>

namespace qv {

namespace {

Q_LOGGING_CATEGORY(lcExport, "quillora.export")

} // namespace

PDFExporter::PDFExporter(CaptureSession session, SessionStore store, ExportPlan::Options options,
                         std::function<void(QByteArray& written)> writerOutput)
    : m_session(std::move(session))
    , m_store(std::move(store))
    , m_options(std::move(options))
    , m_writerOutput(std::move(writerOutput))
{
    if (const std::optional<QImage> logo = DocumentBranding::logoImage(m_options.brand))
        m_brandLogo = trimmingTransparentPadding(*logo);
}

QString PDFExporter::suggestedFileName() const
{
    return ExportPlan::suggestedFileName(ExportFormat::pdf, m_session.name);
}

int PDFExporter::write(const QString& destination, const ExportControl& control) const
{
    return ExportTransaction::writeFile(destination, control, [&](const QString& temporary) {
        return writeRendered(temporary, destination, control);
    });
}

QImage PDFExporter::trimmingTransparentPadding(const QImage& image)
{
    if (image.width() == 0 || image.height() == 0)
        return image;
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull())
        return image;
    int left = pixels.width();
    int right = -1;
    int top = pixels.height();
    int bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* row = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            if (row[4 * x + 3] <= 4)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return image;
    return pixels.copy(left, top, right - left + 1, bottom - top + 1);
}

int PDFExporter::writeRendered(const QString& path, const QString& destination, const ExportControl& control) const
{
    try {
        return render(path, destination, control, true);
    } catch (const PDFCanvas::UnexpectedWriterOutput& unexpected) {
        // Another Qt lays its documents out otherwise; the document is still written, if more slowly.
        qCWarning(lcExport) << "PDF export:" << unexpected.what() << "- its writer embeds the pictures instead";
        return render(path, destination, control, false);
    }
}

int PDFExporter::render(const QString& path, const QString& destination, const ExportControl& control,
                        bool ownPictureStreams) const
{
    control.throwIfCancelled();
    const ExportPlan plan(m_session, m_store, m_options);
    const PageLayout& layout = m_options.layout;
    // Errors name the document the user chose, not the hidden file it is written to first.
    PDFCanvas canvas(layout.paper, m_session.name, destination,
                     ownPictureStreams ? PDFCanvas::Pictures::ownStreams : PDFCanvas::Pictures::drawnByWriter,
                     m_writerOutput);
    PDFDocument document(canvas, plan, m_brandLogo);
    int pages = 0;
    if (layout.includesCover) {
        document.drawCoverPage();
        ++pages;
    }
    const std::vector<ExportPlan::NumberedBlock> blocks = plan.numberedBlocks();
    pages += layout.density == PageDensity::compact ? PDFCompactLayout::write(document, blocks, control)
                                                    : PDFOnePerPageLayout::write(document, blocks, control);
    control.throwIfCancelled();
    AtomicFile::write(path, canvas.finish());
    return pages;
}

} // namespace qv
