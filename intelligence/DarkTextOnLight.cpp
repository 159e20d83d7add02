#include "DarkTextOnLight.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace qv {

namespace {

// A pixel within this many levels of all four neighbours is plain, and a plain area holds the
// plain pixels it reaches within this many levels of where it started.
constexpr int kPlainStep = 2;
constexpr int kPlainSpread = 3;
// An area this small is no ground for text (the inside of a bold letter's stroke, a dot).
constexpr qint64 kSmallestGround = 150;
// An area below this size is a ground only when it and what lies on it fill its bounding box nearly
// whole, as a highlight or a field does: a large bold letter's inside does not.
constexpr qint64 kAlwaysGround = 4000;
constexpr double kFilledShare = 0.85;
// Pixels this far from every ground (inside a photo) are left as they are.
constexpr std::uint8_t kReach = 8;
// A stroke differs from its ground by more than this.
constexpr int kStroke = 24;
constexpr std::uint8_t kUnreached = 255;

struct Ground {
    int level = 0;
    qint64 area = 0;   // plain pixels
    qint64 held = 0;   // plain pixels and what was reached from them
    int left = 0, top = 0, right = 0, bottom = 0; // inclusive
    qint64 lighter = 0, darker = 0; // strokes it holds
    bool kept = true;
    bool lightText = false;

    // What a pixel on this ground becomes: the ground white, strokes toward black.
    int mapped(int pixel) const
    {
        const int contrast = lightText ? pixel - level : level - pixel;
        const int span = std::max(1, lightText ? 255 - level : level);
        return 255 - std::clamp(contrast * 255 / span, 0, 255);
    }
};

class Grounds {
public:
    explicit Grounds(const QImage& grey)
        : m_grey(grey)
        , m_bits(grey.constBits())
        , m_stride(std::size_t(grey.bytesPerLine()))
        , m_width(grey.width())
        , m_height(grey.height())
        , m_label(std::size_t(m_width) * std::size_t(m_height), -1)
        , m_distance(m_label.size(), kUnreached)
    {
    }

    QImage result()
    {
        findPlainAreas();
        reach();
        // Areas that do not fill their box are let go, and the rest reach again without them.
        bool dropped = false;
        for (Ground& ground : m_grounds) {
            const qint64 box = qint64(ground.right - ground.left + 1) * (ground.bottom - ground.top + 1);
            if (ground.kept && ground.area < kAlwaysGround && double(ground.held) < kFilledShare * double(box)) {
                ground.kept = false;
                dropped = true;
            }
        }
        if (dropped) {
            for (std::size_t i = 0; i < m_label.size(); ++i) {
                if (m_label[i] >= 0 && (m_distance[i] > 0 || !m_grounds[std::size_t(m_label[i])].kept)) {
                    m_label[i] = -1;
                    m_distance[i] = kUnreached;
                }
            }
            reach();
        }
        countStrokes();
        return drawn();
    }

private:
    int pixel(int x, int y) const { return m_bits[std::size_t(y) * m_stride + std::size_t(x)]; }

    // The four pixels beside one, those inside the picture.
    template <typename Visit>
    void forEachNeighbour(int x, int y, Visit visit) const
    {
        if (x > 0)
            visit(x - 1, y);
        if (x + 1 < m_width)
            visit(x + 1, y);
        if (y > 0)
            visit(x, y - 1);
        if (y + 1 < m_height)
            visit(x, y + 1);
    }

