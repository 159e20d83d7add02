#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace qv {

class RecordingPlaybackViewController;

// The recording playback window: a tool window of its editor window that stays above it and moves
// with it, holding the playback controller. Closing it by its title bar reports `onClosed`.
class RecordingPlaybackWindow final : public QWidget {
    Q_OBJECT
public:
    static inline const QString identifier = QStringLiteral("app.quillora.recordingPlayback");

    RecordingPlaybackWindow(RecordingPlaybackViewController* content, QWidget* editorWindow);
    ~RecordingPlaybackWindow() override;

    RecordingPlaybackViewController* content() const { return m_content; }
    void setOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<RecordingPlaybackViewController> m_content;
    QPointer<QWidget> m_editorWindow;
    QPoint m_editorPosition;
    std::function<void()> m_onClosed;
};

} // namespace qv
