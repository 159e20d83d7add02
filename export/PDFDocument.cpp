#include "PDFDocument.h"

#include "DocumentBranding.h"
#include "QVLocalized.h"

namespace qv {

namespace PDFColor {

QColor ink()
{
    static const QColor color = QColor::fromRgbF(0.125f, 0.122f, 0.114f);
    return color;
}

QColor muted()
{
    static const QColor color = QColor::fromRgbF(0.435f, 0.408f, 0.384f);
    return color;
}

QColor hairline()
{
    static const QColor color = QColor::fromRgbF(0.867f, 0.855f, 0.839f);
    return color;
}

} // namespace PDFColor

namespace {

constexpr double headerLogoHeight = 20;
constexpr double headerLogoMaxWidth = 132;
constexpr double coverLogoHeight = 34;

// A logo `height` high, narrowed (and lowered with it) to at most `maxWidth`.
QSizeF logoSize(QSize pixels, double height, double maxWidth)
{
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return {0, 0};
    const double width = pixels.width() * height / pixels.height();
    if (width <= maxWidth)
        return {width, height};
    return {maxWidth, maxWidth / width * height};
}

PDFTextStyle brandStyle(double size, double kerning)
{
    return {.size = size, .weight = QFont::Medium, .color = PDFColor::muted(), .kerning = kerning};
}

PDFTextStyle smallPrint(Qt::Alignment alignment = Qt::AlignLeft)
{
    return {.size = 8.5, .color = PDFColor::muted(), .alignment = alignment};
}

} // namespace

PDFDocument::PDFDocument(PDFCanvas& canvas, const ExportPlan& plan, const std::optional<QImage>& logo)
    : m_canvas(canvas), m_plan(plan)
{
    const ColorComponents accent = plan.options().brand.accentComponents();
    m_accent = QColor::fromRgbF(float(accent.red), float(accent.green), float(accent.blue));
    if (logo && !logo->isNull()) {
        m_logoPixels = logo->size();
        // Nothing lies beneath a logo but the paper, so laying it on white changes nothing.
        m_logo = PDFPicture::printImage(*logo, logoSize(m_logoPixels, coverLogoHeight, geometry().textWidth()));
    }
    const ExportPlan::Options& options = plan.options();
    m_brandText = DocumentBranding::brandDisplayName(options.brand.name, m_logo.has_value());
    if (options.includesWatermark)
        m_watermark =
            DocumentBranding::watermarkDisplayText(options.watermarkText, options.brand.name, m_logo.has_value());
}

void PDFDocument::endPage()
{
    if (m_watermark.isEmpty())
        return;
    const PDFPageGeometry& page = geometry();
    QColor color = PDFColor::ink();
    color.setAlphaF(0.055f);
    const PDFTextStyle style{
        .size = 54, .weight = QFont::Bold, .color = color, .alignment = Qt::AlignHCenter, .kerning = 1.2};
    m_canvas.transformed(QPointF(page.width / 2, page.height / 2), -30, [&] {
        m_canvas.drawText(m_watermark.toUpper(), style, -0.42 * page.width, 28, 0.84 * page.width);
    });
}

void PDFDocument::drawHeader()
{
    const PDFPageGeometry& page = geometry();
    const double top = page.headerTop();
    double textStart = PDFPageGeometry::margin;
    double leftEnd = PDFPageGeometry::margin;
    if (m_logo) {
        const QSizeF size = logoSize(m_logoPixels, headerLogoHeight, headerLogoMaxWidth);
        m_canvas.drawImage(*m_logo, QRectF(QPointF(PDFPageGeometry::margin, top - size.height() + 1), size));
        textStart = PDFPageGeometry::margin + size.width() + 10;
        leftEnd = PDFPageGeometry::margin + size.width();
    }
    if (!m_brandText.isEmpty()) {
        const QString capitals = m_brandText.toUpper();
        const PDFTextStyle style = brandStyle(8.5, 1.2);
        m_canvas.drawText(capitals, style, textStart, top, page.textWidth());
        leftEnd = textStart + m_canvas.singleLineWidth(capitals, style);
    }
    const QString date = m_plan.dateString();
    m_canvas.drawText(date, smallPrint(Qt::AlignRight), PDFPageGeometry::margin, top, page.textWidth());
    const double ruleStart = leftEnd + 12;
    const double ruleEnd = page.width - PDFPageGeometry::margin - m_canvas.singleLineWidth(date, smallPrint()) - 12;
    if (ruleEnd > ruleStart)
        m_canvas.strokeLine(QPointF(ruleStart, top - 8), QPointF(ruleEnd, top - 8), PDFColor::hairline(), 0.75);
}

void PDFDocument::drawFooter(const QString& left, const QString& right)
{
    const PDFPageGeometry& page = geometry();
    const QString& note = m_plan.options().brand.footerNote;
    m_canvas.drawText(note.isEmpty() ? left : note, smallPrint(), PDFPageGeometry::margin,
                      PDFPageGeometry::footerTop, page.textWidth() * 0.7);
    m_canvas.drawText(right, smallPrint(Qt::AlignRight), PDFPageGeometry::margin, PDFPageGeometry::footerTop,
                      page.textWidth());
}

void PDFDocument::drawCoverPage()
{
    const PDFPageGeometry& page = geometry();
    const double x = PDFPageGeometry::margin;
    beginPage();
    double y = page.coverStart();
    if (m_logo) {
        // As wide as its shape asks, up to the text column: a long word mark still fits the page.
        const QSizeF size = logoSize(m_logoPixels, coverLogoHeight, page.textWidth());
        m_canvas.drawImage(*m_logo, QRectF(QPointF(x, y - size.height()), size));
        y -= 56;
    }
    if (!m_brandText.isEmpty())
        y -= m_canvas.drawText(m_brandText.toUpper(), brandStyle(10, 1.4), x, y, page.textWidth()) + 16;
    y -= m_canvas.drawText(m_plan.session().name, {.size = 30, .weight = QFont::Bold, .color = PDFColor::ink()}, x, y,
                           page.textWidth());
    y -= 18;
    m_canvas.drawText(QVLocalized("document.summary", m_plan.captureCount(), m_plan.estimatedMinutes()),
                      {.size = 12, .color = PDFColor::muted()}, x, y, page.textWidth());
    y -= 34;
    m_canvas.fillRect(QRectF(x, y, 52, 3), m_accent);
    drawFooter(m_plan.dateString());
    endPage();
}

void PDFDocument::drawPicture(const PDFPicture& picture, QPointF origin)
{
    const QRectF rect(origin, picture.size);
    m_canvas.strokeRect(rect.adjusted(-0.375, -0.375, 0.375, 0.375), PDFColor::hairline(), 0.75);
    m_canvas.drawPicture(picture.pixels, picture.deflated, rect);
}

} // namespace qv
