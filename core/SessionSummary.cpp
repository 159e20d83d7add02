#include "SessionSummary.h"

#include "CaptureSession.h"

namespace qv {

SessionSummary SessionSummary::of(const CaptureSession& session)
{
    SessionSummary summary{.id = session.id,
                           .name = session.name,
                           .createdAt = session.createdAt,
                           .updatedAt = session.updatedAt,
                           .mode = session.mode,
                           .target = session.target,
                           .tags = session.tags,
                           .isPinned = session.isPinned,
                           .isFinished = session.isFinished,
                           .captureCount = session.captureCount()};
    qsizetype length = 0;
    for (const CaptureStep& step : session.steps)
        length += step.title.size() + 1;
    summary.stepTitles.reserve(length);
    for (const CaptureStep& step : session.steps) {
        if (!summary.firstScreenshotFile && step.screenshotFile)
            summary.firstScreenshotFile = step.screenshotFile;
        if (!summary.stepTitles.isEmpty())
            summary.stepTitles += u'\n';
        summary.stepTitles += step.title;
    }
    return summary;
}

bool SessionSummary::hasTag(QStringView tag) const
{
    return CaptureSession::hasTag(tags, tag);
}

} // namespace qv