    // Each run of plain pixels of one level, labelled; those too small to be a ground unlabelled. A
    // pixel is plain when it is like its neighbours on both sides across or on both sides down: inside
    // an area, on its edge, and along a line one pixel wide (a frame, which then is no stroke).
    void findPlainAreas()
    {
        // The level of each plain pixel, -1 for the others.
        std::vector<std::int16_t> plain(m_label.size());
        for (int y = 0; y < m_height; ++y) {
            const uchar* row = m_bits + std::size_t(y) * m_stride;
            const uchar* above = y > 0 ? row - m_stride : nullptr;
            const uchar* below = y + 1 < m_height ? row + m_stride : nullptr;
            std::int16_t* out = plain.data() + index(0, y);
            for (int x = 0; x < m_width; ++x) {
                const int p = row[x];
                const bool across = (x == 0 || std::abs(row[x - 1] - p) <= kPlainStep)
                                    && (x + 1 == m_width || std::abs(row[x + 1] - p) <= kPlainStep);
                const bool down = (!above || std::abs(above[x] - p) <= kPlainStep)
                                  && (!below || std::abs(below[x] - p) <= kPlainStep);
                out[x] = across || down ? std::int16_t(p) : std::int16_t(-1);
            }
        }
        std::vector<int> stack;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const std::size_t start = index(x, y);
                if (plain[start] < 0 || m_label[start] >= 0)
                    continue;
                const int id = int(m_grounds.size());
                Ground ground{.level = pixel(x, y), .left = x, .top = y, .right = x, .bottom = y};
                m_label[start] = id;
                stack.assign(1, int(start));
                while (!stack.empty()) {
                    const int at = stack.back();
                    stack.pop_back();
                    const int ax = at % m_width, ay = at / m_width;
                    ++ground.area;
                    ground.left = std::min(ground.left, ax);
                    ground.right = std::max(ground.right, ax);
                    ground.top = std::min(ground.top, ay);
                    ground.bottom = std::max(ground.bottom, ay);
                    forEachNeighbour(ax, ay, [&](int nx, int ny) {
                        const std::size_t next = index(nx, ny);
                        if (plain[next] >= 0 && m_label[next] < 0 && std::abs(plain[next] - ground.level) <= kPlainSpread) {
                            m_label[next] = id;
                            stack.push_back(int(next));
                        }
                    });
                }
                ground.kept = ground.area >= kSmallestGround;
                m_grounds.push_back(ground);
            }
        }
        for (std::size_t i = 0; i < m_label.size(); ++i) {
            if (m_label[i] >= 0 && !m_grounds[std::size_t(m_label[i])].kept)
                m_label[i] = -1;
            else if (m_label[i] >= 0)
                m_distance[i] = 0;
        }
    }

    // Every pixel within reach of a ground takes the nearest ground's label (strokes, edges).
    void reach()
    {
        // From the grounds' pixels beside a pixel of none.
        std::vector<int> frontier;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const std::size_t i = index(x, y);
                if (m_distance[i] == 0
                    && ((x > 0 && m_distance[i - 1] == kUnreached) || (x + 1 < m_width && m_distance[i + 1] == kUnreached)
                        || (y > 0 && m_distance[i - std::size_t(m_width)] == kUnreached)
                        || (y + 1 < m_height && m_distance[i + std::size_t(m_width)] == kUnreached)))
                    frontier.push_back(int(i));
            }
        }
        std::vector<int> next;
        for (std::uint8_t distance = 1; distance <= kReach && !frontier.empty(); ++distance) {
            next.clear();
            for (const int at : frontier) {
                const int ax = at % m_width, ay = at / m_width;
                forEachNeighbour(ax, ay, [&](int nx, int ny) {
                    const std::size_t n = index(nx, ny);
                    if (m_distance[n] == kUnreached) {
                        m_distance[n] = distance;
                        m_label[n] = m_label[std::size_t(at)];
                        next.push_back(int(n));
                    }
                });
            }
            frontier.swap(next);
        }
        for (Ground& ground : m_grounds)
            ground.held = 0;
        for (const int label : m_label) {
            if (label >= 0)
                ++m_grounds[std::size_t(label)].held;
        }
    }

    // Whether each ground's text is lighter than it or darker, by the strokes it holds.
    void countStrokes()
    {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const std::size_t i = index(x, y);
                if (m_label[i] < 0 || m_distance[i] == 0)
                    continue;
                Ground& ground = m_grounds[std::size_t(m_label[i])];
                const int difference = pixel(x, y) - ground.level;
                ground.lighter += difference > kStroke;
                ground.darker += difference < -kStroke;
            }
        }
        for (Ground& ground : m_grounds)
            ground.lightText = ground.lighter > ground.darker;
    }

    // Grounds white, strokes dark. A stroke near two grounds (a letter at a highlight's edge) is
    // drawn as the ground it stands out from.
    QImage drawn() const
    {
        QImage result(m_width, m_height, QImage::Format_Grayscale8);
        if (result.isNull())
            return m_grey;
        for (int y = 0; y < m_height; ++y) {
            uchar* out = result.scanLine(y);
            for (int x = 0; x < m_width; ++x) {
                const std::size_t i = index(x, y);
                const int p = pixel(x, y);
                const int label = m_label[i];
                if (label < 0) {
                    out[x] = uchar(p);
                    continue;
                }
                out[x] = uchar(m_distance[i] == 0 ? m_grounds[std::size_t(label)].mapped(p) : stroke(x, y, label));
            }
        }
        return result;
    }

    // A pixel near two grounds: the level of either is ground; otherwise it is drawn as a stroke
    // of the ground it stands out from most.
    int stroke(int x, int y, int label) const
    {
        const int p = pixel(x, y);
        int value = m_grounds[std::size_t(label)].mapped(p);
        for (int ny = std::max(0, y - 1); ny <= std::min(m_height - 1, y + 1); ++ny) {
            for (int nx = std::max(0, x - 1); nx <= std::min(m_width - 1, x + 1); ++nx) {
                const int other = m_label[index(nx, ny)];
                if (other < 0 || other == label)
                    continue;
                const Ground& ground = m_grounds[std::size_t(other)];
                if (std::abs(p - ground.level) <= kPlainSpread)
                    return 255;
                value = std::min(value, ground.mapped(p));
            }
        }
        return value;
    }

    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(m_width) + std::size_t(x); }

    const QImage& m_grey;
    const uchar* m_bits;
    std::size_t m_stride;
    int m_width;
    int m_height;
    std::vector<int> m_label;
    std::vector<std::uint8_t> m_distance;
    std::vector<Ground> m_grounds;
};

} // namespace

QImage darkTextOnLight(const QImage& grey)
{
    if (grey.format() != QImage::Format_Grayscale8 || grey.isNull())
        return grey;
    return Grounds(grey).result();
}

} // namespace qv
