#include "PDFOnePerPageLayout.h"

#include "PDFPicture.h"
#include "StepPictures.h"

namespace qv::PDFOnePerPageLayout {

namespace {

// Where the texts of a step page go, top edges walking down the page, and the room left for the
// picture below them.
struct StepPage {
    double titleTop = 0;
    double captionTop = 0;
    double pictureTop = 0;
    QSizeF pictureBox{};
};

PDFTextStyle numberStyle(const QColor& accent)
{
    return {.size = 34, .weight = QFont::Bold, .color = accent};
}

const PDFTextStyle& titleStyle()
{
    static const PDFTextStyle style{.size = 17, .weight = QFont::DemiBold, .color = PDFColor::ink()};
    return style;
}

const PDFTextStyle& captionStyle()
{
    static const PDFTextStyle style{.size = 11.5, .color = PDFColor::muted(), .lineHeightMultiple = 1.55};
    return style;
}

// Measured before any picture is made, so that each picture is made at the size its page shows.
StepPage stepPage(PDFDocument& document, const ExportPlan::NumberedBlock& block)
{
    PDFCanvas& canvas = document.canvas();
    const PDFPageGeometry& page = canvas.geometry();
    const double width = page.textWidth();
    double y = page.stepPageTop();
    if (block.ordinal)
        y -= canvas.textHeight(QString::number(*block.ordinal), numberStyle(document.accent()), width);
    StepPage result;
    y -= 6;
    result.titleTop = y;
    y -= canvas.textHeight(block.step.title, titleStyle(), width);
    if (!block.step.caption.isEmpty()) {
        y -= 10;
        result.captionTop = y;
        y -= canvas.textHeight(block.step.caption, captionStyle(), width);
    }
    result.pictureTop = y - 22;
    result.pictureBox = QSizeF(width, result.pictureTop - PDFPageGeometry::lowestContentY);
    return result;
}

void drawStepPage(PDFDocument& document, const ExportPlan::NumberedBlock& block, const StepPage& layout,
                  const std::optional<PDFPicture>& picture)
{
    PDFCanvas& canvas = document.canvas();
    const ExportPlan& plan = document.plan();
    const double x = PDFPageGeometry::margin;
    const double width = canvas.geometry().textWidth();
    document.drawHeader();
    document.drawFooter(plan.session().name,
                        block.ordinal ? QString::number(*block.ordinal) + u" / " + QString::number(plan.captureCount())
                                      : QString());
    if (block.ordinal)
        canvas.drawText(QString::number(*block.ordinal), numberStyle(document.accent()), x,
                        canvas.geometry().stepPageTop(), width);
    canvas.drawText(block.step.title, titleStyle(), x, layout.titleTop, width);
    canvas.drawText(block.step.caption, captionStyle(), x, layout.captionTop, width);
    if (picture)
        document.drawPicture(*picture, QPointF(x, layout.pictureTop - picture->size.height()));
}

void drawSectionPage(PDFDocument& document, const CaptureStep& section)
{
    PDFCanvas& canvas = document.canvas();
    const PDFPageGeometry& page = canvas.geometry();
    const double x = PDFPageGeometry::margin;
    document.drawHeader();
    document.drawFooter(document.plan().session().name);
    double y = page.sectionPageTop();
    y -= canvas.drawText(section.title, {.size = 26, .weight = QFont::Bold, .color = PDFColor::ink()}, x, y,
                         page.textWidth())
         + 20;
    canvas.fillRect(QRectF(x, y, 52, 3), document.accent());
    canvas.drawText(section.caption, {.size = 12, .color = PDFColor::muted(), .lineHeightMultiple = 1.55}, x, y - 22,
                    page.textWidth());
}

void drawNotePage(PDFDocument& document, const CaptureStep& note)
{
    PDFCanvas& canvas = document.canvas();
    const PDFPageGeometry& page = canvas.geometry();
    const double x = PDFPageGeometry::margin;
    document.drawHeader();
    document.drawFooter(document.plan().session().name);
    double y = page.notePageTop();
    if (!note.title.isEmpty())
        y -= canvas.drawText(note.title, titleStyle(), x, y, page.textWidth()) + 12;
    canvas.drawText(note.caption, {.size = 12, .color = PDFColor::muted(), .lineHeightMultiple = 1.6}, x, y,
                    page.textWidth());
}

} // namespace

int write(PDFDocument& document, const std::vector<ExportPlan::NumberedBlock>& blocks, const ExportControl& control)
{
    std::vector<StepPage> layouts(blocks.size());
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        if (isCaptured(blocks[index].step.kind))
            layouts[index] = stepPage(document, blocks[index]);
    }
    const ExportPlan& plan = document.plan();
    StepPictures<PDFPicture> pictures(blocks, control, [&plan, &blocks, &layouts](std::size_t index) {
        return PDFPicture::make(plan, blocks[index].step, layouts[index].pictureBox);
    });
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        control.throwIfCancelled();
        const ExportPlan::NumberedBlock& block = blocks[index];
        document.beginPage();
        switch (block.step.kind) {
        case ActionKind::section: drawSectionPage(document, block.step); break;
        case ActionKind::note: drawNotePage(document, block.step); break;
        default: drawStepPage(document, block, layouts[index], pictures.take(index)); break;
        }
        document.endPage();
        control.reportProgress(int(index + 1), int(blocks.size()));
    }
    return int(blocks.size());
}

} // namespace qv::PDFOnePerPageLayout
