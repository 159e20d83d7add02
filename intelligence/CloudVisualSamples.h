#pragma once

#include "CaptureSession.h"
#include "ChatRequest.h"
#include "CloudIntelligenceConfiguration.h"
#include "CloudVisualAsset.h"
#include "SensitiveTextPass.h"
#include "SessionStore.h"

#include <QRectF>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// Screenshots that let the model see what happened: at most four per planning request, the steps
// with the most evidence or the most to hide first. Each is redacted here before it leaves (marks,
// secure fields and whatever sensitive text the text pass reads in it pixelated, at most 1280 pixels
// on its longer side) and follows a text naming its step. Only a configuration that allows visual
// analysis sends any, and a screenshot that cannot be read or sanitised is never sent: no marks yet
// made on a step (a capture still running) leave its secrets readable.
namespace qv::CloudVisualSamples {

inline constexpr std::size_t maximumSamples = 4;
inline constexpr int maximumDimension = 1280;

// Gives the stored bytes of a step's screenshot, or nothing. Called on a worker thread, one step
// at a time: it must be safe to call from any thread.
using AssetLoader = std::function<std::optional<CloudVisualAsset>(const QUuid& sessionID, const CaptureStep& step)>;

// The program's loader: a step's screenshot file as the store keeps it, up to
// maximumScreenshotBytes; nothing for a step without one or a file that cannot be read.
inline constexpr qsizetype maximumScreenshotBytes = 256 * 1024 * 1024;
AssetLoader screenshotLoader(SessionStore store);

struct Content {
    std::vector<ChatRequest::ContentPart> parts; // a text part and an image part per sample
    QSet<QUuid> stepIDs;                         // the steps that received a sample

    std::int64_t sampleCount() const { return std::int64_t(parts.size() / 2); }
};

// 2 for outcome evidence, plus 1 for a redaction mark, plus 1 for a target on a secure text field.
int visualPriority(const CaptureStep& step);

// The areas pixelated before a screenshot is sent: every redaction mark (confirmed or proposed),
// then the password fields the picture shows.
std::vector<QRectF> redactionRegions(const CaptureStep& step);

// Loads, reads and sanitises the chosen samples, waiting for each one's text pass; empty when visual
// analysis is not allowed. Never throws; a loader that gives nothing, or a screenshot whose text pass
// fails or that cannot be sanitised, just yields no sample, and the choice is not refilled.
Content visualContent(const CaptureSession& session, const CloudIntelligenceConfiguration& configuration,
                      const AssetLoader& loader, const SensitiveTextPass& textPass);

} // namespace qv::CloudVisualSamples
