#include "TesseractTextEngine.h"

#include "GreyEnlargement.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace qv {

namespace {

// Why the engine could not read; caught before it leaves the module.
struct EngineFailure {
    QString reason;
};

struct Engine {
    std::mutex mutex;
    // Guarded by the mutex; made at first use, and again for other languages.
    std::unique_ptr<tesseract::TessBaseAPI> api;
    QByteArray languages;

    // Touching the library's dictionary cache first makes it outlive this engine, which hands its
    // dictionaries back to it when destroyed at exit.
    Engine() { tesseract::TessBaseAPI::ClearPersistentCache(); }
};

Engine& engine()
{
    static Engine shared;
    return shared;
}

// Word dictionaries off: tokens, addresses and numbers must come out as written, not as the nearest
// word. The init-only settings must be given to Init itself.
std::unique_ptr<tesseract::TessBaseAPI> makeApi(const QByteArray& languages)
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    std::vector<std::string> names{"load_system_dawg", "load_freq_dawg"};
    std::vector<std::string> values{"0", "0"};
    if (api->Init(nullptr, languages.constData(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
        throw EngineFailure{QStringLiteral("Tesseract could not load the language data for ")
                            + QLatin1StringView(languages)};
    api->SetPageSegMode(tesseract::PSM_AUTO);
    api->SetVariable("debug_file", "/dev/null"); // no notes on stderr per image
    return api;
}

QString takeText(char* utf8)
{
    const std::unique_ptr<char[]> owned(utf8);
    return owned ? QString::fromUtf8(owned.get()) : QString();
}

// Rows read again after a change are cut close to their text, and the engine misses text that
// touches the picture's edge: it reads the picture inside a margin, each side of it plain in the
// level most common along that edge.
constexpr int kMargin = 16;

uchar commonLevel(const QImage& gray, QRect edge)
{
    std::array<int, 256> counts{};
    for (int y = edge.top(); y <= edge.bottom(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = edge.left(); x <= edge.right(); ++x)
            ++counts[row[x]];
    }
    return uchar(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// The grey picture at `size` (its own or larger) inside the margin, each side of it plain in the
// level most common along that edge; null when memory runs out.
QImage framedForReading(const QImage& gray, QSize size)
{
    QImage framed = enlargedGrey(gray, size, kMargin);
    if (framed.isNull())
        return framed;
    const QRect inside = framed.rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const uchar top = commonLevel(framed, QRect(inside.left(), inside.top(), inside.width(), 1));
    const uchar left = commonLevel(framed, QRect(inside.left(), inside.top(), 1, inside.height()));
    const uchar right = commonLevel(framed, QRect(inside.right(), inside.top(), 1, inside.height()));
    const uchar bottom = commonLevel(framed, QRect(inside.left(), inside.bottom(), inside.width(), 1));
    for (int y = 0; y < kMargin; ++y)
        std::memset(framed.scanLine(y), top, std::size_t(framed.width()));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        uchar* row = framed.scanLine(y);
        std::memset(row, left, kMargin);
        std::memset(row + inside.right() + 1, right, kMargin);
    }
    for (int y = inside.bottom() + 1; y < framed.height(); ++y)
        std::memset(framed.scanLine(y), bottom, std::size_t(framed.width()));
    return framed;
}

// The lines read, and the height of each one's text as the engine measured its row (ascenders to
// descenders, unswayed by a tall mark beside the words such as a text cursor).
std::vector<RecognizedLine> readLines(tesseract::ResultIterator& iterator, double scale, std::vector<double>& heights)
{
    std::vector<RecognizedLine> lines;
    qsizetype cursor = 0;
    iterator.Begin();
    do {
        if (iterator.Empty(tesseract::RIL_WORD))
            continue;
        if (lines.empty() || iterator.IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            // The engine's own line text keeps its spacing (none between CJK words).
            const QString text = takeText(iterator.GetUTF8Text(tesseract::RIL_TEXTLINE)).trimmed();
            lines.push_back({.text = text, .words = {}});
            float height = 0, descenders = 0, ascenders = 0;
            iterator.RowAttributes(&height, &descenders, &ascenders);
            heights.push_back(height / scale);
            cursor = 0;
        }
        RecognizedLine& line = lines.back();
        const QString word = takeText(iterator.GetUTF8Text(tesseract::RIL_WORD));
        int left = 0, top = 0, right = 0, bottom = 0;
        const qsizetype start = word.isEmpty() ? -1 : line.text.indexOf(word, cursor);
        if (start < 0 || !iterator.BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            continue;
        line.words.push_back(
            {.start = start,
             .length = word.size(),
             .box = QRectF((left - kMargin) / scale, (top - kMargin) / scale, (right - left) / scale,
                           (bottom - top) / scale)});
        cursor = start + word.size();
    } while (iterator.Next(tesseract::RIL_WORD));
    return lines;
}

// Recognises the image or rectangle the engine was given; boxes and the heights of the lines' text
// divided by `scale`.
std::vector<RecognizedLine> readAll(tesseract::TessBaseAPI& api, const TextEngine::Request& request, double scale,
                                    std::vector<double>& heights)
{
    // A program that ends does not wait for the rest of a page.
    tesseract::ETEXT_DESC monitor;
    monitor.cancel_this = const_cast<TextEngine::Request*>(&request);
    monitor.cancel = [](void* asked, int) {
        const auto stopRequested = static_cast<const TextEngine::Request*>(asked)->stopRequested;
        return stopRequested && stopRequested();
    };
    const int status = api.Recognize(&monitor);
    std::vector<RecognizedLine> lines;
    if (status == 0) {
        const std::unique_ptr<tesseract::ResultIterator> iterator(api.GetIterator());
        if (iterator)
            lines = readLines(*iterator, scale, heights);
    }
    if (status != 0)
        throw EngineFailure{QStringLiteral("Tesseract could not recognise the image")};
    return lines;
}

// Reads the lines whose text is large again in `gray`, the picture at its own size, in their place.
void readLargeLinesAgain(tesseract::TessBaseAPI& api, const TextEngine::Request& request, const QImage& gray,
                         std::vector<RecognizedLine>& lines, const std::vector<double>& heights)
{
    struct Large {
        std::size_t index;
        QRectF box;
        QRect area;
    };
    std::vector<Large> large;
    const QRect bounds = gray.rect();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QRectF box = lines[i].box();
        if (i >= heights.size() || heights[i] < request.largeTextHeight)
            continue;
        // With room around it for what the enlarged reading cut off, short of the lines beside it.
        const QRect area =
            box.adjusted(-box.height(), -box.height() / 4, box.height(), box.height() / 4).toAlignedRect() & bounds;
        if (!area.isEmpty())
            large.push_back({i, box, area});
    }
    if (large.empty())
        return;
    const QImage page = framedForReading(gray, gray.size());
    // Without memory for it the lines keep their enlarged reading.
    if (page.isNull())
        return;
    api.SetImage(page.constBits(), page.width(), page.height(), 1, int(page.bytesPerLine()));
    // From the last, so that the lines a reading replaces do not move those still to be read.
    for (auto entry = large.rbegin(); entry != large.rend(); ++entry) {
        const QRect area = entry->area.translated(kMargin, kMargin);
        api.SetRectangle(area.x(), area.y(), area.width(), area.height());
        std::vector<double> unused;
        std::vector<RecognizedLine> again = readAll(api, request, 1, unused);
        // What the rectangle caught of the lines beside it is theirs.
        std::erase_if(again, [&](const RecognizedLine& line) {
            const QRectF box = line.box();
            return box.isEmpty() || box.center().y() < entry->box.top() || box.center().y() > entry->box.bottom();
        });
        if (again.empty())
            continue;
        const auto at = lines.begin() + std::ptrdiff_t(entry->index);
        *at = std::move(again.front());
        lines.insert(at + 1, std::make_move_iterator(again.begin() + 1), std::make_move_iterator(again.end()));
    }
}

std::vector<RecognizedLine> read(const TextEngine::Request& request)
{
    const QImage& image = request.image;
    const double scale = request.scale;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull())
        throw EngineFailure{QStringLiteral("The image could not be converted to gray levels")};
    QImage page = framedForReading(
        gray, scale > 1 ? QSize(qRound(gray.width() * scale), qRound(gray.height() * scale)) : gray.size());
    if (page.isNull())
        throw EngineFailure{QStringLiteral("The image could not be enlarged")};
    const double readScale = double(page.width() - 2 * kMargin) / image.width();

    Engine& shared = engine();
    const std::lock_guard lock(shared.mutex);
    // The user's languages are looked up when the engine is made, not for every piece of a page.
    if (!shared.api || (request.languages && shared.languages != *request.languages)) {
        shared.languages = request.languages ? *request.languages : request.userLanguages();
        shared.api.reset();
        shared.api = makeApi(shared.languages);
    }
    tesseract::TessBaseAPI& api = *shared.api;
    api.SetImage(page.constBits(), page.width(), page.height(), 1, int(page.bytesPerLine()));
    // The engine reads its own copy: ours, at twice the size, need not be held while it reads.
    page = QImage();
    // The engine lets go of its copy and of what it read once done, also when reading fails.
    const std::unique_ptr<tesseract::TessBaseAPI, void (*)(tesseract::TessBaseAPI*)> cleared(
        &api, [](tesseract::TessBaseAPI* used) { used->Clear(); });
    std::vector<double> heights;
    std::vector<RecognizedLine> lines = readAll(api, request, readScale, heights);
    if (readScale > 1)
        readLargeLinesAgain(api, request, gray, lines, heights);
    return lines;
}

} // namespace

TextEngine::Reading TesseractTextEngine::read(const Request& request) const
{
    try {
        return {qv::read(request), std::nullopt};
    } catch (const EngineFailure& failure) {
        return {{}, failure.reason};
    }
}

void TesseractTextEngine::releaseMemory() const
{
    Engine& shared = engine();
    const std::lock_guard lock(shared.mutex);
    shared.api.reset();
    // The engine handed its dictionaries back to the library's cache, which keeps them until told.
    tesseract::TessBaseAPI::ClearPersistentCache();
}

} // namespace qv
