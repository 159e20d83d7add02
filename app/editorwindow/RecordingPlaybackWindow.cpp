#include "RecordingPlaybackWindow.h"

#include "OwnWindows.h"
#include "QVLocalized.h"
#include "RecordingPlaybackViewController.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace qv {

RecordingPlaybackWindow::RecordingPlaybackWindow(RecordingPlaybackViewController* content, QWidget* editorWindow)
    : QWidget(editorWindow, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_content(content)
    , m_editorWindow(editorWindow)
{
    setObjectName(identifier);
    setWindowTitle(QVLocalized("recording.title"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setMinimumSize(RecordingPlaybackViewController::minimumSize);
    resize(RecordingPlaybackViewController::contentSize);
    if (editorWindow) {
        m_editorPosition = editorWindow->pos();
        editorWindow->installEventFilter(this);
    }
}

RecordingPlaybackWindow::~RecordingPlaybackWindow()
{
    if (m_editorWindow)
        m_editorWindow->removeEventFilter(this);
}

bool RecordingPlaybackWindow::eventFilter(QObject* watched, QEvent* event)
{
    // It follows its editor window as a child window does: moved by as much as the editor moved.
    if (watched == m_editorWindow && event->type() == QEvent::Move) {
        const QPoint now = m_editorWindow->pos();
        if (isVisible() && now != m_editorPosition)
            move(pos() + (now - m_editorPosition));
        m_editorPosition = now;
    }
    return QWidget::eventFilter(watched, event);
}

void RecordingPlaybackWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_onClosed) {
        const std::function<void()> onClosed = std::move(m_onClosed);
        m_onClosed = nullptr;
        onClosed();
    }
}

void RecordingPlaybackWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    OwnWindows::add(quint32(winId()));
}

void RecordingPlaybackWindow::hideEvent(QHideEvent* event)
{
    OwnWindows::remove(quint32(winId()));
    QWidget::hideEvent(event);
}

} // namespace qv
