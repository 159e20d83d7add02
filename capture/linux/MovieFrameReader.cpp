#include "MovieFrameReader.h"

#include "BackgroundThreadPool.h"
#include "MediaModule.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace qv {

namespace {

std::atomic<std::size_t> picturesAlive = 0;
std::atomic<std::size_t> mostAlive = 0;

} // namespace

class MovieFrameReader::Picture {
public:
    explicit Picture(std::unique_ptr<DecodedPicture> decoded) : decoded(std::move(decoded))
    {
        const std::size_t alive = ++picturesAlive;
        std::size_t most = mostAlive;
        while (most < alive && !mostAlive.compare_exchange_weak(most, alive)) {
        }
    }
    ~Picture() { --picturesAlive; }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    std::unique_ptr<DecodedPicture> decoded;
};

std::size_t MovieFrameReader::mostPicturesAlive()
{
    return mostAlive;
}

void MovieFrameReader::resetMostPicturesAlive()
{
    mostAlive = picturesAlive.load();
}

MovieFrameReader::MovieFrameReader(const QString& path)
{
    const MediaFactory* const media = MediaModule::factory();
    if (!media)
        throw MovieReadError(MediaModule::loadError());
    MovieDecoder::Open opened = media->openMovie(path);
    if (!opened.decoder)
        throw MovieReadError(opened.error);
    m_decoder = std::move(opened.decoder);
}

MovieFrameReader::~MovieFrameReader() = default;

double MovieFrameReader::duration() const
{
    return m_decoder->duration();
}

bool MovieFrameReader::hasVideoTrack() const
{
    return m_decoder->hasVideoTrack();
}

std::size_t MovieFrameReader::framesDecoded() const
{
    return m_decoder->framesDecoded();
}

void MovieFrameReader::read(std::vector<double> times, const std::optional<QSize>& scaledTo,
                            const std::function<void(const Frame&)>& receive, const std::function<bool(double)>& wanted)
{
    std::stable_sort(times.begin(), times.end());
    for (const double time : times) {
        // Work in the background may read a long movie: a program that ends does not wait for it.
        if (BackgroundThreadPool::stopRequested())
            throw MovieReadError(QStringLiteral("Reading stopped"));
        if (!std::isfinite(time) || (wanted && !wanted(time)))
            continue;
        std::optional<MovieDecoder::Frame> decoded = m_decoder->frameAt(time, tolerance, scaledTo);
        if (!decoded)
            continue;
        receive(Frame{time, decoded->actualTime, std::move(decoded->image),
                      std::make_shared<const Picture>(std::move(decoded->picture))});
    }
}

QImage MovieFrameReader::image(const Picture& picture, const std::optional<QSize>& scaledTo)
{
    return picture.decoded ? m_decoder->image(*picture.decoded, scaledTo) : QImage();
}

} // namespace qv
