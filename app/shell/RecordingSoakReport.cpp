#include "RecordingSoakReport.h"

#include "Json.h"
#include "RecordingAssetInspection.h"
#include "RecordingCommandLine.h"

#include <algorithm>

namespace qv {

namespace {

RecordingSoakReport withSampleStatistics(double requestedDuration, const std::vector<RecordingSoakSample>& samples)
{
    RecordingSoakReport report;
    report.requestedDuration = requestedDuration;
    report.sampleCount = int(samples.size());
    for (std::size_t index = 0; index < samples.size(); ++index) {
        const RecordingSoakSample& sample = samples[index];
        if (index > 0 && samples[index - 1].fileSizeBytes < sample.fileSizeBytes)
            ++report.fileGrowthSampleCount;
        report.maximumObservedFileSizeBytes = std::max(report.maximumObservedFileSizeBytes, sample.fileSizeBytes);
        report.peakResidentMemoryBytes = std::max(report.peakResidentMemoryBytes, sample.peakResidentMemoryBytes);
        if (sample.availableCapacityBytes)
            report.minimumAvailableCapacityBytes =
                std::min(report.minimumAvailableCapacityBytes.value_or(*sample.availableCapacityBytes),
                         *sample.availableCapacityBytes);
    }
    if (!samples.empty())
        report.sampledDuration = samples.back().elapsed;
    return report;
}

} // namespace

double RecordingSoakReport::minimumDuration(double requestedDuration)
{
    const double tolerance = std::clamp(0.02 * requestedDuration, 1.0, 5.0);
    return std::max(0.0, requestedDuration - tolerance);
}

RecordingSoakReport RecordingSoakReport::finished(double requestedDuration, double recorderDuration,
                                                  const RecordingAssetInspection& inspection,
                                                  const std::vector<RecordingSoakSample>& samples)
{
    RecordingSoakReport report = withSampleStatistics(requestedDuration, samples);
    report.recorderDuration = recorderDuration;
    report.assetDuration = inspection.duration;
    report.fileSizeBytes = inspection.fileSizeBytes;
    report.isPlayable = inspection.isPlayable;
    report.hasVideoTrack = inspection.hasVideoTrack;
    const double minimum = minimumDuration(requestedDuration);
    report.passed = inspection.isPlayable && inspection.hasVideoTrack && inspection.fileSizeBytes > 0
        && recorderDuration >= minimum && inspection.duration >= minimum;
    if (!report.passed)
        report.error = requirementsNotMet;
    return report;
}

RecordingSoakReport RecordingSoakReport::failed(double requestedDuration, const QString& error,
                                                std::int64_t fileSizeBytes,
                                                const std::vector<RecordingSoakSample>& samples)
{
    RecordingSoakReport report = withSampleStatistics(requestedDuration, samples);
    report.fileSizeBytes = fileSizeBytes;
    report.error = error;
    return report;
}

json::Value RecordingSoakReport::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("requestedDuration"), requestedDuration)
        .set(QStringLiteral("recorderDuration"), recorderDuration)
        .set(QStringLiteral("assetDuration"), assetDuration)
        .set(QStringLiteral("fileSizeBytes"), fileSizeBytes)
        .set(QStringLiteral("sampleCount"), sampleCount)
        .set(QStringLiteral("sampledDuration"), sampledDuration)
        .set(QStringLiteral("fileGrowthSampleCount"), fileGrowthSampleCount)
        .set(QStringLiteral("maximumObservedFileSizeBytes"), maximumObservedFileSizeBytes)
        .set(QStringLiteral("peakResidentMemoryBytes"), peakResidentMemoryBytes)
        .setIfPresent(QStringLiteral("minimumAvailableCapacityBytes"), minimumAvailableCapacityBytes)
        .set(QStringLiteral("isPlayable"), isPlayable)
        .set(QStringLiteral("hasVideoTrack"), hasVideoTrack)
        .set(QStringLiteral("passed"), passed)
        .setIfPresent(QStringLiteral("error"), error);
}

QString RecordingSoakReport::summary() const
{
    using RecordingCommandLine::numberText;
    QString line = QStringLiteral("Recording soak ") + (passed ? u"passed" : u"failed") + QStringLiteral(": requested ")
        + numberText(requestedDuration) + QStringLiteral("s, asset ") + numberText(assetDuration) + QStringLiteral("s, ")
        + QString::number(fileSizeBytes) + QStringLiteral(" bytes, ") + QString::number(sampleCount)
        + QStringLiteral(" samples, peak RSS ") + QString::number(peakResidentMemoryBytes) + QStringLiteral(" bytes");
    if (error)
        line += QStringLiteral(", ") + *error;
    return line;
}

} // namespace qv
