#pragma once

#include "MovieDecoder.h"
#include "MovieEncoder.h"

#include <QString>

#include <memory>

namespace qv {

class TextEngine;
class VideoFrameScaler;

// What the media module offers: everything that needs the movie and text recognition libraries,
// which the program loads only once it first records, reads a movie or reads text.
class MediaFactory {
public:
    // Raised whenever an interface of the module changes: a module built apart from the program is
    // refused rather than called wrongly.
    static constexpr int interfaceVersion = 2;

    virtual MovieEncoder::Start createMovieEncoder(MovieSink& sink, const MovieEncoderSettings& settings) const = 0;
    virtual MovieDecoder::Open openMovie(const QString& path) const = 0;
    virtual std::unique_ptr<VideoFrameScaler> createVideoFrameScaler() const = 0;
    virtual const TextEngine& textEngine() const = 0;

protected:
    ~MediaFactory() = default;
};

// The module's one entry, extern "C" under this name: its factory, or null when it was built for
// another interface version.
using MediaFactoryEntry = const MediaFactory* (*)(int interfaceVersion);
inline constexpr char mediaFactoryEntryName[] = "qvMediaFactory";

} // namespace qv
