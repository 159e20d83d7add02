#include "ChangedRegionTextRecognizer.h"

#include "ScrolledArea.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>

namespace qv {

namespace {

// A step from one pixel to its neighbour this steep is an edge of something drawn.
constexpr int edge = 24;

// Pixels [left, right) x [top, bottom) of a picture.
struct Region {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const Region&) const = default;

    bool meets(const Region& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    Region united(const Region& other) const
    {
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    qint64 area() const { return qint64(right - left) * (bottom - top); }
    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
};

// A row of a region between lines of text: flat but for a few edges (of panels, frames), where a row
// through text crosses the strokes of its letters.
bool isPlainRow(const QImage& image, int row, const Region& across)
{
    if (row <= 0 || row >= image.height())
        return true;
    constexpr int fewEdges = 6;
    const uchar* pixels = image.constScanLine(row);
    int edges = 0;
    for (int x = across.left + 1; x < across.right && edges <= fewEdges; ++x)
        edges += std::abs(int(pixels[x]) - int(pixels[x - 1])) > edge;
    return edges <= fewEdges;
}

// A column of a region without text: no step from one pixel to the next across it, in any row.
bool isPlainColumn(const QImage& image, int column, const Region& across)
{
    if (column <= 0 || column >= image.width())
        return true;
    for (int y = across.top; y < across.bottom; ++y) {
        const uchar* pixels = image.constScanLine(y);
        if (std::abs(int(pixels[column]) - int(pixels[column - 1])) > edge)
            return false;
    }
    return true;
}

bool touches(const RecognizedLine::Word& word, const QRect& region)
{
    return word.box.bottom() > region.top() && word.box.top() < region.top() + region.height()
           && word.box.right() > region.left() && word.box.left() < region.left() + region.width();
}

bool touchesAny(const RecognizedLine::Word& word, const std::vector<QRect>& regions)
{
    return std::any_of(regions.begin(), regions.end(), [&](const QRect& region) { return touches(word, region); });
}

// The pixels of the regions; most for the whole picture.
qint64 areaOf(const std::optional<std::vector<QRect>>& regions)
{
    if (!regions)
        return std::numeric_limits<qint64>::max();
    qint64 area = 0;
    for (const QRect& region : *regions)
        area += qint64(region.width()) * region.height();
    return area;
}

double topOf(const RecognizedLine& line)
{
    return line.words.empty() ? 0 : line.words.front().box.top();
}

// A line of words (its text, where it lies), spelt as the engine spells a line: one space between words.
struct Phrase {
    std::vector<std::pair<QString, QRectF>> words;

    void add(const RecognizedLine& line)
    {
        for (const RecognizedLine::Word& word : line.words)
            words.emplace_back(line.text.mid(word.start, word.length), word.box);
    }
    RecognizedLine line()
    {
        std::stable_sort(words.begin(), words.end(),
                         [](const auto& a, const auto& b) { return a.second.left() < b.second.left(); });
        RecognizedLine line;
        for (const auto& [text, box] : words) {
            if (!line.text.isEmpty())
                line.text += QLatin1Char(' ');
            line.words.push_back({.start = line.text.size(), .length = text.size(), .box = box});
            line.text += text;
        }
        return line;
    }
};

// A line read before where no region took all of it, and what is read in its rows.
struct LeftAsRead {
    RecognizedLine whole; // the line as read, until a region cuts it or what is read joins it
    bool cut = false;     // a region took some of its words
    double top = 0;       // the rows the line spans
    double bottom = 0;
    Phrase words;         // its words outside every region, and what is read that joins them
};

// Pictures are compared in square tiles of this many pixels a side.
constexpr int tile = 16;

// How grey levels went from one picture to the next under a shade: now = gain * before + offset.
struct Shading {
    double gain = 1;
    double offset = 0;

    // To within the rounding of the shade's blend and of the grey conversion.
    bool fits(int before, int now) const { return std::abs(gain * before + offset - now) <= 3; }
    // Far from the pixel before shaded: drawn anew (a colour's grey strays from the rule by less).
    bool isNew(int before, int now) const { return std::abs(gain * before + offset - now) > 32; }
};

// Sums for the least-squares shading of pixels.
struct ShadingFit {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;

    void add(const QImage& before, const QImage& now, const Region& area)
    {
        for (int y = area.top; y < area.bottom; ++y) {
            const uchar* a = before.constScanLine(y);
            const uchar* b = now.constScanLine(y);
            for (int x = area.left; x < area.right; ++x) {
                n += 1;
                sx += a[x];
                sy += b[x];
                sxx += double(a[x]) * a[x];
                sxy += double(a[x]) * b[x];
            }
        }
    }
    std::optional<Shading> shading() const
    {
        const double spread = n * sxx - sx * sx;
        if (spread <= 0)
            return std::nullopt;
        const double gain = (n * sxy - sx * sy) / spread;
        return Shading{gain, (sy - gain * sx) / n};
    }
};

// The rectangle of the pixels of `area` where `holds(before, now)`; of no area where none is.
template <typename Holds>
Region boundsWhere(const QImage& before, const QImage& now, const Region& area, Holds holds)
{
    Region bounds{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = now.constScanLine(y);
        for (int x = area.left; x < area.right; ++x) {
            if (holds(int(a[x]), int(b[x])))
                bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                          std::max(bounds.bottom, y + 1)};
        }
    }
    return bounds.right > bounds.left ? bounds : Region{};
}

// The rectangle of the pixels that differ within `area`; of no area when none does.
Region differing(const QImage& before, const QImage& now, const Region& area)
{
    return boundsWhere(before, now, area, [](int a, int b) { return a != b; });
}

// Whether every pixel of `area` is the pixel before, shaded. Taken over all of a tile's changed
// rectangle: where the shade's edge crosses the tile, that is the part it covers; but text drawn anew
// leaves its background as it was, which the shade would have changed.
bool shadedIn(const Shading& shade, const QImage& before, const QImage& now, const Region& area)
{
    for (int y = area.top; y < area.bottom; ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = now.constScanLine(y);
        for (int x = area.left; x < area.right; ++x) {
            if (!shade.fits(a[x], b[x]))
                return false;
        }
    }
    return true;
}

// Whether what is drawn anew in `area` is drawn over the shade itself (a caption on the backdrop, a
// panel of the shade's grey): the shade shows through around it, so that putting back the shaded
// tiles beside it would part it from its background.
bool isDrawnOverTheShade(const Shading& shade, const QImage& before, const QImage& now, const Region& area)
{
    const Region drawn = boundsWhere(before, now, area, [&](int a, int b) { return shade.isNew(a, b); });
    if (drawn.area() == 0)
        return false;
    qint64 shaded = 0;
    for (int y = drawn.top; y < drawn.bottom; ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = now.constScanLine(y);
        for (int x = drawn.left; x < drawn.right; ++x)
            shaded += a[x] != b[x] && shade.fits(a[x], b[x]);
    }
    return 4 * shaded > drawn.area();
}

// Whether something is drawn in `area` of the picture, to tell a shading by: not flat.
bool isDrawn(const QImage& image, const Region& area)
{
    int lowest = 255, highest = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        const uchar* pixels = image.constScanLine(y);
        for (int x = area.left; x < area.right; ++x) {
            lowest = std::min(lowest, int(pixels[x]));
            highest = std::max(highest, int(pixels[x]));
        }
    }
    return highest - lowest >= edge;
}

// The pixels that differ, in separate pieces: changed tiles that touch are one piece, tightened to
// the pixels that changed in it.
std::vector<Region> changedPieces(const QImage& before, const QImage& now)
{
    const int width = now.width();
    const int height = now.height();
    const int columns = (width + tile - 1) / tile;
    const int rows = (height + tile - 1) / tile;
    std::vector<char> changed(std::size_t(columns) * std::size_t(rows), 0);
    const auto at = [&](int column, int row) -> char& {
        return changed[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
    };
    for (int y = 0; y < height; ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = now.constScanLine(y);
        if (std::memcmp(a, b, std::size_t(width)) == 0)
            continue;
        for (int x = 0; x < width; ++x) {
            if (a[x] != b[x])
                at(x / tile, y / tile) = 1;
        }
    }
    std::vector<Region> pieces;
    std::vector<std::pair<int, int>> toVisit;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (at(column, row) != 1)
                continue;
            Region tiles{column, row, column + 1, row + 1};
            at(column, row) = 2;
            toVisit.assign(1, {column, row});
            while (!toVisit.empty()) {
                const auto [c, r] = toVisit.back();
                toVisit.pop_back();
                tiles = tiles.united({c, r, c + 1, r + 1});
                for (int nr = std::max(0, r - 1); nr <= std::min(rows - 1, r + 1); ++nr) {
                    for (int nc = std::max(0, c - 1); nc <= std::min(columns - 1, c + 1); ++nc) {
                        if (at(nc, nr) == 1) {
                            at(nc, nr) = 2;
                            toVisit.emplace_back(nc, nr);
                        }
                    }
                }
            }
            pieces.push_back(differing(before, now,
                                       {tiles.left * tile, tiles.top * tile, std::min(width, tiles.right * tile),
                                        std::min(height, tiles.bottom * tile)}));
        }
    }
    return pieces;
}

