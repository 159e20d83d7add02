#include "MediaMoviePlayer.h"

#include "MoviePictureView.h"
#include "QVButton.h"
#include "QVColor.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSlider.h"
#include "VideoFramePictures.h"
#include "editorview/RecordingTimeTexts.h"

#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>
#include <limits>

namespace qv {

MediaMoviePlayer::MediaMoviePlayer(const QString& moviePath, QObject* parent)
    : QObject(parent)
    , m_player(new QMediaPlayer(this))
    , m_sink(new QVideoSink(this))
    , m_pictures(new VideoFramePictures(this))
{
    m_player->setVideoSink(m_sink);
    // Straight from the decoder's thread to the converting one: the window thread never waits for
    // a frame, nor gets a queue of them.
    connect(m_sink, &QVideoSink::videoFrameChanged, m_pictures, m_pictures->submitter(), Qt::DirectConnection);
    connect(m_pictures, &VideoFramePictures::pictureReady, this, [this](const QImage& picture) {
        if (m_picture)
            m_picture->setFrame(picture);
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error == QMediaPlayer::NoError || m_failed)
            return;
        m_failed = true;
        updateControls();
        if (onFailure)
            onFailure();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, &MediaMoviePlayer::updateControls);
    connect(m_player, &QMediaPlayer::durationChanged, this, &MediaMoviePlayer::updateControls);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &MediaMoviePlayer::updateControls);
    m_player->setSource(QUrl::fromLocalFile(moviePath));
}

MediaMoviePlayer::~MediaMoviePlayer()
{
    m_sink->disconnect(m_pictures);
    m_player->stop();
}

QWidget* MediaMoviePlayer::takeView()
{
    if (m_view)
        return m_view;
    auto* view = new QWidget;
    m_view = view;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_picture = new MoviePictureView(view);
    connect(m_picture, &MoviePictureView::pixelSizeChanged, m_pictures, &VideoFramePictures::setTargetSize);
    layout->addWidget(m_picture, 1);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(12, 6, 12, 6);
    controls->setSpacing(8);
    // Drawn by the design system, so that its symbol and word show in the light and the dark look.
    m_playButton = new QVButton(QString(), QVSecondaryButtonStyle{}, view);
    m_playButton->setObjectName(QStringLiteral("playPause"));
    connect(m_playButton, &QPushButton::clicked, this, [this] {
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            pause();
        else
            play();
    });
    controls->addWidget(m_playButton);
    m_slider = new QVSlider(view);
    m_slider->setAccessibleName(QVLocalized("recording.player.position"));
    connect(m_slider, &QSlider::sliderMoved, this, [this](int milliseconds) { moveTo(milliseconds); });
    controls->addWidget(m_slider, 1);
    m_timeLabel = new QVLabel(QString(), QVFont::monospaced(11), QVColor::textSecondary, view);
    controls->addWidget(m_timeLabel);
    layout->addLayout(controls);
    updateControls();
    return view;
}

double MediaMoviePlayer::currentTime() const
{
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia:
        return double(m_player->position()) / 1000.0;
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

void MediaMoviePlayer::play()
{
    if (!m_failed)
        m_player->play();
}

void MediaMoviePlayer::pause()
{
    m_player->pause();
}

void MediaMoviePlayer::seek(double seconds, std::function<void(bool finished)> completion)
{
    const qint64 target = std::llround(seconds * 1000.0);
    moveTo(target);
    // The backend moves the playhead at once and decodes the frame there afterwards; the seek
    // counts as done on the next turn, when the position is settled.
    QTimer::singleShot(0, this, [this, target, completion = std::move(completion)] {
        if (completion)
            completion(!m_failed && m_player->position() == target);
    });
}

void MediaMoviePlayer::moveTo(qint64 milliseconds)
{
    // Moved while playing, the FFmpeg backend's playhead can stay where it lands for good: once its
    // reader has read to the movie's end it reads no more until playing starts anew. So it is moved
    // while paused, and plays on from there.
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    if (playing)
        m_player->pause();
    m_player->setPosition(milliseconds);
    if (playing)
        m_player->play();
}

void MediaMoviePlayer::updateControls()
{
    if (!m_view)
        return;
    // Called for every frame while playing: the button changes only with the state.
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    const QString name = playing ? QVLocalized("recording.player.pause") : QVLocalized("recording.player.play");
    if (m_playButton->text() != name) {
        m_playButton->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
        m_playButton->setText(name);
        m_playButton->setAccessibleName(name);
    }
    m_playButton->setEnabled(!m_failed);
    m_slider->setEnabled(!m_failed);
    const qint64 duration = std::max<qint64>(0, m_player->duration());
    const qint64 position = std::clamp<qint64>(m_player->position(), 0, duration);
    if (m_slider->maximum() != duration)
        m_slider->setRange(0, int(std::min<qint64>(duration, std::numeric_limits<int>::max())));
    if (!m_slider->isSliderDown())
        m_slider->setValue(int(std::min<qint64>(position, std::numeric_limits<int>::max())));
    m_timeLabel->setText(timeText(double(position) / 1000.0) + QStringLiteral(" / ") + timeText(double(duration) / 1000.0));
}

} // namespace qv
