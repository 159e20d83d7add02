#include "MarkText.h"

#include "LineBreaks.h"
#include "MarkFont.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <vector>

namespace qv::MarkText {

namespace {

// Lays the text out line by line at the width; stops after the first line that ends below
// `maximumHeight`, which it leaves out.
std::vector<QTextLine> layOut(QTextLayout& layout, Qt::Alignment alignment, double width, double maximumHeight)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<QTextLine> lines;
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (y > maximumHeight)
            break;
        lines.push_back(line);
    }
    layout.endLayout();
    return lines;
}

// A device of 72 dots an inch, on which a font of n points is n pixels high: mark sizes are image
// pixels whatever device the picture is finally drawn on.
QImage pixelDevice()
{
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = qRound(72 / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

} // namespace

double height(const QString& text, double fontSize, double width)
{
    if (text.isEmpty() || !(fontSize > 0) || !(width > 0))
        return 0;
    const QImage device = pixelDevice();
    QTextLayout layout(withLineSeparators(text), markFont(fontSize, device), &device);
    double total = 0;
    for (const QTextLine& line : layOut(layout, Qt::AlignLeft, width, std::numeric_limits<double>::infinity()))
        total += line.height();
    return total;
}

double naturalWidth(const QString& text, double fontSize)
{
    if (text.isEmpty() || !(fontSize > 0))
        return 0;
    const QImage device = pixelDevice();
    QTextLayout layout(withLineSeparators(text), markFont(fontSize, device), &device);
    const double unbounded = std::numeric_limits<double>::infinity();
    double widest = 0;
    for (const QTextLine& line : layOut(layout, Qt::AlignLeft, std::numeric_limits<int>::max(), unbounded))
        widest = std::max(widest, line.naturalTextWidth());
    return widest;
}

void draw(QPainter& painter, const QString& text, const QFont& font, const QColor& color, const QRectF& box,
          Qt::Alignment alignment, Overflow overflow)
{
    QTextLayout layout(withLineSeparators(text), font, painter.device());
    const double maximumHeight = overflow == Overflow::dropLines ? box.height() : std::numeric_limits<double>::infinity();
    const std::vector<QTextLine> lines = layOut(layout, alignment, box.width(), maximumHeight);
    painter.setPen(color);
    for (const QTextLine& line : lines)
        line.draw(&painter, box.topLeft());
}

} // namespace qv::MarkText
