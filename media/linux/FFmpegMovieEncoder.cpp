#include "FFmpegMovieEncoder.h"

#include "FFmpegErrorText.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <libyuv/convert.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/scale_argb.h>

#include <QSysInfo>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {

namespace {

constexpr AVRational nanosecondBase{1, 1000000000};
constexpr AVRational codecBase{1, 90000};
// YUV pictures between the callers and the encoder, the one being encoded included: three made at
// the start and more only while the encoder falls behind, up to as many as fit in 16 MB, at most
// eight (at 1080p five, a sixth of a second). On a busy machine the encoder's threads wait for a
// core now and then for longer than three frames last; the movie is still never more than eight
// frames behind the screen, and the recorder stays within its memory.
constexpr std::size_t poolBytes = std::size_t(16) << 20;
constexpr std::size_t minPoolFrames = 3;
constexpr std::size_t maxPoolFrames = 8;
// A fragment is closed once it holds this much movie, at the latest, and at each keyframe: a crash
// loses the fragment being filled, and the encoder's moment of delay.
constexpr const char* fragmentMicroseconds = "300000";

// Qt's 32-bit pixel words (0xffRRGGBB) to the planes of the frame, converted in one pass.
bool convertPixels(const QImage& pixels, AVFrame& frame)
{
    const auto convert = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? libyuv::ARGBToI420 : libyuv::BGRAToI420;
    return convert(pixels.constBits(), int(pixels.bytesPerLine()), frame.data[0], frame.linesize[0], frame.data[1],
                   frame.linesize[1], frame.data[2], frame.linesize[2], frame.width, frame.height)
           == 0;
}

} // namespace

struct FFmpegMovieEncoder::State {
    MovieSink* sink = nullptr;
    MovieEncoderSettings settings;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    std::vector<AVFrame*> frames; // every frame of the pool, whoever holds it; grown by the callers
    std::size_t poolLimit = minPoolFrames;
    QImage scaled;                // a picture of another size, scaled to the movie's; the callers' own
    std::int64_t lastPts = AV_NOPTS_VALUE; // of the last picture queued
    std::int64_t lastKeyframePts = AV_NOPTS_VALUE;

    // The frames between the callers and the encoder thread.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<AVFrame*> idle;
    std::deque<AVFrame*> queue;
    bool closing = false;
    QString failure; // the first error while writing; guarded by the lock while the encoder runs
    std::thread encoder;
    // Where the header ends in the file, and whether a fragment of pictures has reached the file.
    std::int64_t headerBytes = 0;
    bool fragmentSaved = false;

    ~State() { release(); }

    void startEncoder()
    {
        encoder = std::thread([this] {
            for (;;) {
                AVFrame* next = nullptr;
                {
                    std::unique_lock guard(lock);
                    changed.wait(guard, [this] { return closing || !queue.empty(); });
                    if (queue.empty())
                        return;
                    next = queue.front();
                    queue.pop_front();
                }
                QString error;
                const bool encoded = encode(next, error);
                {
                    const std::lock_guard guard(lock);
                    idle.push_back(next);
                    if (!encoded && failure.isEmpty())
                        failure = error;
                }
                changed.notify_all();
            }
        });
    }

    // Lets the encoder finish what is queued, or drop it, and end.
    void stopEncoder(bool dropQueued)
    {
        {
            const std::lock_guard guard(lock);
            closing = true;
            if (dropQueued) {
                idle.insert(idle.end(), queue.begin(), queue.end());
                queue.clear();
            }
        }
        changed.notify_all();
        if (encoder.joinable())
            encoder.join();
    }

