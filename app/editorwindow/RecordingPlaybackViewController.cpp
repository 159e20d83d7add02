#include "RecordingPlaybackViewController.h"

#include "FileManagerReveal.h"
#include "GuiThread.h"
#include "QVButton.h"
#include "QVColor.h"
#include "QVDivider.h"
#include "QVEscapeKey.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "RecordingMoviePlayer.h"
#include "editorview/RecordingTimeTexts.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <cmath>

namespace qv {

namespace {

// The red of the recording's symbol, as the desktop's red in each look.
constexpr QVDynamicColor recordingRed = {0xE5352B, 0xFF5A4F};

QString describe(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->errorDescription();
    return QString::fromUtf8(error.what());
}

} // namespace

RecordingPlaybackViewController::RecordingPlaybackViewController(
    QString url, std::optional<double> duration, std::optional<double> startTime, std::function<void()> onClose,
    std::function<void(double)> onTimeChange, std::optional<RecordingEditingActions> editingActions,
    std::unique_ptr<RecordingMoviePlayer> player, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_duration(duration)
    , m_startTime(startTime)
    , m_onClose(std::move(onClose))
    , m_onTimeChange(std::move(onTimeChange))
    , m_editingActions(std::move(editingActions))
    , m_player(std::move(player))
    , m_scheduler(scheduler)
{
    buildContent();
    const QPointer<RecordingPlaybackViewController> self(this);
    m_player->onFailure = [self] {
        if (self)
            self->setStatus(QVLocalized("recording.playback.failed"));
    };
    if (m_player->hasFailed()) // a movie that cannot even be opened fails while the player is made
        setStatus(QVLocalized("recording.playback.failed"));
}

RecordingPlaybackViewController::~RecordingPlaybackViewController()
{
    removeTimeObserver();
    m_player->onFailure = nullptr;
}

void RecordingPlaybackViewController::buildContent()
{
    resize(contentSize);
    setMinimumSize(minimumSize);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_player->takeView(), 1);
    root->addWidget(new QVDivider(QVColor::border, this));

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("recordingBar"));
    m_bar->setFixedHeight(m_editingActions ? editingBarHeight : plainBarHeight);
    root->addWidget(m_bar);
    auto* stack = new QVBoxLayout(m_bar);
    stack->setContentsMargins(16, 0, 16, 0);
    stack->setSpacing(8);
    stack->addStretch(1);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    const QString fileName = QVLocalized("recording.fileName");
    auto* symbol = new QVSymbolView(QStringLiteral("video.fill"), 18 * 3.0 / 4.0, recordingRed, m_bar);
    symbol->setAccessibleName(fileName);
    header->addWidget(symbol);
    auto* names = new QHBoxLayout;
    names->setSpacing(8);
    names->addWidget(new QVLabel(fileName, QVFont::text(13, QFont::DemiBold), QVColor::text, m_bar));
    auto* durationLabel = new QVLabel(m_duration ? recordingDurationText(*m_duration) : QString(),
                                      QVFont::monospaced(11), QVColor::textSecondary, m_bar);
    durationLabel->setObjectName(QStringLiteral("recordingDuration"));
    names->addWidget(durationLabel);
    header->addLayout(names);
    header->addStretch(1);
    auto* reveal = new QVButton(QVLocalized("recording.reveal"), QVSecondaryButtonStyle{}, m_bar);
    reveal->setObjectName(QStringLiteral("revealRecording"));
    connect(reveal, &QPushButton::clicked, this, &RecordingPlaybackViewController::revealRecording);
    header->addWidget(reveal);
    auto* close = new QVButton(QVLocalized("recording.close"), QVSecondaryButtonStyle{}, m_bar);
    close->setObjectName(QStringLiteral("closePlayback"));
    connect(close, &QPushButton::clicked, this, &RecordingPlaybackViewController::closePlayback);
    QVEscapeKey::clicks(close);
    header->addWidget(close);
    stack->addLayout(header);

