#include "ScrolledArea.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

namespace qv {

namespace {

constexpr std::size_t repeatedRow = 8;

// The rectangle of the pixels that differ; empty when none does.
QRect changedArea(const QImage& before, const QImage& now)
{
    const int width = now.width();
    int left = width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < now.height(); ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = now.constScanLine(y);
        if (std::memcmp(a, b, std::size_t(width)) == 0)
            continue;
        top = top < 0 ? y : top;
        bottom = y;
        int x = 0;
        while (a[x] == b[x])
            ++x;
        left = std::min(left, x);
        x = width - 1;
        while (a[x] == b[x])
            --x;
        right = std::max(right, x);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool isPlain(const uchar* row, int length)
{
    return std::all_of(row, row + length, [first = row[0]](uchar pixel) { return pixel == first; });
}

// Pixels of `picture` in `rect` made to differ from `now`'s.
void markChanged(QImage& picture, const QImage& now, const QRect& rect)
{
    const QRect inside = rect & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        uchar* row = picture.scanLine(y);
        const uchar* shown = now.constScanLine(y);
        for (int x = inside.left(); x <= inside.right(); ++x)
            row[x] = shown[x] ^ 0x80;
    }
}

} // namespace

std::optional<ScrolledArea> ScrolledArea::between(const QImage& before, const QImage& now)
{
    const QRect area = changedArea(before, now);
    if (area.height() < 2 * fewestRows)
        return std::nullopt;
    const auto segment = [&](const QImage& image, int y) { return image.constScanLine(y) + area.left(); };
    const int length = area.width();
    std::unordered_map<std::size_t, std::vector<int>> rowsBefore; // by a digest of their pixels
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (!isPlain(segment(before, y), length))
            rowsBefore[qHashBits(segment(before, y), std::size_t(length))].push_back(y);
    }
    std::map<int, int> votes; // by offset
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* row = segment(now, y);
        if (isPlain(row, length))
            continue;
        const auto same = rowsBefore.find(qHashBits(row, std::size_t(length)));
        // A row repeated many times over (a frame's edge) tells nothing of where it went.
        if (same == rowsBefore.end() || same->second.size() > repeatedRow)
            continue;
        for (const int from : same->second) {
            if (from != y && std::memcmp(segment(before, from), row, std::size_t(length)) == 0)
                ++votes[from - y];
        }
    }
    const auto best = std::max_element(votes.begin(), votes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (best == votes.end() || best->second < fewestRows)
        return std::nullopt;
    return ScrolledArea{area, best->first};
}

ScrolledArea::Moved ScrolledArea::moved(const QImage& before, const std::vector<RecognizedLine>& lines,
                                        const QImage& now) const
{
    Moved result{before.copy(), {}};
    QImage& picture = result.picture;
    const std::size_t length = std::size_t(area.width());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const int from = y + offset;
        if (from >= area.top() && from <= area.bottom())
            std::memcpy(picture.scanLine(y) + area.left(), before.constScanLine(from) + area.left(), length);
        else // brought into view: whatever shows there is new
            markChanged(picture, now, QRect(area.left(), y, area.width(), 1));
    }
    const QRectF bounds(area);
    for (const RecognizedLine& line : lines) {
        const QRectF box = line.box();
        if (!box.intersects(bounds)) {
            result.lines.push_back(line);
            continue;
        }
        const QRectF there = box.translated(0, -offset);
        if (bounds.contains(box) && bounds.contains(there)) {
            RecognizedLine& kept = result.lines.emplace_back(line);
            for (RecognizedLine::Word& word : kept.words)
                word.box.translate(0, -offset);
            continue;
        }
        // What shows of it where it went is read again, and so is what of it stayed in place.
        markChanged(picture, now, there.toAlignedRect() & area);
        if (!bounds.contains(box))
            markChanged(picture, now, box.toAlignedRect());
    }
    return result;
}

} // namespace qv
