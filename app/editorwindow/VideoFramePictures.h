#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <thread>

class QVideoFrame;

namespace qv {

// Turns the frames a playing movie decodes into pictures of the size they are shown at, on a thread
// of its own, so that the window thread only draws them. A frame that arrives while another is
// converted waits, replacing the one that waited before it: a slow machine shows fewer frames
// rather than falling behind. A frame of a kind it cannot read is handed over as it is, for
// QVideoFrame::toImage on the window thread.
class VideoFramePictures final : public QObject {
    Q_OBJECT
public:
    explicit VideoFramePictures(QObject* parent = nullptr);
    // Waits for the conversion under way; frames submitted afterwards are dropped.
    ~VideoFramePictures() override;

    // Any thread.
    std::function<void(const QVideoFrame&)> submitter() const;
    // Pictures come fitted into this many pixels (aspect kept, never enlarged); the frame's own
    // size while it is empty. Any thread.
    void setTargetSize(QSize pixels);

    // The picture of one frame, fitted into `target` as above; none for a frame it cannot read.
    static QImage convert(const QVideoFrame& frame, QSize target);

Q_SIGNALS:
    // The newest picture, on the thread the object lives on.
    void pictureReady(const QImage& picture);

private:
    struct Mailbox;

    void deliver();

    std::shared_ptr<Mailbox> m_mailbox;
    std::thread m_worker;
};

} // namespace qv