    if (m_editingActions) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        m_editingButtons = {
            editButton(QVLocalized("recording.edit.add"), QStringLiteral("plus.rectangle.on.rectangle"),
                       &RecordingPlaybackViewController::addStepFromFrame),
            editButton(QVLocalized("recording.edit.replace"), QStringLiteral("photo.badge.arrow.down"),
                       &RecordingPlaybackViewController::replaceScreenshotFromFrame),
            editButton(QVLocalized("recording.edit.split"), QStringLiteral("rectangle.split.2x1"),
                       &RecordingPlaybackViewController::splitStepAtFrame),
            editButton(QVLocalized("recording.edit.merge"), QStringLiteral("rectangle.compress.vertical"),
                       &RecordingPlaybackViewController::mergeStepWithNext),
        };
        for (QPushButton* button : m_editingButtons)
            row->addWidget(button);
        m_editStatus = new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary, m_bar);
        m_editStatus->setObjectName(QStringLiteral("editStatus"));
        // The status takes the rest of the row and wraps there, so that a long one is read whole
        // at the window's size (the bar's spare height holds three lines); where the window is
        // made narrower it gives way first, and its tooltip keeps it whole.
        m_editStatus->setWordWrap(true);
        m_editStatus->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        m_editStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_editStatus->setMinimumWidth(0);
        row->addSpacing(4);
        row->addWidget(m_editStatus, 1);
        stack->addLayout(row);
        refreshEditingAvailability();
    }
    stack->addStretch(1);
}

QPushButton* RecordingPlaybackViewController::editButton(const QString& title, const QString& symbol,
                                                         void (RecordingPlaybackViewController::*action)())
{
    // Drawn by the design system: the symbol takes the label's colour in the light and the dark look.
    auto* button = new QVButton(title, QVSecondaryButtonStyle{}, m_bar);
    button->setSymbol(symbol);
    button->setToolTip(title);
    button->setAccessibleName(title);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

QPushButton* RecordingPlaybackViewController::editingButton(EditButton button) const
{
    const auto index = std::size_t(button);
    return index < m_editingButtons.size() ? m_editingButtons[index] : nullptr;
}

void RecordingPlaybackViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    installTimeObserver();
    if (m_startTime)
        seek(*m_startTime, true);
    else
        m_player->play();
    m_startTime.reset(); // showing the window again goes on from where it stood
}

void RecordingPlaybackViewController::hideEvent(QHideEvent* event)
{
    m_player->pause();
    removeTimeObserver();
    QWidget::hideEvent(event);
}

void RecordingPlaybackViewController::installTimeObserver()
{
    if (m_timeObserver.isPending())
        return;
    m_timeObserver = m_scheduler.schedule(timeObserverInterval, [this] { tick(); });
}

void RecordingPlaybackViewController::removeTimeObserver()
{
    m_timeObserver.cancel();
}

void RecordingPlaybackViewController::tick()
{
    m_timeObserver = m_scheduler.schedule(timeObserverInterval, [this] { tick(); });
    if (m_pendingSeeks > 0)
        return;
    const double time = m_player->currentTime();
    if (!std::isfinite(time) || time < 0 || time == m_lastReportedTime)
        return;
    m_lastReportedTime = time;
    if (m_onTimeChange)
        m_onTimeChange(time);
}

void RecordingPlaybackViewController::seek(double seconds, bool autoplay)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return;
    ++m_pendingSeeks;
    if (!autoplay)
        m_player->pause();
    const QPointer<RecordingPlaybackViewController> self(this);
    m_player->seek(seconds, [self, autoplay](bool) {
        if (!self)
            return;
        self->m_pendingSeeks = std::max(0, self->m_pendingSeeks - 1);
        // The jump itself is the owner's doing; only movement from here on is reported.
        self->m_lastReportedTime = self->m_player->currentTime();
        if (autoplay)
            self->m_player->play();
    });
}