// A changed piece grown until nothing read there runs across its edges: out to plain rows above and
// below and a wide plain gap each side, in both pictures, and over the words of every line read
// before that reach into it.
Region grown(const QImage& before, const QImage& now, Region region, const std::vector<RecognizedLine>& lines)
{
    constexpr int gap = ChangedRegionTextRecognizer::plainGap;
    const int width = now.width();
    const int height = now.height();
    const auto plainRow = [&](int row) { return isPlainRow(now, row, region) && isPlainRow(before, row, region); };
    const auto plainColumn = [&](int column) {
        return isPlainColumn(now, column, region) && isPlainColumn(before, column, region);
    };
    for (;;) {
        const Region was = region;
        while (region.top > 0 && !plainRow(region.top))
            --region.top;
        while (region.bottom < height && !plainRow(region.bottom))
            ++region.bottom;
        // The gap may lie inside the region already: plain columns anywhere part text alike.
        int run = 0;
        while (run < gap && region.left + run < region.right && plainColumn(region.left + run))
            ++run;
        while (region.left > 0 && run < gap)
            run = plainColumn(--region.left) ? run + 1 : 0;
        run = 0;
        while (run < gap && region.right - 1 - run >= region.left && plainColumn(region.right - 1 - run))
            ++run;
        while (region.right < width && run < gap)
            run = plainColumn(region.right++) ? run + 1 : 0;
        // A line read before that reaches into it is read again over the words run together with
        // what it touches; words of that line past a wide gap stay as read (a busy window's line
        // may run across the whole screen) and are joined again to what is read beside them.
        for (const RecognizedLine& line : lines) {
            for (std::size_t first = 0, end = 0; first < line.words.size(); first = end) {
                end = first + 1;
                while (end < line.words.size() && line.words[end].box.left() - line.words[end - 1].box.right() <= gap)
                    ++end;
                if (std::none_of(line.words.begin() + qsizetype(first), line.words.begin() + qsizetype(end),
                                 [&](const RecognizedLine::Word& word) { return touches(word, region.rect()); }))
                    continue;
                for (std::size_t i = first; i < end; ++i) {
                    const QRectF& box = line.words[i].box;
                    region = region.united({std::max(0, int(std::floor(box.left()))),
                                            std::max(0, int(std::floor(box.top()))),
                                            std::min(width, int(std::ceil(box.right()))),
                                            std::min(height, int(std::ceil(box.bottom())))});
                }
            }
        }
        if (region == was)
            return region;
    }
}

} // namespace

