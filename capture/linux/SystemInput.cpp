// The system's input listener and secure-input state on a Linux X11 desktop.
#include "AXElement.h"
#include "AtspiFocusTracker.h"
#include "AtspiThread.h"
#include "SecureInput.h"
#include "XRecordInputSource.h"

namespace qv {

std::unique_ptr<InputEventSource> makeSystemInputEventSource()
{
    // Secure input follows the focus events from now on; the present focus is looked up once, where
    // the bus is asked.
    AtspiThread::runWhereAtspiRuns([] {
        AtspiFocusTracker::shared();
        const auto accessibility = AccessibilityService::system();
        if (const auto front = accessibility->frontmostApplication()) {
            if (const auto application = accessibility->applicationElement(front->processID))
                application->element(AXAttribute::focusedUIElement);
        }
    });
    return std::make_unique<XRecordInputSource>();
}

bool isSecureInputEnabled()
{
    return AtspiFocusTracker::isSecureFocus();
}

} // namespace qv
