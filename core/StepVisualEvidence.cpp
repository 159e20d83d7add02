#include "StepVisualEvidence.h"

#include "EvidenceValues.h"

namespace qv {

VisualEvidenceFrame::VisualEvidenceFrame(QString fileName, double recordingTime, VisualEvidenceSource source,
                                         double confidence)
    : fileName(std::move(fileName)),
      recordingTime(recordingTime),
      source(source),
      confidence(clampedToUnitRange(confidence))
{
}

VisualEvidenceFrame VisualEvidenceFrame::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    auto fileName = reader.required<QString>(QStringLiteral("fileName"));
    const auto recordingTime = reader.required<double>(QStringLiteral("recordingTime"));
    const auto source = reader.required<VisualEvidenceSource>(QStringLiteral("source"));
    const auto confidence = reader.required<double>(QStringLiteral("confidence"));
    VisualEvidenceFrame frame(std::move(fileName), recordingTime, source, confidence);
    frame.confidence = confidence; // as stored
    return frame;
}

json::Value VisualEvidenceFrame::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("fileName"), fileName)
        .set(QStringLiteral("recordingTime"), recordingTime)
        .set(QStringLiteral("source"), source)
        .set(QStringLiteral("confidence"), confidence);
    return writer;
}

StepVisualEvidence StepVisualEvidence::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {
        .before = reader.optional<VisualEvidenceFrame>(QStringLiteral("before")),
        .after = reader.optional<VisualEvidenceFrame>(QStringLiteral("after")),
        .stable = reader.optional<VisualEvidenceFrame>(QStringLiteral("stable")),
    };
}

json::Value StepVisualEvidence::toJson() const
{
    json::ObjectWriter writer;
    writer.setIfPresent(QStringLiteral("before"), before)
        .setIfPresent(QStringLiteral("after"), after)
        .setIfPresent(QStringLiteral("stable"), stable);
    return writer;
}

} // namespace qv
