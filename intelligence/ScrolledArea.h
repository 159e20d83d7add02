#pragma once

#include "TextRecognizer.h"

#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

namespace qv {

// Where the content of one screenshot moved up or down in the next, as when a page is scrolled: within
// the rectangle that changed, each row now shows the row `offset` below it before (a negative offset:
// above). Found where enough of the rectangle's rows that are not plain are the same pixels, exactly,
// as rows of the picture before at one offset: the offset most rows agree on. (Rows across a scroll
// bar's moving thumb, or brought into view, agree on none.) A plain value.
struct ScrolledArea {
    QRect area;
    int offset = 0;

    // Fewer rows than this matching at one offset are no scroll.
    static constexpr int fewestRows = 24;

    // Both pictures 8-bit grey and of one size.
    static std::optional<ScrolledArea> between(const QImage& before, const QImage& now);

    // The picture before as it looks scrolled, and the lines read in it where they went: the area's
    // rows moved (those brought into view stay as they were). A line that left the area, or reached
    // past it, is let go, and its pixels marked changed against `now`, so that what shows of it now
    // is read again.
    struct Moved {
        QImage picture;
        std::vector<RecognizedLine> lines;
    };
    Moved moved(const QImage& before, const std::vector<RecognizedLine>& lines, const QImage& now) const;
};

} // namespace qv
