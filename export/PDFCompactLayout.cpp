#include "PDFCompactLayout.h"

#include "PDFPicture.h"
#include "StepPictures.h"

#include <algorithm>

namespace qv::PDFCompactLayout {

namespace {

constexpr double numberColumn = 26;
// Between a step number and its title: what the column leaves beside two digits.
constexpr double numberGap = 5;

PDFTextStyle numberStyle(const QColor& accent)
{
    return {.size = 15, .weight = QFont::Bold, .color = accent};
}

// The step number's column: 26 points, or as wide as a longer number needs (from step 100 on) to
// stay on one line with the gap before its title, which then starts further right.
double numberColumnWidth(const PDFCanvas& canvas, int ordinal)
{
    return std::max(numberColumn, canvas.singleLineWidth(QString::number(ordinal), numberStyle({})) + numberGap);
}

const PDFTextStyle& sectionTitleStyle()
{
    static const PDFTextStyle style{.size = 20, .weight = QFont::Bold, .color = PDFColor::ink()};
    return style;
}

const PDFTextStyle& titleStyle()
{
    static const PDFTextStyle style{.size = 14, .weight = QFont::DemiBold, .color = PDFColor::ink()};
    return style;
}

const PDFTextStyle& captionStyle()
{
    static const PDFTextStyle style{.size = 11, .color = PDFColor::muted(), .lineHeightMultiple = 1.5};
    return style;
}

// The room a block takes, measured as drawBlock() sets it; the step number does not add to it.
double blockHeight(PDFCanvas& canvas, const ExportPlan::NumberedBlock& block, const std::optional<PDFPicture>& picture)
{
    const CaptureStep& step = block.step;
    const double width = canvas.geometry().textWidth();
    double height = step.kind == ActionKind::section
                        ? 10 + canvas.textHeight(step.title, sectionTitleStyle(), width)
                        : canvas.textHeight(step.title, titleStyle(),
                                            block.ordinal ? width - numberColumnWidth(canvas, *block.ordinal) : width);
    if (!step.caption.isEmpty())
        height += 6 + canvas.textHeight(step.caption, captionStyle(), width);
    if (picture)
        height += picture->size.height() + 10;
    return height + 22;
}

// Draws the block from `top` down and returns the top of the next one.
double drawBlock(PDFDocument& document, const ExportPlan::NumberedBlock& block,
                 const std::optional<PDFPicture>& picture, double top)
{
    PDFCanvas& canvas = document.canvas();
    const CaptureStep& step = block.step;
    const double x = PDFPageGeometry::margin;
    const double width = canvas.geometry().textWidth();
    double y = top;
    if (step.kind == ActionKind::section) {
        y -= canvas.drawText(step.title, sectionTitleStyle(), x, y, width) + 6;
        canvas.fillRect(QRectF(x, y, 52, 3), document.accent());
        y -= 4;
    } else {
        double column = x;
        if (block.ordinal) {
            const double numberWidth = numberColumnWidth(canvas, *block.ordinal);
            canvas.drawText(QString::number(*block.ordinal), numberStyle(document.accent()), x, y, numberWidth);
            column += numberWidth;
        }
        y -= canvas.drawText(step.title, titleStyle(), column, y, width - (column - x));
    }
    if (!step.caption.isEmpty())
        y -= 6 + canvas.drawText(step.caption, captionStyle(), x, y - 6, width);
    if (picture) {
        y -= 10 + picture->size.height();
        document.drawPicture(*picture, QPointF(x, y));
    }
    return y - 22;
}

} // namespace

int write(PDFDocument& document, const std::vector<ExportPlan::NumberedBlock>& blocks, const ExportControl& control)
{
    const ExportPlan& plan = document.plan();
    const PDFPageGeometry& page = document.geometry();
    const QSizeF pictureBox(page.textWidth(), page.compactPictureHeightLimit());
    StepPictures<PDFPicture> pictures(blocks, control, [&plan, &blocks, pictureBox](std::size_t index) {
        return PDFPicture::make(plan, blocks[index].step, pictureBox);
    });
    int pages = 0;
    double y = 0;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        control.throwIfCancelled();
        const std::optional<PDFPicture> picture = pictures.take(index);
        const double height = blockHeight(document.canvas(), blocks[index], picture);
        // Strict: a block ending exactly on the lowest content line still fits.
        if (pages == 0 || y - height < PDFPageGeometry::lowestContentY) {
            if (pages > 0)
                document.endPage();
            ++pages;
            document.beginPage();
            document.drawHeader();
            document.drawFooter(plan.session().name, QString::number(pages));
            y = page.stepPageTop();
        }
        y = drawBlock(document, blocks[index], picture, y);
        control.reportProgress(int(index + 1), int(blocks.size()));
    }
    if (pages > 0)
        document.endPage();
    return pages;
}

} // namespace qv::PDFCompactLayout
