#pragma once

#include "ExportControl.h"
#include "ExportPlan.h"

#include <QByteArray>
#include <QFuture>
#include <QThreadPool>

#include <atomic>
#include <cstddef>
#include <optional>
#include <vector>

namespace qv {

// Composes the pictures of a plan's blocks on all cores, a few blocks ahead of the writer, and hands
// them out in block order: the writer walks its blocks once, holds only the pictures it is about to
// use, and waits only for those not finished yet. Compositions stop starting once the export's stop
// is requested. Used from one thread; the plan and the blocks must outlive it.
class StepPictures {
public:
    StepPictures(const ExportPlan& plan, const std::vector<ExportPlan::NumberedBlock>& blocks,
                 const ExportControl& control);
    // Waits for the compositions already running; starts no more.
    ~StepPictures();
    StepPictures(const StepPictures&) = delete;
    StepPictures& operator=(const StepPictures&) = delete;

    // The PNG of block `index`: none for notes and sections and for a step without a picture.
    // Ask each index once, in increasing order.
    std::optional<QByteArray> take(std::size_t index);

private:
    void startUpTo(std::size_t end);

    const ExportPlan& m_plan;
    const std::vector<ExportPlan::NumberedBlock>& m_blocks;
    std::stop_token m_stopToken;
    std::atomic<bool> m_abandoned = false;
    QThreadPool m_pool;
    std::vector<QFuture<std::optional<QByteArray>>> m_pictures;
    std::size_t m_started = 0;
    std::size_t m_lookahead;
};

} // namespace qv
