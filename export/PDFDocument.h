#pragma once

#include "ExportPlan.h"
#include "PDFCanvas.h"
#include "PDFPageGeometry.h"
#include "PDFPicture.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

namespace qv {

// The colours of an exported PDF besides the brand's accent.
namespace PDFColor {
QColor ink();
QColor muted();
QColor hairline();
} // namespace PDFColor

// What the pages of one exported PDF share: the canvas, the plan, the brand (its trimmed logo,
// accent and texts), and the cover, header, footer and watermark drawn the same way on every page.
class PDFDocument {
public:
    // `logo` is the brand's logo, decoded and trimmed; none when there is no logo to show.
    PDFDocument(PDFCanvas& canvas, const ExportPlan& plan, const std::optional<QImage>& logo);

    PDFCanvas& canvas() { return m_canvas; }
    const PDFPageGeometry& geometry() const { return m_canvas.geometry(); }
    const ExportPlan& plan() const { return m_plan; }
    const QColor& accent() const { return m_accent; }

    void beginPage() { m_canvas.beginPage(); }
    // Draws the watermark, which lies over everything else on the page.
    void endPage();

    // Logo, brand name in capitals, hairline and date along the top of every page but the cover.
    void drawHeader();
    // The brand's footer note (or `left` when it has none) at the left; `right` at the right.
    void drawFooter(const QString& left, const QString& right = {});
    // A page of its own: logo, brand, the guide's title, its summary and an accent rule.
    void drawCoverPage();
    // A step's picture with its bottom-left corner at `origin`, framed by a hairline just outside.
    void drawPicture(const PDFPicture& picture, QPointF origin);

private:
    PDFCanvas& m_canvas;
    const ExportPlan& m_plan;
    QColor m_accent;
    std::optional<QImage> m_logo; // laid on white, reduced to what the cover shows
    QSize m_logoPixels;           // of the trimmed logo, which sizes it on the page
    QString m_brandText;          // the brand's display name, possibly empty
    QString m_watermark;          // empty when none is drawn
};

} // namespace qv
