#include "StepPictures.h"

#include <QThread>
#include <QtConcurrent>

#include <algorithm>

namespace qv {

StepPictures::StepPictures(const ExportPlan& plan, const std::vector<ExportPlan::NumberedBlock>& blocks,
                           const ExportControl& control)
    : m_plan(plan), m_blocks(blocks), m_stopToken(control.stopToken), m_pictures(blocks.size())
{
    const int threads = std::max(1, QThread::idealThreadCount());
    m_pool.setMaxThreadCount(threads);
    // Enough to keep every thread busy while the writer waits for the oldest picture.
    m_lookahead = std::size_t(threads) * 2;
}

StepPictures::~StepPictures()
{
    m_abandoned = true;
    m_pool.waitForDone();
}

std::optional<QByteArray> StepPictures::take(std::size_t index)
{
    startUpTo(std::min(m_blocks.size(), index + 1 + m_lookahead));
    if (index >= m_pictures.size() || !m_pictures[index].isValid())
        return std::nullopt;
    QFuture<std::optional<QByteArray>> picture = std::exchange(m_pictures[index], {});
    return picture.takeResult();
}

void StepPictures::startUpTo(std::size_t end)
{
    for (; m_started < end; ++m_started) {
        const CaptureStep& step = m_blocks[m_started].step;
        if (!isCaptured(step.kind))
            continue;
        m_pictures[m_started] = QtConcurrent::run(&m_pool, [this, &step]() -> std::optional<QByteArray> {
            if (m_abandoned || m_stopToken.stop_requested())
                return std::nullopt;
            try {
                return m_plan.pngData(step);
            } catch (...) {
                return std::nullopt; // out of memory: the step goes without its picture
            }
        });
    }
}

} // namespace qv
