#include "ChangedRegionTextRecognizer.h"

#include <algorithm>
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

bool touches(const RecognizedLine& line, const std::vector<ChangedRegionTextRecognizer::Band>& bands)
{
    return std::any_of(line.words.begin(), line.words.end(), [&](const RecognizedLine::Word& word) {
        return std::any_of(bands.begin(), bands.end(), [&](const ChangedRegionTextRecognizer::Band& band) {
            return word.box.bottom() > band.top && word.box.top() < band.bottom;
        });
    });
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

std::vector<RecognizedLine> ChangedRegionTextRecognizer::recognize(const QImage& image) const
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::optional<std::vector<Band>> bands;
    std::vector<RecognizedLine> lines;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_lastPicture.isNull() && m_lastPicture.size() == grey.size()) {
            bands = changedBands(m_lastPicture, grey);
            if (bands) {
                for (const RecognizedLine& line : m_lastLines) {
                    if (!line.words.empty() && !touches(line, *bands))
                        lines.push_back(line);
                }
            }
        }
    }
    if (!bands) {
        lines = m_reader->recognize(grey);
    } else {
        for (const Band& band : *bands) {
            std::vector<RecognizedLine> read = m_reader->recognize(grey.copy(0, band.top, grey.width(), band.bottom - band.top));
            for (RecognizedLine& line : read) {
                for (RecognizedLine::Word& word : line.words)
                    word.box.translate(0, band.top);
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