QImage ChangedRegionTextRecognizer::shadeTakenOff(const QImage& before, const QImage& now)
{
    const int width = now.width();
    const int height = now.height();
    struct Changed {
        Region part;                // the rectangle of the pixels that differ in one tile
        std::optional<Shading> own; // its shading, where something is drawn in it
        bool agrees = false;        // its shading explains it and may be the shade's
    };
    std::vector<Changed> changed;
    for (int top = 0; top < height; top += tile) {
        for (int left = 0; left < width; left += tile) {
            const Region part = differing(before, now, {left, top, std::min(width, left + tile), std::min(height, top + tile)});
            if (part.area() == 0)
                continue;
            std::optional<Shading> own;
            if (isDrawn(before, part)) {
                ShadingFit fit;
                fit.add(before, now, part);
                own = fit.shading();
            }
            changed.push_back({part, own, false});
        }
    }
    // The rule most tiles follow; gathered by rounded gain and offset. A shade blends the picture
    // toward a colour: brightness kept in order, contrast lowered, but to no less than a quarter. (A
    // shade lifted raises it: what lay under the shade is what is shown now, not the other way.)
    const auto cell = [](const Shading& shading) {
        return std::pair(int(std::lround(shading.gain * 50)), int(std::lround(shading.offset / 4)));
    };
    std::map<std::pair<int, int>, int> votes;
    int drawn = 0;
    for (Changed& change : changed) {
        if (!change.own)
            continue;
        ++drawn;
        change.agrees = change.own->gain >= 0.25 && change.own->gain < 1 && shadedIn(*change.own, before, now, change.part);
        if (change.agrees)
            ++votes[cell(*change.own)];
    }
    const auto most = std::max_element(votes.begin(), votes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == votes.end())
        return now;
    // One shade, fitted over every tile whose own rule falls in that cell or next to it (the
    // rounding parts one rule among neighbouring cells).
    ShadingFit fit;
    for (const Changed& change : changed) {
        if (change.agrees && std::abs(cell(*change.own).first - most->first.first) <= 1
            && std::abs(cell(*change.own).second - most->first.second) <= 1)
            fit.add(before, now, change.part);
    }
    const std::optional<Shading> shade = fit.shading();
    if (!shade)
        return now;
    std::vector<const Changed*> shaded;
    int drawnShaded = 0;
    for (const Changed& change : changed) {
        if (shadedIn(*shade, before, now, change.part)) {
            shaded.push_back(&change);
            drawnShaded += change.own.has_value();
        } else if (isDrawnOverTheShade(*shade, before, now, change.part)) {
            return now;
        }
    }
    // Most of what changed is shaded, or there is no shade: a few tiles of a page scrolled or
    // repainted may fit a rule by chance.
    if (2 * drawnShaded <= drawn)
        return now;
    QImage unshaded = now;
    for (const Changed* change : shaded) {
        const Region& part = change->part;
        for (int y = part.top; y < part.bottom; ++y)
            std::memcpy(unshaded.scanLine(y) + part.left, before.constScanLine(y) + part.left,
                        std::size_t(part.right - part.left));
    }
    return unshaded;
}

