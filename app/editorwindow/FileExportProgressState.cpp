#include "FileExportProgressState.h"

namespace qv {

FileExportProgressState::FileExportProgressState(Phase phase, QObject* parent)
    : QObject(parent), m_phase(std::move(phase))
{
}

void FileExportProgressState::setPhase(Phase phase)
{
    m_phase = std::move(phase);
    m_progress = {};
    Q_EMIT phaseChanged();
}

void FileExportProgressState::setProgress(Progress progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

} // namespace qv
