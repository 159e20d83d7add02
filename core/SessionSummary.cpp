#include "SessionSummary.h"

#include "CaptureSession.h"
#include "UnicodeText.h"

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
    qsizetype length = session.name.size();
    for (const QString& tag : session.tags)
        length += tag.size() + 1;
    for (const CaptureStep& step : session.steps)
        length += step.title.size() + 1;
    QString searched;
    searched.reserve(length);
    searched += session.name;
    for (const QString& tag : session.tags)
        searched += u'\n' + tag;
    for (const CaptureStep& step : session.steps) {
        if (!summary.firstScreenshotFile && step.screenshotFile)
            summary.firstScreenshotFile = step.screenshotFile;
        searched += u'\n' + step.title;
    }
    summary.searchText = UnicodeText::caseFolded(searched);
    return summary;
}

bool SessionSummary::hasTag(QStringView tag) const
{
    return CaptureSession::hasTag(tags, tag);
}

} // namespace qv
