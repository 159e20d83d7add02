#pragma once

#include "ExportControl.h"
#include "ExportPlan.h"

#include <QByteArray>
#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

// Makes the pictures of a plan's blocks on all cores, a few blocks ahead of the writer, and hands
// them out in block order: the writer walks its blocks once, holds only the pictures it is about to
// use, and waits only for those not finished yet. Pictures stop being started once the export's
// stop is requested. Used from one thread; the blocks (and whatever `make` uses) must outlive it.
// By default a picture is the PNG of the step's composed picture, as the HTML and Markdown writers
// embed it; a writer that needs another form gives its own `make`.
template <class Picture = QByteArray>
class StepPictures {
public:
    // Makes the picture of block `index` on a pool thread; none when there is none.
    using Make = std::function<std::optional<Picture>(std::size_t index)>;

    StepPictures(const ExportPlan& plan, const std::vector<ExportPlan::NumberedBlock>& blocks,
                 const ExportControl& control)
        requires std::same_as<Picture, QByteArray>
        : StepPictures(blocks, control, [&plan, &blocks](std::size_t index) { return plan.pngData(blocks[index].step); })
    {
    }

    StepPictures(const std::vector<ExportPlan::NumberedBlock>& blocks, const ExportControl& control, Make make)
        : m_blocks(blocks), m_stopToken(control.stopToken), m_make(std::move(make)), m_pictures(blocks.size())
    {
        const int threads = std::max(1, QThread::idealThreadCount());
        m_pool.setMaxThreadCount(threads);
        // Enough to keep every thread busy while the writer waits for the oldest picture.
        m_lookahead = std::size_t(threads) * 2;
    }

    // Waits for the pictures already being made; starts no more.
    ~StepPictures()
    {
        m_abandoned = true;
        m_pool.waitForDone();
    }
    StepPictures(const StepPictures&) = delete;
    StepPictures& operator=(const StepPictures&) = delete;

    // The picture of block `index`: none for notes and sections and for a step without a picture.
    // Ask each index once, in increasing order.
    std::optional<Picture> take(std::size_t index)
    {
        startUpTo(std::min(m_blocks.size(), index + 1 + m_lookahead));
        if (index >= m_pictures.size() || !m_pictures[index].isValid())
            return std::nullopt;
        QFuture<std::optional<Picture>> picture = std::exchange(m_pictures[index], {});
        return picture.takeResult();
    }

private:
    void startUpTo(std::size_t end)
    {
        for (; m_started < end; ++m_started) {
            if (!isCaptured(m_blocks[m_started].step.kind))
                continue;
            m_pictures[m_started] = QtConcurrent::run(&m_pool, [this, index = m_started]() -> std::optional<Picture> {
                if (m_abandoned || m_stopToken.stop_requested())
                    return std::nullopt;
                try {
                    return m_make(index);
                } catch (...) {
                    return std::nullopt; // out of memory: the step goes without its picture
                }
            });
        }
    }

    const std::vector<ExportPlan::NumberedBlock>& m_blocks;
    std::stop_token m_stopToken;
    Make m_make;
    std::atomic<bool> m_abandoned = false;
    QThreadPool m_pool;
    std::vector<QFuture<std::optional<Picture>>> m_pictures;
    std::size_t m_started = 0;
    std::size_t m_lookahead = 0;
};

} // namespace qv
