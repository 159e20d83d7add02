#include "GlobalHotKeyState.h"

namespace qv {

void GlobalHotKeyState::setConflicts(const QSet<HotKeyAction>& conflicts)
{
    if (conflicts == m_conflicts)
        return;
    m_conflicts = conflicts;
    Q_EMIT conflictsChanged(conflicts);
}

void GlobalHotKeyState::setRecording(bool recording)
{
    if (recording == m_recording)
        return;
    m_recording = recording;
    Q_EMIT recordingChanged(recording);
}

} // namespace qv
