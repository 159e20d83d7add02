#include "ChangedRegionTextRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qv {

namespace {

bool sameRow(const QImage& first, int firstRow, const QImage& second, int secondRow)
{
    return std::memcmp(first.constScanLine(firstRow), second.constScanLine(secondRow), std::size_t(first.width())) == 0;
}

// A row between lines of text: flat but for a few edges (of panels, frames, a sidebar), where a
// row through text crosses the strokes of its letters.
bool isPlain(const QImage& image, int row)
{
    if (row <= 0 || row >= image.height())
        return true;
    constexpr int edge = 24;
    constexpr int fewEdges = 6;
    const uchar* pixels = image.constScanLine(row);
    int edges = 0;
    for (int x = 1; x < image.width() && edges <= fewEdges; ++x)
        edges += std::abs(int(pixels[x]) - int(pixels[x - 1])) > edge;
    return edges <= fewEdges;
}

// A column of a band without text: no step from one pixel to the next across it, in any row.
bool isPlainColumn(const QImage& image, int column, ChangedRegionTextRecognizer::Band band)
{
    if (column <= 0 || column >= image.width())
        return true;
    constexpr int edge = 24;
    for (int y = band.top; y < band.bottom; ++y) {
        const uchar* pixels = image.constScanLine(y);
        if (std::abs(int(pixels[column]) - int(pixels[column - 1])) > edge)
            return false;
    }
    return true;
}

QRect regionOf(ChangedRegionTextRecognizer::Band band, ChangedRegionTextRecognizer::Columns columns)
{
    return QRect(columns.left, band.top, columns.right - columns.left, band.bottom - band.top);
}

bool touches(const RecognizedLine& line, const QRect& region)
{
    return std::any_of(line.words.begin(), line.words.end(), [&](const RecognizedLine::Word& word) {
        return word.box.bottom() > region.top() && word.box.top() < region.top() + region.height()
               && word.box.right() > region.left() && word.box.left() < region.left() + region.width();
    });
}

bool touchesAny(const RecognizedLine& line, const std::vector<QRect>& regions)
{
    return std::any_of(regions.begin(), regions.end(), [&](const QRect& region) { return touches(line, region); });
}

double topOf(const RecognizedLine& line)
{
    return line.words.empty() ? 0 : line.words.front().box.top();
}

} // namespace

ChangedRegionTextRecognizer::ChangedRegionTextRecognizer(std::shared_ptr<const TextRecognizer> reader)
    : m_reader(std::move(reader))
{
}

std::optional<std::vector<ChangedRegionTextRecognizer::Band>>
ChangedRegionTextRecognizer::changedBands(const QImage& before, const QImage& now)
{
    std::vector<Band> bands;
    const int height = now.height();
    for (int row = 0; row < height; ++row) {
        if (sameRow(before, row, now, row))
            continue;
        Band band{row, row + 1};
        while (band.bottom < height && !sameRow(before, band.bottom, now, band.bottom))
            ++band.bottom;
        // Out to the plain rows around the change, in both pictures, so that every line it touches
        // is read whole and every line read before that it touched is dropped whole.
        const auto plainInBoth = [&](int at) { return isPlain(now, at) && isPlain(before, at); };
        int grown = 0;
        while (band.top > 0 && !plainInBoth(band.top) && grown++ < maximumGrowth)
            --band.top;
        grown = 0;
        while (band.bottom < height && !plainInBoth(band.bottom) && grown++ < maximumGrowth)
            ++band.bottom;
        if (!plainInBoth(band.top) || !plainInBoth(band.bottom))
            return std::nullopt;
        if (!bands.empty() && band.top <= bands.back().bottom)
            bands.back().bottom = std::max(bands.back().bottom, band.bottom);
        else
            bands.push_back(band);
        row = band.bottom - 1;
    }
    int changed = 0;
    for (const Band& band : bands)
        changed += band.bottom - band.top;
    if (changed > mostOfThePicture * height)
        return std::nullopt;
    return bands;
}

ChangedRegionTextRecognizer::Columns ChangedRegionTextRecognizer::changedColumns(const QImage& before,
                                                                               const QImage& now, Band band,
                                                                               const std::vector<RecognizedLine>& lines)
{
    const int width = now.width();
    Columns content{width, 0};
    for (int y = band.top; y < band.bottom; ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = now.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (a[x] != b[x]) {
                content.left = std::min(content.left, x);
                content.right = std::max(content.right, x + 1);
            }
        }
    }
    if (content.right <= content.left)
        return {0, width};
    const auto plainInBoth = [&](int column) {
        return isPlainColumn(now, column, band) && isPlainColumn(before, column, band);
    };
    for (;;) {
        // Out to a gap of plain columns each side (or the picture's edge), taking in that gap.
        Columns region = content;
        for (int run = 0; region.left > 0 && run < plainGap;)
            run = plainInBoth(--region.left) ? run + 1 : 0;
        for (int run = 0; region.right < width && run < plainGap;)
            run = plainInBoth(region.right++) ? run + 1 : 0;
        // A line read before that reaches into it is read again whole.
        Columns grown = content;
        for (const RecognizedLine& line : lines) {
            if (!touches(line, regionOf(band, region)))
                continue;
            for (const RecognizedLine::Word& word : line.words) {
                grown.left = std::min(grown.left, std::max(0, int(std::floor(word.box.left()))));
                grown.right = std::max(grown.right, std::min(width, int(std::ceil(word.box.right()))));
            }
        }
        if (grown == content)
            return region;
        content = grown;
    }
}

std::vector<RecognizedLine> ChangedRegionTextRecognizer::recognize(const QImage& image) const
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::optional<std::vector<QRect>> regions;
    std::vector<RecognizedLine> lines;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_lastPicture.isNull() && m_lastPicture.size() == grey.size()) {
            if (const std::optional<std::vector<Band>> bands = changedBands(m_lastPicture, grey)) {
                regions.emplace();
                for (const Band& band : *bands)
                    regions->push_back(regionOf(band, changedColumns(m_lastPicture, grey, band, m_lastLines)));
                for (const RecognizedLine& line : m_lastLines) {
                    if (!line.words.empty() && !touchesAny(line, *regions))
                        lines.push_back(line);
                }
            }
        }
    }
    if (!regions) {
        lines = m_reader->recognize(grey);
    } else {
        for (const QRect& region : *regions) {
            std::vector<RecognizedLine> read = m_reader->recognize(grey.copy(region));
            for (RecognizedLine& line : read) {
                for (RecognizedLine::Word& word : line.words)
                    word.box.translate(region.topLeft());
                lines.push_back(std::move(line));
            }
        }
        std::stable_sort(lines.begin(), lines.end(),
                         [](const RecognizedLine& a, const RecognizedLine& b) { return topOf(a) < topOf(b); });
    }
    const std::lock_guard lock(m_mutex);
    m_lastPicture = grey;
    m_lastLines = lines;
    return lines;
}

void ChangedRegionTextRecognizer::releaseMemory() const
{
    {
        const std::lock_guard lock(m_mutex);
        m_lastPicture = QImage();
        m_lastLines.clear();
    }
    m_reader->releaseMemory();
}

} // namespace qv