    void release()
    {
        stopEncoder(true);
        for (AVFrame*& frame : frames)
            av_frame_free(&frame);
        frames.clear();
        idle.clear();
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            avformat_free_context(format);
            format = nullptr;
        }
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    static int write(void* opaque, uint8_t* data, int size)
    {
        const int error = static_cast<State*>(opaque)->sink->write(reinterpret_cast<const char*>(data), std::size_t(size));
        return error == 0 ? size : AVERROR(error);
    }

    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        MovieSink& sink = *static_cast<State*>(opaque)->sink;
        const std::int64_t position = whence == AVSEEK_SIZE ? sink.size() : sink.seek(offset, whence & ~AVSEEK_FORCE);
        return position < 0 ? AVERROR(-position) : position;
    }

    // Hands every finished packet to the muxer and pushes each fragment it closes to the file at once.
    bool drain(QString& error)
    {
        for (;;) {
            const int received = avcodec_receive_packet(codec, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0) {
                error = ffmpegErrorText(received);
                return false;
            }
            if (packet->flags & AV_PKT_FLAG_KEY)
                lastKeyframePts = packet->pts;
            // The muxer closes a fragment when the packet after it arrives, and stretches the last
            // frame's duration to meet it; this one counts only for the movie's very last frame.
            packet->duration = av_rescale_q(1, AVRational{1, settings.framesPerSecond}, codecBase);
            av_packet_rescale_ts(packet, codecBase, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_write_frame(format, packet);
            av_packet_unref(packet);
            if (written < 0) {
                error = ffmpegErrorText(written);
                return false;
            }
            // Nothing is buffered here but a fragment the muxer has just closed.
            avio_flush(format->pb);
            if (format->pb->error < 0) {
                error = ffmpegErrorText(format->pb->error);
                return false;
            }
            fragmentSaved = fragmentSaved || avio_tell(format->pb) > headerBytes;
        }
    }

    // Adds a frame of the movie's size to the pool, held by the caller; on the caller's thread.
    int addFrame(AVFrame*& added)
    {
        added = av_frame_alloc();
        if (!added)
            return AVERROR(ENOMEM);
        frames.push_back(added);
        added->format = codec->pix_fmt;
        added->width = codec->width;
        added->height = codec->height;
        added->colorspace = codec->colorspace;
        added->color_range = codec->color_range;
        if (const int error = av_frame_get_buffer(added, 0); error < 0)
            return error;
        // Written once now, so that its pages are in before a picture is converted into it: the
        // first touch of fresh memory costs a page fault every 4 KB, which made the first pictures
        // of a recording late.
        for (AVBufferRef* buffer : added->buf) {
            if (buffer)
                std::memset(buffer->data, 0, buffer->size);
        }
        return 0;
    }

    // A frame of the pool for the caller's next picture: an idle one, else a new one while the pool
    // may grow, else the next one the encoder gives back (in real time none).
    AVFrame* takeFrame()
    {
        std::unique_lock guard(lock);
        if (idle.empty() && frames.size() < poolLimit && failure.isEmpty()) {
            guard.unlock();
            AVFrame* added = nullptr;
            if (addFrame(added) >= 0)
                return added;
            guard.lock();
        }
        if (idle.empty() && !settings.realTime)
            changed.wait(guard, [&] { return !idle.empty() || !failure.isEmpty(); });
        if (!failure.isEmpty() || idle.empty())
            return nullptr;
        AVFrame* frame = idle.back();
        idle.pop_back();
        return frame;
    }

    // Fills a frame of the pool with a picture; on the caller's thread.
    bool convert(const QImage& picture, AVFrame& frame)
    {
        if (av_frame_make_writable(&frame) < 0)
            return false;
        QImage pixels = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_RGB32);
        if (pixels.width() != frame.width || pixels.height() != frame.height) {
            if (scaled.isNull())
                scaled = QImage(frame.width, frame.height, QImage::Format_RGB32);
            if (scaled.isNull()
                || libyuv::ARGBScale(pixels.constBits(), int(pixels.bytesPerLine()), pixels.width(), pixels.height(),
                                     scaled.bits(), int(scaled.bytesPerLine()), scaled.width(), scaled.height(),
                                     libyuv::kFilterBilinear)
                       != 0)
                return false;
            pixels = scaled;
        }
        return convertPixels(pixels, frame);
    }

    // Hands one picture to the encoder (on the encoder thread).
    bool encode(AVFrame* frame, QString& error)
    {
        const std::int64_t keyframeSpacing = av_rescale_q(settings.keyframeInterval.count(), nanosecondBase, codecBase);
        frame->pict_type = lastKeyframePts == AV_NOPTS_VALUE || frame->pts - lastKeyframePts >= keyframeSpacing
                               ? AV_PICTURE_TYPE_I
                               : AV_PICTURE_TYPE_NONE;
        if (const int sent = avcodec_send_frame(codec, frame); sent < 0) {
            error = ffmpegErrorText(sent);
            return false;
        }
        return drain(error);
    }
};

FFmpegMovieEncoder::FFmpegMovieEncoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}

