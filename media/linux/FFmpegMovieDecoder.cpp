#include "FFmpegMovieDecoder.h"

#include "FFmpegErrorText.h"
#include "SwscalePicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;

// Seconds: times that went through a time base may not come back exact.
constexpr double timeSlack = 1e-6;

class FramePicture final : public DecodedPicture {
public:
    explicit FramePicture(const AVFrame& frame) : frame(av_frame_clone(&frame)) {}

    FramePointer frame;
};

} // namespace

struct FFmpegMovieDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    // One converter for each size asked for: sampling and full-size reads alternate.
    SwsContext* scaler = nullptr;
    SwsContext* fullSizeConverter = nullptr;
    // The decoder's place: the last frame at or before the current time, and the one after it.
    FramePointer previous;
    FramePointer next;
    bool atEnd = false;
    bool decodingStarted = false;
    bool flushed = false; // the decoder was told the file ended
    bool hasVideoTrack = false;
    std::size_t framesDecoded = 0;

    ~State()
    {
        sws_freeContext(scaler);
        sws_freeContext(fullSizeConverter);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    double seconds(std::int64_t timestamp) const
    {
        return double(timestamp) * stream->time_base.num / stream->time_base.den;
    }

    // The stream's timestamp at or before a time in seconds (0 for negative times).
    std::int64_t timestampAt(double time) const
    {
        return std::int64_t(std::floor(std::max(0.0, time) / av_q2d(stream->time_base)));
    }

    static std::int64_t timestampOf(const AVFrame& frame)
    {
        return frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
    }

    // The next decoded frame in presentation order, or none at the end of the movie.
    FramePointer decodeOne()
    {
        FramePointer frame(av_frame_alloc());
        for (;;) {
            const int received = avcodec_receive_frame(codec, frame.get());
            if (received == 0) {
                ++framesDecoded;
                if (timestampOf(*frame) == AV_NOPTS_VALUE)
                    continue;
                return frame;
            }
            if (received != AVERROR(EAGAIN))
                return nullptr; // end of stream or a broken decoder
            if (flushed)
                return nullptr;
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                avcodec_send_packet(codec, nullptr);
                flushed = true;
                continue;
            }
            if (packet->stream_index == stream->index)
                avcodec_send_packet(codec, packet); // an undecodable packet only loses its frame
            av_packet_unref(packet);
        }
    }

    void seek(double time)
    {
        av_seek_frame(format, stream->index, timestampAt(time), AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
        previous.reset();
        next.reset();
        atEnd = false;
        flushed = false;
        decodingStarted = true;
    }

    // Whether decoding on from where the decoder stands reaches the frame on screen at `time` later
    // than jumping to the keyframe before `from`. Only a time before the frame last returned
    // (`previous`) lies behind.
    bool shouldSeek(double time, double from) const
    {
        if (!decodingStarted)
            return true;
        const AVFrame* newest = next ? next.get() : previous.get();
        if (!newest)
            return !atEnd;
        if (previous && time + timeSlack < seconds(timestampOf(*previous)))
            return true;
        const AVIndexEntry* keyframe =
            avformat_index_get_entry_from_timestamp(stream, timestampAt(from), AVSEEK_FLAG_BACKWARD);
        return keyframe && keyframe->timestamp > timestampOf(*newest);
    }

    QImage convert(const AVFrame& frame, const std::optional<QSize>& scaledTo)
    {
        const QSize size = scaledTo.value_or(QSize(frame.width, frame.height));
        SwsContext*& context = scaledTo ? scaler : fullSizeConverter;
        context = sws_getCachedContext(context, frame.width, frame.height, AVPixelFormat(frame.format), size.width(),
                                       size.height(), AV_PIX_FMT_BGRA, scaledTo ? SWS_AREA : SWS_BILINEAR, nullptr,
                                       nullptr, nullptr);
        return swscalePicture(context, frame.data, frame.linesize, frame.height, size);
    }
};

FFmpegMovieDecoder::FFmpegMovieDecoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}

MovieDecoder::Open FFmpegMovieDecoder::open(const QString& path)
{
    auto made = std::make_unique<State>();
    State& state = *made;
    if (const int error = avformat_open_input(&state.format, path.toLocal8Bit().constData(), nullptr, nullptr); error < 0)
        return {nullptr, ffmpegErrorText(error)};
    if (const int error = avformat_find_stream_info(state.format, nullptr); error < 0)
        return {nullptr, ffmpegErrorText(error)};
    const int index = av_find_best_stream(state.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Without one: a movie that has a duration but gives no frame.
    if (index >= 0) {
        state.hasVideoTrack = true;
        state.stream = state.format->streams[index];
        const AVCodec* decoder = avcodec_find_decoder(state.stream->codecpar->codec_id);
        state.codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        state.packet = av_packet_alloc();
        if (!state.codec || !state.packet || avcodec_parameters_to_context(state.codec, state.stream->codecpar) < 0
            || avcodec_open2(state.codec, decoder, nullptr) < 0) {
            avcodec_free_context(&state.codec);
            state.stream = nullptr;
        }
    }
    return {std::unique_ptr<MovieDecoder>(new FFmpegMovieDecoder(std::move(made))), {}};
}

FFmpegMovieDecoder::~FFmpegMovieDecoder() = default;

double FFmpegMovieDecoder::duration() const
{
    const State& state = *m_state;
    if (state.format->duration != AV_NOPTS_VALUE)
        return double(state.format->duration) / AV_TIME_BASE;
    if (state.stream && state.stream->duration != AV_NOPTS_VALUE)
        return state.seconds(state.stream->duration);
    return std::numeric_limits<double>::quiet_NaN();
}

bool FFmpegMovieDecoder::hasVideoTrack() const
{
    return m_state->hasVideoTrack;
}

std::size_t FFmpegMovieDecoder::framesDecoded() const
{
    return m_state->framesDecoded;
}

std::optional<MovieDecoder::Frame> FFmpegMovieDecoder::frameAt(double time, double tolerance,
                                                               const std::optional<QSize>& scaledTo)
{
    State& state = *m_state;
    if (!state.stream)
        return std::nullopt;
    // The jump goes a tolerance earlier: a movie with reordered frames indexes its keyframes by
    // decoding time, which can come before the time they show.
    const double from = time - tolerance;
    if (state.shouldSeek(time, from))
        state.seek(from);
    // Decode until `previous` is the last frame at or before the time and `next` the first after.
    for (;;) {
        if (state.next && state.seconds(State::timestampOf(*state.next)) <= time + timeSlack)
            state.previous = std::move(state.next);
        if (state.next || state.atEnd)
            break;
        state.next = state.decodeOne();
        state.atEnd = !state.next;
    }
    // The frame on screen at that time, even when frames were dropped before it: its time is never
    // later than the one asked for, so a frame "before" an action shows what preceded it. Before the
    // first frame, the first one when it comes within the tolerance.
    const AVFrame* chosen = state.previous.get();
    if (!chosen && state.next && state.seconds(State::timestampOf(*state.next)) - time <= tolerance)
        chosen = state.next.get();
    if (!chosen)
        return std::nullopt;
    QImage image = state.convert(*chosen, scaledTo);
    if (image.isNull())
        return std::nullopt;
    return Frame{state.seconds(State::timestampOf(*chosen)), std::move(image), std::make_unique<FramePicture>(*chosen)};
}

QImage FFmpegMovieDecoder::image(const DecodedPicture& picture, const std::optional<QSize>& scaledTo)
{
    const auto& frame = static_cast<const FramePicture&>(picture);
    return frame.frame ? m_state->convert(*frame.frame, scaledTo) : QImage();
}

} // namespace qv