ChangedRegionTextRecognizer::ChangedRegionTextRecognizer(std::shared_ptr<const TextRecognizer> reader)
    : m_reader(std::move(reader))
{
}

std::optional<std::vector<QRect>> ChangedRegionTextRecognizer::changedRegions(const QImage& before, const QImage& now,
                                                                              const std::vector<RecognizedLine>& lines)
{
    std::vector<Region> toGrow = changedPieces(before, now);
    std::vector<Region> regions;
    while (!toGrow.empty()) {
        const Region region = grown(before, now, toGrow.back(), lines);
        toGrow.pop_back();
        // Regions that meet are read as one, grown again as a whole.
        const auto met =
            std::find_if(regions.begin(), regions.end(), [&](const Region& other) { return other.meets(region); });
        if (met == regions.end()) {
            regions.push_back(region);
        } else {
            toGrow.push_back(met->united(region));
            regions.erase(met);
        }
    }
    qint64 area = 0;
    std::vector<QRect> rects;
    for (const Region& region : regions) {
        area += region.area();
        rects.push_back(region.rect());
    }
    if (double(area) > mostOfThePicture * double(now.width()) * double(now.height()))
        return std::nullopt;
    std::sort(rects.begin(), rects.end(),
              [](const QRect& a, const QRect& b) {
                  return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
              });
    return rects;
}

