#include "RecordingRecoveryReport.h"

#include "Json.h"
#include "RecordingAssetInspection.h"
#include "RecordingCommandLine.h"

#include <cmath>

namespace qv {

RecordingRecoveryReport RecordingRecoveryReport::inspected(double expectedDuration, double maximumTailLoss,
                                                           const RecordingAssetInspection& inspection)
{
    RecordingRecoveryReport report;
    report.expectedDuration = expectedDuration;
    report.maximumTailLoss = maximumTailLoss;
    report.assetDuration = inspection.duration;
    const double missing = expectedDuration - inspection.duration;
    report.tailLoss = std::isnan(missing) ? 0 : std::max(missing, 0.0);
    report.fileSizeBytes = inspection.fileSizeBytes;
    report.isPlayable = inspection.isPlayable;
    report.hasVideoTrack = inspection.hasVideoTrack;
    report.passed = report.tailLoss <= maximumTailLoss && inspection.duration > 0 && inspection.fileSizeBytes > 0
        && inspection.isPlayable && inspection.hasVideoTrack;
    if (!report.passed)
        report.error = tailLossExceeded;
    return report;
}

RecordingRecoveryReport RecordingRecoveryReport::unreadable(double expectedDuration, double maximumTailLoss,
                                                            const QString& error)
{
    RecordingRecoveryReport report;
    report.expectedDuration = expectedDuration;
    report.maximumTailLoss = maximumTailLoss;
    report.tailLoss = expectedDuration;
    report.error = error;
    return report;
}

json::Value RecordingRecoveryReport::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("expectedDuration"), expectedDuration)
        .set(QStringLiteral("assetDuration"), assetDuration)
        .set(QStringLiteral("tailLoss"), tailLoss)
        .set(QStringLiteral("maximumTailLoss"), maximumTailLoss)
        .set(QStringLiteral("fileSizeBytes"), fileSizeBytes)
        .set(QStringLiteral("isPlayable"), isPlayable)
        .set(QStringLiteral("hasVideoTrack"), hasVideoTrack)
        .set(QStringLiteral("passed"), passed)
        .setIfPresent(QStringLiteral("error"), error);
}

QString RecordingRecoveryReport::summary() const
{
    using RecordingCommandLine::numberText;
    return QStringLiteral("Recording recovery ") + (passed ? u"passed" : u"failed") + QStringLiteral(": asset ")
        + numberText(assetDuration) + QStringLiteral("s, tail loss ") + numberText(tailLoss) + u's';
}

} // namespace qv
