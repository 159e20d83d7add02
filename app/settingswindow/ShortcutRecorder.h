#pragma once

#include "ShortcutRecording.h"

#include <QWidget>

class QAbstractButton;

namespace qv {

class QVLabel;

// The control that records a global hot key: a key cap showing the binding; a click makes it
// record, and the next key combination typed anywhere in the program goes to the owner (through
// `onRecord`) instead of to any window. Under the key cap: the last refusal, else the owner's
// rejection (such as a conflict with another client). Recording stops on acceptance, Escape,
// Delete (which asks for the default binding), a second click, or when the recorder is hidden.
class ShortcutRecorder : public QWidget {
    Q_OBJECT

public:
    ShortcutRecorder(KeyBinding binding, ShortcutRecording::Judge onRecord, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    void setBinding(const KeyBinding& binding);
    void setRejection(const std::optional<HotKeyRejection>& rejection);

    const ShortcutRecording& recording() const { return m_recording; }
    QAbstractButton* keyCap() const { return m_cap; }
    // The refusal or rejection shown, empty when none.
    QString message() const;

Q_SIGNALS:
    void recordingChanged(bool recording);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void toggle();
    void stop();
    void listen(bool on);
    void refresh();

    KeyBinding m_binding;
    std::optional<HotKeyRejection> m_rejection;
    ShortcutRecording::Judge m_onRecord;
    ShortcutRecording m_recording;
    QAbstractButton* m_cap;
    QVLabel* m_message;
    bool m_listening = false;
};

} // namespace qv
