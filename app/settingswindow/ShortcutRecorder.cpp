#include "ShortcutRecorder.h"

#include "QVAbstractButton.h"
#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVPainting.h"
#include "QVPlainText.h"
#include "RecordedKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace qv {

namespace {

// The key cap: the binding (or what is being recorded) on a rounded face, outlined in the accent
// colour while recording.
class KeyCap final : public QVAbstractButton {
public:
    KeyCap()
    {
        setFont(QVFont::monospaced(11, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setRecording(bool recording)
    {
        m_recording = recording;
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return QSize(std::max(86, int(std::ceil(metrics.horizontalAdvance(text()))) + 16),
                     int(std::ceil(metrics.height())) + 6);
    }

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override
    {
        const QRectF face(rect());
        QColor faceColor = (m_recording ? QVColor::accentSoft : state.hovered ? QVColor::hover : QVColor::well).resolve(this);
        if (state.pressed)
            faceColor = QVPainting::pressedFace(faceColor, *this);
        QVPainting::fillRoundedRect(painter, face, 6, faceColor);
        QVPainting::strokeRoundedRectInside(painter, face, 6, m_recording ? 1.5 : 1,
                                            (m_recording ? QVColor::accent : QVColor::border).resolve(this));
        painter.setFont(font());
        painter.setPen((m_recording ? QVColor::accentText : QVColor::text).resolve(this));
        painter.drawText(face.adjusted(8, 0, -8, 0), Qt::AlignCenter, text());
        QVFocusMark::paint(painter, *this, face, 6, faceColor);
    }

private:
    bool m_recording = false;
};

} // namespace

ShortcutRecorder::ShortcutRecorder(KeyBinding binding, ShortcutRecording::Judge onRecord, QWidget* parent)
    : QWidget(parent)
    , m_binding(std::move(binding))
    , m_onRecord(std::move(onRecord))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    m_cap = new KeyCap;
    m_cap->setObjectName(QStringLiteral("shortcut.keyCap"));
    column->addWidget(m_cap, 0, Qt::AlignRight);
    m_message = new QVLabel(QString(), QVFont::meta(), QVColor::accentText);
    m_message->setObjectName(QStringLiteral("shortcut.message"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignRight);
    column->addWidget(m_message, 0, Qt::AlignRight);
    connect(m_cap, &QAbstractButton::clicked, this, &ShortcutRecorder::toggle);
    refresh();
}

ShortcutRecorder::~ShortcutRecorder()
{
    listen(false);
}

void ShortcutRecorder::setBinding(const KeyBinding& binding)
{
    m_binding = binding;
    refresh();
}

void ShortcutRecorder::setRejection(const std::optional<HotKeyRejection>& rejection)
{
    m_rejection = rejection;
    refresh();
}

QString ShortcutRecorder::message() const
{
    return m_recording.message(m_rejection).value_or(QString());
}

void ShortcutRecorder::toggle()
{
    // A second click while the keys are still being listened to stops; otherwise it starts.
    m_recording.toggle();
    listen(m_recording.isRecording());
    refresh();
}

void ShortcutRecorder::stop()
{
    m_recording.stop();
    listen(false);
    refresh();
}

void ShortcutRecorder::listen(bool on)
{
    if (on == m_listening)
        return;
    m_listening = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    Q_EMIT recordingChanged(on);
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_listening)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No shortcut of any window fires: the key press comes here instead.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const RecordedKey key = RecordedKey::from(*static_cast<QKeyEvent*>(event));
        if (key.isModifierKey) {
            m_recording.modifiersChanged(key.modifiers);
        } else if (event->type() == QEvent::KeyPress && key.keyCode) {
            m_recording.keyPressed(*key.keyCode, key.modifiers, key.label, m_onRecord);
            listen(m_recording.isRecording());
        }
        refresh();
        // Every key goes to the recorder while it records; none reaches a window.
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ShortcutRecorder::hideEvent(QHideEvent* event)
{
    stop();
    QWidget::hideEvent(event);
}

void ShortcutRecorder::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        stop();
    QWidget::changeEvent(event);
}

void ShortcutRecorder::refresh()
{
    const bool recording = m_recording.isRecording();
    QVPlainText::setButtonTitle(*m_cap, m_recording.capText(m_binding));
    m_cap->setAccessibleName(recording ? QVLocalized(QStringLiteral("shortcut.prompt")) : m_binding.displayString());
    m_cap->setToolTip(QVLocalized(recording ? QStringLiteral("shortcut.recording.help")
                                            : QStringLiteral("shortcut.idle.help")));
    static_cast<KeyCap*>(m_cap)->setRecording(recording);
    const QString shown = message();
    m_message->setText(shown);
    m_message->setVisible(!shown.isEmpty());
}

} // namespace qv
