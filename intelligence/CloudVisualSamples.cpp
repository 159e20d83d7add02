#include "CloudVisualSamples.h"

#include "FileSystem.h"
#include "RedactionProposals.h"
#include "UuidText.h"
#include "VisualPrivacySanitizer.h"

#include <algorithm>

namespace qv::CloudVisualSamples {

namespace {

bool hasRedactionMark(const CaptureStep& step)
{
    return std::any_of(step.annotations.begin(), step.annotations.end(),
                       [](const Annotation& mark) { return mark.kind == AnnotationKind::redaction; });
}

// A picture whose password fields are not known for sure is not sent.
bool isCandidate(const CaptureStep& step)
{
    return isCaptured(step.kind) && !step.isSkipped && step.screenshotFile && !step.isSecureFieldSearchUnfinished;
}

} // namespace

int visualPriority(const CaptureStep& step)
{
    return (step.outcomeEvidence ? 2 : 0) + (hasRedactionMark(step) ? 1 : 0)
        + (RedactionProposals::isSecureField(step.target) ? 1 : 0);
}

AssetLoader screenshotLoader(SessionStore store)
{
    return [store = std::move(store)](const QUuid& sessionID, const CaptureStep& step) -> std::optional<CloudVisualAsset> {
        const std::optional<QString> path = store.screenshotURL(sessionID, step);
        if (!path)
            return std::nullopt;
        try {
            return CloudVisualAsset{FileSystem::readFile(*path, maximumScreenshotBytes)};
        } catch (const Error&) {
            return std::nullopt;
        }
    };
}

std::vector<QRectF> redactionRegions(const CaptureStep& step)
{
    std::vector<QRectF> regions;
    for (const Annotation& mark : step.annotations) {
        if (mark.kind == AnnotationKind::redaction)
            regions.push_back(mark.frame());
    }
    const std::vector<QRectF> secure = RedactionProposals::secureFieldRegions(step);
    regions.insert(regions.end(), secure.begin(), secure.end());
    return regions;
}

Content visualContent(const CaptureSession& session, const CloudIntelligenceConfiguration& configuration,
                      const AssetLoader& loader, const SensitiveTextPass& textPass)
{
    Content content;
    if (!configuration.allowsVisualAnalysis || !loader)
        return content;

    std::vector<const CaptureStep*> candidates;
    for (const CaptureStep& step : session.steps) {
        if (isCandidate(step))
            candidates.push_back(&step);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const CaptureStep* a, const CaptureStep* b) {
        const int priorityA = visualPriority(*a), priorityB = visualPriority(*b);
        if (priorityA != priorityB)
            return priorityA > priorityB;
        return a->capturedAt < b->capturedAt;
    });
    if (candidates.size() > maximumSamples)
        candidates.resize(maximumSamples);

    for (const CaptureStep* step : candidates) {
        try {
            const std::optional<CloudVisualAsset> asset = loader(session.id, *step);
            if (!asset)
                continue;
            std::vector<QRectF> regions = redactionRegions(*step);
            const std::vector<QRectF> sensitiveText = textPass.regions(asset->imageData);
            regions.insert(regions.end(), sensitiveText.begin(), sensitiveText.end());
            const QByteArray png = VisualPrivacySanitizer::sanitize(*asset, regions, maximumDimension);
            content.parts.push_back(ChatRequest::ContentPart::textPart(
                QStringLiteral("Locally redacted visual evidence for step ") + uuidText(step->id) + u'.'));
            content.parts.push_back(ChatRequest::ContentPart::imagePart(
                QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64())));
            content.stepIDs.insert(step->id);
        } catch (...) {
            // A step whose screenshot cannot be read, checked for sensitive text or sanitised simply
            // has no sample.
        }
    }
    return content;
}

} // namespace qv::CloudVisualSamples
