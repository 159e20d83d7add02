#pragma once

#include "CaptureSession.h"

namespace qv::DocumentNaming {

// Whether a planner may give the session a name: while the name is one a planner suggested
// locally, or still a default name ("Quillora " or the former product's "Vantrell " followed by
// the date). A name the author gave is never replaced, even when it begins like a default name.
bool plannerMayRename(const CaptureSession& session);

} // namespace qv::DocumentNaming
