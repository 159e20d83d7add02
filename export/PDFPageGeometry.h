#pragma once

#include "PaperSize.h"

#include <QSizeF>

#include <cmath>

namespace qv {

// The fixed places of an exported PDF's pages, in points from the bottom-left corner of the paper
// with y growing upwards: the layouts walk a top y down the page.
struct PDFPageGeometry {
    double width = 0;
    double height = 0;

    static PDFPageGeometry of(PaperSize paper)
    {
        const QSizeF size = points(paper);
        return {size.width(), size.height()};
    }

    static constexpr double margin = 64; // left and right
    static constexpr double footerTop = 42;
    static constexpr double lowestContentY = 94; // no block starts below it

    double textWidth() const { return width - 2 * margin; }
    double headerTop() const { return height - 58; }
    double coverStart() const { return height - 154; }
    double stepPageTop() const { return height - 98; }
    double notePageTop() const { return height - 106; }
    double sectionPageTop() const { return 0.62 * height; }
    double compactPictureHeightLimit() const { return (height - 192) * 0.3; }
    // No two points of the page lie further apart.
    double diagonal() const { return std::hypot(width, height); }
};

} // namespace qv
