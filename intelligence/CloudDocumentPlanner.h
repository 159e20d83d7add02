#pragma once

#include "CaptureSession.h"
#include "CloudConnectionResult.h"
#include "CloudIntelligenceConfiguration.h"
#include "CloudVisualSamples.h"
#include "DocumentGenerationPreferences.h"
#include "Scheduler.h"
#include "TextRecognizer.h"

#include <QFuture>
#include <QPointer>

#include <chrono>
#include <functional>


namespace qv {

// The planner's time-outs, clock and timers; tests shorten, script or move them.
struct CloudPlannerOptions {
    using Clock = std::function<std::chrono::nanoseconds()>; // monotonic

    std::chrono::milliseconds planningTimeout = std::chrono::seconds(120); // per attempt, idle
    std::chrono::milliseconds connectionTimeout = std::chrono::seconds(15); // idle
    // Overall limits of one request, however steadily its answer trickles in: long enough for a
    // slow model on the user's own machine.
    std::chrono::milliseconds planningDeadline = std::chrono::minutes(10); // per attempt
    std::chrono::milliseconds connectionDeadline = std::chrono::seconds(15);
    Clock clock = [] { return std::chrono::steady_clock::now().time_since_epoch(); };
    Scheduler* scheduler = nullptr; // keeps the deadlines; none: the system's, on the main thread
    // Reads the screenshots for sensitive text before they are sent; none: the platform's, remembering
    // what it read for the planner's later requests.
    std::shared_ptr<const TextRecognizer> textRecognizer = nullptr;
};

// Has a chat-completions service rewrite a captured guide (its name, the steps' titles, captions,
// keep decisions, order and planning metadata), and checks that a configured service answers.
//
// Keeps no state between calls, so live, final and editor refinements may run side by side. Both
// operations start at once and must be called on the thread of the planner's owner (the
// application's main thread); their futures finish there, and requests still running end with the
// owner. Every call writes a start line and a
// result line in the shared activity log and moves its usage counters; failures reach the caller
// unchanged as the future's exception (CloudPlannerError, CloudNetworkError, json::EncodingError or
// json::DecodingError). Every request ends by its overall deadline (Options), however slowly its
// answer arrives. Cancelling a future aborts its request; the call is then logged and counted as
// failed with the cancellation as its error. A caller that wants a shorter time limit cancels when
// it expires.
class CloudDocumentPlanner {
public:
    using Options = CloudPlannerOptions;
    using Clock = CloudPlannerOptions::Clock;

    // Without a loader no screenshot is ever attached. Copies share what the text pass has read.
    explicit CloudDocumentPlanner(QObject* owner,
                                  CloudVisualSamples::AssetLoader visualAssetLoader = {}, Options options = {});

    // The refined copy of the session: the same steps, possibly with a new name, titles, captions,
    // keep decisions, order and cloud planning metadata. A failure changes nothing.
    QFuture<CaptureSession> refine(const CaptureSession& session, const CloudIntelligenceConfiguration& configuration,
                                   const DocumentGenerationPreferences& preferences) const;

    // Sends "Reply with OK only." and gives the time the request took and the trimmed reply.
    QFuture<CloudConnectionResult> testConnection(const CloudIntelligenceConfiguration& configuration) const;

private:
    QPointer<QObject> m_owner;
    CloudVisualSamples::AssetLoader m_visualAssetLoader;
    Options m_options;
    SensitiveTextPass m_textPass;
};

} // namespace qv
