#include "AppDelegate.h"

#include "BuildStatusWindow.h"
#include "editorwindow/EditorWindowController.h"

namespace qv {

// The windows and services of this build. The library window and the first-run wizard are not
// built yet: the build-status notice takes their place and says so.
AppDelegate::Parts AppDelegate::Parts::standard()
{
    Parts parts;
    const auto notice = [](AppDelegate& delegate) {
        return std::make_unique<BuildStatusWindow>([&delegate] { delegate.terminate(); });
    };
    parts.libraryWindow = notice;
    parts.onboarding = notice;
    parts.editorWindow = [](AppDelegate& delegate, const CaptureSession& session,
                            std::function<void(const QUuid&)> onClose) -> std::unique_ptr<EditorWindow> {
        EditorWindowController::Flows flows;
        flows.usesConfiguredCloudIntelligence = [&delegate] {
            return delegate.cloudIntelligenceConfiguration().has_value();
        };
        return std::make_unique<EditorWindowController>(session, delegate.store(), std::move(onClose), std::move(flows));
    };
    return parts;
}

} // namespace qv
