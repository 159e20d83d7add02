#pragma once

#include "ScreenSource.h"
#include "WindowSystem.h"

#include <QColor>
#include <QImage>

#include <map>
#include <memory>
#include <vector>

namespace qv::test {

// The colour a fake screen shows at a screen pixel, so that a picture tells which pixels it holds.
inline QRgb pixelAt(int x, int y)
{
    return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) & 0xF) | (((y >> 8) & 0xF) << 4));
}

// A screen of displays whose pictures come from the test: single pictures show pixelAt(), streams
// deliver what the test hands to `deliver`.
class FakeScreenSource final : public ScreenSource {
public:
    struct Stream {
        StreamRequest request;
        FrameHandler onFrame;
        StreamStopHandler onStop;
        bool stopped = false;
    };

    std::vector<DisplayInfo> displays() const override { return displayList; }
    std::optional<quint32> mainDisplayID() const override { return mainDisplay; }
    std::optional<QPointF> pointerLocation() const override { return pointer; }

    QImage grab(const QRect& area) override
    {
        ++grabs;
        if (unreadable)
            return {};
        QImage picture(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x)
                picture.setPixel(x, y, pixelAt(area.x() + x, area.y() + y));
        }
        return picture;
    }

    std::unique_ptr<ScreenStream> startStream(const StreamRequest& request, FrameHandler onFrame,
                                              StreamStopHandler onStop) override
    {
        if (int(streams.size()) == failingStream)
            throw ScreenSourceError("the stream refused to start");
        streams.push_back(std::make_shared<Stream>(Stream{request, std::move(onFrame), std::move(onStop)}));
        return std::make_unique<Handle>(streams.back());
    }

    // Hands a picture of a solid colour to a stream, as its worker would.
    void deliver(std::size_t stream, QRgb colour, std::chrono::nanoseconds time = {})
    {
        QImage picture(streams.at(stream)->request.area.size(), QImage::Format_RGB32);
        picture.fill(colour);
        if (!streams.at(stream)->stopped)
            streams.at(stream)->onFrame(picture, time);
    }

    std::vector<DisplayInfo> displayList;
    std::optional<quint32> mainDisplay;
    std::optional<QPointF> pointer;
    std::vector<std::shared_ptr<Stream>> streams;
    int failingStream = -1; // the index of a stream that fails to start
    bool unreadable = false; // single pictures cannot be read
    int grabs = 0;

private:
    struct Handle final : ScreenStream {
        explicit Handle(std::shared_ptr<Stream> stream) : stream(std::move(stream)) {}
        ~Handle() override { stop(); }
        void stop() override { stream->stopped = true; }
        std::shared_ptr<Stream> stream;
    };
};

// A desktop's window list set by the test, front to back.
class FakeWindowList final : public WindowSystem {
public:
    std::optional<QRectF> frame(quint32 windowID) const override
    {
        for (const WindowInfo& window : list) {
            if (window.id == windowID)
                return window.frame;
        }
        return std::nullopt;
    }
    std::optional<WindowInfo> frontmostWindow() const override
    {
        return list.empty() ? std::nullopt : std::optional(list.front());
    }
    std::optional<WindowInfo> window(quint32 windowID) const override
    {
        ++windowReads;
        return WindowSystem::window(windowID);
    }
    std::vector<WindowInfo> windows() const override { return list; }

    std::vector<WindowInfo> list;
    mutable int windowReads = 0; // how often one window was asked for
};

} // namespace qv::test