void RecordingPlaybackViewController::refreshEditingAvailability()
{
    if (m_editingButtons.empty())
        return;
    // While a frame is read every edit waits for it, whatever the selection does meanwhile.
    const bool idle = !m_isExtracting;
    const auto allowed = [&](const std::function<bool()>& check) { return idle && m_editingActions && check && check(); };
    editingButton(EditButton::add)->setEnabled(idle);
    editingButton(EditButton::replace)->setEnabled(allowed(m_editingActions->canReplace));
    editingButton(EditButton::split)->setEnabled(allowed(m_editingActions->canSplit));
    editingButton(EditButton::merge)->setEnabled(allowed(m_editingActions->canMerge));
}

void RecordingPlaybackViewController::revealRecording()
{
    revealInFileManager(m_url);
}

void RecordingPlaybackViewController::closePlayback()
{
    if (m_onClose)
        m_onClose();
}

void RecordingPlaybackViewController::addStepFromFrame()
{
    performFrameEdit(QVKey("recording.edit.added"),
                     [](const RecordingEditingActions& actions, const ExtractedRecordingFrame& frame) { actions.onAdd(frame); });
}

void RecordingPlaybackViewController::replaceScreenshotFromFrame()
{
    performFrameEdit(QVKey("recording.edit.replaced"), [](const RecordingEditingActions& actions,
                                                   const ExtractedRecordingFrame& frame) { actions.onReplace(frame); });
}

void RecordingPlaybackViewController::splitStepAtFrame()
{
    performFrameEdit(QVKey("recording.edit.splitDone"), [](const RecordingEditingActions& actions,
                                                    const ExtractedRecordingFrame& frame) { actions.onSplit(frame); });
}

void RecordingPlaybackViewController::mergeStepWithNext()
{
    if (!m_editingActions || m_isExtracting)
        return;
    try {
        m_editingActions->onMerge();
        setStatus(QVLocalized("recording.edit.merged"));
    } catch (const std::exception& error) {
        setStatus(QVLocalized("recording.edit.failed", describe(error)));
    }
}

void RecordingPlaybackViewController::performFrameEdit(const char* successKey, FrameEdit apply)
{
    if (!m_editingActions || m_isExtracting)
        return;
    const double time = m_player->currentTime();
    if (!std::isfinite(time) || time < 0) {
        setStatus(QVLocalized("recording.edit.failed", QVLocalized("recording.edit.error.time")));
        return;
    }
    m_player->pause();
    m_isExtracting = true;
    for (QPushButton* button : m_editingButtons)
        button->setEnabled(false);
    setStatus(QVLocalized("recording.edit.extracting"));

    // The frame is decoded off the GUI thread; only the result comes back, and only to a
    // controller that still exists.
    QThreadPool::globalInstance()->start([guard = QPointer<RecordingPlaybackViewController>(this), extractor = m_frameExtractor,
                                          url = m_url, time, successKey, apply = std::move(apply)]() mutable {
        std::optional<ExtractedRecordingFrame> frame;
        QString failure;
        try {
            frame = extractor.extract(url, time);
        } catch (const std::exception& error) {
            failure = describe(error);
        }
        onGuiThread(guard, [guard, frame = std::move(frame), failure, successKey, apply = std::move(apply)] {
            guard->frameExtracted(frame, failure, successKey, apply);
        });
    });
}

void RecordingPlaybackViewController::frameExtracted(const std::optional<ExtractedRecordingFrame>& frame,
                                                     const QString& failure, const char* successKey,
                                                     const FrameEdit& apply)
{
    m_isExtracting = false;
    if (!frame) {
        setStatus(QVLocalized("recording.edit.failed", failure));
    } else {
        try {
            apply(*m_editingActions, *frame);
            setStatus(QVLocalized(QString::fromLatin1(successKey)));
        } catch (const std::exception& error) {
            setStatus(QVLocalized("recording.edit.failed", describe(error)));
        }
    }
    refreshEditingAvailability();
}

void RecordingPlaybackViewController::setStatus(const QString& text)
{
    if (!m_editStatus)
        return;
    m_editStatus->setText(text);
    m_editStatus->setToolTip(text);
}

} // namespace qv
