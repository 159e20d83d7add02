#include "FFmpegMovieDecoder.h"
#include "FFmpegMovieEncoder.h"
#include "MediaFactory.h"
#include "SwscaleVideoFrameScaler.h"
#include "TesseractTextEngine.h"

namespace qv {

namespace {

class LinuxMediaFactory final : public MediaFactory {
public:
    MovieEncoder::Start createMovieEncoder(MovieSink& sink, const MovieEncoderSettings& settings) const override
    {
        return FFmpegMovieEncoder::create(sink, settings);
    }
    MovieDecoder::Open openMovie(const QString& path) const override { return FFmpegMovieDecoder::open(path); }
    std::unique_ptr<VideoFrameScaler> createVideoFrameScaler() const override
    {
        return std::make_unique<SwscaleVideoFrameScaler>();
    }
    const TextEngine& textEngine() const override { return m_textEngine; }

private:
    TesseractTextEngine m_textEngine;
};

} // namespace

} // namespace qv

extern "C" __attribute__((visibility("default"))) const qv::MediaFactory* qvMediaFactory(int interfaceVersion)
{
    if (interfaceVersion != qv::MediaFactory::interfaceVersion)
        return nullptr;
    static const qv::LinuxMediaFactory factory;
    return &factory;
}
