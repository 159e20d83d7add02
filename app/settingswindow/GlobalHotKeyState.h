#pragma once

#include "HotKeyAction.h"

#include <QObject>
#include <QSet>

namespace qv {

// What the settings window shares with the program's global hot keys: the actions whose
// system-wide hot key the desktop refused at the last installation (another client holds it),
// which the hot-key layer reports here, and whether a shortcut is being recorded, during which the
// hot-key layer lets go of its keys so that they reach the recorder instead of firing.
// Main thread only.
class GlobalHotKeyState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QSet<HotKeyAction>& conflicts() const { return m_conflicts; }
    // Reported by the hot-key layer after each installation; emptied when the hot keys are removed.
    void setConflicts(const QSet<HotKeyAction>& conflicts);

    bool isRecording() const { return m_recording; }
    void setRecording(bool recording);

Q_SIGNALS:
    void conflictsChanged(const QSet<HotKeyAction>& conflicts);
    void recordingChanged(bool recording);

private:
    QSet<HotKeyAction> m_conflicts;
    bool m_recording = false;
};

} // namespace qv