std::vector<RecognizedLine> ChangedRegionTextRecognizer::recognize(const QImage& image) const
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::optional<std::vector<QRect>> regions;
    std::vector<RecognizedLine> lines;
    // Lines read before, each with the words left outside every region and the rows it spans: what
    // is read in those rows joins it, where a region cut it and where none did (a label far from the
    // value typed anew beside it).
    std::vector<LeftAsRead> left;
    QImage lastPicture;
    std::shared_ptr<const std::vector<RecognizedLine>> lastLines;
    {
        const std::lock_guard lock(m_mutex);
        lastPicture = m_lastPicture;
        lastLines = m_lastLines;
    }
    // What is compared with the picture before and with the next, and read: the picture with any
    // shade over it taken off.
    QImage seen = grey;
    if (!lastPicture.isNull() && lastPicture.size() == grey.size()) {
        seen = shadeTakenOff(lastPicture, grey);
        regions = changedRegions(lastPicture, seen, *lastLines);
        // A scrolled page is compared with the picture before as it looks scrolled, where that
        // leaves less to read: only what came into view is read.
        if (const std::optional<ScrolledArea> scroll = ScrolledArea::between(lastPicture, seen)) {
            ScrolledArea::Moved moved = scroll->moved(lastPicture, *lastLines, seen);
            std::optional<std::vector<QRect>> movedRegions = changedRegions(moved.picture, seen, moved.lines);
            if (areaOf(movedRegions) < areaOf(regions)) {
                lastLines = std::make_shared<const std::vector<RecognizedLine>>(std::move(moved.lines));
                regions = std::move(movedRegions);
            }
        }
    }
    if (regions) {
        for (const RecognizedLine& line : *lastLines) {
            RecognizedLine outside{.text = line.text, .words = {}};
            std::copy_if(line.words.begin(), line.words.end(), std::back_inserter(outside.words),
                         [&](const RecognizedLine::Word& word) { return !touchesAny(word, *regions); });
            if (outside.words.empty())
                continue;
            const bool cut = outside.words.size() < line.words.size();
            LeftAsRead& kept = left.emplace_back(LeftAsRead{.whole = cut ? RecognizedLine{} : line,
                                                            .cut = cut,
                                                            .top = outside.words.front().box.top(),
                                                            .bottom = outside.words.front().box.bottom(),
                                                            .words = {}});
            kept.words.add(outside);
            for (const RecognizedLine::Word& word : line.words) {
                kept.top = std::min(kept.top, word.box.top());
                kept.bottom = std::max(kept.bottom, word.box.bottom());
            }
        }
    }
    if (!regions) {
        lines = m_reader->recognize(seen);
    } else {
        for (const QRect& region : *regions) {
            std::vector<RecognizedLine> read = m_reader->recognize(seen.copy(region));
            for (RecognizedLine& line : read) {
                for (RecognizedLine::Word& word : line.words)
                    word.box.translate(region.topLeft());
                // What is read in the rows of a line read before joins it, the line it cut first.
                const double middle = line.words.empty() ? -1 : line.words.front().box.center().y();
                const auto inRows = [&](const LeftAsRead& kept) { return middle >= kept.top && middle <= kept.bottom; };
                auto into = std::find_if(left.begin(), left.end(),
                                         [&](const LeftAsRead& kept) { return kept.cut && inRows(kept); });
                if (into == left.end())
                    into = std::find_if(left.begin(), left.end(), inRows);
                if (into != left.end()) {
                    into->words.add(line);
                    into->whole = {};
                } else {
                    lines.push_back(std::move(line));
                }
            }
        }
        // A line nothing joined stays as read, spelt as the engine spelt it.
        for (LeftAsRead& kept : left)
            lines.push_back(kept.whole.words.empty() ? kept.words.line() : std::move(kept.whole));
        std::stable_sort(lines.begin(), lines.end(),
                         [](const RecognizedLine& a, const RecognizedLine& b) { return topOf(a) < topOf(b); });
    }
    auto kept = std::make_shared<const std::vector<RecognizedLine>>(lines);
    const std::lock_guard lock(m_mutex);
    m_lastPicture = seen;
    m_lastLines = std::move(kept);
    return lines;
}

void ChangedRegionTextRecognizer::releaseMemory() const
{
    {
        const std::lock_guard lock(m_mutex);
        m_lastPicture = QImage();
        m_lastLines.reset();
    }
    m_reader->releaseMemory();
}

} // namespace qv
