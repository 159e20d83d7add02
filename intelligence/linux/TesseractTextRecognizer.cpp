#include "TesseractTextRecognizer.h"

#include "BackgroundThreadPool.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>

namespace qv {

namespace {

struct Engine {
    std::mutex mutex;
    std::unique_ptr<tesseract::TessBaseAPI> api; // guarded by the mutex; made at first use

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
std::unique_ptr<tesseract::TessBaseAPI> makeApi()
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    std::vector<std::string> names{"load_system_dawg", "load_freq_dawg"};
    std::vector<std::string> values{"0", "0"};
    if (api->Init(nullptr, TesseractTextRecognizer::languages, tesseract::OEM_LSTM_ONLY, nullptr, 0, &names,
                  &values, false)
        != 0)
        throw TextRecognitionError(QStringLiteral("Tesseract could not load the language data for ")
                                   + QLatin1StringView(TesseractTextRecognizer::languages));
    api->SetPageSegMode(tesseract::PSM_AUTO);
    api->SetVariable("debug_file", "/dev/null"); // no notes on stderr per image
    return api;
}

QString takeText(char* utf8)
{
    const std::unique_ptr<char[]> owned(utf8);
    return owned ? QString::fromUtf8(owned.get()) : QString();
}

std::vector<RecognizedLine> readLines(tesseract::ResultIterator& iterator, double scale)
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
             .box = QRectF(left / scale, top / scale, (right - left) / scale, (bottom - top) / scale)});
        cursor = start + word.size();
    } while (iterator.Next(tesseract::RIL_WORD));
    return lines;
}

} // namespace

double TesseractTextRecognizer::scaleFor(QSize size) const
{
    const double pixels = double(size.width()) * size.height();
    const double largest = std::sqrt(double(maximumReadPixels) / std::max(pixels, 1.0));
    return std::clamp(largest, 1.0, std::max(m_scale, 1.0));
}

std::vector<RecognizedLine> TesseractTextRecognizer::recognize(const QImage& image) const
{
    const double scale = scaleFor(image.size());
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    if (scale > 1 && !gray.isNull())
        gray = gray.scaled(qRound(gray.width() * scale), qRound(gray.height() * scale), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    if (gray.isNull())
        throw TextRecognitionError(QStringLiteral("The image could not be converted to gray levels"));

    Engine& shared = engine();
    const std::lock_guard lock(shared.mutex);
    // The engine's parallel loops would otherwise take every core; one is faster in total.
    // (OMP_THREAD_LIMIT cannot be set from inside: the OpenMP runtime reads it when it is loaded.)
    omp_set_max_active_levels(0);
    if (!shared.api)
        shared.api = makeApi();
    tesseract::TessBaseAPI& api = *shared.api;
    api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    // A program that ends does not wait for the rest of a page.
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = [](void*, int) { return BackgroundThreadPool::stopRequested(); };
    const int status = api.Recognize(&monitor);
    std::vector<RecognizedLine> lines;
    if (status == 0) {
        const std::unique_ptr<tesseract::ResultIterator> iterator(api.GetIterator());
        if (iterator)
            lines = readLines(*iterator, double(gray.width()) / image.width());
    }
    api.Clear();
    if (status != 0)
        throw TextRecognitionError(QStringLiteral("Tesseract could not recognise the image"));
    return lines;
}

void TesseractTextRecognizer::releaseMemory() const
{
    Engine& shared = engine();
    const std::lock_guard lock(shared.mutex);
    shared.api.reset();
    // The engine handed its dictionaries back to the library's cache, which keeps them until told.
    tesseract::TessBaseAPI::ClearPersistentCache();
}

} // namespace qv
