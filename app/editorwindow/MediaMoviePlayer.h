#pragma once

#include "RecordingMoviePlayer.h"

#include <QObject>
#include <QPointer>

class QMediaPlayer;
class QSlider;
class QVideoSink;

namespace qv {

class MoviePictureView;
class QVButton;
class QVLabel;
class VideoFramePictures;

// Plays a movie file with Qt Multimedia (the FFmpeg backend, chosen before the application object
// exists). Frames are turned into pictures of the shown size on a thread of their own and drawn by
// the view itself, so that no graphics driver is needed and the window answers while a large
// movie plays; below the picture a row holds play/pause, the position slider and the time.
class MediaMoviePlayer final : public QObject, public RecordingMoviePlayer {
    Q_OBJECT
public:
    explicit MediaMoviePlayer(const QString& moviePath, QObject* parent = nullptr);
    ~MediaMoviePlayer() override;

    QWidget* takeView() override;
    double currentTime() const override;
    void play() override;
    void pause() override;
    void seek(double seconds, std::function<void(bool finished)> completion) override;
    bool hasFailed() const override { return m_failed; }

private:
    void moveTo(qint64 milliseconds);
    void updateControls();

    QMediaPlayer* m_player = nullptr;
    QVideoSink* m_sink = nullptr;
    VideoFramePictures* m_pictures = nullptr;
    QPointer<QWidget> m_view;
    QPointer<MoviePictureView> m_picture;
    QPointer<QVButton> m_playButton;
    QPointer<QSlider> m_slider;
    QPointer<QVLabel> m_timeLabel;
    bool m_failed = false;
};

} // namespace qv