MovieEncoder::Start FFmpegMovieEncoder::create(MovieSink& sink, const MovieEncoderSettings& settings)
{
    auto made = std::make_unique<State>();
    State& state = *made;
    state.sink = &sink;
    state.settings = settings;
    const auto failed = [](int error) { return Start{nullptr, false, ffmpegErrorText(error)}; };

    // The encoder's progress notes are not the program's to print.
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        return Start{nullptr, true, {}};

    constexpr int bufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    state.io = avio_alloc_context(buffer, bufferSize, 1, &state, nullptr, &State::write, &State::seek);
    if (!state.io) {
        av_free(buffer);
        return failed(AVERROR(ENOMEM));
    }
    if (const int error = avformat_alloc_output_context2(&state.format, nullptr, "mov", nullptr); error < 0)
        return failed(error);
    state.format->pb = state.io;
    state.format->flags |= AVFMT_FLAG_CUSTOM_IO;

    state.codec = avcodec_alloc_context3(encoder);
    if (!state.codec)
        return failed(AVERROR(ENOMEM));
    AVCodecContext& codec = *state.codec;
    codec.width = settings.size.width();
    codec.height = settings.size.height();
    // Set explicitly: left alone the encoder keeps full chroma, which many players refuse.
    codec.pix_fmt = AV_PIX_FMT_YUV420P;
    codec.time_base = codecBase;
    codec.framerate = AVRational{settings.framesPerSecond, 1};
    codec.bit_rate = settings.bitRate;
    codec.gop_size = int(settings.framesPerSecond * settings.keyframeInterval.count() / 1000000000);
    codec.max_b_frames = 0;
    // Each frame in four slices encoded side by side: at 1080p a frame takes a few milliseconds, and
    // the encoder keeps a fraction of the memory and overhead of one thread for every core.
    codec.thread_count = 4;
    codec.colorspace = AVCOL_SPC_SMPTE170M;
    codec.color_range = AVCOL_RANGE_MPEG;
    if (state.format->oformat->flags & AVFMT_GLOBALHEADER)
        codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // The fastest preset that still writes the High profile (CABAC, 8x8 transforms, deblocking):
    // 1080p at 30 frames a second takes under one core, and at the same bit rate the picture is
    // clearly sharper than the fastest preset's Constrained Baseline. The bit rate, not the preset,
    // sets the file's size.
    av_dict_set(&options, "preset", "superfast", 0);
    // No frame held back for look-ahead or B-frames: each frame is written as it comes.
    av_dict_set(&options, "tune", "zerolatency", 0);
    av_dict_set(&options, "profile", "high", 0);
    av_dict_set(&options, "forced-idr", "1", 0);
    const int opened = avcodec_open2(&codec, encoder, &options);
    av_dict_free(&options);
    if (opened < 0)
        return Start{nullptr, true, {}};

    state.stream = avformat_new_stream(state.format, nullptr);
    if (!state.stream)
        return failed(AVERROR(ENOMEM));
    state.stream->time_base = codecBase;
    if (const int error = avcodec_parameters_from_context(state.stream->codecpar, &codec); error < 0)
        return failed(error);

    AVDictionary* muxing = nullptr;
    av_dict_set(&muxing, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    av_dict_set(&muxing, "frag_duration", fragmentMicroseconds, 0);
    const int header = avformat_write_header(state.format, &muxing);
    av_dict_free(&muxing);
    if (header < 0)
        return failed(header);
    avio_flush(state.format->pb);
    if (state.format->pb->error < 0)
        return failed(state.format->pb->error);
    state.headerBytes = avio_tell(state.format->pb);

    state.packet = av_packet_alloc();
    if (!state.packet)
        return failed(AVERROR(ENOMEM));
    const std::size_t frameBytes = std::size_t(codec.width) * std::size_t(codec.height) * 3 / 2;
    state.poolLimit = std::clamp(poolBytes / std::max<std::size_t>(1, frameBytes), minPoolFrames, maxPoolFrames);
    for (std::size_t i = 0; i < minPoolFrames; ++i) {
        AVFrame* frame = nullptr;
        if (const int error = state.addFrame(frame); error < 0)
            return failed(error);
        state.idle.push_back(frame);
    }
    state.startEncoder();
    return Start{std::unique_ptr<MovieEncoder>(new FFmpegMovieEncoder(std::move(made))), false, {}};
}

FFmpegMovieEncoder::~FFmpegMovieEncoder() = default;

bool FFmpegMovieEncoder::append(const QImage& picture, std::chrono::nanoseconds time)
{
    State& state = *m_state;
    if (!state.codec || picture.isNull())
        return false;
    const std::int64_t pts = av_rescale_q(time.count(), nanosecondBase, codecBase);
    if (state.lastPts != AV_NOPTS_VALUE && pts <= state.lastPts)
        return false;
    AVFrame* frame = state.takeFrame();
    if (!frame)
        return false;
    const bool converted = state.convert(picture, *frame);
    frame->pts = pts;
    {
        const std::lock_guard guard(state.lock);
        if (converted)
            state.queue.push_back(frame);
        else
            state.idle.push_back(frame);
    }
    state.changed.notify_all();
    if (!converted)
        return false;
    state.lastPts = pts;
    return true;
}

MovieEncoder::Finish FFmpegMovieEncoder::finish()
{
    State& state = *m_state;
    state.stopEncoder(false);
    if (state.failure.isEmpty()) {
        if (const int sent = avcodec_send_frame(state.codec, nullptr); sent < 0)
            state.failure = ffmpegErrorText(sent);
        else
            state.drain(state.failure);
    }
    if (state.failure.isEmpty()) {
        if (const int trailer = av_write_trailer(state.format); trailer < 0)
            state.failure = ffmpegErrorText(trailer);
        avio_flush(state.format->pb);
        if (state.failure.isEmpty() && state.format->pb->error < 0)
            state.failure = ffmpegErrorText(state.format->pb->error);
    }
    Finish finished{.failure = state.failure, .fragmentSaved = state.fragmentSaved};
    state.release();
    return finished;
}

QString FFmpegMovieEncoder::failure() const
{
    const std::lock_guard guard(m_state->lock);
    return m_state->failure;
}

} // namespace qv
