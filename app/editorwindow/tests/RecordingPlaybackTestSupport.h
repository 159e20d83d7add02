#pragma once

#include "editorwindow/RecordingMoviePlayer.h"
#include "linux/MovieWriter.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace qv::test {

inline constexpr int movieFramesPerSecond = 30;

// The colour of frame `n` of a test movie: red climbs 20 a frame, so neighbouring frames differ by
// more than video compression moves a colour; green counts frames for the first 128.
inline QColor movieFrameColor(int frame)
{
    return QColor((frame * 20) % 256, std::min(255, frame * 2), 64);
}

// A movie of `seconds` whose every frame is one flat colour (movieFrameColor), written as the
// program writes its recordings.
inline void writeColourMovie(const QString& path, double seconds, QSize size = QSize(320, 180))
{
    MovieWriter writer(path, {.size = size, .bitRate = 4000000, .realTime = false});
    QImage picture(size, QImage::Format_RGB32);
    const int frames = int(std::lround(seconds * movieFramesPerSecond));
    for (int frame = 0; frame < frames; ++frame) {
        picture.fill(movieFrameColor(frame));
        writer.append(picture, std::chrono::nanoseconds(std::int64_t(frame * 1e9 / movieFramesPerSecond)));
    }
    writer.finish();
}

inline bool closeTo(QColor actual, QColor expected, int tolerance = 8)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// A player whose playhead the test sets and whose seeks complete when the test says so.
class FakeMoviePlayer final : public RecordingMoviePlayer {
public:
    QWidget* takeView() override { return new QWidget; }
    double currentTime() const override { return time; }
    void play() override { playing = true; }
    void pause() override { playing = false; }
    void seek(double seconds, std::function<void(bool)> completion) override
    {
        time = seconds;
        seeks.push_back(seconds);
        completions.push_back(std::move(completion));
    }
    bool hasFailed() const override { return failed; }
    void completeSeeks()
    {
        std::vector<std::function<void(bool)>> done;
        done.swap(completions);
        for (auto& completion : done)
            completion(true);
    }

    double time = 0;
    bool playing = false;
    bool failed = false;
    std::vector<double> seeks;
    std::vector<std::function<void(bool)>> completions;
};

} // namespace qv::test
